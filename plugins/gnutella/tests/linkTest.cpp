// Links with scripted peers on 127.0.0.1: this node dialling and accepting,
// both handshakes on the wire byte for byte, refusals, busy answers, the
// handshake time-outs (clock replaced), the searches a new link gets, rows,
// dropping, and going offline and online.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <thread>

#include "extern/rsrc/rsrcIds.h"
#include "plugins/gnutella/CGnutellaHostCatch.h"
#include "plugins/gnutella/CGnutellaSearch.h"
#include "plugins/gnutella/CGnutellaSettings.h"
#include "plugins/gnutella/activeHosts.h"
#include "plugins/gnutella/descriptors.h"
#include "plugins/gnutella/dialling.h"
#include "plugins/gnutella/gnutellaInternal.h"
#include "plugins/gnutella/hostCache.h"
#include "plugins/gnutella/inactiveHosts.h"
#include "plugins/gnutella/linkControl.h"
#include "plugins/gnutella/linkRow.h"
#include "plugins/gnutella/network.h"
#include "plugins/gnutella/newcomers.h"
#include "plugins/gnutella/protocol.h"
#include "plugins/gnutella/resources.h"
#include "plugins/gnutella/handshake.h"
#include "plugins/gnutella/routing.h"
#include "plugins/gnutella/tests/fakeLink.h"
#include "plugins/gnutella/tests/linkFixture.h"
#include "plugins/gnutella/tests/scriptedDescriptor.h"

namespace vesk::gnutella::test {
namespace {

using net::test::plainConnect;
using net::test::plainListener;

const std::string request06 =
    "GNUTELLA CONNECT/0.6\r\nUser-Agent: Pelloran 3.1.3\r\nPong-Caching: 0.1\r\nHops-Flow: 1.0\r\n\r\n";
const std::string finalReply = "GNUTELLA/0.6 200 OK\r\n\r\n";

// A socket closed when the test ends.
struct peerSocket {
    SOCKET s = INVALID_SOCKET;
    ~peerSocket() { net::test::closePlain(s); }
    operator SOCKET() const { return s; }
};

class LinkTest : public linkFixture {
protected:
    // This node dials the peer's listener; the peer takes the connection
    // and reads this node's 0.6 connect.
    void dialPeer(plainListener& listener, peerSocket& peer) {
        ASSERT_EQ(ConnectToHost("127.0.0.1", listener.port()), 0);
        stepInactive();  // the link machine dials
        peer.s = listener.acceptOne();
        ASSERT_NE(peer.s, INVALID_SOCKET);
        ASSERT_TRUE(stepUntil([] {
            CGnutellaHost* link = onlyLink(g_InactiveHostList);
            return link && link->m_State == linkState::requestSent;
        }));
        EXPECT_EQ(peerReads(peer, request06.size()), request06);
    }

    // A peer dials this node's listener and sends its first text.
    void peerDials(peerSocket& peer, const std::string& text) {
        peer.s = plainConnect(listenPort());
        ASSERT_NE(peer.s, INVALID_SOCKET);
        ASSERT_TRUE(peerSends(peer, text));
    }

    // Whether the peer's connection has ended, without waiting.
    static bool peerClosedNow(SOCKET peer) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(peer, &readable);
        timeval none{0, 0};
        if (select(0, &readable, nullptr, nullptr, &none) != 1)
            return false;
        char byte;
        return recv(peer, &byte, 1, MSG_PEEK) <= 0;
    }

    static unsigned long rowColour(CGnutellaHost* link) { return link->m_Row->GetProperty("TC").asUlong(); }

    // The node goes offline and online again: the one dialled host is
    // dialled again, and the peer takes the new connection and reads its
    // connect.
    void offlineAndDialledAgain(plainListener& listener, peerSocket& again) {
        on_disconnect();
        ServiceActiveHosts();
        stepInactive();
        CGnutellaHost* waiting = onlyLink(g_InactiveHostList);
        ASSERT_NE(waiting, nullptr);
        ASSERT_EQ(waiting->m_Kind, linkKind::waiting);
        on_connect();
        stepInactive();
        again.s = listener.acceptOne();
        ASSERT_NE(again.s, INVALID_SOCKET);
        ASSERT_TRUE(stepUntil([&] { return waiting->m_State == linkState::requestSent; }));
        EXPECT_EQ(peerReads(again, request06.size()), request06);
    }
};

// A Ping for this node, one hop left.
const std::string pingForUs = [] {
    const unsigned char bytes[23] = {0x51, 0x51, 0x51, 0x51, 0x51, 0x51, 0x51, 0x51, 0x51, 0x51, 0x51, 0x51,
                                     0x51, 0x51, 0x51, 0x51, function::ping, 1, 0, 0, 0, 0, 0};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}();

TEST_F(LinkTest, DiallingSendsTheConnectAndAnAcceptedLinkGetsTheFinalReply) {
    plainListener listener;
    peerSocket peer;
    dialPeer(listener, peer);
    CGnutellaHost* link = onlyLink(g_InactiveHostList);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->m_Kind, linkKind::dialling);
    EXPECT_EQ(g_Settings.Counts().connecting, 1u);

    ASSERT_TRUE(peerSends(peer, "GNUTELLA/0.6 200 OK\r\nUser-Agent: Peer\r\n\r\n"));
    ASSERT_TRUE(stepUntil([] { return g_InactiveHostList.IsEmpty(); }));
    EXPECT_EQ(peerReads(peer, finalReply.size()), finalReply);

    ASSERT_EQ(onlyLink(g_ActiveHostList), link);
    EXPECT_EQ(link->m_Kind, linkKind::outgoingUp);
    EXPECT_EQ(link->m_State, linkState::outgoingUp);
    EXPECT_STREQ(link->m_AddressText, "127.0.0.1");
    trackerCounts counts = g_Settings.Counts();
    EXPECT_EQ(counts.outgoingLinks, 1u);
    EXPECT_EQ(counts.connecting, 0u);
    EXPECT_EQ(protocol->lastState(), protocolState::connected);
    EXPECT_EQ(rowColour(link), rowColour::link);
    EXPECT_EQ(rowText(link->m_Row, IDS_GNU_FIELD_LINK_STATUS), ResourceText(IDS_GNU_LINK_OUTGOING));
    EXPECT_EQ(rowText(link->m_Row, IDS_GNU_FIELD_ADDRESS), "127.0.0.1");
    EXPECT_TRUE(link->m_Row->HasAction(ResourceText(IDS_GNU_LINK_CLOSED)));
    EXPECT_FALSE(recorded("IGnutellaHostDockWnd::UpdateConnect").empty());
}

TEST_F(LinkTest, AnyAnswerBut200RefusesTheLinkAtOnceAndItsXTryListFillsTheHostCache) {
    // 503 as the Part knows it, 403 as current servents refuse a connect
    // without X-Ultrapeer, and others.
    const char* refusals[] = {"GNUTELLA/0.6 503 Busy", "GNUTELLA/0.6 403 Normal nodes refused",
                              "GNUTELLA/0.6 404 Whatever", "GNUTELLA/0.6 2000 OK", "GNUTELLA/0.6 200"};
    unsigned short port = 1;
    for (const char* status : refusals) {
        SCOPED_TRACE(status);
        ClearHostCatcher();
        plainListener listener;
        peerSocket peer;
        dialPeer(listener, peer);
        std::string offered = "X-Try: 1.2.3.4:" + std::to_string(port) + ",10.0.0.1:6346,5.6.7.8:6347,9.9.9.9:1\r\n";
        bool accepted = std::string(status) == "GNUTELLA/0.6 200";
        ASSERT_TRUE(peerSends(peer, std::string(status) + "\r\n" + offered + "\r\n"));
        ASSERT_TRUE(stepUntil([] { return g_InactiveHostList.IsEmpty(); })) << "no time-out is waited for";
        if (accepted) {  // the status line's code alone decides
            EXPECT_EQ(g_Settings.Counts().outgoingLinks, 1u);
            DestroyHosts(g_ActiveHostList);
            g_Settings.Clear();
            continue;
        }
        EXPECT_TRUE(peerSeesClose(peer));
        EXPECT_TRUE(g_ActiveHostList.IsEmpty());
        trackerCounts counts = g_Settings.Counts();
        EXPECT_EQ(counts.links, 0u) << "a refusal is no link";
        EXPECT_EQ(counts.connecting, 0u);
        EXPECT_NE(protocol->lastState(), protocolState::connected);
        EXPECT_EQ(CachedHosts(10).size(), 2u);
        EXPECT_EQ(g_HostCatcher.count("1.2.3.4:" + std::to_string(port)), 1u);
        EXPECT_EQ(g_HostCatcher.count("5.6.7.8:6347"), 1u) << "private hosts and the last, unended entry are not";
        ++port;
    }
    EXPECT_EQ(recorded("IGnutellaHostDockWnd::RemoveConnect").size(), 4u) << "each refused dial's row goes";
}

