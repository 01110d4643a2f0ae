#include "runtime/clientHandOver.h"

#include "vesk/frameClass.h"

namespace vesk {

namespace {

// A client that is still starting shows its frame within this; one that
// never does (no user interface) is left alone after it.
constexpr ULONGLONG frameBoundMs = 30000;
constexpr DWORD restoreBoundMs = 5000;

}  // namespace

// A modal dialog disables the frame, which then takes no keys.
HWND windowToBringForward(HWND frame) {
    HWND popup = GetLastActivePopup(frame);
    return popup && IsWindowVisible(popup) && IsWindowEnabled(popup) ? popup : frame;
}

HWND clientFrameOf(DWORD processId) {
    if (processId == 0)
        return nullptr;
    for (HWND frame = FindWindowExA(nullptr, nullptr, ui::clientFrameClass, nullptr); frame;
         frame = FindWindowExA(nullptr, frame, ui::clientFrameClass, nullptr)) {
        DWORD owner = 0;
        if (GetWindowThreadProcessId(frame, &owner) && owner == processId)
            return frame;
    }
    return nullptr;
}

// The restore is asked without waiting on the client's thread, which may
// be busy or hung; its end is waited for, within a bound.
void bringClientForward(HWND frame) {
    if (IsIconic(frame) && ShowWindowAsync(frame, SW_RESTORE)) {
        for (DWORD waited = 0; IsIconic(frame) && waited < restoreBoundMs; waited += 20)
            Sleep(20);
    }
    DWORD owner = 0;
    if (GetWindowThreadProcessId(frame, &owner))
        AllowSetForegroundWindow(owner);
    HWND active = windowToBringForward(frame);
    if (active != frame)
        BringWindowToTop(frame);  // the dialog comes with the window it belongs to
    SetForegroundWindow(active);
    BringWindowToTop(active);
    FlashWindow(frame, TRUE);
}

bool handOverToHolder(folderClaim& claim) {
    ULONGLONG end = GetTickCount64() + frameBoundMs;
    for (;;) {
        if (HWND frame = clientFrameOf(claim.holder())) {
            bringClientForward(frame);
            return true;
        }
        if (GetTickCount64() >= end)
            return true;
        // Meanwhile the holder may end (an Exit still saving): then this
        // start is the folder's client.
        if (claim.waitToHold(100))
            return false;
    }
}

}  // namespace vesk
