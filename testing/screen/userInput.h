// Input as the system delivers a user's mouse and keys to a window, posted
// to it (any process's window): tests and the driver act with it.
#pragma once

#include <windows.h>

namespace vesk::testing {

// Presses the left button at `from` (from the window's top left corner),
// moves to `to` in steps and releases there. On a part the window's hit
// test calls non-client (a caption, a gripper), the press comes as
// WM_NCLBUTTONDOWN with the hit code and screen point, as the system sends
// it; the moves and the release come in client coordinates, as they reach
// a window that captured the mouse. False when a message could not be
// posted.
bool PostDrag(HWND window, POINT from, POINT to);

// The same drag on a part that takes the mouse's capture while pressed (a
// list's column header): the release is posted once the window holds the
// capture, and the call returns once its thread let it go, so the drag
// has been carried out whole. False when a message could not be posted or
// either did not come within the limit.
bool DragCaptured(HWND window, POINT from, POINT to, DWORD limitMs);

// A key pressed and released, as it reaches the focused window.
bool PostKey(HWND window, int virtualKey);

// The left button pressed and released at a point of the client area.
bool PostClick(HWND window, POINT at);

}  // namespace vesk::testing
