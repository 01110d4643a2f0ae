// A peer's text on a connection in its handshake (the first text of an
// accepted connection, the answer to this node's connect, the final reply
// to its answer) comes in as many pieces as TCP cut it into: it is judged
// only once it is whole, or once its first bytes show it is none of the
// texts awaited. No state, no I/O.
#pragma once

#include <cstddef>
#include <string_view>

namespace vesk::gnutella {

// The longest text gathered: a request of a current servent with its
// alternate sources runs to a few kilobytes.
constexpr std::size_t gatheredTextLimit = 16384;

enum class awaitedText {
    firstText,      // a 0.4 or 0.6 connect, a "GIV " or a "GET "
    connectAnswer,  // "GNUTELLA/0.6 ..." answering this node's connect
    finalReply      // "GNUTELLA OK/..." or "GNUTELLA/0.6 ..." answering this node's answer
};

struct gatherVerdict {
    enum outcome {
        waiting,   // more bytes are awaited
        judge,     // the first `length` bytes are taken, and their text judged now
        oversized  // past gatheredTextLimit without its end
    };
    outcome what;
    std::size_t length;
};

// What the bytes gathered so far are. A text is whole at the end of its
// first empty line (HandshakeMessageEnd), and a first text also once it
// holds the whole configured connect string (any case). It is judged at
// once, as it stands, when its first bytes cannot begin any awaited text,
// or when a zero byte came before its end (the text of a peer ends there).
gatherVerdict JudgeGathered(std::string_view gathered, awaitedText awaited, std::string_view connectString);

}  // namespace vesk::gnutella
