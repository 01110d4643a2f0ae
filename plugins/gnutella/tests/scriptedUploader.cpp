/*
 * Runs a loopback source for download tests. One thread accepts connections and starts a thread
 * for each. That thread reads the request header, records it in requests_, and hands the
 * connection to the next queued script, or holds it open when none is queued. Scripts and recorded
 * requests share lock_, and stopping_ ends every loop and every hold. The free functions build
 * scripts, among them one that answers ranged requests in capped 206 pieces, and build test file
 * bytes with chosen texts written over them.
 */
#include "plugins/gnutella/tests/scriptedUploader.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace vesk::gnutella::test {

bool gate::waitFor(int level, const std::atomic<bool>& giveUp) const {
    // The final level check tells a reached level apart from a give-up or the 20 s bound, since
    // both of those end the wait as well.
    return net::test::waitFor([&] { return level_ >= level || giveUp; }, 20000) && level_ >= level;
}

bool scriptedUploader::connection::send(const std::string& bytes) {
    return net::test::sendAll(socket, std::vector<unsigned char>(bytes.begin(), bytes.end()), 20000);
}

bool scriptedUploader::connection::nextRequest(unsigned milliseconds) {
    request.clear();
    ULONGLONG end = GetTickCount64() + milliseconds;
    // Relies on the 200 ms receive time-out that serve sets, so the deadline and stopping are
    // rechecked between reads; the wait can run past milliseconds by up to one such time-out.
    while (!*stopping && request.find("\r\n\r\n") == std::string::npos) {
        if (GetTickCount64() > end)
            return false;
        char byte;
        int n = recv(socket, &byte, 1, 0);  // the socket's reads time out every 200 ms
        if (n == 1)
            request += byte;
        else if (n == 0 || WSAGetLastError() != WSAETIMEDOUT)
            return false;
    }
    return request.find("\r\n\r\n") != std::string::npos;
}

void scriptedUploader::connection::close() {
    net::test::closePlain(socket);
    socket = INVALID_SOCKET;
}

void scriptedUploader::connection::hold() {
    net::test::waitFor([this] { return stopping->load(); }, 120000);
}

scriptedUploader::scriptedUploader() : acceptor_([this] { acceptLoop(); }) {}

scriptedUploader::~scriptedUploader() {
    stopping_ = true;
    // The acceptor is joined first because it alone adds to served_, so the vector stops changing
    // only once that thread has ended.
    acceptor_.join();
    for (std::thread& t : served_)
        t.join();
}

void scriptedUploader::then(script s) {
    std::lock_guard<std::mutex> hold(lock_);
    scripts_.push_back(std::move(s));
}

std::vector<std::string> scriptedUploader::requests() {
    std::lock_guard<std::mutex> hold(lock_);
    return requests_;
}

void scriptedUploader::acceptLoop() {
    while (!stopping_) {
        // An INVALID_SOCKET return only sends the loop back to check stopping_.
        SOCKET s = listener_.acceptOne(50);
        if (s == INVALID_SOCKET)
            continue;
        ++accepted_;
        served_.emplace_back([this, s] { serve(s); });
    }
}

void scriptedUploader::serve(SOCKET s) {
    connection c;
    c.socket = s;
    c.stopping = &stopping_;
    // The request, up to its empty line, a byte at a time (nothing after it
    // is taken).
    DWORD wait = 200;
    // The 200 ms time-out lets this loop and nextRequest wake to check stopping_ while a peer
    // sends nothing.
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&wait), sizeof wait);
    while (!stopping_ && c.request.find("\r\n\r\n") == std::string::npos) {
        char byte;
        int n = recv(s, &byte, 1, 0);
        if (n == 1)
            c.request += byte;
        else if (n == 0 || WSAGetLastError() != WSAETIMEDOUT)
            break;
    }
    script s2;
    {
        // Scripts go to connections in the order they reach this lock, after their header is read,
        // which need not be the order they were accepted; requests_ fills in that same order, even
        // with a header cut short by the peer or by a stop.
        std::lock_guard<std::mutex> hold(lock_);
        requests_.push_back(c.request);
        if (!scripts_.empty()) {
            s2 = std::move(scripts_.front());
            scripts_.pop_front();
        }
    }
    if (s2)
        s2(c);
    else
        c.hold();
    c.close();
}

scriptedUploader::script SendsAndHolds(std::string bytes) {
    // bytes is captured by value so the script keeps its own copy; a failed send still ends in
    // hold.
    return [bytes](scriptedUploader::connection& c) {
        c.send(bytes);
        c.hold();
    };
}

scriptedUploader::script SendsAndCloses(std::string bytes) {
    return [bytes](scriptedUploader::connection& c) { c.send(bytes); };
}

namespace {

std::size_t requestedStart(const std::string& request) {
    std::size_t at = request.find("Range: bytes=");
    // 13 is the length of "Range: bytes="; for example "Range: bytes=10000-" gives 10000, and a
    // request without that exact text gives 0.
    return at == std::string::npos ? 0 : std::strtoul(request.c_str() + at + 13, nullptr, 10);
}

}  // namespace

scriptedUploader::script CapsAnswers(const cappedSource& source) {
    return [source](scriptedUploader::connection& c) {
        const std::size_t size = source.file.size();
        for (;;) {
            {
                // The caller's lock guards requests because each connection runs this script on
                // its own thread.
                std::lock_guard<std::mutex> hold(*source.lock);
                source.requests->push_back(c.request);
            }
            // For example, with size 20000, cap 8192 and a Range from 10000, from is 10000 and to
            // is 18192, giving Content-Range bytes 10000-18191/20000 and Content-Length 8192; a
            // follow-up from 18192 gets to = 20000, the end, and the connection is then held.
            std::size_t from = std::min(requestedStart(c.request), size);
            std::size_t to = std::min(from + source.cap, size);
            const std::string& end = source.lineEnd;
            std::string answer = "HTTP/1.1 206 Partial Content" + end + "Content-Range: bytes " +
                                 std::to_string(from) + "-" + std::to_string(to - 1) + "/" + std::to_string(size) +
                                 end + "Content-Length: " + std::to_string(to - from) + end + source.emptyLine;
            if (!c.send(answer + source.file.substr(from, to - from) + source.pastLength))
                return;
            if (to == size) {
                c.hold();
                return;
            }
            // closeAfterEach skips waiting for a follow-up; either way the error text is the last
            // send, and serve closes the socket after the script returns.
            if (source.closeAfterEach || !c.nextRequest(source.waitMs)) {
                c.send("HTTP/1.1 400 Timeout waiting for follow-up\r\nContent-Length: 0\r\n\r\n");
                return;
            }
        }
    };
}

std::string FileBytes(unsigned seed, std::size_t from, std::size_t count) {
    std::vector<unsigned char> bytes = net::test::pattern(seed, from, count);
    return std::string(bytes.begin(), bytes.end());
}

std::string WithHeaderEnds(std::string file, const std::vector<std::size_t>& offsets) {
    std::vector<textAt> ends;
    for (std::size_t at : offsets)
        ends.push_back({at, "\r\n\r\n"});
    return WithTextsAt(std::move(file), ends);
}

std::string WithTextsAt(std::string file, const std::vector<textAt>& texts) {
    // Texts are applied in order, so where two overlap the later one wins.
    for (const textAt& t : texts) {
        (void)file.at(t.offset + t.text.size() - 1);  // throws for an offset too near the end: no file grows
        file.replace(t.offset, t.text.size(), t.text);
    }
    return file;
}

}  // namespace vesk::gnutella::test
