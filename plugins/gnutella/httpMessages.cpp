/*
 * Reads and writes the HTTP text of file transfers: a download answer's status line is checked for
 * a three-digit status, and an upload request's first line and its Connection, User-Agent and
 * Range headers are copied into a new CGnutellaHTTP. Error answers are built as text and sent on a
 * host's link. Status codes, including the module's own 990 to 999, map to resource text ids for
 * display. Request parsing works on a copy of the bytes cut at the first zero byte and walks it
 * line by line with NextLine.
 */
#include "plugins/gnutella/httpMessages.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "core/decimalText.h"
#include "extern/rsrc/rsrcIds.h"
#include "plugins/gnutella/CGnutellaHost.h"
#include "plugins/gnutella/fixedText.h"
#include "plugins/gnutella/lineEnds.h"
#include "plugins/gnutella/resources.h"
#include "vesk/net.h"

namespace vesk::gnutella {

bool ReadHttpStatus(std::string_view statusLine, std::uint32_t& status) {
    // The status follows the first blank, so "HTTP/1.1 404 Not Found" gives "404 Not Found" here,
    // cut to "404" below.
    std::size_t blank = statusLine.find(' ');
    if (blank == std::string_view::npos)
        return false;
    std::string_view digits = statusLine.substr(blank + 1);
    // With no second blank, find gives npos and substr keeps the whole rest of the line.
    digits = digits.substr(0, digits.find(' '));
    std::uint64_t value = 0;
    // The size test keeps out texts such as "2000" or "20" before they are read as a number.
    if (digits.size() != 3 || !readUnsignedDecimal(digits, 999, value))
        return false;
    status = static_cast<std::uint32_t>(value);
    return true;
}

int ParseHttpStatus(const char* text, std::uint32_t& code) {
    std::uint32_t status = 0;
    if (!text || !ReadHttpStatus(text, status))
        return -1;
    // 206 is the partial-content answer that a ranged request gets, so it counts as success like
    // 200.
    if (status == 200 || status == 206)
        return 0;
    static const std::uint32_t known[] = {201, 202, 204, 300, 301, 302, 304, 400,
                                          401, 403, 404, 500, 501, 502, 503};
    // A status outside the table, such as 416, leaves code as the caller set it, but the result is
    // still 1.
    for (std::uint32_t k : known)
        if (status == k)
            code = k;
    return 1;
}

namespace {

// The length test stops _strnicmp from reading past the end when fewer than strlen(prefix)
// characters remain after at.
bool startsWithNoCase(const std::string& text, std::size_t at, const char* prefix) {
    std::size_t n = std::strlen(prefix);
    return text.size() >= at + n && _strnicmp(text.c_str() + at, prefix, n) == 0;
}

// The value of a header line ("Name:" at the start of a line, any case),
// one leading blank dropped. false when absent; failed when the line has no
// end.
bool headerValue(const std::string& headers, const char* name, std::string& out, bool& failed) {
    const std::size_t nameLength = std::strlen(name);
    std::size_t at = 0;
    std::string_view line;
    while (NextLine(headers, at, line)) {
        // The name must stand at the start of a line, so "X-Range:" never matches "Range:". The
        // first matching line wins.
        if (line.size() >= nameLength && _strnicmp(line.data(), name, nameLength) == 0) {
            line.remove_prefix(nameLength);
            if (!line.empty() && line.front() == ' ')
                line.remove_prefix(1);
            out = std::string(line);
            return true;
        }
    }
    // The name found where line reading stopped marks the whole parse as failed, rather than
    // giving a partial value.
    if (startsWithNoCase(headers, at, name))
        failed = true;
    return false;
}

std::int32_t number(const std::string& text) {
    // strtol reads leading digits only, so "1" gives 1 and "x" gives 0. Values beyond 32 bits are
    // clamped below.
    long n = std::strtol(text.c_str(), nullptr, 10);
    if (n > INT32_MAX)
        return INT32_MAX;
    if (n < INT32_MIN)
        return INT32_MIN;
    return static_cast<std::int32_t>(n);
}

// Decimal digits only, within 32 bits.
bool unsigned32(const std::string& text, std::uint32_t& out) {
    // The ten-character limit keeps n inside 64 bits during the loop. "4294967296" passes that
    // limit, then fails the UINT32_MAX test.
    if (text.empty() || text.size() > 10)
        return false;
    std::uint64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + static_cast<unsigned>(c - '0');
    }
    if (n > UINT32_MAX)
        return false;
    out = static_cast<std::uint32_t>(n);
    return true;
}

void readRange(const std::string& range, CGnutellaHTTP& request) {
    // Set first, so every early return below leaves the range marked as unreadable.
    request.rangeUnreadable = true;
    std::size_t equals = range.find('=');
    std::size_t dash = equals == std::string::npos ? std::string::npos : range.find('-', equals);
    // "bytes=100-199" gives equals 5 and dash 9, so the start text is "100". A blank after '='
    // makes unsigned32 fail.
    if (dash == std::string::npos || !unsigned32(range.substr(equals + 1, dash - equals - 1), request.rangeStart))
        return;
    std::string end = range.substr(dash + 1);
    // Only trailing blanks and tabs are trimmed, so "bytes=500-" leaves an empty end and an open
    // range.
    while (!end.empty() && (end.back() == ' ' || end.back() == '\t'))
        end.pop_back();
    request.hasRangeEnd = !end.empty();
    if (request.hasRangeEnd && !unsigned32(end, request.rangeEnd))
        return;
    // "bytes=100-199" reads as readable 100 to 199. "bytes=200-100" is stored but marked
    // unreadable.
    request.rangeUnreadable = request.hasRangeEnd && request.rangeEnd < request.rangeStart;
}

}  // namespace

