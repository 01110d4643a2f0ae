// What a polling user sees of a connection's life: the status codes, the
// addresses, the end of a connection and a listener's life.
#include "extern/net/tests/netFixture.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "extern/net/addresses.h"

namespace vesk::net::test {
namespace {

TEST_F(NetTest, DialGoesFromIdleThroughConnectingToConnected) {
    start();
    stalledListener peer;
    ref<ITCPDescriptor> d = newDescriptor();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->status(), status::idle);
    EXPECT_EQ(d->isOpen(), 0);

    ASSERT_EQ(d->connect("127.0.0.1", peer.port()), 1);
    EXPECT_EQ(d->status(), status::connecting);
    Sleep(300);  // the dial cannot complete while the peer's backlog is full
    EXPECT_EQ(d->status(), status::connecting);
    EXPECT_NE(d->isOpen(), 0);

    peer.release();
    EXPECT_EQ(settledStatus(d.get()), status::connected);
    EXPECT_STREQ(d->addressText(), "127.0.0.1");
    EXPECT_EQ(d->port(), peer.port());
    EXPECT_NE(d->isOpen(), 0);
}

TEST_F(NetTest, RefusedDialFailsAndDropsWhatWasQueued) {
    start();
    ref<ITCPDescriptor> d = newDescriptor();
    // A port whose full backlog holds the dial until the port closes: a
    // port that refuses at once failed the dial before the send on a
    // loaded machine.
    auto refusing = std::make_unique<stalledListener>();
    ASSERT_EQ(d->connect("127.0.0.1", refusing->port()), 1);
    EXPECT_EQ(d->send("lost", 4), 1);
    refusing.reset();  // the dial's next try finds the port closed
    EXPECT_EQ(settledStatus(d.get()), status::failed);
    EXPECT_EQ(d->lastError(), WSAECONNREFUSED);
    EXPECT_EQ(d->isOpen(), 0);
    EXPECT_EQ(waiting(d.get()), 0u);
    EXPECT_EQ(d->send("late", 4), 0);

    // The same descriptor dials again; the dropped bytes stay dropped.
    plainListener peer;
    ASSERT_EQ(d->connect("127.0.0.1", peer.port()), 1);
    EXPECT_EQ(d->send("fresh", 5), 1);
    SOCKET s = peer.acceptOne();
    ASSERT_NE(s, INVALID_SOCKET);
    std::vector<unsigned char> got = receiveBytes(s, 5);
    EXPECT_EQ(std::string(got.begin(), got.end()), "fresh");
    closePlain(s);
}

TEST_F(NetTest, DialThatHangsFailsAfterItsTimeOut) {
    engineSettings quick;
    quick.dialTimeoutMs = 400;
    start(quick);
    stalledListener peer;
    ref<ITCPDescriptor> d = newDescriptor();
    ASSERT_EQ(d->connect("127.0.0.1", peer.port()), 1);
    EXPECT_EQ(d->status(), status::connecting);
    EXPECT_EQ(settledStatus(d.get()), status::failed);
    EXPECT_EQ(d->lastError(), WSAETIMEDOUT);
}

TEST_F(NetTest, HostNameIsResolvedBeforeTheDial) {
    start();
    plainListener peer;
    ref<ITCPDescriptor> d = newDescriptor();
    ASSERT_EQ(d->connect("localhost", peer.port()), 1);
    EXPECT_EQ(settledStatus(d.get()), status::connected);
    EXPECT_STREQ(d->addressText(), "127.0.0.1");
}

TEST_F(NetTest, UnusableHostTextFailsAtOnce) {
    start();
    ref<ITCPDescriptor> d = newDescriptor();
    std::string tooLong(300, 'a');
    for (const char* host : {static_cast<const char*>(nullptr), "", tooLong.c_str()}) {
        EXPECT_EQ(d->connect(host, 80), 0);
        EXPECT_EQ(d->status(), status::failed);
        EXPECT_EQ(d->lastError(), WSAEINVAL);
    }
}

TEST_F(NetTest, PeerCloseIsToldOnceSeenAndTheLastBytesStayForReceive) {
    start();
    plainListener peer;
    ref<ITCPDescriptor> d;
    SOCKET s = INVALID_SOCKET;
    ASSERT_NO_FATAL_FAILURE(dialPlain(peer, d, s));
    // More than the module holds before it stops reading: the end lies
    // behind bytes not read yet.
    const size_t total = 3 * engineSettings().receiveLimit + 12345;
    ASSERT_TRUE(sendAll(s, pattern(7, 0, total)));
    closePlain(s);

    Sleep(500);
    EXPECT_EQ(d->status(), status::connected) << "the end is not seen yet";
    std::vector<unsigned char> got;
    bool ended = waitFor([&] {
        int seen = d->status();
        if (seen == status::idle)
            return true;
        EXPECT_EQ(seen, status::connected);
        drain(d.get(), got);
        Sleep(5);
        return false;
    }, 30000);
    ASSERT_TRUE(ended);
    // Told the end: what came before it is still there, once.
    while (drain(d.get(), got) > 0) {
    }
    EXPECT_EQ(d->receive(), nullptr);
    ASSERT_EQ(got.size(), total);
    EXPECT_EQ(firstMismatch(7, 0, got.data(), got.size()), -1);
    EXPECT_EQ(d->lastError(), 0);
    EXPECT_EQ(d->isOpen(), 0);
    EXPECT_EQ(d->send("x", 1), 0);
}

// A peer that sends and then resets the connection while its bytes wait
// unread: the end is told without any receive, and the bytes that came
// before it are still handed out.
TEST_F(NetTest, AnEndIsToldWhileReceivedBytesWaitUnread) {
    start();
    plainListener peer;
    ref<ITCPDescriptor> d;
    SOCKET s = INVALID_SOCKET;
    ASSERT_NO_FATAL_FAILURE(dialPlain(peer, d, s));
    const size_t total = 90000;
    ASSERT_TRUE(sendAll(s, pattern(8, 0, total)));
    Sleep(200);
    linger reset{1, 0};
    setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&reset), sizeof reset);
    closePlain(s);
    EXPECT_TRUE(waitFor([&] { return d->status() == status::idle; })) << "status stayed " << d->status();
    EXPECT_EQ(d->isOpen(), 0);
    EXPECT_EQ(d->send("x", 1), 0);
    std::vector<unsigned char> got;
    while (drain(d.get(), got) > 0) {
    }
    ASSERT_EQ(got.size(), total);
    EXPECT_EQ(firstMismatch(8, 0, got.data(), got.size()), -1);
    EXPECT_EQ(d->receive(), nullptr);
}

