// The search page: the result limit and the two auto-connect switches.
#include <cstdint>
#include <limits>

#include "core/optionPage.h"
#include "extern/rsrc/rsrcIds.h"
#include "plugins/Ombrel/manager.h"
#include "plugins/Ombrel/moduleServices.h"
#include "plugins/Ombrel/optionPages.h"

namespace vesk::ss {

namespace {

// Copies the manager's values into the controls. A cancel runs it again, so edits the user made
// are undone on the page.
void show(HWND page, CSSManager& manager) {
    SetDlgItemInt(page, IDC_SS_MAX_RESULTS, manager.GetMaxSearchResults(), FALSE);
    CheckDlgButton(page, IDC_SS_AUTO_CONNECT_START, manager.GetAutoConnectOnStart() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_SS_AUTO_CONNECT_SEARCH, manager.GetAutoConnectOnSearch() ? BST_CHECKED : BST_UNCHECKED);
}

void store(HWND page, CSSManager& manager) {
    pageReader reader(page, languageText(IDS_SS_NUMBER_REFUSED, 512));
    std::uint64_t results = 0;
    // The limit changes only when the reader accepts the text within 0 to the largest unsigned
    // value. The switches below are stored either way, and any refusal text the reader gathered is
    // shown once at the end.
    if (reader.ReadNumber(IDC_SS_MAX_RESULTS, 0, std::numeric_limits<unsigned>::max(), manager.GetMaxSearchResults(),
                          results))
        manager.SetMaxSearchResults(static_cast<unsigned>(results));  // read within its width
    manager.SetAutoConnectOnStart(IsDlgButtonChecked(page, IDC_SS_AUTO_CONNECT_START) == BST_CHECKED);
    manager.SetAutoConnectOnSearch(IsDlgButtonChecked(page, IDC_SS_AUTO_CONNECT_SEARCH) == BST_CHECKED);
    if (!reader.Refusals().empty())
        PageShell().tellUser(page, reader.Refusals().c_str());
}

}  // namespace

// Does nothing without a manager. Returning 1 from WM_INITDIALOG lets the dialog set the default
// focus. OK and Apply both store the page; Cancel shows the manager's values again.
INT_PTR CALLBACK SearchPageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
    CSSManager* manager = services().manager;
    if (!manager)
        return 0;
    if (message == WM_INITDIALOG) {
        show(page, *manager);
        return 1;
    }
    if (message == WM_COMMAND) {
        if (wParam == pageOk || wParam == pageApply)
            store(page, *manager);
        else if (wParam == pageCancel)
            show(page, *manager);
    }
    return 0;
}

}  // namespace vesk::ss
