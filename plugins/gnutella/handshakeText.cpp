/*
 * Reads peers' 0.4 and 0.6 handshake texts and builds this node's answers, keeping no state. Raw
 * bytes become text through ReceivedText, which stops at the first zero byte. Parsers match
 * prefixes, check every line against handshakeLineLimit before reading, and take versions and
 * header values up to the line ends that NextLine finds. Answer06 and ParseXTry are two sides of
 * one format: every X-Try entry is written with a trailing comma, and only comma-terminated
 * entries are read back.
 */
#include "plugins/gnutella/handshakeText.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "plugins/gnutella/addresses.h"
#include "plugins/gnutella/lineEnds.h"

namespace vesk::gnutella {

namespace {

// ASCII-only lowering, independent of the C locale, so case-blind matches behave the same
// everywhere.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::uint32_t decimal(std::string_view text) {
    return DecimalValue(text.data(), text.data() + text.size());
}

// "major.minor" and its line's end (lineEnds.h) at the start of text: the
// numbers up to the first dot and from it to that line's end. False
// without them or when a number's text is over-long.
bool readVersion(std::string_view text, protocolVersion& out) {
    // Example: for "0.6\r\n..." the dot is at 1, so major is "0" and minor runs from 2 to the line
    // end, giving "6".
    std::size_t dot = text.find('.');
    if (dot == std::string_view::npos)
        return false;
    std::size_t behindLine = dot + 1;
    std::string_view minor;
    if (!NextLine(text, behindLine, minor))
        return false;
    std::string_view major = text.substr(0, dot);
    // Checking the lengths first bounds the digit texts that DecimalValue is given; a 20-character
    // number is refused, not converted.
    if (major.size() > versionTextLimit || minor.size() > versionTextLimit)
        return false;
    out.major = decimal(major);
    out.minor = decimal(minor);
    return true;
}

// A "GNUTELLA/0.6" status line (in any case) whose code is 200 ("2000"
// is no 200).
bool hasCode200(std::string_view text) {
    // behindCode is the index just past "200". A non-digit there, or the end of the text, accepts:
    // "GNUTELLA/0.6 200 OK" passes and "GNUTELLA/0.6 2001" fails.
    std::size_t behindCode = std::strlen(handshakeText::acceptance);
    if (!StartsWithNoCase(text, handshakeText::acceptance))
        return false;
    return text.size() == behindCode || !std::isdigit(static_cast<unsigned char>(text[behindCode]));
}

}  // namespace

std::string_view ReceivedText(const unsigned char* bytes, std::size_t length) {
    if (!bytes)
        return {};
    // memchr is limited to length, so the text never reaches past the received bytes.
    const void* zero = std::memchr(bytes, 0, length);
    std::size_t used = zero ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - bytes) : length;
    return std::string_view(reinterpret_cast<const char*>(bytes), used);
}

std::size_t HandshakeMessageEnd(const unsigned char* bytes, std::size_t length) {
    if (!bytes)
        return 0;
    return TextThroughEmptyLine(std::string_view(reinterpret_cast<const char*>(bytes), length));
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[i]) != lower(prefix[i]))
            return false;
    return true;
}

bool LinesWithinLimit(std::string_view text) {
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        std::size_t length = (end == std::string_view::npos ? text.size() : end) - from;
        // A trailing CR is not counted, so a 1024-character line ending in CRLF still passes.
        if (length > 0 && text[from + length - 1] == '\r')
            --length;
        if (length > handshakeLineLimit)
            return false;
        // Lines after the blank line, such as the peer's first descriptors, are not checked.
        if (length == 0 || end == std::string_view::npos)
            return true;  // the blank line ends the handshake
        from = end + 1;
    }
    return true;
}

connectAnswer ReadConnectAnswer(std::string_view text) {
    // Unlike hasCode200, this prefix is case-sensitive: "gnutella/0.6 200" counts as no handshake
    // at all.
    if (!StartsWith(text, handshakeText::answerPrefix))
        return connectAnswer::noHandshake;
    return hasCode200(text) ? connectAnswer::accepted : connectAnswer::refused;
}

