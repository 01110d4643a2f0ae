// The log file: line format, emptied by the first write, the closing line,
// ownership of the messages and lines written from several threads.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/capsule.h"
#include "core/string.h"
#include "runtime/logTarget.h"
#include "testing/testPaths.h"
#include "vesk/data.h"
#include "vesk/fs.h"

namespace vesk::test {
namespace {

// A text object that tells when it is destroyed.
class watchedText : public objectBase, public Istring {
public:
    // Only the pointer is stored, so the text must outlive the object. Both interfaces are
    // registered so that interface lookups on it find the string side.
    watchedText(const char* text, bool* destroyed) : text_(text), destroyed_(destroyed) {
        registerInterfaceOf<Istring>(this);
        registerInterfaceOf<Igeneric>(this);
    }
    // The flag lets a test see whether the log target released the message.
    ~watchedText() { *destroyed_ = true; }
    const char* c_str() override { return text_; }
    unsigned short length() override { return 0; }

private:
    const char* text_;
    bool* destroyed_;
};

// Neither a text nor a file.
struct Iother : virtual Igeneric {
    // The lookup string this interface answers to; it matches none that the log target asks for.
    static constexpr const char* interfaceQuery = "struct vesk::test::Iother *";
};

class otherObject : public objectBase, public Iother {
public:
    explicit otherObject(bool* destroyed) : destroyed_(destroyed) {
        registerInterfaceOf<Iother>(this);
        registerInterfaceOf<Igeneric>(this);
    }
    ~otherObject() { *destroyed_ = true; }

private:
    bool* destroyed_;
};

// Answers as a file object; nothing else is called on it.
class fileObject : public objectBase, public fs::Ifile {
public:
    // Only the file interface and Igeneric are registered, so the target recognises it as a file
    // and nothing else.
    fileObject() {
        registerInterfaceOf<fs::Ifile>(this);
        registerInterfaceOf<Igeneric>(this);
    }
    bool open(int, int) override { return false; }
    bool close() override { return false; }
    Ibuffer* read(unsigned, unsigned) override { return nullptr; }
    Ibuffer* readInto(Ibuffer*) override { return nullptr; }
    int write(Ibuffer*, unsigned) override { return 0; }
    unsigned long long getSize() override { return 0; }
    int reopen(int, int) override { return 0; }
    bool identify(fs::fileIdentity&) override { return false; }
    int reserved8() override { return 0; }
    int reserved9() override { return 0; }
    Ifile* copyTo(const char*, bool) override { return nullptr; }
    const char* rename(const char*) override { return nullptr; }
    bool remove() override { return false; }
    bool setPath(const char*) override { return false; }
    bool exists() override { return false; }
};

class LogTarget : public ::testing::Test {
protected:
    // Made as a core object, so releaseCore ends it; that release is what writes the closing line.
    logTarget* newTarget() { return new capsule_core<logTarget>(path_.c_str()); }
    std::string contents() const { return testing::readFile(path_); }

