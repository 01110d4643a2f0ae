/*
 * Registers the module's option pages with the host and provides the shell helpers that those
 * pages reach through PageShell: a folder browser, a message to the user and a popup-menu choice.
 * AddOptionPage loads each page title once and adds the page icon to the host's image list. It
 * then passes the title, icon index, dialog and procedure to the options service. Nothing is added
 * while the user-interface control or the options service is missing.
 */
#include "plugins/Ombrel/optionPages.h"

#include <shlobj.h>

#include <map>

#include "core/optionPage.h"
#include "extern/rsrc/rsrcIds.h"
#include "plugins/Ombrel/moduleServices.h"

namespace vesk::ss {

namespace {

constexpr int titleLimit = 260;

// Runs inside the modal browse dialog. On BFFM_INITIALIZED it selects the folder whose path text
// came in lParam; the caller's start string keeps that text alive until the dialog closes.
int CALLBACK startBrowserAt(HWND browser, UINT message, LPARAM, LPARAM start) {
    if (message == BFFM_INITIALIZED)
        SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, start);
    return 0;
}

// Gives an empty string when the user cancels or when the chosen item has no file-system path. The
// shell's id list is freed in both cases once a choice was made.
std::string shellBrowseForFolder(HWND owner, const std::string& start) {
    BROWSEINFOA info = {};
    info.hwndOwner = owner;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX;
    info.lpfn = startBrowserAt;
    info.lParam = reinterpret_cast<LPARAM>(start.c_str());
    LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
    if (!chosen)
        return "";
    char path[MAX_PATH] = {};
    bool found = SHGetPathFromIDListA(chosen, path) != FALSE;
    CoTaskMemFree(chosen);
    return found ? path : "";
}

// TPM_RETURNCMD makes the call return the chosen command id, or 0 when the menu is dismissed,
// instead of posting WM_COMMAND to the owner.
int shellChooseFromMenu(HWND owner, HMENU menu, POINT at) {
    return static_cast<int>(
        TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, owner, nullptr));
}

}  // namespace

pageShell& PageShell() {
    static pageShell shell = {shellBrowseForFolder, TellFromOptionPage, shellChooseFromMenu};
    return shell;
}

void AddOptionPage(unsigned titleId, int iconId, int dialogId, DLGPROC procedure) {
    // The dialog keeps the title pointer for its life: the texts live as
    // long as the module (map nodes stay where they are).
    static std::map<unsigned, std::string> titles;
    moduleServices& s = services();
    if (!s.uiControl || !s.options)
        return;
    // The first use of an id inserts an empty text, which is then loaded. A later page with the
    // same id reuses that text and its pointer.
    std::string& title = titles[titleId];
    if (title.empty())
        title = languageText(titleId, titleLimit);
    int image = s.uiControl->AddIcon(s.uiControl->GetDefaultResourceInstance(), iconId);
    s.options->AddPage(title.c_str(), nullptr, image, dialogId, s.uiControl->GetResourceInstance(), procedure);
}

void AddManagerPages() {
    AddOptionPage(IDS_SS_PAGE_FOLDERS, IDI_SS_PAGE_FOLDERS, IDD_SS_FOLDERS, &FoldersPageProc);
    AddOptionPage(IDS_SS_PAGE_SEARCH, IDI_SS_PAGE_SEARCH, IDD_SS_SEARCH, &SearchPageProc);
    AddOptionPage(IDS_SS_PAGE_FILTERS, IDI_SS_PAGE_FILTERS, IDD_SS_FILTERS, &FiltersPageProc);
}

}  // namespace vesk::ss