bool ParseConnect06(std::string_view text, std::size_t userAgentLimit, connectRequest& out) {
    std::size_t prefix = std::strlen(handshakeText::connectPrefix);
    if (!StartsWithNoCase(text, handshakeText::connectPrefix) || !LinesWithinLimit(text))
        return false;
    std::string_view after = text.substr(prefix);
    // A result of 0 from TextThroughEmptyLine means there is no empty line, so the connect is
    // incomplete.
    if (TextThroughEmptyLine(after) == 0 || !readVersion(after, out.version))
        return false;
    // The header name is matched in its exact case, anywhere after the version's dot, not only at
    // the start of a line.
    std::size_t agent = after.find("User-Agent:", after.find('.') + 1);
    if (agent == std::string_view::npos)
        return true;
    std::size_t from = agent + std::strlen("User-Agent:");
    while (from < after.size() && after[from] == ' ')
        ++from;
    // The value ends at its own line's end, however the peer ends its lines.
    std::string_view value;
    // A value without a line end leaves hasUserAgent false, yet the connect still parses.
    if (NextLine(after, from, value)) {
        out.hasUserAgent = true;
        out.userAgent = std::string(value.substr(0, userAgentLimit));
    }
    return true;
}

protocolVersion AnswerVersion(protocolVersion peer) {
    // Example: 0.7 and 1.0 are answered with 0.6, and 0.4 is answered with 0.4.
    if (peer.major > 0 || peer.minor > 6)
        return protocolVersion{0, 6};
    return peer;
}

std::string Answer06(protocolVersion version, bool busy, const char* remoteAddress,
                     const std::vector<hostAddress>& offered) {
    std::string answer = "GNUTELLA/" + std::to_string(version.major) + "." + std::to_string(version.minor);
    answer += busy ? " 503 BUSY\r\n" : " 200 OK\r\n";
    answer += "User-Agent: Pelloran v3.1.3\r\n";
    answer += "Pong-Caching: 0.1\r\n";
    answer += "Hops-Flow: 1.0\r\n";
    answer += std::string("Remote-IP: ") + (remoteAddress ? remoteAddress : "") + "\r\n";
    if (busy && !offered.empty()) {
        answer += "X-Try: ";
        for (const hostAddress& host : offered)
            answer += host.address + ":" + std::to_string(host.port) + ",";
        answer += "\r\n";
    }
    return answer + "\r\n";
}

std::vector<hostAddress> ParseXTry(std::string_view text) {
    std::vector<hostAddress> hosts;
    std::size_t header = text.find("X-Try:");
    if (header == std::string_view::npos)
        return hosts;
    // find_first_of gives npos when no line end follows, and min clamps that to the text's end.
    std::size_t end = std::min(text.find_first_of("\r\n", header), text.size());
    // If the header sits at the very end of the text, start passes end and the check below returns
    // no hosts.
    std::size_t start = header + 7;  // the name, its colon and the blank after it
    if (end - header > handshakeLineLimit || start > end)
        return hosts;
    std::string_view list = text.substr(start, end - start);
    for (std::size_t at = 0, comma; (comma = list.find(',', at)) != std::string_view::npos; at = comma + 1) {
        std::string_view entry = list.substr(at, comma - at);
        hostAddress host;
        if (entry.size() <= xTryEntryLimit && ReadOfferedHost(entry, host))
            hosts.push_back(host);
    }
    return hosts;
}

bool ParseFinalReply(std::string_view text, protocolVersion& out) {
    if (!LinesWithinLimit(text))
        return false;
    if (StartsWithNoCase(text, handshakeText::versionedReply))
        return readVersion(text.substr(std::strlen(handshakeText::versionedReply)), out);
    if (!hasCode200(text))
        return false;
    // An unversioned "GNUTELLA/0.6 200" reply is taken as version 0.6.
    out = protocolVersion{0, 6};
    return true;
}

}  // namespace vesk::gnutella
