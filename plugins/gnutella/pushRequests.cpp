/*
 * Asks a file's source to connect back when it cannot be dialled, and watches the wait for its
 * GIV. RequestPush files a record, keyed by GivKey, that a later GIV is matched against, and
 * queues the push descriptor under queueLock. SendRequestedPushes later drains the queue and sends
 * each descriptor on a link that has seen the servent; a push with no such link flags its download
 * as unroutable. HandlePushWait, called as a waiting download steps, turns that flag or a wait
 * past pushWaitMs into a failed download with code 994, 991 or 992.
 */
#include "plugins/gnutella/pushRequests.h"

#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>

#include "core/decimalText.h"
#include "extern/rsrc/rsrcIds.h"
#include "plugins/gnutella/CGnutellaHost.h"
#include "plugins/gnutella/CGnutellaSettings.h"
#include "plugins/gnutella/CGnutellaTransfer.h"
#include "plugins/gnutella/addresses.h"
#include "plugins/gnutella/descriptors.h"
#include "plugins/gnutella/downloadActions.h"
#include "plugins/gnutella/framing.h"
#include "plugins/gnutella/httpMessages.h"
#include "plugins/gnutella/moduleLists.h"
#include "plugins/gnutella/moduleRecords.h"
#include "plugins/gnutella/resources.h"
#include "plugins/gnutella/transferRows.h"
#include "plugins/gnutella/transferStates.h"
#include "plugins/gnutella/transferSteps.h"

