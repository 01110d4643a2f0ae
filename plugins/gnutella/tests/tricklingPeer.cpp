#include "plugins/gnutella/tests/tricklingPeer.h"

#include <deque>
#include <utility>

#include "extern/net/tests/loopback.h"
#include "plugins/gnutella/descriptors.h"
#include "plugins/gnutella/tests/craftedHits.h"

namespace vesk::gnutella::test {

namespace {

constexpr DWORD trickleMs = 2;
constexpr std::size_t payloadLimit = 65536;

// Whether the socket has bytes (or its end) within the time.
bool readable(SOCKET s, DWORD milliseconds) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval wait{0, static_cast<long>(milliseconds * 1000)};
    return select(0, &set, nullptr, nullptr, &wait) == 1;
}

bool sendText(SOCKET s, const std::string& text) {
    return net::test::sendAll(s, bytes(text.begin(), text.end()), 5000);
}

// Reads into text until it holds an empty line; false when the client
// closed, the time ran out or the test stops.
bool readText(SOCKET s, std::string& text, const std::atomic<bool>& stopping) {
    ULONGLONG end = GetTickCount64() + 20000;
    while (text.find("\r\n\r\n") == std::string::npos) {
        if (stopping || GetTickCount64() > end)
            return false;
        if (!readable(s, 50))
            continue;
        char chunk[512];
        int n = recv(s, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        text.append(chunk, static_cast<std::size_t>(n));
    }
    return true;
}

// A Ping of one hop, its GUID counted.
bytes ping(unsigned n) {
    unsigned char id[16] = {0x7E};
    WriteLe32(id + 12, n);
    bytes whole(descriptorHeaderSize);
    WriteDescriptorHeader(whole.data(), id, function::ping, 1, 0, 0);
    return whole;
}

}  // namespace

tricklingPeer::tricklingPeer(unsigned short clientPort, std::string hitName)
    : clientPort_(clientPort), hitName_(std::move(hitName)), dialler_([this] { dialLoop(); }) {}

tricklingPeer::~tricklingPeer() {
    stopping_ = true;
    dialler_.join();
}

void tricklingPeer::dialLoop() {
    while (!stopping_) {
        SOCKET s = net::test::plainConnect(clientPort_);
        if (s == INVALID_SOCKET) {
            Sleep(20);  // not listening yet, or offline
            continue;
        }
        serve(s);
        net::test::closePlain(s);
    }
}

void tricklingPeer::serve(SOCKET s) {
    std::string text;
    if (!sendText(s, "GNUTELLA CONNECT/0.6\r\nUser-Agent: Trickler/1.0\r\n\r\n") || !readText(s, text, stopping_) ||
        text.rfind("GNUTELLA/0.6 200", 0) != 0 || !sendText(s, "GNUTELLA/0.6 200 OK\r\n\r\n"))
        return;
    ++linked_;
    // What came behind the acceptance is the client's first descriptors.
    bytes inbound(text.begin() + static_cast<std::ptrdiff_t>(text.find("\r\n\r\n") + 4), text.end());
    std::deque<bytes> hits;
    bytes trickled;
    unsigned pings = 0;
    std::size_t at = 0;
    while (!stopping_) {
        if (readable(s, trickleMs)) {
            char chunk[4096];
            int n = recv(s, chunk, sizeof chunk, 0);
            if (n <= 0)
                return;  // the client ended the link
            inbound.insert(inbound.end(), chunk, chunk + n);
        }
        // Each whole descriptor read; a Query gets a hit.
        while (inbound.size() >= descriptorHeaderSize) {
            std::uint32_t length = ReadLe32(inbound.data() + 19);
            if (length > payloadLimit)
                return;
            if (inbound.size() < descriptorHeaderSize + length)
                break;
            if (inbound[16] == function::query) {
                craftedHit hit;
                hit.queryId = guid16::from(inbound.data());
                hit.records = {{1, 1000, hitName_, ""}};
                hits.push_back(hit.descriptor());
            }
            inbound.erase(inbound.begin(), inbound.begin() + static_cast<std::ptrdiff_t>(descriptorHeaderSize + length));
        }
        // Between two Pings a hit goes whole; else the next byte.
        if (at == trickled.size()) {
            if (!hits.empty()) {
                if (!net::test::sendAll(s, hits.front(), 5000))
                    return;
                hits.pop_front();
                ++hitsSent_;
            }
            trickled = ping(pings++);
            at = 0;
        }
        if (send(s, reinterpret_cast<const char*>(&trickled[at]), 1, 0) != 1)
            return;
        ++at;
    }
}

}  // namespace vesk::gnutella::test
