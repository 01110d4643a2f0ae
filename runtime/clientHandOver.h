// What a start does when another client holds its folder: it brings that
// client's main window to the front and ends, before it writes anything.
#pragma once

#include <windows.h>

#include "runtime/folderClaim.h"

namespace vesk {

// The main frame of that process, null when it has none (yet).
HWND clientFrameOf(DWORD processId);

// The window of the frame's that a person was last in: a dialog it shows
// (the last one active, over the frame or over another of its dialogs),
// else the frame.
HWND windowToBringForward(HWND frame);

// Restores a frame minimized or hidden to the tray, as a click on the tray
// icon does, then brings it to the top and flashes it once, as the shell
// extension's menu item does; the window to bring forward takes the
// foreground, so that keys reach it.
void bringClientForward(HWND frame);

// For a start whose folder another client holds. True when it handed over
// and is to end: the holder's frame came forward, or the holder showed none
// within a bound. False when the holder ended meanwhile: the folder is this
// start's now.
bool handOverToHolder(folderClaim& claim);

}  // namespace vesk
