// Text helpers every module may use.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "vesk/data.h"

namespace vesk {

// The text with the ASCII letters A-Z lower-cased and every other byte
// kept. Paths are compared in this form by the share engine and the
// manager; it is what the C run-time's lower-casing does in the "C" locale,
// which no module leaves, so lists written by either read the same.
std::string lowerCase(std::string text);

// The format with each "%1" to "%9" replaced by that part (counted from 1;
// a place without its part is left out), as a language module's texts
// place words: never a printf format from outside.
std::string fillPlaces(const std::string& format, std::initializer_list<std::string> parts);

// The value of a hexadecimal digit in either case, 0 to 15; -1 for any
// other character.
int hexDigitValue(char c);

// The system's text for an error number, without its line end; empty when
// the system has none.
std::string SystemMessage(std::uint32_t error);

// The text, or "" for null.
std::string textOf(const char* text);
// A string object's text, or "" when there is no object or no text.
const char* textOrEmpty(Istring* s);

}  // namespace vesk
