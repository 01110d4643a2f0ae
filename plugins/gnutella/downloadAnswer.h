// The text of a download's HTTP exchange: the request this node sends and
// the pieces it reads from the source's answer. No state, no I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plugins/gnutella/resources.h"

namespace vesk::gnutella {

// The longest answer header read; a longer one is no answer this node
// understands.
constexpr std::size_t maxAnswerHeader = 16384;

// "GET /get/<index>/<name> HTTP/1.0", "Connection: Keep-Alive", a
// "Range: bytes=<done>-" line when done is above 0, and the empty line.
std::string DownloadRequestText(std::uint32_t index, const char* name, std::uint32_t done);

// The bytes so far may begin an answer: their first four characters (or
// fewer, while fewer arrived) are "HTTP" in any case.
bool BeginsLikeHttp(const std::string& bytes);
// How far the bytes so far hold an answer's header. A header is its
// status line, then lines that each are a field (a name of token
// characters, blanks, a colon, a value) or a fold under a field, then the
// empty line; a LF ends a line with or without a CR before it (lineEnds.h),
// and a CR stands nowhere else. Anything else (a line of blanks where the
// empty line belongs, a line that is no field, a CR without its LF) is
// malformed as soon as it is seen: its end would be sought in the file's
// bytes, and those taken for header lines. length is the header's length
// through its empty line when whole.
enum class headerShape { incomplete, whole, malformed };
headerShape AnswerHeaderShape(const std::string& bytes, std::size_t& length);

// An answer's status and header lines, read once from the lower-case
// header. A line that begins with a blank or a tab continues the field
// before it (an obsolete fold), joined to it by one blank; blanks between a
// name and its colon, and around a value, are not part of either.
struct headerField {
    std::string name, value;
};
struct answerHeader {
    std::uint32_t status = 0;  // 0 when the status line holds none
    std::vector<headerField> fields;
    // False when AnswerHeaderShape finds the text malformed: a fold under
    // no field (a coding may hide there), a line that is no field, a stray
    // CR.
    bool readable = true;
};
answerHeader ReadAnswerHeader(const std::string& lowerHeader);

// The "server" value with its first letter in upper case, at most 259
// characters; empty without one.
std::string ClientNameFrom(const answerHeader& answer);

// The body is the bytes of one plain span of the file as they come: the
// header reads, no transfer or content coding other than identity, at most
// one Content-Range and one Content-Length value, a 206 with a readable
// Content-Range (a 206 without one, as a multipart answer, does not say
// where its bytes go), and a Content-Length equal to the range's span where
// both are given (or a length of 0: the answer announces nothing).
bool BodyIsPlainSpan(const answerHeader& answer);

// The first byte of a Content-Range written "bytes=<start>-..." or
// "bytes <start>-...".
enum class rangeStart { none, read, beyondLimit };
rangeStart RangeStartFrom(const answerHeader& answer, std::uint64_t limit, std::uint64_t& start);

// The offset one past the last byte the answer announces, for an answer
// from byte start: the nearer of the Content-Range's last byte and start
// plus the Content-Length, else the file's end; never past the file's end
// (nor before start).
std::uint64_t AnnouncedEnd(const answerHeader& answer, std::uint64_t start, std::uint64_t fileSize);

// The source's file is not the one of fileSize bytes its hit listed, as
// when its file changed: a Content-Range whose total (after the '/') is a
// number other than fileSize, or a 200 without a Content-Range whose
// Content-Length is one.
bool NamesAnotherFile(const answerHeader& answer, std::uint64_t fileSize);

// The answer is the whole file from byte 0 (no Content-Range, or one of 0
// to fileSize - 1 of fileSize bytes or of "*"; and a Content-Length, when
// given, of exactly fileSize), as a source that ignores ranges sends it.
bool AnswersWholeFile(const answerHeader& answer, std::uint64_t fileSize);

// The client icon for a client name.
vendorImage VendorOf(const std::string& clientName);

}  // namespace vesk::gnutella