CGnutellaHTTP* ParseHttpRequestText(const char* bytes, std::size_t length) {
    if (!bytes)
        return nullptr;
    // strnlen stops at the first zero byte within length, so any bytes after it are never seen.
    std::string text(bytes, strnlen(bytes, length));
    std::size_t behindLine = 0;
    std::string_view firstLine;
    if (!NextLine(text, behindLine, firstLine))
        return nullptr;
    std::string line(firstLine);
    std::size_t blank = line.find(' ');
    if (blank == std::string::npos)
        return nullptr;
    // For "GET /get/12/a.mp3 HTTP/1.1" the method is "GET", requestLine is "GET /get/12/a.mp3"
    // (the method included), and the version is "1.1".
    std::size_t lastBlank = line.rfind(' ');
    if (!startsWithNoCase(line, lastBlank, " HTTP"))
        return nullptr;
    std::string requestLine = line.substr(0, lastBlank);
    // The path test looks anywhere in the request line, after a blank.
    if (requestLine.find(" /get") == std::string::npos && requestLine.find(" /uri-res") == std::string::npos)
        return nullptr;
    std::string version = line.size() > lastBlank + 6 ? line.substr(lastBlank + 6) : std::string();
    std::size_t dot = version.find('.');
    // The version needs '/' right after "HTTP" and a dot. A line that ends at "HTTP/" leaves the
    // version empty with no dot, so it is refused.
    if (line.size() < lastBlank + 6 || line[lastBlank + 5] != '/' || dot == std::string::npos)
        return nullptr;

    // unique_ptr frees the record on any later null return. The caller owns it only after release.
    std::unique_ptr<CGnutellaHTTP> request(new (std::nothrow) CGnutellaHTTP());
    if (!request)
        return nullptr;
    CopyText(request->method, line.substr(0, blank));
    CopyText(request->requestLine, requestLine);
    request->majorVersion = number(version.substr(0, dot));
    request->minorVersion = number(version.substr(dot + 1));

    // found is reused for each header and is only overwritten when a header is present, while
    // failed gathers across all three lookups.
    std::string headers = text.substr(behindLine), found;
    bool failed = false;
    if (headerValue(headers, "Connection:", found, failed))
        CopyText(request->connection, found);
    if (headerValue(headers, "User-Agent:", found, failed))
        CopyText(request->userAgent, found);
    if (headerValue(headers, "Range:", found, failed))
        readRange(found, *request);
    return failed ? nullptr : request.release();
}

