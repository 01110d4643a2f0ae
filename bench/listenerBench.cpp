// Connections a second taken from a full listen queue: by the client's
// listener (the Gnutella listener step over the network module, as its
// thread runs it: a turn, then Sleep(1)) and by a plain non-blocking accept
// loop (up to 64 accepts, each with the peer's address, and closes, then
// Sleep(1)), in turns in one run under the same Wine, with their ratio.
// Each round fills the queue, then times each taker until it is empty:
// peers from one address that already gave up (connected, then closed),
// silent peers from one address, and silent peers from fifty addresses.
// The plain loop is also shown taking connections without their address:
// under Wine that is one round trip to its server less, and any look at a
// connection (its address, its bytes) costs about as much as taking it.
// Prints medians; asserts nothing.
//   listenerBench [connections] [rounds]   (default 2000 and 5)
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/netLoopback.h"
#include "bench/stopwatch.h"
#include "plugins/gnutella/CGnutellaSettings.h"
#include "plugins/gnutella/clock.h"
#include "plugins/gnutella/gnutellaInternal.h"
#include "plugins/gnutella/moduleLists.h"
#include "plugins/gnutella/newcomers.h"
#include "plugins/gnutella/tests/linkFixture.h"

using namespace vesk;
using namespace vesk::gnutella;
using vesk::bench::seconds;

namespace {

// The module's parts as the tests set them up, the node online and
// listening on a free port, on the real clock.
class listenerNode : public test::linkFixture {
public:
    void TestBody() override {}

    unsigned short start() {
        SetUp();
        SetTickSource(nullptr);
        return listenPort();
    }
    void stop() { TearDown(); }

    // Listener turns until its queue is empty; the seconds taken. What
    // was held or entered goes after.
    double drain() {
        double begin = seconds();
        do {
            stepInactive();
            Sleep(1);
        } while (g_State.listener->status() == net::status::peerWaiting);
        double took = seconds() - begin;
        CloseNewcomers();
        DestroyHosts(g_InactiveHostList);
        g_Settings.Clear();
        return took;
    }
};

SOCKET plainListener(unsigned short& port) {
    sockaddr_in address{};
    SOCKET listener = bench::loopbackListener(address);
    u_long on = 1;
    if (listener != INVALID_SOCKET && ioctlsocket(listener, FIONBIO, &on) != 0) {
        closesocket(listener);
        return INVALID_SOCKET;
    }
    port = ntohs(address.sin_port);
    return listener;
}

// The plain loop until its queue is empty; the seconds taken.
double drainPlain(SOCKET listener, bool named) {
    double begin = seconds();
    for (bool empty = false; !empty; Sleep(1)) {
        for (int taken = 0; taken < 64; ++taken) {
            sockaddr_in from{};
            int length = sizeof from;
            SOCKET s = named ? accept(listener, reinterpret_cast<sockaddr*>(&from), &length)
                             : accept(listener, nullptr, nullptr);
            if (s == INVALID_SOCKET) {
                empty = WSAGetLastError() == WSAEWOULDBLOCK;
                break;
            }
            closesocket(s);
        }
    }
    return seconds() - begin;
}

struct flood {
    const char* name;
    bool givenUp;        // closed by the peer before it is taken
    unsigned addresses;  // 127.0.1.1 and on; 1: 127.0.0.1 alone
};

// Fills the port's queue with count connections of the flood; those kept
// open go into open. False when the system refused one.
bool fill(unsigned short port, unsigned count, const flood& f, std::vector<SOCKET>& open) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (unsigned i = 0; i < count; ++i) {
        SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (s == INVALID_SOCKET)
            return false;
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(f.addresses > 1 ? 0x7F000101u + i % f.addresses : INADDR_LOOPBACK);
        if (bind(s, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
            connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            closesocket(s);
            return false;
        }
        if (f.givenUp)
            closesocket(s);
        else
            open.push_back(s);
    }
    return true;
}

struct figures {
    std::vector<double> client, named, nameless;
};

}  // namespace

int main(int argc, char** argv) {
    unsigned count = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 2000;
    unsigned rounds = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 5;
    if (count == 0 || rounds == 0)
        return 2;
    listenerNode node;
    unsigned short clientPort = node.start();
    unsigned short plainPort = 0;
    SOCKET plain = plainListener(plainPort);
    if (clientPort == 0 || plain == INVALID_SOCKET) {
        std::printf("no listener\n");
        return 1;
    }
    const flood floods[] = {
        {"peers from one address that gave up", true, 1},
        {"silent peers from one address", false, 1},
        {"silent peers from fifty addresses", false, 50},
    };
    figures taken[3];
    auto measure = [&](const flood& f, unsigned short port, auto drain) {
        std::vector<SOCKET> open;
        if (!fill(port, count, f, open)) {
            bench::closeAll(open);
            return -1.0;
        }
        double rate = count / drain();
        bench::closeAll(open);
        return rate;
    };
    for (unsigned round = 0; round < rounds; ++round) {
        for (int kind = 0; kind < 3; ++kind) {
            const flood& f = floods[kind];
            double named = measure(f, plainPort, [&] { return drainPlain(plain, true); });
            double nameless = measure(f, plainPort, [&] { return drainPlain(plain, false); });
            double client = measure(f, clientPort, [&] { return node.drain(); });
            if (named < 0 || nameless < 0 || client < 0) {
                std::printf("the system refused a connection\n");
                return 1;
            }
            taken[kind].named.push_back(named);
            taken[kind].nameless.push_back(nameless);
            taken[kind].client.push_back(client);
        }
    }
    std::printf("connections taken from a full queue of %u, median of %u rounds:\n", count, rounds);
    for (int kind = 0; kind < 3; ++kind) {
        double client = bench::median(taken[kind].client), named = bench::median(taken[kind].named);
        double nameless = bench::median(taken[kind].nameless);
        std::printf("  %s: client's listener %.0f/s\n", floods[kind].name, client);
        std::printf("    reference, a plain accept loop: %.0f/s; ratio %.2f (goal: at least 0.5)\n", named,
                    named > 0 ? client / named : 0);
        std::printf("    the same loop taking no address: %.0f/s; ratio %.2f\n", nameless,
                    nameless > 0 ? client / nameless : 0);
    }
    closesocket(plain);
    node.stop();
    return 0;
}
