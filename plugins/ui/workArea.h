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

// A floating window's saved place: as saved while enough of its caption
// shows in the work area of a monitor, else moved into the work area of the
// nearest monitor.
RECT FloatingPlaceInView(const RECT& saved);

// The frame's size, saved on a bigger screen or the default one, cut to the
// work area of the screen the frame opens on: its edges, its resize grip and
// the status bar stay in sight. Its place stays as its creation gave it.
void CutToWorkArea(HWND frame, RECT& place);

}  // namespace vesk::ui
