// A search's result window: the manager makes it through the controller,
// the results show as rows of the shared list, filtered and sorted.
#include "core/capsule.h"
#include "plugins/ui/agentListView.h"
#include "plugins/ui/cellText.h"
#include "plugins/ui/resultFilter.h"
#include "plugins/ui/searchResultWnd.h"
#include "plugins/ui/tests/uiTestSupport.h"
#include "vesk/containers.h"

namespace vesk::ui::test {
namespace {

// The attribute each result is named by; SetUp declares it a field, and the tests read the names
// back from column 0 of the list.
constexpr const char* fileName = "File Name";

// Every test starts with a search for "music" already started, its result window got from the
// manager, and one reference of the search held by the fixture.
class resultWindow : public listWindowTest {
protected:
    void SetUp() override {
        listWindowTest::SetUp();
        declareField(fileName, "Search Results");
        search = manager->CreateSearch("music");
        ASSERT_NE(search, nullptr);
        // The fixture's own reference; TearDown stops the search first and releases this reference
        // after.
        search->addRef();
        // dynamic_cast gives null when the window is of another class, which fails the test here
        // rather than in each body.
        window = dynamic_cast<VSearchResultWnd*>(search->GetWindow());
        ASSERT_NE(window, nullptr) << "the manager asks the controller for the search's window";
        ASSERT_TRUE(manager->StartSearch(search));
    }
    void TearDown() override {
        if (search) {
            manager->StopSearch(search);
            search->release();
        }
        frame.reset();
        listWindowTest::TearDown();
    }
    // newAgent's reference belongs to the caller, so it is released once the agent has been pushed
    // as a result.
    void addResult(const char* name) {
        ss::IAgent* agent = newAgent();
        setText(agent, fileName, name);
        search->GetResults()->pushBack(value(static_cast<Igeneric*>(agent)));
        agent->release();
    }
    // The search's result at an index, referenced.
    ss::IAgent* AgentOf(unsigned index) {
        // Null when the result at index is no agent; otherwise the caller gets a reference it must
        // release.
        auto* agent = interfaceCast<ss::IAgent>(search->GetResults()->at(index).asGeneric());
        if (agent)
            agent->addRef();
        return agent;
    }
    // Column 0 of every row the list holds, in the list's order, so a test sees sorting in the
    // order and filtering in what is missing.
    std::vector<std::string> shownNames() {
        HWND list = window->GetListWnd();
        std::vector<std::string> names;
        int count = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < count; ++row)
            names.push_back(CellText(list, row, 0));
        return names;
    }

    ss::ISearchInst* search = nullptr;
    VSearchResultWnd* window = nullptr;
};

TEST_F(resultWindow, ResultsShowAsRowsOnceTheListIsRefreshed) {
    EXPECT_TRUE(window->IsActive());
    EXPECT_NE(window->GetChildWnd(), nullptr);
    addResult("song.mp3");
    addResult("tune.ogg");
    // Pushing results leaves the list as it was; only RefreshList fills it, and here it answers 1.
    EXPECT_TRUE(shownNames().empty());
    EXPECT_EQ(window->RefreshList(0), 1);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"song.mp3", "tune.ogg"}));
    keepShot(frame->window(), "results");
}

TEST_F(resultWindow, AFilterHidesTheResultsWithoutItsTextUntilItIsEmptied) {
    for (const char* name : {"Blue.mp3", "red.mp3", "blues.ogg"})
        addResult(name);
    // "BLUE" keeps "Blue.mp3" and "blues.ogg", so case does not count; "red.mp3" is hidden.
    window->SetFilters({{fileName, "BLUE"}});
    window->RefreshList(0);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Blue.mp3", "blues.ogg"}));
    window->SetFilters({});
    window->RefreshList(0);
    // With no filter the order is not asserted, so the names are sorted before they are compared.
    std::vector<std::string> all = shownNames();
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"Blue.mp3", "blues.ogg", "red.mp3"}));
}

