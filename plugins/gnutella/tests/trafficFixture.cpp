/*
 * Builds Gnutella descriptors byte by byte for traffic tests and provides a fixture that fixes the
 * settings and client GUID, keeps a list of fake peers, and steps host service until the links go
 * quiet. SetUp and TearDown wrap linkFixture's own. The search and transfer lists are emptied
 * before the links go, and every received buffer is checked as released afterwards.
 */
#include "plugins/gnutella/tests/trafficFixture.h"

#include <cstring>
#include <mutex>

#include "plugins/gnutella/CGnutellaSettings.h"
#include "plugins/gnutella/activeHosts.h"
#include "plugins/gnutella/broadcasts.h"
#include "plugins/gnutella/descriptors.h"
#include "plugins/gnutella/dropCounts.h"
#include "plugins/gnutella/moduleLists.h"
#include "plugins/gnutella/pingAnswers.h"

namespace vesk::gnutella::test {

bytes guidOf(unsigned char fill) {
    return bytes(16, fill);
}

bytes descriptorOf(const bytes& guid, unsigned char functionCode, unsigned char ttl, unsigned char hops,
                   const bytes& payload) {
    // The fixed-size header comes first; the payload length is written little-endian from
    // payload.size(), so it always matches the bytes appended.
    bytes d(descriptorHeaderSize);
    std::memcpy(d.data(), guid.data(), 16);
    d[header::function] = functionCode;
    d[header::ttl] = ttl;
    d[header::hops] = hops;
    WriteLe32(d.data() + header::payloadLength, static_cast<std::uint32_t>(payload.size()));
    d.insert(d.end(), payload.begin(), payload.end());
    return d;
}

bytes queryPayload(const std::string& text) {
    // Two zero bytes, then the text, then a terminating zero: "ab" gives 0 0 'a' 'b' 0, five bytes
    // in all.
    bytes p(2 + text.size() + 1, 0);
    std::memcpy(p.data() + 2, text.data(), text.size());
    return p;
}

bytes hitPayload(const bytes& servent) {
    return joined({{1, 0xCA, 0x18, 9, 9, 9, 9, 0, 0, 0, 0},  // one result from 9.9.9.9:6346
                   {7, 0, 0, 0, 5, 0, 0, 0, 'a', 0, 0},      // index 7, size 5, "a"
                   servent});
}

bytes joined(std::initializer_list<bytes> parts) {
    bytes all;
    for (const bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

void trafficFixture::SetUp() {
    linkFixture::SetUp();
    g_Settings.m_MaxTTLAllowed = 20;
    g_Settings.m_LocalTTL = 7;
    g_Settings.m_MinResponseSpeed = 0;
    g_Settings.m_MaxIncoming = 5;
    g_Settings.m_MaxUploads = 7;
    g_Settings.m_MaxOutgoingResults = 255;
    g_Settings.m_ListenPort = 6346;
    g_Settings.m_EnableReported = 0;
    g_Settings.m_LocalSpeed = 1000;
    g_Settings.m_Uploaded = false;
    g_Settings.m_EnableSearchMonitor = 0;
    const unsigned char own[4] = {5, 6, 7, 8};
    g_Settings.m_OwnAddress.Set(own);
    // Fills clientGuid with 0xC0 through 0xCF and copies it into the settings, so both hold the
    // same 16 bytes.
    for (int i = 0; i < 16; ++i)
        clientGuid[i] = static_cast<unsigned char>(0xC0 + i);
    std::memcpy(g_Settings.m_ClientGuid, clientGuid, 16);
    // Ping gates and drop counts are reset so no earlier test's state carries over.
    ResetPingGates();
    ResetDropCounts();
}

void trafficFixture::TearDown() {
    {
        std::lock_guard<std::recursive_mutex> hold(g_SearchListsGuard);
        g_PendingSearchList.clear();
        g_ActiveSearchList.clear();
    }
    ClearTransferLists();
    linkFixture::TearDown();  // destroys the links
    // The links are destroyed before each peer's link reference is released and the live buffers
    // are counted.
    for (peer& p : peers)
        p.link->release();
    peers.clear();
    EXPECT_EQ(fakeLink::liveBuffers(), 0) << "every received buffer is released";
}

trafficFixture::peer trafficFixture::addPeer(const char* address) {
    peer p{};
    p.link = fakeLink::listActive(address, p.host);
    peers.push_back(p);
    // Returns a copy; the entry kept in peers is the one turn and settle use.
    return peers.back();
}

void trafficFixture::turn() {
    for (peer& p : peers)
        ServiceActiveHost(p.host);
    ExpireBroadcasts();
}

void trafficFixture::settle() {
    // Up to 100 turns: it returns as soon as no link has incoming bytes or framing leftovers and
    // no broadcast is pending, and fails the test if that never happens.
    for (int i = 0; i < 100; ++i) {
        bool waiting = false;
        for (peer& p : peers)
            waiting = waiting || p.link->hasIncoming() || !p.host->m_Framing.leftover.Empty();
        if (!waiting && g_PendingBroadcastList.IsEmpty())
            return;
        turn();
    }
    ADD_FAILURE() << "the links did not settle";
}

}  // namespace vesk::gnutella::test