CGnutellaHTTP* ParseHttpRequest(net::INetDataBuffer* request) {
    if (!request || !request->data())
        return nullptr;
    return ParseHttpRequestText(reinterpret_cast<const char*>(request->data()), request->length());
}

std::string HttpErrorText(unsigned code, const char* page) {
    std::string text;
    switch (code) {
        case 301:
            text = "HTTP/1.1 301 Moved Permanently\r\n";
            break;
        case 302:
            text = "HTTP/1.1 302 Moved Temporarily\r\n";
            break;
        case 304:
            text = "HTTP/1.1 304 Not Modified\r\n";
            break;
        case 400:
        // 992 is one of the module's own codes, and it is answered as a plain 400.
        case 992:
            text = "HTTP/1.1 400 Bad Request\r\n";
            break;
        case 401:
            text = "HTTP/1.1 401 Unauthorized\r\n";
            break;
        case 403:
            text = "HTTP/1.1 403 Forbidden\r\n";
            break;
        case 404:
            text = "HTTP/1.1 404 Not Found\r\n";
            break;
        case 501:
            text = "HTTP/1.1 501 Not Implemented\r\n";
            break;
        case 502:
            text = "HTTP/1.1 502 Bad Gateway\r\n";
            break;
        case 503:
            text = "HTTP/1.1 503 Service Unavailable\r\n";
            break;
        case 416:
            text = "HTTP/1.1 416 Requested Range Not Satisfiable\r\n";
            break;
        default:
            // Any code not listed, 500 included, is sent as 500.
            text = "HTTP/1.1 500 Internal Server Error\r\n";
            break;
    }
    text += "Server: Pelloran v3.1.3\r\n";
    // With no page, the blank line ends the header and there is no body.
    if (!page)
        return text + "\r\n";
    // Content-Length is the page's strlen, the bytes that follow the blank line.
    return text + "Content-Length: " + std::to_string(std::strlen(page)) +
           "\r\nContent-Type: text/html\r\n\r\n" + page;
}

int SendHttpError(CGnutellaHost* host, const char* page, unsigned code) {
    // The link is checked before any text is built, so a dead link costs nothing.
    if (!host || !host->m_Link || host->m_Link->status() != net::status::connected)
        return -1;
    std::string text = HttpErrorText(code, page);
    host->m_Link->send(text.c_str(), static_cast<unsigned long>(text.size() + 1));
    return 0;
}

unsigned StatusTextId(std::uint32_t code) {
    // Codes without an entry, such as 200, 206 and 416, get the unknown text.
    switch (code) {
        case 301:
            return IDS_GNU_HTTP_301;
        case 302:
            return IDS_GNU_HTTP_302;
        case 304:
            return IDS_GNU_HTTP_304;
        case 400:
            return IDS_GNU_HTTP_400;
        case 401:
            return IDS_GNU_HTTP_401;
        case 403:
            return IDS_GNU_HTTP_403;
        case 404:
            return IDS_GNU_HTTP_404;
        case 500:
            return IDS_GNU_HTTP_500;
        case 501:
            return IDS_GNU_HTTP_501;
        case 502:
            return IDS_GNU_HTTP_502;
        case 503:
            return IDS_GNU_HTTP_503;
        // 990 to 998 each have their own text, and 999 shows as stopped.
        case 990:
            return IDS_GNU_STATUS_990;
        case 991:
            return IDS_GNU_STATUS_991;
        case 992:
            return IDS_GNU_STATUS_992;
        case 993:
            return IDS_GNU_STATUS_993;
        case 994:
            return IDS_GNU_STATUS_994;
        case 995:
            return IDS_GNU_STATUS_995;
        case 996:
            return IDS_GNU_STATUS_996;
        case 997:
            return IDS_GNU_STATUS_997;
        case 998:
            return IDS_GNU_STATUS_998;
        case 999:
            return IDS_GNU_STATUS_STOPPED;
        default:
            return IDS_GNU_STATUS_UNKNOWN;
    }
}

const char* StatusText(std::uint32_t code) {
    return ResourceText(StatusTextId(code));
}

}  // namespace vesk::gnutella