// A filter on a number column keeps values at or above its number: "1000" hides 999 and keeps 1000
// and 3000000000, and " 1000 " is read past its spaces. Text that is no number for the column,
// such as "-1", "+10", "10k" or "4294967296" on an unsigned one, filters nothing; on a signed one
// "-1" is a number, so -5 is hidden and 0 kept.
TEST_F(resultWindow, ANumberFilterKeepsValuesAtLeastItsNumberAndATextThatIsNoneFiltersNothing) {
    struct row {
        value size;
        const char* filter;
        bool kept;
    } rows[] = {
        {value(3000000000UL), "1000", true},  // 2 to 4 GiB: unsigned
        {value(999UL), "1000", false},
        {value(1000UL), " 1000 ", true},
        {value(3000000000UL), "3000000001", false},
        {value(4294967295UL), "4294967295", true},
        {value(5UL), "-1", true},  // no unsigned number: no filter (it hid every row)
        {value(5UL), "4294967296", true},
        {value(5UL), "big", true},
        {value(5UL), "10k", true},
        {value(5UL), "+10", true},
        {value(static_cast<unsigned short>(60000)), "50000", true},
        {value(static_cast<unsigned short>(40000)), "50000", false},
        {value(static_cast<unsigned short>(40000)), "-1", true},
        {value(-5L), "-1", false},  // signed columns read a sign
        {value(0L), "-1", true},
        {value(7L), "2147483648", true},
        {value(7L), "x", true},
    };
    for (const row& r : rows) {
        ss::IAgent* agent = newAgent();
        agent->SetAttribute("Size", r.size);
        // The message shows the value as CellText writes it and its type code in hex, to tell the
        // unsigned and signed cases apart.
        EXPECT_EQ(PassesFilter(agent, "Size", r.filter), r.kept)
            << "'" << r.filter << "' on " << ui::CellText(r.size) << " of type " << std::hex << r.size.code;
        agent->release();
    }
}

// The first sort of a column is ascending; sorting the same column again turns it to descending.
TEST_F(resultWindow, AColumnSortsAscendingFirstThenDescending) {
    for (const char* name : {"b.mp3", "c.mp3", "a.mp3"})
        addResult(name);
    window->RefreshList(0);
    window->SortByColumn(0);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3"}));
    window->SortByColumn(0);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"c.mp3", "b.mp3", "a.mp3"}));
}

// The list is shared by the result windows: activating the second search's window empties it and
// deactivates the first, and activating the first again shows first.mp3 with no new RefreshList.
TEST_F(resultWindow, TheActiveSearchsResultsAreTheOnesShown) {
    addResult("first.mp3");
    window->RefreshList(0);
    ss::ISearchInst* other = manager->CreateSearch("films");
    ASSERT_NE(other, nullptr);
    other->addRef();
    ASSERT_TRUE(manager->StartSearch(other));
    auto* otherWindow = dynamic_cast<VSearchResultWnd*>(other->GetWindow());
    ASSERT_NE(otherWindow, nullptr);
    otherWindow->Activate();
    EXPECT_FALSE(window->IsActive());
    EXPECT_TRUE(shownNames().empty());
    window->Activate();
    EXPECT_EQ(shownNames(), std::vector<std::string>{"first.mp3"});
    manager->StopSearch(other);
    other->release();
}

// The commands go to the list's parent, and each of 40086 to 40089 must leave the list in the view
// it is paired with.
TEST_F(resultWindow, TheViewMenuSwitchesTheListsView) {
    HWND list = window->GetListWnd();
    HWND child = ::GetParent(list);
    const std::pair<WPARAM, LONG_PTR> views[] = {
        {40086, LVS_ICON}, {40087, LVS_SMALLICON}, {40088, LVS_LIST}, {40089, LVS_REPORT}};
    for (const auto& [command, view] : views) {
        ::SendMessageA(child, WM_COMMAND, command, 0);
        // LVS_TYPEMASK keeps only the view bits of the style.
        EXPECT_EQ(::GetWindowLongPtrA(list, GWL_STYLE) & LVS_TYPEMASK, view) << command;
    }
}

// LVFI_PARTIAL finds the first row whose text begins with the string, searching from the start
// because of the -1, and case does not count: "b" passes apple.mp3 and lands on Banana.mp3 at row
// 1, "BE" on berry.ogg at row 2.
TEST_F(resultWindow, TypingFindsTheNextResultWhoseNameBeginsWithIt) {
    for (const char* name : {"apple.mp3", "Banana.mp3", "berry.ogg"})
        addResult(name);
    window->RefreshList(0);
    HWND list = window->GetListWnd();
    LVFINDINFOA find = {};
    find.flags = LVFI_STRING | LVFI_PARTIAL;
    find.psz = "b";
    EXPECT_EQ(::SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 1);
    find.psz = "BE";
    EXPECT_EQ(::SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 2);
}

