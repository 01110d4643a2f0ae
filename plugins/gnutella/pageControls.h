// Reading and writing the controls of the module's option pages.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "core/optionPage.h"
#include "plugins/gnutella/CGnutellaSettings.h"

namespace vesk::gnutella {

// The control's number as the page's arrows step it (0 when it holds none);
// what is stored is read by StorePageNumber.
inline unsigned PageNumber(HWND page, int id) {
    return GetDlgItemInt(page, id, nullptr, FALSE);
}
inline void ShowPageNumber(HWND page, int id, unsigned number) {
    SetDlgItemInt(page, id, number, FALSE);
}
inline bool PageBox(HWND page, int id) {
    return IsDlgButtonChecked(page, id) == BST_CHECKED;
}
inline void ShowPageBox(HWND page, int id, bool on) {
    CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED);
}
inline void EnablePageControl(HWND page, int id, bool on) {
    if (HWND control = GetDlgItem(page, id))
        EnableWindow(control, on ? TRUE : FALSE);
}

// The reader of a page's boxes at OK or Apply, with the refusal text of
// this module's language.
pageReader NewPageReader(HWND page);
// Tells the person, once per OK or Apply, what the page refused; nothing
// when it refused nothing. A message box over the options dialog by
// default; a test replaces it (the box would wait for a person).
extern void (*TellPageRefusals)(HWND page, const char* text);
void TellRefusals(HWND page, const pageReader& reader);

// Stores the box's number when it fits the setting's width (and is at
// least least); a refused one leaves the setting as it was. True when
// stored.
template <class T>
bool StorePageNumber(pageReader& reader, int control, std::atomic<T>& setting, std::uint64_t least = 0) {
    std::uint64_t number = 0;
    if (!reader.ReadNumber(control, least, std::numeric_limits<T>::max(), setting.load(), number))
        return false;
    setting.store(static_cast<T>(number));  // read within T's width
    return true;
}

// A number box and the 32-bit setting it shows and stores.
struct numberSetting {
    int control;
    std::atomic<std::uint32_t> CGnutellaSettings::*field;
};
template <std::size_t N>
void ShowPageNumbers(HWND page, const numberSetting (&rows)[N]) {
    for (const numberSetting& row : rows)
        ShowPageNumber(page, row.control, (g_Settings.*row.field).load());
}
template <std::size_t N>
void StorePageNumbers(pageReader& reader, const numberSetting (&rows)[N]) {
    for (const numberSetting& row : rows)
        StorePageNumber(reader, row.control, g_Settings.*row.field);
}

// The options dialog's commands to every page.
enum pageCommand : WPARAM { pageOk = 1, pageCancel = 2, pageApply = 101 };

// Cancel shows the stored values again, as the page's start does.
inline void ShowStoredAgain(HWND page) {
    SendMessageA(page, WM_INITDIALOG, 0, 0);
}

}  // namespace vesk::gnutella
