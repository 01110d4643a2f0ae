/*
 * Wraps one folder of the disk as a factory-made object. The constructor stores the path with
 * exactly one trailing backslash, and list, create and remove all build on that form. list walks
 * the folder with a Win32 search and turns every entry except . and .. into a file or folder
 * object, collected in a vector from the module's factory. create makes the missing levels after
 * the path's root, one at a time. clear works over list's objects: it removes the files and, when
 * asked, clears each subfolder the same way. An empty path makes every action report that nothing
 * was done.
 */
#include "plugins/fs/directory.h"

#include <windows.h>

#include <cstring>
#include <new>

#include "core/module.h"
#include "plugins/fs/file.h"
#include "plugins/fs/services.h"
#include "vesk/containers.h"

namespace vesk::fs {

namespace {

// Attributes of the path as given: unlike a file search this also answers
// for a drive root such as "C:\".
bool isFolder(const std::string& path) {
    // An empty path counts as no folder, so a directory object without a path never exists.
    if (path.empty())
        return false;
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// How much of the path names no folder that could be made: the long-path
// prefix "\\?\", a server and its share, or a drive's root.
size_t rootLength(const std::string& path) {
    size_t at = 0;
    bool network = false;
    if (path.compare(0, 8, "\\\\?\\UNC\\") == 0) {
        at = 8;
        network = true;
    } else if (path.compare(0, 4, "\\\\?\\") == 0) {
        at = 4;
    } else if (path.compare(0, 2, "\\\\") == 0) {
        at = 2;
        network = true;
    }
    if (network) {
        // Skips the server and then the share. For "\\server\share\dir\", at starts at 2, moves
        // past the backslash at 8 to 9, then past the one at 14 to 15, so 15 is returned.
        for (int level = 0; level < 2 && at < path.size(); ++level) {  // server, share
            size_t end = path.find('\\', at);
            at = end == std::string::npos ? path.size() : end + 1;
        }
        return at;
    }
    // A drive root counts as well: "C:\a\" gives 3, and "\\?\C:\a\" gives 4 + 3 = 7.
    if (path.size() >= at + 3 && path[at + 1] == ':' && path[at + 2] == '\\')
        return at + 3;
    return at;
}

bool isDotEntry(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

Ivector* makeObjectVector() {
    moduleServices& s = services();
    return createAs<Ivector>(s.factory, s.owner, "vesk::vector", addRefMode);
}

Igeneric* entryObject(const std::string& path, const WIN32_FIND_DATAA& entry) {
    // path_ already ends in a backslash, so plain concatenation gives the full name. A folder
    // entry gets its own backslash from the directory constructor.
    std::string full = path + entry.cFileName;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return newDirectory(full.c_str());
    return newFile(full.c_str());
}

}  // namespace

directory::directory(const char* path) {
    registerInterfaceOf<Idirectory>(this);
    registerInterfaceOf<Igeneric>(this);
    // A null or empty path leaves path_ empty, which every method treats as nothing to act on.
    if (path && *path) {
        path_ = path;
        // "dir" and "dir\" end up stored the same way, "C:" becomes "C:\", and list can append
        // "*.*" directly.
        if (path_.back() != '\\')
            path_ += '\\';
    }
}

Ivector* directory::list() {
    if (!exists())
        return nullptr;
    Ivector* entries = makeObjectVector();  // count 0 until the caller takes it
    if (!entries)
        return nullptr;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((path_ + "*.*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        // The vector was never handed out, so it is dropped here.
        dropNew(entries);
        return nullptr;
    }
    do {
        if (isDotEntry(entry.cFileName))
            continue;
        // An entry whose object cannot be made is skipped, so the vector can hold fewer entries
        // than the folder has.
        if (Igeneric* object = entryObject(path_, entry))
            entries->pushBack(value(object));
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return entries;
}

bool directory::accepts(Igeneric* object) {
    return interfaceCast<Ifile>(object) || interfaceCast<Idirectory>(object);
}

bool directory::exists() { return isFolder(path_); }

// Returns 1 only when this call leaves the folder present; it returns 0 for an empty path, for a
// folder that was already there, and on failure.
int directory::create(bool createMissing) {
    if (path_.empty() || exists())
        return 0;
    // The search starts after the root, so each later backslash ends one level. "C:\one\two\"
    // tests "C:\one\" and then "C:\one\two\"; the trailing backslash makes sure the last level is
    // included.
    for (size_t end = path_.find('\\', rootLength(path_)); end != std::string::npos;
         end = path_.find('\\', end + 1)) {
        std::string level = path_.substr(0, end + 1);
        if (!isFolder(level)) {
            if (!createMissing) {
                // Without createMissing, the first missing level stops the walk before anything is
                // made.
                SetLastError(ERROR_PATH_NOT_FOUND);
                return 0;
            }
            // "Already exists" also answers for a file of that name; only a
            // folder found afterwards counts (another thread may have made it).
            if (!CreateDirectoryA(level.c_str(), nullptr)) {
                // The reason is saved because isFolder makes another system call before the error
                // is reported.
                DWORD reason = GetLastError();
                if (!isFolder(level)) {
                    SetLastError(reason);
                    return 0;
                }
            }
        }
        Sleep(0);
    }
    return isFolder(path_) ? 1 : 0;
}

bool directory::clear(bool recursive) {
    // ref releases list's vector, and with it the entry objects, when clear returns.
    ref<Ivector> entries(list());
    if (!entries)
        return false;
    for (unsigned i = 0; i < entries->size(); ++i) {
        Igeneric* object = entries->at(i).asGeneric();
        // A failed removal is ignored and the loop goes on; folders are only emptied, never
        // removed, so clear returns true whenever the listing succeeded.
        if (Ifile* f = interfaceCast<Ifile>(object))
            f->remove();
        else if (Idirectory* d = interfaceCast<Idirectory>(object); d && recursive)
            d->clear(true);
        Sleep(0);
    }
    return true;
}

// RemoveDirectoryA refuses a folder that still holds entries, so clear must run first.
bool directory::remove() { return !path_.empty() && RemoveDirectoryA(path_.c_str()); }

// nothrow makes an allocation failure return null instead of throwing.
Idirectory* newDirectory(const char* path) { return new (std::nothrow) capsule<directory>(path); }

}  // namespace vesk::fs
