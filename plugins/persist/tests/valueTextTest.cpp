// Value texts of the settings files: tags, percent-encoding and reading
// back, without files.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdint>
#include <string>

#include "plugins/persist/valueText.h"
#include "core/string.h"
#include "vesk/data.h"

namespace vesk::persist {
namespace {

// A string value held by the test.
struct heldString {
    // The ref owns the string object for the test's lifetime, so a value made by get() points at a
    // live object.
    explicit heldString(const std::string& text) : object(new string(text.c_str())) {}
    value get() const { return value(object.get()); }
    ref<Istring> object;
};

// When valueText refuses a type, "<no tag>" is returned, which no expected text in the cases
// equals.
std::string encoded(const value& v) {
    std::string text;
    return valueText(v, text) ? percentEncode(text) : "<no tag>";
}

// What a reader gets back from the encoded text.
value readBack(const std::string& encodedText) { return valueFromText(percentDecode(encodedText.c_str())); }

// Strings compare by text, since two string objects with the same text are different objects;
// floats and doubles compare as numbers; every other type compares its raw payload bits.
bool sameValue(const value& a, const value& b) {
    if (a.code != b.code)
        return false;
    if (a.code == vt::stringObject)
        return std::string(a.asString()->c_str()) == b.asString()->c_str();
    if (a.code == vt::floatV)
        return a.payload.f == b.payload.f;
    if (a.code == vt::doubleV)
        return a.payload.d == b.payload.d;
    return a.payload.raw == b.payload.raw;
}

std::string textOf(const value& v) {
    Istring* s = v.asString();
    return s && s->c_str() ? s->c_str() : "<not a string>";
}

TEST(ValueText, EveryTypeIsWrittenAsThePartsOfTheFormatSay) {
    std::string high;
    for (int c = 0x80; c <= 0xFF; ++c)
        high += static_cast<char>(c);
    std::string highEncoded;
    // Each high byte is expected as '%' and two lowercase hex digits, as "%02x" prints them: 0x80
    // gives "%80", 0xE9 gives "%e9".
    for (int c = 0x80; c <= 0xFF; ++c) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02x", c);
        highEncoded += hex;
    }
    // control is built with an explicit length of three; the other texts need none, and empty is a
    // string object with no bytes.
    heldString connect("GNUTELLA CONNECT/0.4\n\n"), mixed("a b%c\nd"), quoted("k=\"v\""), reserved("#<>[\\]^{|}~`"),
        upper(high), empty(""), control(std::string("\x01\x1f\x7f", 3));
    // The expected texts show the writer's rules: the tag in parentheses, blanks, '%', '"', '#',
    // '<', '>' and the other listed bytes as lowercase %xx, while '=' and '/' stay as they are; a
    // NUL char becomes %00, a ulong of 4294967295 prints as -1 and each fraction has six decimals.
    struct {
        value v;
        std::string expected;
    } cases[] = {
        {value('A'), "(char)A"},
        {value('\0'), "(char)%00"},
        {value(static_cast<unsigned char>(0xE9)), "(uchar)%e9"},
        {value(static_cast<short>(-12345)), "(short)-12345"},
        {value(static_cast<unsigned short>(6346)), "(ushort)6346"},
        {value(1L), "(long)1"},
        {value(-7L), "(long)-7"},
        {value(4294967295UL), "(ulong)-1"},
        {value(LLONG_MIN), "(longlong)-9223372036854775808"},
        {value(ULLONG_MAX), "(ulonglong)18446744073709551615"},
        {value(0.1f), "(float)0.100000"},
        {value(2.5), "(double)2.500000"},
        {connect.get(), "(string)GNUTELLA%20CONNECT/0.4%0a%0a"},
        {mixed.get(), "(string)a%20b%25c%0ad"},
        {quoted.get(), "(string)k=%22v%22"},
        {reserved.get(), "(string)%23%3c%3e%5b%5c%5d%5e%7b%7c%7d%7e%60"},
        {upper.get(), "(string)" + highEncoded},
        {control.get(), "(string)%01%1f%7f"},
        {empty.get(), "(string)"},
    };
    // Each expected text must also read back to the value it came from; held takes any object the
    // read returned, so each string made is released at the end of its iteration.
    for (const auto& c : cases) {
        EXPECT_EQ(encoded(c.v), c.expected);
        value back = readBack(c.expected);
        ref<Igeneric> held(back.anyObject());
        EXPECT_TRUE(sameValue(back, c.v)) << c.expected;
    }
}

TEST(ValueText, ReadingGivesTheTypedValues) {
    value d = readBack("(double)2.500000");
    EXPECT_EQ(d.code, vt::doubleV);
    EXPECT_EQ(d.payload.d, 2.5);
    // A ulong reads back from both the writer's signed form and the plain unsigned form.
    EXPECT_EQ(readBack("(ulong)-1").asUlong(), 4294967295UL);
    EXPECT_EQ(readBack("(ulong)4294967295").asUlong(), 4294967295UL);
    EXPECT_EQ(readBack("(long)%20%20-42").asLong(), -42) << "leading blanks, a sign, then digits";
    // A char tag with nothing after it still gives a char, of value 0.
    EXPECT_EQ(readBack("(char)").code, vt::charV);
    EXPECT_EQ(readBack("(char)").asChar(), 0);
    EXPECT_EQ(readBack("(float)0.100000").asFloat(), 0.1f);
}

// Every numeric type, at and past the edges of its range: what fits reads
// as its value, anything else is refused (read as no value), never cut.
TEST(ValueText, NumbersAreTakenOnlyWhenTheyFitTheirType) {
    // raw is compared under a mask of the type's width, so only the bytes the type uses matter:
    // "(short)-32768" must give 0x8000.
    const struct {
        const char* text;
        bool taken;
        std::uint64_t raw;  // the payload taken
    } cases[] = {
        {"(short)-32768", true, static_cast<std::uint16_t>(-32768)},
        {"(short)32767", true, 32767},
        {"(short)32768", false, 0},
        {"(short)-32769", false, 0},
        {"(ushort)0", true, 0},
        {"(ushort)65535", true, 65535},
        {"(ushort)99999", false, 0},
        {"(ushort)65536", false, 0},
        {"(ushort)-1", false, 0},
        {"(ushort)+1", false, 0},
        {"(long)-2147483648", true, 0x80000000u},
        {"(long)2147483647", true, 0x7FFFFFFFu},
        {"(long)2147483648", false, 0},
        {"(long)-2147483649", false, 0},
        {"(ulong)4294967295", true, 0xFFFFFFFFu},
        {"(ulong)-1", true, 0xFFFFFFFFu},  // as the writer writes 4294967295
        {"(ulong)-2147483648", true, 0x80000000u},
        {"(ulong)-5", true, 0xFFFFFFFBu},
        {"(ulong)+5", false, 0},  // only the writer's '-' is a sign of this type
        {"(ulong)4294967296", false, 0},
        {"(ulong)-2147483649", false, 0},
        {"(longlong)-9223372036854775808", true, 0x8000000000000000u},
        {"(longlong)9223372036854775807", true, 0x7FFFFFFFFFFFFFFFu},
        {"(longlong)9223372036854775808", false, 0},
        {"(ulonglong)18446744073709551615", true, UINT64_MAX},
        {"(ulonglong)18446744073709551616", false, 0},
        {"(ulonglong)-1", false, 0},
        {"(long)%20%207", true, 7},
        {"(long)", false, 0},
        {"(long)%20", false, 0},
        {"(long)abc", false, 0},
        {"(long)-42xyz", false, 0},
        {"(long)5%20", false, 0},
        {"(long)5.0", false, 0},
        {"(long)0x10", false, 0},
        {"(short)", false, 0},
        {"(ulonglong)", false, 0},
    };
    // refused starts as the opposite of what is expected, so the check fails unless valueFromText
    // sets it on its own.
    for (const auto& c : cases) {
        bool refused = !c.taken;
        value v = valueFromText(percentDecode(c.text), 0, &refused);
        EXPECT_EQ(refused, !c.taken) << c.text;
        EXPECT_EQ(v.code == vt::empty, !c.taken) << c.text;
        if (c.taken) {
            // 16 bits for short types, 32 for long types, all 64 for the rest: for "(ulong)-5" the
            // masked payload must be 0xFFFFFFFB.
            std::uint64_t mask = v.code == vt::shortV || v.code == vt::ushortV ? 0xFFFFu
                                 : v.code == vt::longV || v.code == vt::ulongV ? 0xFFFFFFFFu
                                                                               : UINT64_MAX;
            EXPECT_EQ(v.payload.raw & mask, c.raw) << c.text;
        }
    }
}

TEST(ValueText, FractionsAreTakenOnlyWhenTheyFitTheirType) {
    const struct {
        const char* text;
        bool taken;
        double value;
    } cases[] = {
        {"(double)2.500000", true, 2.5},
        {"(double)-1e300", true, -1e300},
        {"(double)%20-0.5", true, -0.5},
        {"(double)1e400", false, 0},
        {"(double)", false, 0},
        {"(double)x", false, 0},
        {"(double)1.5kg", false, 0},
        {"(double)inf", false, 0},
        {"(float)1.000000", true, 1.0},
        {"(float)-0.5", true, -0.5},
        {"(float)1e39", false, 0},  // past the largest float
        {"(float)-1e39", false, 0},
        {"(float)nan", false, 0},
        {"(float)1.0.0", false, 0},
    };
    for (const auto& c : cases) {
        // As above, refused starts opposite to the expected outcome; a refused fraction must also
        // leave the value empty.
        bool refused = !c.taken;
        value v = valueFromText(percentDecode(c.text), 0, &refused);
        EXPECT_EQ(refused, !c.taken) << c.text;
        if (!c.taken) {
            EXPECT_EQ(v.code, vt::empty) << c.text;
        } else if (v.code == vt::floatV) {
            EXPECT_EQ(v.payload.f, static_cast<float>(c.value)) << c.text;
        } else {
            EXPECT_EQ(v.code, vt::doubleV) << c.text;
            EXPECT_EQ(v.payload.d, c.value) << c.text;
        }
    }
}

TEST(ValueText, OnlyANumberThatDoesNotFitIsRefused) {
    for (const char* text : {"(long)7", "(char)", "(uchar)x", "(string)99999", "abc", "(bogus)1", ""}) {
        // refused starts true, so each check passes only if the call clears it: texts that are not
        // numbers, unknown tags, untagged and empty texts are no refusal.
        bool refused = true;
        value v = valueFromText(percentDecode(text), 0, &refused);
        ref<Igeneric> held(v.anyObject());
        EXPECT_FALSE(refused) << text;
    }
}

TEST(ValueText, TextsWithoutAKnownTagGiveNothing) {
    for (const char* text : {"abc", "", "(bogus)1", "long)1", "x(long)7", "(Long)1"})
        EXPECT_EQ(readBack(text).code, vt::empty) << text;
    // The second argument is where reading starts: 1 skips the 'x'; 50 lies past the end of the
    // seven-byte text and gives nothing.
    EXPECT_EQ(valueFromText("x(long)7", 1).asLong(), 7) << "the tag may start further in";
    EXPECT_EQ(valueFromText("(long)7", 50).code, vt::empty);
}

TEST(ValueText, TypesWithoutATagAreNotWritten) {
    char bytes[] = "x";
    std::string out;
    // A bare C string, a raw pointer, a null object, a string value without its object and an
    // empty value: for each, valueText returns false.
    EXPECT_FALSE(valueText(value(static_cast<const char*>("text")), out));
    EXPECT_FALSE(valueText(value(static_cast<void*>(bytes)), out));
    EXPECT_FALSE(valueText(value(static_cast<Igeneric*>(nullptr)), out));
    EXPECT_FALSE(valueText(value(static_cast<Istring*>(nullptr)), out)) << "a string value without its object";
    EXPECT_FALSE(valueText(value(), out));
}

TEST(ValueText, DecodingIsSafeOnDamagedEscapes) {
    struct {
        const char* in;
        std::string out;
    } cases[] = {
        {"%4A%4a", "JJ"},     // either case
        {"a%00b", "ab"},      // a zero byte is dropped
        {"a%zzb", "ab"},      // no hexadecimal number: nothing
        {"a%4gb", "ab"},
        {"ab%", "ab"},        // cut off by the end
        {"ab%4", "ab"},
        {"%%41", "1"},        // "%%4" is no number, then "1"
        {"plain", "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(percentDecode(c.in), c.out) << c.in;
    EXPECT_EQ(percentDecode(nullptr), "");
}

TEST(ValueText, LongTextsAndNumbersAreKeptWhole) {
    // One space in the middle makes the encoded text two bytes longer than the input, and the
    // whole 5000 bytes must survive encoding and decoding.
    std::string longText(5000, 'x');
    longText[2500] = ' ';
    heldString s(longText);
    std::string e = encoded(s.get());
    value back = readBack(e);
    ref<Igeneric> held(back.anyObject());
    EXPECT_EQ(textOf(back), longText);

    // DBL_MAX printed with "%f" has over 300 digits and must read back exactly; -1e-7 printed with
    // six decimals keeps no nonzero digit and reads as zero.
    value huge = readBack(encoded(value(DBL_MAX)));
    EXPECT_EQ(huge.payload.d, DBL_MAX) << "a \"%f\" text of over 300 digits";
    EXPECT_EQ(readBack(encoded(value(-1e-7))).payload.d, 0.0) << "six decimals";
}

}  // namespace
}  // namespace vesk::persist
