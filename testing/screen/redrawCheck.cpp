#include "testing/screen/redrawCheck.h"

#include <algorithm>

#include "testing/screen/screenCapture.h"

namespace vesk::testing {

namespace {

// Settled: unchanged over settledSteps steps (the platform's own late
// changes, such as a caption's active state, come within that).
constexpr DWORD settleStepMs = 150;
constexpr int settledSteps = 3;

bool SameImage(const rgbImage& a, const rgbImage& b) {
    return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

// The window's thread has handled what was sent to it, and has painted
// what it left invalid, as it does once it gets the processor: on a busy
// machine that can take longer than the settling steps. Nothing is
// invalidated here, so what was changed without being invalidated stays.
void LetItCatchUp(HWND window) {
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &ignored);
    ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// The caret's colour in a capture: no window paints this.
constexpr unsigned char caretCover[3] = {255, 0, 255};

}  // namespace

void SleepFor(DWORD ms) { ::Sleep(ms); }

rgbImage CaptureWithoutCaret(HWND window) {
    rgbImage image = CaptureWindow(window);
    GUITHREADINFO thread = {};
    thread.cbSize = sizeof thread;
    DWORD id = window ? ::GetWindowThreadProcessId(window, nullptr) : 0;
    RECT shown;
    if (image.empty() || !id || !::GetGUIThreadInfo(id, &thread) || !thread.hwndCaret || !ShownArea(window, shown))
        return image;
    RECT caret = thread.rcCaret;
    ::MapWindowPoints(thread.hwndCaret, nullptr, reinterpret_cast<POINT*>(&caret), 2);
    ::InflateRect(&caret, 1, 1);  // what a caret's drawing may touch around it
    RECT covered;
    if (!::IntersectRect(&covered, &caret, &shown))
        return image;
    for (LONG y = covered.top; y < covered.bottom; ++y)
        for (LONG x = covered.left; x < covered.right; ++x) {
            std::size_t at = (static_cast<std::size_t>(y - shown.top) * static_cast<std::size_t>(image.width) +
                              static_cast<std::size_t>(x - shown.left)) * 3;
            std::copy(caretCover, caretCover + 3, image.rgb.begin() + static_cast<std::ptrdiff_t>(at));
        }
    return image;
}

rgbImage CaptureSettled(HWND window, const letRun& wait, DWORD limitMs) {
    DWORD start = ::GetTickCount();
    wait(settleStepMs);
    LetItCatchUp(window);
    rgbImage last = CaptureWithoutCaret(window);
    int unchanged = 0;
    for (;;) {
        wait(settleStepMs);
        LetItCatchUp(window);
        rgbImage next = CaptureWithoutCaret(window);
        unchanged = SameImage(last, next) ? unchanged + 1 : 0;
        last = std::move(next);
        if (unchanged >= settledSteps || ::GetTickCount() - start >= limitMs)
            return last;
    }
}

void RedrawWhole(HWND window) {
    ::RedrawWindow(window, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

std::size_t DifferingPixels(const rgbImage& a, const rgbImage& b, RECT* box) {
    if (a.width != b.width || a.height != b.height || a.empty() || b.empty()) {
        if (box)
            *box = RECT{0, 0, std::max(a.width, b.width), std::max(a.height, b.height)};
        return std::max(a.pixelCount(), b.pixelCount());
    }
    std::size_t count = 0;
    RECT around = {a.width, a.height, 0, 0};
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) +
                              static_cast<std::size_t>(x)) * 3;
            if (a.rgb[at] == b.rgb[at] && a.rgb[at + 1] == b.rgb[at + 1] && a.rgb[at + 2] == b.rgb[at + 2])
                continue;
            ++count;
            around.left = std::min<LONG>(around.left, x);
            around.top = std::min<LONG>(around.top, y);
            around.right = std::max<LONG>(around.right, x + 1);
            around.bottom = std::max<LONG>(around.bottom, y + 1);
        }
    if (box)
        *box = count ? around : RECT{0, 0, 0, 0};
    return count;
}

redrawCheck CheckAgainstRedraw(HWND window, const letRun& wait, DWORD limitMs) {
    redrawCheck check;
    check.settled = CaptureSettled(window, wait, limitMs);
    RedrawWhole(window);
    DWORD start = ::GetTickCount();
    std::size_t fewest = 0;
    for (bool first = true;; first = false) {
        wait(settleStepMs);
        rgbImage now = CaptureWithoutCaret(window);
        RECT box;
        std::size_t differing = DifferingPixels(check.settled, now, &box);
        if (first || differing < fewest) {
            fewest = differing;
            check.redrawn = std::move(now);
            check.differing = differing;
            check.box = box;
        }
        if (differing == 0 || ::GetTickCount() - start >= limitMs)
            break;
    }
    check.same = check.differing == 0 && !check.settled.empty();
    return check;
}

}  // namespace vesk::testing
