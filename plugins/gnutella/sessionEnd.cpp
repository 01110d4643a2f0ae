#include "plugins/gnutella/sessionEnd.h"

#include <mutex>
#include <string>

#include "plugins/gnutella/CGWebCache.h"
#include "plugins/gnutella/CGnutellaHost.h"
#include "plugins/gnutella/CGnutellaTransfer.h"
#include "plugins/gnutella/gnutellaInternal.h"
#include "plugins/gnutella/localFiles.h"
#include "plugins/gnutella/moduleLists.h"

namespace vesk::gnutella {

LRESULT frame_session_hook(HWND, UINT message, WPARAM wParam, LPARAM) {
    // With FALSE the end was cancelled: the client goes on as it was.
    if (message == WM_ENDSESSION && wParam)
        EndSession();
    return -1;
}

std::size_t EndSession() {
    // Set before any connection is closed: a step that began earlier holds
    // its connection's lock until it is done, and every later step sees the
    // flag under that lock and leaves the connection alone. Once is enough
    // (a module started again hooks the same frame again).
    if (g_State.sessionEnded.exchange(1) == 1)
        return 0;
    std::size_t stopped = 0;
    {
        std::lock_guard<std::recursive_mutex> hold(g_TransferHostList.guard);
        for (auto& entry : g_TransferHostList.items) {
            CGnutellaHost* host = entry.second;
            lockGuard locked(host->m_Lock);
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
