// The helpers several modules share: lower-casing, words placed into a
// language's text, decimal numbers by width, file names the system treats
// specially, the current directory, and the share list's path and profile
// reading.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/currentDirectory.h"
#include "core/decimalText.h"
#include "core/fileNames.h"
#include "core/shareList.h"
#include "core/text.h"
#include "testing/testPaths.h"

namespace vesk {
namespace {

using vesk::testing::tempDir;

// The share engine compared paths lower-cased by the C run-time and the
// manager by A-Z alone: both must keep giving the same form.
TEST(LowerCase, EveryByteAsTheRunTimeLowerCasesIt) {
    // Bytes 1 to 255, one at a time; 0 is left out because the run-time's string would end at it.
    for (int c = 1; c < 256; ++c) {
        char runTime[2] = {static_cast<char>(c), '\0'};
        // _strlwr works in place in the current locale, so this comparison holds only while the
        // test runs in the "C" locale.
        _strlwr(runTime);
        EXPECT_EQ(lowerCase(std::string(1, static_cast<char>(c))), std::string(runTime)) << "byte " << c;
    }
    // The byte 0xC4 is kept as it stands: only A to Z change, whatever the byte above 0x7F.
    EXPECT_EQ(lowerCase("C:\\Music\\\xC4rger.MP3"), "c:\\music\\\xC4rger.mp3");
    EXPECT_EQ(lowerCase(std::string("A\0B", 3)), std::string("a\0b", 3)) << "bytes after a NUL too";
    EXPECT_EQ(lowerCase(""), "");
}

// A language's text places words by number, in its own order; its percent
// signs are never a printf format.
TEST(FillPlaces, EachPlaceTakesItsPart) {
    struct row {
        const char* format;
        const char* filled;
    } rows[] = {
        {"%1: \"%2\" from %3 to %4, stays %5.", "A: \"b\" from c to d, stays e."},
        {"%2 before %1", "b before A"},
        {"%1%1", "AA"},
        {"%9 and %6", " and "},  // a place without its part
        {"100% %s %d %n", "100% %s %d %n"},
        {"%0 %", "%0 %"},
        {"", ""},
    };
    // Every format gets the same five parts, so %1 is "A" and %5 is "e"; "%9" and "%6" have no
    // part and become nothing.
    for (const row& r : rows)
        EXPECT_EQ(fillPlaces(r.format, {"A", "b", "c", "d", "e"}), r.filled) << r.format;
}

// Every byte: the digits and both cases of a to f, nothing next to them.
TEST(HexDigitValue, OnlyTheSixteenDigitsInEitherCase) {
    const std::string digits = "0123456789abcdef", upper = "ABCDEF";
    for (int c = 0; c < 256; ++c) {
        char byte = static_cast<char>(c);
        std::size_t at = digits.find(byte);
        // Only a byte that is not among the lower-case digits is looked up among A to F, whose
        // values start at 10.
        if (at == std::string::npos && upper.find(byte) != std::string::npos)
            at = 10 + upper.find(byte);
        int expected = at == std::string::npos ? -1 : static_cast<int>(at);
        EXPECT_EQ(hexDigitValue(byte), expected) << c;
    }
}

// Every edge where a reader that cuts or wraps would take a wrong number.
TEST(DecimalText, UnsignedIsTakenOnlyWhenItIsDigitsThatFit) {
    // Each case's most is the largest value of one width, and the cases sit on both sides of that
    // edge: 65535 is taken and 65536 refused, and likewise for 32 and 64 bits.
    const struct {
        const char* text;
        std::uint64_t most;
        bool taken;
        std::uint64_t value;
    } cases[] = {
        {"0", 65535, true, 0},
        {"65535", 65535, true, 65535},
        {"0065535", 65535, true, 65535},
        {"65536", 65535, false, 0},
        {"99999", 65535, false, 0},
        {"4294967295", 0xFFFFFFFFu, true, 0xFFFFFFFFu},
        {"4294967296", 0xFFFFFFFFu, false, 0},
        {"18446744073709551615", UINT64_MAX, true, UINT64_MAX},
        {"18446744073709551616", UINT64_MAX, false, 0},
        {"99999999999999999999999", UINT64_MAX, false, 0},
        {"", 65535, false, 0},
        {"-1", 65535, false, 0},
        {"+1", 65535, false, 0},
        {" 1", 65535, false, 0},
        {"1 ", 65535, false, 0},
        {"12abc", 65535, false, 0},
        {"0x10", 65535, false, 0},
    };
    for (const auto& c : cases) {
        // No case yields 777, so a refusal that still wrote to the result would show.
        std::uint64_t value = 777;
        EXPECT_EQ(readUnsignedDecimal(c.text, c.most, value), c.taken) << "'" << c.text << "'";
        EXPECT_EQ(value, c.taken ? c.value : 777u) << "'" << c.text << "': a refusal leaves the result alone";
    }
}

TEST(DecimalText, SignedIsTakenOnlyWithinItsRange) {
    // least and most set the range: "-0" is taken as 0, while "0" and "-1" fall outside 1 to 10
    // and are refused.
    const struct {
        const char* text;
        std::int64_t least, most;
        bool taken;
        std::int64_t value;
    } cases[] = {
        {"-32768", -32768, 32767, true, -32768},
        {"32767", -32768, 32767, true, 32767},
        {"+32767", -32768, 32767, true, 32767},
        {"32768", -32768, 32767, false, 0},
        {"-32769", -32768, 32767, false, 0},
        {"-0", -32768, 32767, true, 0},
        {"-9223372036854775808", INT64_MIN, INT64_MAX, true, INT64_MIN},
        {"9223372036854775807", INT64_MIN, INT64_MAX, true, INT64_MAX},
        {"9223372036854775808", INT64_MIN, INT64_MAX, false, 0},
        {"-9223372036854775809", INT64_MIN, INT64_MAX, false, 0},
        {"-1", 1, 10, false, 0},
        {"0", 1, 10, false, 0},
        {"-", -10, 10, false, 0},
        {"--1", -10, 10, false, 0},
        {"", -10, 10, false, 0},
        {"5.0", -10, 10, false, 0},
    };
    for (const auto& c : cases) {
        std::int64_t value = 777;
        EXPECT_EQ(readSignedDecimal(c.text, c.least, c.most, value), c.taken) << "'" << c.text << "'";
        EXPECT_EQ(value, c.taken ? c.value : 777) << "'" << c.text << "'";
    }
}

TEST(DecimalText, AFractionIsTakenOnlyWhenItIsWholeAndFinite) {
    const struct {
        const char* text;
        bool taken;
        double value;
    } cases[] = {
        {"2.500000", true, 2.5},
        {"-0.100000", true, -0.1},
        {"+7", true, 7.0},
        {"5.", true, 5.0},
        {".5", true, 0.5},
        {"1e3", true, 1000.0},
        {"1.5E-2", true, 0.015},
        {"1e-400", true, 0.0},  // below the smallest: the nearest
        {"1e400", false, 0},
        {"-1e400", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {".", false, 0},
        {"e5", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {"1.5x", false, 0},
        {"1.2.3", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"inf", false, 0},
        {"nan", false, 0},
        {"0x10", false, 0},
    };
    for (const auto& c : cases) {
        double value = 777;
        EXPECT_EQ(readDecimalFraction(c.text, value), c.taken) << "'" << c.text << "'";
        EXPECT_EQ(value, c.taken ? c.value : 777) << "'" << c.text << "'";
    }
    std::string largest(309, '9');  // past the largest double, in plain digits
    double value = 777;
    EXPECT_FALSE(readDecimalFraction(largest, value));
    // The 309 digits before the point pass the syntax check, and strtod reads them as a finite
    // value, unlike the 309 nines above, which pass the syntax but overflow.
    EXPECT_TRUE(readDecimalFraction("179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368.000000", value));
    EXPECT_EQ(value, 1.7976931348623157e308) << "the largest double as six decimals write it";
}

// Both edges are covered: "0" fits in 16 bits but is refused as a port, and "65536" is one past
// the largest.
TEST(DecimalText, APortIsOneTo65535) {
    const struct {
        const char* text;
        bool taken;
        std::uint16_t port;
    } cases[] = {
        {"1", true, 1},      {"6346", true, 6346}, {"65535", true, 65535}, {"0", false, 0},
        {"65536", false, 0}, {"71882", false, 0},  {"-1", false, 0},       {"", false, 0},
        {"/x", false, 0},    {"80/", false, 0},
    };
    for (const auto& c : cases) {
        // 9 is the port's value before the call; a refused text must leave it as it was.
        std::uint16_t port = 9;
        EXPECT_EQ(readPort(c.text, port), c.taken) << "'" << c.text << "'";
        EXPECT_EQ(port, c.taken ? c.port : 9) << "'" << c.text << "'";
    }
}

class CurrentDirectory : public ::testing::Test {
protected:
    // The current directory belongs to the whole process, so it is saved here and restored in
    // TearDown; otherwise a test that changes it would leave it changed for the tests after.
    void SetUp() override { ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, before_), 0u); }
    void TearDown() override { SetCurrentDirectoryA(before_); }

    // A folder under base whose path is exactly length characters.
    std::string folderOfLength(const std::string& base, size_t length) {
        // length - base.size() - 1 'q' characters follow the backslash, so the path is exactly
        // length characters; for example, a base of 20 characters and a length of 250 give 229 of
        // them. length must be greater than base.size().
        std::string path = base + "\\" + std::string(length - base.size() - 1, 'q');
        EXPECT_TRUE(CreateDirectoryA(path.c_str(), nullptr)) << path.size();
        return path;
    }

    // A temporary folder that serves as the base of the deep path.
    tempDir base_;
    char before_[MAX_PATH] = {};
};

TEST(FileNames, DeviceNamesWhateverTheirCaseAndExtension) {
    struct row {
        const char* name;
        bool device;
    } rows[] = {
        {"CON", true},       {"con.txt", true},    {"Nul.tar.gz", true}, {"aux .mp3", true},
        {"PRN", true},       {"com1", true},       {"LPT9.log", true},   {"conin$", true},
        {"CONOUT$.x", true}, {"com0.txt", false},  {"com10.txt", false}, {"lpt", false},
        {"console", false},  {"conx.txt", false},  {" con", false},      {"", false},
        {".con", false},     {"nul_x.txt", false},
    };
    // " con" is not a device, since only blanks at the end of the stem are dropped; "com0" and
    // "com10" are outside the single digit 1 to 9.
    for (const row& r : rows)
        EXPECT_EQ(isDeviceName(r.name), r.device) << r.name;
}

TEST(FileNames, CharactersNoNameMayHold) {
    std::string refused;
    // Refused bytes from 0x20 up are gathered in byte order, so the expected text lists the nine
    // of them in that order.
    for (int c = 1; c < 256; ++c)
        if (isRefusedNameCharacter(static_cast<unsigned char>(c)) && c >= 0x20)
            refused += static_cast<char>(c);
    EXPECT_EQ(refused, "\"*/:<>?\\|");
    // Every control byte is refused, 0 included.
    for (int c = 0; c < 0x20; ++c)
        EXPECT_TRUE(isRefusedNameCharacter(static_cast<unsigned char>(c))) << c;
    // 0x7F and the bytes above it are not control characters under this rule.
    EXPECT_FALSE(isRefusedNameCharacter(0x7F));
    EXPECT_FALSE(isRefusedNameCharacter(0xE9));
}

TEST_F(CurrentDirectory, IsReadWholeWhateverItsLength) {
    ASSERT_TRUE(SetCurrentDirectoryA(base_.path().c_str()));
    EXPECT_EQ(currentDirectory(), base_.path());
    // The path is 250 characters long, so currentDirectory must return it whole rather than cut.
    std::string deep = folderOfLength(base_.path(), 250);
    ASSERT_TRUE(SetCurrentDirectoryA(deep.c_str()));
    EXPECT_EQ(currentDirectory(), deep);
    // The directory is left before it is removed, because a process's current directory cannot be
    // removed.
    SetCurrentDirectoryA(before_);
    RemoveDirectoryA(deep.c_str());
}

TEST(ShareList, PathIsTheListInTheFolderWhenItFitsThePathLimit) {
    const std::string fits(MAX_PATH - 1 - 13, 'f');  // + "\pelloran.ini" is 259 characters
    struct {
        std::string folder, path;
    } cases[] = {
        {"C:\\client", "C:\\client\\pelloran.ini"},
        {"C:\\", "C:\\pelloran.ini"},
        {"", ""},
        {fits, fits + "\\pelloran.ini"},
        {fits + "g", ""},  // 260 characters: the profile calls would read another file
        {std::string(400, 'x'), ""},
    };
    // An empty folder, and any folder whose list path would pass 259 characters, give an empty
    // path.
    for (const auto& c : cases)
        EXPECT_EQ(shareListIn(c.folder), c.path) << c.folder.size() << " characters";
}

TEST(ShareList, RecursionFlagAsAnyWriterSpelledIt) {
    struct {
        const char* text;
        bool recursive;
    } cases[] = {{"1", true},  {"TRUE", true}, {"t", true},   {"true", true}, {"0", false},
                 {"yes", false}, {"", false},  {"11", false}, {" 1", false}};
    // "11" and " 1" read as false, so a longer or padded 1 does not count.
    for (const auto& c : cases)
        EXPECT_EQ(readsAsTrue(c.text), c.recursive) << '"' << c.text << '"';
}

TEST(ShareList, ProfileReadingOfAFileAndOfNoFile) {
    tempDir dir;
    std::string file = dir.file("pelloran.ini");
    // Share0 holds one key and Empty holds none, so the checks below tell a section with keys from
    // one without.
    ASSERT_TRUE(vesk::testing::writeFile(file, "[Share0]\r\nPath=C:\\music\\\r\n[Empty]\r\n"));
    EXPECT_TRUE(sectionExists(file, "Share0"));
    EXPECT_TRUE(sectionExists(file, "SHARE0")) << "section names ignore case";
    EXPECT_FALSE(sectionExists(file, "Empty"));
    EXPECT_FALSE(sectionExists(file, "Share1"));
    EXPECT_EQ(profileText(file, "Share0", "Path", "", 260), "C:\\music\\");
    EXPECT_EQ(profileText(file, "Share0", "Path", "", 5), "C:\\m") << "cut to the size, NUL included";
    EXPECT_EQ(profileText(file, "Share0", "Recursive", "0", 260), "0");
    // When the file is missing, the default is returned, here "C:\".
    EXPECT_EQ(profileText(dir.file("missing.ini"), "DIR", "TEMP", "C:\\", 260), "C:\\");

    // No file name: the profile calls would read the system's own file.
    EXPECT_FALSE(sectionExists("", "windows"));
    EXPECT_EQ(profileText("", "windows", "load", "fallback", 260), "fallback");
}

}  // namespace
}  // namespace vesk
