// What ends a line of a peer's text. A LF ends a line, and a CR right
// before it belongs to that end: HTTP lets a recipient take a bare LF as a
// line end, and peers send both, even mixed in one text. A download's
// answer, an upload's request, a GIV, a 0.6 connect and final reply and a
// web cache's answer find their lines and their header's end here, and a
// gathered handshake text its end, so that no two read one text apart. No
// state, no I/O.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace vesk::gnutella {

// The line that starts at `at`, without its end, and `at` moved past that
// end; false (nothing moved) while the line's end has not come.
bool NextLine(std::string_view text, std::size_t& at, std::string_view& line);

// The text's length through its first empty line, the end of a header;
// 0 while none has come. An empty line follows a line end, so a text
// never ends before its first line.
std::size_t TextThroughEmptyLine(std::string_view text);

// The lines of a text, each without its end; a last line without an end
// is one too.
std::vector<std::string_view> LinesOf(std::string_view text);

}  // namespace vesk::gnutella
