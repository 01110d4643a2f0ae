// vskdrive <verb> [--wait SECONDS] --in CLASS [--caption TEXT] [--id N] [--hidden]
//          [--in CLASS ...] [arguments]
//
// Acts on another program's window as a user's input would arrive there:
// the window is named by a path of steps (see windowPath.h; "*" for any
// class) and only gets posted messages, messages without pointers, or
// WM_GETTEXT, which the system carries across processes.
//   find              prints the window's handle
//   caption           prints the window's caption
//   text              prints the text the window itself answers with
//                     (WM_GETTEXT, carried across processes by the system):
//                     a status bar's first pane, where the caption would be
//                     only the text it was made with
//   command ID        posts WM_COMMAND with the id
//   type TEXT         selects the box's text and posts the characters that
//                     replace it
//   key NAME...       posts key presses: Enter, Home, End, Up, Down, Tab,
//                     Escape, Space or a virtual-key number
//   click X Y         posts a left click at the client point
//   await-focus       waits (up to --wait) for the window to have its
//                     thread's keyboard focus (read, as by focus, once the
//                     thread is idle)
//   await-caret       waits (up to --wait) for the window to show its
//                     thread's caret (a text box does while it has the focus)
//   focus             prints "class|id|caption" of the window that has the
//                     keyboard focus in the window's thread, then of each
//                     window it lies in up to the window's top window; read
//                     once the thread has handled what it was handling
//   raise             brings the window to the top without activating it
//                     (a screenshot copies what the screen shows)
//   maximize, minimize, restore
//                     posts what the caption's boxes send (WM_SYSCOMMAND)
//   resize W H        gives the window that size, as a drag of its border
//                     ends
//   drag X Y X2 Y2    presses the left button at (X, Y) from the window's
//                     top left corner (on its frame or gripper when its
//                     hit test answers so), moves to (X2, Y2) in steps and
//                     releases there
//   count             prints the items of a list, tree or combo box
//   await-count N     waits (up to --wait) for at least N items
//   windows           prints "class|id|caption" of each visible window
//                     inside (to find how to name one)
//   children          prints "class|id|caption|shown" or "...|hidden" of
//                     each window directly inside, hidden ones too
//   rect              prints the window's "left,top,right,bottom" on the
//                     screen
//   docks CLASS       prints "caption|l,t,r,b" for each visible window of
//                     that class inside the frame (floating ones are top
//                     windows of their own), relative to the frame's top
//                     left; fails when one lies outside or has no size
//   end-session end|cancel|closeapp
//                     sends WM_QUERYENDSESSION and then WM_ENDSESSION with
//                     TRUE (end, closeapp) or FALSE (cancel, or the first
//                     answer refused the end), as the system does at a
//                     shutdown, and prints the first answer; with "end" and
//                     TRUE the window's process is ended the moment the
//                     second returns, as the system ends it; "closeapp"
//                     sends both with ENDSESSION_CLOSEAPP, as the Restart
//                     Manager does, and leaves the process to end itself.
//                     Fails (1) when the first answer refuses the end
// --hidden after a step lets it match a window not shown too (a frame
// still starting). --wait gives the window (and await-count) that long to
// appear. Exit
// codes: 0 done, 1 no such window or the condition failed, 2 bad
// arguments, 3 a message could not be posted.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "testing/screen/userInput.h"
#include "testing/screen/windowPath.h"

namespace {

using vesk::testing::windowStep;

struct request {
    std::string verb;
    std::vector<windowStep> path;
    std::vector<std::string> arguments;
    DWORD waitMs = 0;
};

bool ParseNumber(const char* text, long& number) {
    char* end = nullptr;
    number = std::strtol(text, &end, 0);
    return end && end != text && !*end;
}

bool ParseArguments(int argc, char** argv, request& r) {
    if (argc < 2)
        return false;
    r.verb = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        long number = 0;
        if (arg == "--in" && hasValue) {
            windowStep step;
            step.windowClass = argv[++i];
            if (step.windowClass == "*")
                step.windowClass.clear();
            r.path.push_back(step);
        } else if (arg == "--caption" && hasValue && !r.path.empty()) {
            r.path.back().caption = argv[++i];
            r.path.back().byCaption = true;
        } else if (arg == "--id" && hasValue && !r.path.empty() && ParseNumber(argv[++i], number)) {
            r.path.back().id = static_cast<int>(number);
            r.path.back().byId = true;
        } else if (arg == "--hidden" && !r.path.empty()) {
            r.path.back().hiddenToo = true;
        } else if (arg == "--wait" && hasValue && ParseNumber(argv[++i], number) && number >= 0 &&
                   number <= 3600) {
            r.waitMs = static_cast<DWORD>(number) * 1000;
        } else if (arg.rfind("--", 0) == 0) {
            return false;
        } else {
            r.arguments.push_back(arg);
        }
    }
    return !r.path.empty();
}

