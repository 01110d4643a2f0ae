#pragma once

#include <windows.h>

namespace vesk::ui {

// The system keeps a window's floating (owned) windows above it. Wine,
// without a window manager, raises a window over them when it gives it the
// keyboard, and takes that for the stacking order once the X server has
// shown it: a floating window left under the frame is out of sight, and
// nothing brings it back.
//
// When visible owned windows lie under the owner, they are put back above
// it, in their order. Under another program's window only those go, just
// above the owner.
void KeepOwnedWindowsAbove(HWND owner);

}  // namespace vesk::ui
