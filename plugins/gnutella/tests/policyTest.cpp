// Keeping the node linked: what one turn of the connection policy dials,
// the quick-connect list, and the active host thread starting itself again
// after a failure. Dials go to 127.0.0.1 only and are never stepped here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "plugins/gnutella/CGWebCache.h"
#include "plugins/gnutella/CGnutellaHostCatch.h"
#include "plugins/gnutella/CGnutellaSettings.h"
#include "plugins/gnutella/connectionPolicy.h"
#include "plugins/gnutella/dialling.h"
#include "plugins/gnutella/gnutellaInternal.h"
#include "plugins/gnutella/hostCache.h"
#include "plugins/gnutella/network.h"
#include "plugins/gnutella/protocol.h"
#include "plugins/gnutella/tests/fakeLink.h"
#include "plugins/gnutella/tests/linkFixture.h"
#include "plugins/gnutella/tests/scriptedDescriptor.h"
#include "plugins/gnutella/workerThreads.h"
#include "testing/testPaths.h"

namespace vesk::gnutella::test {
namespace {

// Each test's up links, web cache and quick-connect entries are owned here, and TearDown lets go
// of them before the link fixture clears the rest.
class PolicyTest : public linkFixture {
protected:
    void TearDown() override {
        // Untracked before release, so the outgoing link count falls back to zero for the next
        // test.
        for (ss::IAgent* row : upRows) {
            g_Settings.UntrackOutgoingLink(row);
            row->release();
        }
        // The global pointer is cleared before the cache is freed, so nothing reaches a freed
        // cache through it.
        g_WebCache = nullptr;
        webCache.reset();
        {
            // The list is emptied under its lock, and each entry is deleted because the map owns
            // them.
            lockGuard hold(g_State.quickConnectLock);
            for (auto& entry : g_QuickConnect)
                delete entry.second;
            g_QuickConnect.clear();
        }
        linkFixture::TearDown();
    }

    // Counts n links as up, as handshakes would.
    void linksUp(int n) {
        for (int i = 0; i < n; ++i) {
            // Each agent counts as one outgoing link that is up, with no socket behind it.
            ss::IAgent* row = NewAgent();
            g_Settings.TrackOutgoingLink(row);
            upRows.push_back(row);
        }
    }

    // A link up to 127.0.0.1:port in the active list (the fixture clears it).
    static void linkUpTo(unsigned short port) {
        auto* up = new CGnutellaHost();
        std::strcpy(up->m_AddressText, "127.0.0.1");
        up->m_Port = port;
        up->m_Kind = linkKind::outgoingUp;
        // Added under the list's guard, as the worker threads do.
        std::lock_guard<std::recursive_mutex> hold(g_ActiveHostList.guard);
        g_ActiveHostList.items[up->m_Id] = up;
    }

    // The ports of the links being dialled, and those links forgotten.
    static std::vector<unsigned short> takeDials() {
        std::vector<unsigned short> ports;
        std::lock_guard<std::recursive_mutex> hold(g_InactiveHostList.guard);
        // Each dial's counted row is untracked before DestroyHosts. Otherwise the connecting count
        // would keep them.
        for (auto& entry : g_InactiveHostList.items) {
            ports.push_back(entry.second->m_Port);
            g_Settings.UntrackConnectingHost(entry.second->m_Row);
        }
        DestroyHosts(g_InactiveHostList);
        // Sorted, so the checks below do not depend on the list's order.
        std::sort(ports.begin(), ports.end());
        return ports;
    }

    static void addSuccessfulHost(const char* address, std::uint16_t port) {
        auto* entry = new CGnutellaHostCatch(address, port);
        // Keyed by the entry's own key, as the policy looks it up.
        g_SuccessfulHosts.items[entry->m_Key] = entry;
    }