// The user reads a connected socket itself, but a user that only polls
// status() must still learn that the peer ended, on a dialled link and on
// an accepted one.
TEST_F(NetTest, PeerEndIsToldWithoutAnyReceive) {
    start();
    plainListener peer;
    ref<ITCPDescriptor> listener = newDescriptor();
    ASSERT_EQ(listener->listen(0), 1);
    for (bool accepted : {false, true}) {
        SCOPED_TRACE(accepted ? "accepted" : "dialled");
        ref<ITCPDescriptor> d;
        SOCKET s = INVALID_SOCKET;
        if (accepted) {
            s = plainConnect(listener->port());
            ASSERT_TRUE(waitFor([&] { return listener->status() == status::peerWaiting; }));
            d = ref<ITCPDescriptor>::adopt(listener->accept());
            ASSERT_TRUE(d);
        } else {
            ASSERT_NO_FATAL_FAILURE(dialPlain(peer, d, s));
        }
        ASSERT_EQ(d->status(), status::connected);
        closePlain(s);
        EXPECT_TRUE(waitFor([&] { return d->status() == status::idle; })) << "status stayed " << d->status();
        EXPECT_EQ(d->lastError(), 0);
        EXPECT_EQ(d->receive(), nullptr);
    }
}

TEST_F(NetTest, ListenerAcceptsAConnectedDescriptor) {
    start();
    ref<ITCPDescriptor> listener = newDescriptor();
    ASSERT_EQ(listener->listen(0), 1);
    unsigned short port = listener->port();
    EXPECT_NE(port, 0);
    EXPECT_EQ(listener->status(), status::listening);
    EXPECT_NE(listener->isOpen(), 0);
    EXPECT_EQ(listener->accept(), nullptr);
    in_addr own;
    EXPECT_TRUE(parseDottedAddress(listener->addressText(), own)) << listener->addressText();
    EXPECT_NE(own.s_addr, 0u);

    SOCKET s = plainConnect(port);
    ASSERT_NE(s, INVALID_SOCKET);
    ASSERT_TRUE(waitFor([&] { return listener->status() == status::peerWaiting; }));
    auto accepted = ref<ITCPDescriptor>::adopt(listener->accept());
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->status(), status::connected);
    EXPECT_STREQ(accepted->addressText(), "127.0.0.1");
    EXPECT_EQ(accepted->port(), localPort(s));
    EXPECT_EQ(listener->status(), status::listening);
    EXPECT_EQ(listener->accept(), nullptr);

    ASSERT_TRUE(sendAll(s, {'h', 'i'}));
    std::vector<unsigned char> got;
    EXPECT_TRUE(waitFor([&] { drain(accepted.get(), got); return got.size() >= 2; }));
    EXPECT_EQ(std::string(got.begin(), got.end()), "hi");
    EXPECT_EQ(accepted->send("ok", 2), 1);
    std::vector<unsigned char> answer = receiveBytes(s, 2);
    EXPECT_EQ(std::string(answer.begin(), answer.end()), "ok");
    closePlain(s);
}

