#include "testing/screen/userInput.h"

namespace vesk::testing {

namespace {

constexpr int dragSteps = 8;

// A drag's messages, from the window's top left corner.
class dragMessages {
public:
    dragMessages(HWND window, POINT from, POINT to) : window_(window), from_(from), to_(to) {
        placed_ = ::GetWindowRect(window, &place_) != FALSE;
    }

    bool PressAndMove() {
        if (!placed_)
            return false;
        POINT screen = {place_.left + from_.x, place_.top + from_.y};
        DWORD_PTR hit = HTCLIENT;
        if (!::SendMessageTimeoutA(window_, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y), SMTO_ABORTIFHUNG, 5000,
                                   &hit))
            return false;
        bool pressed = hit == HTCLIENT ? ::PostMessageA(window_, WM_LBUTTONDOWN, MK_LBUTTON, clientPoint(from_))
                                       : ::PostMessageA(window_, WM_NCLBUTTONDOWN, hit, MAKELPARAM(screen.x, screen.y));
        if (!pressed)
            return false;
        for (int i = 1; i <= dragSteps; ++i) {
            POINT at = {from_.x + (to_.x - from_.x) * i / dragSteps, from_.y + (to_.y - from_.y) * i / dragSteps};
            if (!::PostMessageA(window_, WM_MOUSEMOVE, MK_LBUTTON, clientPoint(at)))
                return false;
        }
        return true;
    }

    bool Release() { return ::PostMessageA(window_, WM_LBUTTONUP, 0, clientPoint(to_)) != 0; }

private:
    LPARAM clientPoint(POINT at) const {
        POINT p = {place_.left + at.x, place_.top + at.y};
        ::ScreenToClient(window_, &p);
        return MAKELPARAM(p.x, p.y);
    }

    HWND window_;
    POINT from_, to_;
    RECT place_ = {};
    bool placed_ = false;
};

// Whether the thread's capture comes to be held (or not) by the window
// within the limit.
bool AwaitCapture(HWND window, bool held, DWORD limitMs) {
    DWORD thread = ::GetWindowThreadProcessId(window, nullptr);
    auto holds = [&] {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        return ::GetGUIThreadInfo(thread, &info) && info.hwndCapture == window;
    };
    DWORD start = ::GetTickCount();
    while (holds() != held) {
        if (::GetTickCount() - start > limitMs)
            return false;
        ::Sleep(20);
    }
    return true;
}

}  // namespace

bool PostDrag(HWND window, POINT from, POINT to) {
    dragMessages drag(window, from, to);
    return drag.PressAndMove() && drag.Release();
}

bool DragCaptured(HWND window, POINT from, POINT to, DWORD limitMs) {
    dragMessages drag(window, from, to);
    return drag.PressAndMove() && AwaitCapture(window, true, limitMs) && drag.Release() &&
           AwaitCapture(window, false, limitMs);
}

bool PostKey(HWND window, int virtualKey) {
    LPARAM scan = static_cast<LPARAM>(::MapVirtualKeyA(static_cast<UINT>(virtualKey), MAPVK_VK_TO_VSC)) << 16;
    return ::PostMessageA(window, WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 1 | scan) &&
           ::PostMessageA(window, WM_KEYUP, static_cast<WPARAM>(virtualKey), static_cast<LPARAM>(1 | scan | 0xC0000000u));
}

bool PostClick(HWND window, POINT at) {
    LPARAM point = MAKELPARAM(at.x, at.y);
    return ::PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, point) && ::PostMessageA(window, WM_LBUTTONUP, 0, point);
}

}  // namespace vesk::testing
