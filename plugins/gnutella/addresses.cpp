/*
 * Stateless helpers that convert between addresses and their text, identifiers and hex, and host
 * and port texts, and judge whether each is usable. Strict readers refuse bad text whole and leave
 * their output untouched. Lenient ones cut or wrap instead: SplitHostPort cuts the host and masks
 * the port, and DecimalValue wraps. Dotted parsing and port reading rely on parseDottedIpv4 and
 * readPort from the core headers.
 */
#include "plugins/gnutella/addresses.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/decimalText.h"
#include "core/dottedAddress.h"
#include "core/text.h"

namespace vesk::gnutella {

namespace {

// Longest part of a dotted text, and of a port text, that is read at all.
constexpr std::size_t partLimit = 11;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isLabelCharacter(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// Labels of letters, digits and hyphens split by single dots.
bool isHostName(const std::string& name) {
    // Starting as empty makes a leading dot or an empty name fail; "a..b" fails at its second dot,
    // and a trailing dot fails at the final check.
    bool labelEmpty = true;
    for (char c : name) {
        if (c == '.') {
            if (labelEmpty)
                return false;
            labelEmpty = true;
        } else if (isLabelCharacter(c)) {
            labelEmpty = false;
        } else {
            return false;
        }
    }
    return !labelEmpty;
}

}  // namespace

unsigned DecimalValue(const char* from, const char* to) {
    // Skips space and the characters '\t' through '\r', the blanks of the C locale's isspace.
    while (from < to && (*from == ' ' || (*from >= '\t' && *from <= '\r')))
        ++from;
    bool negative = from < to && *from == '-';
    if (from < to && (*from == '-' || *from == '+'))
        ++from;
    unsigned n = 0;
    for (; from < to && *from >= '0' && *from <= '9'; ++from)
        n = n * 10 + static_cast<unsigned>(*from - '0');
    // Negation is done in unsigned arithmetic: "-5" gives 2^32 - 5, and "4294967297" wraps to 1.
    return negative ? 0u - n : n;
}

int IpToText(const unsigned char* address, char* out) {
    if (!address || !out)
        return -1;
    // Each byte prints at most three digits, so the longest text is 15 characters plus the
    // terminator.
    std::snprintf(out, addressTextSize, "%u.%u.%u.%u", address[0], address[1], address[2], address[3]);
    return 0;
}

int TextToIp(const char* text, unsigned char* out) {
    std::uint32_t address = 0;
    if (!out || !parseDottedIpv4(text, &address))
        return -1;
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(address >> (24 - 8 * i) & 0xFF);
    return 0;
}

int IdToHex(const unsigned char* id, char* out) {
    if (!id || !out)
        return -1;
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < 16; ++i) {
        // The high nibble comes first, so byte 0x3C becomes "3C".
        out[2 * i] = digits[id[i] >> 4];
        out[2 * i + 1] = digits[id[i] & 0x0F];
    }
    out[32] = '\0';
    return 0;
}

bool HexToId(std::string_view hex, unsigned char* id) {
    // Digits are decoded into a local array first, so a bad character at any position leaves id
    // unchanged.
    unsigned char read[16];
    if (!id || hex.size() != 2 * sizeof read)
        return false;
    for (std::size_t i = 0; i < sizeof read; ++i) {
        int high = hexDigitValue(hex[2 * i]);
        int low = hexDigitValue(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        read[i] = static_cast<unsigned char>(high << 4 | low);
    }
    std::memcpy(id, read, sizeof read);
    return true;
}

bool IsPrivateAddress(const unsigned char* address) {
    if (!address)
        return false;
    // Only the first two octets are looked at.
    return address[0] == 10 || (address[0] == 172 && address[1] >= 16 && address[1] <= 31) ||
           (address[0] == 192 && address[1] == 168);
}

bool IsDialableAddress(const unsigned char* a) {
    if (!a)
        return false;
    return !(a[0] == 0 || a[3] == 0 || a[0] == 127 || a[0] > 223 || a[1] == 255 || a[2] == 255 || a[3] == 255);
}

bool IsPrivateAddressText(const char* text) {
    if (!text)
        return false;
    for (const char* prefix : {"192.168.", "10.", "127."})
        if (std::strncmp(text, prefix, std::strlen(prefix)) == 0)
            return true;
    if (std::strncmp(text, "172.", 4) != 0 || !isDigit(text[4]) || !isDigit(text[5]) || text[6] != '.')
        return false;
    int second = (text[4] - '0') * 10 + (text[5] - '0');
    return second >= 16 && second <= 31;
}

bool IsAddressText(const char* text) {
    if (!text)
        return false;
    int dots = 0, run = 0;
    for (const char* c = text; *c; ++c) {
        if (*c == '.') {
            // Each group's digit count restarts at a dot; "1234" fails on its fourth digit.
            if (++dots > 3)
                return false;
            run = 0;
        } else if (!isDigit(*c) || ++run > 3) {
            return false;
        }
    }
    return true;
}

int SplitHostPort(const char* text, char* host, std::size_t hostSize, unsigned short* port) {
    // With no room for a host, nothing is written, not even the port.
    if (!host || hostSize == 0)
        return 0;
    host[0] = '\0';
    if (!text)
        return 0;
    const char* colon = std::strchr(text, ':');
    std::size_t hostLength = colon ? static_cast<std::size_t>(colon - text) : std::strlen(text);
    // With hostSize 8, "example.org:80" gives the host "example".
    if (hostLength > hostSize - 1)
        hostLength = hostSize - 1;
    std::memcpy(host, text, hostLength);
    host[hostLength] = '\0';
    if (!colon || !port)
        return 0;
    const char* digits = colon + 1;
    std::size_t length = std::strlen(digits);
    bool valid = length > 0 && length <= partLimit;
    for (std::size_t i = 0; valid && i < length; ++i)
        valid = isDigit(digits[i]);
    *port = valid ? static_cast<unsigned short>(DecimalValue(digits, digits + length) & 0xFFFF) : 0;
    return 0;
}

bool ReadOfferedHost(std::string_view entry, hostAddress& out) {
    std::size_t colon = entry.find(':');
    // Only the first colon splits; a colon at 0 means an empty address part.
    if (colon == std::string_view::npos || colon == 0)
        return false;
    std::string address(entry.substr(0, colon));
    std::uint16_t port = 0;
    if (!IsAddressText(address.c_str()) || IsPrivateAddressText(address.c_str()) ||
        !readPort(entry.substr(colon + 1), port))
        return false;
    out = hostAddress{address, port};
    return true;
}

typedAddress ReadTypedAddress(const std::string& text, unsigned short defaultPort, std::string& host,
                              unsigned short& port) {
    std::string::size_type colon = text.find(':');
    // With no colon, substr takes the whole text. host and port are set before any check, so the
    // caller sees them even when the text is refused.
    host = text.substr(0, colon);
    port = defaultPort;
    if (text.size() > typedAddressLimit)
        return typedAddress::tooLong;
    if (host.empty())
        return typedAddress::noHost;
    std::uint16_t typedPort = 0;
    if (colon != std::string::npos) {
        if (!readPort(std::string_view(text).substr(colon + 1), typedPort))
            return typedAddress::badPort;
        port = typedPort;
    }
    // The digits-and-dots split matters: "1.2.3" would pass as a host name but goes to the dotted
    // parser and is refused as badAddress.
    bool dotted = host.find_first_not_of("0123456789.") == std::string::npos;
    std::uint32_t address = 0;
    if (dotted)
        return parseDottedIpv4(host.c_str(), &address) ? typedAddress::usable : typedAddress::badAddress;
    return isHostName(host) ? typedAddress::usable : typedAddress::badName;
}

}  // namespace vesk::gnutella
