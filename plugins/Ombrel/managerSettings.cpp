// The manager's settings in the settings store (owner "ss_manager") and its
// folders in the share-list file.
#include <windows.h>

#include <string>

#include "core/shareList.h"
#include "core/text.h"
#include "plugins/Ombrel/filterTable.h"
#include "plugins/Ombrel/manager.h"
#include "plugins/Ombrel/moduleServices.h"
#include "plugins/Ombrel/shareListFile.h"
#include "vesk/data.h"

namespace vesk::ss {

namespace {

// Position i here is index i of autoClear_ in both Load and Save.
const char* const autoClearKeys[4] = {"autoclear_complete_downloads", "autoclear_complete_uploads",
                                      "autoclear_error_downloads", "autoclear_error_uploads"};
// Each of these four keys gets the filter's 1-based position appended, for example
// "SSManager_Filter.comp3".
const char* const filterFieldKey = "SSManager_Filter.fieldName";
const char* const filterOperandKey = "SSManager_Filter.opRight";
const char* const filterOperatorKey = "SSManager_Filter.comp";
const char* const filterNameKey = "SSManager_Filter.friendlyName";
// Used both as the read limit and as the size of Save's folder buffer.
constexpr DWORD folderBufferSize = 260;

value read(const char* key, const value& defaultValue) {
    moduleServices& s = services();
    return s.settings->getValue(key, defaultValue, s.token);
}

void write(const std::string& key, const value& v) {
    moduleServices& s = services();
    s.settings->setValue(key.c_str(), v, s.token);
}

std::string textSetting(const std::string& key) {
    value v = read(key.c_str(), value(""));
    return textOrEmpty(v.asString());
}

std::string readFolder(const std::string& file, const char* key) {
    // Folders live in the "DIR" section of the share-list file, not in the settings store.
    return profileText(file, "DIR", key, "C:\\", folderBufferSize);
}

// A word filter whose word, as the list shows it or as it is matched, is
// only blanks: older filters pages let such words through.
bool blankWordFilter(const std::string& name, const std::string& operatorName, const value& operand) {
    // Only TEXTORDER and IN filters are dropped; a blank name under any other operator is loaded.
    if (!IsWordOperator(operatorName))
        return false;
    if (IsBlankWord(name))
        return true;
    // A C-string operand is checked by its text, a string object by its string; any other operand
    // type is not treated as blank.
    if (operand.code == vt::cString)
        return IsBlankWord(textOf(operand.asCString()));
    return operand.code == vt::stringObject && IsBlankWord(textOrEmpty(operand.asString()));
}

// Runs one group of the loader; a failure is logged and passed on.
template <class Group>
void guarded(Group group, const char* failureLine) {
    // Any exception becomes the int 1 after logging, so Load stops at the first failing group and
    // the groups after it do not run.
    try {
        group();
    } catch (...) {
        logText(failureLine);
        throw 1;
    }
}

}  // namespace

void CSSManager::loadFlags() {
    for (int i = 0; i < 4; ++i) {
        value v = read(autoClearKeys[i], value(0L));
        // The value must be a long and exactly 1: a stored 2, or 1 of another type, reads as off.
        autoClear_[i] = v.code == vt::longV && v.payload.l == 1;
    }
}

void CSSManager::loadDirectorySettings() {
    value max = read("MaxSearchResults", value(0L));
    maxSearchResults_ = max.code == vt::ulongV ? max.payload.ul : 0;
    // Only the payload counts for the two switches, whatever its type.
    autoConnectOnStart_ = read("AutoConnectOnStart", value(0L)).payload.l == 1;
    autoConnectOnSearch_ = read("AutoConnectOnSearch", value(0L)).payload.l == 1;
    value mode = read("DisplayMode", value(100L));
    // The default 100 applies only when the store returns it; a stored value of another type gives
    // 0, not 100.
    displayMode_ = mode.code == vt::longV ? mode.payload.l : 0;
    std::string file = shareListFile::DefaultPath();
    SetDownloadDir(readFolder(file, "DOWNLOAD").c_str());
    SetTempDir(readFolder(file, "TEMP").c_str());
}

void CSSManager::loadFilters() {
    value count = read("SSManager_FilterCount", value(0L));
    // Save writes the count as an unsigned long; a count stored with any other type loads no
    // filters.
    unsigned long n = count.code == vt::ulongV ? count.payload.ul : 0;
    for (unsigned long i = 1; i <= n; ++i) {
        std::string position = std::to_string(i);
        std::string operatorName = textSetting(filterOperatorKey + position);
        // Saving writes positions without gaps: a position without an
        // operator ends the list, so a damaged count cannot fill the store.
        if (operatorName.empty())
            break;
        std::string field = textSetting(filterFieldKey + position);
        // The operand keeps whatever type was stored, with "" as the default.
        value operand = read((filterOperandKey + position).c_str(), value(""));
        std::string name = textSetting(filterNameKey + position);
        if (blankWordFilter(name, operatorName, operand)) {
            logText(("SSMANAGER: dropped the stored filter " + position + " (" + operatorName + " \"" + name +
                     "\"): its word is only blanks")
                        .c_str());
            continue;
        }
        // Filters are added to the current ones, not in place of them; a refusal (unknown
        // operator, duplicate key, text over 259 characters) is silently skipped.
        AddFilterByName(name.c_str(), field.c_str(), operatorName.c_str(), operand);
    }
}

// Without a settings store nothing is loaded and false is returned; otherwise true, unless a group
// throws.
bool CSSManager::Load() {
    if (!services().settings)
        return false;
    guarded([this] { loadFlags(); },
            " !!ERROR!! SSMANAGER: Exception thrown while loading autoclear flags from g_ISettings!\r\n");
    guarded([this] { loadDirectorySettings(); },
            " !!ERROR!! SSMANAGER: Exception thrown while Loading directory info from g_ISettings\r\n");
    guarded([this] { loadFilters(); }, " !!ERROR!! SSMANAGER: Exception thrown while loading filters\r\n");
    return true;
}

void CSSManager::Save() {
    if (!services().settings)
        return;
    for (int i = 0; i < 4; ++i)
        write(autoClearKeys[i], value(autoClear_[i] ? 1L : 0L));

    std::string file = shareListFile::DefaultPath();
    char folder[folderBufferSize];
    GetDownloadDir(0, folder);
    bool written = shareListFile::WriteKey(file, "DIR", "DOWNLOAD", folder);
    GetTempDir(0, folder);
    // WriteKey runs before the && is evaluated, so the temp folder is written even if the download
    // folder failed, and a single report covers both.
    written = shareListFile::WriteKey(file, "DIR", "TEMP", folder) && written;
    if (!written)
        shareListFile::ReportWriteFailure(file);

    write("AutoConnectOnStart", value(autoConnectOnStart_ ? 1L : 0L));
    write("AutoConnectOnSearch", value(autoConnectOnSearch_ ? 1L : 0L));
    write("MaxSearchResults", value(static_cast<unsigned long>(maxSearchResults_)));
    write("DisplayMode", value(static_cast<long>(displayMode_)));
    // The snapshot is in key order, so positions follow keys rather than the order in which
    // filters were added, and Load adds them back in that order.
    filterList filters = filters_.Snapshot();
    write("SSManager_FilterCount", value(static_cast<unsigned long>(filters.size())));
    // Positions of filters removed since stay in the store; the count tells.
    unsigned long i = 0;
    for (const auto& filter : filters) {
        // Pre-increment makes positions start at 1, matching loadFilters' loop.
        std::string position = std::to_string(++i);
        write(filterFieldKey + position, value(filter->fieldName.c_str()));
        write(filterOperandKey + position, filter->Operand());
        write(filterOperatorKey + position, value(filter->operatorName.c_str()));
        write(filterNameKey + position, value(filter->friendlyName.c_str()));
    }
}

}  // namespace vesk::ss