// The tip is the name, then the size in parentheses when there is one, then the status, then
// progress and time left; a signed -1 or a size that is no number adds no size.
TEST_F(resultWindow, ARowsTipShowsWhatItHasOfSizeStatusProgressAndTimeLeft) {
    struct row {
        const char* what;
        value size;  // empty: no size attribute
        bool more;   // status, progress and time left too
        const char* tip;
    } rows[] = {
        {"a name alone", value(), false, "song.mp3"},
        {"everything", value(2048L), true, "song.mp3 (2048)\r\nReceiving\r\n40%, 2 min "},
        {"a size of 3,000,000,000 bytes", value(3000000000UL), false, "song.mp3 (3000000000)"},
        {"the largest unsigned size", value(4294967295UL), false, "song.mp3 (4294967295)"},
        {"an unsigned 16-bit size", value(static_cast<unsigned short>(60000)), false, "song.mp3 (60000)"},
        {"a signed -1: no size", value(-1L), false, "song.mp3"},
        {"a size that is no number", value("big"), false, "song.mp3"},
    };
    for (const row& r : rows) {
        ss::IAgent* agent = newAgent();
        setText(agent, fileName, "song.mp3");
        // An empty value marks the rows that have no size attribute at all.
        if (r.size.code != vt::empty)
            agent->SetAttribute("Size", r.size);
        if (r.more) {
            setText(agent, "Status", "Receiving");
            agent->SetAttribute("Progress", value(40L));
            setText(agent, "Time Left", "2 min");
        }
        EXPECT_EQ(VSearchResultWnd::RowTip(agent), r.tip) << r.what;
        agent->release();
    }
}

// The open popup menus, read from inside the menu's own loop by a timer of
// the test's thread; the first time a menu is open the keys are posted.
struct openMenuScript {
    // Keys posted to the popup the first time it is seen open.
    std::vector<WPARAM> keys;
    // The open menu as its popup window reports it; once it is set, later ticks only count.
    HMENU root = nullptr;
    std::string lastCaption;
    // The last item's submenu and its command IDs, read while the menu is open because both menus
    // are destroyed after it closes.
    HMENU views = nullptr;
    std::vector<UINT> viewItems;
    // Timer ticks; at 50 ms a tick, 200 ticks are ten seconds.
    int ticks = 0;
};

// A TIMERPROC gets no pointer of its own, so it reaches the running script through this, which is
// set only while the context menu is up.
openMenuScript* menuScript = nullptr;

// Up to 63 characters of the item at position; when nothing is read the text stays empty.
std::string MenuItemText(HMENU menu, int position) {
    char text[64] = "";
    ::GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

// Runs from the menu's modal loop, which keeps dispatching the test thread's messages while the
// WM_CONTEXTMENU send has not returned.
void CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR, DWORD) {
    openMenuScript& s = *menuScript;
    // EndMenu lets the send return, so a menu never seen fails the test instead of hanging it.
    if (++s.ticks > 200) {  // ten seconds: give up, close the menu
        ::EndMenu();
        return;
    }
    HWND popup = ::FindWindowA("#32768", nullptr);
    // Only the first visible popup is read; the submenu the keys open later leaves root as it was.
    if (s.root || !popup || !::IsWindowVisible(popup))
        return;
    s.root = reinterpret_cast<HMENU>(::SendMessageA(popup, MN_GETHMENU, 0, 0));
    int count = ::GetMenuItemCount(s.root);
    if (count > 0) {
        s.lastCaption = MenuItemText(s.root, count - 1);
        s.views = ::GetSubMenu(s.root, count - 1);
        for (int i = 0; s.views && i < ::GetMenuItemCount(s.views); ++i)
            s.viewItems.push_back(::GetMenuItemID(s.views, i));
    }
    // The menu loop handles the posted keys in order after this tick returns.
    for (WPARAM key : s.keys)
        ::PostMessageA(popup, WM_KEYDOWN, key, 0);
}