HWND WaitForWindow(const request& r) {
    DWORD start = ::GetTickCount();
    for (;;) {
        HWND window = vesk::testing::FindWindowByPath(r.path);
        if (window || ::GetTickCount() - start >= r.waitMs)
            return window;
        ::Sleep(100);
    }
}

bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (::PostMessageA(window, message, wParam, lParam))
        return true;
    std::fprintf(stderr, "vskdrive: cannot post message %u (error %lu)\n", message, ::GetLastError());
    return false;
}

int KeyCode(const std::string& name) {
    static const struct {
        const char* name;
        int code;
    } keys[] = {{"Enter", VK_RETURN}, {"Home", VK_HOME}, {"End", VK_END},       {"Up", VK_UP},
                {"Down", VK_DOWN},    {"Tab", VK_TAB},   {"Escape", VK_ESCAPE}, {"Space", VK_SPACE}};
    for (const auto& key : keys)
        if (name == key.name)
            return key.code;
    long number = 0;
    return ParseNumber(name.c_str(), number) && number > 0 && number < 256 ? static_cast<int>(number) : 0;
}

bool PressKey(HWND window, int code) {
    if (vesk::testing::PostKey(window, code))
        return true;
    std::fprintf(stderr, "vskdrive: cannot post key %d (error %lu)\n", code, ::GetLastError());
    return false;
}

// Items of the common list controls; -1 for another kind of window or no
// answer.
long ItemCount(HWND window) {
    std::string windowClass = vesk::testing::WindowClassOf(window);
    UINT message = 0;
    if (windowClass == WC_LISTVIEWA)
        message = LVM_GETITEMCOUNT;
    else if (windowClass == WC_TREEVIEWA)
        message = TVM_GETCOUNT;
    else if (windowClass == WC_COMBOBOXA || windowClass == WC_COMBOBOXEXA)
        message = CB_GETCOUNT;
    else
        return -1;
    DWORD_PTR answer = 0;
    if (!::SendMessageTimeoutA(window, message, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer))
        return -1;
    return static_cast<long>(answer);
}

int Docks(HWND frame, const std::string& dockClass) {
    RECT frameRect = {};
    if (!::GetWindowRect(frame, &frameRect))
        return 1;
    int result = 0, docked = 0;
    for (HWND dock : vesk::testing::VisibleDescendants(frame, dockClass)) {
        RECT place = {};
        if (!::GetWindowRect(dock, &place))
            continue;
        ++docked;
        std::printf("%s|%ld,%ld,%ld,%ld\n", vesk::testing::WindowCaptionOf(dock).c_str(),
                    place.left - frameRect.left, place.top - frameRect.top, place.right - frameRect.left,
                    place.bottom - frameRect.top);
        bool sized = place.right > place.left && place.bottom > place.top;
        bool inside = place.left >= frameRect.left && place.top >= frameRect.top &&
                      place.right <= frameRect.right && place.bottom <= frameRect.bottom;
        if (!sized || !inside) {
            std::fprintf(stderr, "vskdrive: %s lies outside the frame or has no size\n",
                         vesk::testing::WindowCaptionOf(dock).c_str());
            result = 1;
        }
    }
    if (docked == 0) {
        std::fprintf(stderr, "vskdrive: no window docked\n");
        result = 1;
    }
    return result;
}

int AwaitCount(HWND window, const request& r, long wanted) {
    DWORD start = ::GetTickCount();
    long count = ItemCount(window);
    while (count < wanted && ::GetTickCount() - start < r.waitMs) {
        ::Sleep(100);
        count = ItemCount(window);
    }
    std::printf("%ld\n", count);
    return count >= wanted ? 0 : 1;
}

// The window's thread as it is once it has ended what it was doing: a
// focus moved in two steps (a window that hands it on to its child) is not
// seen half-way. A thread that does not answer is read as it is.
bool ThreadInfoWhenIdle(HWND window, GUITHREADINFO& info) {
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &ignored);
    info = {};
    info.cbSize = sizeof info;
    return ::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info) != 0;
}

HWND FocusOfThread(HWND window) {
    GUITHREADINFO info;
    return ThreadInfoWhenIdle(window, info) ? info.hwndFocus : nullptr;
}

bool HasFocus(HWND window) { return FocusOfThread(window) == window; }

bool ShowsCaret(HWND window) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return ::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info) && info.hwndCaret == window &&
           (info.flags & GUI_CARETBLINKING);
}

void PrintWindowLine(HWND window) {
    std::printf("%s|%d|%s\n", vesk::testing::WindowClassOf(window).c_str(), ::GetDlgCtrlID(window),
                vesk::testing::WindowCaptionOf(window).c_str());
}