TEST_F(LinkTest, RefusalsWithXTryListsKeepTheHostCacheWithinItsBoundOldestOutFirst) {
    g_Settings.m_MaxHostCatcher = 50;
    plainListener listener;
    for (int refusal = 1; refusal <= 3; ++refusal) {
        SCOPED_TRACE("refusal " + std::to_string(refusal));
        peerSocket peer;
        dialPeer(listener, peer);
        std::string offered;
        for (int i = 1; i <= 40; ++i)
            offered += "11.0." + std::to_string(refusal) + "." + std::to_string(i) + ":6346,";
        ASSERT_TRUE(peerSends(peer, "GNUTELLA/0.6 503 Busy\r\nX-Try: " + offered + "\r\n\r\n"));
        ASSERT_TRUE(stepUntil([] { return g_InactiveHostList.IsEmpty(); }));
    }
    EXPECT_EQ(CachedHosts(1000).size(), 50u);
    EXPECT_EQ(g_HostCatcher.count("11.0.2.30:6346"), 0u);
    EXPECT_EQ(g_HostCatcher.count("11.0.2.31:6346"), 1u) << "the newest 50 stay";
    EXPECT_EQ(recorded("IGnutellaHostDockWnd::UpdateCatch").size(), 120u);
    EXPECT_EQ(recorded("IGnutellaHostDockWnd::RemoveCatch").size(), 70u);
}

TEST_F(LinkTest, AnAnswerThatIsNoHandshakeClosesTheDial) {
    plainListener listener;
    peerSocket peer;
    dialPeer(listener, peer);
    ASSERT_TRUE(peerSends(peer, "HTTP/1.0 200 OK\r\n\r\n"));
    ASSERT_TRUE(stepUntil([] { return g_InactiveHostList.IsEmpty(); }));
    EXPECT_TRUE(peerSeesClose(peer));
    EXPECT_TRUE(g_ActiveHostList.IsEmpty());
    EXPECT_EQ(g_Settings.Counts().outgoingLinks, 0u);
}

TEST_F(LinkTest, AtTheOutgoingLimitNoConnectIsSent) {
    g_Settings.m_MaxOutgoing = 0;
    plainListener listener;
    ASSERT_EQ(ConnectToHost("127.0.0.1", listener.port()), 0);
    stepInactive();
    peerSocket peer;
    peer.s = listener.acceptOne();
    ASSERT_NE(peer.s, INVALID_SOCKET);
    ASSERT_TRUE(stepUntil([] { return g_InactiveHostList.IsEmpty(); }));
    bool closed = false;
    EXPECT_TRUE(net::test::receiveUntilClosed(peer, closed, 10000).empty());
    EXPECT_TRUE(closed);
}

// A silent one more is held only its grace, without a slot, and closed.
TEST_F(LinkTest, OnlyAFewAcceptedConnectionsWaitForTheirFirstBytesTheRestAreHeldBrieflyThenClosed) {
    std::vector<peerSocket> peers(acceptedWaitingPerAddress);
    for (std::size_t i = 0; i < peers.size(); ++i) {
        peers[i].s = plainConnect(listenPort());
        ASSERT_TRUE(stepUntil([&] { return g_InactiveHostList.Count() == i + 1; }));
    }
    for (int extra = 0; extra < 2; ++extra) {
        peerSocket refused;
        refused.s = plainConnect(listenPort());
        EXPECT_TRUE(stepUntil([] { return HeldNewcomers() == 1; })) << "one more is held without a slot";
        EXPECT_EQ(g_InactiveHostList.Count(), acceptedWaitingPerAddress);
        advance(newcomerGraceMs + 1);
        EXPECT_TRUE(stepUntil([&] { return peerClosedNow(refused); })) << "and closed once its time is up";
    }
    for (const peerSocket& peer : peers)
        EXPECT_FALSE(peerClosedNow(peer));
    EXPECT_EQ(g_InactiveHostList.Count(), acceptedWaitingPerAddress);
    EXPECT_EQ(g_Settings.Counts().connecting, acceptedWaitingPerAddress);

    // One that speaks is served and makes room for the next.
    ASSERT_TRUE(peerSends(peers[0], "GNUTELLA CONNECT/0.4\n\n"));
    ASSERT_TRUE(stepUntil([] { return !g_ActiveHostList.IsEmpty(); }));
    peerSocket next;
    next.s = plainConnect(listenPort());
    ASSERT_TRUE(stepUntil([] { return g_InactiveHostList.Count() == acceptedWaitingPerAddress; }));
    EXPECT_FALSE(peerClosedNow(next));
}

