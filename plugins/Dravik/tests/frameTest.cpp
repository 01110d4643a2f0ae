// The frame: its window, the message loop, the layout of dock, MDI client
// and status bar, the skinned non-client area and the skin change.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "plugins/Dravik/frameClientWnd.h"
#include "plugins/Dravik/libraryModule.h"
#include "plugins/Dravik/skin.h"
#include "plugins/Dravik/tests/dravikTestSupport.h"
#include "plugins/Dravik/tests/heldObject.h"
#include "plugins/Dravik/wndProc.h"
#include "plugins/Dravik/wndProcs.h"
#include "testing/screen/windowPath.h"

namespace vesk::ui::test {
namespace {

// The class name the frame registers its window under. FindWindowA by this name must return the
// frame's window.
const char frameClass[] = "Pelloran:Dravik32:FrameWnd:1";

TEST(Frame, IsFoundByItsClassAndHasItsOwnStylesWhateverIsAsked) {
    // The frame is made bare, without the fixture, and its core is released at the end by
    // releaseCore.
    auto* frame = new capsule_core<VFrameWnd>();
    IFrameWnd* frameInterface = frame;
    RECT place = {10, 10, 400, 300};
    HWND window = frameInterface->Create(static_cast<IWnd*>(nullptr), &place, "styles");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(::FindWindowA(frameClass, nullptr), window);
    // The window's style and extended style are compared with fixed values, whatever is handed to
    // Create.
    EXPECT_EQ(static_cast<DWORD>(::GetWindowLongA(window, GWL_STYLE)), DWORD(0x04CF0000));
    EXPECT_EQ(static_cast<DWORD>(::GetWindowLongA(window, GWL_EXSTYLE)), DWORD(0x110));
    // The static FrameWindow returns the window just created.
    EXPECT_EQ(VFrameWnd::FrameWindow(), window);
    ::DestroyWindow(window);
    MSG quit;
    // Destroying the frame posts WM_QUIT. PM_REMOVE takes it out of the queue, so a later message
    // loop on this thread does not end at once.
    EXPECT_TRUE(::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the frame's end ends the loop";
    pump();
    frame->releaseCore();
}

// ---- the message loop

struct commandCount {
    int tabCommands = 0;
};

// Counts WM_COMMAND messages whose low word is 40083 into the commandCount given as user data. It
// returns -1, as the hooks here do for messages they leave to the frame.
LRESULT countTabCommands(void* user, HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && LOWORD(wParam) == 40083)
        ++static_cast<commandCount*>(user)->tabCommands;
    return -1;
}

// A window with an edit field, to stand as the modeless dialog.
struct dialogWindow {
    HWND window = nullptr;
    HWND edit = nullptr;
    dialogWindow() {
        // The popup is visible, and its edit and button both have WS_TABSTOP, so a Tab in the edit
        // has a next control to go to.
        window = ::CreateWindowExA(0, "STATIC", "dialog", WS_POPUP | WS_VISIBLE, 500, 500, 200, 80, nullptr,
                                   nullptr, nullptr, nullptr);
        edit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 5, 100, 20, window,
                                 nullptr, nullptr, nullptr);
        ::CreateWindowExA(0, "BUTTON", "ok", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 110, 5, 50, 20, window, nullptr,
                          nullptr, nullptr);
    }
    // One test destroys the window itself before the end, so the destructor checks that it still
    // exists.
    ~dialogWindow() {
        if (::IsWindow(window))
            ::DestroyWindow(window);
    }
};

int tabCommandsAfterRun(frameFixture& f, HWND tabTarget) {
    // The hook's function and user data are passed as integers. Because count lives on this stack
    // frame, the hook is removed before returning.
    commandCount count;
    IWndProc* hook = new capsule<VWndProc>(reinterpret_cast<pointerInt>(&countTabCommands),
                                           reinterpret_cast<pointerInt>(&count));
    f.frame().AddMessageHook(hook);
    // Pump drains the messages already queued, so the only key Run sees is the Tab posted next.
    pump();
    ::PostMessageA(tabTarget, WM_KEYDOWN, VK_TAB, 0);
    ::PostQuitMessage(0);
    EXPECT_EQ(f.frame().Run(), 0);
    f.frame().RemoveMessageHook(hook);
    return count.tabCommands;
}

TEST(FrameLoop, TabAsksTheFrameToMoveTheFocusUnlessTheDialogTakesIt) {
    frameFixture f;
    // With no dialog set, a Tab sent to the MDI client gives one command that the hook counts.
    EXPECT_EQ(tabCommandsAfterRun(f, f.client()), 1) << "no dialog";
    dialogWindow dialog;
    f.frame().SetDialogHandle(dialog.window);
    EXPECT_EQ(f.frame().GetDialogHandle(), dialog.window);
    // With the dialog set and the key sent to its edit, the dialog handles the Tab itself and no
    // command is counted.
    EXPECT_EQ(tabCommandsAfterRun(f, dialog.edit), 0) << "the dialog moves its own focus";
    EXPECT_EQ(tabCommandsAfterRun(f, f.client()), 1) << "a key for another window";
    ::DestroyWindow(dialog.window);
    // The dialog handle still names a window that no longer exists; the key then counts as it does
    // with no dialog.
    EXPECT_EQ(tabCommandsAfterRun(f, f.client()), 1) << "a dialog that is gone";
}

// ---- the keyboard focus

// What the loop is shown: a window with the focus lost one way, then a look
// at where the focus is. The frame's users pass a focus given to the frame
// on, here to the first box.
struct focusScene {
    enum loss { boxDestroyedWithItsPanel, focusDropped, otherWindowActive };
    // Private messages the test posts to the frame, in this order: put the focus on the box, lose
    // it, then read where the focus is.
    static constexpr UINT focusBox = WM_APP, lose = WM_APP + 1, look = WM_APP + 2;
    loss how;
    // first is an edit of the frame's and panel is a static of the frame's. box is an edit inside
    // panel, so destroying panel destroys box with it. other is made only for otherWindowActive.
    HWND frame, first, panel, box, other = nullptr;
    // The focus found at the look step, or null if no window has it.
    HWND seen = nullptr;

