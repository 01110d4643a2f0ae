// File objects made through the factory, against real files in a
// temporary folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "plugins/fs/tests/fsTestSupport.h"
#include "plugins/fs/tests/fullDiskFile.h"
#include "testing/testPaths.h"

namespace vesk::svctest {
namespace {

using vesk::testing::fileExists;
using vesk::testing::readFile;
using vesk::testing::tempDir;
using vesk::testing::writeFile;
namespace of = fs::openFlag;

// Every open here lets others in, so readFile and a second object from fileAt can reach a file
// that f holds open.
constexpr int share = fs::shareDenyNone;

// Bytes that differ from position to position, so a misplaced chunk shows.
std::string pattern(size_t n) {
    std::string s(n, '\0');
    // i / 251 shifts the values once every 251 bytes, so they do not repeat every 256 bytes. Byte
    // 1 is 7, byte 38 is 266 & 0xFF = 10, byte 251 is 1758 & 0xFF = 222, and byte 256 is 1 rather
    // than 0.
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
}

TEST(File, MissingPathHasNoSizeAndIsCreatedByOpenWithCreate) {
    tempDir dir;
    auto f = fileAt(dir.file("new.bin"));
    ASSERT_TRUE(f);
    // A missing path still gives an object, measured as 0 bytes.
    EXPECT_EQ(f->getSize(), 0u);
    EXPECT_FALSE(f->exists());
    EXPECT_FALSE(f->open(of::binary | of::sequential | of::writeOnly, share));  // no create flag

    // Unlike the flags above, these make the missing file, as exists() then shows.
    EXPECT_TRUE(f->open(0x8122, share));
    EXPECT_TRUE(f->exists());
    EXPECT_TRUE(f->open(0, share)) << "already open";
    EXPECT_TRUE(f->close());
    // A second close finds nothing open and reports false.
    EXPECT_FALSE(f->close());
    EXPECT_TRUE(fileExists(dir.file("new.bin")));
}

TEST(File, SizeIsMeasuredAtCreationAndOpen) {
    tempDir dir;
    ASSERT_TRUE(writeFile(dir.file("a"), "12345"));
    auto f = fileAt(dir.file("a"));
    EXPECT_EQ(f->getSize(), 5u);
    ASSERT_TRUE(writeFile(dir.file("a"), "1234567"));
    EXPECT_EQ(f->getSize(), 5u) << "not measured again until opened";
    ASSERT_TRUE(f->open(of::binary, share));
    // open measures the file again.
    EXPECT_EQ(f->getSize(), 7u);
}

TEST(File, ReadsBySizeAndOffset) {
    tempDir dir;
    ASSERT_TRUE(writeFile(dir.file("ten"), "0123456789"));
    auto f = fileAt(dir.file("ten"));
    // takeText shows the null buffer a closed object reads as "<null>".
    EXPECT_EQ(takeText(f->read(0, 0)), "<null>") << "closed";
    ASSERT_TRUE(f->open(of::binary, share));

    struct {
        unsigned size, offset;
        const char* expected;
    } cases[] = {
        {0, 0, "0123456789"},   // size 0: the whole file
        {4, 8, "89"},           // cut to what remains after the offset
        {3, 2, "234"},
        {100, 0, "0123456789"}, // larger than the file
        {0, 6, "6789"},         // size 0 from an offset: the rest
        {3, 0, "012"},          // offset 0 reads from the start, not the position
        {5, 10, "<null>"},      // nothing left
        {5, 50, "<null>"},      // past the end
    };
    // Every case reads through the same open object, so the earlier reads must not change where a
    // read with a given offset begins.
    for (const auto& c : cases)
        EXPECT_EQ(takeText(f->read(c.size, c.offset)), c.expected) << c.size << "@" << c.offset;
}

// Offsets past 2 GiB (a sparse file: only the last bytes take room). A read
// from an offset gives what is left there, without holding the whole file.
TEST(File, ReadsAndWritesBeyondTwoGibibytes) {
    tempDir dir;
    // 0x90000000 is 2415919104, above the 2147483647 that a signed 32-bit offset holds.
    const unsigned beyond = 0x90000000u;
    auto f = fileAt(dir.file("big"));
    ASSERT_TRUE(f->open(of::binary | of::create | of::writeOnly, share));
    ref<Ibuffer> tail(bytesBuffer("XYZ"));
    // Writing at this offset makes the file that long, though the bytes before it were never
    // written.
    EXPECT_EQ(f->write(tail.get(), beyond), 3);
    ASSERT_TRUE(f->close());

    ASSERT_TRUE(f->open(of::binary, share));
    EXPECT_EQ(f->getSize(), beyond + 3ull);
    EXPECT_EQ(takeText(f->read(3, beyond)), "XYZ");
    // Size 0 from beyond + 1 reads only the two remaining bytes, not the whole file.
    EXPECT_EQ(takeText(f->read(0, beyond + 1)), "YZ");
    EXPECT_TRUE(f->close());
    EXPECT_TRUE(f->remove());
}

TEST(File, WritesAtTheCurrentPositionOrAtAnOffset) {
    tempDir dir;
    std::string path = dir.file("w.bin");
    auto f = fileAt(path);
    ASSERT_TRUE(f->open(0x8122, share));
    EXPECT_EQ(f->write(bytesBuffer("abc"), 0), 3);
    EXPECT_EQ(f->write(bytesBuffer("de"), 0), 2) << "offset 0 continues at the position";
    // Offset 100 lies past the 5 bytes written, so bytes 5 to 99 come out as zero and Z lands at
    // index 100.
    EXPECT_EQ(f->write(bytesBuffer("Z"), 100), 1);
    EXPECT_EQ(f->write(nullptr, 0), 0);
    ASSERT_TRUE(f->close());
    EXPECT_EQ(f->write(bytesBuffer("x"), 0), 0) << "closed";

    // 5 + 95 = 100 bytes come before Z, 101 bytes in all.
    std::string expected = "abcde" + std::string(95, '\0') + "Z";
    EXPECT_EQ(readFile(path), expected);

    // Without create or truncate the file keeps its 101 bytes, and only the first two are
    // overwritten.
    ASSERT_TRUE(f->open(of::binary | of::writeOnly, share));
    EXPECT_EQ(f->write(bytesBuffer("AB"), 0), 2) << "after open the position is the start";
    ASSERT_TRUE(f->close());
    EXPECT_EQ(readFile(path).substr(0, 6), std::string("ABcde\0", 6));
}

// A write that crosses the point where the disk is full stores part of its
// bytes and fails. It reports 0, and the file keeps the length it had: a
// caller that appends and counts what was written (a download, which
// resumes from its count) finds the file as long as it counted. The next
// write at the position lands where the failed one began.
TEST(File, AFailedWriteTakesBackWhatItStoredPastTheFilesEnd) {
    // data is bytes 1200 to 1699 of the pattern, 500 bytes that differ from before's, so a
    // misplaced byte of either shows.
    const std::string before = pattern(1000), data = pattern(1700).substr(1200), next = "NEXT";
    struct {
        const char* name;
        std::string existing;  // the file before the write
        unsigned offset;       // 0: at the position, the start after opening
        unsigned room;         // bytes the disk still takes
        std::string afterFailure, afterNext;
    } cases[] = {
        {"a new file", "", 0, 200, "", next},
        {"appended at the end", before, 1000, 200, before, before + next},
        {"past the end", before, 1500, 100, before, before + std::string(500, '\0') + next},
        // What it stored inside the file stays: only the end can be taken back.
        {"across the end", before, 800, 350, before.substr(0, 800) + data.substr(0, 200),
         before.substr(0, 800) + next + data.substr(4, 196)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh folder, so no case sees another case's file.
        tempDir dir;
        std::string path = dir.file("part.bin");
        ASSERT_TRUE(writeFile(path, c.existing));
        // The raw pointer is kept for makeRoom and storedByFailedWrites.
        auto* disk = new capsule<fs::test::fullDiskFile>(path.c_str(), c.room);
        ref<fs::Ifile> f(disk);
        // Without create or truncate, the existing bytes stay and the position starts at 0.
        ASSERT_TRUE(f->open(of::binary | of::writeOnly, share));
        ref<Ibuffer> piece(bytesBuffer(data)), after(bytesBuffer(next));
        // Each room is smaller than data's 500 bytes, so every write stores room bytes and fails.
        // "Across the end" would cover 800 to 1299: 350 bytes fit, up to 1149, and the 150 past
        // 1000 are taken back while the 200 before it stay.
        EXPECT_EQ(f->write(piece.get(), c.offset), 0);
        EXPECT_EQ(disk->storedByFailedWrites(), c.room) << "the write stored part before it failed";
        EXPECT_EQ(readFile(path), c.afterFailure);

        // With 1000 more bytes of room the 4-byte write fits.
        disk->makeRoom(1000);
        // The position is where the failed write began: 0, 1000, 1500 or 800. At 1500 the file
        // grows over a 500-byte gap of zeros.
        EXPECT_EQ(f->write(after.get(), 0), 4);
        ASSERT_TRUE(f->close());
        EXPECT_EQ(readFile(path), c.afterNext);
    }
}

TEST(File, TextModeTranslatesLineEndsBinaryModeDoesNot) {
    tempDir dir;
    std::string path = dir.file("t.txt");
    auto f = fileAt(path);
    ASSERT_TRUE(f->open(0x4301, share));  // write, create, truncate, text
    EXPECT_EQ(f->write(bytesBuffer("a\nb\n"), 0), 4);
    ASSERT_TRUE(f->close());
    // Each "\n" is stored as "\r\n", so the 4 bytes given become 6 on disk, while write reports 4.
    EXPECT_EQ(readFile(path), "a\r\nb\r\n");

    ASSERT_TRUE(f->open(of::text, share));
    // getSize measures the bytes on disk.
    EXPECT_EQ(f->getSize(), 6u);
    EXPECT_EQ(takeText(f->read(0, 0)), "a\nb\n") << "the count is that after translation";
    ASSERT_TRUE(f->close());
    ASSERT_TRUE(f->open(of::binary, share));
    // Binary mode returns the stored bytes unchanged.
    EXPECT_EQ(takeText(f->read(0, 0)), "a\r\nb\r\n");
}

TEST(File, ReadIntoReplacesAnEmptyBufferAppendsToAFullOneOrMakesOne) {
    tempDir dir;
    ASSERT_TRUE(writeFile(dir.file("r"), "xyz"));
    auto f = fileAt(dir.file("r"));
    EXPECT_EQ(f->readInto(nullptr), nullptr) << "closed";
    ASSERT_TRUE(f->open(of::binary, share));

    EXPECT_EQ(takeText(f->readInto(nullptr)), "xyz");

    ref<Ibuffer> empty(bytesBuffer(""));
    // Each readInto gives the whole file again, whatever the reads before it did.
    EXPECT_EQ(f->readInto(empty.get()), empty.get());
    EXPECT_EQ(takeText(empty.get()), "xyz");

    ref<Ibuffer> full(bytesBuffer("12"));
    EXPECT_EQ(f->readInto(full.get()), full.get());
    EXPECT_EQ(takeText(full.get()), "12xyz");
}

TEST(File, ReopenReportsOrChangesTheFlags) {
    tempDir dir;
    ASSERT_TRUE(writeFile(dir.file("r"), "abc"));
    auto f = fileAt(dir.file("r"));
    EXPECT_EQ(f->reopen(of::binary, share), 0) << "closed";
    ASSERT_TRUE(f->open(of::binary, share));
    // reopen returns the flags in force before it. With flags 0 nothing changes and the share
    // value is not used.
    EXPECT_EQ(f->reopen(0, 12345), of::binary) << "flags 0 only asks";
    EXPECT_EQ(f->write(bytesBuffer("Q"), 0), 0) << "read-only";

    // From here the object is open for writing.
    EXPECT_EQ(f->reopen(of::binary | of::writeOnly, share), of::binary);
    EXPECT_EQ(f->reopen(0, 0), of::binary | of::writeOnly);
    EXPECT_EQ(f->write(bytesBuffer("Q"), 0), 1);
    ASSERT_TRUE(f->close());
    // The write at the start replaced only "a".
    EXPECT_EQ(readFile(dir.file("r")), "Qbc");

    ASSERT_TRUE(f->open(of::binary, share));
    constexpr int exclusiveCreate = of::binary | of::writeOnly | of::create | 0x400;  // _O_EXCL
    // A failed reopen returns 0 and does not bring back the open it replaced.
    EXPECT_EQ(f->reopen(exclusiveCreate, share), 0) << "the new open fails on an existing file";
    EXPECT_EQ(f->reopen(0, 0), 0);
    EXPECT_EQ(takeText(f->read(0, 0)), "<null>") << "left closed";
}

TEST(File, CopyCrossesChunkBoundariesAndRespectsOverwrite) {
    tempDir dir;
    // Two whole chunks of 51200 bytes and one byte in a third, so both a boundary and a short last
    // chunk are copied.
    const std::string content = pattern(51200 * 2 + 1);
    ASSERT_TRUE(writeFile(dir.file("src"), content));
    auto source = fileAt(dir.file("src"));

    ref<fs::Ifile> copy(source->copyTo(dir.file("dst").c_str(), false));
    ASSERT_TRUE(copy);
    EXPECT_EQ(readFile(dir.file("dst")), content);
    EXPECT_EQ(takeText(copy->read(1, 0)), "<null>") << "the copy comes back closed";
    EXPECT_EQ(source->reopen(0, 0), 0) << "the source is closed after the copy";

    // 200000 bytes is longer than the source's 102401, so a copy that did not truncate would leave
    // old bytes at the end.
    ASSERT_TRUE(writeFile(dir.file("old"), std::string(200000, 'o')));
    EXPECT_EQ(source->copyTo(dir.file("old").c_str(), false), nullptr);
    EXPECT_EQ(readFile(dir.file("old")), std::string(200000, 'o')) << "untouched without overwrite";

    ASSERT_TRUE(source->open(of::text, share));  // an open source is reopened untranslated
    // The pattern holds line-feed bytes, such as byte 38, so a translated read would not make a
    // byte-equal copy.
    ref<fs::Ifile> replaced(source->copyTo(dir.file("old").c_str(), true));
    ASSERT_TRUE(replaced);
    EXPECT_EQ(readFile(dir.file("old")), content) << "longer old content is truncated";
    EXPECT_EQ(source->reopen(0, 0), 0);
}

TEST(File, CopyOfAnEmptyOrMissingSource) {
    tempDir dir;
    ASSERT_TRUE(writeFile(dir.file("empty"), ""));
    ref<fs::Ifile> copy(fileAt(dir.file("empty"))->copyTo(dir.file("e2").c_str(), false));
    ASSERT_TRUE(copy);
    // An empty source still makes the destination file.
    EXPECT_TRUE(fileExists(dir.file("e2")));
    EXPECT_EQ(readFile(dir.file("e2")), "");

    // A missing source makes no destination, even when overwrite is asked.
    EXPECT_EQ(fileAt(dir.file("none"))->copyTo(dir.file("n2").c_str(), true), nullptr);
    EXPECT_FALSE(fileExists(dir.file("n2")));
}

TEST(File, CopyOntoItselfLeavesTheFileWhole) {
    tempDir dir;
    ASSERT_TRUE(writeFile(dir.file("self.bin"), "precious"));
    // A second name for the same file, which comparing names alone would not catch.
    ASSERT_TRUE(CreateHardLinkA(dir.file("link.bin").c_str(), dir.file("self.bin").c_str(), nullptr));
    auto f = fileAt(dir.file("self.bin"));
    // Other letter case, a "." segment and a hard link each name the same file, and copyTo returns
    // null for each.
    for (const std::string& same :
         {dir.file("self.bin"), dir.file("SELF.BIN"), dir.path() + "\\.\\self.bin", dir.file("link.bin")})
        EXPECT_EQ(f->copyTo(same.c_str(), true), nullptr) << same;
    // Overwrite was asked each time, yet the content stays.
    EXPECT_EQ(readFile(dir.file("self.bin")), "precious");
}

TEST(File, RenameMovesOnlyAnOpenFileAndKeepsThePathOnFailure) {
    tempDir dir;
    ASSERT_TRUE(writeFile(dir.file("a"), "data"));
    auto f = fileAt(dir.file("a"));
    // A null name moves nothing and returns the path as it is.
    EXPECT_EQ(std::string(f->rename(nullptr)), dir.file("a"));

    EXPECT_EQ(std::string(f->rename(dir.file("b").c_str())), dir.file("a")) << "closed: nothing changes";
    EXPECT_TRUE(fileExists(dir.file("a")));
    EXPECT_FALSE(fileExists(dir.file("b")));

    ASSERT_TRUE(f->open(of::binary, share));
    // The destination lies in a folder that does not exist.
    std::string impossible = dir.file("missing\\folder\\b");
    EXPECT_EQ(std::string(f->rename(impossible.c_str())), dir.file("a")) << "failed move keeps the path";

    std::string after = f->rename(dir.file("b").c_str());
    // The platform may refuse to move an open file, so the test checks only that the returned path
    // and the files on disk agree.
    EXPECT_EQ(after == dir.file("b"), fileExists(dir.file("b")) && !fileExists(dir.file("a")))
        << "the path follows the file exactly when it moved";
}

TEST(File, SetPathClosesAndMeasuresRemoveDeletes) {
    tempDir dir;
    ASSERT_TRUE(writeFile(dir.file("one"), "1"));
    ASSERT_TRUE(writeFile(dir.file("three"), "333"));
    auto f = fileAt(dir.file("one"));
    ASSERT_TRUE(f->open(of::binary, share));
    // A null path is refused and the size stays 1.
    EXPECT_FALSE(f->setPath(nullptr));
    EXPECT_EQ(f->getSize(), 1u);

    EXPECT_TRUE(f->setPath(dir.file("three").c_str()));
    EXPECT_EQ(f->getSize(), 3u);
    EXPECT_EQ(takeText(f->read(0, 0)), "<null>") << "setPath closes";
    // A path with no file is taken too, and measured as 0.
    EXPECT_TRUE(f->setPath(dir.file("nothing").c_str()));
    EXPECT_EQ(f->getSize(), 0u);

    EXPECT_TRUE(f->setPath(dir.file("three").c_str()));
    EXPECT_TRUE(f->remove());
    EXPECT_FALSE(fileExists(dir.file("three")));
    // The second remove finds no file and reports false.
    EXPECT_FALSE(f->remove());
    EXPECT_FALSE(f->exists());
}

// A file is told from another by the file itself: its identity follows it
// to another name, the open file keeps its own whatever its name holds
// now, and a new file made under the old name is another.
TEST(File, IdentityIsTheFilesNotItsNames) {
    tempDir dir;
    auto f = fileAt(dir.file("a"));
    ASSERT_TRUE(f->open(0x8122, share));
    EXPECT_EQ(f->write(bytesBuffer("partial"), 0), 7);
    fs::fileIdentity open, byName;
    ASSERT_TRUE(f->identify(open));
    // A second object by name identifies the same file while f holds it open, and sees the 7 bytes
    // written through f.
    ASSERT_TRUE(fileAt(dir.file("a"))->identify(byName));
    EXPECT_TRUE(byName.sameFile(open));
    EXPECT_EQ(byName.size, 7u);
    ASSERT_TRUE(f->close());

    fs::fileIdentity closed, moved, made;
    ASSERT_TRUE(f->identify(closed)) << "closed: by its path";
    EXPECT_TRUE(closed.sameFile(open));
    // The rename happens outside the object, so f keeps the old path.
    ASSERT_TRUE(MoveFileA(dir.file("a").c_str(), dir.file("b").c_str()));
    ASSERT_TRUE(fileAt(dir.file("b"))->identify(moved));
    // == is stricter than sameFile. Nothing was written between the two, so they match fully.
    EXPECT_TRUE(moved == closed) << "renamed, the same file";
    ASSERT_TRUE(writeFile(dir.file("a"), "another"));
    // f is closed, so it identifies whatever now has the name "a": the new file.
    ASSERT_TRUE(f->identify(made));
    EXPECT_FALSE(made.sameFile(closed)) << "the same name and size, another file";

    ASSERT_TRUE(f->open(of::binary | of::writeOnly, share));
    // Offset 7 is the end of "another", so the file grows to 8 bytes.
    EXPECT_EQ(f->write(bytesBuffer("x"), 7), 1);
    fs::fileIdentity written;
    ASSERT_TRUE(f->identify(written));
    EXPECT_TRUE(written.sameFile(made));
    EXPECT_FALSE(written == made) << "written to since, it is no longer the file as it was";
    ASSERT_TRUE(f->close());

    fs::fileIdentity none;
    EXPECT_FALSE(fileAt(dir.file("missing"))->identify(none));
    EXPECT_FALSE(fileAt(dir.path())->identify(none)) << "a folder is no file";
}

TEST(File, ExistsDoesNotChangeTheObject) {
    tempDir dir;
    ASSERT_TRUE(writeFile(dir.file("e"), "e"));
    auto f = fileAt(dir.file("e"));
    ASSERT_TRUE(f->open(of::binary, share));
    EXPECT_TRUE(f->exists());
    EXPECT_EQ(takeText(f->read(0, 0)), "e") << "still open";
    EXPECT_FALSE(fileAt(dir.path())->exists()) << "a folder is no file";
}

}  // namespace
}  // namespace vesk::svctest
