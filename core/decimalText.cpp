#include "core/decimalText.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace vesk {

namespace {

// The digits' value when it is at most most; false on any other character,
// on no digit at all and past most (so no overflow is ever reached).
bool digitsValue(std::string_view digits, std::uint64_t most, std::uint64_t& out) {
    if (digits.empty())
        return false;
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (most - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    out = value;
    return true;
}

// The length of the run of digits at the start of the text.
std::size_t digitRun(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9')
        ++n;
    return n;
}

// The text is a decimal fraction as readDecimalFraction takes it.
bool isDecimalFraction(std::string_view text) {
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    std::size_t whole = digitRun(text);
    text.remove_prefix(whole);
    std::size_t part = 0;
    if (!text.empty() && text.front() == '.') {
        text.remove_prefix(1);
        part = digitRun(text);
        text.remove_prefix(part);
    }
    if (whole + part == 0)
        return false;
    if (!text.empty() && (text.front() == 'e' || text.front() == 'E')) {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+'))
            text.remove_prefix(1);
        std::size_t exponent = digitRun(text);
        if (exponent == 0)
            return false;
        text.remove_prefix(exponent);
    }
    return text.empty();
}

}  // namespace

bool readUnsignedDecimal(std::string_view digits, std::uint64_t most, std::uint64_t& out) {
    return digitsValue(digits, most, out);
}

bool readSignedDecimal(std::string_view text, std::int64_t least, std::int64_t most, std::int64_t& out) {
    if (least > most)
        return false;
    bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    // The magnitude allowed on this side of zero, in unsigned arithmetic so
    // that the least 64-bit number has one too.
    std::uint64_t room = negative ? (least < 0 ? 0 - static_cast<std::uint64_t>(least) : 0)
                                  : (most > 0 ? static_cast<std::uint64_t>(most) : 0);
    std::uint64_t magnitude = 0;
    if (!digitsValue(text, room, magnitude))
        return false;
    std::int64_t value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    if (value < least || value > most)
        return false;  // a zero outside a range that holds none
    out = value;
    return true;
}

bool readDecimalFraction(std::string_view text, double& out) {
    if (!isDecimalFraction(text))
        return false;
    // strtod needs its terminator; the syntax is checked, so it reads all.
    std::string whole(text);
    double value = std::strtod(whole.c_str(), nullptr);
    if (!std::isfinite(value))
        return false;  // past the largest double
    out = value;
    return true;
}

bool readPort(std::string_view digits, std::uint16_t& port) {
    std::uint64_t value = 0;
    if (!digitsValue(digits, std::numeric_limits<std::uint16_t>::max(), value) || value == 0)
        return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

}  // namespace vesk