    focusScene(loss way, HWND frameWindow) : how(way), frame(frameWindow) {
        first = child(frame, "EDIT");
        panel = child(frame, "STATIC");
        box = child(panel, "EDIT");
    }
    // box is not listed because it goes with panel; windows already gone are skipped.
    ~focusScene() {
        for (HWND window : {first, panel, other})
            if (window && ::IsWindow(window))
                ::DestroyWindow(window);
    }
    static HWND child(HWND parent, const char* cls) {
        return ::CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent, nullptr, nullptr, nullptr);
    }
    void loseFocus() {
        switch (how) {
        case boxDestroyedWithItsPanel:
            // Wine leaves the focus nowhere, the frame still active.
            ::DestroyWindow(panel);
            break;
        case focusDropped:
            ::SetFocus(nullptr);
            break;
        case otherWindowActive:
            // A visible popup of its own becomes active and the focus is dropped, so the frame is
            // no longer the active window.
            other = ::CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 300, 300, 100, 50, nullptr,
                                      nullptr, nullptr, nullptr);
            ::SetActiveWindow(other);
            ::SetFocus(nullptr);
            break;
        }
    }
};

LRESULT focusSceneHook(void* user, HWND, UINT message, WPARAM, LPARAM) {
    auto* scene = static_cast<focusScene*>(user);
    switch (message) {
    case WM_SETFOCUS:
        ::SetFocus(scene->first);
        return 0;
    case focusScene::focusBox:
        ::SetFocus(scene->box);
        return 0;
    case focusScene::lose:
        scene->loseFocus();
        return 0;
    case focusScene::look:
        // Reading the focus and quitting at the last step ends Run only after the loop has had its
        // chance to handle the lost focus.
        scene->seen = ::GetFocus();
        ::PostQuitMessage(0);
        return 0;
    default:
        return -1;
    }
}

TEST(FrameLoop, GivesTheFocusBackWhenWineLeftItNowhereInTheActiveFrame) {
    const struct {
        focusScene::loss how;
        HWND focusScene::*expected;  // null: no window has the focus
        const char* name;
    } losses[] = {
        {focusScene::boxDestroyedWithItsPanel, &focusScene::first,
         "the box destroyed with its panel: the frame passes it on"},
        {focusScene::focusDropped, &focusScene::box, "the focus dropped: back to the box"},
        {focusScene::otherWindowActive, nullptr, "another window active: left as it is"},
    };
    frameFixture f;
    for (const auto& loss : losses) {
        focusScene scene(loss.how, f.window());
        ::SetForegroundWindow(f.window());
        ::SetActiveWindow(f.window());
        // The frame is made foreground and active, and pending messages are drained, before the
        // hook is added.
        pump();
        IWndProc* hook = new capsule<VWndProc>(reinterpret_cast<pointerInt>(&focusSceneHook),
                                               reinterpret_cast<pointerInt>(&scene));
        f.frame().AddMessageHook(hook);
        // The steps are posted rather than sent, so Run handles them one after another in this
        // order.
        for (UINT step : {focusScene::focusBox, focusScene::lose, focusScene::look})
            ::PostMessageA(f.window(), step, 0, 0);
        EXPECT_EQ(f.frame().Run(), 0);
        f.frame().RemoveMessageHook(hook);
        // The member pointer picks the field of this pass's scene, since each pass makes its
        // windows anew.
        HWND expected = loss.expected ? scene.*loss.expected : nullptr;
        EXPECT_EQ(scene.seen, expected) << loss.name << "; the focus is in "
                                        << (scene.seen ? vesk::testing::WindowClassOf(scene.seen) : "no window");
    }
}

