/*
 * Turns the text a web cache answered into a webCacheAnswer. ReadWebCacheAnswer passes an HTML
 * page to readHtmlPage and each body line to readLine, which files it as a cache URL or an offered
 * host. Every URL taken, whether a redirect or a listed cache, is checked by IsRefusedCacheUrl,
 * which tests its port with ReadCacheUrlPort and its host with isRefusedHost. Nothing is kept
 * between calls.
 */
#include "plugins/gnutella/webCacheResponse.h"

#include <cctype>

#include "core/decimalText.h"
#include "core/dottedAddress.h"
#include "core/text.h"
#include "plugins/gnutella/addresses.h"
#include "plugins/gnutella/handshakeText.h"
#include "plugins/gnutella/lineEnds.h"

namespace vesk::gnutella {

namespace {

constexpr std::string_view httpPrefix = "http://";

void readHtmlPage(std::string_view text, webCacheAnswer& answer) {
    if (text.find("302 Found") != std::string_view::npos) {
        answer.failed = true;
        std::size_t mark = text.find("HREF=\"");
        if (mark == std::string_view::npos)
            return;
        // 6 is the length of HREF=", so from points at the URL's first character; a link with no
        // '?' after it names no place, but the page still counts as failed.
        std::size_t from = mark + 6;
        std::size_t end = text.find('?', from);
        if (end == std::string_view::npos)
            return;
        std::string place(text.substr(from, end - from));
        StripHttpPrefix(place);
        if (place.size() > webCacheTextLimit || IsRefusedCacheUrl(place))
            return;
        answer.redirected = true;
        answer.redirect = place;
    } else if (text.find("404 ") != std::string_view::npos) {
        answer.failed = true;
    }
}

void readLine(std::string_view line, webCacheAnswer& answer) {
    if (line.size() > webCacheTextLimit)
        return;
    if (StartsWithNoCase(line, httpPrefix)) {
        std::string_view url = line.substr(httpPrefix.size());
        if (!url.empty() && url.back() == '\r')
            url.remove_suffix(1);
        if (!url.empty() && !IsRefusedCacheUrl(url))
            answer.urls.emplace_back(url);
        return;
    }
    // A carriage return ends the port, as it ends a cache's URL.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    hostAddress host;
    if (ReadOfferedHost(line, host))
        answer.hosts.push_back(host);
}

// Digits, dots and hexadecimal letters with at least one digit: what the
// platform's name lookup may read as an address ("127.1", "0x7f000001").
bool looksNumeric(std::string_view host) {
    bool digit = false;
    for (char c : host) {
        // One digit anywhere is enough: "beef" has none and stays a name, while "7f.0.0.1" counts
        // as numeric.
        digit = digit || (c >= '0' && c <= '9');
        if (!std::isxdigit(static_cast<unsigned char>(c)) && c != '.' && c != 'x')
            return false;
    }
    return digit;
}

bool isRefusedHost(std::string host) {
    // Lowered and stripped of a trailing dot first, so "LOCALHOST." is caught as "localhost".
    host = lowerCase(host);
    if (!host.empty() && host.back() == '.')
        host.pop_back();
    if (host.empty() || host[0] == '[')
        return true;
    constexpr std::string_view local = "localhost", localDomain = ".localhost";
    if (host == local || (host.size() > localDomain.size() &&
                          host.compare(host.size() - localDomain.size(), localDomain.size(), localDomain) == 0))
        return true;
    if (!looksNumeric(host))
        return false;
    std::uint32_t address = 0;  // host order: the first part in the top byte
    // A host that looks numeric but that the dotted parser cannot read is refused, not left for
    // the name lookup to interpret.
    if (!parseDottedIpv4(host.c_str(), &address))
        return true;
    unsigned first = address >> 24;
    return first == 0 || first == 127 || first >= 224;
}

}  // namespace

bool ReadCacheUrlPort(std::string_view url, std::uint16_t& port) {
    // The authority ends at the first '/': "host:8080/gcache" gives "host:8080" and the port text
    // "8080"; "host/x" has no colon and gets 80.
    std::string_view authority = url.substr(0, url.find('/'));
    std::size_t colon = authority.find(':');
    if (colon == std::string_view::npos) {
        port = 80;
        return true;
    }
    return readPort(authority.substr(colon + 1), port);
}

bool IsRefusedCacheUrl(std::string_view url) {
    std::uint16_t port = 0;
    if (!ReadCacheUrlPort(url, port))
        return true;
    std::string_view authority = url.substr(0, url.find('/'));
    return isRefusedHost(std::string(authority.substr(0, authority.find(':'))));
}

bool StripHttpPrefix(std::string& text) {
    if (!StartsWithNoCase(text, httpPrefix))
        return false;
    text.erase(0, httpPrefix.size());
    return true;
}

webCacheAnswer ReadWebCacheAnswer(std::string_view text) {
    webCacheAnswer answer;
    // A '<' anywhere makes the whole text a page, even among plain lines.
    if (text.find('<') != std::string_view::npos) {
        readHtmlPage(text, answer);
        return answer;
    }
    std::string_view body = text;
    if (StartsWithNoCase(text, "HTTP/")) {
        std::size_t blank = text.find(' ');
        // The status is the three characters after the first space: "HTTP/1.1 200 OK" passes,
        // "HTTP/1.1 503 Busy" fails.
        if (blank == std::string_view::npos || text.substr(blank + 1, 3) != "200") {
            answer.failed = true;
            return answer;
        }
        std::size_t head = TextThroughEmptyLine(text);
        // No empty line ends the header: nothing is read, and the answer is not marked failed.
        if (head == 0)
            return answer;
        body = text.substr(head);
    }
    // Only lines ended by '\n' are read; any text after the last one is dropped.
    for (std::size_t at = 0, end; (end = body.find('\n', at)) != std::string_view::npos; at = end + 1)
        readLine(body.substr(at, end - at), answer);
    return answer;
}

}  // namespace vesk::gnutella
