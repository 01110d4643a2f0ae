/*
 * Keeps windows where a person can reach them, using each monitor's work area. MovedInto cuts a
 * rectangle's size to the work area, then clamps its position. WithLeastSize repairs saved sizes
 * below the least size that LeastSizeOf reports. FloatingPlaceInView chains these: it grows the
 * size, keeps the place if enough of the caption shows, and else moves it into the nearest work
 * area. IntoWorkArea applies MovedInto on the frame's own monitor.
 */
#include "plugins/ui/workArea.h"

#include <algorithm>
#include <limits>

namespace vesk::ui {

bool WorkAreaNear(const RECT& place, RECT& work) {
    MONITORINFO screen = {};
    screen.cbSize = sizeof screen;
    HMONITOR monitor = ::MonitorFromRect(&place, MONITOR_DEFAULTTONEAREST);
    if (!monitor || !::GetMonitorInfoA(monitor, &screen))
        return false;
    work = screen.rcWork;
    return true;
}

bool CaptionInView(const RECT& place, const RECT& work, LONG captionHeight) {
    RECT caption = {place.left, place.top, place.right, place.top + captionHeight};
    RECT shown = {};
    if (!::IntersectRect(&shown, &caption, &work))
        return false;
    return shown.right - shown.left >= leastCaptionWidthInView &&
           shown.bottom - shown.top >= std::min(leastCaptionHeightInView, captionHeight);
}

RECT MovedInto(const RECT& place, const RECT& work) {
    // The size is cut first so that each position clamp below has a valid range: a place 2000 wide
    // in a work area 1920 wide becomes 1920 wide, and its left snaps to work.left.
    LONG width = std::clamp(place.right - place.left, 0L, work.right - work.left);
    LONG height = std::clamp(place.bottom - place.top, 0L, work.bottom - work.top);
    LONG left = std::clamp(place.left, work.left, work.right - width);
    LONG top = std::clamp(place.top, work.top, work.bottom - height);
    return RECT{left, top, left + width, top + height};
}

namespace {

// One side's edges with at least the least extent from the near edge; near
// the top of the range the near edge gives way. In 64 bits: a damaged file
// may save any two longs.
void growToLeast(LONG& nearEdge, LONG& farEdge, LONG least) {
    // Taken in 64 bits so that a left of -2e9 and a right of 2e9 do not overflow.
    if (static_cast<long long>(farEdge) - nearEdge >= least)
        return;
    LONG top = std::numeric_limits<LONG>::max();
    // Near the top of the range the near edge moves down, so that near + least still fits in a
    // LONG.
    nearEdge = std::min(nearEdge, static_cast<LONG>(top - least));
    farEdge = nearEdge + least;
}

}  // namespace

RECT WithLeastSize(const RECT& saved, SIZE least) {
    RECT sized = saved;
    growToLeast(sized.left, sized.right, least.cx);
    growToLeast(sized.top, sized.bottom, least.cy);
    return sized;
}

SIZE LeastSizeOf(HWND window) {
    MINMAXINFO info = {};
    info.ptMinTrackSize = POINT{::GetSystemMetrics(SM_CXMINTRACK), ::GetSystemMetrics(SM_CYMINTRACK)};
    if (window)
        ::SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // Kept at least 1 by 1 even if the window reports zero.
    return SIZE{std::max(info.ptMinTrackSize.x, 1L), std::max(info.ptMinTrackSize.y, 1L)};
}

RECT FloatingPlaceInView(const RECT& saved, SIZE least) {
    RECT sized = WithLeastSize(saved, least);
    // A floating dock window is a tool window: a sizing border over a small
    // caption.
    LONG captionHeight = ::GetSystemMetrics(SM_CYSIZEFRAME) + ::GetSystemMetrics(SM_CYSMCAPTION);
    RECT caption = {sized.left, sized.top, sized.right, sized.top + captionHeight};
    RECT work;
    // The caption strip chooses the monitor here, since the caption is the part that must be
    // grabbable; the move below uses the monitor nearest the whole window.
    if (WorkAreaNear(caption, work) && CaptionInView(sized, work, captionHeight))
        return sized;
    if (!WorkAreaNear(sized, work))
        return sized;
    return MovedInto(sized, work);
}

void IntoWorkArea(HWND frame, RECT& place) {
    MONITORINFO screen = {};
    screen.cbSize = sizeof screen;
    HMONITOR monitor = ::MonitorFromWindow(frame, MONITOR_DEFAULTTONEAREST);
    if (!monitor || !::GetMonitorInfoA(monitor, &screen))
        return;
    place = MovedInto(place, screen.rcWork);
}

}  // namespace vesk::ui
