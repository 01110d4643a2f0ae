#include "plugins/gnutella/inactiveHosts.h"

#include <winsock2.h>

#include <mutex>
#include <string>
#include <string_view>

#include "plugins/gnutella/CGnutellaHost.h"
#include "plugins/gnutella/CGnutellaSettings.h"
#include "plugins/gnutella/clock.h"
#include "plugins/gnutella/gatheredText.h"
#include "plugins/gnutella/gnutellaInternal.h"
#include "plugins/gnutella/handshake.h"
#include "plugins/gnutella/handshakeText.h"
#include "plugins/gnutella/hostWindow.h"
#include "plugins/gnutella/incomingConnection.h"
#include "plugins/gnutella/linkControl.h"
#include "plugins/gnutella/linkRow.h"
#include "plugins/gnutella/moduleLists.h"
#include "plugins/gnutella/pushToUs.h"

namespace vesk::gnutella {

namespace {

// Handshake time-outs, from the activity time.
constexpr std::uint32_t answerTimeoutMs = 1000;      // the answer to this node's connect
constexpr std::uint32_t finalReplyTimeoutMs = 3000;  // a peer's final reply to this node's answer

std::uint32_t sinceActivity(const CGnutellaHost* host) {
    return static_cast<std::uint32_t>(TickNow() - host->m_ActivityTime);
}

// A connection a peer opened: it is never dialled back.
bool acceptedStage(const CGnutellaHost* host) {
    return host->m_State == linkState::accepted || host->m_State == linkState::answered;
}

// The network module's errors of a dial whose host name got no address
// (not found, or no resolver to ask).
bool noAddressForName(int error) {
    return error == WSAHOST_NOT_FOUND || error == WSATRY_AGAIN || error == WSANO_RECOVERY || error == WSANO_DATA;
}

// A name a person typed has no address: told, or the person sees nothing
// happen. Names from peers and caches fail quietly.
void tellFailedDial(CGnutellaHost* host) {
    if (host->m_TypedByPerson && host->m_HostName[0] && noAddressForName(host->m_Link->lastError()))
        TellTypedNameNotFound(host->m_HostName);
}

// The connection ended or failed: out of its count, closed.
int linkEnded(CGnutellaHost* host) {
    host->ForgetConnectionBytes();
    UntrackLinkByKind(host);
    MarkInactiveLink(host, linkKind::closed, false);
    return 1;
}

void applyDropRequest(CGnutellaHost* host) {
    if (!host->m_DropRequested.exchange(false))
        return;
    if (host->m_Link)
        host->m_Link->close();
    linkEnded(host);
}

int offlineStep(CGnutellaHost* host, int status) {
    if (status == net::status::connected || status == net::status::connecting) {
        bool redial = BeingDialledOrUp(host);
        CloseHost(host);
        if (redial)
            MarkInactiveLink(host, linkKind::waiting, true);
        else if (acceptedStage(host))
            host->m_Kind = linkKind::closed;
        return 0;
    }
    if (host->m_Kind == linkKind::closed)
        return 1;
    if (host->m_Kind == linkKind::waiting && !acceptedStage(host))
        return 0;
    CloseHost(host);
    MarkInactiveLink(host, acceptedStage(host) ? linkKind::closed : linkKind::waiting, true);
    return 0;
}

// The text each handshake state waits for; false for a state that waits
// for none.
bool awaitedIn(std::uint16_t state, awaitedText& awaited) {
    switch (state) {
        case linkState::accepted:
            awaited = awaitedText::firstText;
            return true;
        case linkState::requestSent:
            awaited = awaitedText::connectAnswer;
            return true;
        case linkState::answered:
            awaited = awaitedText::finalReply;
            return true;
        default:
            return false;
    }
}

int readText(CGnutellaHost* host, std::string_view text) {
    switch (host->m_State) {
        case linkState::accepted:
            return HandleIncomingConnection(host, text);
        case linkState::requestSent:
            return ReadConnect06Response(host, text);
        default:
            return ReadConnectReply(host, text);
    }
}

void dropGathered(CGnutellaHost* host) {
    std::string().swap(host->m_Gathered);
}

// What came behind the texts read: a link that is up takes it as its first
// descriptors, before anything received later (it is not yet in the active
// list). A request's body, and whatever follows a GIV, is nothing this
// node reads.
void passOnBytesBehind(CGnutellaHost* host) {
    if (host->m_HandOver == hostHandOver::activeList && !host->m_Gathered.empty()) {
        host->m_Framing.leftover.data.assign(host->m_Gathered.begin(), host->m_Gathered.end());
        host->m_Framing.leftover.start = 0;
    }
    dropGathered(host);
}

// Each text gathered that is whole goes to the reader of the link's state,
// and the text of the next state (a final reply behind a connect) may have
// come with it. A text past its bound closes the link, as a silent one is.
int readGathered(CGnutellaHost* host) {
    awaitedText awaited;
    for (;;) {
        if (!awaitedIn(host->m_State, awaited)) {
            host->m_Link->close();
            dropGathered(host);
            return 1;
        }
        gatherVerdict verdict = JudgeGathered(host->m_Gathered, awaited, g_Settings.ConnectString());
        if (verdict.what == gatherVerdict::waiting)
            return 0;
        if (verdict.what == gatherVerdict::oversized) {
            host->m_Link->close();  // seen as idle at the next step
            dropGathered(host);
            return 0;
        }
        std::string text = host->m_Gathered.substr(0, verdict.length);
        host->m_Gathered.erase(0, verdict.length);
        std::uint16_t state = host->m_State;
        int result =
            readText(host, ReceivedText(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
        if (result != 0) {
            passOnBytesBehind(host);
            return result;
        }
        if (host->m_State == state)
            return 0;
    }
}

// The bytes received join those gathered: a peer's text may come in any
// number of pieces. Those an accepted connection brought are read at its
// first step, whether or not more came.
int readHandshake(CGnutellaHost* host) {
    net::INetDataBuffer* got = host->m_Link->receive();
    if (got) {
        host->m_Gathered.append(reinterpret_cast<const char*>(got->data()), got->length());
        got->release();  // receive() handed out the caller's reference
    } else if (!host->m_GatheredUnread) {
        return 0;
    }
    host->m_GatheredUnread = false;
    return readGathered(host);
}

// A connection a peer opened and has not spoken on: it is counted as being
// connected, which holds the connection policy back.
bool silentAccepted(const CGnutellaHost* host) {
    return host->m_State == linkState::accepted && !host->m_Dialled && sinceActivity(host) > acceptedSilenceMs;
}

// The handshake's wait for the peer has run out in the link's state.
bool handshakeOverdue(const CGnutellaHost* host) {
    return (host->m_State == linkState::requestSent && sinceActivity(host) > answerTimeoutMs) ||
           (host->m_State == linkState::answered && sinceActivity(host) > finalReplyTimeoutMs) ||
           silentAccepted(host) || GivAnswerOverdue(host);
}

int connectedStep(CGnutellaHost* host) {
    host->m_Connected = true;
    if (host->m_State == linkState::dialled)
        return SendConnect06(host);
    // What arrived is read before any wait is judged: a message that came in
    // time is taken however late this step runs (a busy machine).
    int result = readHandshake(host);
    if (result == 0 && handshakeOverdue(host))
        host->m_Link->close();  // seen as idle at the next step
    return result;
}

// Moves a link that is done with the list to where its step handed it, or
// takes it out and ends it.
void leaveList(CGnutellaHost* host) {
    g_Settings.UntrackConnectingHost(host->m_Row);
    guardedList<hostMap>* next = host->m_HandOver == hostHandOver::activeList     ? &g_ActiveHostList
                                 : host->m_HandOver == hostHandOver::transferList ? &g_TransferHostList
                                                                                  : nullptr;
    if (next) {
        host->m_HandOver = hostHandOver::none;
        MoveHost(host, g_InactiveHostList, *next);  // another thread's from here on
        return;
    }
    {
        std::lock_guard<std::recursive_mutex> hold(g_InactiveHostList.guard);
        g_InactiveHostList.items.erase(host->m_Id);
    }
    host->m_Kind = linkKind::none;
    DestroyLink(host);
}

}  // namespace

int ServiceInactiveHost(CGnutellaHost* host) {
    if (!host)
        return 1;
    applyDropRequest(host);
    int status = LinkStatus(host);
    if (!IsOnline())
        return offlineStep(host, status);
    switch (status) {
        case net::status::connected:
            return connectedStep(host);
        case net::status::idle:
            if (host->m_Kind == linkKind::waiting && !acceptedStage(host)) {
                DialWaitingLink(host);
                return 0;
            }
            return linkEnded(host);
        case net::status::failed:
            tellFailedDial(host);
            return linkEnded(host);
        default:
            return 0;  // still dialling: the network module ends a failed dial
    }
}

int ServiceInactiveHosts() {
    if (IsShuttingDown()) {
        DestroyHosts(g_InactiveHostList);
        return 0;
    }
    // Only this thread takes links out of the list: each stays alive here.
    for (CGnutellaHost* host : HostsIn(g_InactiveHostList)) {
        if (ServiceInactiveHost(host) == 1)
            leaveList(host);
    }
    return 0;
}

}  // namespace vesk::gnutella
