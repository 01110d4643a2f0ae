// The module's hold on the host window: a message hook on the window's
// container, through which the commands of its connection and host-cache
// pages reach the module on the GUI thread.
#pragma once

#include <windows.h>

namespace vesk::gnutella {

// Hooks the host window's container (waiting for the window up to the
// bound the window gives; without the window, goes on) and the frame (for
// the session's end, sessionEnd.h), then adds the option pages. 0.
int InitGui();

// The host window may be made later than InitGui waits for (a slow start of
// the user interface): the active host thread calls this at each turn until
// the hook is on; the window is looked for at most once a second (of the
// module's clock). True once hooked; false while there is no host window or
// InitGui has not run. A window still missing a minute after InitGui is
// logged as an error (once), as at the module's end.
bool HookLateHostWindow();

// Tells in the status bar, and logs, that no address was found for a host
// name a person typed into the host window. Any thread holding no lock.
void TellTypedNameNotFound(const char* name);

// Logs, once, that the host window never came, when it has not been hooked.
void LogMissingHostWindow();

// The hook's procedure (GUI thread): carries out the commands of the
// connection and host-cache pages; every message goes on to the window (-1).
LRESULT host_window_hook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace vesk::gnutella
