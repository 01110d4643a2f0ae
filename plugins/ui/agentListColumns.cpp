// The list view's columns: built from the manager's field table and the
// settings, saved back, toggled from the column menu, listed in dialog 324.
#include <algorithm>
#include <cstring>

#include "core/string.h"
#include "core/text.h"
#include "extern/rsrc/rsrcIds.h"
#include "plugins/ui/agentListView.h"
#include "plugins/ui/listServices.h"
#include "vesk/containers.h"
#include "vesk/data.h"

namespace vesk::ui {

namespace {

// Fallback width for a column whose saved size is missing when a settings service exists; also the
// width the column dialog shows for a hidden field with no saved size.
constexpr long defaultWidth = 40;
// Width for every column when there is no settings service, since no saved size can be read.
constexpr long widthWithoutSettings = 50;
// Field names are cut to this many characters, so each fits the 260-byte header text buffers read
// back in SaveColumns and RebuildColumnMaps.
constexpr int longestField = 259;

// Column-menu id -> field, shared by every list: the ids of one menu are
// read back while it is the only one open.
std::map<int, std::string>& columnMenuFields() {
    // Built on first use and never emptied: a later menu overwrites the entries for the ids it
    // reuses, and stale entries for higher ids stay until overwritten.
    static std::map<int, std::string> fields;
    return fields;
}

// Returns a string already holding one reference for the caller, which the caller must release; a
// null text becomes an empty string.
Istring* newText(const char* text) {
    auto* s = new vesk::string(text ? text : "");
    s->addRef();
    return s;
}

}  // namespace

// The fallback is also passed to getValue as its default. Only long and unsigned long results are
// taken, the latter cast to long; any other stored type, or no settings service, gives the
// fallback.
long CAgentListView::ReadSetting(const std::string& key, long fallback) {
    listServices& s = ListServices();
    if (!s.settings)
        return fallback;
    value v = s.settings->getValue(key.c_str(), value(fallback), s.owner);
    if (v.code == vt::longV)
        return v.payload.l;
    if (v.code == vt::ulongV)
        return static_cast<long>(v.payload.ul);
    return fallback;
}

// Without a settings service the write is dropped silently, so callers need no check of their own.
void CAgentListView::WriteSetting(const std::string& key, long v) {
    listServices& s = ListServices();
    if (s.settings)
        s.settings->setValue(key.c_str(), value(v), s.owner);
}

// The field names are copied and referenced under the table's lock, and IsFieldShown is asked only
// after the lock is released. The result is empty when there is no manager, no field table or no
// list type yet; SetColumns sets the list type.
std::vector<std::string> CAgentListView::TakingPartFields() {
    std::vector<std::string> fields;
    ss::ISSManager* manager = ListServices().manager;
    Ihash* table = manager ? manager->GetFieldTypes() : nullptr;
    if (!table || !listType_)
        return fields;
    std::vector<Istring*> names;
    {
        lockGuard hold(table->getLock());
        // The walk is bounded by the size read under the lock, with next() advancing the cursor
        // once per counted key.
        unsigned count = table->size();
        table->first();
        for (unsigned i = 0; i < count; ++i, table->next()) {
            Istring* name = table->currentKey().asString();
            if (name) {
                // Keeps each name alive after the lock is dropped; this is balanced by the release
                // in the second loop.
                name->addRef();
                names.push_back(name);
            }
        }
    }
    for (Istring* name : names) {
        if (manager->IsFieldShown(name, listType_))
            fields.emplace_back(textOrEmpty(name), ::strnlen(textOrEmpty(name), longestField));
        name->release();
    }
    return fields;
}

// Always appends as the last physical column (subitem and index equal the current count), while
// the display order is clamped into 0..count. With 3 columns, an order of 7 becomes 3 and -2
// becomes 0. Both maps are updated only when the list accepts the column; the index or -1 is
// returned.
int CAgentListView::InsertColumn(const std::string& field, int order, int width) {
    int count = static_cast<int>(nameByColumn_.size());
    LVCOLUMNA column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM | LVCF_ORDER;
    column.fmt = LVCFMT_LEFT;
    column.cx = width;
    column.pszText = const_cast<char*>(field.c_str());
    column.iSubItem = count;
    column.iOrder = order < 0 ? 0 : order > count ? count : order;
    int index = static_cast<int>(::SendMessageA(listWnd_, LVM_INSERTCOLUMNA, count, reinterpret_cast<LPARAM>(&column)));
    if (index >= 0) {
        columnByName_[field] = index;
        nameByColumn_[index] = field;
    }
    return index;
}

void CAgentListView::ApplyOrder(const std::vector<std::pair<int, int>>& columnOrders) {
    int count = static_cast<int>(columnOrders.size());
    if (count == 0 || !listWnd_)
        return;
    // Each column goes to its saved position; an order outside the columns
    // is ignored, and a column pushed out by a later one with the same
    // order (or never placed) takes the first free position: the header
    // always gets a permutation.
    std::vector<int> order(count, -1);
    // Example with 3 columns and pairs (0,1), (1,1), (2,5): slot 1 gets column 0, then column 1,
    // and order 5 is dropped, giving [-1,1,-1]. The filling below then makes it [0,1,2].
    for (const auto& co : columnOrders)
        if (co.second >= 0 && co.second < count)
            order[co.second] = co.first;
    // Marks the columns that already hold a slot, so the filling below hands out only unused ones
    // and no column appears twice.
    std::vector<bool> placed(count, false);
    for (int column : order)
        if (column >= 0 && column < count)
            placed[column] = true;
    // next only moves forward because a placed column never becomes unplaced, so the filling is a
    // single pass.
    int next = 0;
    for (int& slot : order) {
        if (slot >= 0)
            continue;
        while (next < count && placed[next])
            ++next;
        if (next < count) {
            slot = next;
            placed[next] = true;
        }
    }
    // Through the list: set on the header alone, the list keeps drawing
    // its cells at the old places.
    ::SendMessageA(listWnd_, LVM_SETCOLUMNORDERARRAY, count, reinterpret_cast<LPARAM>(order.data()));
}

// References to the new prefix and list type are taken even when there is no list window yet, so a
// later call finds them; 1 is returned either way. With a window, every column is dropped and the
// set is rebuilt from the fields the manager shows for this list type.
int CAgentListView::SetColumns(const char* prefix, const char* listType) {
    if (prefix_)
        prefix_->release();
    if (listType_)
        listType_->release();
    prefix_ = newText(prefix);
    listType_ = newText(listType);
    if (!listWnd_)
        return 1;
    // Deletes column 0 until the list refuses, which happens once no columns remain.
    while (::SendMessageA(listWnd_, LVM_DELETECOLUMN, 0, 0)) {
    }
    // The indexes are reassigned by the inserts below, so the old mappings must not survive.
    columnByName_.clear();
    nameByColumn_.clear();

    std::vector<std::string> fields = TakingPartFields();
    std::vector<std::string> inserting;
    // The primary column goes in first and ignores its Visible setting, but only when the manager
    // shows that field for this list type.
    bool hasPrimary = !primaryColumn_.empty() && std::find(fields.begin(), fields.end(), primaryColumn_) != fields.end();
    if (hasPrimary)
        inserting.push_back(primaryColumn_);
    bool withSettings = ListServices().settings != nullptr;
    std::string base = textOrEmpty(prefix_);
    for (const std::string& field : fields) {
        if (hasPrimary && field == primaryColumn_)
            continue;
        // Without a settings service no field other than the primary one is inserted. With one, a
        // field that has no Visible entry counts as visible.
        if (withSettings && ReadSetting(base + field + ".Visible", 1) != 0)
            inserting.push_back(field);
    }

    std::vector<std::pair<int, int>> columnOrders;
    for (const std::string& field : inserting) {
        // Without settings every order stays 0, so in ApplyOrder the last column claims the first
        // slot and the rest fill in by index.
        long order = 0, width = widthWithoutSettings;
        if (withSettings) {
            // A column never saved goes after those before it: the same
            // place as its predecessor would push the primary column aside.
            order = ReadSetting(base + field + ".Order", static_cast<long>(columnOrders.size()));
            width = ReadSetting(base + field + ".Size", defaultWidth);
            ReadSetting(base + field + ".Visible", 1);
        }
        int index = InsertColumn(field, static_cast<int>(order), static_cast<int>(width));
        if (index < 0)
            continue;
        // The pair records the index the list actually returned, which ApplyOrder places at the
        // saved order.
        columnOrders.emplace_back(index, static_cast<int>(order));
    }
    ApplyOrder(columnOrders);
    return 1;
}

// Walks the header items by index and stores each one's order, width and Visible=1 under its
// header text. Hidden columns are not in the header, so the Visible=0 written by the column menu
// stays. Returns 0 when there is no list, header or settings.
int CAgentListView::SaveColumns() {
    if (!listWnd_ || !headerWnd_ || !ListServices().settings)
        return 0;
    std::string base = textOrEmpty(prefix_);
    int count = static_cast<int>(::SendMessageA(headerWnd_, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // Sized to hold longestField characters plus the terminator.
        char text[longestField + 1] = "";
        HDITEMA item = {};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_ORDER;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        if (!::SendMessageA(headerWnd_, HDM_GETITEMA, i, reinterpret_cast<LPARAM>(&item)))
            continue;
        std::string field = text;
        WriteSetting(base + field + ".Order", item.iOrder);
        WriteSetting(base + field + ".Size", item.cxy);
        WriteSetting(base + field + ".Visible", 1);
    }
    return 1;
}

// Rebuilds both maps from the header texts. This is needed after a column is deleted or inserted
// directly through the list, since later indexes shift. With no header the maps stay empty; for a
// duplicate text the later index wins in columnByName_.
void CAgentListView::RebuildColumnMaps() {
    columnByName_.clear();
    nameByColumn_.clear();
    if (!headerWnd_)
        return;
    int count = static_cast<int>(::SendMessageA(headerWnd_, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[longestField + 1] = "";
        HDITEMA item = {};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        if (::SendMessageA(headerWnd_, HDM_GETITEMA, i, reinterpret_cast<LPARAM>(&item))) {
            columnByName_[text] = i;
            nameByColumn_[i] = text;
        }
    }
}

// An unknown column gives an empty string rather than an error.
std::string CAgentListView::ColumnField(int column) const {
    auto found = nameByColumn_.find(column);
    return found == nameByColumn_.end() ? std::string() : found->second;
}

// A null or unknown field gives -1.
int CAgentListView::ColumnIndex(const char* field) const {
    auto found = field ? columnByName_.find(field) : columnByName_.end();
    return found == columnByName_.end() ? -1 : found->second;
}

std::vector<std::string> CAgentListView::ColumnFields() {
    std::vector<std::string> fields;
    for (const auto& column : nameByColumn_)
        fields.push_back(column.second);
    return fields;
}

std::vector<int> CAgentListView::DisplayOrder() {
    // Empty when there is no header or it has no items; otherwise each entry is the column index
    // shown at that display position.
    int count = headerWnd_ ? static_cast<int>(::SendMessageA(headerWnd_, HDM_GETITEMCOUNT, 0, 0)) : 0;
    std::vector<int> order(count > 0 ? count : 0);
    if (count > 0)
        ::SendMessageA(headerWnd_, HDM_GETORDERARRAY, count, reinterpret_cast<LPARAM>(order.data()));
    return order;
}

// ---- the column menu

HMENU CAgentListView::BuildColumnMenu() {
    // Each call builds a fresh menu; the caller destroys it.
    HMENU menu = ::CreatePopupMenu();
    if (!menu)
        return nullptr;
    std::vector<std::string> fields = TakingPartFields();
    std::vector<std::pair<std::string, bool>> items;  // field, disabled
    // The primary column comes first and is greyed, so it cannot be toggled off.
    if (!primaryColumn_.empty() && std::find(fields.begin(), fields.end(), primaryColumn_) != fields.end())
        items.emplace_back(primaryColumn_, true);
    for (const std::string& field : fields)
        if (field != primaryColumn_)
            items.emplace_back(field, false);
    std::map<int, std::string>& table = columnMenuFields();
    // Ids past the toggles would run into the dialog's command.
    std::size_t shown = std::min<std::size_t>(items.size(), columnMenuToggles);
    for (std::size_t i = 0; i < shown; ++i) {
        int id = columnMenuBase_ + static_cast<int>(i);
        UINT flags = MF_STRING;
        // Checked means the field is a column of the list now.
        if (ColumnIndex(items[i].first.c_str()) >= 0)
            flags |= MF_CHECKED;
        if (items[i].second)
            flags |= MF_GRAYED;
        ::AppendMenuA(menu, flags, id, items[i].first.c_str());
        // Records the menu id for OnColumnMenuCommand, which runs after this menu is destroyed.
        table[id] = items[i].first;
    }
    return menu;
}

// Handles the dialog command and the toggle ids, and returns false for any other id or when there
// is no list. A toggle deletes the field's column and stores Visible=0, or appends it at the end
// with its saved width and stores Visible=1.
bool CAgentListView::OnColumnMenuCommand(int id) {
    if (id == columnMenuBase_ + columnDialogOffset) {
        ShowColumnDialog();
        return true;
    }
    if (id <= columnMenuBase_ || id >= columnMenuBase_ + columnMenuToggles || !listWnd_)
        return false;
    auto found = columnMenuFields().find(id);
    if (found == columnMenuFields().end())
        return false;
    std::string field = found->second;
    std::string base = textOrEmpty(prefix_);
    int index = ColumnIndex(field.c_str());
    if (index >= 0) {
        ::SendMessageA(listWnd_, LVM_DELETECOLUMN, index, 0);
        WriteSetting(base + field + ".Visible", 0);
    } else {
        // The new column always goes at the end; the count comes from the header.
        int count = headerWnd_ ? static_cast<int>(::SendMessageA(headerWnd_, HDM_GETITEMCOUNT, 0, 0)) : 0;
        LVCOLUMNA column = {};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        column.cx = static_cast<int>(ReadSetting(base + field + ".Size", defaultWidth));
        column.pszText = const_cast<char*>(field.c_str());
        column.iSubItem = count;
        ::SendMessageA(listWnd_, LVM_INSERTCOLUMNA, count, reinterpret_cast<LPARAM>(&column));
        WriteSetting(base + field + ".Visible", 1);
    }
    // A delete shifts every later index down by one, and this insert bypassed InsertColumn, so the
    // maps are read back from the header.
    RebuildColumnMaps();
    ::InvalidateRect(listWnd_, nullptr, TRUE);
    return true;
}

void CAgentListView::TrackColumnMenu(POINT screen) {
    HMENU menu = BuildColumnMenu();
    if (!menu)
        return;
    // With TPM_RETURNCMD the chosen id is returned instead of posted, and 0 means the menu was
    // dismissed.
    int id = ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screen.x, screen.y, 0,
                              ::GetParent(listWnd_), nullptr);
    ::DestroyMenu(menu);
    if (id)
        OnColumnMenuCommand(id);
}

void CAgentListView::OnHeaderRightClick() {
    // The column menu only opens when the list is empty or nothing in it is selected.
    if (RowCount() > 0 && ::SendMessageA(listWnd_, LVM_GETSELECTEDCOUNT, 0, 0) > 0)
        return;
    POINT at;
    ::GetCursorPos(&at);
    // The menu opens at the current cursor position rather than at the point carried by the click.
    TrackColumnMenu(at);
}

// The result is in screen coordinates. It runs from the desktop's top-left corner to the farther
// right and bottom of the header window and of the dragged item, which is the block left behind
// after a drag.
RECT CAgentListView::HeaderDragCover(int item) {
    RECT cover = {}, heading = {}, screen = {};
    ::GetWindowRect(headerWnd_, &cover);
    if (::SendMessageA(headerWnd_, HDM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&heading))) {
        ::MapWindowPoints(headerWnd_, nullptr, reinterpret_cast<POINT*>(&heading), 2);
        cover.right = std::max(cover.right, heading.right);
        cover.bottom = std::max(cover.bottom, heading.bottom);
    }
    ::GetWindowRect(::GetDesktopWindow(), &screen);
    cover.left = screen.left;
    cover.top = screen.top;
    return cover;
}

// ---- dialog 324

namespace {

// One row per field: shown means it is a column now, and width is the live width or the saved one.
struct columnDialogRow {
    std::string field;
    bool shown;
    int width;
};

struct columnDialogData {
    std::vector<columnDialogRow> rows;
};

}  // namespace

// Needs the control's resource instance to load the dialog, and a list to own it. Returns 1 only
// when the dialog ends with OK; Cancel, or a dialog that fails to show, gives 0.
INT_PTR CAgentListView::ShowColumnDialog() {
    listServices& s = ListServices();
    HINSTANCE language = s.control ? s.control->GetResourceInstance() : nullptr;
    if (!language || !listWnd_)
        return 0;
    columnDialogData data;
    std::string base = textOrEmpty(prefix_);
    for (const std::string& field : TakingPartFields()) {
        int index = ColumnIndex(field.c_str());
        // Shown columns report their live width; hidden ones their saved size, or defaultWidth.
        int width = index >= 0 ? static_cast<int>(::SendMessageA(listWnd_, LVM_GETCOLUMNWIDTH, index, 0))
                               : static_cast<int>(ReadSetting(base + field + ".Size", defaultWidth));
        data.rows.push_back({field, index >= 0, width});
    }
    // The data lives in this frame for the whole modal run and reaches WM_INITDIALOG as lParam.
    INT_PTR result = ::DialogBoxParamA(language, MAKEINTRESOURCEA(IDD_UIL_COLUMNS), ::GetParent(listWnd_),
                                       &CAgentListView::ColumnDialogProc, reinterpret_cast<LPARAM>(&data));
    return result == 1 ? 1 : 0;
}

INT_PTR CALLBACK CAgentListView::ColumnDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto* data = reinterpret_cast<columnDialogData*>(lParam);
        HWND list = ::GetDlgItem(dialog, IDC_UIL_COLUMN_LIST);
        ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
        RECT client;
        ::GetClientRect(list, &client);
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        // The single column spans the list's client width.
        column.cx = client.right;
        column.pszText = const_cast<char*>("Column");
        ::SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
        for (std::size_t i = 0; i < data->rows.size(); ++i) {
            LVITEMA item = {};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = static_cast<int>(i);
            item.pszText = const_cast<char*>(data->rows[i].field.c_str());
            // The row's width travels in its lParam, where the WM_NOTIFY handler below reads it
            // back.
            item.lParam = data->rows[i].width;
            int row = static_cast<int>(::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
            if (row >= 0)
                ListView_SetCheckState(list, row, data->rows[i].shown ? TRUE : FALSE);
        }
        return TRUE;
    }
    case WM_NOTIFY: {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // Only a row that becomes selected updates the width box; staying selected or losing the
        // selection does not.
        if (change->hdr.idFrom == IDC_UIL_COLUMN_LIST && change->hdr.code == LVN_ITEMCHANGED &&
            (change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED))
            ::SetDlgItemInt(dialog, IDC_UIL_COLUMN_WIDTH, static_cast<UINT>(change->lParam), FALSE);
        return FALSE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            ::EndDialog(dialog, LOWORD(wParam) == IDOK ? 1 : 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace vesk::ui