// "class|caption of process N", or "none": where a lost focus went.
std::string Describe(HWND window) {
    if (!window)
        return "none";
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    return vesk::testing::WindowClassOf(window) + "|" + vesk::testing::WindowCaptionOf(window) + " of process " +
           std::to_string(process);
}

int PrintFocus(HWND window) {
    GUITHREADINFO info;
    if (!ThreadInfoWhenIdle(window, info) || !info.hwndFocus) {
        // Whether the thread lost the activation, and to what, tells a
        // focus the program dropped from one the system took away.
        std::fprintf(stderr, "vskdrive: no window of that thread has the focus (active: %s; foreground: %s)\n",
                     Describe(info.hwndActive).c_str(), Describe(::GetForegroundWindow()).c_str());
        return 1;
    }
    HWND focus = info.hwndFocus;
    for (HWND at = focus; at; at = (::GetWindowLongPtrA(at, GWL_STYLE) & WS_CHILD) ? ::GetParent(at) : nullptr)
        PrintWindowLine(at);
    return 0;
}

int Await(HWND window, const request& r, bool (*condition)(HWND), const char* failure) {
    DWORD start = ::GetTickCount();
    while (!condition(window)) {
        if (::GetTickCount() - start >= r.waitMs) {
            std::fprintf(stderr, "vskdrive: %s\n", failure);
            return 1;
        }
        ::Sleep(50);
    }
    return 0;
}

int PrintOwnText(HWND window) {
    char text[512] = "";
    DWORD_PTR length = 0;
    if (!::SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                               10000, &length)) {
        std::fprintf(stderr, "vskdrive: the window did not answer (error %lu)\n", ::GetLastError());
        return 3;
    }
    std::printf("%s\n", std::string(text, std::min<std::size_t>(length, sizeof text - 1)).c_str());
    return 0;
}

bool SendWithin(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR& answer) {
    if (::SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, 30000, &answer))
        return true;
    std::fprintf(stderr, "vskdrive: message %u was not answered (error %lu)\n", message, ::GetLastError());
    return false;
}

enum class sessionEnd { cancel, end, closeApp };

// As the system tells an end: WM_QUERYENDSESSION, then WM_ENDSESSION with
// TRUE only when every window agreed (a refusal cancels the end: FALSE).
// A log off or shutdown ends the process once the second returns; the
// Restart Manager's close (ENDSESSION_CLOSEAPP) leaves the program to end
// itself.
int EndSession(HWND window, sessionEnd how) {
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    // Opened first: once the end is told there is no time to look it up.
    HANDLE handle = how == sessionEnd::end ? ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, process) : nullptr;
    if (how == sessionEnd::end && !handle) {
        std::fprintf(stderr, "vskdrive: cannot open process %lu (error %lu)\n", process, ::GetLastError());
        return 3;
    }
    LPARAM reason = how == sessionEnd::closeApp ? ENDSESSION_CLOSEAPP : 0;
    DWORD_PTR agreed = 0, ignored = 0;
    bool told = SendWithin(window, WM_QUERYENDSESSION, 0, reason, agreed);
    bool ends = told && agreed && how != sessionEnd::cancel;
    told = told && SendWithin(window, WM_ENDSESSION, ends ? TRUE : FALSE, reason, ignored);
    if (handle) {
        if (told && ends &&
            (!::TerminateProcess(handle, 0) || ::WaitForSingleObject(handle, 30000) != WAIT_OBJECT_0)) {
            std::fprintf(stderr, "vskdrive: cannot end process %lu (error %lu)\n", process, ::GetLastError());
            told = false;
        }
        ::CloseHandle(handle);
    }
    if (!told)
        return 3;
    std::printf("%lu\n", static_cast<unsigned long>(agreed));
    return agreed ? 0 : 1;
}

