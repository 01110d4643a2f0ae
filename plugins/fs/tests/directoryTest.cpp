// Folder objects made through the factory, against a temporary tree.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>

#include "plugins/fs/tests/fsTestSupport.h"
#include "testing/testPaths.h"
#include "vesk/containers.h"

namespace vesk::svctest {
namespace {

using vesk::testing::fileExists;
using vesk::testing::tempDir;
using vesk::testing::writeFile;

bool makeFolder(const std::string& path) { return CreateDirectoryA(path.c_str(), nullptr) != 0; }

// The spellings with and without the trailing backslash give the same stored path. A missing path
// and a plain file both fail exists.
TEST(Folder, PathEndsInABackslashAndExistsTestsIt) {
    tempDir dir;
    auto folder = folderAt(dir.path());
    EXPECT_EQ(std::string(folder->getPath()), dir.path() + "\\");
    EXPECT_TRUE(folder->exists());
    EXPECT_EQ(std::string(folderAt(dir.path() + "\\")->getPath()), dir.path() + "\\");
    EXPECT_FALSE(folderAt(dir.file("absent"))->exists());

    ASSERT_TRUE(writeFile(dir.file("plain"), "x"));
    EXPECT_FALSE(folderAt(dir.file("plain"))->exists()) << "a file is no folder";
}

TEST(Folder, DriveRootsExist) {
    // "C:" gains its backslash, and isFolder reads attributes rather than searching, so both forms
    // exist and can be listed.
    for (const char* root : {"C:\\", "C:"}) {
        auto folder = folderAt(root);
        EXPECT_EQ(std::string(folder->getPath()), "C:\\");
        EXPECT_TRUE(folder->exists()) << root;
        ref<Ivector> entries(folder->list());
        EXPECT_TRUE(entries) << "a root can be listed";
    }
}

TEST(Folder, WithoutAPathNothingExistsOrChanges) {
    loadFileSystemModule();
    moduleHost& host = moduleHost::instance();
    Ifactory* f = host.factory();
    // The factory creates the object with no path, so path_ stays empty and every action below
    // must report that nothing was done.
    ref<fs::Idirectory> bare(interfaceCast<fs::Idirectory>(f->create(f->findClass("vesk::fs::directory"), host.owner())));
    ASSERT_TRUE(bare);
    EXPECT_STREQ(bare->getPath(), "");
    EXPECT_FALSE(bare->exists());
    EXPECT_EQ(bare->list(), nullptr);
    EXPECT_EQ(bare->create(true), 0);
    EXPECT_FALSE(bare->clear(true));
    EXPECT_FALSE(bare->remove());
}

TEST(Folder, ListsFilesAndFoldersAsObjects) {
    tempDir dir;
    ASSERT_TRUE(writeFile(dir.file("a.txt"), "12345"));
    ASSERT_TRUE(writeFile(dir.file("b.bin"), ""));
    ASSERT_TRUE(makeFolder(dir.file("sub")));
    ASSERT_TRUE(writeFile(dir.file("sub\\inner"), "no"));

    ref<Ivector> entries(folderAt(dir.path())->list());
    ASSERT_TRUE(entries);
    // . and .. are skipped and list does not descend, which leaves two files and one folder.
    ASSERT_EQ(entries->size(), 3u) << "no . or .. and nothing from the subfolder";
    std::set<std::string> files, folders;
    for (unsigned i = 0; i < entries->size(); ++i) {
        Igeneric* object = entries->at(i).asGeneric();
        if (auto* f = interfaceCast<fs::Ifile>(object)) {
            // rename with a null path leaves the file as it is and returns its current path, so
            // here it serves as a getter.
            files.insert(f->rename(nullptr));
            if (std::string(f->rename(nullptr)) == dir.file("a.txt")) {
                // newFile measures the size when the object is made, so the listed object already
                // reports 5 bytes.
                EXPECT_EQ(f->getSize(), 5u) << "measured when listed";
            }
        } else if (auto* d = interfaceCast<fs::Idirectory>(object)) {
            folders.insert(d->getPath());
        }
    }
    EXPECT_EQ(files, (std::set<std::string>{dir.file("a.txt"), dir.file("b.bin")}));
    // Folder objects report their path with the trailing backslash.
    EXPECT_EQ(folders, (std::set<std::string>{dir.file("sub") + "\\"}));

    EXPECT_EQ(folderAt(dir.file("absent"))->list(), nullptr);
}

TEST(Folder, CreateMakesEveryMissingLevel) {
    tempDir dir;
    ASSERT_TRUE(makeFolder(dir.file("one")));
    std::string deep = dir.file("one\\two\\three\\four");
    auto folder = folderAt(deep);

    // The first missing level, "two", stops the call, so nothing is made.
    EXPECT_EQ(folder->create(false), 0) << "missing levels without permission to create";
    EXPECT_FALSE(fileExists(dir.file("one\\two")));

    EXPECT_EQ(folder->create(true), 1);
    EXPECT_TRUE(folder->exists());
    // A folder that is already there also gives 0, not just a failure.
    EXPECT_EQ(folder->create(true), 0) << "already there";

    ASSERT_TRUE(writeFile(dir.file("blocker"), "file in the way"));
    // The system's reason stays the thread's last error for the caller.
    auto blocked = folderAt(dir.file("blocker\\below"));
    // The last error is cleared first, so the expected code can only have come from create.
    SetLastError(0);
    // The level "blocker\" is a file: CreateDirectoryA fails with ERROR_ALREADY_EXISTS, isFolder
    // is still false, and that reason is restored as the last error.
    int made = blocked->create(true);
    DWORD reason = GetLastError();
    EXPECT_EQ(made, 0) << "a level that cannot be made";
    EXPECT_EQ(reason, static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // A file is no folder, so create goes ahead, and the failed CreateDirectoryA leaves 0.
    EXPECT_EQ(folderAt(dir.file("blocker"))->create(true), 0) << "a file where the folder should be";
}

// The long-path prefix "\\?\" names no folder to test or make; only the
// levels after the drive do.
TEST(Folder, CreateWorksOnLongPathForms) {
    tempDir dir;
    // rootLength handles "\\?\" followed by a drive, so this test needs the temporary folder on a
    // drive letter.
    ASSERT_EQ(dir.path().compare(1, 2, ":\\"), 0) << "a drive path: " << dir.path();
    // Here the root is "\\?\C:\"-style, seven characters, and only the levels after it are tested
    // and made.
    std::string deep = "\\\\?\\" + dir.file("a\\b");
    auto folder = folderAt(deep);
    EXPECT_EQ(folder->create(true), 1) << deep;
    EXPECT_TRUE(folder->exists());
    EXPECT_TRUE(fileExists(dir.file("a\\b")));
}

TEST(Folder, ClearDeletesFilesAndKeepsFolders) {
    tempDir dir;
    std::string root = dir.file("root");
    ASSERT_TRUE(makeFolder(root));
    ASSERT_TRUE(makeFolder(root + "\\sub"));
    ASSERT_TRUE(makeFolder(root + "\\sub\\deeper"));
    ASSERT_TRUE(writeFile(root + "\\top.txt", "t"));
    ASSERT_TRUE(writeFile(root + "\\sub\\mid.txt", "m"));
    ASSERT_TRUE(writeFile(root + "\\sub\\deeper\\low.txt", "l"));
    auto folder = folderAt(root);

    // Without recursion only the files at the top level go.
    EXPECT_TRUE(folder->clear(false));
    EXPECT_FALSE(fileExists(root + "\\top.txt"));
    EXPECT_TRUE(fileExists(root + "\\sub\\mid.txt")) << "subfolders untouched without recursion";

    EXPECT_TRUE(folder->clear(true));
    EXPECT_FALSE(fileExists(root + "\\sub\\mid.txt"));
    EXPECT_FALSE(fileExists(root + "\\sub\\deeper\\low.txt"));
    // Even a recursive clear removes files only, and every folder stays.
    EXPECT_TRUE(fileExists(root + "\\sub\\deeper")) << "folders stay";

    // A missing folder cannot be listed, so clear reports false.
    EXPECT_FALSE(folderAt(dir.file("absent"))->clear(true));
}

TEST(Folder, RemoveNeedsAnEmptyFolder) {
    tempDir dir;
    ASSERT_TRUE(makeFolder(dir.file("full")));
    ASSERT_TRUE(writeFile(dir.file("full\\x"), "x"));
    auto folder = folderAt(dir.file("full"));
    // RemoveDirectoryA refuses while x is still inside.
    EXPECT_FALSE(folder->remove());
    EXPECT_TRUE(folder->clear(false));
    EXPECT_TRUE(folder->remove());
    EXPECT_FALSE(folder->exists());
}

TEST(Folder, AcceptsFileAndFolderObjectsOnly) {
    tempDir dir;
    auto folder = folderAt(dir.path());
    auto file = fileAt(dir.file("f"));
    ref<Ibuffer> other(bytesBuffer("x"));
    // accepts checks for the file or folder interface, so a folder accepts itself. A buffer has
    // neither interface, and null is refused too.
    EXPECT_TRUE(folder->accepts(file.get()));
    EXPECT_TRUE(folder->accepts(folder.get()));
    EXPECT_FALSE(folder->accepts(other.get()));
    EXPECT_FALSE(folder->accepts(nullptr));
}

}  // namespace
}  // namespace vesk::svctest