// One address holds at most its share of the slots where accepted
// connections wait for their first text: a peer that opens connections
// and trickles its texts leaves the others to everyone else. The total
// bound stays, and connections this node opened to answer a push count
// for neither.
TEST_F(LinkTest, OneAddressHoldsOnlyItsShareOfTheWaitingSlots) {
    // Connections waiting from other addresses, each holding its share.
    auto others = [](std::size_t count) {
        std::vector<std::string> addresses;
        for (std::size_t i = 0; i < count; ++i)
            addresses.push_back("10.0.0." + std::to_string(1 + i / acceptedWaitingPerAddress));
        return addresses;
    };
    auto times = [](const char* address, std::size_t count) { return std::vector<std::string>(count, address); };
    struct row {
        const char* name;
        std::vector<std::string> waiting;  // accepted connections already waiting, by address
        bool dialled;                      // they are this node's own, answering pushes
        bool taken;                        // a connection from 127.0.0.1 then
    } rows[] = {
        {"its address at its share", times("127.0.0.1", acceptedWaitingPerAddress), false, false},
        {"its address below its share", times("127.0.0.1", acceptedWaitingPerAddress - 1), false, true},
        {"another address at its share", times("10.0.0.1", acceptedWaitingPerAddress), false, true},
        {"its own dialled connections", times("127.0.0.1", acceptedWaitingPerAddress), true, true},
        {"every slot held by others", others(acceptedWaitingLimit), false, false},
        {"one slot left", others(acceptedWaitingLimit - 1), false, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<fakeLink*> wires;
        for (const std::string& address : r.waiting)
            wires.push_back(fakeLink::listInactive(address.c_str(), r.dialled));
        const std::size_t listed = g_InactiveHostList.Count();
        peerSocket peer;
        peer.s = plainConnect(listenPort());
        if (r.taken) {
            EXPECT_TRUE(stepUntil([&] { return g_InactiveHostList.Count() == listed + 1; }));
            EXPECT_FALSE(peerClosedNow(peer));
        } else {
            EXPECT_TRUE(stepUntil([] { return HeldNewcomers() == 1; })) << "held without a slot";
            EXPECT_EQ(g_InactiveHostList.Count(), listed);
            advance(newcomerGraceMs + 1);
            EXPECT_TRUE(stepUntil([&] { return peerClosedNow(peer); })) << "closed once its time is up";
        }
        for (fakeLink* wire : wires)
            EXPECT_EQ(wire->status(), net::status::connected) << "those waiting stay";
        DestroyHosts(g_InactiveHostList);
        g_Settings.Clear();
        for (fakeLink* wire : wires)
            wire->release();
    }
}

// A fake listener in the module's place while it lives: connections
// queued on it are taken by the listener step.
class fakeListener {
public:
    fakeListener() : listener_(fakeLink::make("0.0.0.0", 6346)), real_(g_State.listener) {
        listener_->addRef();
        listener_->statusValue = net::status::listening;
        g_State.listener = listener_;
    }
    ~fakeListener() {
        g_State.listener = real_;
        listener_->release();
        for (fakeLink* peer : peers_)
            peer->release();
    }
    fakeListener(const fakeListener&) = delete;
    fakeListener& operator=(const fakeListener&) = delete;

    // A connection from the address waiting in the queue, the bytes it
    // sent already there; the test keeps a reference.
    fakeLink* arrive(const char* address, const std::string& sent = "") {
        fakeLink* peer = fakeLink::make(address, 6346);
        peer->addRef();
        peers_.push_back(peer);
        if (!sent.empty())
            peer->deliver(bytes(sent.begin(), sent.end()));
        listener_->queuePeer(peer);
        return peer;
    }
    std::size_t queued() const { return listener_->queuedPeers(); }

private:
    fakeLink* listener_;
    net::ITCPDescriptor* real_;
    std::vector<fakeLink*> peers_;
};

bool listedFrom(const char* address) {
    std::lock_guard<std::recursive_mutex> hold(g_InactiveHostList.guard);
    for (const auto& entry : g_InactiveHostList.items)
        if (std::strcmp(entry.second->m_AddressText, address) == 0)
            return true;
    return false;
}

std::string firstSend(fakeLink* wire) {
    std::vector<bytes> sent = wire->sends();
    return sent.empty() ? std::string() : std::string(sent.front().begin(), sent.front().end());
}

// A peer that reconnects in a tight loop fills the listener's queue with
// connections it has already given up. Each turn takes every connection
// waiting, up to its bound, so another address's connection behind them
// is taken within a turn or two, not one turn per connection ahead of it.
TEST_F(LinkTest, EachTurnTakesEveryWaitingConnectionSoAnotherAddressIsReachedBehindAChurn) {
    const std::size_t churn = acceptsPerTurn + acceptsPerTurn / 2;
    fakeListener listener;
    std::vector<fakeLink*> churned;
    for (std::size_t i = 0; i < churn; ++i)
        churned.push_back(listener.arrive("10.0.0.1"));
    fakeLink* other = listener.arrive("10.0.0.2");

    AcceptIncoming();
    EXPECT_EQ(listener.queued(), churn + 1 - acceptsPerTurn) << "a turn takes at most its bound";
    EXPECT_FALSE(listedFrom("10.0.0.2"));
    AcceptIncoming();
    EXPECT_EQ(listener.queued(), 0u) << "the next turn takes the rest";
    EXPECT_TRUE(listedFrom("10.0.0.2")) << "the other address is reached in the second turn";
    EXPECT_EQ(other->status(), net::status::connected);
    EXPECT_EQ(g_InactiveHostList.Count(), acceptedWaitingPerAddress + 1);
    std::size_t open = 0;
    for (fakeLink* wire : churned)
        open += wire->status() == net::status::connected ? 1 : 0;
    EXPECT_EQ(open, acceptedWaitingPerAddress + newcomersReadPerAddress)
        << "the churning address: its share of the slots, its share held, the rest closed at once";
    EXPECT_EQ(HeldNewcomersFrom("10.0.0.1"), newcomersReadPerAddress);

    DestroyHosts(g_InactiveHostList);
    CloseNewcomers();
    g_Settings.Clear();
}

// Every slot for connections waiting for their first text is held, by
// silent peers or by peers that sent half a text, and held again as soon
// as one frees. A newcomer that brings its whole first text is read and
// answered at once without a slot; one whose text has not come whole is
// held a moment with no record or row, entered once its text is whole,
// closed when its time is up or its peer ends, and never takes a slot.
TEST_F(LinkTest, NewcomersThatSpeakAreServedWhileSilentOrHalfSpokenPeersHoldEverySlot) {
    const std::string request = "GET /get/1/tangerine%20quartet.ogg HTTP/1.1\r\nRange: bytes=100-199\r\n\r\n";
    const std::string connect04 = "GNUTELLA CONNECT/0.4\n\n";
    auto holders = [](bool halfSpoken) {
        // Silent: four addresses, four each. Half-spoken: one each from
        // sixteen addresses.
        std::vector<std::pair<std::string, std::string>> all;
        for (std::size_t i = 0; i < acceptedWaitingLimit; ++i) {
            std::size_t from = halfSpoken ? i : i / acceptedWaitingPerAddress;
            all.emplace_back("10.1.0." + std::to_string(1 + from), halfSpoken ? "GET /get/1/x HTTP/1.0\r\nUser-Ag" : "");
        }
        return all;
    };
    struct row {
        const char* name;
        bool halfSpokenHolders;
        std::string sent;       // what came with the newcomer
        std::string later;      // what comes after its first turn
        unsigned long waitMs;   // before the later bytes, on the module's clock
        const char* answer;     // the answer's beginning; null: closed unanswered
    } rows[] = {
        {"a whole request, silent holders", false, request, "", 0, "HTTP/"},
        {"a whole request, half-spoken holders", true, request, "", 0, "HTTP/"},
        {"a whole 0.4 connect", false, connect04, "", 0, "GNUTELLA OK"},
        {"a request in two pieces", true, request.substr(0, 20), request.substr(20), newcomerGraceMs / 2, "HTTP/"},
        {"a request that comes as the connection's first bytes", false, "", request, 1, "HTTP/"},
        {"half a request", true, request.substr(0, 30), "", newcomerGraceMs + 1, nullptr},
        {"nothing", false, "", "", newcomerGraceMs + 1, nullptr},
        {"the rest read before its time is judged, however late the step", false, request.substr(0, 30),
         request.substr(30), newcomerGraceMs + 1, "HTTP/"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<fakeLink*> wires;
        for (const auto& holder : holders(r.halfSpokenHolders)) {
            wires.push_back(fakeLink::listInactive(holder.first.c_str()));
            if (!holder.second.empty())
                wires.back()->deliver(bytes(holder.second.begin(), holder.second.end()));
        }
        fakeListener listener;
        fakeLink* newcomer = listener.arrive("10.2.0.1", r.sent);
        const std::size_t connectingBefore = g_Settings.Counts().connecting;

        stepInactive();
        EXPECT_EQ(listener.queued(), 0u);
        if (!r.later.empty() || r.waitMs) {
            EXPECT_EQ(HeldNewcomers(), 1u) << "held while its text is not whole";
            EXPECT_FALSE(listedFrom("10.2.0.1")) << "no record while held";
            EXPECT_EQ(g_Settings.Counts().connecting, connectingBefore) << "no row while held";
            EXPECT_EQ(newcomer->status(), net::status::connected);
            advance(r.waitMs);
            if (!r.later.empty())
                newcomer->deliver(bytes(r.later.begin(), r.later.end()));
            stepInactive();
        }
        EXPECT_EQ(HeldNewcomers(), 0u);
        if (r.answer) {
            std::string answer = firstSend(newcomer);
            EXPECT_EQ(answer.rfind(r.answer, 0), 0u) << "answered: " << answer;
        } else {
            EXPECT_TRUE(newcomer->sends().empty());
            EXPECT_EQ(newcomer->status(), net::status::idle) << "closed unanswered";
            EXPECT_FALSE(listedFrom("10.2.0.1"));
        }
        for (fakeLink* wire : wires)
            EXPECT_EQ(wire->status(), net::status::connected) << "the holders keep their slots";
        EXPECT_EQ(g_InactiveHostList.Count(), acceptedWaitingLimit) << "no slot taken by the newcomer";

        DestroyHosts(g_InactiveHostList);
        DestroyHosts(g_ActiveHostList);
        DestroyHosts(g_TransferHostList);
        CloseNewcomers();
        g_Settings.Clear();
        for (fakeLink* wire : wires)
            wire->release();
    }
}

// Newcomers held at once stay within their bounds: one address holds its
// share and each more of its own is closed at once, unread, so that it
// never pushes out others'; many addresses fill the whole and each more
// closes the oldest of all.
TEST_F(LinkTest, NewcomersHeldStayWithinTheirBoundsWhateverTheFlood) {
    std::vector<fakeLink*> holders;
    for (std::size_t i = 0; i < acceptedWaitingLimit; ++i)
        holders.push_back(fakeLink::listInactive(("10.1.0." + std::to_string(1 + i)).c_str()));
    fakeListener listener;
    fakeLink* early = listener.arrive("10.2.0.1");
    stepInactive();
    ASSERT_EQ(HeldNewcomers(), 1u);

    std::vector<fakeLink*> oneAddress;
    for (std::size_t i = 0; i < 3 * newcomersReadPerAddress; ++i)
        oneAddress.push_back(listener.arrive("10.3.0.1", "GET /get/1/x HTTP/1.0\r\n"));
    stepInactive();
    EXPECT_EQ(HeldNewcomersFrom("10.3.0.1"), newcomersReadPerAddress);
    EXPECT_EQ(early->status(), net::status::connected) << "one address's flood pushes out none of the others";
    for (std::size_t i = 0; i < oneAddress.size(); ++i) {
        bool held = i < newcomersReadPerAddress;
        EXPECT_EQ(oneAddress[i]->status() == net::status::connected, held) << i;
        EXPECT_EQ(oneAddress[i]->receiveCalls == 0, !held) << "those beyond its share closed unread, " << i;
    }
    // Its share stays used for the grace, also once those held ended: a
    // churn is not read again and again.
    for (std::size_t i = 0; i < newcomersReadPerAddress; ++i)
        oneAddress[i]->statusValue = net::status::idle;
    stepInactive();
    EXPECT_EQ(HeldNewcomersFrom("10.3.0.1"), 0u);
    fakeLink* again = listener.arrive("10.3.0.1", "GET /get/1/x HTTP/1.0\r\n");
    stepInactive();
    EXPECT_EQ(again->receiveCalls, 0) << "closed unread within the grace";
    EXPECT_EQ(again->status(), net::status::idle);
    advance(newcomerGraceMs + 1);
    fakeLink* later = listener.arrive("10.3.0.1", "GET /get/1/x HTTP/1.0\r\n");
    stepInactive();
    EXPECT_GT(later->receiveCalls, 0) << "read again after the grace";
    EXPECT_EQ(HeldNewcomersFrom("10.3.0.1"), 1u);
    EXPECT_EQ(early->status(), net::status::idle) << "the early one's time is up too";

    std::vector<fakeLink*> many;
    for (std::size_t i = 0; i < 2 * heldNewcomersLimit; ++i)
        many.push_back(listener.arrive(("10.4." + std::to_string(i / 250) + "." + std::to_string(1 + i % 250)).c_str()));
    for (int turn = 0; turn < 4 && listener.queued(); ++turn)
        stepInactive();
    ASSERT_EQ(listener.queued(), 0u);
    EXPECT_EQ(HeldNewcomers(), heldNewcomersLimit);
    EXPECT_EQ(later->status(), net::status::idle) << "the oldest went first";
    EXPECT_EQ(many.back()->status(), net::status::connected);
    EXPECT_EQ(g_InactiveHostList.Count(), acceptedWaitingLimit) << "the slots as they were";

    advance(newcomerGraceMs + 1);
    stepInactive();
    EXPECT_EQ(HeldNewcomers(), 0u) << "their time is up";
    for (fakeLink* wire : many)
        EXPECT_EQ(wire->status(), net::status::idle);

    DestroyHosts(g_InactiveHostList);
    g_Settings.Clear();
    for (fakeLink* wire : holders)
        wire->release();
}

// What came with a connection is read before it gets a record: one whose
// peer gave up before it was taken is closed with no record and no row, a
// slot free or not, and a silent one takes a free slot as before.
TEST_F(LinkTest, AConnectionWhosePeerGaveUpBeforeItWasTakenGetsNoRecord) {
    fakeListener listener;
    fakeLink* gone = listener.arrive("10.5.0.1");
    gone->statusValue = net::status::idle;
    fakeLink* halfAndGone = listener.arrive("10.5.0.2", "GET /get/1/x HTTP/1.0\r\n");
    halfAndGone->statusValue = net::status::idle;
    fakeLink* silent = listener.arrive("10.5.0.3");
    AcceptIncoming();  // the listener alone: no link step may end a record made
    for (fakeLink* wire : {gone, halfAndGone}) {
        std::vector<std::string> events = wire->events();
        EXPECT_NE(std::find(events.begin(), events.end(), "close"), events.end());
    }
    EXPECT_FALSE(listedFrom("10.5.0.1"));
    EXPECT_FALSE(listedFrom("10.5.0.2"));
    EXPECT_TRUE(listedFrom("10.5.0.3"));
    EXPECT_EQ(silent->status(), net::status::connected);
    EXPECT_EQ(g_Settings.Counts().connecting, 1u) << "one row, the silent one's";
    EXPECT_EQ(HeldNewcomers(), 0u);
    DestroyHosts(g_InactiveHostList);
    g_Settings.Clear();
}

// Each address's share is counted however many addresses flood: fifty
// addresses get their share read each, not one more.
TEST_F(LinkTest, EveryAddressOfAManyAddressFloodHasOnlyItsShareRead) {
    std::vector<fakeLink*> holders;
    for (std::size_t i = 0; i < acceptedWaitingLimit; ++i)
        holders.push_back(fakeLink::listInactive(("10.1.0." + std::to_string(1 + i)).c_str()));
    fakeListener listener;
    constexpr std::size_t addresses = 50;
    const std::size_t each = newcomersReadPerAddress + 2;
    std::vector<fakeLink*> flood;
    for (std::size_t round = 0; round < each; ++round)
        for (std::size_t a = 0; a < addresses; ++a)
            flood.push_back(listener.arrive(("10.7.0." + std::to_string(1 + a)).c_str(), "GET /get/1/x HTTP/1.0\r\n"));
    for (int turn = 0; turn < 20 && listener.queued(); ++turn)
        AcceptIncoming();
    ASSERT_EQ(listener.queued(), 0u);
    std::size_t read = 0;
    for (fakeLink* wire : flood)
        read += wire->receiveCalls > 0 ? 1 : 0;
    EXPECT_EQ(read, addresses * newcomersReadPerAddress);
    CloseNewcomers();
    DestroyHosts(g_InactiveHostList);
    g_Settings.Clear();
    for (fakeLink* wire : holders)
        wire->release();
}

// More connections in one turn than may wait at all are a flood, slots
// free or not: an address's share of them is read, the rest closed at once
// unread. Fewer are each read, whatever the address.
TEST_F(LinkTest, InAFloodAnAddressHasOnlyItsShareReadEvenWithSlotsFree) {
    fakeListener listener;
    std::vector<fakeLink*> flood;
    const std::size_t count = acceptedWaitingLimit + newcomersReadPerAddress + 16;
    for (std::size_t i = 0; i < count; ++i) {
        flood.push_back(listener.arrive("10.6.0.1"));
        flood.back()->statusValue = net::status::idle;  // gave up
    }
    AcceptIncoming();
    for (std::size_t i = 0; i < count; ++i)
        EXPECT_EQ(flood[i]->receiveCalls > 0, i < acceptedWaitingLimit + newcomersReadPerAddress) << i;
    EXPECT_TRUE(g_InactiveHostList.IsEmpty());
    EXPECT_EQ(HeldNewcomers(), 0u);

    // A turn that takes fewer reads each.
    advance(newcomerGraceMs + 1);
    std::vector<fakeLink*> few;
    for (std::size_t i = 0; i < acceptedWaitingLimit; ++i) {
        few.push_back(listener.arrive("10.6.0.1"));
        few.back()->statusValue = net::status::idle;
    }
    AcceptIncoming();
    for (fakeLink* wire : few)
        EXPECT_GT(wire->receiveCalls, 0);
    CloseNewcomers();
}

// Going offline closes the newcomers held with everything else accepted.
TEST_F(LinkTest, NewcomersHeldAreClosedWhenTheNodeGoesOffline) {
    std::vector<fakeLink*> holders;
    for (std::size_t i = 0; i < acceptedWaitingLimit; ++i)
        holders.push_back(fakeLink::listInactive(("10.1.0." + std::to_string(1 + i)).c_str()));
    fakeListener listener;
    fakeLink* newcomer = listener.arrive("10.2.0.1", "GET /get/1/x HTTP/1.0\r\n");
    stepInactive();
    ASSERT_EQ(HeldNewcomers(), 1u);
    g_State.running = 0;
    stepInactive();
    EXPECT_EQ(HeldNewcomers(), 0u);
    EXPECT_EQ(newcomer->status(), net::status::idle);
    g_State.running = 1;
    DestroyHosts(g_InactiveHostList);
    g_Settings.Clear();
    for (fakeLink* wire : holders)
        wire->release();
}

// A port another program holds (a second copy of the client, another
// servent left running): the listener tries it again only every
// listenRetryMs (or at once for a port change), says once in the log and at
// each try in the status bar which port it cannot listen on, and listens on
// it as soon as a try finds it free.
TEST_F(LinkTest, APortAnotherProgramHoldsIsTriedAgainAtAModestPaceAndTakenOnceFree) {
    SOCKET holder = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    int length = sizeof any;
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
    ASSERT_EQ(listen(holder, 4), 0);
    ASSERT_EQ(getsockname(holder, reinterpret_cast<sockaddr*>(&any), &length), 0);
    const unsigned short held = ntohs(any.sin_port);
    ASSERT_NE(listenPort(), 0) << "listening on a free port first";

    const std::string refused = "port " + std::to_string(held) + " cannot be listened on (";
    auto toldInStatusBar = [&] {
        int n = 0;
        for (const std::string& line : recorded("IStatusBar::Output|"))
            n += line.find(refused) != std::string::npos && line.compare(line.size() - 4, 4, "|0|0") == 0;
        return n;
    };
    auto logged = [&](const std::string& text) {
        int n = 0;
        for (const std::string& line : log->lines())
            n += line.find(text) != std::string::npos;
        return n;
    };
    g_Settings.m_ListenPort = held;
    ListenAgain();
    ASSERT_TRUE(stepUntil([&] { return toldInStatusBar() == 1; }));
    for (int turn = 0; turn < 200; ++turn)
        AcceptIncoming();
    EXPECT_EQ(toldInStatusBar(), 1) << "no new try before its time";
    EXPECT_NE(g_State.listener->status(), net::status::listening);

    advance(listenRetryMs);
    ASSERT_TRUE(stepUntil([&] { return toldInStatusBar() == 2; }));
    ListenAgain();
    ASSERT_TRUE(stepUntil([&] { return toldInStatusBar() == 3; })) << "a port change is tried at once";
    EXPECT_EQ(logged("GNUTELLA: Not listening for incoming connections: " + refused), 1) << "logged once";

    closesocket(holder);
    advance(listenRetryMs);
    ASSERT_TRUE(stepUntil([&] { return g_State.listener->status() == net::status::listening; }));
    EXPECT_EQ(g_State.listener->port(), held);
    EXPECT_EQ(logged("GNUTELLA: Listening for incoming connections on port " + std::to_string(held) + "\r\n"), 1);
    std::vector<std::string> told = recorded("IStatusBar::Output|");
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), "IStatusBar::Output|Ready|0|0");
}