// ---- layout

TEST(FrameLayout, AMinimizedSizeChangesNothing) {
    frameFixture f(600, 400);
    VDockWnd* top = f.dockWindow("top", SIZE{100, 30});
    f.dockAt(top, 1, POINT{10, 10});
    RECT before = rectIn(f.area(1).GetHandle(), f.window());
    RECT clientBefore = rectIn(f.client(), f.window());
    // A minimized size returns -1 and moves neither area 1 nor the client, whatever size comes
    // with it.
    EXPECT_EQ(f.frame().OnSize(SIZE_MINIMIZED, MAKELPARAM(100, 50)), -1);
    RECT after = rectIn(f.area(1).GetHandle(), f.window());
    RECT clientAfter = rectIn(f.client(), f.window());
    EXPECT_TRUE(::EqualRect(&before, &after)) << describe(before) << " became " << describe(after);
    EXPECT_TRUE(::EqualRect(&clientBefore, &clientAfter));
    // SIZE_RESTORED with 300 by 200 returns 1 and lays out, so area 1 now ends at x 300.
    EXPECT_EQ(f.frame().OnSize(SIZE_RESTORED, MAKELPARAM(300, 200)), 1);
    EXPECT_EQ(rectIn(f.area(1).GetHandle(), f.window()).right, 300) << "a real size does lay out";
}

TEST(FrameLayout, AHiddenStatusBarLeavesTheWholeHeightToDockAndClient) {
    frameFixture f(600, 400);
    VDockWnd* bottom = f.dockWindow("bottom", SIZE{100, 40});
    f.dockAt(bottom, 3, POINT{10, 300});
    RECT status;
    ::GetWindowRect(f.statusBar()->GetHandle(), &status);
    int statusHeight = status.bottom - status.top;
    ASSERT_GT(statusHeight, 0);
    RECT area = rectIn(f.area(3).GetHandle(), f.window());
    // With the status bar shown, area 3 ends at the bar's top (400 less the bar's height), and the
    // client ends where area 3 begins.
    EXPECT_EQ(area.bottom, 400 - statusHeight);
    EXPECT_EQ(rectIn(f.client(), f.window()).bottom, area.top);

    // Hiding the bar gives its height to area 3, which now ends at 400.
    f.frame().SetStatusBarVisible(0);
    EXPECT_EQ(f.frame().GetStatusBarVisible(), 0);
    EXPECT_FALSE(::IsWindowVisible(f.statusBar()->GetHandle()));
    area = rectIn(f.area(3).GetHandle(), f.window());
    EXPECT_EQ(area.bottom, 400);
    EXPECT_EQ(rectIn(f.client(), f.window()).bottom, area.top);

    // The bands' own layout call gives the same answer.
    f.frame().Resize(nullptr, nullptr, 600, 400);
    EXPECT_EQ(rectIn(f.area(3).GetHandle(), f.window()).bottom, 400);
}

// ---- the MDI client and its children

