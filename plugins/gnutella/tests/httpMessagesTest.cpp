// HTTP as both transfer directions read and write it, and the texts of
// transfer status codes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/text.h"
#include "extern/rsrc/rsrcIds.h"
#include "plugins/gnutella/downloadAnswer.h"
#include "plugins/gnutella/httpMessages.h"
#include "plugins/gnutella/lineEnds.h"
#include "plugins/gnutella/resources.h"
#include "plugins/gnutella/tests/gnutellaFixture.h"

namespace vesk::gnutella::test {
namespace {

// Takes ownership of what ParseHttpRequestText returns; a null pointer is how the parser refuses a
// text, so the tests below read its fields only after checking the wrapper is set.
std::unique_ptr<CGnutellaHTTP> parse(const std::string& text) {
    return std::unique_ptr<CGnutellaHTTP>(ParseHttpRequestText(text.data(), text.size()));
}

// The request line is kept without its version ("GET /get/12/a.mp3"), a request with no Connection
// header reads as an empty string rather than null, and "bytes=100-" sets the start while leaving
// hasRangeEnd false.
TEST(HttpRequest, AGetWithUserAgentAndAnOpenRange) {
    auto request = parse("GET /get/12/a.mp3 HTTP/1.1\r\nUser-Agent: Foo\r\nRange: bytes=100-\r\n\r\n");
    ASSERT_TRUE(request);
    EXPECT_STREQ(request->method, "GET");
    EXPECT_STREQ(request->requestLine, "GET /get/12/a.mp3");
    EXPECT_EQ(request->majorVersion, 1);
    EXPECT_EQ(request->minorVersion, 1);
    EXPECT_STREQ(request->userAgent, "Foo");
    EXPECT_STREQ(request->connection, "");
    EXPECT_EQ(request->rangeStart, 100u);
    EXPECT_FALSE(request->hasRangeEnd);
    EXPECT_FALSE(request->rangeUnreadable);
}

// Each row's header follows a fixed 1.0 request line that also carries Connection: Keep-Alive, so
// every row checks the Range parse and that the Connection value is still read beside it. The rows
// bound the 32-bit range: 4294967295 is read, 4294967296 is unreadable.
TEST(HttpRequest, RangesAndConnection) {
    struct row {
        const char* headers;
        std::uint32_t start;
        bool hasEnd;
        std::uint32_t end;
        bool unreadable;
    } rows[] = {
        {"Range: bytes=100-199\r\n", 100, true, 199, false},
        {"", 0, false, 0, false},  // no Range: from the start
        {"range: bytes=5-\r\n", 5, false, 0, false},
        {"Range: bytes=4000000000-4294967295\r\n", 4000000000u, true, 4294967295u, false},
        {"Range: bytes 100-199\r\n", 0, false, 0, true},    // no "="
        {"Range: bytes=-100-5\r\n", 0, false, 0, true},     // a sign is no number
        {"Range: bytes=4294967296-\r\n", 0, false, 0, true},  // past 32 bits
        {"Range: bytes=200-100\r\n", 200, true, 100, true},  // ends before it starts
        {"Range: bytes=1x-5\r\n", 0, false, 0, true},
    };
    for (const row& r : rows) {
        auto request =
            parse(std::string("GET /get/1/x HTTP/1.0\r\nConnection: Keep-Alive\r\n") + r.headers + "\r\n");
        ASSERT_TRUE(request) << r.headers;
        EXPECT_EQ(request->rangeUnreadable, r.unreadable) << r.headers;
        // Values are compared when the range was read, and also for an unreadable range whose end
        // was read: "200-100" keeps start 200 and end 100, and only then is it judged unreadable
        // for ending before it starts.
        if (!r.unreadable || r.hasEnd) {
            EXPECT_EQ(request->rangeStart, r.start) << r.headers;
            EXPECT_EQ(request->hasRangeEnd, r.hasEnd) << r.headers;
            if (r.hasEnd) {
                EXPECT_EQ(request->rangeEnd, r.end) << r.headers;
            }
        }
        EXPECT_STREQ(request->connection, "Keep-Alive");
    }
}

// Refusals cover the request line's shape (blank, version, dot), the path prefix and any line
// missing its end. The two checks after the loop show that "HTTP" in the version is matched in any
// case and that /uri-res paths are taken like /get.
TEST(HttpRequest, WhatDoesNotParse) {
    const char* refused[] = {
        "GET /get/1/a.mp3 FTP/1.0\r\n\r\n",        // no HTTP version
        "GET /index.html HTTP/1.0\r\n\r\n",        // neither /get nor /uri-res
        "GET /get/1/a.mp3 HTTP/1.0",               // no line end
        "GET /get/1/a.mp3 HTTP/10\r\n\r\n",        // no "." in the version
        "GET\r\n\r\n",                             // no blank in the line
        "GET /get/1/a HTTP/1.0\r\nUser-Agent: x",  // a header without its line end
    };
    for (const char* text : refused)
        EXPECT_FALSE(parse(text)) << text;
    EXPECT_TRUE(parse("GET /get/1/a.mp3 http/1.0\r\n\r\n")) << "the version is read in any case";
    EXPECT_TRUE(parse("GET /uri-res/N2R?urn:sha1:ABC HTTP/1.1\r\n\r\n"));
}

// Overlong values are cut rather than refused: a 1000-byte agent keeps its first 259 bytes, and
// the request line "GET /get/1/" plus 600 bytes (611 in all) keeps 261.
TEST(HttpRequest, LongValuesAreCutToTheirFields) {
    std::string agent(1000, 'a');
    auto request =
        parse("GET /get/1/" + std::string(600, 'n') + " HTTP/1.0\r\nUser-Agent: " + agent + "\r\n\r\n");
    ASSERT_TRUE(request);
    EXPECT_EQ(std::string(request->userAgent), agent.substr(0, 259));
    EXPECT_EQ(std::strlen(request->requestLine), 261u);
}

// ParseHttpStatus returns 0 for 200 and 206, 1 for other three-digit codes, and -1 for anything
// else. It writes code only for failures its table knows, so 416 returns 1 yet leaves the 7.
TEST(HttpStatus, SuccessIsZeroKnownFailuresAreStoredAndOnlyThreeDigitsAreAStatus) {
    struct row {
        const char* line;
        int result;
        std::uint32_t code;  // 7: left as it was
    } rows[] = {
        {"HTTP/1.1 206 Partial Content", 0, 7},
        {"HTTP/1.0 200 OK", 0, 7},
        {"HTTP/1.0 200", 0, 7},
        {"HTTP/1.1 416 Range Not Satisfiable", 1, 7},  // a status the table does not know
        {"HTTP/1.1 503 Busy", 1, 503},
        {"HTTP/1.1 302 Found", 1, 302},
        {"HTTP/1.1 404", 1, 404},
        {"HTTP/1.1 4294967700 X", -1, 7},  // wrapped to 32 bits it read as 404
        {"HTTP/1.1 2000 OK", -1, 7},
        {"HTTP/1.1 20 OK", -1, 7},
        {"HTTP/1.1 -404 X", -1, 7},
        {"HTTP/1.1 4O4 X", -1, 7},
        {"HTTP/1.1  404 X", -1, 7},
        {"HTTP/1.1 ", -1, 7},
        {"HTTP/1.0", -1, 7},
    };
    for (const row& r : rows) {
        // Starting at 7, a value no row expects, shows whether the call wrote code at all.
        std::uint32_t code = 7;
        // A status of more than three digits is refused before it becomes a number: 4294967700
        // taken modulo 2^32 is 404, and a wrapped read would store it.
        EXPECT_EQ(ParseHttpStatus(r.line, code), r.result) << r.line;
        EXPECT_EQ(code, r.code) << r.line;
    }
    std::uint32_t code = 7;
    // A null line is refused with -1, like an unreadable one.
    EXPECT_EQ(ParseHttpStatus(nullptr, code), -1);
}

// HttpErrorText builds the status line from the code, giving 400 for 992 and 500 for 777 as
// expected here. Only when a page is given does it add Content-Length (8 for "<p>x</p>") and
// Content-Type before the blank line and the page.
TEST(HttpError, StatusLineServerAndPage) {
    EXPECT_EQ(HttpErrorText(503, nullptr),
              "HTTP/1.1 503 Service Unavailable\r\nServer: Pelloran v3.1.3\r\n\r\n");
    EXPECT_EQ(HttpErrorText(992, nullptr), "HTTP/1.1 400 Bad Request\r\nServer: Pelloran v3.1.3\r\n\r\n");
    EXPECT_EQ(HttpErrorText(777, "<p>x</p>"),
              "HTTP/1.1 500 Internal Server Error\r\nServer: Pelloran v3.1.3\r\nContent-Length: 8\r\n"
              "Content-Type: text/html\r\n\r\n<p>x</p>");
}

// StatusTextId gives a resource id per code; 201 and 10061 both map to 40048, so codes without a
// text of their own share one.
TEST(StatusTexts, EachCodeHasItsText) {
    EXPECT_EQ(StatusTextId(500), 40063u);
    EXPECT_EQ(StatusTextId(503), 40075u);
    EXPECT_EQ(StatusTextId(404), 40062u);
    EXPECT_EQ(StatusTextId(990), 40066u);
    EXPECT_EQ(StatusTextId(999), 40047u);
    EXPECT_EQ(StatusTextId(201), 40048u);
    EXPECT_EQ(StatusTextId(10061), 40048u);
}

// StatusText reads from loaded resources, so they are loaded after the base fixture is set up and
// released before it is torn down, the reverse order.
class StatusTextResources : public gnutellaFixture {
protected:
    void SetUp() override {
        gnutellaFixture::SetUp();
        InitResources();
    }
    void TearDown() override {
        ReleaseResources();
        gnutellaFixture::TearDown();
    }
};

// Checks one English text, that 500 and 503 differ, that 503 is not empty, and that an unlisted
// code such as 12345 gives the unknown-status text from the same module.
TEST_F(StatusTextResources, TextsComeFromTheLanguageModule) {
    EXPECT_STREQ(StatusText(404), "File not found");
    EXPECT_STRNE(StatusText(500), StatusText(503));
    EXPECT_STRNE(StatusText(503), "");
    EXPECT_STREQ(StatusText(12345), ResourceText(IDS_GNU_STATUS_UNKNOWN));
}

// DownloadRequestText adds a Range line only for a start above zero ("bytes=1-" for 1) and sends
// the name as given, blank included.
TEST(DownloadRequest, RangeOnlyWhenBytesAreThere) {
    EXPECT_EQ(DownloadRequestText(12, "song.mp3", 0),
              "GET /get/12/song.mp3 HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n");
    EXPECT_EQ(DownloadRequestText(12, "my song.mp3", 1),
              "GET /get/12/my song.mp3 HTTP/1.0\r\nConnection: Keep-Alive\r\nRange: bytes=1-\r\n\r\n");
}

// The CR, LF and tab of a name from a peer become %0D, %0A and %09, so "X-Evil: 1" stays text
// inside the request line and never becomes a header line of its own; the colon and blank are left
// as they are.
TEST(DownloadRequest, APeersLineBreakInTheNameStaysInsideTheRequestLine) {
    EXPECT_EQ(DownloadRequestText(3, "a\r\nX-Evil: 1\t.mp3", 0),
              "GET /get/3/a%0D%0AX-Evil: 1%09.mp3 HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n");
}

// BeginsLikeHttp matches "HTTP" in any case against as much as has come: "HT" could still become
// it and passes, while "HX" and "ICY" fail at their first differing byte.
TEST(DownloadAnswer, PrefixAndHeaderEnd) {
    EXPECT_TRUE(BeginsLikeHttp("http/1.1 200"));
    EXPECT_TRUE(BeginsLikeHttp("HT")) << "more may come";
    EXPECT_FALSE(BeginsLikeHttp("ICY 200 OK"));
    EXPECT_FALSE(BeginsLikeHttp("HX"));
}

// One rule for every line of a peer's HTTP text: a LF ends a line, a CR
// before it belongs to the end. The header ends at its first empty line
// however its lines end, never at a CR LF CR LF of the body behind it; a
// header that is not one is refused as soon as what it is not is seen, for
// its end would be sought in the body.
TEST(DownloadAnswer, TheHeaderEndsAtItsFirstEmptyLineAndIsRefusedWhereItIsNoHeader) {
    // Short names for the three shapes keep each row on one line.
    const headerShape incomplete = headerShape::incomplete, whole = headerShape::whole,
                      malformed = headerShape::malformed;
    // For a whole header, end is the offset just past its empty line. In the CR LF row, 17 bytes
    // of status line, 6 of "A: b\r\n" and 2 of the empty line give 25, and the body's own CR LF CR
    // LF is never reached. In bare LF the same header ends at 16 + 5 + 1 = 22.
    struct row {
        const char* name;
        std::string bytes;
        headerShape shape;
        std::size_t end;
    } rows[] = {
        {"CR LF", "HTTP/1.1 200 OK\r\nA: b\r\n\r\nbody\r\n\r\n", whole, 25},
        {"bare LF", "HTTP/1.1 200 OK\nA: b\n\nbody\r\n\r\n", whole, 22},
        {"bare LF, then an empty line in CR LF", "HTTP/1.1 200 OK\r\nA: b\n\r\nbody\r\n\r\n", whole, 24},
        {"CR LF, then an empty line in a bare LF", "HTTP/1.1 200 OK\r\nA: b\r\n\nbody\r\n\r\n", whole, 24},
        {"a status line alone", "HTTP/1.1 200 OK\n\nbody", whole, 17},
        {"folds, blanks before a colon, an empty value", "HTTP/1.1 200 OK\r\nA: b\r\n\tc\r\nD :e\r\nF:\r\n\r\n", whole,
         39},
        {"token characters in a name", "HTTP/1.1 200 OK\r\nX-a.b_c~1!#$%&'*+^`|: v\r\n\r\n", whole, 44},
        {"incomplete", "HTTP/1.1 200 OK\r\nA: b\r\n", incomplete, 0},
        {"a CR as the last byte so far", "HTTP/1.1 200 OK\r\nA: b\r", incomplete, 0},
        {"lines in CR CR LF", "HTTP/1.1 200 OK\r\r\nA: b\r\r\n\r\r\nbody\n\n", malformed, 0},
        {"a header line in CR CR LF", "HTTP/1.1 200 OK\r\nA: b\r\r\n\r\n", malformed, 0},
        {"lines in a lone CR, no LF yet", "HTTP/1.1 200 OK\rA: b\r\rbo", malformed, 0},
        {"a CR alone in a line still coming", "HTTP/1.1 200 OK\r\nA: b\r\r", malformed, 0},
        {"a line of one blank for the empty line", "HTTP/1.1 200 OK\r\nA: b\r\n \r\nX: y\r\n\r\n", malformed, 0},
        {"a line that is no field", "HTTP/1.1 200 OK\r\nA: b\r\nno field\r\n\r\n", malformed, 0},
        {"a name with a control byte", "HTTP/1.1 200 OK\r\nA\x01B: c\r\n\r\n", malformed, 0},
        {"a name with a zero byte", std::string("HTTP/1.1 200 OK\r\nA\0B: c\r\n\r\n", 27), malformed, 0},
        {"a name with a blank inside", "HTTP/1.1 200 OK\r\nA B: c\r\n\r\n", malformed, 0},
        {"a colon without a name", "HTTP/1.1 200 OK\r\n: c\r\n\r\n", malformed, 0},
        {"a fold under the status line", "HTTP/1.1 200 OK\r\n chunked\r\n\r\n", malformed, 0},
    };
    for (const row& r : rows) {
        // end is reset for each row and must stay 0 whenever the shape is incomplete or malformed.
        std::size_t end = 0;
        // A CR as the last byte so far leaves the header incomplete, since its LF may still come.
        // A CR followed by anything but LF makes it malformed at once, even before any LF arrives.
        EXPECT_EQ(AnswerHeaderShape(r.bytes, end), r.shape) << r.name;
        EXPECT_EQ(end, r.end) << r.name;
    }
}

TEST(LineEnds, LinesEndAtALfWithOrWithoutTheCrBeforeIt) {
    // LinesOf drops the CR in front of each LF, keeps an empty line as "", and returns a last
    // piece with no LF ("c\r" gives "c"). Empty text gives no lines at all.
    EXPECT_EQ(LinesOf("a\r\nb\n\r\nc\r"), (std::vector<std::string_view>{"a", "b", "", "c"}));
    EXPECT_EQ(LinesOf(""), std::vector<std::string_view>{});
    // NextLine yields only lines whose LF has come. After the first call at is 15, just past the
    // LF; a second call, with no LF after "Range", fails and leaves at where it was.
    std::size_t at = 0;
    std::string_view line;
    ASSERT_TRUE(NextLine("GET / HTTP/1.0\nRange", at, line));
    EXPECT_EQ(line, "GET / HTTP/1.0");
    EXPECT_EQ(at, 15u);
    EXPECT_FALSE(NextLine("GET / HTTP/1.0\nRange", at, line)) << "no end yet";
    EXPECT_EQ(at, 15u);
}

// A header as the answer reader sees it; a piece without a status line
// comes after that of a 206.
answerHeader headerOf(const std::string& lowerText) {
    // Texts that already begin with "http" are read as they are; others get a 206 status line in
    // front, so rows can list header fields alone.
    return ReadAnswerHeader(lowerText.rfind("http", 0) == 0 ? lowerText : "http/1.1 206 partial\r\n" + lowerText);
}

TEST(DownloadAnswer, ContentRangeInBothForms) {
    struct row {
        const char* header;
        rangeStart result;
        std::uint64_t start;
    } rows[] = {
        {"content-range: bytes=1000-1999/2000\r\n", rangeStart::read, 1000},
        {"content-range: bytes 1000-1999/2000\r\n", rangeStart::read, 1000},
        {"content-range:bytes=0-9/10\r\n", rangeStart::read, 0},
        {"content-range: bytes */2000\r\n", rangeStart::none, 0},
        {"content-range: bytes=1000\r\n", rangeStart::none, 0},
        {"content-length: 5\r\n", rangeStart::none, 0},
        {"content-range: bytes=2001-2001/2002\r\n", rangeStart::beyondLimit, 0},
        {"content-range: bytes=99999999999999999999999-\r\n", rangeStart::beyondLimit, 0},
    };
    for (const row& r : rows) {
        std::uint64_t start = 0;
        EXPECT_EQ(RangeStartFrom(headerOf(r.header), 2000, start), r.result) << r.header;
        EXPECT_EQ(start, r.start) << r.header;
    }
}

// AnnouncedEnd gives the offset one past the last byte announced: the least of the range's last
// byte plus one, start plus Content-Length, and the file size. From 1000 with range 1000-1999 and
// length 300 it is min(2000, 1300, 2000) = 1300. A missing or unreadable length, or a range end
// past the size, leaves the size; the reversed range 500-100 gives its start, 500.
TEST(DownloadAnswer, TheAnnouncedEndIsTheNearerOfTheRangesLastByteAndTheLengthNeverPastTheFile) {
    struct row {
        const char* header;
        std::uint64_t start, fileSize, end;
    } rows[] = {
        // A current servent's capped answer.
        {"http/1.1 206 partial content\r\ncontent-range: bytes 0-524287/25165824\r\ncontent-length: 524288\r\n",
         0, 25165824, 524288},
        {"content-range: bytes=1000-1999/2000\r\n", 1000, 2000, 2000},
        // The nearer end wins: a body is never longer than its length.
        {"content-range: bytes 0-99/2000\r\ncontent-length: 500\r\n", 0, 2000, 100},
        {"content-range: bytes 1000-1999/2000\r\ncontent-length: 300\r\n", 1000, 2000, 1300},
        {"content-range: bytes 0-1999/2000\r\ncontent-length: 0\r\n", 0, 2000, 0},
        {"content-range: bytes 0-/2000\r\ncontent-length: 500\r\n", 0, 2000, 500},
        {"content-length: 500\r\n", 1000, 2000, 1500},
        {"content-length: 5000\r\n", 0, 2000, 2000},
        {"content-range: bytes 0-99999999999999999999/2000\r\n", 0, 2000, 2000},
        {"content-range: bytes 500-100/2000\r\n", 500, 2000, 500},
        {"x-content-length: 5\r\n", 0, 2000, 2000},
        {"content-length: many\r\n", 0, 2000, 2000},
        {"server: x\r\n", 0, 2000, 2000},
    };
    for (const row& r : rows)
        EXPECT_EQ(AnnouncedEnd(headerOf(r.header), r.start, r.fileSize), r.end) << r.header;
}

// A source that ignores ranges answers with the whole file, and some write
// it as a range of the whole file; an answer of another length, or a range
// of less, is no whole file.
TEST(DownloadAnswer, AWholeFileIsAnAnswerOfTheListedLengthFromByteZero) {
    // With size 2000, a 200 counts as whole with length 2000 or none. A 206 counts as whole when
    // its range is 0-1999 of total 2000 or "*", and any length it gives is also 2000. A range from
    // byte 1, to 1998, open-ended or of total 2001 is not whole, and x-content-length is no
    // length.
    struct row {
        const char* header;
        bool whole;
    } rows[] = {
        {"http/1.1 200 ok\r\ncontent-length: 2000\r\n\r\n", true},
        {"http/1.1 200 ok\r\nserver: x\r\n\r\n", true},
        {"http/1.1 200 ok\r\ncontent-length: 11\r\n\r\n", false},
        {"http/1.1 200 ok\r\ncontent-length: 2001\r\n\r\n", false},
        {"http/1.1 200 ok\r\ncontent-length: 99999999999999999999999\r\n\r\n", false},
        {"http/1.1 206 partial\r\ncontent-range: bytes 0-1999/2000\r\ncontent-length: 2000\r\n\r\n", true},
        {"http/1.1 206 partial\r\ncontent-range: bytes=0-1999/2000\r\n\r\n", true},
        {"http/1.1 206 partial\r\ncontent-range: bytes 0-1999/*\r\n\r\n", true},
        {"http/1.1 206 partial\r\ncontent-range: bytes 0-1999/2000\r\ncontent-length: 1000\r\n\r\n", false},
        {"http/1.1 206 partial\r\ncontent-range: bytes 0-1999/2001\r\n\r\n", false},
        {"http/1.1 206 partial\r\ncontent-range: bytes 0-1998/2000\r\n\r\n", false},
        {"http/1.1 206 partial\r\ncontent-range: bytes 0-/2000\r\n\r\n", false},
        {"http/1.1 206 partial\r\ncontent-range: bytes 1-1999/2000\r\n\r\n", false},
        {"http/1.1 200 ok\r\nx-content-length: 11\r\n\r\n", true},
    };
    for (const row& r : rows)
        EXPECT_EQ(AnswersWholeFile(headerOf(r.header), 2000), r.whole) << r.header;
}

// A total after the range's '/' other than the listed size, or the length
// of a 200 without a range (the whole entity): the source's file changed.
// "*" or no total says nothing of it, nor the length of a 200 that names a
// range (as this client's own uploads answer a resume).
TEST(DownloadAnswer, ATotalOtherThanTheListedSizeNamesAnotherFile) {
    // With size 2000: a total of 2005 or 1000, or one too big to hold, names another file, as does
    // a plain 200's length of 2001, 1999 or too big. An unreadable length, a length beside a
    // Content-Range, and a 206's length alone say nothing of it.
    struct row {
        const char* header;
        bool another;
    } rows[] = {
        {"content-range: bytes 100-1999/2000\r\n", false},
        {"content-range: bytes 100-2004/2005\r\n", true},
        {"content-range: bytes=100-999/1000\r\n", true},
        {"content-range: bytes 100-1999/99999999999999999999999\r\n", true},
        {"content-range: bytes 100-1999/*\r\n", false},
        {"content-range: bytes 100-1999\r\n", false},
        {"content-length: 5\r\n", false},
        {"http/1.1 200 ok\r\ncontent-length: 2001\r\n\r\n", true},
        {"http 200 ok\r\ncontent-length: 1999\r\n\r\n", true},
        {"http/1.1 200\r\ncontent-length: 99999999999999999999999\r\n\r\n", true},
        {"http/1.1 200 ok\r\ncontent-length: 2000\r\n\r\n", false},
        {"http/1.1 200 ok\r\nserver: x\r\n\r\n", false},
        {"http/1.1 200 ok\r\ncontent-length: many\r\n\r\n", false},
        {"http 200 ok\r\ncontent-length: 1900\r\ncontent-range: bytes=100-1999/2000\r\n\r\n", false},
        {"http/1.1 206 partial\r\ncontent-length: 1900\r\n\r\n", false},
    };
    for (const row& r : rows)
        EXPECT_EQ(NamesAnotherFile(headerOf(r.header), 2000), r.another) << r.header;
}

// Folded lines join the field before; blanks before a colon belong to no
// name; a fold under no field, a line that is no field or a stray CR
// leaves the header unreadable.
TEST(DownloadAnswer, HeaderLinesAreReadOnceWithTheirFoldsAndBlanks) {
    // The fold " \tchunked " joins its field with one blank and without its outer blanks, giving
    // "identity chunked". "server :" loses the blank before its colon, a tab after a colon is
    // skipped, "x: " keeps an empty value, and a bare LF ends a line like CR LF.
    answerHeader answer = ReadAnswerHeader(
        "http/1.1 206 partial\r\ntransfer-encoding: identity\r\n \tchunked \r\nserver : a\r\n"
        "content-length:\t5\nx: \r\n\r\n");
    EXPECT_TRUE(answer.readable);
    EXPECT_EQ(answer.status, 206u);
    std::vector<std::pair<std::string, std::string>> fields;
    for (const headerField& field : answer.fields)
        fields.emplace_back(field.name, field.value);
    EXPECT_EQ(fields, (std::vector<std::pair<std::string, std::string>>{
                          {"transfer-encoding", "identity chunked"}, {"server", "a"}, {"content-length", "5"}, {"x", ""}}));

    // A fold directly under the status line has no field to join, so the whole header is
    // unreadable.
    EXPECT_FALSE(ReadAnswerHeader("http/1.1 200 ok\r\n chunked\r\ncontent-length: 5\r\n\r\n").readable);
    EXPECT_FALSE(ReadAnswerHeader("http/1.1 200 ok\r\nno colon\r\n content-encoding: gzip\r\n\r\n").readable)
        << "a fold under a line that names nothing";
    EXPECT_FALSE(ReadAnswerHeader("http/1.1 200 ok\nserver: a\nno colon\n\tx: y\n\n").readable);
    EXPECT_FALSE(ReadAnswerHeader("http/1.1 200 ok\r\nserver: a\r\nno colon here\r\n\r\n").readable)
        << "a line that is no field";
    EXPECT_FALSE(ReadAnswerHeader("http/1.1 200 ok\r\r\nserver: a\r\r\n\r\n").readable) << "a stray CR";
    // The status is the number after the first blank whatever the protocol name; with no number
    // there it is 0.
    EXPECT_EQ(ReadAnswerHeader("icy 200 ok\r\n\r\n").status, 200u);
    EXPECT_EQ(ReadAnswerHeader("http/1.1 ok\r\n\r\n").status, 0u);
}

// Only a body that is the file's bytes as they come, of one span the
// header names without contradiction, is written.
TEST(DownloadAnswer, OnlyAPlainSpanOfTheFileIsWritten) {
    // Plain means identity codings only: an empty Transfer-Encoding value, a second encoding field
    // or a folded "chunked" counts as a coding and refuses. A 206 must name one byte range; a
    // repeat of the same range passes, a different one does not. The length must fit the range:
    // 1000-2999 spans 2000 bytes, so a length of 1000 is at odds, as are two different lengths.
    struct row {
        const char* header;
        bool plain;
    } rows[] = {
        {"http/1.1 200 ok\r\ncontent-length: 2000\r\n\r\n", true},
        {"http/1.1 200 ok\r\n\r\n", true},
        {"http 200 ok\r\ncontent-length: 1900\r\ncontent-range: bytes=100-1999/2000\r\n\r\n", true},
        {"http/1.1 206 partial\r\ncontent-range: bytes 0-524287/25165824\r\ncontent-length: 524288\r\n\r\n", true},
        {"http/1.1 206 partial\r\ncontent-range: bytes 100-1999/2000\r\n\r\n", true},
        {"http/1.1 206 partial\r\ncontent-range: bytes 0-/2000\r\ncontent-length: 500\r\n\r\n", true},
        {"http/1.1 206 partial\r\ncontent-range: bytes 5-9/20\r\ncontent-range: bytes 5-9/20\r\n\r\n", true},
        {"http/1.1 200 ok\r\ntransfer-encoding: identity \t\r\ncontent-encoding: identity\r\n\r\n", true},
        // Nothing announced, nothing written: that answer fails later.
        {"http/1.1 206 partial\r\ncontent-range: bytes 0-1999/2000\r\ncontent-length: 0\r\n\r\n", true},
        // Codings.
        {"http/1.1 200 ok\r\ntransfer-encoding: chunked\r\n\r\n", false},
        {"http/1.1 200 ok\r\ntransfer-encoding:gzip, chunked\r\n\r\n", false},
        {"http/1.1 200 ok\r\ntransfer-encoding: \r\n\r\n", false},
        {"http/1.1 200 ok\r\ntransfer-encoding: identity\r\ntransfer-encoding: chunked\r\n\r\n", false},
        {"http/1.1 200 ok\r\ntransfer-encoding: identity\r\n chunked\r\n\r\n", false},
        {"http/1.1 200 ok\r\ntransfer-encoding : chunked\r\n\r\n", false},
        {"http/1.1 200 ok\r\ncontent-encoding: gzip\r\n\r\n", false},
        {"http/1.1 206 partial\r\ncontent-range: bytes 100-1999/2000\r\ncontent-encoding: gzip\r\n\r\n", false},
        {"http/1.1 200 ok\r\n\tcontent-encoding: gzip\r\n\r\n", false},
        {"http/1.1 200 ok\r\nx-transfer-encoding: chunked\r\nx-content-encoding: gzip\r\n\r\n", true},
        // A 206 says where its bytes go, once.
        {"http/1.1 206 partial\r\ncontent-length: 1900\r\n\r\n", false},
        {"http/1.1 206 partial\r\ncontent-type: multipart/byteranges; boundary=x\r\n\r\n", false},
        {"http/1.1 206 partial\r\ncontent-range: bytes */2000\r\n\r\n", false},
        {"http/1.1 206 partial\r\ncontent-range: bytes 5-9/20\r\ncontent-range: bytes 0-4/20\r\n\r\n", false},
        {"http/1.1 200 ok\r\ncontent-range: items 0-4/20\r\n\r\n", false},
        // A length and a range at odds.
        {"http/1.1 206 partial\r\ncontent-range: bytes 150000-299999/300000\r\ncontent-length: 150068\r\n\r\n", false},
        {"http/1.1 206 partial\r\ncontent-range: bytes 1000-2999/3000\r\ncontent-length: 1000\r\n\r\n", false},
        {"http/1.1 206 partial\r\ncontent-range: bytes 500-100/2000\r\ncontent-length: 1\r\n\r\n", false},
        {"http/1.1 200 ok\r\ncontent-length: 5\r\ncontent-length: 6\r\n\r\n", false},
        {"http/1.1 206 partial\r\ncontent-range: bytes 0-99999999999999999999/2000\r\n"
         "content-length: 99999999999999999999\r\n\r\n", false},
    };
    for (const row& r : rows)
        EXPECT_EQ(BodyIsPlainSpan(ReadAnswerHeader(r.header)), r.plain) << r.header;
}

TEST(DownloadAnswer, ClientNameAndIcon) {
    // ClientNameFrom takes the Server value without its leading blanks and upper-cases the first
    // letter of the lower-cased text again. Fields other than server, such as x-server, give an
    // empty name, and a 400-byte name is cut to 259; VendorOf maps an empty name to other.
    answerHeader answer = ReadAnswerHeader(lowerCase("HTTP/1.1 200 OK\r\nServer:   BearShare 2.3\r\n\r\n"));
    EXPECT_EQ(ClientNameFrom(answer), "Bearshare 2.3");
    EXPECT_EQ(VendorOf(ClientNameFrom(answer)), vendorImage::vendor149);
    EXPECT_EQ(ClientNameFrom(headerOf("x-server: y\r\n\r\n")), "");
    EXPECT_EQ(VendorOf(""), vendorImage::other);
    EXPECT_EQ(VendorOf("Pelloran 1.0"), vendorImage::own);
    EXPECT_EQ(ClientNameFrom(headerOf("server: " + std::string(400, 'x') + "\r\n")).size(), 259u);
}

}  // namespace
}  // namespace vesk::gnutella::test