// The listener holds its port alone, so another program cannot listen on
// it beside the client. Made again on the same port (a port changed and
// back) while a peer's connection to it is up, it listens again: where
// the system refuses the port while old connections wind down, at the
// retry's pace. The peer's link stays.
TEST_F(LinkTest, TheListenerComesBackOnItsPortWhileAPeersConnectionToItIsUp) {
    peerSocket peer;
    peerDials(peer, "GNUTELLA CONNECT/0.4\n\n");
    ASSERT_TRUE(stepUntil([] { return !g_ActiveHostList.IsEmpty(); }));
    const unsigned short port = listenPort();
    EXPECT_EQ(net::test::bindErrorOn(port, false), WSAEACCES);

    g_Settings.m_ListenPort = port;
    ListenAgain();
    ASSERT_TRUE(stepUntil([] {
        if (g_State.listener->status() == net::status::listening)
            return true;
        advance(listenRetryMs);
        return false;
    }));
    EXPECT_EQ(g_State.listener->port(), port);
    EXPECT_EQ(net::test::bindErrorOn(port, false), WSAEACCES);
    peerSocket next;
    next.s = plainConnect(port);
    ASSERT_NE(next.s, INVALID_SOCKET);
    EXPECT_TRUE(stepUntil([] { return g_InactiveHostList.Count() == 1; }));
    EXPECT_FALSE(peerClosedNow(peer));
    EXPECT_EQ(g_ActiveHostList.Count(), 1u);
}

