#include "plugins/gnutella/network.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "core/text.h"
#include "extern/rsrc/rsrcIds.h"
#include "plugins/gnutella/CGnutellaSettings.h"
#include "plugins/gnutella/addresses.h"
#include "plugins/gnutella/clock.h"
#include "plugins/gnutella/fixedText.h"
#include "plugins/gnutella/CGnutellaHost.h"
#include "plugins/gnutella/gnutellaInternal.h"
#include "plugins/gnutella/moduleLists.h"
#include "plugins/gnutella/newcomers.h"
#include "plugins/gnutella/resources.h"
#include "plugins/gnutella/transferStates.h"

namespace vesk::gnutella {

namespace {

// A port another program holds is not fatal: it is listened on again every
// listenRetryMs rather than at every turn of the listener thread, until the
// other program lets it go.
// The port last refused (0 while listening or before the first listen),
// when, and a listen asked for at once (a changed port).
std::atomic<std::uint16_t> refusedPort{0};
std::atomic<unsigned long> refusedAt{0};
std::atomic<bool> listenNow{false};

// Told where the frame tells what happens, the status bar's first pane;
// again at each refused retry, as other texts take that pane meanwhile.
void tellListener(const std::string& message) {
    if (ui::IStatusBar* bar = g_Services.statusBar)
        bar->Output(message.c_str(), 0, 0);
}

void noteRefused(std::uint16_t port, int error) {
    std::string reason = error > 0 ? SystemMessage(static_cast<std::uint32_t>(error)) : std::string();
    if (reason.empty())
        reason = "error " + std::to_string(error);
    std::string message = fillPlaces(LanguageText(IDS_GNU_LISTEN_REFUSED), {std::to_string(port), reason});
    refusedAt = TickNow();
    // Not marked as an error: another program holding the port is the
    // machine's state, and the client goes on without it.
    if (refusedPort.exchange(port) != port)
        LogLine(("GNUTELLA: " + message + "\r\n").c_str());
    tellListener(message);
}

void noteListening(std::uint16_t port) {
    if (refusedPort.exchange(0) == 0)
        return;
    std::string message = fillPlaces(LanguageText(IDS_GNU_LISTENING_AGAIN), {std::to_string(port)});
    LogLine(("GNUTELLA: " + message + "\r\n").c_str());
    tellListener(LanguageText(IDS_UIM_READY));
}

// A refused listen waits for its retry unless a listen was asked for.
bool waitingToListenAgain() {
    return refusedPort != 0 && !listenNow && TickNow() - refusedAt < listenRetryMs;
}

void listenOnPort(net::ITCPDescriptor* listener) {
    listenNow = false;
    std::uint16_t port = g_Settings.m_ListenPort;
    if (listener->listen(port) != 1) {
        noteRefused(port, listener->lastError());
        listener->close();
        return;
    }
    noteListening(port);
    unsigned char own[4];
    const char* address = listener->addressText();
    if (address && TextToIp(address, own) == 0)
        g_Settings.m_OwnAddress.Set(own);
}

// Connections a peer opened whose first text has not come whole yet (a
// connection this node opened to answer a push waits in the same state:
// not counted): all of them, and those from one address.
struct waitingSlots {
    std::size_t total = 0;
    std::size_t ofAddress = 0;
};
waitingSlots acceptedWaiting(const char* address) {
    std::lock_guard<std::recursive_mutex> hold(g_InactiveHostList.guard);
    waitingSlots waiting;
    for (const auto& entry : g_InactiveHostList.items) {
        const CGnutellaHost* host = entry.second;
        if (host->m_State != linkState::accepted || host->m_Dialled)
            continue;
        ++waiting.total;
        if (std::strcmp(host->m_AddressText, address) == 0)
            ++waiting.ofAddress;
    }
    return waiting;
}

bool roomToWait(const char* address) {
    waitingSlots waiting = acceptedWaiting(address);
    return waiting.total < acceptedWaitingLimit && waiting.ofAddress < acceptedWaitingPerAddress;
}

// Takes over the accepted connection (the caller's reference from accept).
int admitAccepted(net::ITCPDescriptor* accepted, bool flooded) {
    if (!IsOnline()) {
        accepted->close();
        accepted->release();
        return 0;
    }
    // One that does not fit (no dotted address is that long) is counted as
    // the host's own field keeps it: empty.
    char address[addressTextSize] = {};
    CopyWhole(address, accepted->addressText());
    return AdmitNewcomer(accepted, address, roomToWait(address), flooded);
}

// Every connection waiting in the listener's queue, up to a turn's bound.
int acceptWaiting(net::ITCPDescriptor* listener) {
    int result = 0;
    for (std::size_t taken = 0; taken < acceptsPerTurn && listener->status() == net::status::peerWaiting; ++taken) {
        net::ITCPDescriptor* accepted = listener->accept();
        if (!accepted)
            break;
        // More in one turn than may wait at all: a flood, not peers.
        if (admitAccepted(accepted, taken >= acceptedWaitingLimit) != 0)
            result = -1;
    }
    return result;
}

}  // namespace

net::ITCPDescriptor* NewTcpDescriptor() {
    net::ICommunications* network = g_Services.communications;
    Igeneric* made = network ? network->createDescriptor("vesk::net::tcp", g_State.token) : nullptr;
    net::ITCPDescriptor* descriptor = newObjectAs<net::ITCPDescriptor>(made);
    if (descriptor)
        descriptor->addRef();
    return descriptor;
}

int InitNetwork() {
    CloseListener();
    net::ITCPDescriptor* listener = NewTcpDescriptor();
    if (!listener)
        return -1;
    g_State.listener = listener;
    listenOnPort(listener);
    return 0;
}

int EnterAcceptedLink(net::ITCPDescriptor* accepted, std::string firstBytes) {
    CGnutellaHost* link = new (std::nothrow) CGnutellaHost(accepted);
    if (!link) {
        accepted->close();
        accepted->release();
        return -1;
    }
    if (!link->m_Row)
        link->m_Row = NewAgent();
    if (!link->m_Row) {
        delete link;
        return -1;
    }
    link->m_State = linkState::accepted;
    link->m_ActivityTime = TickNow();  // its first bytes are awaited from now
    link->m_Gathered = std::move(firstBytes);
    link->m_GatheredUnread = !link->m_Gathered.empty();
    // Handshake replies go out at once, not gathered with later writes.
    link->m_Link->setSendMode(false);
    g_Settings.TrackConnectingHost(link->m_Row);
    std::lock_guard<std::recursive_mutex> hold(g_InactiveHostList.guard);
    g_InactiveHostList.items[link->m_Id] = link;
    return 0;
}

void CloseListener() {
    CloseNewcomers();
    refusedPort = 0;
    net::ITCPDescriptor* listener = g_State.listener;
    g_State.listener = nullptr;
    if (!listener)
        return;
    listener->close();
    listener->release();
}

void ListenAgain() {
    listenNow = true;
    if (net::ITCPDescriptor* listener = g_State.listener)
        listener->close();
}

int AcceptIncoming() {
    net::ITCPDescriptor* listener = g_State.listener;
    if (!listener)
        return -1;
    int result = 0;
    switch (listener->status()) {
        case net::status::idle:
            if (!waitingToListenAgain())
                listenOnPort(listener);
            return 0;
        case net::status::failed:
            // A listener that failed after it listened.
            noteRefused(g_Settings.m_ListenPort, listener->lastError());
            listener->close();
            return 0;
        case net::status::peerWaiting:
        case net::status::listening:
            break;
        default:
            return 0;
    }
    if (!IsOnline()) {
        CloseNewcomers();
    } else if (ServiceNewcomers() != 0) {
        result = -1;
    }
    if (acceptWaiting(listener) != 0)
        result = -1;
    return result;
}

}  // namespace vesk::gnutella
