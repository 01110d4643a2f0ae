#include "plugins/gnutella/downloadAnswer.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "plugins/gnutella/httpMessages.h"
#include "plugins/gnutella/lineEnds.h"

namespace vesk::gnutella {

namespace {

// The name as peers expect it in the request line, blanks and all, but a
// control character (a line break from a peer's hit would end our request
// line early and inject header lines) goes as a percent escape.
std::string requestLineName(const char* name) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char* p = name ? name : ""; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

std::string DownloadRequestText(std::uint32_t index, const char* name, std::uint32_t done) {
    std::string text = "GET /get/" + std::to_string(index) + "/" + requestLineName(name) +
                       " HTTP/1.0\r\nConnection: Keep-Alive\r\n";
    if (done > 0)
        text += "Range: bytes=" + std::to_string(done) + "-\r\n";
    return text + "\r\n";
}

bool BeginsLikeHttp(const std::string& bytes) {
    static const char prefix[] = "HTTP";
    for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(bytes[i])) != prefix[i])
            return false;
    return true;
}

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A character HTTP allows in a field's name.
bool isTokenCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

// What one header line (without its end) is. A line of blanks alone is
// none of them: it stands where the empty line belongs.
enum class lineKind { empty, field, fold, other };
lineKind KindOf(std::string_view line) {
    if (line.empty())
        return lineKind::empty;
    if (line.find('\r') != std::string_view::npos)
        return lineKind::other;
    if (isBlank(line.front()))
        return trimmed(line).empty() ? lineKind::other : lineKind::fold;
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return lineKind::other;
    std::string_view name = line.substr(0, colon);
    while (!name.empty() && isBlank(name.back()))
        name.remove_suffix(1);
    if (name.empty())
        return lineKind::other;
    for (char c : name)
        if (c == '\0' || !isTokenCharacter(c))
            return lineKind::other;
    return lineKind::field;
}

}  // namespace

headerShape AnswerHeaderShape(const std::string& bytes, std::size_t& length) {
    std::size_t at = 0;
    std::string_view line;
    bool underField = false;
    for (bool statusLine = true; NextLine(bytes, at, line); statusLine = false) {
        if (statusLine) {
            if (line.find('\r') != std::string_view::npos)
                return headerShape::malformed;
            continue;
        }
        switch (KindOf(line)) {
            case lineKind::empty:
                length = at;
                return headerShape::whole;
            case lineKind::field:
                underField = true;
                break;
            case lineKind::fold:
                if (!underField)
                    return headerShape::malformed;
                break;
            case lineKind::other:
                return headerShape::malformed;
        }
    }
    // The line still coming holds no LF: a CR in it with a byte behind it
    // ends no line.
    std::size_t cr = bytes.find('\r', at);
    return cr != std::string::npos && cr + 1 < bytes.size() ? headerShape::malformed : headerShape::incomplete;
}

answerHeader ReadAnswerHeader(const std::string& lowerHeader) {
    answerHeader answer;
    std::size_t length = 0;
    answer.readable = AnswerHeaderShape(lowerHeader, length) != headerShape::malformed;
    std::vector<std::string_view> lines = LinesOf(lowerHeader);
    if (lines.empty())
        return answer;
    if (!ReadHttpStatus(lines.front(), answer.status))
        answer.status = 0;
    // Whether the line before was a field, which a fold continues.
    bool underField = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        lineKind kind = KindOf(line);
        if (kind == lineKind::empty)
            break;
        if (kind == lineKind::fold && underField) {
            std::string_view more = trimmed(line);
            std::string& value = answer.fields.back().value;
            value += value.empty() ? std::string(more) : " " + std::string(more);
            continue;
        }
        underField = kind == lineKind::field;
        if (!underField)
            continue;  // what the header is not made it unreadable above
        std::size_t colon = line.find(':');
        answer.fields.push_back(
            {std::string(trimmed(line.substr(0, colon))), std::string(trimmed(line.substr(colon + 1)))});
    }
    return answer;
}

namespace {

// The values of every field of that name.
std::vector<const std::string*> valuesOf(const answerHeader& answer, std::string_view name) {
    std::vector<const std::string*> values;
    for (const headerField& field : answer.fields)
        if (field.name == name)
            values.push_back(&field.value);
    return values;
}

// The field's value when it is given, and given alike wherever it is
// repeated; null without it, and false when its values differ.
bool singleValue(const answerHeader& answer, std::string_view name, const std::string*& value) {
    value = nullptr;
    for (const std::string* each : valuesOf(answer, name)) {
        if (value && *value != *each)
            return false;
        value = each;
    }
    return true;
}

const std::string* firstValue(const answerHeader& answer, std::string_view name) {
    std::vector<const std::string*> values = valuesOf(answer, name);
    return values.empty() ? nullptr : values.front();
}

}  // namespace

