// The search bar starting searches through the real manager, and the
// search history listing them.
#include "core/capsule.h"
#include "plugins/Ombrel/moduleServices.h"
#include "plugins/ui/dockSearchBar.h"
#include "plugins/ui/listServices.h"
#include "plugins/ui/searchHistoryDockWnd.h"
#include "plugins/ui/searchResultWnd.h"
#include "plugins/ui/tests/uiTestSupport.h"

namespace vesk::ui::test {
namespace {

constexpr const char* fileName = "File Name";

class searchWindows : public listWindowTest {
protected:
    void SetUp() override {
        listWindowTest::SetUp();
        ss::services().searchTextName = "Query";
        ss::services().resultCountName = "Results";
        // Declared as a protocol does at its start: the bar's first result
        // window builds the shared list's columns.
        declareField(fileName, "Search Results");
        history = new capsule_core<VSearchHistoryDockWnd>();
        ListServices().historyWnd = history;
        ss::services().searchHistory = history;
        RECT place = {0, 0, 600, 200};
        history->Create("Search History", &place);
        showDockWindow(interfaceCast<IDockWnd>(history->GetDockWnd()), place);
        bar = new capsule<VDockSearchBar>();
        bar->addRef();
        ListServices().searchBar = bar;
        RECT barPlace = {0, 0, 400, 26};
        ASSERT_EQ(bar->Create("Search Bar", &barPlace), 1);
        showDockWindow(interfaceCast<IDockWnd>(bar->ToolBar()), barPlace);
    }
    void TearDown() override {
        frame.reset();
        ss::services().searchHistory = nullptr;
        bar->release();
        history->releaseCore();
        listWindowTest::TearDown();
    }
    ss::IAgent* search(const char* query, long results) {
        ss::IAgent* agent = newAgent();
        setText(agent, "Query", query);
        agent->SetAttribute("Results", value(results));
        return agent;
    }
    std::string historyRow(int row) { return CellText(history->History().GetHandle(), row, 0); }

