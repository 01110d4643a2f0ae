// The list view's window, its rows and the hand-over of row changes to the
// GUI thread.
#include "plugins/ui/agentListView.h"

#include <cstring>

#include "core/module.h"
#include "core/string.h"
#include "plugins/ui/listServices.h"
#include "vesk/data.h"

namespace vesk::ui {

namespace {

// A fixed subclass id. Adopting the same list again replaces the stored view pointer instead of
// stacking a second subclass.
constexpr UINT_PTR listSubclassId = 0x7665736B;  // one subclass per list, whoever owns it

// Registered once per process on first use. The message's lParam carries the address of a
// std::function<LRESULT()> that ListSubclass calls.
UINT WorkMessage() {
    static const UINT message = ::RegisterWindowMessageA("vesk::ui::CAgentListView work");
    return message;
}

// The shell's drag-image request; OnShellDragImage answers it.
UINT ShellDragImageMessage() {
    static const UINT message = ::RegisterWindowMessageA("ShellGetDragImage");
    return message;
}

}  // namespace

CAgentListView::CAgentListView() {
    listServices& s = ListServices();
    // The lock may be null if the factory fails. The reference taken here is released in the
    // destructor.
    lock_ = createAs<Ilock>(s.factory, s.owner, "vesk::spinLock");
    if (lock_)
        lock_->addRef();
}

CAgentListView::~CAgentListView() {
    HWND list = listWnd_;
    if (list && ::IsWindow(list))
        RunOnGuiThread([list]() -> LRESULT {
            return ::RemoveWindowSubclass(list, &CAgentListView::ListSubclass, listSubclassId);
        });
    if (prefix_)
        prefix_->release();
    if (listType_)
        listType_->release();
    if (lock_)
        lock_->release();
    if (dragImage_)
        ::ImageList_Destroy(dragImage_);
}

HWND CAgentListView::Create(HWND parent, DWORD style, DWORD exStyle) {
    // Returns null when a list is already adopted and no parent is given.
    if (listWnd_ && !parent)
        return nullptr;
    if (style == 0)
        style = defaultStyle;
    // The scroll-bar bits are removed from whatever style is given, including the default.
    style &= ~(WS_HSCROLL | WS_VSCROLL);
    RECT area = {0, 0, 0, 0};
    if (parent)
        ::GetClientRect(parent, &area);
    HWND list = ::CreateWindowExA(WS_EX_ACCEPTFILES, WC_LISTVIEWA, "", style, 0, 0, area.right, area.bottom,
                                  parent, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    if (!list || !Adopt(list))
        return nullptr;
    ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, exStyle ? exStyle : defaultExStyle);
    ApplySkinColours();
    listServices& s = ListServices();
    if (s.addTabStop)
        s.addTabStop(list);
    if (useImageLists && s.control) {
        ::SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(s.control->GetSmallImageList()));
        ::SendMessageA(list, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(s.control->GetLargeImageList()));
    }
    if (HWND tips = reinterpret_cast<HWND>(::SendMessageA(list, LVM_GETTOOLTIPS, 0, 0)))
        ::SetWindowLongPtrA(tips, GWL_STYLE, ::GetWindowLongPtrA(tips, GWL_STYLE) | TTS_ALWAYSTIP);
    ::SendMessageA(list, LVM_SETCALLBACKMASK, LVIS_STATEIMAGEMASK, 0);
    return list;
}

int CAgentListView::Attach(HWND list) {
    if (!::IsWindow(list))
        return 0;
    return Adopt(list) ? 1 : 0;
}

// The window is recorded only after the subclass succeeds. clearing_ is reset so that removals
// work again on a newly adopted list.
bool CAgentListView::Adopt(HWND list) {
    if (!::SetWindowSubclass(list, &CAgentListView::ListSubclass, listSubclassId, reinterpret_cast<DWORD_PTR>(this)))
        return false;
    listWnd_ = list;
    headerWnd_ = reinterpret_cast<HWND>(::SendMessageA(list, LVM_GETHEADER, 0, 0));
    clearing_ = false;
    return true;
}

