/*
 * Reads the App Paths key name from the module's string table and then that entry. If either is
 * missing, it shows the not-found box built from two more strings. Otherwise it brings a window of
 * the client's frame class to the top and flashes it, or, when there is none, starts the entry's
 * program through the shell.
 */
#include "gui/Brevant/clientLauncher.h"

#include <shellapi.h>

#include "gui/Brevant/appPathsEntry.h"
#include "gui/Brevant/brevantIds.h"
#include "vesk/frameClass.h"

namespace vesk::brevant {

namespace {

void loadText(HMODULE module, UINT id, char (&text)[MAX_PATH]) {
    // A failed load or an empty string leaves the buffer empty, so callers only test the first
    // character.
    if (LoadStringA(module, id, text, MAX_PATH) <= 0)
        text[0] = '\0';
}

void showClientNotFound(HMODULE module) {
    char message[MAX_PATH];
    char caption[MAX_PATH];
    loadText(module, IDS_CLIENT_NOT_FOUND, message);
    loadText(module, IDS_CLIENT_ERROR_CAPTION, caption);
    MessageBoxA(nullptr, message, caption, MB_OK);
}

}  // namespace

void bringForwardOrStartClient(HMODULE module) {
    char keyName[MAX_PATH];
    loadText(module, IDS_APP_PATHS_KEY, keyName);
    appPathsEntry entry;
    if (keyName[0] == '\0' || !readAppPathsEntry(keyName, entry)) {
        showClientNotFound(module);
        return;
    }
    if (HWND frame = FindWindowA(ui::clientFrameClass, nullptr)) {
        BringWindowToTop(frame);
        FlashWindow(frame, TRUE);
        return;
    }
    // A start that fails is not reported: the shell has nobody to tell.
    ShellExecuteA(nullptr, nullptr, entry.executable, nullptr, entry.folder[0] ? entry.folder : nullptr, SW_SHOW);
}

}  // namespace vesk::brevant