TEST_F(LinkTest, AnIncoming04ConnectIsAcknowledgedAndUpAtOnce) {
    peerSocket peer;
    peerDials(peer, "GNUTELLA CONNECT/0.4\n\n");
    ASSERT_TRUE(stepUntil([] { return !g_ActiveHostList.IsEmpty(); }));
    EXPECT_EQ(peerReads(peer, 13), "GNUTELLA OK\n\n");
    CGnutellaHost* link = onlyLink(g_ActiveHostList);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->m_Kind, linkKind::incomingUp);
    EXPECT_EQ(link->m_State, linkState::accepted);
    EXPECT_EQ(link->m_MinorVersion, 6u);
    EXPECT_TRUE(g_InactiveHostList.IsEmpty());
    EXPECT_EQ(g_Settings.Counts().incomingLinks, 1u);
    EXPECT_TRUE(g_Settings.m_IncomingLinkSeen);
    EXPECT_EQ(protocol->lastState(), protocolState::connected);
}

TEST_F(LinkTest, TheConfiguredConnectStringIsMatchedInAnyCase) {
    peerSocket peer;
    peerDials(peer, "gnutella connect/0.4\n\n");
    ASSERT_TRUE(stepUntil([] { return !g_ActiveHostList.IsEmpty(); }));
    EXPECT_EQ(peerReads(peer, 13), "GNUTELLA OK\n\n");
}

TEST_F(LinkTest, AnEmptyConnectStringMakesNoRequestALink) {
    std::strcpy(g_Settings.m_ConnectString, "");  // a hand-edited settings file
    {
        peerSocket peer;
        peerDials(peer, "GET /get/1/song.mp3 HTTP/1.0\r\n\r\n");
        ASSERT_TRUE(stepUntil([] { return g_InactiveHostList.IsEmpty(); }));
        bool closed = false;
        std::vector<unsigned char> answer = net::test::receiveUntilClosed(peer, closed, 10000);
        EXPECT_EQ(std::string(answer.begin(), answer.end()).find("GNUTELLA OK"), std::string::npos);
        EXPECT_TRUE(g_ActiveHostList.IsEmpty()) << "a request is no link";
    }
    peerSocket peer;
    peerDials(peer, "GNUTELLA CONNECT/0.4\n\n");
    ASSERT_TRUE(stepUntil([] { return !g_ActiveHostList.IsEmpty(); }));
    EXPECT_EQ(peerReads(peer, 13), "GNUTELLA OK\n\n");
}

TEST_F(LinkTest, AnIncoming06ConnectIsAnsweredAndUpOnThePeersFinalReply) {
    peerSocket peer;
    peerDials(peer, "GNUTELLA CONNECT/0.6\r\nUser-Agent: Peer/1.0\r\nX-Other: 1\r\n\r\n");
    const std::string answer =
        "GNUTELLA/0.6 200 OK\r\nUser-Agent: Pelloran v3.1.3\r\nPong-Caching: 0.1\r\nHops-Flow: 1.0\r\n"
        "Remote-IP: 127.0.0.1\r\n\r\n";
    ASSERT_TRUE(stepUntil([] {
        CGnutellaHost* link = onlyLink(g_InactiveHostList);
        return link && link->m_State == linkState::answered;
    }));
    EXPECT_EQ(peerReads(peer, answer.size()), answer);
    EXPECT_TRUE(g_ActiveHostList.IsEmpty());

    ASSERT_TRUE(peerSends(peer, "GNUTELLA/0.6 200 OK\r\n\r\n"));
    ASSERT_TRUE(stepUntil([] { return !g_ActiveHostList.IsEmpty(); }));
    CGnutellaHost* link = onlyLink(g_ActiveHostList);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->m_State, linkState::built);
    EXPECT_EQ(link->m_Kind, linkKind::incomingUp);
    EXPECT_STREQ(link->m_UserAgent, "Peer/1.0");
    EXPECT_EQ(rowText(link->m_Row, IDS_GNU_FIELD_CLIENT), "Peer/1.0");
    EXPECT_EQ(g_Settings.Counts().incomingLinks, 1u);
}

TEST_F(LinkTest, ADescriptorSentRightBehindTheFinalReplyIsRead) {
    peerSocket peer;
    peerDials(peer, "GNUTELLA CONNECT/0.6\r\nUser-Agent: Peer/1.0\r\n\r\n");
    ASSERT_TRUE(stepUntil([] {
        CGnutellaHost* link = onlyLink(g_InactiveHostList);
        return link && link->m_State == linkState::answered;
    }));
    // The answer, then the reply and a Ping for this node in one send.
    peerReads(peer, std::strlen("GNUTELLA/0.6 200 OK\r\n"));
    ASSERT_TRUE(peerSends(peer, finalReply + pingForUs));
    ASSERT_TRUE(stepUntil([] { return !g_ActiveHostList.IsEmpty(); }));
    CGnutellaHost* link = onlyLink(g_ActiveHostList);
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(stepUntil([&] {
        ServiceActiveHost(link);
        return link->m_ReceivedCount == 1;
    })) << "the Ping was lost with the reply's receive";
}

TEST_F(LinkTest, ABusyAnswerOffersCachedHostsAndKeepsTheLinkForItsBusyTime) {
    g_Settings.m_MaxIncoming = 0;
    cacheHost("5.6.7.8", 6347);
    cacheHost("1.2.3.4", 6346);
    peerSocket peer;
    peerDials(peer, "GNUTELLA CONNECT/0.6\r\nUser-Agent: Peer/1.0\r\n\r\n");
    ASSERT_TRUE(stepUntil([] { return !g_ActiveHostList.IsEmpty(); }));
    const std::string answer =
        "GNUTELLA/0.6 503 BUSY\r\nUser-Agent: Pelloran v3.1.3\r\nPong-Caching: 0.1\r\nHops-Flow: 1.0\r\n"
        "Remote-IP: 127.0.0.1\r\nX-Try: 1.2.3.4:6346,5.6.7.8:6347,\r\n\r\n";
    EXPECT_EQ(peerReads(peer, answer.size()), answer);
    CGnutellaHost* link = onlyLink(g_ActiveHostList);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->m_State, linkState::busy);
    EXPECT_EQ(link->m_Kind, linkKind::incomingUp);
    EXPECT_EQ(rowColour(link), rowColour::inactive);
    EXPECT_EQ(g_Settings.Counts().incomingLinks, 1u) << "a busy link counts until it goes";

    advance(10000);
    ServiceActiveHosts();
    EXPECT_EQ(onlyLink(g_ActiveHostList), link);
    advance(1);
    ServiceActiveHosts();
    EXPECT_TRUE(g_ActiveHostList.IsEmpty());
    EXPECT_EQ(g_Settings.Counts().incomingLinks, 0u);
    EXPECT_TRUE(peerSeesClose(peer));
}

TEST_F(LinkTest, ABusyAnswerWithAnEmptyCacheHasNoXTryLine) {
    g_Settings.m_MaxIncoming = 0;
    peerSocket peer;
    peerDials(peer, "GNUTELLA CONNECT/0.7\r\n\r\n");
    ASSERT_TRUE(stepUntil([] { return !g_ActiveHostList.IsEmpty(); }));
    const std::string answer =
        "GNUTELLA/0.6 503 BUSY\r\nUser-Agent: Pelloran v3.1.3\r\nPong-Caching: 0.1\r\nHops-Flow: 1.0\r\n"
        "Remote-IP: 127.0.0.1\r\n\r\n";
    EXPECT_EQ(peerReads(peer, answer.size()), answer);
}

TEST_F(LinkTest, The04AcknowledgementGoesOutEvenWhenBusy) {
    g_Settings.m_MaxIncoming = 0;
    peerSocket peer;
    peerDials(peer, "GNUTELLA CONNECT/0.4\n\n");
    ASSERT_TRUE(stepUntil([] { return !g_ActiveHostList.IsEmpty(); }));
    EXPECT_EQ(peerReads(peer, 13), "GNUTELLA OK\n\n");
    EXPECT_EQ(onlyLink(g_ActiveHostList)->m_State, linkState::busy);
}

