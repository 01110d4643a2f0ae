// The filters page: two lists of words that hide results by name, one
// matched in order ("TEXTORDER"), one contained ("IN").
#include <string>
#include <vector>

#include "core/capsule.h"
#include "extern/rsrc/rsrcIds.h"
#include "plugins/Ombrel/filterTable.h"
#include "plugins/Ombrel/manager.h"
#include "plugins/Ombrel/moduleServices.h"
#include "plugins/Ombrel/optionPages.h"
#include "core/string.h"
#include "vesk/data.h"

namespace vesk::ss {

namespace {

// The size includes the terminator, so any longer text in the edit box is cut.
constexpr int wordLimit = 255;  // 254 characters
constexpr int fieldNameLimit = 260;

// Ties one list's edit, add, list and remove controls to the operator its words are stored under.
struct wordList {
    int edit;
    int add;
    int list;
    int remove;
    const char* operatorName;
};

const wordList lists[] = {
    {IDC_SS_IN_ORDER_WORD, IDC_SS_ADD_IN_ORDER, IDC_SS_IN_ORDER_LIST, IDC_SS_REMOVE_IN_ORDER, inOrderOperator},
    {IDC_SS_CONTAINS_WORD, IDC_SS_ADD_CONTAINS, IDC_SS_CONTAINS_LIST, IDC_SS_REMOVE_CONTAINS, containsOperator},
};

// Lists only filters whose operator is one of the two lists' operators; any others are not shown,
// and store's replacement leaves them out.
void show(HWND page, CSSManager& manager) {
    for (const wordList& l : lists)
        SendDlgItemMessageA(page, l.list, LB_RESETCONTENT, 0, 0);
    for (const auto& filter : manager.Filters())
        for (const wordList& l : lists)
            if (filter->operatorName == l.operatorName)
                SendDlgItemMessageA(page, l.list, LB_ADDSTRING, 0,
                                    reinterpret_cast<LPARAM>(filter->friendlyName.c_str()));
}

// An empty word, or one of blanks alone, is not added: it would hide
// every result (or every one with a blank) behind a row that looks empty.
void addWord(HWND page, const wordList& l) {
    // Zeroing the buffer leaves an empty word if nothing is copied.
    char word[wordLimit] = {};
    GetDlgItemTextA(page, l.edit, word, wordLimit);
    // Duplicate words can be added; on store the second one makes the same key and is skipped.
    if (!IsBlankWord(word))
        SendDlgItemMessageA(page, l.list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(word));
}

void removeSelected(HWND page, const wordList& l) {
    // LB_ERR means no row is selected, and then nothing is removed.
    LRESULT selected = SendDlgItemMessageA(page, l.list, LB_GETCURSEL, 0, 0);
    if (selected != LB_ERR)
        SendDlgItemMessageA(page, l.list, LB_DELETESTRING, static_cast<WPARAM>(selected), 0);
}

std::vector<std::string> entriesOf(HWND page, int list) {
    std::vector<std::string> entries;
    LRESULT count = SendDlgItemMessageA(page, list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        LRESULT length = SendDlgItemMessageA(page, list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        // LB_GETTEXTLEN returns LB_ERR (negative) for a bad index, and that row is skipped.
        if (length < 0)
            continue;
        // One byte more for the terminator LB_GETTEXT writes; the string is trimmed back to the
        // length afterwards.
        std::string text(static_cast<std::size_t>(length) + 1, '\0');
        SendDlgItemMessageA(page, list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&text[0]));
        text.resize(static_cast<std::size_t>(length));
        entries.push_back(text);
    }
    return entries;
}

// Every filter replaced by the lists' words, in one step.
void store(HWND page, CSSManager& manager) {
    // Every word gets the same field name, taken from the language resources.
    std::string fieldName = languageText(IDS_SS_FILTER_FIELD, fieldNameLimit);
    std::vector<ref<Istring>> operands;  // held until the filters have their copies
    std::vector<filterRequest> requests;
    for (const wordList& l : lists) {
        for (const std::string& word : entriesOf(page, l.list)) {
            // Each value refers to the string object without owning it; these refs keep the
            // objects alive until each CFilter takes its own reference inside ReplaceFilters.
            operands.emplace_back(new vesk::string(word.c_str()));
            requests.push_back(filterRequest{word, fieldName, l.operatorName, value(operands.back().get())});
        }
    }
    // Words dropped there (duplicates, texts over 259 characters) still show in the lists until
    // the page is shown again.
    manager.ReplaceFilters(requests);
}

}  // namespace

INT_PTR CALLBACK FiltersPageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
    CSSManager* manager = services().manager;
    if (!manager)
        return 0;
    // Returning 1 from WM_INITDIALOG lets the dialog manager set the default focus.
    if (message == WM_INITDIALOG) {
        show(page, *manager);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    if (wParam == pageOk || wParam == pageApply) {
        store(page, *manager);
        return 0;
    }
    // Refills the lists from the manager's filters, discarding unsaved additions and removals.
    if (wParam == pageCancel) {
        show(page, *manager);
        return 0;
    }
    // For a button click the notification code in the high word is zero, so wParam equals the
    // control id.
    for (const wordList& l : lists) {
        if (wParam == static_cast<WPARAM>(l.add))
            addWord(page, l);
        else if (wParam == static_cast<WPARAM>(l.remove))
            removeSelected(page, l);
    }
    return 0;
}

}  // namespace vesk::ss
