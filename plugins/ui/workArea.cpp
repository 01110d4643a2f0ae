#include "plugins/ui/workArea.h"

#include <algorithm>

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
    LONG width = std::clamp(place.right - place.left, 0L, work.right - work.left);
    LONG height = std::clamp(place.bottom - place.top, 0L, work.bottom - work.top);
    LONG left = std::clamp(place.left, work.left, work.right - width);
    LONG top = std::clamp(place.top, work.top, work.bottom - height);
    return RECT{left, top, left + width, top + height};
}

RECT FloatingPlaceInView(const RECT& saved) {
    // A floating dock window is a tool window: a sizing border over a small
    // caption.
    LONG captionHeight = ::GetSystemMetrics(SM_CYSIZEFRAME) + ::GetSystemMetrics(SM_CYSMCAPTION);
    RECT caption = {saved.left, saved.top, saved.right, saved.top + captionHeight};
    RECT work;
    if (WorkAreaNear(caption, work) && CaptionInView(saved, work, captionHeight))
        return saved;
    if (!WorkAreaNear(saved, work))
        return saved;
    return MovedInto(saved, work);
}

void CutToWorkArea(HWND frame, RECT& place) {
    MONITORINFO screen = {};
    screen.cbSize = sizeof screen;
    HMONITOR monitor = ::MonitorFromWindow(frame, MONITOR_DEFAULTTONEAREST);
    if (!monitor || !::GetMonitorInfoA(monitor, &screen))
        return;
    const RECT& work = screen.rcWork;
    if (place.left < work.right)
        place.right = std::min(place.right, work.right);
    if (place.top < work.bottom)
        place.bottom = std::min(place.bottom, work.bottom);
}

}  // namespace vesk::ui
