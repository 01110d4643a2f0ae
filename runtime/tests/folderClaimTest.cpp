// One client per folder: the claim's name by folder, who holds a claim, and
// a start that waits while the holder ends. Threads stand in for processes:
// a claim is held by the thread that made it, as by a client's main thread.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "runtime/clientHandOver.h"
#include "runtime/folderClaim.h"
#include "testing/testPaths.h"

namespace vesk {
namespace {

using vesk::testing::tempDir;

std::string upperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string shortName(const std::string& path) {
    char out[MAX_PATH] = "";
    DWORD length = GetShortPathNameA(path.c_str(), out, sizeof out);
    return length > 0 && length < sizeof out ? std::string(out) : std::string();
}

TEST(FolderClaim, OneNameForEverySpellingOfAFolderAndAnotherForAnotherFolder) {
    tempDir dir;
    std::string folder = dir.file("Client Folder With A Long Name");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(dir.file("Other").c_str(), nullptr));
    std::string shortFolder = shortName(folder);
    ASSERT_FALSE(shortFolder.empty());
    ASSERT_NE(shortFolder, folder) << "no short name to compare with";
    std::string slashed = folder;
    for (char& c : slashed)
        if (c == '\\')
            c = '/';
    const std::string name = folderClaimName(folder);
    EXPECT_EQ(name.rfind("Local\\Pelloran.folder.", 0), 0u) << name;
    EXPECT_EQ(name.size(), std::string("Local\\Pelloran.folder.").size() + 16) << "a hash of the folder: " << name;
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef", name.size() - 16), std::string::npos) << name;
    for (const std::string& same : {folder + "\\", folder + "\\\\", upperCase(folder), slashed, shortFolder,
                                    folder + "\\plugins\\..", folder + "\\."})
        EXPECT_EQ(folderClaimName(same), name) << same;
    for (const std::string& other : {dir.file("Other"), dir.path(), folder + "\\plugins", folder + "x"})
        EXPECT_NE(folderClaimName(other), name) << other;
}

// Runs a claim on a thread of its own, which holds it until told to end.
class claimOnThread {
public:
    explicit claimOnThread(const std::string& folder)
        : release_(CreateEventA(nullptr, TRUE, FALSE, nullptr)), made_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
        thread_ = std::thread([this, folder] {
            auto claim = std::make_unique<folderClaim>(folder);
            held_ = claim->held();
            SetEvent(made_);
            WaitForSingleObject(release_, INFINITE);
            if (abandon_)
                claim.release();  // the thread ends holding it, as a process that was killed
        });
        WaitForSingleObject(made_, INFINITE);
    }
    ~claimOnThread() { end(false); }
    bool held() const { return held_; }
    void end(bool abandon) {
        if (!thread_.joinable())
            return;
        abandon_ = abandon;
        SetEvent(release_);
        thread_.join();
        CloseHandle(release_);
        CloseHandle(made_);
    }

private:
    HANDLE release_;
    HANDLE made_;
    std::thread thread_;
    bool held_ = false;
    bool abandon_ = false;
};

TEST(FolderClaim, AFolderIsHeldByOneAtATimeAndFreedWhenItsHolderEnds) {
    tempDir one, two;
    for (bool abandon : {false, true}) {
        SCOPED_TRACE(abandon ? "the holder ends without letting go" : "the holder lets go");
        claimOnThread first(one.path());
        ASSERT_TRUE(first.held());
        folderClaim second(one.path());
        EXPECT_FALSE(second.held());
        EXPECT_EQ(second.holder(), GetCurrentProcessId()) << "the holder's process is published";
        EXPECT_FALSE(second.waitToHold(0));
        folderClaim elsewhere(two.path());
        EXPECT_TRUE(elsewhere.held()) << "another folder is not affected";

        first.end(abandon);
        EXPECT_TRUE(second.waitToHold(60000));
        EXPECT_TRUE(second.held());
        claimOnThread third(one.path());
        EXPECT_FALSE(third.held()) << "the new holder keeps it";
    }
}

// A start whose holder shows no window and ends (an Exit still saving)
// becomes the folder's client instead of ending.
TEST(FolderClaim, AStartWaitingOnAHolderThatEndsTakesTheFolder) {
    tempDir dir;
    claimOnThread first(dir.path());
    ASSERT_TRUE(first.held());
    folderClaim second(dir.path());
    ASSERT_FALSE(second.held());
    std::thread ender([&] { first.end(false); });
    EXPECT_FALSE(handOverToHolder(second)) << "no hand-over: the folder is free";
    ender.join();
    EXPECT_TRUE(second.held());
}

}  // namespace
}  // namespace vesk
