/*
 * Copies screen pixels into an rgbImage through a memoryCanvas: CaptureScreenArea blits from the
 * screen DC, and CaptureWindow first cuts the window's rectangle to the virtual screen through
 * ShownArea.
 */
#include "testing/screen/screenCapture.h"

#include "testing/screen/memoryCanvas.h"

namespace vesk::testing {

rgbImage CaptureScreenArea(const RECT& area) {
    // An inverted area gives a size of zero or less, so the canvas has no DC and the result is
    // empty.
    int width = area.right - area.left, height = area.bottom - area.top;
    memoryCanvas copy(width, height);
    if (!copy.dc() || !::BitBlt(copy.dc(), 0, 0, width, height, copy.screen(), area.left, area.top, SRCCOPY))
        return rgbImage();
    return copy.picture();
}

rgbImage CaptureScreen() {
    // Only the primary screen from (0,0), while ShownArea cuts to the whole virtual screen.
    RECT all = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    return CaptureScreenArea(all);
}

bool ShownArea(HWND window, RECT& shown) {
    RECT area;
    if (!window || !::GetWindowRect(window, &area))
        return false;
    // A maximized window reaches past the screen's edges by its border;
    // outside the screen the copy would be black.
    int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN), top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    RECT screen = {left, top, left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
                   top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    // A 120×80 window at (-30,-20), on a screen starting at (0,0), gives (0,0)-(90,60).
    return ::IntersectRect(&shown, &area, &screen) != 0;
}

rgbImage CaptureWindow(HWND window) {
    RECT shown;
    return ShownArea(window, shown) ? CaptureScreenArea(shown) : rgbImage{};
}

}  // namespace vesk::testing
