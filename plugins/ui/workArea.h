// Where the main window and the floating windows may lie: within the work
// area of a monitor, whatever a settings file saved on another screen (or
// a broken one) says, so that a person can see and reach them.
#pragma once

#include <windows.h>

namespace vesk::ui {

// The least part of a window's caption that must show in a work area: enough
// to see the window and drag it back.
constexpr LONG leastCaptionWidthInView = 40;
constexpr LONG leastCaptionHeightInView = 16;

// The work area of the monitor nearest to the rectangle; false without one.
bool WorkAreaNear(const RECT& place, RECT& work);

// At least leastCaptionWidthInView by leastCaptionHeightInView of the caption
// strip (the window's top captionHeight pixels) lies in the work area.
bool CaptionInView(const RECT& place, const RECT& work, LONG captionHeight);

// The place moved into the work area: its size kept where it fits, cut to
// the work area where it does not.
RECT MovedInto(const RECT& place, const RECT& work);

// The saved place with at least the least size: a size that is empty,
// inverted or smaller (a hand-edited or damaged settings file) grows to the
// least size from the saved top-left.
RECT WithLeastSize(const RECT& saved, SIZE least);

// The least size the system gives the window (its least tracking size).
SIZE LeastSizeOf(HWND window);

// A floating window's saved place: as saved while its size is at least
// least and enough of its caption shows in the work area of a monitor;
// else of at least that size, moved into the work area of the nearest
// monitor.
RECT FloatingPlaceInView(const RECT& saved, SIZE least);

// The frame's place within the work area of the screen it opens on: a size
// saved on a bigger screen is cut by what exceeds the work area, and the
// place is moved (from where its creation put it) so that its edges, its
// resize grip and the status bar stay in sight. A place already within is
// left as it is.
void IntoWorkArea(HWND frame, RECT& place);

}  // namespace vesk::ui
