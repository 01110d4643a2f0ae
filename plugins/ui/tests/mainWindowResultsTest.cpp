// The main window's and the toolbars' commands on the current result
// window: actions fired on its selected rows, its column filter cleared and
// its filter bar switched, with a search's window holding rows; and the
// about box, which the shown search does not title.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "core/string.h"
#include "extern/rsrc/rsrcIds.h"
#include "plugins/ui/cellText.h"
#include "plugins/ui/listServices.h"
#include "plugins/ui/searchResultWnd.h"
#include "plugins/ui/tests/mainWindowTestSupport.h"
#include "vesk/containers.h"

namespace vesk::ui::test {
namespace {

constexpr const char* fileName = "File Name";

// "<action text id>:<row name>" for every action run, in order.
std::vector<std::string> fired;

// Record<textId> bakes the action's text id into each callback, so one plain function pointer per
// action can report which action ran and on which row. For example, Record<211> run on the agent
// named "a.mp3" appends "211:a.mp3". It always answers 1.
template <unsigned textId>
int Record(ss::IAgent* agent) {
    fired.push_back(std::to_string(textId) + ":" + AttributeText(agent, fileName));
    return 1;
}

// The fixture makes a search for "songs" with the rows a.mp3, b.mp3 and c.mp3, makes its window
// the current result window and selects rows 0 and 2. Each command below should therefore reach
// a.mp3 and c.mp3 and never b.mp3. TearDown puts back whatever window was current before.
class resultCommands : public mainWindow {
protected:
    void SetUp() override {
        mainWindow::SetUp();
        manager = control().Links().manager;
        // Kept so TearDown can make that window current again, even when it is null.
        before = manager->GetCurrentResultWindow();
        search = manager->CreateSearch("songs");
        ASSERT_NE(search, nullptr);
        // The fixture holds a reference of its own, given back in TearDown after the search is
        // stopped.
        search->addRef();
        search->SetQuery("songs");
        window = dynamic_cast<VSearchResultWnd*>(search->GetWindow());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(manager->StartSearch(search));
        // The commands act on the manager's current result window, so the new window is made
        // current and activated before any row is added.
        manager->SetCurrentResultWindow(window);
        window->Activate();
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
            addResult(name);
        // The rows appear in the list view only after this refresh; the assertion also pins their
        // order.
        window->RefreshList(0);
        ASSERT_EQ(shownNames(), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3"}));
        select(0);
        select(2);
        // Cleared last so that nothing done while setting up counts as a fired action.
        fired.clear();
    }
    void TearDown() override {
        manager->SetCurrentResultWindow(before);
        if (auto* earlier = dynamic_cast<VSearchResultWnd*>(before))
            earlier->Activate();
        // The search stays null when CreateSearch failed and SetUp stopped at its assertion, and
        // there is then nothing to stop or release.
        if (search) {
            manager->StopSearch(search);
            search->release();
        }
    }
    // Each row's agent carries the same four actions in the order 196, 211, 40026, 40031, each
    // recording under its own text id. The row name goes under the fileName attribute, which
    // Record reads back.
    void addResult(const char* name) {
        ss::IAgent* agent = newAgent();
        ASSERT_NE(agent, nullptr);
        ref<Istring> text(new vesk::string(name));
        agent->SetAttribute(fileName, value(text.get()));
        agent->AddAction(LanguageText(196).c_str(), &Record<196>);
        agent->AddAction(LanguageText(211).c_str(), &Record<211>);
        agent->AddAction(LanguageText(40026).c_str(), &Record<40026>);
        agent->AddAction(LanguageText(40031).c_str(), &Record<40031>);
        // The agent is pushed into the search's results as an Igeneric value, and the fixture then
        // drops its own reference to it.
        search->GetResults()->pushBack(value(static_cast<Igeneric*>(agent)));
        agent->release();
    }
    void select(int row) {
        LVITEMA item = {};
        // With the mask and the state both LVIS_SELECTED, only the selection bit is set, so rows
        // selected earlier stay selected.
        item.stateMask = item.state = LVIS_SELECTED;
        ::SendMessageA(window->GetListWnd(), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
    }
    // Reads the first column of every row in list order, at most 63 characters each.
    std::vector<std::string> shownNames() {
        HWND list = window->GetListWnd();
        std::vector<std::string> names;
        int count = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < count; ++row) {
            char text[64] = "";
            LVITEMA item = {};
            item.pszText = text;
            item.cchTextMax = sizeof text;
            ::SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
            names.push_back(text);
        }
        return names;
    }
    // A toolbar's commands are sent to its container window, not to the toolbar control itself.
    HWND container(layoutSlot slot) { return control().LayoutWindow(slot)->GetContainerHandle(); }
    HWND searchButtons() {
        return interfaceCast<IDockToolBarWnd>(control().LayoutWindow(layoutSlot::searchToolBar))->GetToolBarHandle();
    }
    // Whether the filter bar shows is read from the HDS_FILTERBAR style of the list's header
    // control.
    bool filterBarShown() {
        HWND header = reinterpret_cast<HWND>(::SendMessageA(window->GetListWnd(), LVM_GETHEADER, 0, 0));
        return (::GetWindowLongPtrA(header, GWL_STYLE) & HDS_FILTERBAR) != 0;
    }

    ss::ISSManager* manager = nullptr;
    ISearchResultWnd* before = nullptr;
    ss::ISearchInst* search = nullptr;
    VSearchResultWnd* window = nullptr;
};

// The fired list gives the expected order of the recorded actions. For "menu download" it is 211
// on a and c, then 40031 on a and c: each action runs over every selected row before the next
// action starts.
struct firingCase {
    const char* name;
    layoutSlot target;  // menuBar: the main window itself
    int command;
    std::vector<std::string> fired;
};

const firingCase firingCases[] = {
    {"menu stop", layoutSlot::menuBar, 40044, {"196:a.mp3", "196:c.mp3"}},
    {"menu download", layoutSlot::menuBar, 40049, {"211:a.mp3", "211:c.mp3", "40031:a.mp3", "40031:c.mp3"}},
    {"toolbar download", layoutSlot::transferToolBar, 40052,
     {"211:a.mp3", "211:c.mp3", "40026:a.mp3", "40026:c.mp3"}},
    {"toolbar stop", layoutSlot::transferToolBar, 40053, {"196:a.mp3", "196:c.mp3"}},
};

TEST_F(resultCommands, EachCommandFiresItsActionsOnTheSelectedResultsInOrder) {
    for (const firingCase& c : firingCases) {
        fired.clear();
        HWND target = c.target == layoutSlot::menuBar ? frameWindow() : container(c.target);
        ::SendMessageA(target, WM_COMMAND, static_cast<WPARAM>(c.command), 0);
        EXPECT_EQ(fired, c.fired) << c.name;
    }
}

// Clearing the current window first leaves the download and toolbar commands with no rows to act
// on.
TEST_F(resultCommands, WithoutACurrentResultWindowTheDownloadAndToolbarCommandsFireNothing) {
    manager->SetCurrentResultWindow(nullptr);
    for (const firingCase& c : firingCases) {
        if (c.command == 40044)
            continue;  // the menu's stop acts on the shared list whatever is current
        fired.clear();
        HWND target = c.target == layoutSlot::menuBar ? frameWindow() : container(c.target);
        ::SendMessageA(target, WM_COMMAND, static_cast<WPARAM>(c.command), 0);
        EXPECT_TRUE(fired.empty()) << c.name;
    }
}

// The filter "B" on the file name column leaves only b.mp3 shown. Command 40039 on the search
// toolbar then shows all three rows again, with the row that was kept first.
TEST_F(resultCommands, ClearingTheFilterBringsEveryResultBack) {
    window->SetFilters({{fileName, "B"}});
    window->RefreshList(0);
    ASSERT_EQ(shownNames(), std::vector<std::string>{"b.mp3"});
    ::SendMessageA(container(layoutSlot::searchToolBar), WM_COMMAND, 40039, 0);
    std::vector<std::string> shown = shownNames();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "b.mp3") << "the filtered-out results come back at the end";
    // Emptied for good: a refresh filters nothing again.
    window->RefreshList(0);
    EXPECT_EQ(shownNames().size(), 3u);
}

// Each command is sent twice, once for each table row. The first send shows the bar and the second
// hides it. The search toolbar's button 40040 has to follow the bar whichever of the two commands
// changed it.
TEST_F(resultCommands, TheFilterBarCommandsShowAndHideTheBarWithItsButton) {
    const std::pair<layoutSlot, int> commands[] = {{layoutSlot::menuBar, 40080},
                                                   {layoutSlot::searchToolBar, 40040}};
    for (const auto& [slot, command] : commands) {
        HWND target = slot == layoutSlot::menuBar ? frameWindow() : container(slot);
        for (bool shown : {true, false}) {
            ::SendMessageA(target, WM_COMMAND, static_cast<WPARAM>(command), 0);
            EXPECT_EQ(filterBarShown(), shown) << command;
            EXPECT_EQ(::SendMessageA(searchButtons(), TB_ISBUTTONCHECKED, 40040, 0) != 0, shown) << command;
        }
    }
}

// The about box's caption and heading, read once it is up (inside its own
// loop, on this thread), then closed.
struct aboutTexts {
    std::string caption, heading;
};
// Written by the timer callback while the about box runs its own loop, and read by the test once
// the command returns.
aboutTexts aboutSeen;

// A callback for EnumThreadWindows. It picks the visible window of the standard dialog class that
// holds the about title control, stores its handle through found, and returns FALSE to stop the
// enumeration.
BOOL CALLBACK FindAboutBox(HWND window, LPARAM found) {
    char type[16] = "";
    ::GetClassNameA(window, type, sizeof type);
    if (std::string(type) == "#32770" && ::IsWindowVisible(window) && ::GetDlgItem(window, IDC_UIO_ABOUT_TITLE)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// The about command does not return while the box is up, so this timer fires inside the box's own
// loop. Until the box can be found it returns and waits for the next tick. Once the box is found
// it kills the timer, reads both texts and posts IDCANCEL, which closes the box and lets the
// test's SendMessage return.
void CALLBACK ReadAboutBox(HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindAboutBox, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog)
        return;
    ::KillTimer(nullptr, id);
    char text[128] = "";
    ::GetWindowTextA(dialog, text, sizeof text);
    aboutSeen.caption = text;
    ::GetDlgItemTextA(dialog, IDC_UIO_ABOUT_TITLE, text, sizeof text);
    aboutSeen.heading = text;
    ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

// The result window is maximized so that the frame's caption names the search "[songs]". The about
// box must still show the client's title, not that caption.
TEST_F(resultCommands, TheAboutBoxCarriesTheClientsTitleWhileASearchIsShown) {
    IFrameChildWnd* child = window->GetChildWnd();
    ASSERT_EQ(child->Maximize(), 1);
    ASSERT_TRUE(::IsZoomed(interfaceCast<IWnd>(child)->GetHandle()));
    char frameCaption[128] = "";
    ::GetWindowTextA(frameWindow(), frameCaption, sizeof frameCaption);
    const std::string title = control().Title();
    ASSERT_NE(std::string(frameCaption).find("[songs]"), std::string::npos)
        << "the frame's caption names the shown search: " << frameCaption;
    // The default module's two title texts, then the build's version.
    char first[64] = "", second[64] = "";
    ::LoadStringA(resources(), IDS_UIM_TITLE_FIRST, first, sizeof first);
    ::LoadStringA(resources(), IDS_UIM_TITLE_SECOND, second, sizeof second);
    // rfind from position 0 is a prefix test: the title starts with the two resource texts joined
    // by one space.
    ASSERT_EQ(title.rfind(std::string(first) + " " + second, 0), 0u) << title;

    aboutSeen = aboutTexts();
    // A timer with no window, fired every 10 ms through whatever loop this thread is running,
    // which here is the about box's loop.
    UINT_PTR timer = ::SetTimer(nullptr, 0, 10, &ReadAboutBox);
    ::SendMessageA(frameWindow(), WM_COMMAND, IDCMD_UIM_ABOUT, 0);
    ::KillTimer(nullptr, timer);
    EXPECT_EQ(aboutSeen.caption, title) << "the frame's caption: " << frameCaption;
    EXPECT_EQ(aboutSeen.heading, title);
}

}  // namespace
}  // namespace vesk::ui::test
