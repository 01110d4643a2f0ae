// The search page: what the node answers, what it shows, and the search
// monitor.
#include "extern/rsrc/rsrcIds.h"
#include "plugins/gnutella/CGnutellaSettings.h"
#include "plugins/gnutella/optionPages.h"
#include "plugins/gnutella/pageControls.h"

namespace vesk::gnutella {

namespace {

// The number field is enabled only while the search monitor box is ticked. It is called when the
// page opens and on each click of the box, so the field follows the box before anything is stored.
void showMonitorNumber(HWND page) {
    EnablePageControl(page, IDC_GNU_MONITOR_NUMBER, PageBox(page, IDC_GNU_SEARCH_MONITOR));
}

// Each control is filled from the matching g_Settings value. m_EnableSearchMonitor is held as a
// number, and any nonzero value shows the box ticked. showMonitorNumber runs last so the number
// field's state matches the box just set.
void showSettings(HWND page) {
    ShowPageNumber(page, IDC_GNU_MAX_RESULTS_OUT, g_Settings.m_MaxOutgoingResults.load());
    ShowPageNumber(page, IDC_GNU_MIN_CRITERIA, g_Settings.m_MinSearchCriteria.load());
    ShowPageNumber(page, IDC_GNU_MIN_SPEED, g_Settings.m_MinResponseSpeed.load());
    ShowPageBox(page, IDC_GNU_SEARCH_MONITOR, g_Settings.m_EnableSearchMonitor.load() != 0);
    ShowPageBox(page, IDC_GNU_SHOW_FIREWALLED, g_Settings.m_ShowFirewalledResults.load());
    ShowPageNumber(page, IDC_GNU_MONITOR_NUMBER, g_Settings.m_SearchPageNumber.load());
    ShowPageNumber(page, IDC_GNU_SECOND_NUMBER, g_Settings.m_SecondSearchPageNumber.load());
    showMonitorNumber(page);
}

// Every numeric field is read through the one reader, which is handed to TellRefusals only after
// all fields have been tried. The monitor box is stored as 1 or 0, the firewalled box as a bool.
void store(HWND page) {
    pageReader reader = NewPageReader(page);
    StorePageNumber(reader, IDC_GNU_MAX_RESULTS_OUT, g_Settings.m_MaxOutgoingResults);
    StorePageNumber(reader, IDC_GNU_MIN_CRITERIA, g_Settings.m_MinSearchCriteria);
    StorePageNumber(reader, IDC_GNU_MIN_SPEED, g_Settings.m_MinResponseSpeed);  // 16 bits, sent in every query
    g_Settings.m_EnableSearchMonitor.store(PageBox(page, IDC_GNU_SEARCH_MONITOR) ? 1 : 0);
    g_Settings.m_ShowFirewalledResults.store(PageBox(page, IDC_GNU_SHOW_FIREWALLED));
    StorePageNumber(reader, IDC_GNU_MONITOR_NUMBER, g_Settings.m_SearchPageNumber);
    StorePageNumber(reader, IDC_GNU_SECOND_NUMBER, g_Settings.m_SecondSearchPageNumber);
    TellRefusals(page, reader);
}

}  // namespace

// Returning 1 from WM_INITDIALOG lets Windows set the default focus. Every WM_COMMAND and every
// other message returns 0, leaving default dialog handling in place.
INT_PTR CALLBACK options_search_proc(HWND page, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        showSettings(page);
        return 1;
    case WM_COMMAND:
        // wParam is compared whole, so a match needs a zero notification code in its high word, as
        // a button click has.
        if (wParam == pageOk || wParam == pageApply)
            store(page);
        else if (wParam == pageCancel)
            ShowStoredAgain(page);
        else if (wParam == IDC_GNU_SEARCH_MONITOR)
            showMonitorNumber(page);
        return 0;
    }
    return 0;
}

}  // namespace vesk::gnutella
