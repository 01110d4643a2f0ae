// The tab bar dock window and its folder tabs: adding, finding and choosing
// tabs, the strip's place, keys, deletion notices, the tab limit, layout and
// drawing order.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "plugins/Dravik/dockSides.h"
#include "plugins/Dravik/dockTabBarWnd.h"
#include "plugins/Dravik/paint.h"
#include "plugins/Dravik/tests/dravikTestSupport.h"
#include "plugins/Dravik/tests/heldObject.h"
#include "plugins/Dravik/wndProc.h"

namespace vesk::ui::test {
namespace {

// A tab bar made through the dock, held for the test (the dock keeps none).
class tabBarFixture {
public:
    // The dock hands back an interface pointer, so a dynamic_cast recovers the concrete tab bar;
    // if the dock gives nothing, or something that is not a VDockTabBarWnd, the constructor throws
    // rather than let every test dereference null.
    explicit tabBarFixture(frameFixture& f) {
        RECT floating = {700, 200, 1000, 400};
        bar_ = dynamic_cast<VDockTabBarWnd*>(f.dock().CreateDockTabBarWindow("Tabs", &floating));
        if (!bar_)
            throw std::runtime_error("no tab bar");
        // The dock keeps no reference to a tab bar (the first test checks that its list stays
        // empty), so the fixture takes one here and drops it only in the destructor.
        static_cast<IDockTabBarWnd*>(bar_)->addRef();
        ::ShowWindow(bar_->GetHandle(), SW_SHOWNOACTIVATE);
    }
    // Order matters: the page windows go first, then the bar's own window, then pending messages
    // are pumped, and only then is the fixture's reference released, so the object is still held
    // while its window is torn down.
    ~tabBarFixture() {
        for (HWND page : pages_)
            ::DestroyWindow(page);
        ::DestroyWindow(bar_->GetHandle());
        pump();
        static_cast<IDockTabBarWnd*>(bar_)->release();
    }
    // Lets a test call bar members as bar->AddTab(...), the way it would through a plain pointer.
    VDockTabBarWnd* operator->() const { return bar_; }
    VDockTabBarWnd* get() const { return bar_; }
    // A page window for a tab, in the container.
    HWND page(const char* text) {
        // The page is a child of the bar's container, which is the parent whose windows the bar
        // shows and hides per tab; it is recorded so the destructor destroys it.
        HWND made = ::CreateWindowExA(0, "STATIC", text, WS_CHILD | WS_VISIBLE | SS_CENTER, 0, 0, 50, 50,
                                      bar_->GetContainerHandle(), nullptr, nullptr, nullptr);
        pages_.push_back(made);
        return made;
    }
    // Reads the selection straight from the bar's tab control wrapper, so tests check the
    // control's own state and not a copy the bar keeps.
    int selected() const { return bar_->Tabs().GetCurSel(); }
    int tabCount() const { return bar_->Tabs().GetItemCount(); }
    HWND strip() const { return bar_->GetTabBarHandle(); }

private:
    VDockTabBarWnd* bar_;
    std::vector<HWND> pages_;
};

// Collects the notify codes heard by the container hook, in arrival order; while refuseChanging is
// nonzero the hook vetoes selection changes.
struct notices {
    std::vector<int> codes;
    int refuseChanging = 0;
};

// Installed as a container message hook through capsule; the user pointer is the notices object.
// Everything gets -1 except TCN_SELCHANGING while refuseChanging is set, which gets 1, the answer
// that keeps the current tab in AParentAnsweringOneToSelChangingKeepsTheTab.
LRESULT watchStrip(void* user, HWND, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_NOTIFY)
        return -1;
    // Every WM_NOTIFY is recorded before the veto check, so a refused change still shows up in
    // codes.
    auto* n = static_cast<notices*>(user);
    int code = static_cast<int>(reinterpret_cast<NMHDR*>(lParam)->code);
    n->codes.push_back(code);
    if (code == static_cast<int>(TCN_SELCHANGING) && n->refuseChanging)
        return 1;
    return -1;
}

// Scoped hook: the constructor wraps watchStrip and the notices address as integers in a capsule,
// takes a reference and adds it to the container; the destructor removes it before releasing. The
// notices object must outlive this, which is why tests declare it first.
class watched {
public:
    watched(VDockTabBarWnd* bar, notices& n)
        : container_(bar->Container()),
          hook_(new capsule<VWndProc>(reinterpret_cast<pointerInt>(&watchStrip), reinterpret_cast<pointerInt>(&n))) {
        hook_->addRef();
        container_->AddMessageHook(hook_);
    }
    ~watched() {
        container_->RemoveMessageHook(hook_);
        hook_->release();
    }

private:
    VDockContainer* container_;
    IWndProc* hook_;
};

// Counts how many times one notify code was heard, for checks such as one NM_CLICK per click.
int countOf(const std::vector<int>& codes, int code) {
    return static_cast<int>(std::count(codes.begin(), codes.end(), code));
}

TEST(TabBar, MakesAStripOfTabsInItsContainer) {
    frameFixture f;
    tabBarFixture bar(f);
    EXPECT_TRUE(f.dock().DockWindows().empty()) << "tab bars are not kept by the dock";
    HWND strip = bar.strip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(::GetParent(strip), bar->GetContainerHandle());
    EXPECT_EQ(static_cast<DWORD>(::GetWindowLongA(strip, GWL_STYLE)), 0x54016102u) << "tab style 3";
    EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageA(strip, WM_GETFONT, 0, 0)), ::GetStockObject(DEFAULT_GUI_FONT));
    EXPECT_EQ(bar->GetTabBarWnd()->GetHandle(), bar->GetContainerHandle());
    EXPECT_FALSE(bar->SetImageList(nullptr)) << "folder tabs draw no images";

    // Each placement is applied in turn and only the low byte of the strip's style is compared;
    // the table ends on placement 1, so later checks are not needed to restore it.
    struct {
        int placement;
        DWORD lowByte;
    } styles[] = {{2, 0x82}, {3, 0x02}, {4, 0x80}, {1, 0x00}};
    for (const auto& s : styles) {
        bar->SetTabStyle(s.placement);
        EXPECT_EQ(static_cast<DWORD>(::GetWindowLongA(strip, GWL_STYLE)) & 0xFF, s.lowByte) << s.placement;
    }

    // A tab bar created on its own, outside any dock and with no parent, has nothing to build
    // into, so Create returns null.
    held<VDockTabBarWnd> orphan;
    EXPECT_EQ(orphan->Create("orphan", nullptr, nullptr), nullptr);
}

