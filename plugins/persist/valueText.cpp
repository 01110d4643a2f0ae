/*
 * Converts settings values to tagged text and back. valueText picks a value's tag from the tags
 * table by its type code and appends the payload's text. percentEncode and percentDecode wrap that
 * text for the file. valueFromText matches decoded text against the same table and parses the rest
 * by type. A code must appear in the table and in each switch to round-trip; refusedNumberLine
 * builds the log line for a number that valueFromText refused.
 */
#include "plugins/persist/valueText.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "core/decimalText.h"
#include "core/string.h"
#include "core/text.h"
#include "vesk/data.h"

namespace vesk::persist {

namespace {

// The tags in the order a text is compared with them.
struct tagInfo {
    const char* tag;
    std::uint32_t code;
};
// Every tag ends in ')', so no tag is a prefix of another and at most one entry matches a given
// text.
const tagInfo tags[] = {
    {"(char)", vt::charV},        {"(uchar)", vt::ucharV},   {"(short)", vt::shortV},
    {"(ushort)", vt::ushortV},    {"(long)", vt::longV},     {"(ulong)", vt::ulongV},
    {"(longlong)", vt::longlongV}, {"(ulonglong)", vt::ulonglongV}, {"(float)", vt::floatV},
    {"(double)", vt::doubleV},    {"(string)", vt::stringObject},
};

// A linear search; a code with no entry gives nullptr, which valueText turns into false.
const char* tagOf(std::uint32_t code) {
    for (const tagInfo& t : tags)
        if (t.code == code)
            return t.tag;
    return nullptr;
}

// "%f": six decimals, however long the integer part.
std::string fixedText(double d) {
    std::vector<char> text(64);
    // snprintf reports the length it needed, so a value such as 1e300 (301 integer digits plus
    // ".000000") fails the first pass and fits after one resize to n+1; a negative result doubles
    // the buffer instead.
    for (;;) {
        int n = std::snprintf(text.data(), text.size(), "%f", d);
        if (n >= 0 && static_cast<size_t>(n) < text.size())
            return std::string(text.data(), n);
        text.resize(n >= 0 ? static_cast<size_t>(n) + 1 : text.size() * 2);
    }
}

bool mustEscape(unsigned char c) {
    // c == 0 is caught by c <= 0x20 before strchr, which would otherwise match the list's
    // terminating NUL.
    return c <= 0x20 || c >= 0x7F || std::strchr("\"#%<>[\\]^{|}~`", c);
}

// The number's text after the tag: blanks before it are skipped, as the
// format has always allowed; nothing may follow it.
std::string_view numberText(const char* p) {
    // Skips the blank and '\t' through '\r': tab, line feed, vertical tab, form feed and carriage
    // return.
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    return std::string_view(p);
}

// A number of the tag's type, or an empty value when the text is none or
// does not fit: a sign is no part of an unsigned type, except the '-' of
// unsigned longs, written as the signed text of their 32 bits.
value numberValue(std::uint32_t code, std::string_view text) {
    std::int64_t n = 0;
    std::uint64_t u = 0;
    double d = 0;
    switch (code) {
    case vt::shortV:
        return readSignedDecimal(text, INT16_MIN, INT16_MAX, n) ? value(static_cast<short>(n)) : value();
    case vt::ushortV:
        return readUnsignedDecimal(text, UINT16_MAX, u) ? value(static_cast<unsigned short>(u)) : value();
    case vt::longV:
        return readSignedDecimal(text, INT32_MIN, INT32_MAX, n) ? value(static_cast<long>(n)) : value();
    case vt::ulongV:
        // The range reaches below zero, and the 32-bit cast wraps the result, so "-1" reads back
        // as 4294967295, the form valueText writes; "+5" is refused.
        return text.substr(0, 1) != "+" && readSignedDecimal(text, INT32_MIN, UINT32_MAX, n)
                   ? value(static_cast<unsigned long>(static_cast<std::uint32_t>(n)))
                   : value();
    case vt::longlongV:
        return readSignedDecimal(text, INT64_MIN, INT64_MAX, n) ? value(static_cast<long long>(n)) : value();
    case vt::ulonglongV:
        return readUnsignedDecimal(text, UINT64_MAX, u) ? value(static_cast<unsigned long long>(u)) : value();
    case vt::floatV:
        // Checking the magnitude before the cast to float means "1e39" gives an empty value.
        return readDecimalFraction(text, d) && std::fabs(d) <= FLT_MAX ? value(static_cast<float>(d)) : value();
    case vt::doubleV:
        return readDecimalFraction(text, d) ? value(d) : value();
    default:
        return value();
    }
}

value stringValue(const char* text) {
    // With nothrow, a failed allocation gives an empty value rather than an exception.
    Istring* s = new (std::nothrow) string(text);
    return s ? value(s) : value();
}

}  // namespace

bool valueText(const value& v, std::string& out) {
    const char* tag = tagOf(v.code);
    if (!tag)
        return false;
    const auto& p = v.payload;
    std::string text;
    switch (v.code) {
    case vt::charV: text.assign(1, p.c); break;
    case vt::ucharV: text.assign(1, static_cast<char>(p.uc)); break;
    case vt::shortV: text = std::to_string(p.s); break;
    case vt::ushortV: text = std::to_string(p.us); break;
    case vt::longV: text = std::to_string(p.l); break;
    case vt::ulongV: text = std::to_string(static_cast<long>(p.ul)); break;  // "-1" for 4294967295
    case vt::longlongV: text = std::to_string(p.ll); break;
    case vt::ulonglongV: text = std::to_string(p.ull); break;
    case vt::floatV: text = fixedText(static_cast<double>(p.f)); break;
    case vt::doubleV: text = fixedText(p.d); break;
    case vt::stringObject:
        if (!p.string)
            return false;
        // A null c_str leaves the text empty, so the result is just "(string)".
        if (const char* s = p.string->c_str())
            text = s;
        break;
    default: return false;
    }
    // The result is not encoded; a caller that stores it passes it through percentEncode.
    out = tag + text;
    return true;
}

std::string percentEncode(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (mustEscape(c)) {
            out += '%';
            // High nibble first: a blank (0x20) becomes "%20".
            out += digits[c >> 4];
            out += digits[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string percentDecode(const char* text) {
    std::string out;
    if (!text)
        return out;
    for (const char* p = text; *p;) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        ++p;
        // A digit is consumed only before the terminator, so a cut escape never reads past the
        // end: a trailing "%4" gives high 4 and low -1 and adds nothing.
        int high = *p ? hexDigitValue(*p++) : -1;
        int low = *p ? hexDigitValue(*p++) : -1;
        // The (high | low) test drops %00, so the output never holds a NUL byte.
        if (high >= 0 && low >= 0 && (high | low))
            out += static_cast<char>(high * 16 + low);
    }
    return out;
}

value valueFromText(const std::string& decoded, size_t tagAt, bool* refused) {
    if (refused)
        *refused = false;
    // An offset at or past the end gives an empty value with refused still false.
    if (tagAt >= decoded.size())
        return value();
    const char* at = decoded.c_str() + tagAt;
    for (const tagInfo& t : tags) {
        size_t tagLength = std::strlen(t.tag);
        if (std::strncmp(at, t.tag, tagLength) != 0)
            continue;
        const char* rest = at + tagLength;  // after the tag's ')'
        switch (t.code) {
        // The byte right after ')' is taken, which is '\0' when nothing follows the tag.
        case vt::charV: return value(static_cast<char>(*rest));
        case vt::ucharV: return value(static_cast<unsigned char>(*rest));
        case vt::stringObject: return stringValue(rest);
        default: break;
        }
        value number = numberValue(t.code, numberText(rest));
        // Only number tags set refused; char, string and unrecognised tags leave it false.
        if (refused)
            *refused = number.code == vt::empty;
        return number;
    }
    return value();
}

std::string refusedNumberLine(const std::string& file, const std::string& name, const std::string& decoded) {
    const size_t shown = 64;
    // Cutting happens after encoding, so an escape may be split at byte 64 before "..." is added.
    auto cut = [&](const std::string& text) { return text.size() > shown ? text.substr(0, shown) + "..." : text; };
    return "PERSIST: " + file + " " + cut(percentEncode(name)) + " holds " + cut(percentEncode(decoded)) +
           ", no number of its type: read as absent";
}

}  // namespace vesk::persist