// A flood is taken as fast as the listener's user asks: every connection
// the system holds comes out of accept() in one pass, none left behind for
// the network thread to hand over later.
TEST_F(NetTest, EveryConnectionWaitingIsTakenInOnePass) {
    start();
    ref<ITCPDescriptor> listener = newDescriptor();
    ASSERT_EQ(listener->listen(0), 1);
    constexpr size_t count = 200;
    std::vector<SOCKET> peers;
    closedAtEnd closer{peers};
    std::set<unsigned short> peerPorts;
    for (size_t i = 0; i < count; ++i) {
        SOCKET s = plainConnect(listener->port());
        ASSERT_NE(s, INVALID_SOCKET) << "connection " << i;
        peers.push_back(s);
        peerPorts.insert(localPort(s));
    }
    ASSERT_TRUE(waitFor([&] { return listener->status() == status::peerWaiting; }));

    std::vector<ref<ITCPDescriptor>> taken;
    while (ITCPDescriptor* d = listener->accept())
        taken.push_back(ref<ITCPDescriptor>::adopt(d));
    EXPECT_EQ(taken.size(), count) << "taken before accept() first came back empty";
    EXPECT_EQ(listener->status(), status::listening);
    std::set<unsigned short> takenPorts;
    for (auto& d : taken) {
        EXPECT_EQ(d->status(), status::connected);
        takenPorts.insert(d->port());
    }
    EXPECT_EQ(takenPorts, peerPorts);
}

// A connection closed without a byte sent has nothing to flush and nothing
// to wait for: it is let go at once, not held open for the peer's end, so
// that a peer refused unanswered costs only its close. What the peer sends
// then finds no connection. (One that sent flushes first: see the close
// tests.)
TEST_F(NetTest, ConnectionThatSentNothingIsLetGoAtOnceOnClose) {
    engineSettings settings;
    settings.lingerMs = 120000;  // far beyond the wait below
    start(settings);
    ref<ITCPDescriptor> listener = newDescriptor();
    ASSERT_EQ(listener->listen(0), 1);
    SOCKET s = plainConnect(listener->port());
    ASSERT_NE(s, INVALID_SOCKET);
    ASSERT_TRUE(waitFor([&] { return listener->status() == status::peerWaiting; }));
    auto accepted = ref<ITCPDescriptor>::adopt(listener->accept());
    ASSERT_TRUE(accepted);
    ASSERT_EQ(accepted->status(), status::connected);
    accepted->close();

    bool ended = false;
    EXPECT_TRUE(receiveUntilClosed(s, ended, 10000).empty());
    ASSERT_TRUE(ended) << "the peer sees the end";
    EXPECT_TRUE(waitFor([&] { return send(s, "x", 1, 0) < 0; }, 30000))
        << "no connection left on this side to take the peer's bytes";
    closePlain(s);
}