    testing::tempDir dir_;
    std::string path_ = dir_.file("vesk.log");
};

TEST_F(LogTarget, FirstWriteEmptiesTheOldLogAndEveryTextBecomesOneLine) {
    // An old log is written first to show that making a target alone does not empty it.
    ASSERT_TRUE(testing::writeFile(path_, "a previous run\r\n"));
    logTarget* target = newTarget();
    EXPECT_EQ(contents(), "a previous run\r\n") << "nothing happens before the first write";

    EXPECT_TRUE(logLine(target, "first"));
    EXPECT_TRUE(logLine(target, ""));
    EXPECT_TRUE(logLine(target, "ends in its own line end\n"));
    EXPECT_TRUE(logLine(target, nullptr));  // a text object made from null
    // Each text gets "[*] " before it and "\r\n" after it. The text's own "\n" comes out as "\r\n"
    // too, giving an empty line, and null logs as an empty text.
    EXPECT_EQ(contents(), "[*] first\r\n[*] \r\n[*] ends in its own line end\r\n\r\n[*] \r\n");

    target->releaseCore();
    // The closing line appears only when the target is released.
    EXPECT_EQ(contents(), "[*] first\r\n[*] \r\n[*] ends in its own line end\r\n\r\n[*] \r\n[*] logging stopped.\r\n");
}

TEST_F(LogTarget, NullMessageIsRefusedAndATargetNeverWrittenLeavesNoFile) {
    logTarget* target = newTarget();
    // A null message is refused before the file is touched, so the target ends without ever
    // creating it.
    EXPECT_FALSE(target->write(nullptr));
    target->releaseCore();
    EXPECT_FALSE(testing::fileExists(path_));
}

TEST_F(LogTarget, NewMessagesAreConsumedAndHeldOnesKept) {
    logTarget* target = newTarget();
    bool handedOverGone = false, keptGone = false, refusedGone = false;

    // A fresh capsule handed over with no reference of the caller's is ended by the target once
    // written.
    EXPECT_TRUE(target->write(new capsule<watchedText>("handed over", &handedOverGone)));
    EXPECT_TRUE(handedOverGone);

    Istring* kept = new capsule<watchedText>("kept", &keptGone);
    // The extra reference keeps it alive across the write; release returning 0 shows the target
    // kept no reference of its own.
    kept->addRef();
    EXPECT_TRUE(target->write(kept));
    EXPECT_FALSE(keptGone);
    EXPECT_EQ(kept->release(), 0);

    // An object that is neither a text nor a file is refused, yet its reference is still given
    // back.
    EXPECT_FALSE(target->write(static_cast<Iother*>(new capsule<otherObject>(&refusedGone))));
    EXPECT_TRUE(refusedGone) << "a refused message is released too";

    target->releaseCore();
    EXPECT_EQ(contents(), "[*] handed over\r\n[*] kept\r\n[*] logging stopped.\r\n");
}

TEST_F(LogTarget, UnwritableFileRefusesTheLineButStillReleasesItAndTheNextWriteTriesAgain) {
    std::string folder = dir_.file("missing folder");
    // The folder does not exist yet, so the first write fails; the target keeps no broken state
    // and retries the file on the next write.
    logTarget* target = new capsule_core<logTarget>((folder + "\\vesk.log").c_str());
    bool gone = false;
    EXPECT_FALSE(target->write(new capsule<watchedText>("lost", &gone)));
    EXPECT_TRUE(gone);

    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    EXPECT_TRUE(logLine(target, "kept"));
    target->releaseCore();
    EXPECT_EQ(testing::readFile(folder + "\\vesk.log"), "[*] kept\r\n[*] logging stopped.\r\n");
}

TEST_F(LogTarget, AFileObjectTakesTheLogOver) {
    logTarget* target = newTarget();
    EXPECT_TRUE(logLine(target, "before"));
    // Once a file object is written, the target stops writing its own file, closing line included.
    // The object's extra reference lets the test check afterwards that the target released its
    // own.
    Igeneric* file = static_cast<fs::Ifile*>(new capsule<fileObject>());
    file->addRef();
    EXPECT_TRUE(target->write(file));
    EXPECT_TRUE(logLine(target, "after"));
    target->releaseCore();
    EXPECT_EQ(contents(), "[*] before\r\n") << "taken over: later texts and the closing line are not written";
    EXPECT_EQ(file->release(), 0) << "the target gave its reference back";
}

TEST_F(LogTarget, LinesFromSeveralThreadsNeverInterleave) {
    logTarget* target = newTarget();
    // 4 threads × 200 lines, each "[*] " plus a digit plus 60 '#', i.e. 65 characters before
    // "\r\n".
    const int writers = 4, perWriter = 200;
    const std::string body(60, '#');
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
        threads.emplace_back([&, w] {
            for (int i = 0; i < perWriter; ++i)
                logLine(target, (std::to_string(w) + body).c_str());
        });
    for (auto& t : threads)
        t.join();
    target->releaseCore();

    std::string text = contents();
    std::vector<int> perThread(writers, 0);
    size_t start = 0, lines = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2, ++lines) {
        std::string line = text.substr(start, end - start);
        if (line == "[*] logging stopped.")
            continue;
        // Any line mixed from two writers would differ in length or content from 4 + 1 + 60 = 65.
        ASSERT_EQ(line.size(), 4 + 1 + body.size()) << "line " << lines + 1 << ": " << line;
        ASSERT_EQ(line.substr(0, 4), "[*] ");
        ASSERT_EQ(line.substr(5), body);
        // The digit names the writer, so each count must reach 200.
        ++perThread.at(line[4] - '0');
    }
    // The file ends exactly at a line end; a torn last line would leave start short of the size.
    EXPECT_EQ(start, text.size());
    EXPECT_EQ(perThread, std::vector<int>(writers, perWriter));
}

}  // namespace
}  // namespace vesk::test