TEST(FrameClient, ChildrenAreNumberedFromTheClientsCreationRecord) {
    frameFixture f;
    HWND client = f.client();
    ASSERT_NE(client, nullptr);
    // Only the bits in the mask must be set; other style bits are not checked.
    EXPECT_EQ(static_cast<DWORD>(::GetWindowLongA(client, GWL_STYLE)) & 0x52000000u, 0x52000000u);
    EXPECT_TRUE(::GetWindowLongA(client, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    IFrameChildWnd* child = f.frame().GetClientWnd()->CreateChild("results", nullptr);
    ASSERT_NE(child, nullptr);
    child->addRef();
    HWND childWindow = interfaceCast<IWnd>(child)->GetHandle();
    ASSERT_NE(childWindow, nullptr);
    // The first child gets id 50000.
    EXPECT_EQ(::GetDlgCtrlID(childWindow), 50000) << "the first child id of the record";
    EXPECT_EQ(::GetParent(childWindow), client);
    // Maximize and Activate each return 1; the child is then zoomed and is the client's active
    // child.
    EXPECT_EQ(child->Maximize(), 1);
    EXPECT_TRUE(::IsZoomed(childWindow));
    EXPECT_EQ(child->Activate(), 1);
    EXPECT_EQ(reinterpret_cast<HWND>(::SendMessageA(client, WM_MDIGETACTIVE, 0, 0)), childWindow);
    EXPECT_TRUE(interfaceCast<IWnd>(child)->SetWindowTextA("a query"));
    // The one release after the one addRef destroys the child's window.
    child->release();
    EXPECT_FALSE(::IsWindow(childWindow)) << "the child window goes with its object";
}

// WM_MDIGETACTIVE returns the active child's handle as its result.
HWND ActiveChild(HWND client) { return reinterpret_cast<HWND>(::SendMessageA(client, WM_MDIGETACTIVE, 0, 0)); }

TEST(FrameClient, CyclingVisitsOnlyShownChildrenAndGoesBackOnPrevious) {
    frameFixture f;
    HWND client = f.client();
    std::vector<IFrameChildWnd*> made;
    // Each child gets one added reference, is kept in made, and is released at the end.
    auto child = [&](const char* title) {
        IFrameChildWnd* c = f.frame().GetClientWnd()->CreateChild(title, nullptr);
        c->addRef();
        made.push_back(c);
        return interfaceCast<IWnd>(c)->GetHandle();
    };
    // hidden is created first and then hidden, so it sits among the client's children and must be
    // skipped.
    HWND hidden = child("hidden");
    ::ShowWindow(hidden, SW_HIDE);
    HWND first = child("first");
    ::ShowWindow(first, SW_SHOW);
    made.back()->Maximize();
    ASSERT_EQ(ActiveChild(client), first);

    // Alone among the shown children: neither way moves, and it stays
    // maximized.
    for (LPARAM previous : {0, 1}) {
        ::SendMessageA(client, WM_MDINEXT, 0, previous);
        // With first the only shown child, WM_MDINEXT leaves it active and zoomed in both
        // directions (lParam 0 for next, nonzero for previous), and hidden stays hidden.
        EXPECT_EQ(ActiveChild(client), first) << previous;
        EXPECT_TRUE(::IsZoomed(first)) << previous;
        EXPECT_FALSE(::IsWindowVisible(hidden)) << previous;
    }

    HWND second = child("second");
    HWND third = child("third");
    for (HWND shown : {second, third})
        ::ShowWindow(shown, SW_SHOW);
    made.back()->Maximize();
    // third, made last and maximized, is the active child.
    ASSERT_EQ(ActiveChild(client), third);
    // Next twice, then Previous twice: the way back is the way come, the
    // hidden child is never visited and the maximized state goes along.
    const struct {
        LPARAM previous;
        HWND expected;
    } steps[] = {{0, second}, {0, first}, {1, second}, {1, third}};
    for (const auto& step : steps) {
        ::SendMessageA(client, WM_MDINEXT, 0, step.previous);
        EXPECT_EQ(ActiveChild(client), step.expected);
        EXPECT_TRUE(::IsZoomed(step.expected));
        EXPECT_FALSE(::IsWindowVisible(hidden));
    }
    for (IFrameChildWnd* c : made)
        c->release();
}

// The frame's users pass a focus given to the frame on, here to a box.
LRESULT passFocusTo(void* box, HWND, UINT message, WPARAM, LPARAM) {
    // box is an HWND passed as the hook's user data; each WM_SETFOCUS the frame gets moves the
    // focus to it.
    if (message != WM_SETFOCUS)
        return -1;
    ::SetFocus(static_cast<HWND>(box));
    return 0;
}

// Ctrl+F4 sends the active child SC_CLOSE. The platform then leaves the
// focus on the client, which takes no keys: a focus outside the child (a
// box of the frame's) stays where it was, one inside goes into the child
// shown next, else to the frame, whose users pass it on.
TEST(FrameClient, ClosingAChildLeavesTheFocusWhereKeysAreTaken) {
    // The order of this enum must match the expected array below, which is indexed by it.
    enum where { outsideBox, closingBox, otherBox, passedOnByTheFrame };
    // none means only the closing child exists; hidden and shown describe a second child made
    // before it.
    enum second { none, hidden, shown };
    const struct {
        const char* name;
        where from;
        second other;
        where to;
    } closings[] = {
        {"from a box of the frame, the last child", outsideBox, none, outsideBox},
        {"from a box of the frame, one of two", outsideBox, shown, outsideBox},
        {"from inside, the last child", closingBox, none, passedOnByTheFrame},
        {"from inside, the other child hidden", closingBox, hidden, passedOnByTheFrame},
        {"from inside, one of two", closingBox, shown, otherBox},
    };
    frameFixture f;
    HWND client = f.client();
    // outside and first are edits of the frame itself. The hook passes any focus given to the
    // frame on to first.
    HWND outside = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, f.window(), nullptr,
                                     nullptr, nullptr);
    HWND first = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 30, 100, 20, f.window(), nullptr,
                                   nullptr, nullptr);
    ASSERT_NE(outside, nullptr);
    ASSERT_NE(first, nullptr);
    IWndProc* hook = new capsule<VWndProc>(reinterpret_cast<pointerInt>(&passFocusTo),
                                           reinterpret_cast<pointerInt>(first));
    f.frame().AddMessageHook(hook);
    auto child = [&](const char* title, bool shown, HWND& box) {
        IFrameChildWnd* made = f.frame().GetClientWnd()->CreateChild(title, nullptr);
        made->addRef();
        HWND window = interfaceCast<IWnd>(made)->GetHandle();
        // Each child gets an edit box and is then shown or hidden.
        box = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, window, nullptr, nullptr,
                                nullptr);
        ::ShowWindow(window, shown ? SW_SHOW : SW_HIDE);
        return made;
    };
    for (const auto& c : closings) {
        SCOPED_TRACE(c.name);
        ::SetForegroundWindow(f.window());
        ::SetActiveWindow(f.window());
        HWND otherInside = nullptr, closingInside = nullptr;
        // The other child is made before the closing one, which is made last and then activated.
        IFrameChildWnd* other = c.other == none ? nullptr : child("other", c.other == shown, otherInside);
        IFrameChildWnd* closing = child("closing", true, closingInside);
        closing->Activate();
        HWND closingWindow = interfaceCast<IWnd>(closing)->GetHandle();
        ASSERT_EQ(ActiveChild(client), closingWindow);
        ::SetFocus(c.from == outsideBox ? outside : closingInside);
        pump();

        ::SendMessageA(closingWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
        pump();
        EXPECT_FALSE(::IsWindow(closingWindow));
        // This array is indexed by where. The closingBox slot is null because no row expects the
        // focus inside the closed child.
        const HWND expected[] = {outside, nullptr, otherInside, first};
        HWND focus = ::GetFocus();
        EXPECT_EQ(focus, expected[c.to]) << "the focus is in "
                                         << (focus ? vesk::testing::WindowClassOf(focus) : "no window");
        // The references are released after the close, and pump lets destruction finish before the
        // next row starts.
        closing->release();
        if (other)
            other->release();
        pump();
    }
    f.frame().RemoveMessageHook(hook);
    ::DestroyWindow(outside);
    ::DestroyWindow(first);
}

