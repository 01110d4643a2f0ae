// The main frame's message hook: closing, the session's end, destroying,
// minimizing, the focus
// when the frame is active again or given the focus, the tray icon's clicks,
// help and the owner-drawn menu items. Commands are in mainCommands.cpp.
#include "core/string.h"
#include "extern/rsrc/rsrcIds.h"
#include "plugins/ui/controlServices.h"
#include "plugins/ui/dockMenu.h"
#include "plugins/ui/layoutWindows.h"
#include "plugins/ui/listServices.h"
#include "plugins/ui/uiControl.h"
#include "vesk/data.h"

namespace vesk::ui {

namespace {

constexpr UINT trayMessage = 1690;
constexpr UINT trayMenuFlags = 0x2000;
constexpr int menuTextLeft = 22;
constexpr INT_PTR shellFileNotFound = 2;

// Registered once, before any tray icon is added, so that its number is
// never 0 (which would match every WM_NULL).
UINT TaskbarCreatedMessage() {
    static const UINT registered = ::RegisterWindowMessageA("TaskbarCreated");
    return registered;
}

const char* ItemText(ULONG_PTR data) {
    auto* text = reinterpret_cast<Istring*>(data);
    const char* chars = text ? text->c_str() : nullptr;
    return chars ? chars : "";
}

}  // namespace

LRESULT VDockMenu::OnMainMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    UINT taskbarCreated = TaskbarCreatedMessage();
    if (taskbarCreated && message == taskbarCreated && control_.ShowInTray() == 1 && control_.Links().tray)
        control_.Links().tray->Add();
    switch (message) {
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == 0 && count_ > 0) {
            TrackMenu(commands_[0]);
            return 1;
        }
        return -1;
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (wParam != 0 || !item || item->CtlType != ODT_MENU)
            return -1;
        DrawMenuItem(*item);
        return 1;
    }
    case WM_MEASUREITEM:
        if (auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam); item && item->CtlType == ODT_MENU)
            MeasureMenuItem(*item);
        return -1;
    case WM_CLOSE:
        return OnClose();
    case WM_QUERYENDSESSION:
        return TRUE;  // the client never holds the session's end up
    case WM_ENDSESSION:
        // With FALSE the end was cancelled: the client goes on as it was.
        if (wParam)
            OnEndSession((lParam & ENDSESSION_CLOSEAPP) != 0);
        return -1;  // the modules' own hooks on the frame see it too
    case WM_DESTROY:
        return OnDestroy();
    case WM_SIZE:
        OnSize(wParam);
        return -1;
    case WM_ACTIVATE:
        return OnActivate(wParam);
    case WM_SETFOCUS: {
        // The frame takes no keys itself: given the focus (its loop takes it
        // back so when the window that had it went), it passes it on to the
        // first place keys go, not to the result window as the MDI frame's
        // own handling would.
        HWND first = control_.FirstFocus();
        if (!first)
            return -1;
        ::SetFocus(first);
        return 0;
    }
    case WM_HELP:
        OnHelp();
        return -1;
    case trayMessage:
        OnTrayMessage(lParam);
        return -1;
    case WM_SKINCHANGED:
        return 1;
    case WM_COMMAND:
        return OnCommand(LOWORD(wParam));
    default:
        return -1;
    }
}