TEST_F(LinkTest, APeerThatNeverSendsItsFinalReplyIsClosedAfter3000Ms) {
    peerSocket peer;
    peerDials(peer, "GNUTELLA CONNECT/0.6\r\n\r\n");
    ASSERT_TRUE(stepUntil([] {
        CGnutellaHost* link = onlyLink(g_InactiveHostList);
        return link && link->m_State == linkState::answered;
    }));
    advance(3000);
    stepInactive();
    EXPECT_FALSE(g_InactiveHostList.IsEmpty()) << "3000 ms are allowed";
    advance(1);
    ASSERT_TRUE(stepUntil([] { return g_InactiveHostList.IsEmpty(); }));
    EXPECT_TRUE(g_ActiveHostList.IsEmpty());
    EXPECT_EQ(g_Settings.Counts().connecting, 0u);
    EXPECT_TRUE(peerSeesClose(peer));
}

// What a peer sent in time is read before its wait is judged: a message
// that came just before the limit is taken however late the step runs;
// with nothing come, the connection closes. So for each wait of the
// handshake: a connection a peer opened waiting for its first message, a
// dialled link for the answer to its connect, and a link that answered a
// peer's connect for its final reply.
TEST_F(LinkTest, WhatAPeerSentInTimeIsReadHoweverLateTheStep) {
    const struct {
        const char* name;
        bool dialled;           // this node opened it (else the peer did)
        std::string leadIn;     // the peer's text that brings the link to its wait
        std::uint16_t waiting;  // the state of the wait
        std::string awaited;    // what came in time
        unsigned long limit;    // the wait's length in ms
        std::string reply;      // this node's first send once it is read; none when empty
    } cases[] = {
        {"first message", false, "", linkState::accepted, "GNUTELLA CONNECT/0.4\n\n", acceptedSilenceMs,
         "GNUTELLA OK\n\n"},
        {"answer to the connect", true, "", linkState::requestSent, "GNUTELLA/0.6 200 OK\r\n\r\n", 1000,
         finalReply},
        {"final reply", false, "GNUTELLA CONNECT/0.6\r\n\r\n", linkState::answered, finalReply, 3000, ""},
    };
    for (const auto& c : cases) {
        for (bool sent : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (sent ? ", sent" : ", nothing sent"));
            fakeLink* wire = fakeLink::listInactive("10.0.0.9", c.dialled);
            if (!c.leadIn.empty())
                wire->deliver(bytes(c.leadIn.begin(), c.leadIn.end()));
            if (c.waiting != linkState::accepted)
                stepInactive();  // the connect sent, or the peer's connect answered
            CGnutellaHost* link = onlyLink(g_InactiveHostList);
            ASSERT_NE(link, nullptr);
            ASSERT_EQ(link->m_State, c.waiting);
            wire->clearSends();
            if (sent)
                wire->deliver(bytes(c.awaited.begin(), c.awaited.end()));
            advance(c.limit + 500);
            stepInactive();
            std::vector<std::string> events = wire->events();
            bool closed = std::find(events.begin(), events.end(), "close") != events.end();
            EXPECT_EQ(closed, !sent);
            EXPECT_EQ(g_ActiveHostList.Count(), sent ? 1u : 0u);
            std::vector<bytes> sends = wire->sends();
            std::string first = sends.empty() ? "" : std::string(sends[0].begin(), sends[0].end());
            EXPECT_EQ(first, sent ? c.reply : "");
            stepInactive();
            EXPECT_TRUE(g_InactiveHostList.IsEmpty());
            DestroyHosts(g_ActiveHostList);
            wire->release();
        }
    }
}

// However a peer's handshake texts are cut, or joined in one send, the
// link ends as it does when each comes whole: the same sends on the wire,
// up or not, in the same state.
TEST_F(LinkTest, HandshakesInPiecesEndAsTheSameTextsWhole) {
    g_Settings.m_MaxIncoming = g_Settings.m_MaxOutgoing = 1000;  // every run's link counts
    const std::string connect = "GNUTELLA CONNECT/0.6\r\nUser-Agent: Peer/1.0\r\n\r\n";
    const std::string answer = "GNUTELLA/0.6 200 OK\r\nUser-Agent: Peer/1.0\r\n\r\n";
    const std::string bareLfConnect = "GNUTELLA CONNECT/0.6\nUser-Agent: Peer/1.0\n\n";
    const std::string mixedConnect = "GNUTELLA CONNECT/0.6\nUser-Agent: Peer/1.0\r\n\n";
    auto bytewise = [](const std::string& text) {
        std::vector<std::string> pieces;
        for (char c : text)
            pieces.push_back(std::string(1, c));
        return pieces;
    };
    auto joined = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const struct {
        const char* name;
        bool dialled;                     // this node opened it (else the peer did)
        std::vector<std::string> texts;   // the peer's texts, each whole
        std::vector<std::string> pieces;  // the same bytes as they come
    } cases[] = {
        {"a 0.6 connect cut after its first line", false, {connect, finalReply},
         {"GNUTELLA CONNECT/0.6\r\n", "User-Agent: Peer/1.0\r\n\r\n", finalReply}},
        {"a 0.6 connect a byte at a time", false, {connect, finalReply},
         joined(bytewise(connect), {finalReply})},
        {"a final reply cut inside its status line", false, {connect, finalReply},
         {connect, "GNUTELLA/0", ".6 200 OK\r\n\r\n"}},
        {"a 0.6 connect with its final reply in one send", false, {connect, finalReply},
         {connect + finalReply}},
        {"a 0.6 connect in bare LF a byte at a time", false, {bareLfConnect, finalReply},
         joined(bytewise(bareLfConnect), {finalReply})},
        {"a 0.6 connect in mixed line ends cut inside a header name", false, {mixedConnect, finalReply},
         {"GNUTELLA CONNECT/0.6\nUser-Ag", "ent: Peer/1.0\r\n", "\n", finalReply}},
        {"a 0.4 connect cut inside its line", false, {"GNUTELLA CONNECT/0.4\n\n"},
         {"GNUTELLA CONN", "ECT/0.4\n", "\n"}},
        {"an answer cut inside its status line", true, {answer},
         {"GNUTELLA/0.", "6 200 OK\r\nUser-Agent: Pe", "er/1.0\r\n\r\n"}},
        {"an answer a byte at a time", true, {answer}, bytewise(answer)},
    };
    // What the link came to: what it sent, and its list, state and kind.
    auto outcome = [&](bool dialled, const std::vector<std::string>& pieces) {
        fakeLink* wire = fakeLink::listInactive("10.0.0.9", dialled);
        if (dialled)
            stepInactive();  // the connect sent
        for (const std::string& piece : pieces) {
            wire->deliver(bytes(piece.begin(), piece.end()));
            stepInactive();
        }
        // The handshake's texts; descriptors (a Ping has a GUID of its own) by count.
        std::string sends;
        int descriptors = 0;
        for (const bytes& sent : wire->sends()) {
            std::string text(sent.begin(), sent.end());
            if (text.compare(0, 8, "GNUTELLA") == 0)
                sends += text;
            else
                ++descriptors;
        }
        sends += "| " + std::to_string(descriptors) + " descriptors";
        CGnutellaHost* up = onlyLink(g_ActiveHostList);
        std::string summary = sends + (up ? "| up, state " + std::to_string(up->m_State) + ", kind " +
                                                std::to_string(up->m_Kind)
                                          : "| not up");
        DestroyHosts(g_ActiveHostList);
        DestroyHosts(g_InactiveHostList);
        wire->release();
        return summary;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string whole = outcome(c.dialled, c.texts);
        EXPECT_NE(whole.find("| up"), std::string::npos) << whole;
        EXPECT_EQ(outcome(c.dialled, c.pieces), whole);
    }
}