// A child takes no keys itself: given the focus, by Ctrl+F6 (the next
// child activated) or directly, it passes it to its first shown window.
TEST(FrameClient, AChildGivenTheFocusPassesItToItsFirstShownWindow) {
    frameFixture f;
    ::SetForegroundWindow(f.window());
    ::SetActiveWindow(f.window());
    std::vector<IFrameChildWnd*> made;
    auto child = [&](const char* title, HWND& box) {
        IFrameChildWnd* c = f.frame().GetClientWnd()->CreateChild(title, nullptr);
        c->addRef();
        made.push_back(c);
        HWND window = interfaceCast<IWnd>(c)->GetHandle();
        // A hidden window first: it is passed over.
        ::CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, window, nullptr, nullptr, nullptr);
        box = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, window, nullptr, nullptr,
                                nullptr);
        ::ShowWindow(window, SW_SHOW);
        return window;
    };
    HWND firstBox = nullptr, secondBox = nullptr;
    HWND first = child("first", firstBox);
    HWND second = child("second", secondBox);
    // second is active, with the focus on its box.
    made.back()->Activate();
    ::SetFocus(secondBox);
    pump();

    ::SendMessageA(f.client(), WM_MDINEXT, 0, 0);
    pump();
    EXPECT_EQ(ActiveChild(f.client()), first);
    EXPECT_EQ(::GetFocus(), firstBox) << "Ctrl+F6";
    ::SetFocus(second);
    pump();
    EXPECT_EQ(::GetFocus(), secondBox) << "given directly";
    for (IFrameChildWnd* c : made)
        c->release();
}

