// Minimizing to the tray and starting minimized. Xvfb has no taskbar, so
// the taskbar button cannot be seen: what shows is the frame hidden while
// the tray icon stays, and the icon's click bringing the frame back, active
// and with the keyboard focus where it was.
#include <windows.h>
#include <shellapi.h>

#include "plugins/Dravik/tests/dravikTestSupport.h"
#include "plugins/ui/tests/mainWindowTestSupport.h"
#include "plugins/ui/tests/trayIconShown.h"
#include "plugins/ui/trayCtrl.h"

namespace vesk::ui::test {
namespace {

class trayMinimize : public mainWindow {
protected:
    void SetUp() override {
        mainWindow::SetUp();
        saved = {control().MinimizeToTray(), control().MinimizeOnStart(), control().ShowInTray()};
        tray = CreateTrayCtrl();
        ASSERT_NE(tray, nullptr);
        // Wine's notification area may still be starting with the first test.
        ASSERT_TRUE(pumpUntil([this] { return tray->Add() == 1; }));
        showNormal();
    }
    void TearDown() override {
        control().SetMinimizeToTray(saved[0]);
        control().SetMinimizeOnStart(saved[1]);
        control().SetShowInTray(saved[2]);
        showNormal();
        if (tray)
            static_cast<IcoreObject*>(tray)->releaseCore();
    }
    void showNormal() {
        ::ShowWindow(frameWindow(), SW_SHOWNORMAL);
        pump();
    }
    // What the shell sends the frame for a left click on the icon.
    void clickIcon() {
        ::SendMessageA(frameWindow(), VTrayCtrl::callbackMessage, 0, WM_LBUTTONDOWN);
        pump();
    }
    // What the caption's boxes send.
    void captionBox(WPARAM command) {
        ::SendMessageA(frameWindow(), WM_SYSCOMMAND, command, 0);
        pump();
    }
    // As the layout leaves the frame: hidden, the focus in the active result
    // window, which takes no keys.
    void leaveAsTheLayoutDoes() {
        ::ShowWindow(frameWindow(), SW_HIDE);
        pump();
        HWND client = ::FindWindowExA(frameWindow(), nullptr, "MDIClient", nullptr);
        auto result = reinterpret_cast<HWND>(::SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
        ASSERT_NE(result, nullptr);
        ::SetFocus(result);
        pump();
    }
    // The window holding the test thread's caret while it shows.
    static HWND caretShownIn() {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        if (!::GetGUIThreadInfo(::GetCurrentThreadId(), &info) || !(info.flags & GUI_CARETBLINKING))
            return nullptr;
        return info.hwndCaret;
    }

    std::vector<int> saved;
    VTrayCtrl* tray = nullptr;
};

struct minimizeCase {
    const char* name;
    int minimizeToTray;
    int showInTray;
    bool hidden;  // no window left but the tray icon
};

const minimizeCase minimizeCases[] = {
    {"to the tray", 1, 1, true},
    {"to the tray without a tray icon keeps the window", 1, 0, false},
    {"not to the tray", 0, 1, false},
};

TEST_F(trayMinimize, MinimizingHidesTheFrameOnlyWhenItGoesToTheTray) {
    for (const minimizeCase& c : minimizeCases) {
        control().SetMinimizeToTray(c.minimizeToTray);
        control().SetShowInTray(c.showInTray);
        showNormal();
        ::ShowWindow(frameWindow(), SW_MINIMIZE);
        pump();
        EXPECT_TRUE(::IsIconic(frameWindow())) << c.name;
        EXPECT_EQ(::IsWindowVisible(frameWindow()) == 0, c.hidden) << c.name;
        EXPECT_TRUE(TrayIconShown(frameWindow())) << c.name;

        clickIcon();
        EXPECT_FALSE(::IsIconic(frameWindow())) << c.name;
        EXPECT_TRUE(::IsWindowVisible(frameWindow())) << c.name;
        EXPECT_EQ(::GetForegroundWindow(), frameWindow()) << c.name;
    }
}

struct comingBackCase {
    const char* name;
    int minimizeToTray;  // back by the icon's click, else by the caption's restore box
    bool otherWindowMeanwhile;     // another window is active while the frame is minimized
    bool activatedWhileMinimized;  // as a window manager may do before it restores
    bool focusedWindowGoes;        // the window that had the focus is destroyed meanwhile
    bool focusTakesNoKeys = false;  // the focus was in a plain window, not in a control
};

const comingBackCase comingBackCases[] = {
    {"from the tray", 1, false, false, false},
    {"from the tray, activated while minimized", 1, false, true, false},
    {"from the tray, the focused window gone", 1, false, false, true},
    {"from the tray, the focus in a window that takes no keys", 1, false, false, false, true},
    {"from a minimize", 0, false, false, false},
    {"from a minimize, another window active meanwhile", 0, true, false, false},
    {"from a minimize, activated while minimized after another window", 0, true, true, false},
    {"from a minimize, the focused window gone", 0, false, false, true},
    {"from a minimize, the focus in a window that takes no keys", 0, false, false, false, true},
};

TEST_F(trayMinimize, TheFrameComesBackActiveWithTheFocusWhereItWas) {
    HWND frame = frameWindow();
    HWND query = dockedQueryEdit();
    ASSERT_NE(query, nullptr);
    for (const comingBackCase& c : comingBackCases) {
        control().SetMinimizeToTray(c.minimizeToTray);
        control().SetShowInTray(1);
        showNormal();
        ::SetForegroundWindow(frame);
        ::SetActiveWindow(frame);
        HWND edit = ::CreateWindowExA(0, c.focusTakesNoKeys ? "STATIC" : "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 100,
                                      20, frame, nullptr, nullptr, nullptr);
        ASSERT_NE(edit, nullptr);
        ::SetFocus(edit);
        pump();
        ASSERT_EQ(::GetFocus(), edit) << c.name;

        captionBox(SC_MINIMIZE);
        ASSERT_TRUE(::IsIconic(frame)) << c.name;
        HWND other = nullptr;
        if (c.otherWindowMeanwhile) {
            other = ::CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 200, 80,
                                      nullptr, nullptr, nullptr, nullptr);
            ASSERT_NE(other, nullptr);
            ::SetActiveWindow(other);
            pump();
            ASSERT_EQ(::GetActiveWindow(), other) << c.name;
        }
        if (c.activatedWhileMinimized) {
            ::SetActiveWindow(frame);
            pump();
        }
        if (c.focusedWindowGoes)
            ::DestroyWindow(edit);
        if (c.minimizeToTray)
            clickIcon();
        else
            captionBox(SC_RESTORE);

        EXPECT_FALSE(::IsIconic(frame)) << c.name;
        EXPECT_TRUE(::IsWindowVisible(frame)) << c.name;
        EXPECT_EQ(::GetForegroundWindow(), frame) << c.name;
        EXPECT_EQ(::GetActiveWindow(), frame) << c.name;
        HWND wanted = c.focusedWindowGoes || c.focusTakesNoKeys ? query : edit;
        EXPECT_EQ(::GetFocus(), wanted) << c.name;
        EXPECT_TRUE(pumpUntil([wanted] { return caretShownIn() == wanted; }, 30000)) << c.name;
        if (other)
            ::DestroyWindow(other);
        if (::IsWindow(edit))
            ::DestroyWindow(edit);
    }
}

TEST_F(trayMinimize, ShowingTheFrameAtStartPutsTheFocusAndCaretInTheQueryBox) {
    HWND frame = frameWindow();
    HWND query = dockedQueryEdit();
    ASSERT_NE(query, nullptr);
    control().SetMinimizeOnStart(0);
    ASSERT_NO_FATAL_FAILURE(leaveAsTheLayoutDoes());
    ASSERT_NE(::GetFocus(), query);

    EXPECT_TRUE(control().ShowMainWindow());
    pump();
    EXPECT_TRUE(::IsWindowVisible(frame));
    EXPECT_EQ(::GetActiveWindow(), frame);
    EXPECT_EQ(::GetFocus(), query);
    EXPECT_TRUE(pumpUntil([query] { return caretShownIn() == query; }, 30000));
}

// Started minimized, the frame left the focus where the layout put it, in
// the result window, which takes no keys: its first restore gives the focus
// to the query box.
TEST_F(trayMinimize, AFrameStartedMinimizedComesBackWithTheFocusInTheQueryBox) {
    HWND frame = frameWindow();
    HWND query = dockedQueryEdit();
    ASSERT_NE(query, nullptr);
    control().SetMinimizeToTray(0);
    control().SetMinimizeOnStart(1);
    control().SetShowInTray(0);
    ASSERT_NO_FATAL_FAILURE(leaveAsTheLayoutDoes());

    EXPECT_TRUE(control().ShowMainWindow());
    pump();
    ASSERT_TRUE(::IsIconic(frame));
    captionBox(SC_RESTORE);
    EXPECT_FALSE(::IsIconic(frame));
    EXPECT_EQ(::GetActiveWindow(), frame);
    EXPECT_EQ(::GetFocus(), query);
    EXPECT_TRUE(pumpUntil([query] { return caretShownIn() == query; }, 30000));
}

TEST_F(trayMinimize, TheIconsClickMinimizesAShownFrameToTheTray) {
    control().SetMinimizeToTray(1);
    control().SetShowInTray(1);
    clickIcon();
    EXPECT_TRUE(::IsIconic(frameWindow()));
    EXPECT_FALSE(::IsWindowVisible(frameWindow()));
    clickIcon();
    EXPECT_FALSE(::IsIconic(frameWindow()));
    EXPECT_TRUE(::IsWindowVisible(frameWindow()));
}

TEST_F(trayMinimize, StartingMinimizedLeavesOnlyTheTrayIconWhichBringsTheFrameBack) {
    control().SetMinimizeToTray(0);
    control().SetMinimizeOnStart(1);
    control().SetShowInTray(1);
    ::ShowWindow(frameWindow(), SW_HIDE);  // as the frame is before its first showing
    pump();
    EXPECT_TRUE(control().ShowMainWindow());
    pump();
    EXPECT_TRUE(::IsIconic(frameWindow()));
    EXPECT_FALSE(::IsWindowVisible(frameWindow()));
    clickIcon();
    EXPECT_FALSE(::IsIconic(frameWindow()));
    EXPECT_TRUE(::IsWindowVisible(frameWindow()));
}

TEST_F(trayMinimize, StartingMinimizedWithoutATrayIconKeepsTheWindowToComeBackBy) {
    control().SetMinimizeOnStart(1);
    control().SetShowInTray(0);
    ::ShowWindow(frameWindow(), SW_HIDE);
    pump();
    EXPECT_TRUE(control().ShowMainWindow());
    pump();
    EXPECT_TRUE(::IsIconic(frameWindow()));
    EXPECT_TRUE(::IsWindowVisible(frameWindow())) << "hidden with no icon, nothing could show it again";
}

}  // namespace
}  // namespace vesk::ui::test
