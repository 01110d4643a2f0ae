#include "runtime/folderClaim.h"

#include <cstdint>
#include <vector>

#include "core/text.h"

namespace vesk {

namespace {

// A path call's text, whatever its length; empty when the call fails.
template <class Call>
std::string pathFrom(Call call) {
    std::vector<char> text(MAX_PATH);
    for (;;) {
        DWORD length = call(text.data(), static_cast<DWORD>(text.size()));
        if (length == 0)
            return std::string();
        if (length < text.size())
            return std::string(text.data(), length);
        text.resize(length + 1);
    }
}

// One spelling for one folder: full, long names, back slashes, lower case
// (the file system ignores letter case), no trailing separator.
std::string canonicalFolder(const std::string& folder) {
    std::string full = pathFrom([&](char* out, DWORD size) { return GetFullPathNameA(folder.c_str(), size, out, nullptr); });
    if (full.empty())
        full = folder;
    std::string longName = pathFrom([&](char* out, DWORD size) { return GetLongPathNameA(full.c_str(), out, size); });
    std::string path = longName.empty() ? full : longName;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    return lowerCase(path);
}

// FNV-1a: a path is too long for an object's name, its hash is not.
std::uint64_t hashOf(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

std::string folderClaimName(const std::string& folder) {
    static const char digits[] = "0123456789abcdef";
    std::uint64_t hash = hashOf(canonicalFolder(folder));
    std::string hex(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4)
        hex[static_cast<size_t>(i)] = digits[hash & 0xF];
    return "Local\\Pelloran.folder." + hex;
}

folderClaim::folderClaim(const std::string& folder) {
    std::string name = folderClaimName(folder);
    mutex_ = CreateMutexA(nullptr, FALSE, name.c_str());
    published_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG),
                                    (name + ".holder").c_str());
    if (published_)
        holderId_ = static_cast<volatile LONG*>(MapViewOfFile(published_, FILE_MAP_WRITE, 0, 0, sizeof(LONG)));
    if (!mutex_) {
        held_ = true;  // nothing to claim with: run as if alone
        return;
    }
    waitToHold(0);
}

folderClaim::~folderClaim() {
    if (held_ && mutex_)
        ReleaseMutex(mutex_);
    if (holderId_)
        UnmapViewOfFile(const_cast<LONG*>(holderId_));
    if (published_)
        CloseHandle(published_);
    if (mutex_)
        CloseHandle(mutex_);
}

// A mutex left by a process that ended is abandoned, and so free.
bool folderClaim::waitToHold(DWORD ms) {
    if (held_)
        return true;
    DWORD waited = WaitForSingleObject(mutex_, ms);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
        takeHold();
    return held_;
}

void folderClaim::takeHold() {
    held_ = true;
    if (holderId_)
        InterlockedExchange(holderId_, static_cast<LONG>(GetCurrentProcessId()));
}

DWORD folderClaim::holder() const {
    return holderId_ ? static_cast<DWORD>(InterlockedCompareExchange(holderId_, 0, 0)) : 0;
}

}  // namespace vesk