// ---- the library's own resources

TEST(FrameModule, StringsComeFromTheLibrarysOwnModuleAndWindowsFollowTheInstance) {
    const char* expected[] = {"&Customize...", "Tool&bars", "&Windows", "Customize", "&File",
                              "&Help",         "&View",     "Time",     "Message"};
    for (UINT id = 1; id <= 9; ++id) {
        char text[64];
        // LoadLibraryString returns a count above 0 and fills text with string id from the
        // library's module.
        EXPECT_GT(LoadLibraryString(id, text, sizeof(text)), 0);
        EXPECT_STREQ(text, expected[id - 1]);
    }
    // Any module handle other than the library's serves here; the assert requires this DLL to be
    // loaded.
    HINSTANCE other = ::GetModuleHandleA("libwinpthread-1.dll");
    ASSERT_NE(other, nullptr);
    HINSTANCE before = g_DLLhInstance;
    {
        // This fixture is gone before the frame below is made under the other instance.
        frameFixture first;  // registers the classes under the first instance
        first.dockWindow("first", SIZE{50, 20});
    }
    {
        auto* frame = new capsule_core<VFrameWnd>();
        // SetModuleHandle returns 1 and changes g_DLLhInstance, which is restored at the end so
        // later tests keep the original.
        EXPECT_EQ(frame->SetModuleHandle(other), 1);
        EXPECT_EQ(g_DLLhInstance, other);
        RECT place = {0, 0, 300, 200};
        HWND window = static_cast<IFrameWnd*>(frame)->Create(static_cast<IWnd*>(nullptr), &place, "other");
        ASSERT_NE(window, nullptr) << "the frame class follows the instance";
        EXPECT_EQ(reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(window, GWLP_HINSTANCE)), other);
        VDock* dock = dynamic_cast<VDock*>(frame->GetDock());
        // The dock's area and a newly made dock window get windows under the new instance too.
        EXPECT_NE(dock->Area(1)->GetHandle(), nullptr);
        RECT floating = {0, 0, 100, 100};
        IDockWnd* made = dock->CreateDockWindow("after", &floating);
        EXPECT_NE(interfaceCast<IWnd>(made)->GetHandle(), nullptr);
        HMENU menu = dock->CreateMenu();
        char text[64] = {};
        ::GetMenuStringA(menu, 1, text, sizeof(text), MF_BYCOMMAND);
        EXPECT_STREQ(text, "&Customize...") << "from the library's module, not the new instance";
        ::DestroyWindow(window);
        pump();
        MSG quit;
        ::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        frame->releaseCore();
    }
    g_DLLhInstance = before;
}

TEST(FrameModule, ASecondDockMenuReplacesTheFirst) {
    frameFixture f;
    // Calling CreateMenu a second time destroys the first menu, and GetMenu returns the newest.
    HMENU first = f.dock().CreateMenu();
    ASSERT_TRUE(::IsMenu(first));
    HMENU second = f.dock().CreateMenu();
    EXPECT_TRUE(::IsMenu(second));
    EXPECT_FALSE(::IsMenu(first)) << "the first menu is destroyed";
    EXPECT_EQ(f.dock().GetMenu(), second);
}

// ---- a skin that draws the frame

struct skinCalls {
    std::vector<int> parts;
};
// The draw callback reaches the record through this global. It is null while no drawingSkin
// exists, and then nothing is recorded.
skinCalls* recordedSkinCalls = nullptr;

// Appends each call's part argument to the record and returns 1.
int CALLBACK recordingSkin(HWND, HDC, int, int, int, int, int part, LPARAM, LPARAM) {
    if (recordedSkinCalls)
        recordedSkinCalls->parts.push_back(part);
    return 1;
}

