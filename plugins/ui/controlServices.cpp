/*
 * Hands the controller the module's options dialog, tray control and debug window, plus a few
 * dialog and taskbar operations. Each object is made by a function-local static on its getter's
 * first call and then kept, so every maker returns the same pointer. The other functions forward
 * to these objects or to free functions, and do nothing when the getter yields null.
 */
#include "plugins/ui/controlServices.h"

#include "extern/rsrc/rsrcIds.h"
#include "plugins/ui/aboutDialog.h"
#include "plugins/ui/creditsDialog.h"
#include "plugins/ui/dockDebugWnd.h"
#include "plugins/ui/generalPage.h"
#include "plugins/ui/options.h"
#include "plugins/ui/trayCtrl.h"

namespace vesk::ui {

namespace {

// The module's objects, made on first use and kept for the process: other
// modules hold the published ones until they end.
VOptions* TheOptions() {
    // C++ initializes a function-local static once, even when first calls come from several
    // threads.
    static VOptions* options = CreateOptions();
    return options;
}

VTrayCtrl* TheTray() {
    static VTrayCtrl* tray = CreateTrayCtrl();
    return tray;
}

VDockDebugWnd* TheDebugWindow() {
    static VDockDebugWnd* debug = CreateDockDebugWnd();
    return debug;
}

}  // namespace

IOptions* MakeVOptions() {
    return TheOptions();
}

bool OptionsDialogVisible() {
    // Both calls yield the same static object; a null options object or dialog counts as not
    // visible.
    HWND dialog = TheOptions() ? TheOptions()->Dialog() : nullptr;
    return dialog && ::IsWindowVisible(dialog);
}

ITrayCtrl* MakeVTrayCtrl() {
    return TheTray();
}

Igeneric* MakeVDockDebugWnd() {
    IDockDebugWnd* debug = TheDebugWindow();
    // Null stays null instead of being cast.
    return debug ? static_cast<Igeneric*>(debug) : nullptr;
}

DLGPROC GeneralPageProcedure() {
    return &GeneralPageProc;
}

void SelectOptionsPage(HTREEITEM item) {
    if (VOptions* options = TheOptions())
        options->Select(item);
}

void ShowSaveOnExitOnGeneralPage(bool on) {
    // The check box changes only when the General page window exists.
    if (HWND page = GeneralPageWindow())
        ::CheckDlgButton(page, IDC_UIO_SAVE_ON_EXIT, on ? BST_CHECKED : BST_UNCHECKED);
}

void HideTaskbarButton(HWND mainWindow) {
    VTrayCtrl::HideTaskbarButton(mainWindow);
}

void ShowTaskbarButton(HWND mainWindow) {
    VTrayCtrl::ShowTaskbarButton(mainWindow);
}

void ShowInformationDialog(HWND mainWindow) {
    RunCreditsDialog(mainWindow);
}

void ShowAboutDialog(HWND mainWindow, const char* title) {
    RunAboutDialog(mainWindow, title);
}

}  // namespace vesk::ui
