/*
 * Small text helpers that keep no state: lower-casing of A-Z only, filling numbered places in a
 * language's format, hex digit values, null read as empty text, and the system's message for an
 * error number.
 */
#include "core/text.h"

#include <windows.h>

namespace vesk {

std::string lowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string fillPlaces(const std::string& format, std::initializer_list<std::string> parts) {
    std::string filled;
    for (std::size_t i = 0; i < format.size(); ++i) {
        char next = i + 1 < format.size() ? format[i + 1] : '\0';
        // A '%' that is not followed by 1 to 9 is copied as it stands, so "100%" and "%0" pass
        // through unchanged.
        if (format[i] != '%' || next < '1' || next > '9') {
            filled += format[i];
            continue;
        }
        auto place = static_cast<std::size_t>(next - '1');
        if (place < parts.size())
            filled += parts.begin()[place];
        // Skips the place's digit, so "%1%1" filled with "A" gives "AA".
        ++i;
    }
    return filled;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string textOf(const char* text) { return text ? text : ""; }

const char* textOrEmpty(Istring* s) {
    const char* text = s ? s->c_str() : nullptr;
    return text ? text : "";
}

std::string SystemMessage(std::uint32_t error) {
    char text[512] = {};
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                             text, sizeof text, nullptr);
    // FormatMessageA returns 0 when it has no text; a count that is not below the buffer's size is
    // also taken as no message.
    std::string message(text, n < sizeof text ? n : 0);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return message;
}

}  // namespace vesk