// The current skin for a test's scope: borders top 20, left and right 3,
// bottom 4, and the default caption boxes.
struct drawingSkin {
    skinData skin;
    skinCalls calls;
    // The skin becomes current, and SWP_FRAMECHANGED makes the window recompute its non-client
    // area with the new borders before any test reads it.
    explicit drawingSkin(HWND frame) : frame_(frame) {
        skin.draw = recordingSkin;
        skin.Set(1, 20);
        skin.Set(2, 3);
        skin.Set(3, 3);
        skin.Set(4, 4);
        recordedSkinCalls = &calls;
        SetCurrentSkin(&skin);
        ::SetWindowPos(frame, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    }
    // Undoes the constructor in reverse: the built-in skin comes back, recording stops, and the
    // frame, if still alive, recomputes its non-client area again.
    ~drawingSkin() {
        SetCurrentSkin(nullptr);
        recordedSkinCalls = nullptr;
        if (::IsWindow(frame_))
            ::SetWindowPos(frame_, nullptr, 0, 0, 0, 0,
                           SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    }

private:
    HWND frame_;
};

// x and y are measured from the window's top-left and turned into screen coordinates, as
// WM_NCHITTEST takes them.
LRESULT hitAt(HWND frame, int x, int y) {
    RECT window;
    ::GetWindowRect(frame, &window);
    return ::SendMessageA(frame, WM_NCHITTEST, 0, MAKELPARAM(window.left + x, window.top + y));
}

TEST(FrameSkin, TheSkinsBordersAndCaptionBoxesShapeTheNonClientArea) {
    frameFixture f(500, 300);
    drawingSkin skin(f.window());
    RECT window, client;
    ::GetWindowRect(f.window(), &window);
    ::GetClientRect(f.window(), &client);
    int width = window.right - window.left;
    // The client is 6 narrower than the window (left and right borders of 3 each) and 24 lower
    // (top border 20 plus bottom border 4).
    EXPECT_EQ(client.right, width - 6);
    EXPECT_EQ(client.bottom, window.bottom - window.top - 24);

    // Boxes 15 wide: close at x -10, maximize at -20, minimize at -40,
    // system menu at 4; all 3 from the top.
    EXPECT_EQ(hitAt(f.window(), width - 8, 5), HTCLOSE) << "10 pixels left of the right edge";
    EXPECT_EQ(hitAt(f.window(), width - 12, 5), HTMAXBUTTON);
    EXPECT_EQ(hitAt(f.window(), width - 38, 5), HTMINBUTTON);
    // 6 from the left at height 5 is the system menu. The middle at 10 down lies within the top
    // border of 20 and is caption; 60 down is client.
    EXPECT_EQ(hitAt(f.window(), 6, 5), HTSYSMENU);
    EXPECT_EQ(hitAt(f.window(), width / 2, 10), HTCAPTION);
    EXPECT_EQ(hitAt(f.window(), width / 2, 60), HTCLIENT);

    skin.calls.parts.clear();
    ::RedrawWindow(f.window(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    // After a full frame redraw, the first three parts drawn must be 1, 5 and 4. With fewer than
    // three calls, the whole list is compared so the failure shows it.
    EXPECT_EQ(skin.calls.parts.size() >= 3 ? std::vector<int>(skin.calls.parts.begin(), skin.calls.parts.begin() + 3)
                                           : skin.calls.parts,
              (std::vector<int>{1, 5, 4}));
}

// countCloses takes no user data, so the count is kept in this global and reset before the click.
int closeRequests = 0;
LRESULT countCloses(HWND, UINT message, WPARAM, LPARAM) {
    if (message != WM_CLOSE)
        return -1;
    ++closeRequests;
    return 0;  // the frame stays
}

TEST(FrameSkin, AClickOnTheSkinnedCloseBoxClosesOnce) {
    frameFixture f(500, 300);
    drawingSkin skin(f.window());
    IWndProc* hook = new capsule<VWndProc>(reinterpret_cast<pointerInt>(&countCloses), 0);
    f.frame().AddMessageHook(hook);
    closeRequests = 0;
    RECT window;
    ::GetWindowRect(f.window(), &window);
    POINT box = {window.right - 8, window.top + 5};
    // The release that the platform's own tracking of the box would wait for.
    ::PostMessageA(f.window(), WM_LBUTTONUP, 0, MAKELPARAM(box.x - window.left, box.y - window.top));
    ::SendMessageA(f.window(), WM_NCLBUTTONDOWN, HTCLOSE, MAKELPARAM(box.x, box.y));
    pump();
    // Exactly one close request: the press and release together count once.
    EXPECT_EQ(closeRequests, 1);
    f.frame().RemoveMessageHook(hook);
}

// ---- the skin change

struct skinMessages {
    std::vector<HWND> told;
};
// noteSkinChange takes no user data, so it reaches the record through this global; null stops
// recording.
skinMessages* skinListener = nullptr;

// Notes each window that gets WM_SKINCHANGED and returns -1 so the message goes on.
LRESULT noteSkinChange(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_SKINCHANGED && skinListener)
        skinListener->told.push_back(window);
    return -1;
}

bool told(const skinMessages& m, HWND window) {
    return std::find(m.told.begin(), m.told.end(), window) != m.told.end();
}

TEST(FrameSkin, ASkinChangeReachesEveryWindowAndReplacesTheBrushSafely) {
    frameFixture f(500, 300);
    VDockWnd* docked = f.dockWindow("docked", SIZE{80, 30});
    f.dockAt(docked, 1, POINT{5, 5});
    VDockWnd* floating = f.dockWindow("floating", SIZE{80, 30});
    floating->Show();
    skinMessages messages;
    skinListener = &messages;
    // One hook serves all five windows. The extra reference keeps it alive across the removals
    // until the final release.
    IWndProc* hook = new capsule<VWndProc>(reinterpret_cast<pointerInt>(&noteSkinChange), 0);
    hook->addRef();
    std::vector<VWnd*> listening = {&f.area(1), &f.area(3), floating, floating->Container(), docked->Container()};
    for (VWnd* window : listening)
        window->AddMessageHook(hook);

    skinData skin;
    skin.draw = recordingSkin;
    skin.background = RGB(10, 20, 30);
    SetCurrentSkin(&skin);
    // After the change, the skin has a brush made from its background, and each listening window
    // must have been told.
    f.frame().OnSkinChanged(0, 0);
    HBRUSH firstBrush = skin.BackgroundBrush();
    EXPECT_EQ(::GetObjectType(firstBrush), DWORD(OBJ_BRUSH));
    for (HWND window : {f.area(1).GetHandle(), f.area(3).GetHandle(), floating->GetHandle(),
                        floating->GetContainerHandle(), docked->GetContainerHandle()})
        EXPECT_TRUE(told(messages, window)) << window;
    // Area 1's class background now holds the skin's brush.
    EXPECT_EQ(reinterpret_cast<HBRUSH>(::GetClassLongPtrA(f.area(1).GetHandle(), GCLP_HBRBACKGROUND)), firstBrush);

    // A second change makes a new brush and deletes the first, so GetObjectType returns 0 for it.
    // The class now holds the new brush.
    f.frame().OnSkinChanged(0, 0);
    HBRUSH secondBrush = skin.BackgroundBrush();
    EXPECT_EQ(::GetObjectType(secondBrush), DWORD(OBJ_BRUSH));
    EXPECT_EQ(::GetObjectType(firstBrush), 0u) << "the replaced brush is deleted";
    EXPECT_EQ(reinterpret_cast<HBRUSH>(::GetClassLongPtrA(f.area(1).GetHandle(), GCLP_HBRBACKGROUND)), secondBrush)
        << "and no class holds it any more";

    // Back to the built-in skin: the system's brush, and the skin's own goes.
    SetCurrentSkin(nullptr);
    f.frame().OnSkinChanged(0, 0);
    // The class already holds the system colour brush, COLOR_BTNFACE + 1, when the skin's own
    // brush is cleared.
    skin.SetBackgroundBrush(nullptr, false);
    EXPECT_EQ(::GetClassLongPtrA(f.area(1).GetHandle(), GCLP_HBRBACKGROUND), ULONG_PTR(COLOR_BTNFACE + 1));
    // The listener is cleared before the hooks are removed and released.
    skinListener = nullptr;
    for (VWnd* window : listening)
        window->RemoveMessageHook(hook);
    hook->release();
}

TEST(FrameSkin, ASkinChangeKeepsTheOrderOfOverlappingWindows) {
    frameFixture f(500, 300);
    IFrameChildWnd* lower = f.frame().GetClientWnd()->CreateChild("lower", nullptr);
    IFrameChildWnd* upper = f.frame().GetClientWnd()->CreateChild("upper", nullptr);
    ASSERT_TRUE(lower && upper);
    lower->addRef();
    upper->addRef();
    // upper, made last and then activated, is the client's top child.
    HWND top = interfaceCast<IWnd>(upper)->GetHandle();
    upper->Activate();
    ASSERT_EQ(::GetTopWindow(f.client()), top);
    // A skin change must leave the same child on top.
    f.frame().OnSkinChanged(0, 0);
    EXPECT_EQ(::GetTopWindow(f.client()), top);
    lower->release();
    upper->release();
}

}  // namespace
}  // namespace vesk::ui::test