TEST(TabBar, TheFirstTabIsSelectedAndShownAndLaterOnesWait) {
    frameFixture f;
    tabBarFixture bar(f);
    HWND one = bar.page("one"), two = bar.page("two"), again = bar.page("again");
    EXPECT_EQ(bar->AddTab("One", one, -1), 0);
    EXPECT_EQ(bar->InsertTab("Two", two), 1);
    EXPECT_EQ(bar.selected(), 0);
    EXPECT_EQ(bar->GetSelectedWindow(), one);
    EXPECT_TRUE(::IsWindowVisible(one));
    EXPECT_FALSE(::IsWindowVisible(two));
    EXPECT_EQ(bar->GetTabWindow(1), two);

    // A name already in use does not add a second tab: the existing index comes back, the count
    // stays at 2, the first window stays attached, and the newly given window is hidden anyway.
    EXPECT_EQ(bar->AddTab("One", again, -1), 0) << "an existing name gives its tab";
    EXPECT_EQ(bar.tabCount(), 2);
    EXPECT_FALSE(::IsWindowVisible(again)) << "the window given is hidden";
    EXPECT_EQ(bar->GetTabWindow(0), one);
    EXPECT_EQ(bar->FindTab("Two"), 1);

    // Selecting a tab swaps which page is visible: the new tab's window is shown and the old one
    // hidden.
    bar->SelectTab(1);
    EXPECT_EQ(bar.selected(), 1);
    EXPECT_EQ(bar->GetSelectedWindow(), two);
    EXPECT_TRUE(::IsWindowVisible(two));
    EXPECT_FALSE(::IsWindowVisible(one));
}

