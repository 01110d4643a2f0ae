/*
 * Splits peer text into lines on LF, dropping one CR just before it. NextLine is the single step,
 * moving a caller-held offset past each line end, and the other two functions loop over it, so a
 * header's end and its line list are found by the same rule.
 */
#include "plugins/gnutella/lineEnds.h"

namespace vesk::gnutella {

namespace {

std::string_view withoutCarriageReturn(std::string_view line) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

}  // namespace

bool NextLine(std::string_view text, std::size_t& at, std::string_view& line) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos)
        return false;
    line = withoutCarriageReturn(text.substr(at, end - at));
    at = end + 1;
    return true;
}

std::size_t TextThroughEmptyLine(std::string_view text) {
    std::size_t at = 0;
    std::string_view line;
    // first is cleared after the first line, so an empty first line is never taken as the end:
    // "\r\nA\r\n\r\n" returns 7, not 2.
    for (bool first = true; NextLine(text, at, line); first = false)
        if (line.empty() && !first)
            return at;
    return 0;
}

std::vector<std::string_view> LinesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    std::string_view line;
    while (NextLine(text, at, line))
        lines.push_back(line);
    if (at < text.size())
        lines.push_back(withoutCarriageReturn(text.substr(at)));
    return lines;
}

}  // namespace vesk::gnutella
