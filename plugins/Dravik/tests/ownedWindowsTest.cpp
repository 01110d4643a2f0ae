// Floating (owned) windows put back above the window that owns them when
// they were left under it.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plugins/Dravik/ownedWindows.h"
#include "plugins/Dravik/tests/dravikTestSupport.h"

namespace vesk::ui::test {
namespace {

const char stackClass[] = "Dravik test stacked window";

void registerStackClass() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = ::DefWindowProcA;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = stackClass;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    ::RegisterClassA(&windowClass);  // a second registration fails harmlessly
}

// Top-level windows of the test, destroyed at the end of the case.
struct stackedWindows {
    std::vector<HWND> made;
    ~stackedWindows() {
        for (auto window = made.rbegin(); window != made.rend(); ++window)
            ::DestroyWindow(*window);
    }
    HWND make(const char* name, HWND owner, bool shown) {
        registerStackClass();
        DWORD style = (owner ? WS_POPUP | WS_CAPTION : WS_OVERLAPPEDWINDOW) | (shown ? WS_VISIBLE : 0);
        HWND window = ::CreateWindowExA(owner ? WS_EX_TOOLWINDOW : 0, stackClass, name, style, 40, 40, 300, 200,
                                        owner, nullptr, ::GetModuleHandleA(nullptr), nullptr);
        if (window)
            made.push_back(window);
        return window;
    }
};

// The windows' names from the top down, as the system stacks them.
std::vector<std::string> stackOf(const std::vector<HWND>& windows) {
    std::vector<std::string> names;
    for (HWND window = ::GetTopWindow(nullptr); window; window = ::GetWindow(window, GW_HWNDNEXT))
        if (std::find(windows.begin(), windows.end(), window) != windows.end()) {
            char name[32] = {};
            ::GetWindowTextA(window, name, sizeof name);
            names.push_back(name);
        }
    return names;
}

void putOnTop(HWND window) {
    ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

bool lowerThan(HWND window, HWND other) {
    for (HWND below = ::GetWindow(other, GW_HWNDNEXT); below; below = ::GetWindow(below, GW_HWNDNEXT))
        if (below == window)
            return true;
    return false;
}

// Wine, without a window manager, raises the window it gives the keyboard
// to over its floating windows, and takes that for the order once the X
// server has shown it: the floating windows go back above their owner, in
// their order, and stay there.
TEST(OwnedWindows, TheOnesLeftUnderTheirOwnerGoBackAboveItInTheirOrder) {
    stackedWindows windows;
    HWND owner = windows.make("owner", nullptr, true);
    ASSERT_TRUE(owner);
    HWND edit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 24, owner, nullptr,
                                  ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(edit);
    HWND hidden = windows.make("hidden", owner, false);
    HWND second = windows.make("second", owner, true);
    HWND first = windows.make("first", owner, true);
    ASSERT_TRUE(hidden && second && first);
    const std::vector<HWND> shown = {owner, second, first};
    pump();
    ASSERT_EQ(stackOf(shown), (std::vector<std::string>{"first", "second", "owner"}));

    ::SetForegroundWindow(owner);
    ::SetFocus(edit);
    if (!pumpUntil([&] { return lowerThan(first, owner) && lowerThan(second, owner); }, 10000))
        GTEST_SKIP() << "this platform keeps floating windows above their owner by itself";

    KeepOwnedWindowsAbove(owner);
    pump();
    EXPECT_EQ(stackOf(shown), (std::vector<std::string>{"first", "second", "owner"}));
    EXPECT_FALSE(::IsWindowVisible(hidden)) << "a hidden floating window is left hidden";
}

TEST(OwnedWindows, NothingMovesWhileTheyLieAboveTheirOwner) {
    stackedWindows windows;
    HWND owner = windows.make("owner", nullptr, true);
    HWND second = windows.make("second", owner, true);
    HWND first = windows.make("first", owner, true);
    ASSERT_TRUE(owner && second && first);
    HWND other = windows.make("other", nullptr, true);
    ASSERT_TRUE(other);
    putOnTop(other);
    const std::vector<HWND> all = {owner, second, first, other};
    std::vector<std::string> before = stackOf(all);
    KeepOwnedWindowsAbove(owner);
    EXPECT_EQ(stackOf(all), before) << "floating windows in their place are not put above another program's";
}

}  // namespace
}  // namespace vesk::ui::test
