/*
 * Resets the client's settings in two steps. resetSettings first sets the language choice in the
 * registry to 0. It then looks for the default settings text, first in the resource module of the
 * registered "Plugins" folder and then in the one under ".\plugins\". Finally it writes that text
 * over "vesk.egg" through a temporary file. pluginValueModulePath only reads the raw value and
 * passes every outcome, including a failed open, to resourceModulePath, which decides between that
 * folder and the default. The language step runs first, and its result only chooses between exit
 * codes 0 and 2.
 */
#include "gui/Tessavar/resetSettings.h"

#include <cstring>

#include "extern/rsrc/defaultSettingsText.h"

namespace vesk::tessavar {

namespace {

constexpr const char* settingsFile = "vesk.egg";

// The "Plugins" value as the installation wrote it, read within its limit.
std::string pluginValueModulePath() {
    HKEY key = nullptr;
    // A key that cannot be opened is passed on as a failed read, so the default folder is used.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, clientKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return resourceModulePath(ERROR_FILE_NOT_FOUND, REG_NONE, nullptr, 0);
    // A value longer than this buffer makes the query fail with ERROR_MORE_DATA, which
    // resourceModulePath treats like a missing value.
    char data[pluginFolderLimit];
    DWORD type = REG_NONE, size = sizeof data;
    LONG read = RegQueryValueExA(key, "Plugins", nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    return resourceModulePath(read, type, data, size);
}

}  // namespace

std::string resourceModulePath(LONG readResult, DWORD type, const char* data, DWORD size) {
    std::string folder = defaultPluginFolder;
    if (readResult == ERROR_SUCCESS && type == REG_SZ && data && size <= pluginFolderLimit) {
        // The bytes need not hold a null. Without one, length stays 0 and the default folder is
        // kept.
        const void* end = std::memchr(data, '\0', size);
        size_t length = end ? static_cast<const char*>(end) - data : 0;
        bool slashed = length && (data[length - 1] == '\\' || data[length - 1] == '/');
        // The room needed is the folder, a backslash if it lacks one, the module name and its
        // null. For example, a 252-byte folder without a slash needs 252 + 1 + 8 + 1 = 262 bytes,
        // which is over the 260 limit, so the default is kept.
        size_t needed = length + (slashed ? 0 : 1) + std::strlen(resourceModuleName) + 1;
        if (length && needed <= pluginFolderLimit)
            folder.assign(data, length).append(slashed ? "" : "\\");
    }
    return folder + resourceModuleName;
}

bool resetLanguage() {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, clientKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    DWORD systemDefault = 0;
    LONG written = RegSetValueExA(key, "LanguageID", 0, REG_DWORD,
                                  reinterpret_cast<const BYTE*>(&systemDefault), sizeof systemDefault);
    RegCloseKey(key);
    return written == ERROR_SUCCESS;
}

bool writeReplacing(const std::string& path, const std::string& bytes) {
    std::string temporary = path + ".new";
    HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool complete = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size() && FlushFileBuffers(file);
    bool closed = CloseHandle(file);
    if (complete && closed &&
        MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileA(temporary.c_str());
    return false;
}

int resetSettings() {
    bool languageReset = resetLanguage();
    std::string text;
    // A registered folder can be stale (the client moved, or another run of
    // it left its own value behind): the module beside the tool comes next.
    bool found = rsrc::readDefaultSettingsText(pluginValueModulePath(), text) ||
                 rsrc::readDefaultSettingsText(std::string(defaultPluginFolder) + resourceModuleName, text);
    // Exit code 1 means "vesk.egg" was left as it was, whatever happened to the language.
    if (!found || !writeReplacing(settingsFile, text))
        return 1;
    return languageReset ? 0 : 2;
}

}  // namespace vesk::tessavar
