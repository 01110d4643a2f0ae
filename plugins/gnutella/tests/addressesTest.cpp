// Address texts, identifiers as hexadecimal text and host:port texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "plugins/gnutella/addresses.h"

namespace vesk::gnutella::test {
namespace {

// IpToText writes into a buffer of addressTextSize and must return 0; the text is returned as a
// std::string for comparison.
std::string textOf(unsigned char a, unsigned char b, unsigned char c, unsigned char d) {
    unsigned char bytes[4] = {a, b, c, d};
    char out[addressTextSize];
    EXPECT_EQ(IpToText(bytes, out), 0);
    return out;
}

TEST(Addresses, BytesBecomeDottedTextWithoutLeadingZeros) {
    EXPECT_EQ(textOf(192, 168, 0, 1), "192.168.0.1");
    EXPECT_EQ(textOf(255, 255, 255, 255), "255.255.255.255");
    EXPECT_EQ(textOf(0, 0, 0, 0), "0.0.0.0");
    unsigned char bytes[4] = {};
    EXPECT_EQ(IpToText(bytes, nullptr), -1);
}

TEST(Addresses, OnlyAWholeDottedAddressBecomesBytes) {
    struct row {
        const char* text;
        int result;
        unsigned char bytes[4];  // 9s: untouched
    } rows[] = {
        {"10.0.0.1", 0, {10, 0, 0, 1}},
        {"255.255.255.255", 0, {255, 255, 255, 255}},
        {"0.0.0.0", 0, {0, 0, 0, 0}},
        {"010.001.0.7", 0, {10, 1, 0, 7}},      // leading zeros, still decimal
        {"1.2.3.300", -1, {9, 9, 9, 9}},        // never cut to 8 bits (it gave 44)
        {"256.1.1.1", -1, {9, 9, 9, 9}},
        {"1.2.3.4x", -1, {9, 9, 9, 9}},
        {"-1. 7.+8.9", -1, {9, 9, 9, 9}},
        {"1.2.3.4.5", -1, {9, 9, 9, 9}},
        {"1.2.3.4:6346", -1, {9, 9, 9, 9}},
        {"1.2", -1, {9, 9, 9, 9}},
        {"1.2.3", -1, {9, 9, 9, 9}},
        {"1..3.4", -1, {9, 9, 9, 9}},
        {"1.2.0003.4", -1, {9, 9, 9, 9}},
        {"1.2.123456789012.4", -1, {9, 9, 9, 9}},
        {"hello there", -1, {9, 9, 9, 9}},
        {"", -1, {9, 9, 9, 9}},
    };
    // Each row starts its output at 9s, so a refused text is seen to leave the bytes untouched.
    // The bytes are compared as 4-byte strings, so zero bytes count too.
    for (const row& r : rows) {
        unsigned char out[4] = {9, 9, 9, 9};
        EXPECT_EQ(TextToIp(r.text, out), r.result) << r.text;
        EXPECT_EQ(std::string(out, out + 4), std::string(r.bytes, r.bytes + 4)) << r.text;
    }
    // A null text or a null output gives -1.
    unsigned char out[4];
    EXPECT_EQ(TextToIp(nullptr, out), -1);
    EXPECT_EQ(TextToIp("1.2.3.4", nullptr), -1);
}

// 0x00, 0x0A and then fourteen 0xFF give "000A" and 28 F's. Each byte is two upper-case digits
// with leading zeros kept, and the 32 digits are read back as terminated text.
TEST(Addresses, IdentifiersAsUpperCaseHexadecimal) {
    unsigned char id[16];
    id[0] = 0x00;
    id[1] = 0x0A;
    for (int i = 2; i < 16; ++i)
        id[i] = 0xFF;
    char out[idHexSize];
    ASSERT_EQ(IdToHex(id, out), 0);
    EXPECT_EQ(std::string(out), "000A" + std::string(28, 'F'));
    EXPECT_EQ(IdToHex(nullptr, out), -1);
    EXPECT_EQ(IdToHex(id, nullptr), -1);
}

// The rows sit on the edges of 172.16/12 (15 and 32 are outside, 16 and 31 inside) and of
// 192.168/16. "172." and "172.1" are too short to be private, and null is never private.
TEST(Addresses, PrivateByBytesAndByText) {
    struct row {
        unsigned char bytes[4];
        const char* text;
        bool privateBytes;
        bool privateText;
    } rows[] = {
        {{10, 1, 2, 3}, "10.1.2.3", true, true},
        {{172, 16, 0, 1}, "172.16.0.1", true, true},
        {{172, 20, 1, 1}, "172.20.1.1", true, true},
        {{172, 31, 9, 9}, "172.31.9.9", true, true},
        {{172, 32, 0, 1}, "172.32.0.1", false, false},
        {{172, 15, 0, 1}, "172.15.0.1", false, false},
        {{172, 5, 1, 1}, "172.5.1.1", false, false},
        {{192, 168, 7, 7}, "192.168.7.7", true, true},
        {{192, 169, 0, 1}, "192.169.0.1", false, false},
        {{127, 0, 0, 1}, "127.0.0.1", false, true},  // loopback counts only as text
        {{8, 8, 8, 8}, "8.8.8.8", false, false},
    };
    for (const row& r : rows) {
        EXPECT_EQ(IsPrivateAddress(r.bytes), r.privateBytes) << r.text;
        EXPECT_EQ(IsPrivateAddressText(r.text), r.privateText) << r.text;
    }
    EXPECT_FALSE(IsPrivateAddressText("172."));
    EXPECT_FALSE(IsPrivateAddressText("172.1"));
    EXPECT_FALSE(IsPrivateAddressText(nullptr));
    EXPECT_FALSE(IsPrivateAddress(nullptr));
}

// Every row returns 0, and the host is the text before the first colon. An empty, non-digit,
// negative or over-11-character port gives 0, as does a second colon, while 70000 keeps 70000 -
// 65536 = 4464.
TEST(Addresses, HostAndPortSplitAtTheColon) {
    struct row {
        const char* text;
        const char* host;
        unsigned short port;
    } rows[] = {
        {"1.2.3.4:6347", "1.2.3.4", 6347},
        {"1.2.3.4:", "1.2.3.4", 0},
        {"1.2.3.4:63a7", "1.2.3.4", 0},
        {"1.2.3.4:-5", "1.2.3.4", 0},
        {"1.2.3.4:70000", "1.2.3.4", 4464},         // kept in 16 bits
        {"1.2.3.4:000000000006346", "1.2.3.4", 0},  // a port text longer than 11 characters
        {"host.example:1:2", "host.example", 0},
        {"no.colon.here", "no.colon.here", 1234},  // the port is left as it was
    };
    for (const row& r : rows) {
        char host[30];
        // The port starts at 1234 so the row without a colon shows it unchanged.
        unsigned short port = 1234;
        EXPECT_EQ(SplitHostPort(r.text, host, sizeof host, &port), 0);
        EXPECT_STREQ(host, r.host) << r.text;
        EXPECT_EQ(port, r.port) << r.text;
    }
}

// This check is stricter than SplitHostPort. It takes only a public dotted address and a
// plain-digit port from 1 to 65535, where a leading zero is allowed but no space. 71882 is 65536 +
// 6346, so wrapping would have turned it into a valid port.
TEST(Addresses, AnOfferedHostIsTakenOnlyWithAPublicAddressAndAPortThatFits) {
    struct row {
        const char* entry;
        bool taken;
        const char* address;
        std::uint16_t port;
    } rows[] = {
        {"1.2.3.4:6346", true, "1.2.3.4", 6346},
        {"1.2.3.4:1", true, "1.2.3.4", 1},
        {"1.2.3.4:65535", true, "1.2.3.4", 65535},
        {"1.2.3.4:065535", true, "1.2.3.4", 65535},
        {"1.2.3.4:71882", false, "", 0},  // would wrap to 6346
        {"1.2.3.4:65536", false, "", 0},
        {"1.2.3.4:4294967297", false, "", 0},
        {"1.2.3.4:-1", false, "", 0},  // would wrap to 65535
        {"1.2.3.4:0", false, "", 0},
        {"1.2.3.4:", false, "", 0},
        {"1.2.3.4:x", false, "", 0},
        {"1.2.3.4:63 46", false, "", 0},
        {"1.2.3.4: 6346", false, "", 0},
        {"1.2.3.4:6346 ", false, "", 0},
        {"1.2.3.4", false, "", 0},
        {":6346", false, "", 0},
        {"a.b.c.d:6346", false, "", 0},
        {"10.1.2.3:6346", false, "", 0},
        {"127.0.0.1:6346", false, "", 0},
    };
    for (const row& r : rows) {
        // The host starts as "before" and 7, so a refused entry is seen to leave it as it was.
        hostAddress host{"before", 7};
        EXPECT_EQ(ReadOfferedHost(r.entry, host), r.taken) << r.entry;
        if (r.taken) {
            EXPECT_EQ(host.address, r.address) << r.entry;
            EXPECT_EQ(host.port, r.port) << r.entry;
        } else {
            EXPECT_EQ(host.address, "before") << r.entry << ": a refused entry changes nothing";
        }
    }
}

// An 8-byte buffer keeps 7 characters and the terminator, giving "a-rathe". The port after the
// colon is still read, giving 80.
TEST(Addresses, AHostPartLongerThanItsBufferIsCut) {
    char host[8];
    unsigned short port = 0;
    SplitHostPort("a-rather-long-name:80", host, sizeof host, &port);
    EXPECT_STREQ(host, "a-rathe");
    EXPECT_EQ(port, 80);
}

}  // namespace
}  // namespace vesk::gnutella::test
