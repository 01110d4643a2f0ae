/*
 * Makes link records for hosts to dial and puts them where the network loop picks them up.
 * ConnectToHost enters a link at once. QueueRequestedConnection parks one in the inactive
 * requested queue. MoveRequestedConnections moves parked links to the active queue, and
 * ServiceRequestedConnections enters each one through ConnectRequested, which deletes any it
 * cannot enter. Each queue is locked only by its own guard, and g_InactiveHostList owns a link
 * once it is entered.
 */
#include "plugins/gnutella/dialling.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "plugins/gnutella/CGnutellaHost.h"
#include "plugins/gnutella/CGnutellaSettings.h"
#include "plugins/gnutella/fixedText.h"
#include "plugins/gnutella/gnutellaInternal.h"
#include "plugins/gnutella/linkRow.h"
#include "plugins/gnutella/moduleLists.h"
#include "plugins/gnutella/network.h"

namespace vesk::gnutella {

namespace {

// The steps every dial shares once the link knows its address or name and
// port: its descriptor, its row marked waiting and shown, then the link
// counted and entered into g_InactiveHostList. False (nothing entered)
// when the descriptor or the row cannot be made.
bool enterForDialling(CGnutellaHost* link) {
    std::snprintf(link->m_AddressAndPort, sizeof link->m_AddressAndPort, "%s:%u", link->m_AddressText,
                  static_cast<unsigned>(link->m_Port));
    link->m_State = linkState::dialled;
    link->m_Link = NewTcpDescriptor();
    if (!link->m_Link)
        return false;
    link->m_Link->prepareLink();
    // A row made earlier is reused; otherwise a new one is created.
    if (!link->m_Row)
        link->m_Row = NewAgent();
    if (!link->m_Row)
        return false;
    MarkInactiveLink(link, linkKind::waiting, false);
    TouchHost(link);
    g_Settings.TrackConnectingHost(link->m_Row);
    // The link goes into g_InactiveHostList last, so the list never holds a link without a
    // descriptor or row; it is keyed by m_Id.
    std::lock_guard<std::recursive_mutex> hold(g_InactiveHostList.guard);
    g_InactiveHostList.items[link->m_Id] = link;
    return true;
}

}  // namespace

int ConnectToHost(const char* text, unsigned short port, dialFrom from) {
    if (!text || !HasValidIpFunction())
        return -1;
    // The unique_ptr frees the link on every early return until it is released.
    std::unique_ptr<CGnutellaHost> link(new (std::nothrow) CGnutellaHost());
    if (!link)
        return -1;
    if (IsValidIpText(text)) {
        if (!CopyWhole(link->m_AddressText, text) || TextToIp(link->m_AddressText, link->m_Address) != 0)
            return -1;
    } else if (!CopyWhole(link->m_HostName, text)) {
        return -1;
    }
    link->m_Port = port;
    link->m_TypedByPerson = from == dialFrom::person;
    if (!enterForDialling(link.get()))
        return -1;
    // Released only after entering succeeds; on failure the unique_ptr deletes the link.
    link.release();  // g_InactiveHostList's now
    return 0;
}

int QueueRequestedConnection(const char* text, unsigned short port) {
    if (!text)
        return 0;
    std::unique_ptr<CGnutellaHost> link(new (std::nothrow) CGnutellaHost());
    if (!link)
        return 0;
    bool kept = IsAddressText(text) ? CopyWhole(link->m_AddressText, text) : CopyWhole(link->m_HostName, text);
    if (!kept)
        return 0;
    link->m_Port = port;
    // Tracked while queued; ConnectRequested balances this with UntrackConnectingHost when the
    // link cannot be entered.
    g_Settings.TrackConnectingHost(link->m_Row);
    std::lock_guard<std::recursive_mutex> hold(g_InactiveRequestedConnectionQueue.guard);
    g_InactiveRequestedConnectionQueue.items.push_back(link.release());
    // Returns 0 whether or not the link was queued.
    return 0;
}

int ConnectRequested(CGnutellaHost* link) {
    if (!link)
        return -1;
    // An empty address text means the link dials by name, so no address is parsed.
    bool addressOk = !link->m_AddressText[0] || TextToIp(link->m_AddressText, link->m_Address) == 0;
    if (addressOk && enterForDialling(link))
        return 0;
    g_Settings.UntrackConnectingHost(link->m_Row);
    delete link;
    return -1;
}

int MoveRequestedConnections() {
    // The inactive queue is emptied by a swap under its guard, then spliced in order under the
    // active guard, so the two locks are never held together.
    hostQueue moving;
    {
        std::lock_guard<std::recursive_mutex> hold(g_InactiveRequestedConnectionQueue.guard);
        moving.swap(g_InactiveRequestedConnectionQueue.items);
    }
    if (moving.empty())
        return 0;
    std::lock_guard<std::recursive_mutex> hold(g_ActiveRequestedConnectionQueue.guard);
    g_ActiveRequestedConnectionQueue.items.splice(g_ActiveRequestedConnectionQueue.items.end(), moving);
    return 0;
}

int ServiceRequestedConnections() {
    // The count is taken once, so links queued during the loop wait for the next call. Each link
    // is popped under the lock but connected outside it.
    for (std::size_t n = g_ActiveRequestedConnectionQueue.Count(); n > 0; --n) {
        CGnutellaHost* link = nullptr;
        {
            std::lock_guard<std::recursive_mutex> hold(g_ActiveRequestedConnectionQueue.guard);
            if (g_ActiveRequestedConnectionQueue.items.empty())
                break;
            link = g_ActiveRequestedConnectionQueue.items.front();
            g_ActiveRequestedConnectionQueue.items.pop_front();
        }
        ConnectRequested(link);
    }
    return 0;
}

}  // namespace vesk::gnutella
