/*
 * Builds the search bar on a dock toolbar, puts a combo box for queries beside its search button,
 * and turns a typed or entered query into a search from the manager. Create makes the toolbar and
 * hooks the dock container's messages, so Hook and OnMessage see its size changes, commands and
 * notifications. It also shows an empty result window until the first search. Search inserts each
 * query at the top of the box, with the result window's child handle as item data, so picking an
 * older entry later activates that window. The static actions put on each search's agent stop it,
 * clear it or clear every history row. A clear swaps in a fresh empty result window, held through
 * a file-level pointer.
 */
#include "plugins/ui/dockSearchBar.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "extern/rsrc/rsrcIds.h"
#include "plugins/ui/comboEnter.h"
#include "plugins/ui/listServices.h"
#include "plugins/ui/searchHistoryDockWnd.h"
#include "plugins/ui/searchResultWnd.h"
#include "plugins/ui/tabBarHost.h"
#include "vesk/data.h"

namespace vesk::ui {

namespace {

constexpr int buttonTextLimit = 20;
// Control id of the query box; OnMessage tells the box's messages apart by window handle, not by
// this id.
constexpr int queryBoxId = 1002;
// FitBarToQueryBox also adds this offset when it works out how tall the buttons must be.
constexpr int queryBoxTop = 3;  // below the bar's top edge
// The docked bar's edge below its buttons, which the query box may cover.
constexpr int barEdgeBelow = 4;
// ClearAction sets this on an agent before anything else, and nothing here removes it again.
constexpr const char* clearingAttribute = "SEARCH_CLEARING";
// Attribute under which an agent carries its search object; SearchOf reads it and ClearAction
// removes it.
constexpr const char* searchAttribute = "ISearchInst";

// Keeps the current empty result window alive after ShowEmptyResultWindow drops its own reference;
// only HoldEmptyResultWindow replaces it.
ISearchResultWnd* heldEmptyWindow = nullptr;  // one reference (GUI thread)

// A null agent gives null; otherwise the result is whatever interfaceCast makes of the agent's
// search attribute.
ss::ISearchInst* SearchOf(ss::IAgent* agent) {
    return agent ? interfaceCast<ss::ISearchInst>(agent->GetAttribute(searchAttribute).asGeneric()) : nullptr;
}

// Null when either the window or its child is missing; Search stores the handle as the item data
// of each query entry.
HWND ChildWindowOf(ISearchResultWnd* window) {
    IWnd* child = window ? interfaceCast<IWnd>(window->GetChildWnd()) : nullptr;
    return child ? child->GetHandle() : nullptr;
}

}  // namespace

VDockSearchBar::VDockSearchBar() {
    registerInterfaceOf<IDockSearchBar>(this);
    registerInterfaceOf<Igeneric>(this);
}

// Undoes Create in order: the hook is taken off the container before its reference is dropped,
// then the toolbar reference taken by Create is released.
VDockSearchBar::~VDockSearchBar() {
    if (hook_) {
        IDockWnd* dock = interfaceCast<IDockWnd>(toolBar_);
        if (IWndEvents* events = interfaceCast<IWndEvents>(dock ? dock->GetContainer() : nullptr))
            events->RemoveMessageHook(hook_);
        hook_->release();
    }
    if (toolBar_)
        toolBar_->release();
}

// Returns -1 when no toolbar can be made, otherwise 1, even when the query box or the hook could
// not be made.
int VDockSearchBar::Create(const char* name, RECT* rect) {
    listServices& s = ListServices();
    IUIControl* control = s.control;
    toolBar_ = control ? control->CreateDockToolBarWindow(name, rect) : nullptr;
    if (!toolBar_)
        return -1;
    // Held until the destructor releases it.
    toolBar_->addRef();
    HWND buttons = toolBar_->GetToolBarHandle();
    ::SetWindowLongPtrA(buttons, GWL_STYLE, toolBarStyle);
    ::SendMessageA(buttons, TB_SETEXTENDEDSTYLE, 0, toolBarExStyle);
    // Full row, horizontal and not closable: the bar spans the dock's width, which LayOut shares
    // between the box and the button.
    IDockWnd* dock = interfaceCast<IDockWnd>(toolBar_);
    if (dock) {
        dock->SetDockFullRow(1);
        dock->SetDockVertical(0);
        dock->SetClosable(0);
    }
    toolBar_->SetSizeableHorizontal(1);

    // The button and its bitmap come from the default resources; the caption comes from the
    // language text.
    HINSTANCE defaults = control->GetDefaultResourceInstance();
    toolBar_->LoadToolBar(defaults, MAKEINTRESOURCEA(IDT_UIL_SEARCH_BAR), MAKEINTRESOURCEA(IDB_UIL_SEARCH_BAR));
    std::string caption = LanguageText(IDS_UIL_SEARCH, buttonTextLimit + 1);
    toolBar_->SetButtonText(0, caption.c_str());

    // The query box is made a child of the container's window and the hook goes on the container,
    // so the box's commands and notifications reach OnMessage.
    IDockContainer* container = dock ? dock->GetContainer() : nullptr;
    IWnd* containerWnd = interfaceCast<IWnd>(container);
    hook_ = NewMessageHook(&VDockSearchBar::Hook, this);
    if (IWndEvents* events = interfaceCast<IWndEvents>(container))
        if (hook_)
            events->AddMessageHook(hook_);
    // Auto sizing is off because LayOut places the box and the buttons itself.
    if (container)
        container->SetAutoSizeChild(0);

    HWND parent = containerWnd ? containerWnd->GetHandle() : nullptr;
    // The 199 by 100 size only lasts until LayOut, which sets the width and keeps the height at
    // 100.
    queryBox_ = ::CreateWindowExA(0, WC_COMBOBOXEXA, "", queryBoxStyle, 0, queryBoxTop, 199, 100, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(queryBoxId)), ::GetModuleHandleA(nullptr),
                                  nullptr);
    if (queryBox_) {
        ::SendMessageA(queryBox_, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        // addTabStop is optional; without it the box is left out of the tab order.
        if (s.addTabStop)
            s.addTabStop(queryBox_);
        ::SendMessageA(queryBox_, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(control->GetSmallImageList()));
        ::ShowWindow(queryBox_, SW_SHOW);
    }

    // An empty result window fills the result area before any query has been made.
    ShowEmptyResultWindow({0, 0, 1000, 1000});

    // Item -1 is the edit part; it gets the query icon, the same one each inserted query gets.
    if (queryBox_) {
        COMBOBOXEXITEMA edit = {};
        edit.mask = CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
        edit.iItem = -1;
        edit.iImage = edit.iSelectedImage = control->AddIcon(defaults, IDI_UIL_QUERY);
        ::SendMessageA(queryBox_, CBEM_SETITEMA, 0, reinterpret_cast<LPARAM>(&edit));
    }
    ::SetWindowLongPtrA(buttons, GWL_STYLE, ::GetWindowLongPtrA(buttons, GWL_STYLE) | CCS_NORESIZE);
    // This runs after CCS_NORESIZE is set, so the height it gives the buttons is not undone by the
    // toolbar sizing itself to its parent.
    FitBarToQueryBox();
    // Lays the box and the button out for the container's present width at once, instead of
    // waiting for the next WM_SIZE.
    if (parent) {
        RECT client;
        ::GetClientRect(parent, &client);
        LayOut(client.right);
    }
    return 1;
}

// The bar is as tall as its buttons, the query box as its font: on a
// screen of a high DPI the box grew past the bar and the window docked
// below covered its text. The buttons are made as tall as the box needs;
// where it fits, nothing changes.
void VDockSearchBar::FitBarToQueryBox() {
    HWND buttons = toolBar_ ? toolBar_->GetToolBarHandle() : nullptr;
    RECT box = {};
    if (!buttons || !queryBox_ || !::GetWindowRect(queryBox_, &box))
        return;
    // Example: a box 30 pixels tall needs 3 + 30 - 4 = 29; if the buttons are 22 high they become
    // 29 high and keep their width.
    int needed = queryBoxTop + (box.bottom - box.top) - barEdgeBelow;
    auto size = static_cast<DWORD>(::SendMessageA(buttons, TB_GETBUTTONSIZE, 0, 0));
    // HIWORD of the TB_GETBUTTONSIZE result is the button height and LOWORD is its width.
    if (needed <= HIWORD(size))
        return;
    // 16 by 16 is kept when the toolbar has no image list.
    int imageWidth = 16, imageHeight = 16;
    if (auto images = reinterpret_cast<HIMAGELIST>(::SendMessageA(buttons, TB_GETIMAGELIST, 0, 0)))
        ::ImageList_GetIconSize(images, &imageWidth, &imageHeight);
    toolBar_->SetSizes(LOWORD(size), needed, imageWidth, imageHeight);
}

// The new reference is taken before the old one is dropped, so passing the window already held
// keeps it alive; passing null just releases the held one.
void VDockSearchBar::HoldEmptyResultWindow(ISearchResultWnd* window) {
    if (window)
        window->addRef();
    ISearchResultWnd* previous = heldEmptyWindow;
    heldEmptyWindow = window;
    if (previous)
        previous->release();
}

// The returned window carries no reference for the caller; the held reference keeps it alive until
// the next empty window replaces it.
ISearchResultWnd* VDockSearchBar::ShowEmptyResultWindow(const RECT& rect) {
    IUIControl* control = ListServices().control;
    RECT place = rect;
    ISearchResultWnd* window = control ? control->CreateSearchResultWnd("", &place) : nullptr;
    if (!window)
        return nullptr;
    // A local reference covers showing and holding, and is dropped once the held reference exists.
    window->addRef();
    ShowResultWindow(window);
    // Shown first, then the one before goes: the manager never points at a
    // window released here.
    HoldEmptyResultWindow(window);
    window->release();
    return window;
}

HWND VDockSearchBar::QueryEdit() const {
    return queryBox_ ? reinterpret_cast<HWND>(::SendMessageA(queryBox_, CBEM_GETEDITCONTROL, 0, 0)) : nullptr;
}

// Reads at most queryLimit characters; the result is empty when there is no box.
std::string VDockSearchBar::EditText() {
    char text[queryLimit + 1] = "";
    if (queryBox_)
        ::GetWindowTextA(queryBox_, text, sizeof text);
    return text;
}

std::vector<std::string> VDockSearchBar::Queries() { return ComboEntries(queryBox_, queryLimit + 1); }

int VDockSearchBar::Search(const char* query) {
    listServices& s = ListServices();
    if (!query || !*query || !s.manager)
        return 0;
    // A longer query is cut: a 300-character query becomes its first 255.
    std::string text(query, ::strnlen(query, queryLimit));
    // A connection is requested only when the manager's setting asks for it and a connect toolbar
    // is known.
    if (s.manager->GetAutoConnectOnSearch() && s.connectToolbar)
        s.connectToolbar->Connect();
    ss::ISearchInst* search = s.manager->CreateSearch(text.c_str());
    if (!search)
        return 0;
    // Search's own reference lasts to its end; pendingSearch_ points at the search only while
    // Search runs.
    search->addRef();
    pendingSearch_ = search;
    lastQuery_ = text;
    ISearchResultWnd* window = search->GetWindow();
    if (queryBox_) {
        IUIControl* control = s.control;
        COMBOBOXEXITEMA item = {};
        item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_LPARAM;
        // Inserted at index 0 and then selected, so the newest query is on top; a repeated query
        // gets another entry of its own.
        item.iItem = 0;
        item.pszText = const_cast<char*>(text.c_str());
        item.iImage = item.iSelectedImage =
            control ? control->AddIcon(control->GetDefaultResourceInstance(), IDI_UIL_QUERY) : -1;
        // The item data is the result's child window, which a later CBN_SELCHANGE activates.
        item.lParam = reinterpret_cast<LPARAM>(ChildWindowOf(window));
        ::SendMessageA(queryBox_, CBEM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        ::SendMessageA(queryBox_, CB_SETCURSEL, 0, 0);
    }
    search->SetQuery(text.c_str());
    // The actions are put on the agent before StartSearch, using the same stop text that
    // StopAction later removes.
    if (ss::IAgent* agent = search->GetAgent()) {
        agent->AddAction(ListText(IDS_UIL_STOP_SEARCH), &VDockSearchBar::StopAction);
        agent->AddAction(ListText(IDS_UIL_CLEAR_SEARCH), &VDockSearchBar::ClearAction);
        agent->AddAction(ListText(IDS_UIL_CLEAR_ALL), &VDockSearchBar::ClearAllAction);
    }
    s.manager->StartSearch(search);
    if (window)
        ShowResultWindow(window);
    pendingSearch_ = nullptr;
    search->release();
    return 1;
}

// Returns 0 when the agent has no search; otherwise it stops the search if there is a manager and
// removes only the stop action, so both clear actions stay.
int VDockSearchBar::StopAction(ss::IAgent* agent) {
    ss::ISearchInst* search = SearchOf(agent);
    if (!search)
        return 0;
    if (ss::ISSManager* manager = ListServices().manager)
        manager->StopSearch(search);
    agent->RemoveAction(ListText(IDS_UIL_STOP_SEARCH));
    return 1;
}

// Marks the agent as clearing, stops its search, shows a new empty result window in place of the
// results, then takes the search off the agent and removes the agent from the history.
int VDockSearchBar::ClearAction(ss::IAgent* agent) {
    if (!agent)
        return 0;
    agent->SetAttribute(clearingAttribute, value(1UL));
    ::Sleep(1);
    if (ss::ISearchInst* search = SearchOf(agent)) {
        search->addRef();  // held through the stop and the new window
        if (ss::ISSManager* manager = ListServices().manager)
            manager->StopSearch(search);
        agent->RemoveAction(ListText(IDS_UIL_STOP_SEARCH));
        ShowEmptyResultWindow({0, 0, 100, 100});
        search->release();
    }
    // Runs even when the agent had no search, so the history row is removed either way.
    agent->RemoveAttribute(searchAttribute);
    if (VSearchHistoryDockWnd* history = ListServices().historyWnd)
        history->RemoveSearch(agent);
    return 1;
}

// Clears row 0 again and again instead of walking the indexes, because each ClearAction removes
// that row and moves the rest up; it runs at most the starting row count and stops early once row
// 0 is gone.
int VDockSearchBar::ClearAllAction(ss::IAgent*) {
    VSearchHistoryDockWnd* history = ListServices().historyWnd;
    if (!history)
        return 0;
    CAgentListView& rows = history->History();
    int count = rows.RowCount();
    for (int i = 0; i < count; ++i) {
        ss::IAgent* first = rows.AgentAt(0);
        if (!first)
            break;
        ClearAction(first);
        // The reference AgentAt returned is dropped after the clear.
        first->release();
    }
    return 1;
}

// Every message goes to OnMessage, and the result is -1 for all of them.
LRESULT VDockSearchBar::Hook(void* self, HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    static_cast<VDockSearchBar*>(self)->OnMessage(message, wParam, lParam);
    return -1;
}

// Box on the left, button on the right. Example: width 400 with a 60-pixel button gives a
// 340-pixel box and puts the button at x 340; a width below the button's leaves the box 0 wide.
void VDockSearchBar::LayOut(int width) {
    HWND buttons = toolBar_ ? toolBar_->GetToolBarHandle() : nullptr;
    if (!buttons || !queryBox_)
        return;
    RECT button = {};
    ::SendMessageA(buttons, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&button));
    int buttonWidth = button.right - button.left;
    int boxWidth = std::max(width - buttonWidth, 0);
    ::SetWindowPos(queryBox_, nullptr, 0, queryBoxTop, boxWidth, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(buttons, nullptr, boxWidth, 0, buttonWidth, button.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT VDockSearchBar::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        // The low word of lParam is the container's new client width.
        LayOut(LOWORD(lParam));
        break;
    case WM_COMMAND:
        // The search button searches the box's text, then gives focus back to the edit part for
        // the next query.
        if (LOWORD(wParam) == IDCMD_UIL_SEARCH) {
            Search(EditText().c_str());
            if (HWND edit = QueryEdit())
                ::SetFocus(edit);
        } else if (HIWORD(wParam) == CBN_SELCHANGE && reinterpret_cast<HWND>(lParam) == queryBox_) {
            int selected = static_cast<int>(::SendMessageA(queryBox_, CB_GETCURSEL, 0, 0));
            auto child = reinterpret_cast<HWND>(::SendMessageA(queryBox_, CB_GETITEMDATA, selected, 0));
            // With no selection, or an entry whose result window is gone, IsWindow fails and
            // nothing happens; otherwise the child's parent is asked to make it the active MDI
            // window.
            if (selected >= 0 && ::IsWindow(child))
                ::SendMessageA(::GetParent(child), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
        }
        break;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (!header)
            break;
        std::string entered;
        // On Enter the whole edit text is selected, so the next typing replaces it, and then the
        // entered text is searched.
        if (header->hwndFrom == queryBox_ && EnterPressed(header, &entered)) {
            HWND edit = QueryEdit();
            ::SendMessageA(edit, EM_SETSEL, 0, -1);
            Search(entered.c_str());
        } else if (header->code == TTN_GETDISPINFOA && header->idFrom == IDCMD_UIL_SEARCH) {
            auto* tip = reinterpret_cast<NMTTDISPINFOA*>(header);
            std::string text = LanguageText(IDS_UIL_SEARCH, sizeof tip->szText);
            std::strcpy(tip->szText, text.c_str());
            tip->lpszText = tip->szText;
        }
        break;
    }
    default:
        break;
    }
    return -1;
}

}  // namespace vesk::ui
