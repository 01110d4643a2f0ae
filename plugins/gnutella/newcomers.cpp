#include "plugins/gnutella/newcomers.h"

#include <algorithm>
#include <iterator>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "plugins/gnutella/CGnutellaSettings.h"
#include "plugins/gnutella/addresses.h"
#include "plugins/gnutella/clock.h"
#include "plugins/gnutella/fixedText.h"
#include "plugins/gnutella/gatheredText.h"
#include "plugins/gnutella/network.h"

namespace vesk::gnutella {

namespace {

struct newcomer {
    net::ITCPDescriptor* link = nullptr;  // one reference held
    std::string gathered;                 // what it sent so far
    unsigned long since = 0;              // its accept (TickNow)
    char address[addressTextSize] = {};   // empty when the text did not fit
};

// The listener thread's, but closed from others too (unload).
std::mutex heldLock;
std::deque<newcomer> held;  // oldest first

// Newcomers read without a slot or in a flood, by address: how many since
// the window began (heldLock). Addresses past the bound are not counted:
// under a flood from that many addresses the bound on those held is what
// holds.
struct readWindow {
    unsigned long start;
    std::size_t count;
};
std::unordered_map<std::string, readWindow> readsByAddress;
constexpr std::size_t readAddressesLimit = 4096;

void forgetEndedWindows(unsigned long now) {
    for (auto it = readsByAddress.begin(); it != readsByAddress.end();)
        it = now - it->second.start > newcomerGraceMs ? readsByAddress.erase(it) : std::next(it);
}

// Whether one more newcomer from the address may be read now; counted when
// it may (heldLock held).
bool mayRead(const char* address) {
    unsigned long now = TickNow();
    auto found = readsByAddress.find(address);
    if (found != readsByAddress.end()) {
        readWindow& window = found->second;
        if (now - window.start > newcomerGraceMs)
            window = readWindow{now, 0};
        if (window.count >= newcomersReadPerAddress)
            return false;
        ++window.count;
        return true;
    }
    if (readsByAddress.size() >= readAddressesLimit)
        forgetEndedWindows(now);
    if (readsByAddress.size() < readAddressesLimit) {
        try {
            readsByAddress.emplace(address, readWindow{now, 1});
        } catch (...) {
        }
    }
    return true;
}

void closeLink(net::ITCPDescriptor* link) {
    link->close();
    link->release();
}

enum class firstText { whole, awaited, pastBound };

// What the newcomer's bytes are once those that arrived are added: whole,
// or judged at once as none of the texts awaited (its reader refuses it
// as a link's would), is whole.
firstText gatherFirstText(newcomer& n) {
    if (net::INetDataBuffer* got = n.link->receive()) {
        n.gathered.append(reinterpret_cast<const char*>(got->data()), got->length());
        got->release();  // receive() handed out the caller's reference
    }
    switch (JudgeGathered(n.gathered, awaitedText::firstText, g_Settings.ConnectString()).what) {
        case gatherVerdict::judge:
            return firstText::whole;
        case gatherVerdict::oversized:
            return firstText::pastBound;
        default:
            return firstText::awaited;
    }
}

// Room for one more (heldLock held): the oldest of all goes when all are
// held.
void makeRoom() {
    if (held.size() < heldNewcomersLimit)
        return;
    closeLink(held.front().link);
    held.pop_front();
}

bool peerEnded(newcomer& n) {
    return n.link->status() != net::status::connected;
}

// Held too long, or its peer gave up: its text will not come in time.
bool givenUp(newcomer& n) {
    return TickNow() - n.since > newcomerGraceMs || peerEnded(n);
}

}  // namespace

int AdmitNewcomer(net::ITCPDescriptor* accepted, const char* address, bool slotFree, bool flooded) {
    newcomer n;
    n.link = accepted;
    n.since = TickNow();
    CopyWhole(n.address, address);
    if (!slotFree || flooded) {
        std::lock_guard<std::mutex> hold(heldLock);
        if (!mayRead(n.address)) {
            closeLink(accepted);
            return 0;
        }
    }
    firstText text = gatherFirstText(n);
    // Its peer gave up already: nothing to wait for.
    if (text == firstText::pastBound || (text == firstText::awaited && peerEnded(n))) {
        closeLink(accepted);
        return 0;
    }
    if (text == firstText::whole || slotFree)
        return EnterAcceptedLink(accepted, std::move(n.gathered));
    std::lock_guard<std::mutex> hold(heldLock);
    makeRoom();
    try {
        held.push_back(std::move(n));
    } catch (...) {
        closeLink(accepted);
    }
    return 0;
}

int ServiceNewcomers() {
    std::vector<newcomer> spoken;
    {
        std::lock_guard<std::mutex> hold(heldLock);
        try {
            spoken.reserve(held.size());
        } catch (...) {
            return 0;  // looked at again next turn
        }
        for (auto it = held.begin(); it != held.end();) {
            firstText text = gatherFirstText(*it);
            if (text == firstText::whole) {
                spoken.push_back(std::move(*it));
            } else if (text == firstText::pastBound || givenUp(*it)) {
                closeLink(it->link);
            } else {
                ++it;
                continue;
            }
            it = held.erase(it);
        }
    }
    int result = 0;
    for (newcomer& n : spoken)
        if (EnterAcceptedLink(n.link, std::move(n.gathered)) != 0)
            result = -1;
    return result;
}

void CloseNewcomers() {
    std::lock_guard<std::mutex> hold(heldLock);
    for (newcomer& n : held)
        closeLink(n.link);
    held.clear();
    readsByAddress.clear();
}

std::size_t HeldNewcomers() {
    std::lock_guard<std::mutex> hold(heldLock);
    return held.size();
}

std::size_t HeldNewcomersFrom(const char* address) {
    std::lock_guard<std::mutex> hold(heldLock);
    return static_cast<std::size_t>(std::count_if(
        held.begin(), held.end(), [&](const newcomer& n) { return std::strcmp(n.address, address) == 0; }));
}

}  // namespace vesk::gnutella
