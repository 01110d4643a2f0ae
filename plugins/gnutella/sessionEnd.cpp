#include "plugins/gnutella/sessionEnd.h"

#include <mutex>
#include <string>

#include "plugins/gnutella/CGWebCache.h"
#include "plugins/gnutella/CGnutellaHost.h"
#include "plugins/gnutella/CGnutellaTransfer.h"
#include "plugins/gnutella/gnutellaInternal.h"
#include "plugins/gnutella/localFiles.h"
#include "plugins/gnutella/moduleLists.h"
#include "plugins/gnutella/transferStates.h"
#include "plugins/gnutella/transferSteps.h"

namespace vesk::gnutella {

LRESULT frame_session_hook(HWND, UINT message, WPARAM wParam, LPARAM) {
    // With FALSE the end was cancelled: the client goes on as it was.
    if (message == WM_ENDSESSION && wParam)
        EndSession();
    return -1;
}

std::size_t EndSession() {
    std::size_t stopped = 0;
    {
        // Told under the list's guard, under which every transfer is also
        // started (a queued download, a push): one begun before is in the
        // list and closed here, none begins after. A step that began
        // earlier holds its connection's lock until it is done, and every
        // later step sees the flag under that lock. Once is enough (a
        // module started again hooks the same frame again).
        std::lock_guard<std::recursive_mutex> hold(g_TransferHostList.guard);
        if (g_State.sessionEnded.exchange(1) == 1)
            return 0;
        for (auto& entry : g_TransferHostList.items) {
            CGnutellaHost* host = entry.second;
            lockGuard locked(host->m_Lock);
            // What was received is on disk before the file is closed.
            if (host->m_State == transferState::receiving && host->m_Transfer && host->m_Transfer->file)
                WriteHeldPieces(host);
            if (host->m_Link)
                host->m_Link->close();
            if (host->m_Transfer && host->m_Transfer->file) {
                CloseTransferFile(host->m_Transfer);
                ++stopped;
            }
        }
    }
    bool listWritten = SaveWebCacheList() == 0;
    LogLine(("GNUTELLA: the session ends: " + std::to_string(stopped) + " transfer files closed, " +
             (listWritten ? "the web cache list written\r\n" : "<Error> the web cache list could not be written\r\n"))
                .c_str());
    return stopped;
}

bool SessionEnded() {
    return g_State.sessionEnded.load() == 1;
}

}  // namespace vesk::gnutella