std::string ClientNameFrom(const answerHeader& answer) {
    const std::string* server = firstValue(answer, "server");
    if (!server)
        return std::string();
    std::string name = server->substr(0, 259);
    if (!name.empty())
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

namespace {

// Decimal digits from at (moved past them); false without one. A value
// above limit reads as limit + 1.
bool readNumber(const std::string& text, std::size_t& at, std::uint64_t limit, std::uint64_t& n) {
    std::size_t first = at;
    n = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
        n = n > limit ? n : n * 10 + static_cast<unsigned>(text[at] - '0');
    if (n > limit)
        n = limit + 1;
    return at > first;
}

// A Content-Range value written "bytes=<first>-<last>/<total>" (as this
// program writes it) or "bytes <first>-<last>/<total>" (as the HTTP
// standard does); the last byte and the total may be missing, and the
// total may be "*" (unknown).
struct announcedRange {
    std::uint64_t first = 0, last = 0, total = 0;
    bool hasLast = false, hasTotal = false;
};
bool readRange(const std::string& value, std::uint64_t limit, announcedRange& range) {
    if (value.compare(0, 5, "bytes") != 0)
        return false;
    std::size_t at = 5;
    if (at < value.size() && value[at] == '=')
        ++at;
    else if (at >= value.size() || value[at] != ' ')
        return false;
    while (at < value.size() && value[at] == ' ')
        ++at;
    if (!readNumber(value, at, limit, range.first) || at >= value.size() || value[at] != '-')
        return false;
    ++at;
    range.hasLast = readNumber(value, at, limit, range.last);
    if (at < value.size() && value[at] == '/') {
        ++at;
        range.hasTotal = readNumber(value, at, limit, range.total);
    }
    return true;
}

bool contentRangeOf(const answerHeader& answer, std::uint64_t limit, announcedRange& range) {
    const std::string* value = firstValue(answer, "content-range");
    return value && readRange(*value, limit, range);
}

// The Content-Length; false without one that reads as a number.
bool contentLengthOf(const answerHeader& answer, std::uint64_t limit, std::uint64_t& length) {
    const std::string* value = firstValue(answer, "content-length");
    std::size_t at = 0;
    return value && readNumber(*value, at, limit, length);
}

// Every line of a coding's name says identity: the bytes come as they are.
bool noCoding(const answerHeader& answer, std::string_view name) {
    for (const std::string* coding : valuesOf(answer, name))
        if (*coding != "identity")
            return false;
    return true;
}

// The range and the length name one span: a length where the range has a
// last byte is that range's length.
bool rangeAndLengthAgree(const answerHeader& answer) {
    const std::string *rangeText = nullptr, *lengthText = nullptr;
    if (!singleValue(answer, "content-range", rangeText) || !singleValue(answer, "content-length", lengthText))
        return false;
    // Any number that fits is read as itself, so that no two lengths read alike.
    const std::uint64_t limit = (UINT64_MAX - 9) / 10;
    announcedRange range;
    if (rangeText && !readRange(*rangeText, limit, range))
        return false;
    if (!rangeText)
        return answer.status != 206;
    std::uint64_t length = 0;
    if (!lengthText || !range.hasLast || !contentLengthOf(answer, limit, length))
        return true;
    // A length of none announces no byte, whatever the range: nothing is
    // written, and the answer fails as one that brings nothing.
    return length == 0 || (range.last >= range.first && length - 1 == range.last - range.first);
}

}  // namespace

bool BodyIsPlainSpan(const answerHeader& answer) {
    return answer.readable && noCoding(answer, "transfer-encoding") && noCoding(answer, "content-encoding") &&
           rangeAndLengthAgree(answer);
}

rangeStart RangeStartFrom(const answerHeader& answer, std::uint64_t limit, std::uint64_t& start) {
    announcedRange range;
    if (!contentRangeOf(answer, limit, range))
        return rangeStart::none;
    if (range.first > limit)
        return rangeStart::beyondLimit;
    start = range.first;
    return rangeStart::read;
}

std::uint64_t AnnouncedEnd(const answerHeader& answer, std::uint64_t start, std::uint64_t fileSize) {
    std::uint64_t end = fileSize;
    announcedRange range;
    if (contentRangeOf(answer, fileSize, range) && range.hasLast)
        end = range.last < start ? start : std::min(range.last + 1, fileSize);
    // The body is never longer than its length, whatever the range says:
    // what a source sends past it is not the file's.
    std::uint64_t length = 0;
    if (contentLengthOf(answer, fileSize, length))
        end = std::min(end, std::min(start + length, fileSize));
    return end;
}

bool NamesAnotherFile(const answerHeader& answer, std::uint64_t fileSize) {
    announcedRange range;
    if (contentRangeOf(answer, fileSize, range))
        return range.hasTotal && range.total != fileSize;
    // A 200 without a range is the whole entity: its length is the size of
    // the source's file. This client's own uploads name a range with each
    // 200, whose length is then only the range's.
    std::uint64_t length = 0;
    return answer.status == 200 && !firstValue(answer, "content-range") &&
           contentLengthOf(answer, fileSize, length) && length != fileSize;
}

bool AnswersWholeFile(const answerHeader& answer, std::uint64_t fileSize) {
    std::uint64_t length = 0;
    if (firstValue(answer, "content-length") && !(contentLengthOf(answer, fileSize, length) && length == fileSize))
        return false;
    if (!firstValue(answer, "content-range"))
        return true;
    // The whole file written as a range: 0-(N-1), of N bytes or of "*".
    announcedRange range;
    return fileSize > 0 && contentRangeOf(answer, fileSize, range) && range.first == 0 && range.hasLast &&
           range.last == fileSize - 1 && !NamesAnotherFile(answer, fileSize);
}

vendorImage VendorOf(const std::string& clientName) {
    std::string name = lowerCase(clientName);
    if (name.find("bearshare") != std::string::npos)
        return vendorImage::vendor149;
    if (name.find("limewire") != std::string::npos)
        return vendorImage::vendor154;
    if (name.find("pelloran") != std::string::npos)
        return vendorImage::own;
    if (name.find("gnotella") != std::string::npos)
        return vendorImage::vendor151;
    return vendorImage::other;
}

}  // namespace vesk::gnutella
