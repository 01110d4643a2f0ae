// The main window in the test's own process: the menu bar and its
// tracking, the main window's commands, closing, the tab stops and the
// toolbars' tips and switches.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>

#include "extern/rsrc/rsrcIds.h"
#include "plugins/Dravik/tests/dravikTestSupport.h"
#include "plugins/Dravik/wndProc.h"
#include "plugins/ui/dockTransferWnd.h"
#include "plugins/ui/hostDockWnd.h"
#include "plugins/ui/layoutWindows.h"
#include "plugins/ui/listServices.h"
#include "plugins/ui/tests/mainWindowTestSupport.h"

namespace vesk::ui::test {
namespace {

// Looks a button up by its command id, not by its index, and reads at most 63 characters of its
// text.
std::string ButtonText(HWND toolBar, int command) {
    char text[64] = "";
    ::SendMessageA(toolBar, TB_GETBUTTONTEXTA, command, reinterpret_cast<LPARAM>(text));
    return text;
}

// Sends the id as a menu would, with the id in WPARAM and lParam 0, and returns the frame's answer
// to the command.
LRESULT Command(HWND frame, int id) { return ::SendMessageA(frame, WM_COMMAND, static_cast<WPARAM>(id), 0); }

// Each row gives the button's command id, its text and the commands its popup must hold. A row's
// index in the table must be the index at which FindMenu finds that button. GetMenuState answers
// 0xFFFFFFFF for an item that is not in the popup.
TEST_F(mainWindow, TheMenuBarHasItsSixMenusWithTheirItems) {
    struct button {
        int command;
        const char* text;
        std::vector<int> items;
    };
    const button buttons[] = {
        {254, "&File", {40023, 40024, 40042, 40025}},
        {258, "&View", {40035, 40036, 40037, 40038, 40062, 40063, 40064, 40065, 40069, 40056, 40061}},
        {257, "&Search", {40049, 40044, 40080, 40006, 40045, 40051}},
        {256, "&Tools", {40041, 40043}},
        {188, "&Window", {40067, 40068}},
        {255, "&Help", {40029, 40030, 40028, 40070}},
    };
    VDockMenu& bar = menu();
    ASSERT_EQ(bar.MenuCount(), 6);
    for (int index = 0; index < 6; ++index) {
        const button& expected = buttons[index];
        EXPECT_EQ(bar.FindMenu(expected.command), index);
        EXPECT_EQ(ButtonText(bar.ToolBarHandle(), expected.command), expected.text);
        HMENU popup = bar.GetPopup(index);
        ASSERT_NE(popup, nullptr) << expected.text;
        for (int item : expected.items)
            EXPECT_NE(::GetMenuState(popup, item, MF_BYCOMMAND), 0xFFFFFFFFu) << expected.text << " " << item;
    }
    // A command that belongs to no button gives -1.
    EXPECT_EQ(bar.FindMenu(-1), -1);
}

TEST_F(mainWindow, TheStatusBarShowsTheStartTexts) {
    HWND status = ::FindWindowExA(frameWindow(), nullptr, STATUSCLASSNAMEA, nullptr);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(paneText(status, 0), "Ready");
    EXPECT_EQ(paneText(status, 1), "Connections: 0");
    EXPECT_EQ(paneText(status, 2), "DL: 0  UL: 0");
}

// Two commands toggle each window. Each is sent twice, so every window ends as it started, and the
// next pair begins from the same state.
TEST_F(mainWindow, EachToggleCommandHidesAShownWindowAndShowsItAgain) {
    const std::pair<int, layoutSlot> toggles[] = {
        {40035, layoutSlot::hostWindow},      {40079, layoutSlot::hostWindow},
        {40036, layoutSlot::historyWindow},   {40076, layoutSlot::historyWindow},
        {40037, layoutSlot::statisticsWindow}, {40078, layoutSlot::statisticsWindow},
        {40038, layoutSlot::transferWindow},  {40077, layoutSlot::transferWindow},
        {40062, layoutSlot::connectToolBar},  {40063, layoutSlot::searchToolBar},
        {40064, layoutSlot::transferToolBar}, {40065, layoutSlot::viewToolBar},
    };
    for (const auto& [command, slot] : toggles) {
        IDockWnd* window = control().LayoutWindow(slot);
        ASSERT_NE(window, nullptr) << command;
        int before = window->GetVisible();
        Command(frameWindow(), command);
        EXPECT_EQ(window->GetVisible(), !before) << command;
        EXPECT_EQ(::IsWindowVisible(window->GetContainerHandle()) != 0, !before) << command;
        Command(frameWindow(), command);
        EXPECT_EQ(window->GetVisible(), before) << command;
    }
}

// Checks that the menu check and the toolbar button follow the window's own Show and Hide calls,
// not only the commands. Each step is pumped, because the check and the button state are updated
// through messages.
TEST_F(mainWindow, TheViewMenuAndToolbarFollowAWindowHiddenAnyWay) {
    HMENU view = menu().PopupOf(258);
    IDockWnd* viewBar = control().LayoutWindow(layoutSlot::viewToolBar);
    HWND buttons = interfaceCast<IDockToolBarWnd>(viewBar)->GetToolBarHandle();
    const struct {
        layoutSlot slot;
        int item;
        int button;
    } windows[] = {
        {layoutSlot::hostWindow, 40035, 40058},
        {layoutSlot::historyWindow, 40036, 40059},
        {layoutSlot::statisticsWindow, 40037, 40060},
        {layoutSlot::transferWindow, 40038, 40066},
    };
    for (const auto& w : windows) {
        IDockWnd* window = control().LayoutWindow(w.slot);
        window->Show();
        pump();
        EXPECT_TRUE(Checked(view, w.item)) << w.item;
        EXPECT_TRUE(::SendMessageA(buttons, TB_ISBUTTONPRESSED, w.button, 0)) << w.button;
        window->Hide();  // as its own close box does
        pump();
        EXPECT_FALSE(Checked(view, w.item)) << w.item;
        EXPECT_FALSE(::SendMessageA(buttons, TB_ISBUTTONPRESSED, w.button, 0)) << w.button;
        // The view toolbar's button shows it again.
        ::SendMessageA(viewBar->GetContainerHandle(), WM_COMMAND, w.button, 0);
        pump();
        EXPECT_TRUE(window->GetVisible()) << w.button;
        EXPECT_TRUE(Checked(view, w.item)) << w.item;
    }
}

TEST_F(mainWindow, LockDockingAndStatusBarFollowTheirCheckMarks) {
    HMENU view = menu().PopupOf(258);
    IDock* dock = control().Links().frame->GetDock();
    IFrameWnd* frame = control().Links().frame;
    // "Lock Docking" is checked while docking is locked; the stored key
    // keeps saying whether docking is allowed, as files already written do.
    EXPECT_EQ(Checked(view, 40056), dock->GetDockable() == 0) << "as the layout read it";
    // 40056 and 40082 both flip the lock, each twice. The saved LockDocking value is the opposite
    // of the new check mark. For example, if the item was checked (locked) before the command,
    // docking is now allowed and 1 is saved.
    for (int command : {40056, 40082, 40056, 40082}) {
        bool before = Checked(view, 40056);
        Command(frameWindow(), command);
        EXPECT_EQ(Checked(view, 40056), !before) << command;
        EXPECT_EQ(dock->GetDockable() == 0, !before) << command;
        control().SaveSettings();
        EXPECT_EQ(settings().values["LockDocking"].asLong(), before ? 1 : 0) << command;
    }
    // 40061 and 40081 both flip the status bar, and the check mark follows the bar's visibility.
    for (int command : {40061, 40081, 40061, 40081}) {
        bool before = Checked(view, 40061);
        Command(frameWindow(), command);
        EXPECT_EQ(Checked(view, 40061), !before) << command;
        EXPECT_EQ(frame->GetStatusBarVisible() != 0, !before) << command;
    }
}

// Two rounds, so Save on Exit ends as the fixture found it. The Tools item 40043 is checked
// exactly when SaveOnExit() is 1.
TEST_F(mainWindow, SaveOnExitFlipsWithItsCheckMark) {
    HMENU tools = menu().PopupOf(256);
    for (int round = 0; round < 2; ++round) {
        int before = control().SaveOnExit();
        EXPECT_EQ(Checked(tools, 40043), before == 1);
        Command(frameWindow(), 40043);
        EXPECT_EQ(control().SaveOnExit(), before == 1 ? 0 : 1);
        EXPECT_EQ(Checked(tools, 40043), before != 1);
    }
}

// The menu commands 40023 and 40024 and the toolbar commands 40000 and 40001 must all leave the
// File items and the buttons in the same state. While connected, Connect (40023 in the menu, 40012
// on the toolbar) is grayed or disabled, and Disconnect is available.
TEST_F(mainWindow, ConnectAndDisconnectSwitchTheMenuItemsAndTheButtons) {
    HMENU file = menu().PopupOf(254);
    HWND buttons =
        interfaceCast<IDockToolBarWnd>(control().LayoutWindow(layoutSlot::connectToolBar))->GetToolBarHandle();
    // The manager starts disconnected.
    EXPECT_TRUE(::SendMessageA(buttons, TB_ISBUTTONENABLED, 40012, 0));
    EXPECT_FALSE(::SendMessageA(buttons, TB_ISBUTTONENABLED, 40013, 0));
    const struct {
        int command;
        bool connected;
    } cases[] = {{40023, true}, {40024, false}, {40000, true}, {40001, false}};
    for (const auto& c : cases) {
        Command(frameWindow(), c.command);
        EXPECT_EQ(Grayed(file, 40023), c.connected) << c.command;
        EXPECT_EQ(Grayed(file, 40024), !c.connected) << c.command;
        EXPECT_EQ(::SendMessageA(buttons, TB_ISBUTTONENABLED, 40012, 0) != 0, !c.connected) << c.command;
        EXPECT_EQ(::SendMessageA(buttons, TB_ISBUTTONENABLED, 40013, 0) != 0, c.connected) << c.command;
    }
}

TEST_F(mainWindow, SaveNowRunsTheHooksBeforeTheFileIsWritten) {
    ::SetWindowPos(frameWindow(), nullptr, 30, 40, 777, 555, SWP_NOZORDER);
    for (int command : {40042, 40005}) {
        settings().journal.clear();
        // Erased first, so a value found afterwards can only come from this command's save. The
        // journal must also show the notify hook before the save.
        settings().values.erase("FrameWnd.Right");
        Command(frameWindow(), command);
        ASSERT_EQ(settings().journal, (std::vector<std::string>{"notify", "save"})) << command;
        EXPECT_EQ(settings().values["FrameWnd.Right"].asLong() - settings().values["FrameWnd.Left"].asLong(), 777);
    }
}

// With SaveOnExit 0 the close only hides the frame. With 1 it also runs the hooks and then saves.
// Either way the frame is shown again afterwards for the next round.
TEST_F(mainWindow, ClosingSavesOnlyWhenAskedAndHooksComeFirst) {
    for (int saveOnExit : {0, 1}) {
        settings().journal.clear();
        control().SetSaveOnExit(saveOnExit);
        ::ShowWindow(frameWindow(), SW_SHOW);
        // The handler alone: the default processing, which would destroy
        // the suite's window, is not run.
        EXPECT_EQ(menu().OnMainMessage(frameWindow(), WM_CLOSE, 0, 0), -1);
        EXPECT_FALSE(::IsWindowVisible(frameWindow()));
        std::vector<std::string> expected;
        if (saveOnExit)
            expected = {"notify", "save"};
        EXPECT_EQ(settings().journal, expected) << saveOnExit;
    }
    // Leaves the fixture as the other tests expect it: no saving on exit and the frame shown.
    control().SetSaveOnExit(0);
    ::ShowWindow(frameWindow(), SW_SHOW);
    pump();
}

// Windows ends the process once WM_ENDSESSION returns, with no close or
// destroy: what an Exit would save is saved then, layout and all, and the
// frame stays as it is. A cancelled end saves nothing. The Restart
// Manager's close of this program alone (ENDSESSION_CLOSEAPP) leaves the
// process running: the client closes as File, Exit closes it, and saves
// only then.
TEST_F(mainWindow, TheSessionsEndSavesAsAnExitWouldAndACancelledOneNothing) {
    ::SetWindowPos(frameWindow(), nullptr, 30, 40, 789, 555, SWP_NOZORDER);
    struct row {
        const char* name;
        int saveOnExit;
        WPARAM ends;
        DWORD reason;  // the flags' own width: ENDSESSION_LOGOFF is above LONG_MAX
        std::vector<std::string> journal;  // once the end is told
        bool closes;
    } rows[] = {
        {"ended, saving on exit", 1, TRUE, ENDSESSION_LOGOFF, {"notify", "save"}, false},
        {"ended, not saving on exit", 0, TRUE, ENDSESSION_LOGOFF, {}, false},
        {"cancelled", 1, FALSE, ENDSESSION_LOGOFF, {}, false},
        {"the Restart Manager's close", 1, TRUE, ENDSESSION_CLOSEAPP, {}, true},
        {"the Restart Manager's close, cancelled", 1, FALSE, ENDSESSION_CLOSEAPP, {}, false},
    };
    // For each row, WM_QUERYENDSESSION must answer TRUE and save nothing. WM_ENDSESSION then saves
    // only as that row's journal says. The frame always stays visible, and the runtime is never
    // shut down.
    for (const row& t : rows) {
        SCOPED_TRACE(t.name);
        settings().journal.clear();
        settings().values.erase("FrameWnd.Right");
        control().SetSaveOnExit(t.saveOnExit);
        EXPECT_EQ(::SendMessageA(frameWindow(), WM_QUERYENDSESSION, 0, static_cast<LPARAM>(t.reason)), TRUE);
        EXPECT_TRUE(settings().journal.empty()) << "asked, nothing is saved yet";
        ::SendMessageA(frameWindow(), WM_ENDSESSION, t.ends, static_cast<LPARAM>(t.reason));
        EXPECT_EQ(settings().journal, t.journal);
        if (!t.journal.empty()) {
            EXPECT_EQ(settings().values["FrameWnd.Right"].asLong() - settings().values["FrameWnd.Left"].asLong(), 789);
        }
        EXPECT_TRUE(::IsWindowVisible(frameWindow())) << "the frame stays";
        EXPECT_EQ(runtime().shutdowns, 0);
        MSG close = {};
        // PM_REMOVE takes the posted WM_CLOSE off the queue. Otherwise a later pump would pass it
        // to the default processing, which would destroy the suite's window.
        bool closeAsked = ::PeekMessageA(&close, frameWindow(), WM_CLOSE, WM_CLOSE, PM_REMOVE) != 0;
        EXPECT_EQ(closeAsked, t.closes);
        if (closeAsked) {
            // The close itself, without the default destroying the suite's
            // window: saved once, then.
            EXPECT_EQ(menu().OnMainMessage(frameWindow(), WM_CLOSE, 0, 0), -1);
            EXPECT_EQ(settings().journal, (std::vector<std::string>{"notify", "save"}));
            EXPECT_EQ(settings().values["FrameWnd.Right"].asLong() - settings().values["FrameWnd.Left"].asLong(), 789);
            ::ShowWindow(frameWindow(), SW_SHOW);
            pump();
        }
    }
    // Resets Save on Exit to 0 so the next test does not inherit the last row's value.
    control().SetSaveOnExit(0);
}

// With the shell answering 2, opening the help file is followed by an error box naming the file.
// With 42, only the open call is made. The web command 40030 makes a single call with the address.
TEST_F(mainWindow, HelpOpensTheHelpFileAndSaysWhenItIsMissing) {
    setShellAnswer(2);  // file not found
    Command(frameWindow(), 40029);
    ASSERT_EQ(outsideCalls().size(), 2u);
    EXPECT_EQ(outsideCalls()[0].first, "open");
    EXPECT_EQ(outsideCalls()[0].second, "Pelloran.chm");
    EXPECT_EQ(outsideCalls()[1].what, "message");
    EXPECT_EQ(outsideCalls()[1].first, "Error:Pelloran.chm Help file missing.");
    EXPECT_EQ(outsideCalls()[1].second, "Missing Help file");

    outsideCalls().clear();
    setShellAnswer(42);
    Command(frameWindow(), 40029);
    EXPECT_EQ(outsideCalls().size(), 1u);

    outsideCalls().clear();
    Command(frameWindow(), 40030);
    ASSERT_EQ(outsideCalls().size(), 1u);
    EXPECT_EQ(outsideCalls()[0].second, "https://pelloran.example/");
}

// The callback runs while the error box is up. The nested WM_HELP must not bring a second box, so
// asked stays 1. After the box has gone, a new WM_HELP gives two more outside calls, the open and
// the box, four calls in all.
TEST_F(mainWindow, OneHelpRequestAtATimeShowsOneBox) {
    // The system's own F1 handling asks again (with its help record) while
    // the box of the accelerator's request is up, as a real F1 under Wine.
    setShellAnswer(2);
    HELPINFO again = {sizeof again, HELPINFO_WINDOW, 0, frameWindow(), 0, {0, 0}};
    int asked = 0;
    whileMessageShows([&] {
        if (++asked == 1)
            ::SendMessageA(frameWindow(), WM_HELP, 0, reinterpret_cast<LPARAM>(&again));
    });
    Command(frameWindow(), 40029);
    EXPECT_EQ(asked, 1) << "one box";
    // The next request, once the box is gone, is answered again.
    whileMessageShows(nullptr);
    ::SendMessageA(frameWindow(), WM_HELP, 0, reinterpret_cast<LPARAM>(&again));
    ASSERT_EQ(outsideCalls().size(), 4u);
    EXPECT_EQ(outsideCalls()[3].what, "message");
}

// Loops with the frame active, then with the dialog active. Each time the box's owner must be
// whichever window was active when help was asked, even though the request reaches the frame.
TEST_F(mainWindow, TheHelpBoxBelongsToTheWindowF1WasPressedIn) {
    // A dialog over the frame (the options) passes its help on to the
    // frame. Its box belongs to that dialog, which is active again once the
    // box is gone; owned by the frame, the frame came back instead and the
    // dialog stayed inactive, deaf to Escape.
    setShellAnswer(2);
    HWND frame = frameWindow();
    HWND dialog = ::CreateWindowExA(0, "STATIC", "dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 200, 80,
                                    frame, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    HELPINFO asked = {sizeof asked, HELPINFO_WINDOW, 0, dialog, 0, {0, 0}};
    for (HWND active : {frame, dialog}) {
        ::SetForegroundWindow(active);
        ::SetActiveWindow(active);
        pump();
        ASSERT_EQ(::GetActiveWindow(), active);
        outsideCalls().clear();
        ::SendMessageA(frame, WM_HELP, 0, reinterpret_cast<LPARAM>(&asked));
        ASSERT_EQ(outsideCalls().size(), 2u);
        EXPECT_EQ(outsideCalls()[1].what, "message");
        EXPECT_EQ(outsideCalls()[1].owner, active) << (active == frame ? "the frame" : "the dialog");
    }
    ::DestroyWindow(dialog);
}

// A message hook for the client window. It records the lParam of every WM_MDINEXT it sees and
// answers -1 to every message.
LRESULT RecordNext(void* requests, HWND, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_MDINEXT)
        static_cast<std::vector<LPARAM>*>(requests)->push_back(lParam);
    return -1;
}

TEST_F(mainWindow, WindowNextAndPreviousAskTheClientForTheirOwnWay) {
    auto* client = dynamic_cast<IWndEvents*>(control().Links().frame->GetClientWnd());
    ASSERT_NE(client, nullptr);
    std::vector<LPARAM> nextRequests;
    IWndProc* hook = new capsule<VWndProc>(reinterpret_cast<pointerInt>(&RecordNext),
                                           reinterpret_cast<pointerInt>(&nextRequests));
    client->AddMessageHook(hook);
    Command(frameWindow(), 40067);
    Command(frameWindow(), 40068);
    // Removed before the test ends, because the hook's context is the address of the local vector.
    client->RemoveMessageHook(hook);
    EXPECT_EQ(nextRequests, (std::vector<LPARAM>{0, 1})) << "0 next, nonzero previous";
}

// A report list with one column and three rows, focused, so that 40006 has to find the list
// through the focus rather than through any window it knows.
TEST_F(mainWindow, SelectAllSelectsEveryRowOfTheFocusedList) {
    HWND list = ::CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 100, 100,
                                  frameWindow(), nullptr, nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    LVCOLUMNA column = {};
    ::SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    for (int row = 0; row < 3; ++row) {
        LVITEMA item = {};
        item.iItem = row;
        ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    ::SetFocus(list);
    Command(frameWindow(), 40006);
    EXPECT_EQ(::SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 3);
    ::DestroyWindow(list);
}

// The order of control().TabStops(), restricted to visible windows, is the order 40083 must walk.
// Shift is faked through the keyboard state, so the same command walks backwards when Shift is
// down. Focus starts in an edit box that is in no tab stop, so the first command lands on the
// first stop.
TEST_F(mainWindow, TabAndShiftTabWalkTheVisibleTabStopsBothWays) {
    std::vector<HWND> visible;
    for (HWND stop : control().TabStops())
        if (::IsWindowVisible(stop))
            visible.push_back(stop);
    ASSERT_GE(visible.size(), 2u) << "the list windows register their tab bars and the query box";
    // The stop itself or a window in it (a combo box's edit).
    auto focusIn = [](HWND stop) {
        HWND focus = ::GetFocus();
        return focus == stop || ::IsChild(stop, focus);
    };
    // A box of the frame's own, in no tab stop (the frame itself passes a
    // focus given to it on).
    HWND outside = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, frameWindow(), nullptr,
                                     nullptr, nullptr);
    ASSERT_NE(outside, nullptr);
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    for (bool backwards : {false, true}) {
        BYTE held[256];
        std::copy(keys, keys + 256, held);
        // The high bit 0x80 marks a key as down, and only the Shift entry is changed.
        held[VK_SHIFT] = backwards ? 0x80 : 0;
        ::SetKeyboardState(held);
        std::vector<HWND> order = visible;
        if (backwards)
            std::reverse(order.begin(), order.end());
        ::SetFocus(outside);
        for (size_t next = 0; next < order.size(); ++next) {
            EXPECT_EQ(Command(frameWindow(), 40083), 0);
            EXPECT_TRUE(focusIn(order[next])) << backwards << " " << next;
        }
        EXPECT_EQ(Command(frameWindow(), 40083), 0);
        EXPECT_TRUE(focusIn(order[0])) << backwards << ": past the end it starts again";
    }
    ::SetKeyboardState(keys);
    ::DestroyWindow(outside);
}

// The list windows are made so that the host window registers its stops. Its address box, its
// connection list and its host cache must follow its tab strip directly in the stop list.
TEST_F(mainWindow, TheHostWindowsAddressBoxAndListsAreTabStopsAfterItsStrip) {
    listWindowObjects made;
    ASSERT_TRUE(MakeListWindowObjects(made));
    auto* hosts = dynamic_cast<ZUdoradurHostDockWnd*>(made.host);
    ASSERT_NE(hosts, nullptr);
    const std::vector<HWND>& stops = control().TabStops();
    auto strip = std::find(stops.begin(), stops.end(), hosts->GetDockWnd()->GetTabBarHandle());
    ASSERT_NE(strip, stops.end());
    // At least four entries from the strip onwards, so strip[1] to strip[3] can be read.
    ASSERT_GE(stops.end() - strip, 4);
    EXPECT_EQ(strip[1], hosts->GetAddressCombo());
    EXPECT_EQ(strip[2], hosts->Connections().GetHandle());
    EXPECT_EQ(strip[3], hosts->HostCache().GetHandle());
}

// Acts while a popup of the menu bar is open: a timer of the test's thread
// runs inside the menu's own loop. Each newly opened popup is recorded and
// gets the next step.
struct trackScript {
    // One step runs for each newly opened popup, in order. Popups opened after the steps have run
    // out are still recorded.
    std::vector<std::function<void()>> steps;
    std::vector<int> opened;
    // Index of the next step to run.
    size_t next = 0;
    // The button whose popup was last seen open, so a popup that stays open across ticks is
    // recorded only once.
    int lastOpen = -1;
    // Counts the ticks for the give-up limit in ScriptTick.
    int ticks = 0;
};

// Globals, because a timer callback with no window gets no pointer of the caller's.
trackScript* script = nullptr;
VDockMenu* scriptMenu = nullptr;

// Runs every 50 ms inside the menu's loop; 200 ticks at 50 ms make the ten seconds. An open button
// is read only while TrackingMode() is 2, and a tick that sees no new popup does nothing.
void CALLBACK ScriptTick(HWND, UINT, UINT_PTR, DWORD) {
    if (++script->ticks > 200) {  // ten seconds: give up, close the menu
        ::EndMenu();
        return;
    }
    int open = scriptMenu->TrackingMode() == 2 ? scriptMenu->OpenButton() : -1;
    if (open == -1 || open == script->lastOpen)
        return;
    script->lastOpen = open;
    script->opened.push_back(open);
    if (script->next < script->steps.size())
        script->steps[script->next++]();
}

// start() runs the menu's own loop and returns only once the menu has closed. The timer is killed
// and the global cleared only after that.
std::vector<int> RunTracked(trackScript& s, VDockMenu& bar, const std::function<void()>& start) {
    script = &s;
    scriptMenu = &bar;
    UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &ScriptTick);
    start();
    ::KillTimer(nullptr, timer);
    script = nullptr;
    return s.opened;
}

// Posted rather than sent, so the key is handled by the menu's loop after the tick has returned.
std::function<void()> Key(HWND window, WPARAM key) {
    return [window, key] { ::PostMessageA(window, WM_KEYDOWN, key, 0); };
}

// The centre of the button at index, in screen coordinates.
POINT ButtonCentre(HWND toolBar, int index) {
    RECT r = {};
    ::SendMessageA(toolBar, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    POINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(toolBar, &centre);
    return centre;
}

// Moves the real cursor as well as posting the message, so that the menu's loop sees the pointer
// where the message says. The coordinates are posted in the toolbar's client space, with
// MK_LBUTTON only for a button down.
std::function<void()> Mouse(HWND toolBar, int index, UINT message) {
    return [toolBar, index, message] {
        POINT at = ButtonCentre(toolBar, index);
        ::SetCursorPos(at.x, at.y);
        POINT client = at;
        ::ScreenToClient(toolBar, &client);
        ::PostMessageA(toolBar, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0,
                       MAKELPARAM(client.x, client.y));
    };
}

// SC_KEYMENU opens the first menu (254). Left wraps round to the last menu (255), Right wraps back
// to 254, and a second Right goes on to 258. Escape then closes everything, so the tracking mode
// returns to 0 and SendMessage answers 1.
TEST_F(mainWindow, AltOpensTheFirstMenuAndTheArrowsWrapAtBothEnds) {
    VDockMenu& bar = menu();
    HWND buttons = bar.ToolBarHandle();
    trackScript s;
    s.steps = {Key(buttons, VK_LEFT), Key(buttons, VK_RIGHT), Key(buttons, VK_RIGHT), Key(buttons, VK_ESCAPE)};
    LRESULT answer = 0;
    std::vector<int> opened =
        RunTracked(s, bar, [&] { answer = ::SendMessageA(frameWindow(), WM_SYSCOMMAND, SC_KEYMENU, 0); });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(opened, (std::vector<int>{254, 255, 254, 258}));
    EXPECT_EQ(bar.TrackingMode(), 0);
}

// With View (258) open, moving the pointer to the button at index 2 opens Search (257). A click on
// that open button closes it, so no button is left open.
TEST_F(mainWindow, ThePointerMovesToAnotherMenuAndAClickOnTheOpenOneClosesIt) {
    VDockMenu& bar = menu();
    HWND buttons = bar.ToolBarHandle();
    trackScript s;
    s.steps = {Mouse(buttons, 2, WM_MOUSEMOVE), Mouse(buttons, 2, WM_LBUTTONDOWN)};
    std::vector<int> opened = RunTracked(s, bar, [&] { bar.TrackMenu(258); });
    EXPECT_EQ(opened, (std::vector<int>{258, 257}));
    EXPECT_EQ(bar.OpenButton(), -1);
}

TEST_F(mainWindow, TheMenuKeysOpenTheirMenus) {
    VDockMenu& bar = menu();
    ::SetCursorPos(1270, 1010);  // away from the menu bar
    pump();
    // Each pair maps a menu key command to the button whose popup it must open.
    const std::pair<int, int> keys[] = {{40071, 254}, {40072, 258}, {40073, 257},
                                        {40074, 256}, {40075, 188}, {57670, 255}};
    for (const auto& [command, button] : keys) {
        trackScript s;
        s.steps = {Key(bar.ToolBarHandle(), VK_ESCAPE)};
        std::vector<int> opened = RunTracked(s, bar, [&] { Command(frameWindow(), command); });
        EXPECT_EQ(opened, std::vector<int>{button}) << command;
        EXPECT_EQ(::SendMessageA(bar.ToolBarHandle(), TB_GETHOTITEM, 0, 0), -1)
            << command << ": the button is lit only while its popup is open";
    }
}

TEST_F(mainWindow, AMenuGivesTheFocusBackToTheWindowThatHadIt) {
    VDockMenu& bar = menu();
    HWND buttons = bar.ToolBarHandle();
    HWND edit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, frameWindow(), nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    // Down then Return chooses the second item of Tools, which flips Save on Exit. Running it in
    // two rows leaves the setting as it was.
    auto secondItem = [buttons] {
        Key(buttons, VK_DOWN)();
        Key(buttons, VK_RETURN)();
    };
    // Closed at once, after moving on to the next menu, and by choosing an
    // item (Tools, Save Settings on Exit, twice: it is left as it was).
    const struct {
        int menu;
        std::vector<std::function<void()>> steps;
        bool choosesItem;
    } closings[] = {
        {254, {Key(buttons, VK_ESCAPE)}, false},
        {254, {Key(buttons, VK_RIGHT), Key(buttons, VK_ESCAPE)}, false},
        {256, {secondItem}, true},
        {256, {secondItem}, true},
    };
    // Each closing starts with the focus in the edit box. The box must get the focus back after
    // the menu loop ends and the queue is pumped. Save on Exit may change only when an item was
    // chosen.
    for (const auto& closing : closings) {
        ::SetFocus(edit);
        int saveOnExit = control().SaveOnExit();
        trackScript s;
        s.steps = closing.steps;
        RunTracked(s, bar, [&] { bar.TrackMenu(closing.menu); });
        pump();
        EXPECT_EQ(::GetFocus(), edit) << closing.menu << ", " << closing.steps.size() << " steps";
        EXPECT_EQ(control().SaveOnExit() != saveOnExit, closing.choosesItem) << closing.menu;
    }
    ::DestroyWindow(edit);
}

TEST_F(mainWindow, AWindowOverTheFrameGivesTheFocusBackWhenItCloses) {
    // A box or dialog over the frame (help, About, options) takes the
    // activation; once it is gone the keys go where the user was typing,
    // or to the query box when that window went or was hidden meanwhile.
    HWND frame = frameWindow();
    HWND query = dockedQueryEdit();
    ASSERT_NE(query, nullptr);
    enum class meanwhile { nothing, hidden, destroyed };
    // Three cases: the edit box untouched, hidden, or destroyed while the popup is active. Only in
    // the first case does the focus go back to the edit box. In the other two it goes to the
    // docked query box.
    for (meanwhile change : {meanwhile::nothing, meanwhile::hidden, meanwhile::destroyed}) {
        HWND edit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, frame, nullptr, nullptr,
                                      nullptr);
        ASSERT_NE(edit, nullptr);
        ::SetForegroundWindow(frame);
        ::SetActiveWindow(frame);
        ::SetFocus(edit);
        pump();
        ASSERT_EQ(::GetFocus(), edit);
        HWND box = ::CreateWindowExA(0, "STATIC", "box", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 200, 80, frame,
                                     nullptr, nullptr, nullptr);
        ASSERT_NE(box, nullptr);
        ::SetActiveWindow(box);
        pump();
        ASSERT_EQ(::GetActiveWindow(), box);
        ASSERT_NE(::GetFocus(), edit);
        if (change == meanwhile::hidden)
            ::ShowWindow(edit, SW_HIDE);
        else if (change == meanwhile::destroyed)
            ::DestroyWindow(edit);
        ::DestroyWindow(box);
        pump();
        // The case's index, printed with the failures to tell the three rounds apart.
        int row = static_cast<int>(change);
        EXPECT_EQ(::GetActiveWindow(), frame) << row;
        EXPECT_EQ(::GetFocus(), change == meanwhile::nothing ? edit : query) << row;
        if (::IsWindow(edit))
            ::DestroyWindow(edit);
    }
}

TEST_F(mainWindow, TheFrameGivenTheFocusPassesItToTheQueryBox) {
    // As the frame's loop gives it when Wine left the focus nowhere: keys
    // typed then go to the query box, not to the result window.
    HWND frame = frameWindow();
    HWND query = dockedQueryEdit();
    ASSERT_NE(query, nullptr);
    ::SetForegroundWindow(frame);
    ::SetActiveWindow(frame);
    ::SetFocus(nullptr);
    // The focus is first cleared and pumped, so the next SetFocus on the frame starts from a
    // window with no focus.
    pump();
    ::SetFocus(frame);
    pump();
    EXPECT_EQ(::GetFocus(), query);
}

// Each row gives the toolbar, the button's command and the text id of its tip. The tip must be
// that text read with the 80 passed to LanguageText, it must not be empty, and the button must
// exist on that toolbar.
TEST_F(mainWindow, EveryToolbarButtonHasItsTip) {
    const struct {
        layoutSlot slot;
        int command;
        unsigned text;
    } tips[] = {
        {layoutSlot::connectToolBar, 40012, 205},  {layoutSlot::connectToolBar, 40013, 210},
        {layoutSlot::searchToolBar, 40039, 306},   {layoutSlot::searchToolBar, 40040, 305},
        {layoutSlot::transferToolBar, 40045, 198}, {layoutSlot::transferToolBar, 40046, 200},
        {layoutSlot::transferToolBar, 40047, 199}, {layoutSlot::transferToolBar, 40048, 201},
        {layoutSlot::transferToolBar, 40050, 282}, {layoutSlot::transferToolBar, 40052, 211},
        {layoutSlot::transferToolBar, 40053, 196}, {layoutSlot::viewToolBar, 40055, 262},
        {layoutSlot::viewToolBar, 40058, 239},     {layoutSlot::viewToolBar, 40059, 284},
        {layoutSlot::viewToolBar, 40060, 316},     {layoutSlot::viewToolBar, 40066, 233},
    };
    for (const auto& tip : tips) {
        IDockWnd* bar = control().LayoutWindow(tip.slot);
        ASSERT_NE(bar, nullptr);
        std::string expected = LanguageText(tip.text, 80);
        EXPECT_FALSE(expected.empty()) << tip.text;
        EXPECT_EQ(ToolTipOf(bar, tip.command), expected) << tip.command;
        HWND buttons = interfaceCast<IDockToolBarWnd>(bar)->GetToolBarHandle();
        EXPECT_GE(::SendMessageA(buttons, TB_COMMANDTOINDEX, tip.command, 0), 0) << tip.command;
    }
}

// 40046 switches the manager's auto clear of lists 0 and 1 together, and 40047 switches lists 2
// and 3. Each runs two rounds, so each switch ends as it started, and the button's pressed state
// follows the lists.
TEST_F(mainWindow, TheAutoClearButtonsSwitchBothListsTogether) {
    ss::ISSManager* manager = control().Links().manager;
    IDockWnd* bar = control().LayoutWindow(layoutSlot::transferToolBar);
    HWND buttons = interfaceCast<IDockToolBarWnd>(bar)->GetToolBarHandle();
    const struct {
        int command;
        int first;
        int second;
    } switches[] = {{40046, 0, 1}, {40047, 2, 3}};
    for (const auto& s : switches)
        for (int round = 0; round < 2; ++round) {
            bool before = manager->GetAutoClear(s.first);
            ::SendMessageA(bar->GetContainerHandle(), WM_COMMAND, s.command, 0);
            EXPECT_EQ(manager->GetAutoClear(s.first), !before) << s.command;
            EXPECT_EQ(manager->GetAutoClear(s.second), !before) << s.command;
            EXPECT_EQ(::SendMessageA(buttons, TB_ISBUTTONPRESSED, s.command, 0) != 0, !before) << s.command;
        }
}

TEST_F(mainWindow, TheMainWindowIsKeptAsAPicture) {
    ::SetWindowPos(frameWindow(), nullptr, 0, 0, 900, 640, SWP_NOZORDER);
    IFrameWnd* frame = control().Links().frame;
    IDock* dock = frame->GetDock();
    // Every window is shown and docked at the end of its area (band -1): the bars on side 1, the
    // others on sides 2 to 4. Each must then report that side.
    const std::pair<layoutSlot, int> places[] = {
        {layoutSlot::menuBar, 1},       {layoutSlot::connectToolBar, 1}, {layoutSlot::viewToolBar, 1},
        {layoutSlot::transferToolBar, 1}, {layoutSlot::searchToolBar, 1}, {layoutSlot::audioToolBar, 1},
        {layoutSlot::searchBar, 1},
        {layoutSlot::historyWindow, 4}, {layoutSlot::hostWindow, 3},     {layoutSlot::transferWindow, 3},
        {layoutSlot::statisticsWindow, 2},
    };
    for (const auto& [slot, side] : places) {
        IDockWnd* window = control().LayoutWindow(slot);
        window->Show();
        dock->GetDockArea(side)->Dock(window, -1);
    }
    pump();
    for (const auto& [slot, side] : places)
        EXPECT_EQ(control().LayoutWindow(slot)->GetDockAreaPos(), side);
    // The menu bar's buttons are text alone: their text is drawn.
    HWND buttons = menu().ToolBarHandle();
    RECT first = {};
    ::SendMessageA(buttons, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    ::MapWindowPoints(buttons, nullptr, reinterpret_cast<POINT*>(&first), 2);
    ::RedrawWindow(buttons, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    pump();
    screenShot shot(first);
    COLORREF text = ::GetSysColor(COLOR_BTNTEXT);
    int drawn = 0;
    // Counts the pixels of the button text colour inside the first button. One such pixel is
    // enough to count as drawn text.
    for (LONG x = first.left; x < first.right; ++x)
        for (LONG y = first.top; y < first.bottom; ++y)
            drawn += shot.at(POINT{x, y}) == text;
    EXPECT_GT(drawn, 0) << "the File button shows no text";
    keepShot("mainWindow");
}

// Every row's action removes its own row: the agents are held before the
// first action runs, so each one is reached.
int removedRows = 0;
// Counts each call and removes the agent's own row from the transfer window, answering with
// RemoveDownload's result.
int RemoveOwnRow(ss::IAgent* agent) {
    ++removedRows;
    return ListServices().transferWnd->RemoveDownload(agent);
}

TEST_F(mainWindow, ActionsOnEveryDownloadReachEachRowWhileRowsGo) {
    VDockTransferWnd* transfers = ListServices().transferWnd;
    ASSERT_NE(transfers, nullptr);
    HWND list = transfers->Downloads().GetHandle();
    const struct {
        HWND target;  // the main window or the transfer toolbar's container
        int command;
        unsigned action;
    } cases[] = {
        {frameWindow(), 40045, 40024},
        {frameWindow(), 40051, 40031},
        {control().LayoutWindow(layoutSlot::transferToolBar)->GetContainerHandle(), 40045, 40024},
        {control().LayoutWindow(layoutSlot::transferToolBar)->GetContainerHandle(), 40050, 40031},
    };
    // Each case adds three downloads whose one action removes its own row. The command must reach
    // all three, leaving the list empty. The test's references are released afterwards.
    for (const auto& c : cases) {
        std::vector<ss::IAgent*> agents;
        for (int row = 0; row < 3; ++row) {
            ss::IAgent* agent = newAgent();
            ASSERT_NE(agent, nullptr);
            agent->AddAction(LanguageText(c.action).c_str(), &RemoveOwnRow);
            transfers->UpdateDownload(agent);
            agents.push_back(agent);
        }
        ASSERT_EQ(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
        removedRows = 0;
        ::SendMessageA(c.target, WM_COMMAND, static_cast<WPARAM>(c.command), 0);
        EXPECT_EQ(removedRows, 3) << c.command;
        EXPECT_EQ(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 0) << c.command;
        for (ss::IAgent* agent : agents)
            agent->release();
    }
}

TEST_F(mainWindow, ALeftClickOnTheTrayIconMinimizesOrRestores) {
    ::ShowWindow(frameWindow(), SW_SHOWNORMAL);
    pump();
    // A left click on the tray icon arrives as message 1690 with WM_LBUTTONDOWN in lParam. The
    // first click minimizes the shown frame, and the second restores it, visible.
    menu().OnMainMessage(frameWindow(), 1690, 0, WM_LBUTTONDOWN);
    pump();
    EXPECT_TRUE(::IsIconic(frameWindow()));
    menu().OnMainMessage(frameWindow(), 1690, 0, WM_LBUTTONDOWN);
    pump();
    EXPECT_FALSE(::IsIconic(frameWindow()));
    EXPECT_TRUE(::IsWindowVisible(frameWindow()));
}

// A second AddIcon with the same id returns the same index without adding an image. An id with no
// icon gives -1 each time. The small and large lists must keep the same count.
TEST_F(mainWindow, IconsAreLoadedOnceAndBothListsStayInStep) {
    HIMAGELIST small = control().GetSmallImageList(), large = control().GetLargeImageList();
    int first = control().AddIcon(resources(), 147);
    ASSERT_GE(first, 0);
    int count = ::ImageList_GetImageCount(small);
    EXPECT_EQ(control().AddIcon(resources(), 147), first);
    EXPECT_EQ(control().AddIcon(resources(), 9999), -1) << "no such icon";
    EXPECT_EQ(control().AddIcon(resources(), 9999), -1);
    EXPECT_EQ(::ImageList_GetImageCount(small), count);
    EXPECT_EQ(::ImageList_GetImageCount(large), count);
}

TEST_F(mainWindow, AutoCompleteTakesWinesAnswerAsSuccess) {
    HWND edit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 100, 20, frameWindow(), nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    // An edit box counts as success, and a null window is refused.
    EXPECT_TRUE(control().AutoComplete(edit, 1));
    EXPECT_FALSE(control().AutoComplete(nullptr, 1));
    ::DestroyWindow(edit);
}

}  // namespace
}  // namespace vesk::ui::test
