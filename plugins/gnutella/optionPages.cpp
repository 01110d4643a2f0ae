/*
 * Registers the module's option pages with the host's options dialog from a fixed table, and
 * supplies the helpers each page uses at OK or Apply: a reader carrying this language's refusal
 * text, and a replaceable hook that shows the person what was refused.
 */
#include "plugins/gnutella/optionPages.h"

#include "extern/rsrc/rsrcIds.h"
#include "plugins/gnutella/gnutellaInternal.h"
#include "plugins/gnutella/pageControls.h"
#include "plugins/gnutella/resources.h"

namespace vesk::gnutella {

namespace {

// One row per entry in the dialog's tree; title and parent are string ids turned into text only at
// registration.
struct pageRow {
    unsigned title;
    unsigned parent;  // 0: a top-level page
    int icon;
    int dialog;  // 0: a group node without a page
    DLGPROC procedure;
};

const pageRow pageTree[] = {
    {IDS_GNU_PAGE_GNUTELLA, IDS_GNU_PAGE_PROTOCOLS, IDI_GNU_PAGE_GNUTELLA, 0, &options_general_proc},
    {IDS_GNU_ACTION_CONNECT, IDS_GNU_PAGE_GNUTELLA, IDI_GNU_PAGE_CONNECTIONS, IDD_GNU_CONNECTIONS,
     &options_connections_proc},
    {IDS_GNU_FIELD_SEARCH, IDS_GNU_PAGE_GNUTELLA, IDI_GNU_PAGE_SEARCH, IDD_GNU_SEARCH, &options_search_proc},
    {IDS_GNU_PAGE_NETWORK, IDS_GNU_PAGE_GNUTELLA, IDI_GNU_PAGE_NETWORK, IDD_GNU_NETWORK, &options_network_proc},
    {IDS_GNU_PAGE_TRANSFERS, 0, IDI_GNU_PAGE_TRANSFERS, IDD_GNU_TRANSFERS, &options_transfers_proc},
};

}  // namespace

void init_options() {
    LogLine("GNUTELLA INIT: beginning init_options()\r\n");
    ui::IUIControl* control = g_Services.uiControl;
    ui::IOptions* options = g_Services.options;
    // With either service absent no page is added, though both log lines are still written.
    if (control && options) {
        HINSTANCE language = control->GetResourceInstance();
        HINSTANCE defaults = control->GetDefaultResourceInstance();
        // The dialog keeps the title pointers: the module's loaded texts
        // live until _unload.
        for (const pageRow& row : pageTree) {
            // Icons come from the default resource instance, while the dialogs are loaded from the
            // language instance passed to AddPage.
            int image = control->AddIcon(defaults, row.icon);
            options->AddPage(ResourceText(row.title), row.parent ? ResourceText(row.parent) : nullptr, image,
                             row.dialog, language, row.procedure);
        }
    }
    LogLine("GNUTELLA INIT: completed init_options()\r\n");
}

pageReader NewPageReader(HWND page) {
    return pageReader(page, LanguageText(IDS_GNU_NUMBER_REFUSED));
}

// Points at the message box by default; anything may reassign it, and TellRefusals always calls
// through it.
void (*TellPageRefusals)(HWND page, const char* text) = &TellFromOptionPage;

void TellRefusals(HWND page, const pageReader& reader) {
    if (!reader.Refusals().empty())
        TellPageRefusals(page, reader.Refusals().c_str());
}

// The general node answers 1 only to message value 1 and 0 to everything else.
INT_PTR CALLBACK options_general_proc(HWND, UINT message, WPARAM, LPARAM) {
    return message == 1 ? 1 : 0;
}

}  // namespace vesk::gnutella
