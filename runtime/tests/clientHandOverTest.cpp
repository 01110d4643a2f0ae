// A start that finds its folder held brings the running client forward:
// the window a person was last in, a dialog the client shows included, so
// that keys reach it at once. The choice is tested, not the foreground,
// which other programs on the display may take meanwhile.
#include <gtest/gtest.h>
#include <windows.h>

#include "runtime/clientHandOver.h"

namespace vesk {
namespace {

const char windowClass[] = "vesk.test.handOver";

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterPlainClass() {
    WNDCLASSA c = {};
    c.lpfnWndProc = &PlainProc;
    c.hInstance = GetModuleHandleA(nullptr);
    c.lpszClassName = windowClass;
    return RegisterClassA(&c) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// A shown top window, owned by another when one is given.
HWND ShownWindow(const char* caption, HWND owner) {
    DWORD style = owner ? WS_POPUP | WS_CAPTION | WS_SYSMENU : WS_OVERLAPPEDWINDOW;
    return CreateWindowExA(0, windowClass, caption, style | WS_VISIBLE, 20, 40, 300, 200, owner, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

// Opened as the client opens a modal dialog: its owner disabled, the
// dialog active.
void OpenModal(HWND owner, HWND dialog) {
    EnableWindow(owner, FALSE);
    SetActiveWindow(dialog);
}

void CloseModal(HWND owner, HWND dialog) {
    EnableWindow(owner, TRUE);
    ShowWindow(dialog, SW_HIDE);
    SetActiveWindow(owner);
}

// Steps in order on one frame: each window is made once, as Wine takes
// seconds to destroy one.
TEST(ClientHandOver, TheWindowAPersonWasLastInComesForwardADialogIncluded) {
    ASSERT_TRUE(RegisterPlainClass());
    HWND frame = ShownWindow("client", nullptr);
    ASSERT_TRUE(frame);
    SetActiveWindow(frame);
    EXPECT_EQ(windowToBringForward(frame), frame) << "no dialog: the main window";

    HWND about = ShownWindow("about", frame);
    ASSERT_TRUE(about);
    OpenModal(frame, about);
    EXPECT_EQ(windowToBringForward(frame), about) << "a modal dialog over the disabled main window";

    HWND box = ShownWindow("message box", about);
    ASSERT_TRUE(box);
    OpenModal(about, box);
    EXPECT_EQ(windowToBringForward(frame), box) << "a message box over that dialog";

    CloseModal(about, box);
    EXPECT_EQ(windowToBringForward(frame), about) << "the message box closed: the dialog again";
    CloseModal(frame, about);
    EXPECT_EQ(windowToBringForward(frame), frame) << "the dialog closed: the main window";

    DestroyWindow(box);
    DestroyWindow(about);
    DestroyWindow(frame);
}

}  // namespace
}  // namespace vesk