    // Each holds one reference, released in TearDown.
    std::vector<ss::IAgent*> upRows;  // one reference each
    std::unique_ptr<vesk::testing::tempDir> folder;
    std::unique_ptr<CGWebCache> webCache;
};

using ports = std::vector<unsigned short>;

TEST_F(PolicyTest, WithNoLinkUpThreeCachedHostsAreDialledThenOnePerTurn) {
    for (unsigned short port = 1; port <= 6; ++port)
        cacheHost("127.0.0.1", port);
    // With nothing up and nothing pending, one turn dials three of the six cached hosts.
    MaintainConnections();
    EXPECT_EQ(takeDials(), ports({1, 2, 3})) << "the oldest cached first";
    // The three dialled hosts leave the cache, and three are left.
    EXPECT_EQ(CachedHosts(10).size(), 3u);
    EXPECT_EQ(recorded("IGnutellaHostDockWnd::RemoveCatch").size(), 3u);

    // One link up is enough for one dial per turn. Port 4 is the oldest host left.
    linksUp(1);
    MaintainConnections();
    EXPECT_EQ(takeDials(), ports({4}));
}

TEST_F(PolicyTest, SilentAcceptedConnectionsEndAfter3000MsAndThePolicyDialsCachedHostsAgain) {
    for (unsigned short port = 1; port <= 3; ++port)
        cacheHost("127.0.0.1", port);
    // As many as one address may hold, and the rest from others.
    const std::size_t enough = g_Settings.m_MinTotalConnections;
    // One address may hold only acceptedWaitingPerAddress waiting links. The rest of enough must
    // come from other addresses.
    ASSERT_GT(enough, acceptedWaitingPerAddress);
    std::vector<SOCKET> silent;
    for (std::size_t i = 1; i <= acceptedWaitingPerAddress; ++i) {
        silent.push_back(net::test::plainConnect(listenPort()));
        // Each plain connection is waited on until it is listed, so the counts below are exact.
        ASSERT_TRUE(stepUntil([&] { return g_InactiveHostList.Count() == i; }));
    }
    std::vector<fakeLink*> fromElsewhere;
    while (g_InactiveHostList.Count() < enough)
        fromElsewhere.push_back(fakeLink::listInactive(("10.0.0." + std::to_string(fromElsewhere.size() + 1)).c_str()));
    EXPECT_EQ(g_Settings.Counts().connecting, enough);
    MaintainConnections();
    EXPECT_EQ(g_InactiveHostList.Count(), 5u) << "5 being connected: nothing is dialled";

    // At exactly 3000 ms, two steps keep every waiting link.
    advance(3000);
    stepInactive();
    stepInactive();
    EXPECT_EQ(g_InactiveHostList.Count(), 5u) << "3000 ms are allowed";
    // One more millisecond ends all of them: the silent sockets and the fake links alike.
    advance(1);
    ASSERT_TRUE(stepUntil([] { return g_InactiveHostList.IsEmpty(); }));
    EXPECT_EQ(g_Settings.Counts().connecting, 0u);
    for (SOCKET s : silent) {
        EXPECT_TRUE(peerSeesClose(s));
        net::test::closePlain(s);
    }
    for (fakeLink* wire : fromElsewhere) {
        // The fake links are left idle, not freed, so each is released here.
        EXPECT_EQ(wire->status(), net::status::idle);
        wire->release();
    }
    // With the waiting links gone, the policy dials three cached hosts again, as from scratch.
    MaintainConnections();
    EXPECT_EQ(takeDials(), ports({1, 2, 3}));
}

TEST_F(PolicyTest, ACachedHostAlreadyLinkedOrBeingDialledIsTakenOutWithoutADial) {
    linkUpTo(2);  // as its pong taught the cache
    // 0 means the dial to port 3 was started. It waits in the inactive list.
    ASSERT_EQ(ConnectToHost("127.0.0.1", 3), 0);
    for (unsigned short port = 1; port <= 3; ++port)
        cacheHost("127.0.0.1", port);

    MaintainConnections();
    EXPECT_EQ(takeDials(), ports({1, 3})) << "port 3 once: the dial already being set up";
    // Ports 2 and 3 were taken out of the cache without being dialled.
    EXPECT_TRUE(CachedHosts(10).empty());
}

TEST_F(PolicyTest, EnoughLinksUpOrBeingConnectedDialNothing) {
    for (unsigned short port = 1; port <= 3; ++port)
        cacheHost("127.0.0.1", port);
    linksUp(4);
    // The four up links and the queued request add up to the minimum, so nothing is dialled.
    QueueRequestedConnection("127.0.0.1", 9);  // one being connected: 5 of Gnutella_MinTotalConnections 5
    MaintainConnections();
    EXPECT_TRUE(g_InactiveHostList.IsEmpty());
    EXPECT_EQ(CachedHosts(10).size(), 3u);

    // The minimum raised: now the four up links plus one connecting meet the outgoing limit of 5
    // instead.
    g_Settings.m_MinTotalConnections = 100;
    g_Settings.m_MaxOutgoing = 5;
    MaintainConnections();
    EXPECT_TRUE(g_InactiveHostList.IsEmpty()) << "nor at Gnutella_MaxOutgoing";

    g_Settings.m_MaxOutgoing = 10;
    // With running at 0, no turn dials, even with room under both limits.
    g_State.running = 0;
    MaintainConnections();
    EXPECT_TRUE(g_InactiveHostList.IsEmpty()) << "nor offline";
    g_State.running = 1;
    // Back online with room: one dial per turn, since links are already up.
    MaintainConnections();
    EXPECT_EQ(takeDials(), ports({1}));
}

TEST_F(PolicyTest, AnEmptyCacheWaitsForDialsThenTakesSuccessfulHostsThenTheWebCaches) {
    folder = std::make_unique<vesk::testing::tempDir>();
    // The web cache points at a port that refuses connections, so asking it needs no outside host.
    net::test::refusingPort refusing;
    unsigned short closed = refusing.port();
    webCache = std::make_unique<CGWebCache>(
        std::vector<std::string>{"127.0.0.1:" + std::to_string(closed) + "/gcache.php"}, folder->path());
    g_WebCache = webCache.get();
    addSuccessfulHost("127.0.0.1", 7);
    addSuccessfulHost("127.0.0.1", 8);

    QueueRequestedConnection("127.0.0.1", 9);
    // A requested dial is pending, so the turn takes nothing, neither successful hosts nor web
    // caches.
    MaintainConnections();
    EXPECT_EQ(g_InactiveRequestedConnectionQueue.Count(), 1u) << "a dial pending: the policy waits";
    DestroyHosts(g_InactiveRequestedConnectionQueue);
    // The counts are cleared along with the destroyed queue, so the next turn sees nothing
    // pending.
    g_Settings.Clear();

    MaintainConnections();
    EXPECT_EQ(g_InactiveRequestedConnectionQueue.Count(), 1u) << "one successful host per turn";
    EXPECT_EQ(g_SuccessfulHosts.Count(), 1u);
    // Port 7 went first, and port 8 waits for the next turn.
    EXPECT_EQ(g_InactiveRequestedConnectionQueue.items.front()->m_Port, 7);
    DestroyHosts(g_InactiveRequestedConnectionQueue);
    g_Settings.Clear();
    MaintainConnections();
    EXPECT_TRUE(g_SuccessfulHosts.IsEmpty());
    DestroyHosts(g_InactiveRequestedConnectionQueue);
    g_Settings.Clear();

    EXPECT_TRUE(webCache->m_Connections.empty());
    MaintainConnections();
    // Only when the successful hosts are used up does a turn contact the web caches.
    EXPECT_FALSE(webCache->m_Connections.empty()) << "nothing else left: the web caches are asked";
    webCache->EndExchanges();
}

TEST_F(PolicyTest, TheQuickConnectListIsQueuedExceptHostsAlreadyLinkedOrBeingDialled) {
    // -1 with an empty list.
    EXPECT_EQ(ConnectQuickList(), -1);
    for (unsigned short port : {11, 12}) {
        auto* entry = new CGnutellaHostCatch("127.0.0.1", port);
        g_QuickConnect[entry->m_Key] = entry;
    }
    // Port 12 is being dialled, and below port 13 is put up in the active list, so only 11 remains
    // to queue.
    ASSERT_EQ(ConnectToHost("127.0.0.1", 12), 0);
    linkUpTo(13);
    auto* entry = new CGnutellaHostCatch("127.0.0.1", 13);
    g_QuickConnect[entry->m_Key] = entry;
    // 0 once something is left to queue.
    EXPECT_EQ(ConnectQuickList(), 0);
    ASSERT_EQ(g_InactiveRequestedConnectionQueue.Count(), 1u) << "12 is being dialled, 13 is up";
    EXPECT_EQ(g_InactiveRequestedConnectionQueue.items.front()->m_Port, 11);
}

TEST_F(PolicyTest, TheActiveHostThreadStartsItselfAgainAfterAFailure) {
    auto* link = new CGnutellaHost();
    auto* failing = new capsule<scriptedDescriptor>();
    failing->statusFails = true;  // the failure the thread catches
    link->m_Link = failing;
    // The host holds its own reference to the scripted link. The capsule's pointer is not used
    // again.
    link->m_Link->addRef();
    link->m_Kind = linkKind::outgoingUp;
    // Tracked so the test can see the thread's clean-up bring the outgoing count back to 0.
    g_Settings.TrackOutgoingLink(link->m_Row);
    g_ActiveHostList.items[link->m_Id] = link;

    // Runs the real active host loop. The scripted failure makes it log, clear every active host
    // and carry on.
    Ithread* thread = CreateModuleThread("Gnutella Active Host Update Thread", &active_host_update_thread, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(thread->start());
    const std::string line =
        "**Gnutella** - respawning active host thread - exception caught and all active hosts cleared\r\n";
    // Waits for the clean-up line in the log, polled from the test thread.
    EXPECT_TRUE(net::test::waitFor([&] {
        std::vector<std::string> lines = log->lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }));
    EXPECT_TRUE(g_ActiveHostList.IsEmpty());
    EXPECT_EQ(g_Settings.Counts().outgoingLinks, 0u);
    // The one cleared host was taken off the dock once. The protocol is left connecting, as
    // nothing is up.
    EXPECT_EQ(recorded("IGnutellaHostDockWnd::RemoveConnect").size(), 1u);
    EXPECT_EQ(protocol->lastState(), protocolState::connecting);

    // The same object runs again: a new link is served by it.
    auto* next = new CGnutellaHost();
    // An incoming link with nothing on it: the same running thread drops it.
    next->m_Kind = linkKind::incomingUp;
    g_ActiveHostList.items[next->m_Id] = next;
    EXPECT_TRUE(net::test::waitFor([] { return g_ActiveHostList.IsEmpty(); })) << "an idle link is let go";
    EXPECT_TRUE(thread->isRunning());
    // Stopped and released by the test, which also checks the thread was still running after the
    // failure.
    EXPECT_TRUE(thread->stop());
    thread->release();
}

}  // namespace
}  // namespace vesk::gnutella::test