int Act(HWND window, const request& r) {
    const std::vector<std::string>& a = r.arguments;
    long first = 0, second = 0;
    if (r.verb == "find" && a.empty()) {
        std::printf("%p\n", static_cast<void*>(window));
        return 0;
    }
    if (r.verb == "caption" && a.empty()) {
        std::printf("%s\n", vesk::testing::WindowCaptionOf(window).c_str());
        return 0;
    }
    if (r.verb == "text" && a.empty())
        return PrintOwnText(window);
    if (r.verb == "command" && a.size() == 1 && ParseNumber(a[0].c_str(), first))
        return Post(window, WM_COMMAND, static_cast<WPARAM>(first), 0) ? 0 : 3;
    if (r.verb == "type" && a.size() == 1) {
        if (!Post(window, EM_SETSEL, 0, -1))
            return 3;
        for (unsigned char c : a[0])
            if (!Post(window, WM_CHAR, c, 1))
                return 3;
        return 0;
    }
    if (r.verb == "key" && !a.empty()) {
        for (const std::string& name : a)
            if (!KeyCode(name))
                return 2;
        for (const std::string& name : a)
            if (!PressKey(window, KeyCode(name)))
                return 3;
        return 0;
    }
    if (r.verb == "click" && a.size() == 2 && ParseNumber(a[0].c_str(), first) &&
        ParseNumber(a[1].c_str(), second)) {
        if (vesk::testing::PostClick(window, POINT{first, second}))
            return 0;
        std::fprintf(stderr, "vskdrive: cannot post a click (error %lu)\n", ::GetLastError());
        return 3;
    }
    if (r.verb == "await-focus" && a.empty())
        return Await(window, r, &HasFocus, "the window did not get the focus");
    if (r.verb == "await-caret" && a.empty())
        return Await(window, r, &ShowsCaret, "the window shows no caret");
    if (r.verb == "focus" && a.empty())
        return PrintFocus(window);
    if (r.verb == "raise" && a.empty()) {
        if (::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE))
            return 0;
        std::fprintf(stderr, "vskdrive: cannot raise the window (error %lu)\n", ::GetLastError());
        return 3;
    }
    if ((r.verb == "maximize" || r.verb == "minimize" || r.verb == "restore") && a.empty()) {
        WPARAM box = r.verb == "maximize" ? SC_MAXIMIZE : r.verb == "minimize" ? SC_MINIMIZE : SC_RESTORE;
        return Post(window, WM_SYSCOMMAND, box, 0) ? 0 : 3;
    }
    if (r.verb == "resize" && a.size() == 2 && ParseNumber(a[0].c_str(), first) &&
        ParseNumber(a[1].c_str(), second) && first > 0 && second > 0) {
        if (::SetWindowPos(window, nullptr, 0, 0, static_cast<int>(first), static_cast<int>(second),
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE))
            return 0;
        std::fprintf(stderr, "vskdrive: cannot resize the window (error %lu)\n", ::GetLastError());
        return 3;
    }
    if (r.verb == "drag" && a.size() == 4) {
        long numbers[4];
        for (int i = 0; i < 4; ++i)
            if (!ParseNumber(a[i].c_str(), numbers[i]))
                return 2;
        return vesk::testing::PostDrag(window, POINT{numbers[0], numbers[1]}, POINT{numbers[2], numbers[3]}) ? 0 : 3;
    }
    if (r.verb == "count" && a.empty()) {
        long count = ItemCount(window);
        std::printf("%ld\n", count);
        return count >= 0 ? 0 : 1;
    }
    if (r.verb == "await-count" && a.size() == 1 && ParseNumber(a[0].c_str(), first))
        return AwaitCount(window, r, first);
    if (r.verb == "windows" && a.empty()) {
        for (HWND inner : vesk::testing::VisibleDescendants(window, ""))
            PrintWindowLine(inner);
        return 0;
    }
    if (r.verb == "children" && a.empty()) {
        for (HWND inner = ::GetWindow(window, GW_CHILD); inner; inner = ::GetWindow(inner, GW_HWNDNEXT))
            std::printf("%s|%d|%s|%s\n", vesk::testing::WindowClassOf(inner).c_str(), ::GetDlgCtrlID(inner),
                        vesk::testing::WindowCaptionOf(inner).c_str(), ::IsWindowVisible(inner) ? "shown" : "hidden");
        return 0;
    }
    if (r.verb == "rect" && a.empty()) {
        RECT place = {};
        if (!::GetWindowRect(window, &place))
            return 1;
        std::printf("%ld,%ld,%ld,%ld\n", place.left, place.top, place.right, place.bottom);
        return 0;
    }
    if (r.verb == "docks" && a.size() == 1)
        return Docks(window, a[0]);
    if (r.verb == "end-session" && a.size() == 1) {
        if (a[0] == "end")
            return EndSession(window, sessionEnd::end);
        if (a[0] == "cancel")
            return EndSession(window, sessionEnd::cancel);
        if (a[0] == "closeapp")
            return EndSession(window, sessionEnd::closeApp);
    }
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    request r;
    if (!ParseArguments(argc, argv, r)) {
        std::fprintf(stderr,
                     "usage: vskdrive "
                     "<find|caption|text|command|type|key|click|await-focus|await-caret|focus|raise|maximize|minimize|"
                     "restore|resize|drag|count|await-count|windows|children|rect|docks|end-session>"
                     " [--wait S] "
                     "--in CLASS [--caption TEXT] [--id N] [--in ...] [arguments]\n");
        return 2;
    }
    HWND window = WaitForWindow(r);
    if (!window) {
        std::fprintf(stderr, "vskdrive: no such window\n");
        return 1;
    }
    int result = Act(window, r);
    if (result == 2)
        std::fprintf(stderr, "vskdrive: bad arguments for %s\n", r.verb.c_str());
    std::fflush(stdout);
    return result;
}