TEST_F(NetTest, ClosedListenerListensAgainOnItsPort) {
    start();
    ref<ITCPDescriptor> listener = newDescriptor();
    ASSERT_EQ(listener->listen(0), 1);
    unsigned short port = listener->port();
    SOCKET first = plainConnect(port);
    ASSERT_TRUE(waitFor([&] { return listener->status() == status::peerWaiting; }));
    auto accepted = ref<ITCPDescriptor>::adopt(listener->accept());
    ASSERT_TRUE(accepted);

    ASSERT_EQ(listener->close(), 1);
    EXPECT_EQ(listener->status(), status::idle);
    EXPECT_EQ(listener->isOpen(), 0);
    EXPECT_TRUE(waitFor([&] {
        SOCKET s = plainConnect(port);
        closePlain(s);
        return s == INVALID_SOCKET;
    })) << "the port is still taken";

    // Old connections on the port do not keep the listener from coming
    // back. Holding the port alone, it may be refused while they wind down
    // (Windows does so for a while), and is then asked again.
    accepted->close();
    closePlain(first);
    ASSERT_TRUE(waitFor([&] {
        if (listener->listen(port) == 1)
            return true;
        listener->close();
        return false;
    })) << listener->lastError();
    EXPECT_EQ(listener->port(), port);
    SOCKET second = plainConnect(port);
    ASSERT_NE(second, INVALID_SOCKET);
    EXPECT_TRUE(waitFor([&] { return listener->status() == status::peerWaiting; }));
    auto again = ref<ITCPDescriptor>::adopt(listener->accept());
    EXPECT_TRUE(again && again->status() == status::connected);
    closePlain(second);
}

// With a shared address, Windows lets another program listen on the same
// port too (and bind over it later), and incoming peers go to either. The
// listener asks for the port alone: binding it is refused with WSAEACCES
// (a holder that shares its address, or a plain one, gives WSAEADDRINUSE).
TEST_F(NetTest, AListenerHoldsItsPortAlone) {
    start();
    ref<ITCPDescriptor> listener = newDescriptor();
    ASSERT_EQ(listener->listen(0), 1);
    unsigned short port = listener->port();
    SOCKET held = listeningSocketOn(port);
    ASSERT_NE(held, INVALID_SOCKET) << "no listening socket on " << port;
    for (int option : {SO_EXCLUSIVEADDRUSE, SO_REUSEADDR}) {
        BOOL on = FALSE;
        int length = sizeof on;
        ASSERT_EQ(getsockopt(held, SOL_SOCKET, option, reinterpret_cast<char*>(&on), &length), 0);
        EXPECT_EQ(on != FALSE, option == SO_EXCLUSIVEADDRUSE) << "option " << option;
    }
    EXPECT_EQ(bindErrorOn(port, false), WSAEACCES);
    EXPECT_EQ(bindErrorOn(port, true), WSAEACCES);
}

TEST_F(NetTest, ListeningOnATakenPortFails) {
    start();
    plainListener other;
    ref<ITCPDescriptor> d = newDescriptor();
    EXPECT_EQ(d->listen(other.port()), 0);
    EXPECT_EQ(d->status(), status::failed);
    // Winsock answers a taken port with either code.
    int code = d->lastError();
    EXPECT_TRUE(code == WSAEADDRINUSE || code == WSAEACCES) << code;
}

}  // namespace
}  // namespace vesk::net::test
