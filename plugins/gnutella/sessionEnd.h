// The session's end as Windows tells it to the frame: once WM_ENDSESSION
// returns the process is ended, with no _unload. What the module leaves on
// disk at an Exit is left before that.
#pragma once

#include <windows.h>

#include <cstddef>

namespace vesk::gnutella {

// The procedure of the module's hook on the frame (InitGui), GUI thread:
// WM_ENDSESSION with TRUE ends the session (EndSession); every message goes
// on (-1).
LRESULT frame_session_hook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Closes every transfer's connection and file, so that what was received
// (what the network module still holds for a download included) is on
// disk and no later step of the transfer thread opens one again; no
// transfer starts from then on (SessionEnded, asked under the transfer
// list's guard). Writes the web-cache list; logged. The number of transfer
// files closed; 0 and nothing done when the session had ended already.
std::size_t EndSession();

// The session has ended: the transfer thread steps nothing from then on,
// and nothing dials a transfer (ask under g_TransferHostList's guard).
bool SessionEnded();

}  // namespace vesk::gnutella
