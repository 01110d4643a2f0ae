// Decimal numbers from outside (a file, a peer, a person), read by the width
// they must fit. A text that is no number, or whose value does not fit, is
// refused, never cut down to fit.
#pragma once

#include <cstdint>
#include <string_view>

namespace vesk {

// Only decimal digits, at least one, and a value from 0 to most.
bool readUnsignedDecimal(std::string_view digits, std::uint64_t most, std::uint64_t& out);

// An optional '-' or '+', then as readUnsignedDecimal, with a value from
// least to most.
bool readSignedDecimal(std::string_view text, std::int64_t least, std::int64_t most, std::int64_t& out);

// A port as peers, files and people write it: digits only, 1 to 65535.
bool readPort(std::string_view digits, std::uint16_t& port);

// A decimal fraction: an optional '-' or '+', digits with at most one point
// (a digit at least on one side), then an optional exponent ('e' or 'E', a
// sign, digits). No blanks, no "inf", "nan" or hexadecimal form, and no
// value beyond a double's range; one too small is taken as the nearest.
bool readDecimalFraction(std::string_view text, double& out);

}  // namespace vesk