void VDockMenu::DrawMenuItem(const DRAWITEMSTRUCT& item) {
    bool selected = (item.itemState & ODS_SELECTED) != 0;
    ::FillRect(item.hDC, &item.rcItem, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    const char* text = ItemText(item.itemData);
    int image = MenuItemImage(text);
    if (image >= 0)
        ::ImageList_DrawEx(control_.GetSmallImageList(), image, item.hDC, item.rcItem.left, item.rcItem.top, 16, 16,
                           CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
    RECT textRect = item.rcItem;
    textRect.left += menuTextLeft;
    int oldMode = ::SetBkMode(item.hDC, TRANSPARENT);
    COLORREF oldColour = ::SetTextColor(item.hDC, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    ::DrawTextA(item.hDC, text, -1, &textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    ::SetTextColor(item.hDC, oldColour);
    ::SetBkMode(item.hDC, oldMode);
}

void VDockMenu::MeasureMenuItem(MEASUREITEMSTRUCT& item) {
    HWND main = control_.FrameWindow();
    HDC dc = ::GetWindowDC(main);
    if (!dc)
        return;
    const char* text = ItemText(item.itemData);
    SIZE size = {};
    if (::GetTextExtentPoint32A(dc, text, static_cast<int>(lstrlenA(text)), &size))
        item.itemWidth = static_cast<UINT>(size.cx);
    ::ReleaseDC(main, dc);
}

LRESULT VDockMenu::OnClose() {
    ::ShowWindow(control_.FrameWindow(), SW_HIDE);
    LeaveAsAtExit();
    return -1;
}

bool VDockMenu::LeaveAsAtExit() {
    const controlLinks& links = control_.Links();
    if (links.shareEngine)
        links.shareEngine->setState(0);
    if (links.manager)
        links.manager->ConnectAll(false);
    if (control_.SaveOnExit() != 1 || !links.settings)
        return false;
    links.settings->notify();
    return links.settings->save();
}

// A log off or shutdown ends the process once this returns, with no close,
// destroy or unload (a person who leaves the client in the tray and shuts
// down): what an Exit saves is saved now, and the frame stays as it is.
// The Restart Manager (an installer that needs a file the client holds)
// asks the client to close instead: it closes as File, Exit closes it,
// which saves then, once.
void VDockMenu::OnEndSession(bool closeApplication) {
    const controlLinks& links = control_.Links();
    if (closeApplication) {
        logLine(links.log, "UI: the session ends for this program alone: the client closes as at Exit");
        ::PostMessageA(control_.FrameWindow(), WM_CLOSE, 0, 0);
        return;
    }
    bool saved = LeaveAsAtExit();
    if (control_.SaveOnExit() != 1)
        logLine(links.log, "UI: the session ends: the settings are not saved (Save Settings on Exit is off)");
    else if (!saved)
        logLine(links.log, " !!ERROR!! UI: the session ends: the settings could not be saved");
    else
        logLine(links.log, control_.LaidOut() ? "UI: the session ends: the settings are saved"
                                              : "UI: the session ends: the settings are saved, the layout as it "
                                                "was loaded (the start had not laid it out)");
}

LRESULT VDockMenu::OnDestroy() {
    const controlLinks& links = control_.Links();
    // Other threads' sends are refused from here on; those already waiting
    // are served now, before disconnecting may wait on their threads.
    control_.MarkClosed();
    MSG pending;
    ::PeekMessageA(&pending, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    if (links.manager)
        links.manager->ConnectAll(false);
    // The runtime is not asked to stop here: it would unload the manager
    // and the protocols while this thread still destroys the frame's
    // windows (a result window lets go of its search) and ends its loop.
    // The GUI thread asks it once all that is done (UIControl::Shutdown).
    ::PostQuitMessage(0);
    return 0;
}

void VDockMenu::OnSize(WPARAM type) {
    HWND main = control_.FrameWindow();
    if (type == SIZE_MINIMIZED) {
        // Alone on the screen, the frame stays active while minimized: no
        // deactivation keeps its focus.
        KeepFocus();
        if (control_.MinimizeToTray() == 1 && control_.ShowInTray() == 1)
            HideTaskbarButton(main);
    } else if (type == SIZE_RESTORED) {
        if (control_.MinimizeToTray() == 1) {
            ShowTaskbarButton(main);
            if (IStatusBar* statusBar = control_.StatusBar()) {
                RECT client = {};
                ::GetClientRect(main, &client);
                statusBar->Resize(&client, nullptr, client.right, client.bottom);
                if (IWnd* status = interfaceCast<IWnd>(statusBar))
                    status->SendMsg(WM_PAINT, 0, 0);
            }
        }
        ::SetActiveWindow(main);
        ::SetForegroundWindow(main);
    }
}

// A box or dialog over the frame, or a minimize, takes the focus away. On
// the frame's next activation the platform would give it to the active
// result window, where typed keys are lost: it goes back to the window that
// had it while that is still there, else to the first place keys go. That
// window is kept after it was given back, as a restore from a minimize
// activates the frame a second time after putting the focus on the frame
// itself. An activation while still minimized waits for the restore.
LRESULT VDockMenu::OnActivate(WPARAM state) {
    if (LOWORD(state) == WA_INACTIVE) {
        KeepFocus();
        return -1;
    }
    if (HIWORD(state))
        return -1;
    HWND back = control_.CanTakeFocus(focusWhenLeft_) ? focusWhenLeft_ : control_.FirstFocus();
    if (!back)
        return -1;
    ::SetFocus(back);
    return 0;
}

void VDockMenu::KeepFocus() {
    HWND focus = ::GetFocus();
    if (!focus || !::IsChild(control_.FrameWindow(), focus))
        return;
    // A window that takes no keys (the layout leaves the focus in the result
    // window) is not given back: the first place keys go is. The frame may
    // be hidden already (to the tray), so whether it shows is asked later.
    focusWhenLeft_ = UIControl::TakesKeys(focus) ? focus : nullptr;
}

void VDockMenu::OnHelp() {
    // One answer at a time. Under Wine one F1 asks twice: the accelerator
    // on the key's press, and the system's own F1 handling on its release,
    // which the box's message loop takes while the first answer is shown.
    if (answeringHelp_)
        return;
    answeringHelp_ = true;
    listServices& s = ListServices();
    HINSTANCE result = s.shellExecute(control_.FrameWindow(), "open", "Pelloran.chm", nullptr, nullptr, SW_SHOWNORMAL);
    if (reinterpret_cast<INT_PTR>(result) == shellFileNotFound) {
        // The box belongs to the window F1 was pressed in (a dialog over
        // the frame passes its help on here), which is active again after.
        HWND asking = ::GetActiveWindow();
        s.messageBox(asking ? asking : control_.FrameWindow(), "Error:Pelloran.chm Help file missing.",
                     "Missing Help file", MB_ICONSTOP);
    }
    answeringHelp_ = false;
}

void VDockMenu::OnTrayMessage(LPARAM mouse) {
    HWND main = control_.FrameWindow();
    if (mouse == WM_LBUTTONDOWN) {
        ::ShowWindow(main, ::IsIconic(main) ? SW_RESTORE : SW_MINIMIZE);
    } else if (mouse == WM_RBUTTONDOWN && count_ > 0) {
        POINT at = {};
        ::GetCursorPos(&at);
        ::SetForegroundWindow(main);
        ::TrackPopupMenu(popups_[0], trayMenuFlags, at.x, at.y, 0, main, nullptr);
        ::PostMessageA(main, WM_NULL, 0, 0);
    }
}

}  // namespace vesk::ui
