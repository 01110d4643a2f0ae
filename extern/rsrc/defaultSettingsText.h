// The default settings text a resource module carries ("txt" resource
// IDR_DEFAULT_SETTINGS). Header only: the reset tool links nothing of the
// client, and the settings store reads the same text when it has no file.
#pragma once

#include <windows.h>

#include <string>

#include "extern/rsrc/rsrcIds.h"

namespace vesk::rsrc {

// The text of a module already loaded; false (text untouched) when it has
// none or it is empty.
inline bool defaultSettingsTextOf(HMODULE module, std::string& text) {
    HRSRC found = module ? FindResourceA(module, MAKEINTRESOURCEA(IDR_DEFAULT_SETTINGS), "txt") : nullptr;
    DWORD size = found ? SizeofResource(module, found) : 0;
    HGLOBAL loaded = size ? LoadResource(module, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes)
        return false;
    text.assign(static_cast<const char*>(bytes), size);
    return true;
}

// The text of the module at modulePath, opened as data: none of its code
// runs. False (text untouched) as above or when it cannot be opened.
inline bool readDefaultSettingsText(const std::string& modulePath, std::string& text) {
    HMODULE module = LoadLibraryExA(modulePath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return false;
    bool found = defaultSettingsTextOf(module, text);
    FreeLibrary(module);
    return found;
}

}  // namespace vesk::rsrc
