#include "plugins/gnutella/uploadSteps.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "extern/rsrc/rsrcIds.h"
#include "plugins/gnutella/CGnutellaHTTP.h"
#include "plugins/gnutella/CGnutellaHost.h"
#include "plugins/gnutella/CGnutellaSettings.h"
#include "plugins/gnutella/CGnutellaTransfer.h"
#include "plugins/gnutella/addresses.h"
#include "plugins/gnutella/clock.h"
#include "plugins/gnutella/downloadActions.h"
#include "plugins/gnutella/fixedText.h"
#include "plugins/gnutella/handshake.h"
#include "plugins/gnutella/handshakeText.h"
#include "plugins/gnutella/httpMessages.h"
#include "plugins/gnutella/incomingTransfers.h"
#include "plugins/gnutella/pushRequests.h"
#include "plugins/gnutella/rateTexts.h"
#include "plugins/gnutella/resources.h"
#include "plugins/gnutella/routing.h"
#include "plugins/gnutella/transferRows.h"
#include "plugins/gnutella/transferStates.h"
#include "plugins/gnutella/uploadSlots.h"
#include "vesk/data.h"

namespace vesk::gnutella {

namespace {

constexpr std::uint32_t rowRefreshMs = 500;
constexpr rowAction removeUploadAction{IDS_GNU_ACTION_REMOVE, &remove_upload};
// "Transfer ended early": the shared file ended, or could not be read,
// before the range did.
constexpr std::uint32_t unreadableFileCode = 995;

void closeFile(CGnutellaTransfer* transfer) {
    if (!transfer->file)
        return;
    transfer->file->close();
    transfer->file->release();
    transfer->file = nullptr;
}

// Every byte went: the complete texts, remove only, the slot back.
int completeUpload(CGnutellaHost* host) {
    CGnutellaTransfer* transfer = host->m_Transfer;
    CopyText(transfer->statusText, CompletionText(ResourceText(IDS_GNU_XFER_COMPLETE), transfer->bytesDone));
    SetRowTexts(transfer->row, transfer->statusText, ResourceText(IDS_GNU_XFER_DONE));
    transfer->code = 0;
    SetTransferActions(transfer->row, {removeUploadAction});
    SetRowColour(transfer->row, rowColour::complete);
    ReleaseUploadSlot(host);
    SetTransferState(host, transferState::uploadEnded);
    ShowUpload(transfer->row);
    g_Settings.m_Uploaded = true;
    return 0;
}

// The upload ends unfinished: the reason in its row, remove only, the
// link and file closed, the slot back.
int failUpload(CGnutellaHost* host, std::uint32_t code) {
    CGnutellaTransfer* transfer = host->m_Transfer;
    host->m_Link->close();
    closeFile(transfer);
    ReleaseUploadSlot(host);
    SetTransferState(host, transferState::uploadFailed);
    transfer->code = code;
    ShowFailure(transfer);
    SetTransferActions(transfer->row, {removeUploadAction});
    ShowUpload(transfer->row);
    SetTransferState(host, transferState::uploadEnded);
    return 0;
}

void showProgress(CGnutellaTransfer* transfer) {
    CopyText(transfer->statusText,
             ProgressText(ResourceText(IDS_GNU_LINK_DOWNLOADING), transfer->bytesDone, transfer->fileSize));
    SetRowText(transfer->row, IDS_GNU_FIELD_STATUS, transfer->statusText);
    auto now = static_cast<std::uint32_t>(TickNow());
    if (now - transfer->lastRowRefresh > rowRefreshMs) {
        ShowUpload(transfer->row);
        transfer->lastRowRefresh = now;
    }
}

}  // namespace

int SendUploadData(CGnutellaHost* host) {
    CGnutellaTransfer* transfer = host->m_Transfer;
    if (!transfer)
        return 0;
    if (!transfer->file) {
        // Nothing more can be read: the link closes, and its closing work
        // ends the upload (complete when every byte of the range went).
        host->m_Link->close();
        return 0;
    }
    // Judged before any send: a peer that has read nothing for so long is
    // gone, however many bytes the sockets' buffers take meanwhile (the
    // link's closing work ends the upload as lost).
    if (Stalled(transfer)) {
        host->m_Link->close();
        return 0;
    }
    if (transfer->bytesDone >= transfer->endOffset) {
        host->m_Link->close();
        closeFile(transfer);
        return completeUpload(host);
    }
    std::uint32_t n = std::min(transfer->chunkSize, transfer->endOffset - transfer->bytesDone);
    Ibuffer* chunk = transfer->file->read(n, transfer->bytesDone);
    if (chunk)
        chunk->addRef();
    unsigned got = chunk ? chunk->resize(0) : 0;
    if (got == 0) {
        // The shared file was cut short or removed while it was served: the
        // range cannot be sent whole.
        if (chunk)
            chunk->release();
        return failUpload(host, unreadableFileCode);
    }
    if (host->m_Link->status() != net::status::connected) {
        chunk->release();
        return 0;
    }
    int sent = host->m_Link->send(chunk->current(), got);
    chunk->release();
    if (sent != 1)
        return 0;  // refused: the same bytes again at the next step
    NoteProgress(transfer);
    transfer->bytesDone += got;
    transfer->windowBytes += got;
    transfer->UpdateStats();
    if (transfer->bytesDone >= transfer->endOffset) {
        // The range, or the whole file, went: the link closes after its last
        // byte and the slot comes back.
        host->m_Link->close();
        closeFile(transfer);
        return completeUpload(host);
    }
    showProgress(transfer);
    return 0;
}

int OnUploadClosed(CGnutellaHost* host) {
    CGnutellaTransfer* transfer = host->m_Transfer;
    if (!transfer)
        return 0;
    closeFile(transfer);
    // A range ends before the file does: once its last byte went, the
    // upload is complete however soon the peer closes.
    if (transfer->bytesDone >= transfer->endOffset)
        return completeUpload(host);
    return failUpload(host, 998);
}

int FinishStoppedUpload(CGnutellaHost* host) {
    CGnutellaTransfer* transfer = host->m_Transfer;
    if (!transfer)
        return 0;
    transfer->code = 999;
    SetTransferState(host, transferState::uploadFailed);
    ShowStop(transfer);
    SetTransferActions(transfer->row, {removeUploadAction});
    ShowUpload(transfer->row);
    ReleaseTransfer(host);
    ReleaseUploadSlot(host);
    SetTransferState(host, transferState::uploadEnded);
    g_Settings.m_Uploaded = true;
    return 0;
}

int FinishFailedUpload(CGnutellaHost* host) {
    CGnutellaTransfer* transfer = host->m_Transfer;
    if (!transfer)
        return 0;
    if (transfer->code == 999) {
        SetTransferState(host, transferState::uploadStopRequested);
        return 0;
    }
    ShowFailure(transfer);
    ShowUpload(transfer->row);
    ReleaseTransfer(host);
    ReleaseUploadSlot(host);
    SetTransferState(host, transferState::uploadEnded);
    return 0;
}

int ReadUploadRequest(CGnutellaHost* host, net::INetDataBuffer* data) {
    if (!data || !host->m_Link)
        return 0;
    std::string_view text = ReceivedText(data->data(), data->length());
    if (StartsWithNoCase(text, g_Settings.ConnectString()))
        return AnswerConnect04(host);
    if (StartsWithNoCase(text, "GET ")) {
        std::unique_ptr<CGnutellaHTTP> request(ParseHttpRequestText(text.data(), text.size()));
        if (request && IsBrowserRequest(*request)) {
            RefuseBrowser(host);
            host->m_Link->close();
        }
    }
    return 0;
}

int SendGiv(CGnutellaHost* host) {
    CGnutellaTransfer* transfer = host->m_Transfer;
    if (!transfer) {
        host->m_Link->close();
        return 1;
    }
    // The line alone: the requester reads what follows as the answer to its request.
    std::string line = GivKey(transfer->remoteIndex, g_Settings.m_ClientGuid, transfer->remoteName) + "\n\n";
    SendToHost(host, line.data(), static_cast<unsigned long>(line.size()));
    delete transfer;
    host->m_Transfer = nullptr;
    host->m_State = transferState::unclassified;
    host->m_ActivityTime = static_cast<std::uint32_t>(TickNow());
    // The tracker refreshes the status bar and the tray: not under the
    // connection's lock (the step's deferredCalls scope runs it after).
    WithRowLater(host->m_Row, [](ss::IAgent* row) { g_Settings.TrackConnectingHost(row); });
    host->m_HandOver = hostHandOver::inactiveList;
    return 1;
}

}  // namespace vesk::gnutella
