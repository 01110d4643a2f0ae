// The main window's commands, from the menus, the accelerators and the
// view toolbar: one handler for all of them.
#include "extern/rsrc/rsrcIds.h"
#include "plugins/ui/controlServices.h"
#include "plugins/ui/dockMenu.h"
#include "plugins/ui/layoutWindows.h"
#include "plugins/ui/listServices.h"
#include "plugins/ui/toolBars.h"
#include "plugins/ui/uiControl.h"

namespace vesk::ui {

namespace {

constexpr int webSiteLimit = 60;  // the address is at most 59 characters
constexpr int volumeStep = 10;

// The commands that show a hidden window and hide a shown one.
struct toggleEntry {
    int command;
    layoutSlot slot;
};

// Each window has two commands, the menu item and its accelerator, and both map to one slot; each
// toolbar has only its menu command. OnCommand scans this table before its switch, so an id listed
// here never reaches the switch.
const toggleEntry toggles[] = {
    {IDCMD_UIM_HOST_WND, layoutSlot::hostWindow},       {IDCMD_UIM_ACC_HOST_WND, layoutSlot::hostWindow},
    {IDCMD_UIM_HISTORY_WND, layoutSlot::historyWindow}, {IDCMD_UIM_ACC_HISTORY_WND, layoutSlot::historyWindow},
    {IDCMD_UIM_STAT_WND, layoutSlot::statisticsWindow}, {IDCMD_UIM_ACC_STAT_WND, layoutSlot::statisticsWindow},
    {IDCMD_UIM_TRANSFER_WND, layoutSlot::transferWindow}, {IDCMD_UIM_ACC_TRANSFER_WND, layoutSlot::transferWindow},
    {IDCMD_UIM_CONNECT_TB, layoutSlot::connectToolBar}, {IDCMD_UIM_SEARCH_TB, layoutSlot::searchToolBar},
    {IDCMD_UIM_TRANSFER_TB, layoutSlot::transferToolBar}, {IDCMD_UIM_VIEW_TB, layoutSlot::viewToolBar},
    {IDCMD_UIM_AUDIO_TB, layoutSlot::audioToolBar},
};

// Writes the item's state through MIIM_STATE and finds the item by command id, because FALSE means
// not by position. A null popup, such as a File menu that was not found, does nothing.
void SetItemEnabled(HMENU popup, int item, bool enabled) {
    if (!popup)
        return;
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE;
    info.fState = enabled ? MFS_ENABLED : MFS_DISABLED;
    ::SetMenuItemInfoA(popup, static_cast<UINT>(item), FALSE, &info);
}

// Gives null for a missing layout window, so callers can pass the result straight to SendMessageA
// without a check of their own.
HWND ContainerOf(IDockWnd* window) { return window ? window->GetContainerHandle() : nullptr; }

}  // namespace

// The toggle table is checked first, then the switch, then the track-menu range. Every path
// returns -1 except the Tab case, which returns 0 when a tab stop took the focus.
LRESULT VDockMenu::OnCommand(int id) {
    const controlLinks& links = control_.Links();
    for (const toggleEntry& toggle : toggles)
        if (toggle.command == id) {
            ToggleWindow(static_cast<int>(toggle.slot));
            return -1;
        }
    switch (id) {
    case IDCMD_UIM_CONNECT:
    case IDCMD_UIM_MENU_CONNECT:
        // The File menu's Connect item is disabled and Disconnect enabled first. The connect
        // toolbar's container is then sent the command its own Connect button sends.
        SetConnectItems(true);
        ::SendMessageA(ContainerOf(control_.LayoutWindow(layoutSlot::connectToolBar)), WM_COMMAND,
                       IDCMD_UIM_TB_CONNECT, 0);
        return -1;
    case IDCMD_UIM_DISCONNECT:
    case IDCMD_UIM_MENU_DISCONNECT:
        SetConnectItems(false);
        ::SendMessageA(ContainerOf(control_.LayoutWindow(layoutSlot::connectToolBar)), WM_COMMAND,
                       IDCMD_UIM_TB_DISCONNECT, 0);
        return -1;
    case IDCMD_UIM_EXIT:
    case IDCMD_UIM_MENU_EXIT:
        ::SendMessageA(control_.FrameWindow(), WM_CLOSE, 0, 0);
        return -1;
    case IDCMD_UIM_OPTIONS:
    case IDCMD_UIM_MENU_OPTIONS:
    case IDCMD_UIM_TB_OPTIONS:
        // One command serves as both open and close: a shown options dialog is hidden, a hidden
        // one shown. Nothing happens when no options object is linked.
        if (IOptions* options = links.options) {
            if (OptionsDialogVisible())
                options->Hide();
            else
                options->Show();
        }
        return -1;
    case IDCMD_UIM_SAVE_NOW:
    case IDCMD_UIM_MENU_SAVE_NOW:
        SaveNow();
        return -1;
    case IDCMD_UIM_SELECT_ALL:
        SelectAllInFocusedList();
        return -1;
    case IDCMD_UIM_INFO:
        ShowInformationDialog(control_.FrameWindow());
        return -1;
    case IDCMD_UIM_HELP:
        ::SendMessageA(control_.FrameWindow(), WM_HELP, 0, 0);
        return -1;
    case IDCMD_UIM_WEB_SITE: {
        std::string site = LanguageText(IDS_UIM_WEB_SITE, webSiteLimit);
        ListServices().shellExecute(control_.FrameWindow(), "open", site.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        return -1;
    }
    case IDCMD_UIM_SAVE_ON_EXIT:
        // Save on exit is kept as an int. Exactly 1 becomes 0 and any other value becomes 1, so 0
        // or 2 both give 1. The General page and the menu check are then set from the stored
        // value.
        control_.SetSaveOnExit(control_.SaveOnExit() == 1 ? 0 : 1);
        ShowSaveOnExitOnGeneralPage(control_.SaveOnExit() == 1);
        control_.MarkSaveOnExitItem();
        return -1;
    case IDCMD_UIM_STOP_SELECTED:
        FireOnResultSelection(ListText(IDS_UIM_TIP_STOP));
        return -1;
    case IDCMD_UIM_CLEAR_ALL:
        FireOnEveryDownload(IDS_GNU_ACTION_REMOVE);
        return -1;
    case IDCMD_UIM_DOWNLOAD_SELECTED:
        if (links.manager && links.manager->GetCurrentResultWindow()) {
            FireOnResultSelection(ListText(IDS_UIM_TIP_DOWNLOAD));
            FireOnResultSelection(LanguageText(IDS_GNU_ACTION_RETRY).c_str());
        }
        return -1;
    case IDCMD_UIM_RETRY_ALL:
        FireOnEveryDownload(IDS_GNU_ACTION_RETRY);
        return -1;
    case IDCMD_UIM_LOCK_DOCKING:
    case IDCMD_UIM_ACC_LOCK_DOCKING: {
        bool locked = false;
        // FlipCheck reports the item's new check state. A checked lock item switches docking off
        // with SetDockable(0); unchecked passes 1.
        FlipCheck(PopupOf(IDS_UIM_MENU_VIEW), IDCMD_UIM_LOCK_DOCKING, &locked);
        if (IDock* dock = links.frame ? links.frame->GetDock() : nullptr)
            dock->SetDockable(locked ? 0 : 1);
        return -1;
    }
    case IDCMD_UIM_STATUS_BAR:
    case IDCMD_UIM_ACC_STATUS_BAR: {
        bool checked = false;
        FlipCheck(PopupOf(IDS_UIM_MENU_VIEW), IDCMD_UIM_STATUS_BAR, &checked);
        if (links.frame)
            links.frame->SetStatusBarVisible(checked ? 1 : 0);
        return -1;
    }
    case IDCMD_UIM_NEXT_WINDOW:
    case IDCMD_UIM_PREVIOUS_WINDOW: {
        IWnd* client = interfaceCast<IWnd>(links.frame ? links.frame->GetClientWnd() : nullptr);
        if (client)
            client->SendMsg(WM_MDINEXT, 0, id == IDCMD_UIM_PREVIOUS_WINDOW ? 1 : 0);
        return -1;
    }
    case IDCMD_UIM_ABOUT:
        ShowAboutDialog(control_.FrameWindow(), control_.Title());
        return -1;
    case IDCMD_UIM_TRACK_HELP:
        // Slot 5 is read only when count_ shows at least six tracked menus, so a shorter list
        // ignores this command.
        if (count_ > 5)
            TrackMenu(commands_[5]);
        return -1;
    case IDCMD_UIM_FILTER_BAR:
        if (ISearchResultWnd* results = links.manager ? links.manager->GetCurrentResultWindow() : nullptr)
            if (!results->HideFilter())
                results->ShowFilter();
        return -1;
    case IDCMD_UIM_TAB:
        // The frame sends this for every Tab key it takes: Shift held (as
        // the key message came) walks the stops backwards.
        return control_.FocusNextTabStop(::GetKeyState(VK_SHIFT) < 0) ? 0 : -1;
    case IDCMD_UIM_VOLUME_UP:
        ChangePlayerVolume(volumeStep);
        return -1;
    case IDCMD_UIM_VOLUME_DOWN:
        ChangePlayerVolume(-volumeStep);
        return -1;
    case IDCMD_UIM_MUTE:
        TogglePlayerMute();
        return -1;
    default:
        break;
    }
    // The five track-menu ids are consecutive. For example, IDCMD_UIM_TRACK_MENU_0 + 3 gives index
    // 3, which is tracked only when count_ is 4 or more.
    if (id >= IDCMD_UIM_TRACK_MENU_0 && id <= IDCMD_UIM_TRACK_MENU_4) {
        int index = id - IDCMD_UIM_TRACK_MENU_0;
        if (index < count_)
            TrackMenu(commands_[index]);
    }
    return -1;
}

void VDockMenu::ToggleWindow(int slot) {
    // The int round-trips through layoutSlot, so any slot from the toggle table is valid here. A
    // slot with no window does nothing.
    IDockWnd* window = control_.LayoutWindow(static_cast<layoutSlot>(slot));
    if (!window)
        return;
    if (window->GetVisible())
        window->Hide();
    else
        window->Show();
}

// Connected greys Connect and enables Disconnect; not connected does the reverse. The two items
// are therefore never enabled together by this call.
void VDockMenu::SetConnectItems(bool connected) {
    HMENU file = PopupOf(IDS_UIM_MENU_FILE);
    SetItemEnabled(file, IDCMD_UIM_MENU_CONNECT, !connected);
    SetItemEnabled(file, IDCMD_UIM_MENU_DISCONNECT, connected);
}

// The check is read by command id. With a null popup nothing is toggled and *nowChecked comes back
// false, so callers act as if the item were now unchecked: docking stays allowed and the status
// bar is hidden.
void VDockMenu::FlipCheck(HMENU popup, int item, bool* nowChecked) {
    bool checked = popup && (::GetMenuState(popup, static_cast<UINT>(item), MF_BYCOMMAND) & MF_CHECKED);
    if (popup)
        ::CheckMenuItem(popup, static_cast<UINT>(item), MF_BYCOMMAND | (checked ? MF_UNCHECKED : MF_CHECKED));
    *nowChecked = popup && !checked;
}

void VDockMenu::SaveNow() {
    // Without a settings object nothing happens, not even the cursor change. Otherwise notify runs
    // before save, and the earlier cursor is put back afterwards.
    persist::Isettings* settings = control_.Links().settings;
    if (!settings)
        return;
    HCURSOR before = ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32514)));  // IDC_WAIT
    settings->notify();
    settings->save();
    ::SetCursor(before);
}

void VDockMenu::SelectAllInFocusedList() {
    HWND focused = ::GetFocus();
    // The class name is read into 32 bytes and compared case-insensitively with the list-view
    // class. Any other focused control, or no focus, leaves the command unanswered.
    char className[32] = "";
    if (!focused || !::GetClassNameA(focused, className, sizeof className) ||
        lstrcmpiA(className, WC_LISTVIEWA) != 0)
        return;
    int rows = static_cast<int>(::SendMessageA(focused, LVM_GETITEMCOUNT, 0, 0));
    // One LVITEMA is reused for every row. With stateMask and state both LVIS_SELECTED, only the
    // selected bit is set, one LVM_SETITEMSTATE message per row from 0 to the count minus 1.
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    for (int row = 0; row < rows; ++row)
        ::SendMessageA(focused, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

}  // namespace vesk::ui