void CAgentListView::ApplySkinColours() {
    if (!listWnd_)
        return;
    const struct {
        unsigned id;
        UINT message;
    } colours[] = {{24, LVM_SETBKCOLOR}, {26, LVM_SETTEXTBKCOLOR}, {27, LVM_SETTEXTCOLOR}};
    // A zero skin value leaves that colour as it is.
    for (const auto& c : colours)
        if (unsigned colour = SkinValue(c.id))
            ::SendMessageA(listWnd_, c.message, 0, static_cast<LPARAM>(colour));
    ::InvalidateRect(listWnd_, nullptr, TRUE);
}

// Cut to 259 characters, the same limit field names get, so it can match them.
void CAgentListView::SetPrimaryColumn(const char* field) { primaryColumn_ = field ? std::string(field, ::strnlen(field, 259)) : ""; }

// ---- the GUI thread

LRESULT CAgentListView::RunOnGuiThread(const std::function<LRESULT()>& work) {
    // With no list there is no thread to run on, and the result is 0.
    HWND list = listWnd_;
    if (!list)
        return 0;
    // Already on the window's thread, the work runs directly and nothing is sent.
    if (OnWindowThread(list))
        return work();
    // A list gone meanwhile answers nothing: the send fails and gives 0.
    return SendToGuiThread(list, WorkMessage(), reinterpret_cast<LPARAM>(&work));
}