namespace vesk::gnutella {

namespace {

// Measured from the host's stamp; since the test is <=, a wait of exactly 10000 ms still waits.
constexpr std::uint32_t pushWaitMs = 10000;
constexpr const char* forcePushName = "GNUTELLA_FORCE_PUSH";

// The servent picks the route, the download id names whom to flag when no route is found, and
// bytes are the whole descriptor.
struct queuedPush {
    guid16 servent;
    guid16 download;
    std::vector<unsigned char> bytes;
};

// Last in the module's lock order: only the queue itself is touched under it.
std::mutex queueLock;
// Filled by RequestPush and swapped out whole by SendRequestedPushes.
std::vector<queuedPush> queued;

// A download already gone from the list is skipped; the flag set here is read and cleared by
// HandlePushWait.
void markUnroutable(const guid16& download) {
    std::lock_guard<std::recursive_mutex> hold(g_TransferHostList.guard);
    auto entry = g_TransferHostList.items.find(download);
    if (entry == g_TransferHostList.items.end())
        return;
    CGnutellaHost* host = entry->second;
    lockGuard locked(host->m_Lock);
    if (host->m_Transfer)
        host->m_Transfer->pushUnroutable = true;
}

// The first connected link, in the list's key order, that saw the servent.
bool sendOnRoute(const queuedPush& push) {
    std::lock_guard<std::recursive_mutex> hold(g_ActiveHostList.guard);
    for (auto& entry : g_ActiveHostList.items) {
        CGnutellaHost* link = entry.second;
        if (!link->m_Routes.HasServent(push.servent))
            continue;
        // A matching link with no descriptor ends the search with false instead of trying later
        // links.
        if (!link->m_Link)
            return false;
        link->m_Link->setSendMode(true);
        link->m_Link->send(push.bytes.data(), static_cast<unsigned long>(push.bytes.size()));
        link->m_Link->setSendMode(false);
        g_Settings.CountSent(kind::push);
        return true;
    }
    return false;
}

// A record with the same GIV key replaces the older one, which is deleted; the list owns the raw
// pointer from then on.
void fileRequestedPush(std::unique_ptr<CGnutellaRequestedPush> record) {
    std::lock_guard<std::recursive_mutex> hold(g_RequestedPushList.guard);
    auto& pushes = g_RequestedPushList.items;
    auto entry = pushes.find(record->m_GivLine);
    if (entry != pushes.end()) {
        delete entry->second;
        pushes.erase(entry);
    }
    // The key is copied before release, because after release record is null and the order in
    // which emplace's arguments are evaluated is unspecified.
    std::string key = record->m_GivLine;
    pushes.emplace(key, record.release());
}

// No push can reach the source: both ends private, nothing reported, and
// the source private or marked push-only, unless it once answered by GIV.
bool pushCannotWork(const CGnutellaHost* host) {
    // Example: own address private, reporting off, no earlier GIV, and the source's address
    // private gives true, so the download fails with 991.
    const CGnutellaTransfer* transfer = host->m_Transfer;
    unsigned char own[4];
    g_Settings.m_OwnAddress.Get(own);
    if (transfer->viaPush || !IsPrivateAddress(own) || g_Settings.m_EnableReported != 0)
        return false;
    return IsPrivateAddress(host->m_Address) || (transfer->row && transfer->row->HasAttribute(forcePushName));
}

constexpr rowAction retryAction{IDS_GNU_ACTION_RETRY, &retry_download};
constexpr rowAction removeAction{IDS_GNU_ACTION_REMOVE, &remove_download};

// Records code 992, sends the HTTP error and closes the link, then passes through failed to ended
// and stops tracking the row; always returns 0.
int pushTimedOut(CGnutellaHost* host) {
    CGnutellaTransfer* transfer = host->m_Transfer;
    transfer->code = 992;
    SendHttpError(host, nullptr, 992);
    if (host->m_Link)
        host->m_Link->close();
    SetTransferState(host, transferState::downloadFailed);
    ShowFailure(transfer);
    SetRowText(transfer->row, IDS_GNU_FIELD_STATUS, StatusText(992));
    SetTransferActions(transfer->row, {removeAction, retryAction});
    ShowDownload(transfer->row);
    SetTransferState(host, transferState::downloadEnded);
    UntrackDownloadRow(transfer->row);
    return 0;
}

}  // namespace

// Example: index 5, name "a.mp3" gives "GIV 5:" then 32 hex digits, then "/a.mp3"; a null name
// leaves nothing after the slash, and the key is cut to givKeyLimit.
std::string GivKey(std::uint32_t index, const unsigned char* servent, const char* name) {
    char hex[33] = {};
    IdToHex(servent, hex);
    std::string key = "GIV " + std::to_string(index) + ":" + hex + "/" + (name ? name : "");
    if (key.size() > givKeyLimit)
        key.resize(givKeyLimit);
    return key;
}

// Accepts "GIV ", a decimal up to the 32-bit maximum, a colon, 32 hex digits and a slash; what
// follows the slash is not read. The outputs are written only on success.
bool ReadGiv(std::string_view line, std::uint32_t& index, guid16& servent) {
    constexpr std::string_view start = "GIV ";
    if (line.substr(0, start.size()) != start)
        return false;
    line.remove_prefix(start.size());
    std::size_t colon = line.find(':');
    std::uint64_t number = 0;
    constexpr std::uint64_t most = std::numeric_limits<std::uint32_t>::max();
    if (colon == std::string_view::npos || !readUnsignedDecimal(line.substr(0, colon), most, number))
        return false;
    std::string_view id = line.substr(colon + 1);
    constexpr std::size_t hexDigits = 2 * sizeof servent.bytes;
    guid16 read;
    if (id.size() <= hexDigits || id[hexDigits] != '/' || !HexToId(id.substr(0, hexDigits), read.bytes))
        return false;
    index = static_cast<std::uint32_t>(number);
    servent = read;
    return true;
}

// The payload holds the 16-byte servent id, the index as 4 little-endian bytes at 16, a 4-byte
// address at 20 and a 2-byte little-endian port at 24; a failed id or header gives an empty
// vector.
std::vector<unsigned char> PushDescriptor(const unsigned char* servent, std::uint32_t index) {
    std::vector<unsigned char> bytes(descriptorHeaderSize + pushPayloadSize);
    unsigned char id[16];
    if (NewMessageGuid(id) != 0 || BuildDescriptorHeader(bytes.data(), id, function::push, pushPayloadSize) != 0)
        return {};
    unsigned char* payload = bytes.data() + descriptorHeaderSize;
    std::memcpy(payload, servent, 16);
    WriteLe32(payload + 16, index);
    // With reporting on, peers are told the reported address and port; otherwise this node's own
    // address and listen port.
    bool reported = g_Settings.m_EnableReported != 0;
    if (reported)
        g_Settings.m_ReportedIP.Get(payload + 20);
    else
        g_Settings.m_OwnAddress.Get(payload + 20);
    WriteLe16(payload + 24, reported ? g_Settings.m_ReportedPort.load() : g_Settings.m_ListenPort.load());
    return bytes;
}

// Returns -1 when there is no transfer or row, or when the row holds no servent id. The record is
// filed before the descriptor is queued, so a GIV can be matched as soon as the push is sent.
int RequestPush(CGnutellaHost* host) {
    CGnutellaTransfer* transfer = host ? host->m_Transfer : nullptr;
    guid16 servent;
    if (!transfer || !transfer->row ||
        !RowBytes(transfer->row, ResourceText(IDS_GNU_FIELD_ID), servent.bytes, sizeof servent.bytes))
        return -1;
    transfer->pushSent = 1;
    transfer->pushUnroutable = false;
    std::unique_ptr<CGnutellaRequestedPush> record(new (std::nothrow) CGnutellaRequestedPush());
    queuedPush push{servent, host->m_Id, PushDescriptor(servent.bytes, transfer->remoteIndex)};
    if (!record || push.bytes.empty())
        return -1;
    record->m_ServentId = servent;
    record->m_FileIndex = transfer->remoteIndex;
    record->m_FileName = transfer->remoteName;
    record->m_BytesDone = transfer->bytesDone;
    record->m_Download = host->m_Id;
    record->m_GivLine = GivKey(transfer->remoteIndex, servent.bytes, transfer->remoteName);
    fileRequestedPush(std::move(record));
    // Taken only after fileRequestedPush has let go of the push list's guard, which keeps
    // queueLock last in the lock order.
    std::lock_guard<std::mutex> hold(queueLock);
    queued.push_back(std::move(push));
    return 0;
}

// Sends outside queueLock, so RequestPush on another thread never waits on network sends.
void SendRequestedPushes() {
    std::vector<queuedPush> pushes;
    {
        std::lock_guard<std::mutex> hold(queueLock);
        pushes.swap(queued);
    }
    for (const queuedPush& push : pushes)
        if (!sendOnRoute(push))
            markUnroutable(push.download);
}

// Empties the queue only; filed records stay in g_RequestedPushList.
void ClearRequestedPushes() {
    std::lock_guard<std::mutex> hold(queueLock);
    queued.clear();
}

// An unroutable flag fails the download with 994 at once, whatever the time, and is cleared so it
// counts once; otherwise nothing happens until pushWaitMs has passed, and then the result is 991
// or 992.
int HandlePushWait(CGnutellaHost* host) {
    CGnutellaTransfer* transfer = host ? host->m_Transfer : nullptr;
    if (!transfer)
        return 0;
    if (transfer->pushUnroutable.exchange(false)) {
        SetRowNumber(transfer->row, IDS_GNU_FIELD_PROGRESS, -1);
        return EndFailedDownload(host, 994, {retryAction, removeAction});
    }
    if (SinceStamp(host) <= pushWaitMs)
        return 0;
    if (pushCannotWork(host)) {
        SetRowNumber(transfer->row, IDS_GNU_FIELD_PROGRESS, -1);
        return EndFailedDownload(host, 991, {retryAction, removeAction});
    }
    return pushTimedOut(host);
}

}  // namespace vesk::gnutella
