// Addresses as the module handles them: four bytes, first octet first, and
// their dotted text; identifiers as hexadecimal text; host and port texts.
// No state, no I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vesk::gnutella {

// A host as peers name it: its address text and port.
struct hostAddress {
    std::string address;
    std::uint16_t port = 0;
};

// Room for a dotted address and its terminator ("255.255.255.255").
constexpr std::size_t addressTextSize = 16;
// Room for 16 bytes as hexadecimal text and its terminator.
constexpr std::size_t idHexSize = 33;

// The C library's atoi (and atol) over [from, to), without its overflow:
// leading blanks, a sign, then digits, wrapping modulo 2^32 as a 32-bit
// number would.
unsigned DecimalValue(const char* from, const char* to);

// Writes "a.b.c.d" into out (addressTextSize bytes). 0, or -1 for a null
// argument.
int IpToText(const unsigned char* address, char* out);

// Reads a dotted address into 4 bytes: four decimal parts of one to three
// digits, each at most 255, and nothing else. 0, or -1 (out untouched) for
// null or any other text: a part above 255 is refused, never cut to 8 bits,
// so no caller can pass on another host's address.
int TextToIp(const char* text, unsigned char* out);

// Writes 32 upper-case hexadecimal characters (two per byte, in order) and
// a terminator into out (idHexSize bytes). 0, or -1 for a null argument.
int IdToHex(const unsigned char* id, char* out);

// Reads 32 hexadecimal characters, in either case, into 16 bytes (as
// IdToHex writes them). False (id untouched) for any other text.
bool HexToId(std::string_view hex, unsigned char* id);

// 10.x.x.x, 172.16.x.x to 172.31.x.x and 192.168.x.x.
bool IsPrivateAddress(const unsigned char* address);

// An address a peer could dial, as the host filter judges offered hosts:
// not in 0/8, loopback, multicast or above, nor ending in 0 or holding a
// 255 after its first part (a network or broadcast address).
bool IsDialableAddress(const unsigned char* address);

// Text beginning "192.168.", "10." or "127.", or "172." followed by two
// digits from 16 to 31 and a dot. Loopback counts here, not in the byte test.
bool IsPrivateAddressText(const char* text);

// Digits and dots only, no group of more than 3 digits and at most 3 dots
// (so "1.2.3" and the empty text pass, and so does "999.1.1.1"): the test
// that tells an address from a host name in requests, handshake replies and
// web-cache answers.
bool IsAddressText(const char* text);

// Splits "host[:port]" at its first colon. The host part goes into host
// (cut to hostSize - 1 characters). With no colon the port is left as it
// was; an empty port text, one with a character that is not a decimal
// digit, or one longer than 11 characters gives 0; otherwise its value,
// kept in 16 bits. Always 0.
int SplitHostPort(const char* text, char* host, std::size_t hostSize, unsigned short* port);

// A host a peer offers as "address:port" (an X-Try entry, a web cache's
// host line): taken when the address part is a non-empty address text
// that is not private and the port is a number from 1 to 65535, digits
// only. Anything else is refused whole: a port that does not fit is never
// cut to 16 bits.
bool ReadOfferedHost(std::string_view entry, hostAddress& out);

// What a person typed as "host[:port]" to be dialled, read strictly: a peer's
// text keeps its own rules, but a typing slip must not dial another port or
// send a name no host has to the resolver.
enum class typedAddress { usable, tooLong, noHost, badPort, badAddress, badName };

// Characters of the host window's address box that its command dials.
constexpr std::size_t typedAddressLimit = 29;

// The host and port of the text; the port is defaultPort when none is
// typed. Refused: a text longer than typedAddressLimit (one cut to fit
// would dial another host or port); an empty host; a port that is not one
// to five decimal digits with a value from 1 to 65535 (an empty one too); a
// host of digits and dots only that is no dotted address of four parts up
// to 255; any other host that is no host name: labels of letters, digits
// and hyphens split by dots, none of them empty.
typedAddress ReadTypedAddress(const std::string& text, unsigned short defaultPort, std::string& host,
                              unsigned short& port);

}  // namespace vesk::gnutella