LRESULT CALLBACK CAgentListView::ListSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                              DWORD_PTR self) {
    // self is the view pointer stored by Adopt.
    auto* view = reinterpret_cast<CAgentListView*>(self);
    // Runs work handed over by RunOnGuiThread on this window's thread and returns its result to
    // the sender.
    if (message == WorkMessage() && lParam)
        return (*reinterpret_cast<const std::function<LRESULT()>*>(lParam))();
    if (message == ShellDragImageMessage())
        return view->OnShellDragImage(lParam);
    switch (message) {
    case WM_NOTIFY: {
        // The header tells its list, not the list's parent.
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->hwndFrom == view->headerWnd_ && header->code == static_cast<UINT>(NM_RCLICK)) {
            view->OnHeaderRightClick();
            // Returning 1 keeps the default handling of this right click from running.
            return 1;
        }
        if (header && header->hwndFrom == view->headerWnd_ && header->code == static_cast<UINT>(HDN_ENDDRAG)) {
            // The platform's header draws the dragged column on the screen
            // and leaves a block from the screen's origin to the column's
            // far corner when it ends: whatever lies there paints again.
            RECT cover = view->HeaderDragCover(reinterpret_cast<const NMHEADERA*>(header)->iItem);
            // Default processing runs first so the header finishes the drag, and the cover is
            // repainted after.
            LRESULT answer = ::DefSubclassProc(window, message, wParam, lParam);
            ::RedrawWindow(nullptr, &cover, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
            return answer;
        }
        break;
    }
    case WM_DESTROY:
        // Whoever forgot to forward the parent's WM_DESTROY: the rows'
        // agents still go back.
        view->EmptyOnDestroy();
        break;
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(window, &CAgentListView::ListSubclass, listSubclassId);
        if (view->listWnd_ == window) {
            view->listWnd_ = nullptr;
            view->headerWnd_ = nullptr;
        }
        break;
    default:
        break;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

// ---- rows

bool CAgentListView::UpdateItem(ss::IAgent* agent, const newRowHook& onNewRow) {
    if (!listWnd_ || !agent)
        return false;
    // held keeps the agent alive while the work is handed to the GUI thread and runs there.
    ref<ss::IAgent> held(agent);
    return RunOnGuiThread([&]() -> LRESULT { return UpdateHere(agent, onNewRow) ? 1 : 0; }) != 0;
}

int CAgentListView::RemoveItem(ss::IAgent* agent) {
    // Returns 0 during teardown: ClearHere has already released every row's agent.
    if (!listWnd_ || !agent || clearing_)
        return 0;
    return static_cast<int>(RunOnGuiThread([&]() -> LRESULT { return RemoveHere(agent); }));
}

void CAgentListView::Clear() {
    RunOnGuiThread([&]() -> LRESULT {
        ClearHere();
        return 1;
    });
}

bool CAgentListView::InsertTextRow(const char* text) {
    // Cut to 260 characters. The row's lParam is 0, so AgentAt returns null for it and ClearHere
    // releases nothing for it.
    std::string line = text ? std::string(text, ::strnlen(text, 260)) : std::string();
    return RunOnGuiThread([&]() -> LRESULT {
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.pszText = const_cast<char*>(line.c_str());
        item.lParam = 0;
        return ::SendMessageA(listWnd_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)) >= 0 ? 1 : 0;
    }) != 0;
}

int CAgentListView::RowOf(ss::IAgent* agent) {
    if (!agent)
        return -1;
    // One more than the row, so that a failed hand-over (0) reads as none.
    return static_cast<int>(RunOnGuiThread([&]() -> LRESULT { return FindRow(agent) + 1; })) - 1;
}

int CAgentListView::FindRow(ss::IAgent* agent) {
    // Returns -1 when rowSource_ supplies the rows, because then no row's lParam holds an agent to
    // search for.
    if (!listWnd_ || rowSource_)
        return -1;
    LVFINDINFOA find = {};
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(agent);
    // A start of -1 searches from the first row, matching the lParam set when the row was added.
    return static_cast<int>(::SendMessageA(listWnd_, LVM_FINDITEMA, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(&find)));
}

int CAgentListView::AgentImage(ss::IAgent* agent, const char* field) {
    if (!agent || !field || !*field)
        return -1;
    // The field's "II" property, read as a long or unsigned long; any other type means no image.
    value v = agent->GetAttributeProperty(field, "II");
    if (v.code != vt::longV && v.code != vt::ulongV)
        return -1;
    // The low word read as signed, so 0xFFFF gives -1, meaning no image.
    return static_cast<short>(LOWORD(v.payload.ul));
}

bool CAgentListView::UpdateHere(ss::IAgent* agent, const newRowHook& onNewRow) {
    if (!listWnd_)
        return false;
    int row = FindRow(agent);
    // A new row needs column 0 in the maps, since its image is taken from that field. onNewRow
    // runs before the row exists, and the row is appended at the end.
    if (row < 0) {
        auto first = nameByColumn_.find(0);
        if (first == nameByColumn_.end())
            return false;
        if (onNewRow)
            onNewRow(agent);
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = RowCount();
        item.pszText = LPSTR_TEXTCALLBACKA;
        item.lParam = reinterpret_cast<LPARAM>(agent);
        int image = AgentImage(agent, first->second.c_str());
        if (image != -1) {
            item.mask |= LVIF_IMAGE;
            item.iImage = image;
        }
        // The row holds its own reference, which RemoveHere or ClearHere releases; it is given
        // back at once if the insert fails.
        agent->addRef();  // the row's
        row = static_cast<int>(::SendMessageA(listWnd_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        if (row < 0) {
            agent->release();
            return false;
        }
    }
    // Runs for new and existing rows alike, so the cells are asked for again.
    RefreshCells(row, agent);
    return true;
}

void CAgentListView::RefreshCells(int row, ss::IAgent* agent) {
    // Setting each cell's text to the callback marker makes the list ask for it again; the image
    // changes only when the field supplies one.
    for (const auto& column : nameByColumn_) {
        LVITEMA item = {};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.iSubItem = column.first;
        item.pszText = LPSTR_TEXTCALLBACKA;
        int image = AgentImage(agent, column.second.c_str());
        if (image != -1) {
            item.mask |= LVIF_IMAGE;
            item.iImage = image;
        }
        ::SendMessageA(listWnd_, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
}

int CAgentListView::RemoveHere(ss::IAgent* agent) {
    if (!listWnd_ || clearing_)
        return 0;
    {
        // The row is found and deleted under lock_, which ClearHere also holds while deleting.
        lockGuard hold(lock_);
        int row = FindRow(agent);
        if (row < 0 || !::SendMessageA(listWnd_, LVM_DELETEITEM, row, 0))
            return 0;
    }
    // The release comes after the lock is dropped.
    agent->release();  // the row's, now that no paint can read it
    return 1;
}

void CAgentListView::ClearHere() {
    if (!listWnd_)
        return;
    // The agents are gathered before the delete, because afterwards no row's lParam can be read.
    // Rows supplied by rowSource_ hold no references, so none are gathered for them.
    std::vector<ss::IAgent*> agents;
    if (!rowSource_) {
        int count = RowCount();
        for (int row = 0; row < count; ++row) {
            LVITEMA item = {};
            item.mask = LVIF_PARAM;
            item.iItem = row;
            if (::SendMessageA(listWnd_, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) && item.lParam)
                agents.push_back(reinterpret_cast<ss::IAgent*>(item.lParam));
        }
    }
    {
        // The rows are deleted under lock_, and only after that is each gathered agent released.
        lockGuard hold(lock_);
        ::SendMessageA(listWnd_, LVM_DELETEALLITEMS, 0, 0);
    }
    for (ss::IAgent* agent : agents)
        agent->release();
}

void CAgentListView::EmptyOnDestroy() {
    // Set before the clear, so RemoveItem and RemoveHere return 0 from then on; Adopt clears it
    // again.
    clearing_ = true;
    ClearHere();
}

// ---- reading

int CAgentListView::RowCount() {
    // 0 when no list window is held.
    return listWnd_ ? static_cast<int>(::SendMessageA(listWnd_, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

ss::IAgent* CAgentListView::AgentAt(int row) {
    if (!listWnd_ || row < 0)
        return nullptr;
    // Callers release what this returns in both cases; FireOnSelection does so through
    // SelectedAgents.
    if (rowSource_)
        return rowSource_(row);
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (!::SendMessageA(listWnd_, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) || !item.lParam)
        return nullptr;
    auto* agent = reinterpret_cast<ss::IAgent*>(item.lParam);
    // The caller owns this reference and must release it.
    agent->addRef();
    return agent;
}

std::vector<ss::IAgent*> CAgentListView::SelectedAgents() {
    std::vector<ss::IAgent*> agents;
    if (!listWnd_)
        return agents;
    int row = -1;
    // Starting from -1 makes the search begin at the first row; each found row's agent comes back
    // referenced.
    while ((row = static_cast<int>(::SendMessageA(listWnd_, LVM_GETNEXTITEM, row, LVNI_SELECTED))) >= 0) {
        if (ss::IAgent* agent = AgentAt(row))
            agents.push_back(agent);
    }
    return agents;
}

// ---- events

void CAgentListView::AddEventAction(const char* code, const char* action) {
    if (!code || !action)
        return;
    // Duplicates are kept, so an action registered twice fires twice.
    actionsByCode_[code].push_back(action);
}

const std::vector<std::string>* CAgentListView::EventActions(const char* code) const {
    // nullptr for a null code or one with no actions.
    auto found = code ? actionsByCode_.find(code) : actionsByCode_.end();
    return found == actionsByCode_.end() ? nullptr : &found->second;
}

bool CAgentListView::FireEvent(const char* code) {
    const std::vector<std::string>* actions = EventActions(code);
    // Returns true whenever the code has actions, even when no row is selected.
    if (!actions)
        return false;
    // A copy: an action may register or fire others.
    std::vector<std::string> names = *actions;
    for (const std::string& name : names)
        FireOnSelection(name.c_str());
    return true;
}

void CAgentListView::FireOnSelection(const char* action) {
    // Referenced first: an action may remove rows.
    std::vector<ss::IAgent*> agents = SelectedAgents();
    for (ss::IAgent* agent : agents) {
        agent->FireAction(action);
        agent->release();
    }
}

}  // namespace vesk::ui