TEST(TabBar, AParentAnsweringOneToSelChangingKeepsTheTab) {
    frameFixture f;
    tabBarFixture bar(f);
    HWND one = bar.page("one"), two = bar.page("two");
    bar->AddTab("One", one, -1);
    bar->AddTab("Two", two, -1);
    notices heard;
    watched hook(bar.get(), heard);
    // From here the hook answers 1 to TCN_SELCHANGING, so both the programmatic SelectTab and the
    // click below must leave tab 0 selected.
    heard.refuseChanging = 1;
    bar->SelectTab(1);
    EXPECT_EQ(bar.selected(), 0);
    EXPECT_EQ(bar->GetSelectedWindow(), one);
    // The click point, 12 pixels left of the second tab's right edge and 4 down, lies inside tab 1
    // and clear of the 8-pixel overlap with tab 0 at its left.
    RECT second = bar->Tabs().GetItemRect(1);
    ::SendMessageA(bar.strip(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(second.right - 12, 4));
    EXPECT_EQ(bar.selected(), 0) << "nor does a click change it";
    // The click is still reported as NM_CLICK even though the change is refused, while no
    // TCN_SELCHANGE follows.
    EXPECT_EQ(countOf(heard.codes, NM_CLICK), 1);
    EXPECT_EQ(countOf(heard.codes, TCN_SELCHANGE), 0);

    heard.refuseChanging = 0;
    ::SendMessageA(bar.strip(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(second.right - 12, 4));
    EXPECT_EQ(bar.selected(), 1);
    EXPECT_EQ(countOf(heard.codes, TCN_SELCHANGE), 1);
    EXPECT_TRUE(::IsWindowVisible(two));
    ::SendMessageA(bar.strip(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(2, 4));
    // The right press at (2,4) lies inside the first tab, so besides sending NM_RCLICK it moves
    // the selection back to tab 0.
    EXPECT_EQ(countOf(heard.codes, NM_RCLICK), 1);
    EXPECT_EQ(bar.selected(), 0) << "a right press chooses too";
}

TEST(TabBar, TheStripStays16PixelsHighAtTheBottomWhenResized) {
    frameFixture f;
    tabBarFixture bar(f);
    HWND one = bar.page("one");
    bar->AddTab("One", one, -1);
    // Two sizes, one shrinking the other, show the layout is redone on every resize. For a client
    // 200 high the strip spans rows 184 to 200 and the page rows 0 to 184, both the full client
    // width.
    for (SIZE size : {SIZE{320, 240}, SIZE{200, 120}}) {
        ::SetWindowPos(bar->GetHandle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        pump();
        HWND container = bar->GetContainerHandle();
        RECT client;
        ::GetClientRect(container, &client);
        RECT strip = rectIn(bar.strip(), container);
        RECT expectedStrip = {0, client.bottom - 16, client.right, client.bottom};
        EXPECT_TRUE(::EqualRect(&strip, &expectedStrip)) << describe(strip) << " in " << describe(client);
        RECT page = rectIn(one, container);
        RECT expectedPage = {0, 0, client.right, client.bottom - 16};
        EXPECT_TRUE(::EqualRect(&page, &expectedPage)) << describe(page);
    }
}

TEST(TabBar, ArrowKeysMoveTheSelectionWithinTheTabs) {
    frameFixture f;
    tabBarFixture bar(f);
    for (const char* name : {"One", "Two", "Three"})
        bar->AddTab(name, bar.page(name), -1);
    struct step {
        WPARAM key;
        int selected;
    } steps[] = {{VK_LEFT, 0}, {VK_RIGHT, 1}, {VK_RIGHT, 2}, {VK_RIGHT, 2}, {VK_LEFT, 1}, {VK_UP, 1}};
    for (const step& s : steps) {
        ::SendMessageA(bar.strip(), WM_KEYDOWN, s.key, 0);
        EXPECT_EQ(bar.selected(), s.selected) << "key " << s.key;
    }
    EXPECT_EQ(bar->GetSelectedWindow(), bar->GetTabWindow(1));
    // It says so to whoever hands the focus back to a control that takes keys.
    EXPECT_EQ(::SendMessageA(bar.strip(), WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

TEST(TabBar, DestroyingTheStripDeletesEveryTabWithANotice) {
    frameFixture f;
    tabBarFixture bar(f);
    for (const char* name : {"One", "Two", "Three"})
        bar->AddTab(name, bar.page(name), -1);
    notices heard;
    watched hook(bar.get(), heard);
    ::DestroyWindow(bar.strip());
    // The strip sends the -562 code once per tab as it deletes them, so three tabs give three
    // notices and leave the count at zero.
    EXPECT_EQ(countOf(heard.codes, -562), 3);
    EXPECT_EQ(bar.tabCount(), 0);
}

TEST(TabBar, TwentyTabsAtMostAndNoSlotOutsideThemIsRead) {
    frameFixture f;
    tabBarFixture bar(f);
    notices heard;
    watched hook(bar.get(), heard);
    // maximumTabs is 20, as the counts below show; the -561 code is heard once per tab added, so
    // 20 in all.
    for (int i = 0; i < VDockTabBarWnd::maximumTabs; ++i) {
        std::string name = "Tab " + std::to_string(i);
        EXPECT_EQ(bar->AddTab(name.c_str(), bar.page(name.c_str()), -1), i);
    }
    EXPECT_EQ(countOf(heard.codes, -561), 20);
    HWND extra = bar.page("extra");
    // The 21st add fails with -1 and adds nothing; FindTab then finds no "Tab 20", so a refused
    // add leaves no name behind.
    EXPECT_EQ(bar->AddTab("Tab 20", extra, -1), -1);
    EXPECT_EQ(bar.tabCount(), 20);
    EXPECT_EQ(bar->FindTab("Tab 20"), -1) << "no name without a tab";
    EXPECT_EQ(bar->FindTab("Tab 19"), 19);
    for (int index : {-1, 20, 25})
        EXPECT_EQ(bar->GetTabWindow(index), nullptr) << index;
    // Out-of-range selections, one past the end and -1, are ignored and tab 0 stays selected.
    bar->SelectTab(20);
    bar->SelectTab(-1);
    EXPECT_EQ(bar.selected(), 0);
}

TEST(TabBar, AFindBeforeAnAddDoesNotKeepTheTabAway) {
    frameFixture f;
    tabBarFixture bar(f);
    EXPECT_EQ(bar->FindTab("Debug"), -1);
    EXPECT_EQ(bar->AddTab("Debug", bar.page("debug"), -1), 0);
    EXPECT_EQ(bar.tabCount(), 1);
    EXPECT_EQ(bar->FindTab("Debug"), 0);
}

// Measures text in the font the strip itself reports, selecting it into a window DC and putting
// the old object back before the DC is released, so the width matches the one the strip lays tabs
// out with.
int textWidth(HWND strip, const char* text) {
    HDC dc = ::GetDC(strip);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(strip, WM_GETFONT, 0, 0)));
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(strip, dc);
    return size.cx;
}

TEST(TabBar, TabsOverlapByEightPixelsAndTheSelectedOneLiesOnTop) {
    frameFixture f;
    tabBarFixture bar(f);
    const char* names[] = {"Connections", "Host cache", "Log"};
    for (const char* name : names)
        bar->AddTab(name, bar.page(name), -1);
    // Each tab is its text width plus 22 pixels wide and starts 8 pixels before the previous one
    // ends: if "Connections" measured 60, tab 0 would span 0 to 82 and tab 1 start at 74.
    int left = 0;
    for (int i = 0; i < 3; ++i) {
        RECT r = bar->Tabs().GetItemRect(i);
        EXPECT_EQ(r.left, left) << i;
        EXPECT_EQ(r.right - r.left, 22 + textWidth(bar.strip(), names[i])) << i;
        left = r.right - 8;
    }
    // Near the top of the first two tabs' overlap: the tab drawn last wins.
    RECT first = bar->Tabs().GetItemRect(0);
    // Five pixels left of the first tab's right edge and 3 down lies inside the 8-pixel overlap,
    // where the selected tab, drawn last, shows its COLOR_WINDOW background whichever of the two
    // is chosen.
    POINT overlap = {first.right - 5, 3};
    ::ClientToScreen(bar.strip(), &overlap);
    for (int selected : {0, 1}) {
        bar->SelectTab(selected);
        ::RedrawWindow(bar.strip(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        pump();
        COLORREF wanted = ::GetSysColor(COLOR_WINDOW);  // the selected tab's background
        EXPECT_EQ(screenPixel(overlap), wanted) << "tab " << selected << " selected";
    }
    RECT shown;
    ::GetWindowRect(bar->GetHandle(), &shown);
    // Saves a picture of the whole window only when the test run asks for one; the checks above do
    // not depend on it.
    screenShot(shown).saveIfAsked("tabbar");
}

// The container hands the strip's custom-draw questions back to it: the
// strip asks for every item and draws each one itself.
TEST(TabBar, CustomDrawQuestionsAreAnsweredByTheStripThroughItsContainer) {
    frameFixture f;
    tabBarFixture bar(f);
    bar->AddTab("One", bar.page("one"), -1);
    HWND strip = bar.strip();
    RECT item = bar->Tabs().GetItemRect(0);
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    // The bitmap is one pixel larger than the item's bottom-right corner so the whole item fits;
    // it is prefilled with RGB(1,2,3) so a COLOR_WINDOW pixel can only come from the strip drawing
    // into it.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, item.right + 1, item.bottom + 1);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    RECT all = {0, 0, item.right + 1, item.bottom + 1};
    FillSolid(memory, all, RGB(1, 2, 3));
    // Builds a custom-draw notice as if the strip sent it, with the strip's handle and control id,
    // and sends it to the container, which must route it back to the strip.
    auto ask = [&](DWORD stage, DWORD_PTR index) {
        NMCUSTOMDRAW draw = {};
        draw.hdr = NMHDR{strip, static_cast<UINT_PTR>(::GetDlgCtrlID(strip)), static_cast<UINT>(NM_CUSTOMDRAW)};
        draw.dwDrawStage = stage;
        draw.hdc = memory;
        draw.dwItemSpec = index;
        return ::SendMessageA(bar->GetContainerHandle(), WM_NOTIFY, draw.hdr.idFrom, reinterpret_cast<LPARAM>(&draw));
    };
    EXPECT_EQ(ask(CDDS_PREPAINT, 0), CDRF_NOTIFYITEMDRAW);
    // For an existing item the strip draws it into the given device context itself and answers
    // CDRF_SKIPDEFAULT; for index 5, which has no tab, it answers CDRF_DODEFAULT and draws
    // nothing.
    EXPECT_EQ(ask(CDDS_ITEMPREPAINT, 0), CDRF_SKIPDEFAULT);
    EXPECT_EQ(::GetPixel(memory, item.left + 10, item.top + 8), ::GetSysColor(COLOR_WINDOW))
        << "the selected item drawn into the given device context";
    EXPECT_EQ(ask(CDDS_ITEMPREPAINT, 5), CDRF_DODEFAULT) << "no such item";
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
}

TEST(TabBar, ASettingChangeReplacesTheTabFont) {
    frameFixture f;
    tabBarFixture bar(f);
    // The tab control owns its font handle; after WM_SETTINGCHANGE it holds a new one, and the old
    // handle no longer names any GDI object.
    HFONT before = bar->Tabs().OwnFont();
    ASSERT_EQ(::GetObjectType(before), static_cast<DWORD>(OBJ_FONT));
    ::SendMessageA(bar.strip(), WM_SETTINGCHANGE, 0, 0);
    HFONT after = bar->Tabs().OwnFont();
    EXPECT_NE(after, before);
    EXPECT_EQ(::GetObjectType(after), static_cast<DWORD>(OBJ_FONT));
    EXPECT_EQ(::GetObjectType(before), 0u) << "the old font is deleted";
}

// The strip as it shows once it painted itself, in screen pixels.
std::vector<COLORREF> stripPixels(const RECT& area) {
    // Pixels are collected row by row, so index i maps back to column i % width and row i / width
    // of the area, the mapping used further down.
    pump();
    screenShot shot(area);
    std::vector<COLORREF> pixels;
    for (LONG y = area.top; y < area.bottom; ++y)
        for (LONG x = area.left; x < area.right; ++x)
            pixels.push_back(shot.at(POINT{x, y}));
    return pixels;
}

TEST(TabBar, AFocusedStripMarksItsSelectedTabAndOnlyThatOne) {
    frameFixture f;
    tabBarFixture bar(f);
    HWND other = bar.page("other");  // takes the focus away
    bar->AddTab("Connections", bar.page("connections"), -1);
    bar->AddTab("Host cache", bar.page("cache"), -1);
    bar->SelectTab(1);
    HWND strip = bar.strip();
    ::SetFocus(other);
    RECT area;
    ::GetWindowRect(strip, &area);
    std::vector<COLORREF> unfocused = stripPixels(area);
    ::SetFocus(strip);
    ASSERT_EQ(::GetFocus(), strip);
    std::vector<COLORREF> focused = stripPixels(area);
    // What changed lies inside the selected tab.
    RECT selected = bar->Tabs().GetItemRect(1);
    ::MapWindowPoints(strip, nullptr, reinterpret_cast<POINT*>(&selected), 2);
    int changed = 0, outside = 0;
    for (std::size_t i = 0; i < focused.size(); ++i) {
        if (focused[i] == unfocused[i])
            continue;
        ++changed;
        // Rebuilds the screen point of pixel i from the row-major order stripPixels used; with a
        // strip 300 wide, index 650 is column 50 of row 2.
        POINT at = {area.left + static_cast<LONG>(i % (area.right - area.left)),
                    area.top + static_cast<LONG>(i / (area.right - area.left))};
        outside += !::PtInRect(&selected, at);
    }
    EXPECT_GT(changed, 0) << "no focus mark";
    EXPECT_EQ(outside, 0);
    ::SetFocus(other);
    // Moving the focus away must restore the exact unfocused pixels, so nothing of the mark is
    // left behind.
    EXPECT_EQ(stripPixels(area), unfocused) << "the mark goes with the focus";
}

TEST(TabBar, PaintingValidatesTheTabBarWindow) {
    frameFixture f;
    tabBarFixture bar(f);
    bar->AddTab("One", bar.page("one"), -1);
    pump();
    ::InvalidateRect(bar->GetHandle(), nullptr, TRUE);
    // Painting must validate the tab bar's own window, or its update region would stay set and
    // this wait would time out.
    EXPECT_TRUE(pumpUntil([&] { return !::GetUpdateRect(bar->GetHandle(), nullptr, FALSE); }));
}

}  // namespace
}  // namespace vesk::ui::test