// A LF ends a line of a peer's connect with or without a CR before it: a
// connect and a final reply in bare LF or mixed line ends are answered and
// linked as in CR LF, the user agent read to its own line's end.
TEST_F(LinkTest, A06ConnectInBareLfOrMixedLineEndsLinksAsInCrLf) {
    g_Settings.m_MaxIncoming = 1000;  // every row's link counts
    const struct {
        const char* name;
        std::string connect, reply;
    } cases[] = {
        {"CR LF", "GNUTELLA CONNECT/0.6\r\nUser-Agent: MixPeer/1.0\r\nX-Ultrapeer: False\r\n\r\n", finalReply},
        {"bare LF", "GNUTELLA CONNECT/0.6\nUser-Agent: MixPeer/1.0\nX-Ultrapeer: False\n\n", "GNUTELLA/0.6 200 OK\n\n"},
        {"its empty line in a bare LF", "GNUTELLA CONNECT/0.6\r\nUser-Agent: MixPeer/1.0\r\nX-Ultrapeer: False\r\n\n",
         "GNUTELLA/0.6 200 OK\r\n\n"},
        {"its first line in a bare LF", "GNUTELLA CONNECT/0.6\nUser-Agent: MixPeer/1.0\r\nX-Ultrapeer: False\r\n\r\n",
         finalReply},
        {"the agent's line in a bare LF", "GNUTELLA CONNECT/0.6\r\nUser-Agent: MixPeer/1.0\nX-Ultrapeer: False\r\n\r\n",
         "GNUTELLA/0.6 200 OK\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakeLink* wire = fakeLink::listInactive("10.0.0.9", false);
        wire->deliver(bytes(c.connect.begin(), c.connect.end()));
        stepInactive();
        std::vector<bytes> sends = wire->sends();
        ASSERT_FALSE(sends.empty()) << "answered";
        EXPECT_EQ(std::string(sends.front().begin(), sends.front().end()).rfind("GNUTELLA/0.6 200 OK\r\n", 0), 0u);
        wire->deliver(bytes(c.reply.begin(), c.reply.end()));
        stepInactive();
        CGnutellaHost* up = onlyLink(g_ActiveHostList);
        ASSERT_NE(up, nullptr) << "linked";
        EXPECT_EQ(up->m_Kind, linkKind::incomingUp);
        EXPECT_STREQ(up->m_UserAgent, "MixPeer/1.0");
        EXPECT_EQ(rowText(up->m_Row, IDS_GNU_FIELD_CLIENT), "MixPeer/1.0");
        DestroyHosts(g_ActiveHostList);
        DestroyHosts(g_InactiveHostList);
        wire->release();
    }
}

TEST_F(LinkTest, ConnectionsThatAreNoHandshakeAreRefusedUncounted) {
    const char* firstTexts[] = {
        "HELLO\r\n\r\n",
        "giv 1:00/a\n\n",                                       // a push answer is case-sensitive
        "GNUTELLA CONNECT/06\r\n\r\n",                          // no version dot
        "GNUTELLA CONNECT/0.123456789012345678901\r\n\r\n",     // an over-long version
    };
    for (const char* text : firstTexts) {
        SCOPED_TRACE(text);
        peerSocket peer;
        peerDials(peer, text);
        ASSERT_TRUE(stepUntil([this] { return !recorded("IGnutellaHostDockWnd::RemoveConnect").empty(); }));
        ui.calls().clear();
        EXPECT_TRUE(g_InactiveHostList.IsEmpty());
        EXPECT_TRUE(g_ActiveHostList.IsEmpty());
        EXPECT_EQ(g_Settings.Counts().connecting, 0u);
        EXPECT_EQ(g_Settings.Counts().incomingLinks, 0u);
        EXPECT_TRUE(peerSeesClose(peer));
    }
}

TEST_F(LinkTest, AConnectionAcceptedWhileOfflineIsClosedAtOnce) {
    g_State.running = 0;
    peerSocket peer;
    peerDials(peer, "GNUTELLA CONNECT/0.4\n\n");
    EXPECT_TRUE(stepUntil([&] { return peerClosedNow(peer); }));
    EXPECT_TRUE(g_InactiveHostList.IsEmpty());
    EXPECT_EQ(g_Settings.Counts().connecting, 0u);
}

// The descriptors a scripted peer received after the handshake, by
// function code: their identifiers.
std::multimap<unsigned char, std::string> descriptorsIn(const std::string& bytes) {
    std::multimap<unsigned char, std::string> found;
    std::size_t at = 0;
    while (bytes.size() - at >= descriptorHeaderSize) {
        const unsigned char* header = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        std::uint32_t payload = ReadLe32(header + header::payloadLength);
        found.emplace(header[header::function], bytes.substr(at, guidSize));
        at += descriptorHeaderSize + payload;
    }
    return found;
}

TEST_F(LinkTest, ANewLinkGetsEachActiveSearchsQueryOnce) {
    CGnutellaSearch first, second;
    std::strcpy(first.m_Query, "first words");
    std::strcpy(second.m_Query, "second");
    NewMessageGuid(first.m_Guid.bytes);
    NewMessageGuid(second.m_Guid.bytes);
    {
        std::lock_guard<std::recursive_mutex> hold(g_SearchListsGuard);
        g_ActiveSearchList[first.m_Guid] = &first;
        g_ActiveSearchList[second.m_Guid] = &second;
    }
    plainListener listener;
    peerSocket peer;
    dialPeer(listener, peer);
    ASSERT_TRUE(peerSends(peer, "GNUTELLA/0.6 200 OK\r\n\r\n"));
    ASSERT_TRUE(stepUntil([] { return !g_ActiveHostList.IsEmpty(); }));
    {
        std::lock_guard<std::recursive_mutex> hold(g_SearchListsGuard);
        g_ActiveSearchList.clear();
    }
    EXPECT_EQ(peerReads(peer, finalReply.size()), finalReply);
    // Two queries of 23 + 2 + the text + 1 bytes; other descriptors may come
    // along (this node's Ping), so everything that arrives is read.
    CloseHost(onlyLink(g_ActiveHostList));
    bool closed = false;
    std::vector<unsigned char> rest = net::test::receiveUntilClosed(peer, closed, 10000);
    auto queries = descriptorsIn(std::string(rest.begin(), rest.end()));
    EXPECT_EQ(queries.count(function::query), 2u);
    std::string firstId(reinterpret_cast<const char*>(first.m_Guid.bytes), guidSize);
    std::string secondId(reinterpret_cast<const char*>(second.m_Guid.bytes), guidSize);
    int seenFirst = 0, seenSecond = 0;
    for (auto range = queries.equal_range(function::query); range.first != range.second; ++range.first) {
        seenFirst += range.first->second == firstId;
        seenSecond += range.first->second == secondId;
    }
    EXPECT_EQ(seenFirst, 1);
    EXPECT_EQ(seenSecond, 1);
}

TEST_F(LinkTest, GoingOfflineClosesLinksAndOnlineDialsTheOutgoingOnesAgain) {
    plainListener listener;
    peerSocket outgoingPeer, incomingPeer;
    dialPeer(listener, outgoingPeer);
    ASSERT_TRUE(peerSends(outgoingPeer, "GNUTELLA/0.6 200 OK\r\n\r\n"));
    peerDials(incomingPeer, "GNUTELLA CONNECT/0.4\n\n");
    ASSERT_TRUE(stepUntil([] { return g_ActiveHostList.Count() == 2; }));
    EXPECT_EQ(g_Settings.Counts().links, 2u);

    on_disconnect();
    ServiceActiveHosts();
    EXPECT_TRUE(g_ActiveHostList.IsEmpty());
    CGnutellaHost* waiting = onlyLink(g_InactiveHostList);
    ASSERT_NE(waiting, nullptr) << "the outgoing link waits to be dialled again; the incoming one is gone";
    EXPECT_EQ(waiting->m_Kind, linkKind::waiting);
    EXPECT_EQ(rowColour(waiting), rowColour::inactive);
    EXPECT_EQ(g_Settings.Counts().links, 0u);
    EXPECT_EQ(g_Settings.Counts().connecting, 1u);
    EXPECT_TRUE(peerSeesClose(outgoingPeer));
    EXPECT_TRUE(peerSeesClose(incomingPeer));
    for (int turn = 0; turn < 5; ++turn)
        stepInactive();
    EXPECT_EQ(onlyLink(g_InactiveHostList), waiting) << "offline it only waits";

    on_connect();
    peerSocket again;
    stepInactive();
    again.s = listener.acceptOne();
    ASSERT_NE(again.s, INVALID_SOCKET);
    ASSERT_TRUE(stepUntil([&] { return waiting->m_State == linkState::requestSent; }));
    EXPECT_EQ(peerReads(again, request06.size()), request06);
}

// What a connection brought belongs to it: an answer half in when the
// node went offline is not read in front of the next connection's answer,
// which refuses the link.
TEST_F(LinkTest, ATextHalfInWhenTheConnectionEndedIsNotReadOnTheNextOne) {
    plainListener listener;
    peerSocket peer;
    dialPeer(listener, peer);
    CGnutellaHost* link = onlyLink(g_InactiveHostList);
    ASSERT_NE(link, nullptr);
    const std::string half = "GNUTELLA/0.6 200 OK\r\nUser-Agent: Stale\r\n";
    ASSERT_TRUE(peerSends(peer, half));
    ASSERT_TRUE(stepUntil([&] { return link->m_Gathered.size() == half.size(); }));

    peerSocket again;
    offlineAndDialledAgain(listener, again);
    ASSERT_TRUE(peerSends(again, "GNUTELLA/0.6 503 Busy\r\n\r\n"));
    ASSERT_TRUE(stepUntil([] { return g_InactiveHostList.IsEmpty(); }));
    EXPECT_TRUE(g_ActiveHostList.IsEmpty()) << "a refusal is no link";
    bool closed = false;
    EXPECT_TRUE(net::test::receiveUntilClosed(again, closed, 10000).empty()) << "no final reply to a refusal";
    EXPECT_TRUE(closed);
}

// The same for a link that was up: half a descriptor in when the node
// went offline is not joined to the first one of the next connection.
TEST_F(LinkTest, ADescriptorHalfInWhenTheLinkWentIsNotJoinedToTheNextConnectionsFirst) {
    plainListener listener;
    peerSocket peer;
    dialPeer(listener, peer);
    ASSERT_TRUE(peerSends(peer, "GNUTELLA/0.6 200 OK\r\n\r\n"));
    ASSERT_TRUE(stepUntil([] { return !g_ActiveHostList.IsEmpty(); }));
    CGnutellaHost* link = onlyLink(g_ActiveHostList);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(peerReads(peer, finalReply.size()), finalReply);
    const std::size_t half = 12;
    ASSERT_TRUE(peerSends(peer, pingForUs.substr(0, half)));
    ASSERT_TRUE(net::test::waitFor([&] {
        ServiceActiveHost(link);
        return link->m_Framing.partial.size() == half;
    }));

    peerSocket again;
    offlineAndDialledAgain(listener, again);
    ASSERT_TRUE(peerSends(again, "GNUTELLA/0.6 200 OK\r\n\r\n" + pingForUs));
    ASSERT_TRUE(stepUntil([] { return !g_ActiveHostList.IsEmpty(); }));
    ASSERT_TRUE(net::test::waitFor([&] {
        ServiceActiveHost(link);
        return link->m_ReceivedCount + link->m_GarbageCount > 0;
    }));
    EXPECT_EQ(link->m_ReceivedCount, 1u);
    EXPECT_EQ(link->m_GarbageCount, 0u);
}

TEST_F(LinkTest, TheLastLinkGoingWhileOnlineShowsTheNodeStillConnecting) {
    peerSocket peer;
    peerDials(peer, "GNUTELLA CONNECT/0.4\n\n");
    ASSERT_TRUE(stepUntil([] { return !g_ActiveHostList.IsEmpty(); }));
    net::test::closePlain(peer.s);
    peer.s = INVALID_SOCKET;
    ASSERT_TRUE(net::test::waitFor([] {
        ServiceActiveHosts();
        return g_ActiveHostList.IsEmpty();
    }));
    EXPECT_EQ(protocol->lastState(), protocolState::connecting);
    EXPECT_EQ(g_Settings.Counts().incomingLinks, 0u);
}

TEST_F(LinkTest, TheDropActionEndsALinkAndARowWithoutOneIsOnlyTakenOff) {
    peerSocket peer;
    peerDials(peer, "GNUTELLA CONNECT/0.4\n\n");
    ASSERT_TRUE(stepUntil([] { return !g_ActiveHostList.IsEmpty(); }));
    CGnutellaHost* link = onlyLink(g_ActiveHostList);
    ss::IAgent* row = link->m_Row;
    row->addRef();
    EXPECT_TRUE(row->FireAction(ResourceText(IDS_GNU_LINK_CLOSED)));
    ServiceActiveHosts();
    EXPECT_TRUE(g_ActiveHostList.IsEmpty());
    EXPECT_EQ(g_Settings.Counts().incomingLinks, 0u);
    EXPECT_TRUE(peerSeesClose(peer));

    ui.calls().clear();
    EXPECT_TRUE(row->FireAction(ResourceText(IDS_GNU_LINK_CLOSED)));
    EXPECT_EQ(recorded("IGnutellaHostDockWnd::RemoveConnect").size(), 1u);
    row->release();
}

TEST_F(LinkTest, DroppingALinkInItsHandshakeEndsIt) {
    plainListener listener;
    peerSocket peer;
    dialPeer(listener, peer);
    drop_host(onlyLink(g_InactiveHostList)->m_Row);
    stepInactive();
    EXPECT_TRUE(g_InactiveHostList.IsEmpty());
    EXPECT_EQ(g_Settings.Counts().connecting, 0u);
    EXPECT_TRUE(peerSeesClose(peer));
}

// The row's action runs on the GUI thread while the link machine and the
// active host thread move links between the two lists.
TEST_F(LinkTest, ALinkMovingBetweenTheListsIsAlwaysFoundByItsRowsDropAction) {
    auto* link = new CGnutellaHost();
    link->m_Kind = linkKind::incomingUp;
    FillHostRow(link);
    {
        std::lock_guard<std::recursive_mutex> hold(g_InactiveHostList.guard);
        g_InactiveHostList.items[link->m_Id] = link;
    }
    std::atomic<bool> stop{false};
    std::thread mover([&] {
        while (!stop) {
            MoveHost(link, g_InactiveHostList, g_ActiveHostList);
            MoveHost(link, g_ActiveHostList, g_InactiveHostList);
        }
    });
    int lost = 0;
    for (int i = 0; i < 20000; ++i) {
        link->m_DropRequested = false;
        drop_host(link->m_Row);
        lost += link->m_DropRequested ? 0 : 1;
    }
    stop = true;
    mover.join();
    EXPECT_EQ(lost, 0) << "drops that found the link in neither list";
    EXPECT_TRUE(recorded("IGnutellaHostDockWnd::RemoveConnect").empty()) << "a row taken from a link that lives on";
}

TEST_F(LinkTest, AHostNameIsKeptAsTheNameToDialAndShownInTheRow) {
    ASSERT_EQ(ConnectToHost("peer.example", 6346), 0);
    CGnutellaHost* link = onlyLink(g_InactiveHostList);
    ASSERT_NE(link, nullptr);
    EXPECT_STREQ(link->m_HostName, "peer.example");
    EXPECT_STREQ(link->m_AddressText, "");
    EXPECT_STREQ(link->m_AddressAndPort, ":6346");
    EXPECT_EQ(rowText(link->m_Row, IDS_GNU_FIELD_ADDRESS), "peer.example");
    EXPECT_EQ(rowText(link->m_Row, IDS_GNU_FIELD_LINK_STATUS), ResourceText(IDS_GNU_LINK_WAITING));
    DestroyHosts(g_InactiveHostList);  // never dialled: the test ends here

    EXPECT_EQ(ConnectToHost(std::string(hostNameSize, 'a').c_str(), 6346), -1) << "a name too long to dial";
    EXPECT_EQ(ConnectToHost(nullptr, 6346), -1);
    EXPECT_TRUE(g_InactiveHostList.IsEmpty());
}

TEST_F(LinkTest, RequestedConnectionsAreDialledByTheActiveHostThreadInTheirOrder) {
    ui.calls().clear();
    QueueRequestedConnection("127.0.0.1", 1001);
    QueueRequestedConnection("peer.example", 1002);
    EXPECT_EQ(g_Settings.Counts().connecting, 2u);
    ServiceRequestedConnections();
    EXPECT_TRUE(g_InactiveHostList.IsEmpty()) << "not moved yet: the listener thread moves them";
    MoveRequestedConnections();
    QueueRequestedConnection("127.0.0.1", 1003);  // after the move: a later turn
    ServiceRequestedConnections();
    // Each dial shows its row: the rows' order is the dialling order.
    std::map<std::string, unsigned short> portOfRow;
    {
        std::lock_guard<std::recursive_mutex> hold(g_InactiveHostList.guard);
        for (auto& entry : g_InactiveHostList.items)
            portOfRow[vesk::testing::callText("IGnutellaHostDockWnd::UpdateConnect")
                          .address(entry.second->m_Row)
                          .text()] = entry.second->m_Port;
    }
    std::vector<unsigned short> ports;
    for (const std::string& line : recorded("IGnutellaHostDockWnd::UpdateConnect"))
        ports.push_back(portOfRow[line]);
    EXPECT_EQ(ports, (std::vector<unsigned short>{1001, 1002}));
    EXPECT_EQ(g_InactiveRequestedConnectionQueue.Count(), 1u);
    EXPECT_EQ(g_Settings.Counts().connecting, 3u);
}

TEST_F(LinkTest, ASendTheNetworkRefusesIsDroppedAndCountedOnTheLink) {
    CGnutellaHost link;
    auto* descriptor = new capsule<scriptedDescriptor>();
    link.m_Link = descriptor;
    link.m_Link->addRef();
    descriptor->sendResult = 0;
    EXPECT_EQ(SendConnect06(&link), 0);
    EXPECT_EQ(descriptor->sent, request06);
    EXPECT_EQ(link.m_RefusedSends, 1u);
    EXPECT_EQ(link.m_State, linkState::requestSent) << "the answer's time-out ends it";
    EXPECT_EQ(SendToHost(&link, "abc", 3), 0);
    EXPECT_EQ(link.m_RefusedSends, 2u);
    descriptor->sendResult = 1;
    EXPECT_EQ(SendToHost(&link, "abc", 3), 1);
    EXPECT_EQ(link.m_RefusedSends, 2u);
    EXPECT_EQ(link.m_SentCount, 2u);
}

}  // namespace
}  // namespace vesk::gnutella::test