// Each choice starts the list in a view other than the one it selects, so the check passes only if
// the menu item switched it.
TEST_F(resultWindow, TheRowMenusViewSubmenuSwitchesTheListsView) {
    addResult("song.mp3");
    window->RefreshList(0);
    HWND list = window->GetListWnd();
    HWND child = ::GetParent(list);
    LVITEMA selected = {};
    selected.stateMask = selected.state = LVIS_SELECTED;
    ::SendMessageA(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&selected));
    // Up from no choice is the last item, Right opens it on its first.
    const struct {
        int downs;
        LONG_PTR view;
    } choices[] = {{0, LVS_ICON}, {1, LVS_SMALLICON}, {2, LVS_LIST}, {3, LVS_REPORT}};
    for (const auto& choice : choices) {
        LONG_PTR other = choice.view == LVS_REPORT ? LVS_LIST : LVS_REPORT;
        LONG_PTR style = ::GetWindowLongPtrA(list, GWL_STYLE);
        ::SetWindowLongPtrA(list, GWL_STYLE, (style & ~static_cast<LONG_PTR>(LVS_TYPEMASK)) | other);
        openMenuScript s;
        s.keys = {VK_UP, VK_RIGHT};
        // For downs 2 the keys are Up, Right, Down, Down, Return: the last item, its submenu at
        // its first entry, two steps down, chosen, so LVS_LIST.
        s.keys.insert(s.keys.end(), static_cast<size_t>(choice.downs), VK_DOWN);
        s.keys.push_back(VK_RETURN);
        menuScript = &s;
        // A thread timer with no window, killed once the menu has closed and the send has
        // returned.
        UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &ReadOpenMenu);
        ::SendMessageA(child, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(-1, -1));
        ::KillTimer(nullptr, timer);
        // Cleared before the asserts, since a failed ASSERT leaves the test at once.
        menuScript = nullptr;
        ASSERT_NE(s.root, nullptr) << "no menu opened";
        EXPECT_EQ(s.lastCaption, "View");
        EXPECT_EQ(s.viewItems, (std::vector<UINT>{40086, 40087, 40088, 40089}));
        EXPECT_EQ(::GetWindowLongPtrA(list, GWL_STYLE) & LVS_TYPEMASK, choice.view) << choice.downs;
        EXPECT_FALSE(::IsMenu(s.root)) << "the rows' menu is destroyed after use";
        EXPECT_FALSE(::IsMenu(s.views)) << "so is the views' menu";
    }
}

// The actions fired, in order; each test clears it before each gesture.
std::vector<std::string> firedActions;
int RecordDownload(ss::IAgent*) {
    firedActions.push_back("Download");
    return 1;
}
int RecordStart(ss::IAgent*) {
    firedActions.push_back("Start");
    return 1;
}

TEST_F(resultWindow, DraggingOrDoubleClickingASelectedResultFiresItsDownload) {
    addResult("song.mp3");
    window->RefreshList(0);
    ss::IAgent* result = AgentOf(0);
    ASSERT_NE(result, nullptr);
    result->AddAction("Download", &RecordDownload);
    result->AddAction("Start", &RecordStart);
    HWND list = window->GetListWnd();
    LVITEMA selected = {};
    selected.stateMask = selected.state = LVIS_SELECTED;
    ::SendMessageA(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&selected));

    firedActions.clear();
    NMLISTVIEW drag = {};
    // The header names the list by its control ID, the way the list itself would send the
    // notification.
    drag.hdr = {list, static_cast<UINT_PTR>(::GetDlgCtrlID(list)), static_cast<UINT>(LVN_BEGINDRAG)};
    ::SendMessageA(::GetParent(list), WM_NOTIFY, drag.hdr.idFrom, reinterpret_cast<LPARAM>(&drag));
    // Dragging the selected row fires Download only.
    EXPECT_EQ(firedActions, std::vector<std::string>{"Download"});

    firedActions.clear();
    NMITEMACTIVATE click = {};
    click.hdr = {list, drag.hdr.idFrom, static_cast<UINT>(NM_DBLCLK)};
    ::SendMessageA(::GetParent(list), WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
    // A double click fires Start, then Download.
    EXPECT_EQ(firedActions, (std::vector<std::string>{"Start", "Download"}));
    result->release();
}

}  // namespace
}  // namespace vesk::ui::test