    capsule_core<VSearchHistoryDockWnd>* history = nullptr;
    capsule<VDockSearchBar>* bar = nullptr;
};

// Without a result window the manager does not list the search in the
// history; the rows there come as the manager gives them.
TEST_F(searchWindows, EachQueryStartsASearchAndGoesToTheTopOfTheBox) {
    ASSERT_NE(bar->QueryBox(), nullptr);
    EXPECT_EQ(bar->Search("free music"), 1);
    EXPECT_EQ(bar->Search("old films"), 1);
    EXPECT_EQ(bar->Queries(), (std::vector<std::string>{"old films", "free music"}));
}

TEST_F(searchWindows, AnEmptyQueryStartsNothing) {
    EXPECT_EQ(bar->Search(""), 0);
    EXPECT_EQ(bar->Search(nullptr), 0);
    EXPECT_TRUE(bar->Queries().empty());
}

TEST_F(searchWindows, TheHistoryListsSearchesWithTheirQueryAndCountsTheirResults) {
    ss::IAgent* first = search("free music", 5);
    ss::IAgent* second = search("old films", 2);
    EXPECT_TRUE(history->UpdateSearch(first));
    EXPECT_TRUE(history->UpdateSearch(second));
    ASSERT_EQ(history->History().RowCount(), 2);
    EXPECT_EQ(history->History().ColumnField(0), "Query");
    EXPECT_EQ(historyRow(0), "free music");
    EXPECT_EQ(historyRow(1), "old films");
    EXPECT_EQ(history->CountText(), "S: 2 SR: 7");
    keepShot(frame->window(), "searches");

    EXPECT_EQ(VDockSearchBar::ClearAction(first), 1);
    ASSERT_EQ(history->History().RowCount(), 1);
    EXPECT_EQ(historyRow(0), "old films");
    EXPECT_EQ(VDockSearchBar::ClearAllAction(second), 1);
    EXPECT_EQ(history->History().RowCount(), 0);
    first->release();
    second->release();
}

// The search shown is the one the frame's title names, whichever way it
// came to be shown. A history row chosen after the result window was
// closed brings it back maximized with that search's results, as a new
// search does; so does one chosen after another search's made it anew.
TEST_F(searchWindows, TheTitleNamesTheSearchShownAndTheHistoryOpensAClosedResultWindowAgain) {
    ASSERT_EQ(bar->Search("alpha words"), 1);
    ASSERT_EQ(bar->Search("beta words"), 1);
    ASSERT_EQ(history->History().RowCount(), 2);
    HWND rows = history->History().GetHandle();
    // Each search gets one result of its own.
    for (int row = 0; row < 2; ++row) {
        ss::IAgent* searchAgent = history->History().AgentAt(row);
        ASSERT_NE(searchAgent, nullptr);
        auto* search = interfaceCast<ss::ISearchInst>(searchAgent->GetAttribute("ISearchInst").asGeneric());
        ASSERT_NE(search, nullptr);
        ss::IAgent* result = newAgent();
        setText(result, fileName, (historyRow(row) + ".mp3").c_str());
        search->GetResults()->pushBack(value(static_cast<Igeneric*>(result)));
        result->release();
        search->GetWindow()->RefreshList(0);
        searchAgent->release();
    }
    auto resultWindow = [this] { return dynamic_cast<VSearchResultWnd*>(manager->GetCurrentResultWindow()); };
    // What the user sees: the title, a maximized child window, its rows.
    auto expectShown = [&](const std::string& query, const char* how) {
        VSearchResultWnd* shown = resultWindow();
        ASSERT_NE(shown, nullptr) << how;
        HWND child = HandleOf(shown->GetChildWnd());
        ASSERT_TRUE(::IsWindow(child)) << how;
        EXPECT_TRUE(::IsZoomed(child)) << how;
        char title[256] = "";
        ::GetWindowTextA(frame->window(), title, sizeof title);
        EXPECT_EQ(std::string(title), "Dravik test frame - [" + query + "]") << how;
        HWND list = shown->GetListWnd();
        ASSERT_EQ(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1) << how;
        EXPECT_EQ(CellText(list, 0, 0), query + ".mp3") << how;
    };
    auto click = [&](int row) {
        RECT place = {LVIR_LABEL, 0, 0, 0};
        ASSERT_TRUE(::SendMessageA(rows, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&place)));
        LPARAM at = MAKELPARAM(place.left + 4, (place.top + place.bottom) / 2);
        ::PostMessageA(rows, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageA(rows, WM_LBUTTONUP, 0, at);
        pump();
    };
    auto enter = [&](int row) {
        ListView_SetItemState(rows, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ::SendMessageA(rows, LVM_SETSELECTIONMARK, 0, row);
        ::SendMessageA(rows, WM_KEYDOWN, VK_RETURN, 1);
        pump();
    };
    pump();
    expectShown("beta words", "a new search");
    click(0);
    expectShown("alpha words", "a click on the first search's row");
    enter(1);
    expectShown("beta words", "Enter on the second search's row");
    enter(0);
    expectShown("alpha words", "Enter on the first search's row");
    // The query box's list: its entries name the child window, which the
    // search shown keeps.
    ASSERT_EQ(::SendMessageA(bar->QueryBox(), CB_SETCURSEL, 0, 0), 0);
    ::SendMessageA(::GetParent(bar->QueryBox()), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(bar->QueryBox()), CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(bar->QueryBox()));
    pump();
    expectShown("alpha words", "the query box's list");

    // Closed (Ctrl+F4 sends the active child this command).
    HWND closed = HandleOf(resultWindow()->GetChildWnd());
    ::SendMessageA(closed, WM_SYSCOMMAND, SC_CLOSE, 0);
    pump();
    ASSERT_FALSE(::IsWindow(closed));
    click(1);
    expectShown("beta words", "a click after the result window was closed");
    EXPECT_NE(HandleOf(resultWindow()->GetChildWnd()), closed);
    enter(0);
    expectShown("alpha words", "Enter on a search whose child window was made anew for another");
    keepShot(frame->window(), "history-reopened");
}

}  // namespace
}  // namespace vesk::ui::test
