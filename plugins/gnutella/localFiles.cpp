/*
 * Maps a remote file name onto local paths and manages a transfer's file object. Names are
 * sanitized and numbered, folders are made through the module factory, and finished files are
 * moved without overwriting. CloseTransferFile records the partial file's identity at close, and
 * IsOwnPartialFile later compares that record with whatever is at the path. MoveToFreeName tries a
 * rename first and copies, then renames, only when the system reports another volume.
 */
#include "plugins/gnutella/localFiles.h"

#include <windows.h>

#include <vector>

#include "core/fileNames.h"
#include "core/text.h"
#include "plugins/gnutella/CGnutellaTransfer.h"
#include "plugins/gnutella/fixedText.h"
#include "plugins/gnutella/gnutellaInternal.h"
#include "plugins/gnutella/transferStates.h"

namespace vesk::gnutella {

std::string SafeLocalName(const char* remoteName) {
    std::string name;
    // The limit counts output characters, one per input byte; a null name is read as empty.
    for (const char* p = remoteName ? remoteName : ""; *p && name.size() < maxLocalName; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        // DEL is refused here besides the set isRefusedNameCharacter checks.
        bool refused = c == 0x7F || isRefusedNameCharacter(c);
        name += refused ? '_' : static_cast<char>(c);
    }
    // Trimming runs after replacement and repeats: "a. ." becomes "a", and a name of only dots
    // ends empty and becomes "download".
    while (!name.empty() && (name.back() == '.' || name.back() == ' '))
        name.pop_back();
    if (name.empty())
        return "download";
    if (isDeviceName(name))
        name.insert(0, "_");
    return name;
}

std::string NumberedName(const std::string& name, unsigned n) {
    // The last dot is used even when it leads the name: ".profile" with n 2 gives "[2].profile".
    std::size_t dot = name.rfind('.');
    std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    return base + "[" + std::to_string(n) + "]" + extension;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    // An empty folder yields the bare name, a path relative to the current folder.
    if (folder.empty() || folder.back() == '\\')
        return folder + name;
    return folder + "\\" + name;
}

std::string ManagerFolder(bool download) {
    char folder[260] = {};
    if (ss::ISSManager* manager = g_Services.manager)
        download ? manager->GetDownloadDir(0, folder) : manager->GetTempDir(0, folder);
    // The last byte is forced to zero after the manager writes, so a full buffer still ends as a C
    // string.
    folder[sizeof folder - 1] = '\0';
    return folder;
}

bool EnsureFolder(const std::string& folder) {
    if (folder.empty())
        return true;  // the current folder
    Ifactory* factory = moduleFactory();
    if (!factory)
        return false;
    ref<fs::Idirectory> directory(createAs<fs::Idirectory>(factory, g_State.token, "vesk::fs::directory", folder.c_str()));
    if (!directory)
        return false;
    if (directory->exists())
        return true;
    if (directory->create(true) == 1) {
        LogLine(("GNUTELLA: made the missing folder " + folder + "\r\n").c_str());
        return true;
    }
    // GetLastError is read at once, before the string building and LogLine can change it.
    DWORD reason = GetLastError();
    LogLine(("GNUTELLA: <Error> the folder " + folder + " could not be made: " + SystemMessage(reason) + "\r\n")
                .c_str());
    return false;
}

bool FolderAt(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    // A missing path gives INVALID_FILE_ATTRIBUTES, which has every bit set, including the
    // directory bit, so it is tested first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

fs::Ifile* NewFileObject(const std::string& path) {
    Ifactory* factory = moduleFactory();
    if (!factory)
        return nullptr;
    fs::Ifile* file = createAs<fs::Ifile>(factory, g_State.token, "vesk::fs::file", path.c_str());
    if (file)
        file->addRef();
    return file;
}

void CloseTransferFile(CGnutellaTransfer* transfer) {
    fs::Ifile* file = transfer ? transfer->file : nullptr;
    if (!file)
        return;
    using ownFile = CGnutellaTransfer::ownFile;
    if (transfer->partialFile == ownFile::open) {
        fs::fileIdentity open, closed;
        // The identity is read before close, while the object surely names the open file.
        bool told = file->identify(open);
        file->close();
        // Read again by the name once closed, as a system may stamp the last
        // write at the close; the name must still lead to the file that was open.
        if (told && file->identify(closed) && closed.sameFile(open)) {
            transfer->partialFile = ownFile::identified;
            transfer->partialFileIdentity = closed;
        } else {
            // An identity read while open but not confirmed after close forgets the file (none);
            // one never read leaves the name alone to stand for it (byName).
            transfer->partialFile = told ? ownFile::none : ownFile::byName;
        }
    } else {
        // An object whose open failed (a file another program locks) or that
        // named another file: the download's own file is still the one it
        // remembers.
        file->close();
    }
    // The pointer is cleared after release, so a second call stops at the null check.
    file->release();
    transfer->file = nullptr;
}

bool IsOwnPartialFile(const CGnutellaTransfer* transfer, fs::Ifile* atPath) {
    if (!transfer || !atPath)
        return false;
    fs::fileIdentity now;
    switch (transfer->partialFile) {
        case CGnutellaTransfer::ownFile::identified:
            // identified needs the same identity now, byName accepts any existing file at the
            // path, and every other state gives false.
            return atPath->identify(now) && now == transfer->partialFileIdentity;
        case CGnutellaTransfer::ownFile::byName:
            return atPath->exists();
        default:
            return false;
    }
}

namespace {

// Something, a file or a folder, has that path.
bool pathTaken(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

int MakeUniqueFileName(CGnutellaTransfer* transfer) {
    if (!transfer || !transfer->file)
        return -1;
    std::string safe = SafeLocalName(transfer->remoteName);
    // n starts at 0, so even the first try is numbered: "a.txt" is tried as "a[0].txt", never as
    // "a.txt".
    for (unsigned n = 0; n < maxFreeNameTries; ++n) {
        std::string candidate = NumberedName(safe, n);
        transfer->file->close();
        // A setPath failure ends the search at once instead of trying the next number.
        if (!transfer->file->setPath(JoinPath(transfer->tempFolder, candidate).c_str()))
            return -1;
        // A path taken by a file or a folder is skipped before open, so create is only tried on
        // names that were free when checked.
        if (pathTaken(JoinPath(transfer->tempFolder, candidate)))
            continue;
        if (transfer->file->open(fs::openFlag::readWrite | fs::openFlag::sequential | fs::openFlag::create |
                                     fs::openFlag::binary,
                                 fs::shareDenyNone)) {
            CopyText(transfer->localName, candidate);
            return 0;
        }
    }
    return -1;
}

namespace {

// Copies go in pieces of 1 << 20 bytes, and keepGoing is asked once per piece.
constexpr DWORD copyPiece = 1u << 20;

class fileHandle {
public:
    explicit fileHandle(HANDLE h) : h_(h) {}
    ~fileHandle() {
        // Only a valid handle is closed, so a failed CreateFileA needs no other cleanup; copying
        // is deleted so that no handle is closed twice.
        if (ok())
            CloseHandle(h_);
    }
    fileHandle(const fileHandle&) = delete;
    fileHandle& operator=(const fileHandle&) = delete;
    bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

// Copies source into the new file at working, piece by piece while
// keepGoing allows; false (working then holds a part) when it did not end.
bool copyFileWhole(const std::string& source, const std::string& working, const std::function<bool()>& keepGoing) {
    fileHandle from(CreateFileA(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    // TRUNCATE_EXISTING needs working to exist already, as GetTempFileNameA leaves it; it is cut
    // to zero bytes and opened unshared.
    fileHandle to(CreateFileA(working.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr));
    if (!from.ok() || !to.ok())
        return false;
    std::vector<char> piece(copyPiece);
    for (;;) {
        if (keepGoing && !keepGoing())
            return false;
        DWORD got = 0, written = 0;
        if (!ReadFile(from.get(), piece.data(), copyPiece, &got, nullptr))
            return false;
        // A zero-byte read is the end of the file; success then depends on the flush, so the data
        // is written out before any rename names it.
        if (got == 0)
            return FlushFileBuffers(to.get()) != 0;
        // A short write fails the copy like an error return does.
        if (!WriteFile(to.get(), piece.data(), got, &written, nullptr) || written != got)
            return false;
    }
}

// Renames from into the folder under the name or its first free numbered
// variant (one volume: never a partial file); the name taken, empty when
// none. notSameVolume tells a rename the system refuses across volumes.
std::string renameToFreeName(const std::string& from, const std::string& folder, const std::string& name,
                             bool& notSameVolume) {
    notSameVolume = false;
    // The bound is inclusive: try 0 is the plain name, then n-1 is numbered, so with 1000 tries
    // the names run from name to name[999].
    for (unsigned n = 0; n <= maxFreeNameTries; ++n) {
        std::string target = folder + (n == 0 ? name : NumberedName(name, n - 1));
        // Flag 0 neither replaces a target nor copies across volumes, so a taken name and another
        // volume come back as errors instead.
        if (MoveFileExA(from.c_str(), target.c_str(), 0))
            return target;
        DWORD error = GetLastError();
        if (error == ERROR_NOT_SAME_DEVICE) {
            notSameVolume = true;
            return std::string();
        }
        // Only a target that already exists moves on to the next number; any other error ends the
        // search empty.
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            return std::string();
    }
    return std::string();
}

}  // namespace

std::string MoveToFreeName(const std::string& source, const std::string& destination,
                           const std::function<bool()>& keepGoing) {
    std::size_t slash = destination.find_last_of('\\');
    // folder keeps its trailing backslash, so renameToFreeName appends the name directly; a
    // destination without one uses the current folder.
    std::string folder = slash == std::string::npos ? std::string() : destination.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? destination : destination.substr(slash + 1);
    bool otherVolume = false;
    std::string moved = renameToFreeName(source, folder, name, otherVolume);
    // Success, or any failure other than another volume, is final.
    if (!otherVolume)
        return moved;
    // Another volume: a whole copy beside the destination first, under a
    // working name of its own, then renamed into place.
    char working[MAX_PATH] = {};
    // The working file is made in the destination's folder ("." when there is none), so the last
    // step is a rename on one volume; a unique value of 0 makes the system pick the name and
    // create the file.
    if (!GetTempFileNameA(folder.empty() ? "." : folder.c_str(), "vsk", 0, working))
        return std::string();
    bool sameAgain = false;
    if (copyFileWhole(source, working, keepGoing) &&
        !(moved = renameToFreeName(working, folder, name, sameAgain)).empty()) {
        // The source is deleted only after the copy is under its final name.
        DeleteFileA(source.c_str());
        return moved;
    }
    // A stopped copy, a failed copy or no free name deletes the working file and keeps the source.
    DeleteFileA(working);
    return std::string();
}

}  // namespace vesk::gnutella
