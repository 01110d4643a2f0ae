#include "plugins/gnutella/gatheredText.h"

#include <algorithm>

#include "plugins/gnutella/handshakeText.h"

namespace vesk::gnutella {

namespace {

struct knownBeginning {
    std::string_view text;
    bool anyCase;
};

// Whether text, however few of its bytes came, may still become one that
// begins with the beginning.
bool mayBegin(std::string_view text, knownBeginning beginning) {
    std::size_t n = std::min(text.size(), beginning.text.size());
    return beginning.anyCase ? StartsWithNoCase(text, beginning.text.substr(0, n))
                             : StartsWith(text, beginning.text.substr(0, n));
}

// The beginnings the readers of each wait take (the classifier, the two
// handshake readers); anything else they refuse, so it is judged at once.
bool mayBeAwaited(std::string_view text, awaitedText awaited, std::string_view connectString) {
    switch (awaited) {
        case awaitedText::firstText: {
            const knownBeginning firsts[] = {{connectString, true},
                                             {handshakeText::connect04, true},
                                             {"GIV ", false},
                                             {"GET ", true},
                                             {handshakeText::connectPrefix, true}};
            return std::any_of(std::begin(firsts), std::end(firsts),
                               [&](const knownBeginning& b) { return mayBegin(text, b); });
        }
        case awaitedText::connectAnswer:
            return mayBegin(text, {handshakeText::answerPrefix, false});
        case awaitedText::finalReply:
            return mayBegin(text, {handshakeText::versionedReply, true}) ||
                   mayBegin(text, {handshakeText::answerPrefix, true});
    }
    return false;
}

// The length of the whole text at the start of text, or 0 while it is not.
std::size_t wholeLength(std::string_view text, awaitedText awaited, std::string_view connectString) {
    std::size_t end = HandshakeMessageEnd(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    // A configured connect string need not end in an empty line.
    if (awaited == awaitedText::firstText && !connectString.empty() && StartsWithNoCase(text, connectString))
        end = end ? std::min(end, connectString.size()) : connectString.size();
    return end;
}

}  // namespace

gatherVerdict JudgeGathered(std::string_view gathered, awaitedText awaited, std::string_view connectString) {
    std::string_view text =
        ReceivedText(reinterpret_cast<const unsigned char*>(gathered.data()), gathered.size());
    if (!mayBeAwaited(text, awaited, connectString))
        return {gatherVerdict::judge, gathered.size()};
    // An end further on than one past the limit makes it oversized all the same.
    if (std::size_t length = wholeLength(text.substr(0, gatheredTextLimit + 1), awaited, connectString))
        return length > gatheredTextLimit ? gatherVerdict{gatherVerdict::oversized, 0}
                                          : gatherVerdict{gatherVerdict::judge, length};
    if (text.size() > gatheredTextLimit)
        return {gatherVerdict::oversized, 0};
    if (text.size() < gathered.size())
        return {gatherVerdict::judge, gathered.size()};  // a zero byte ended it
    return {gatherVerdict::waiting, 0};
}

}  // namespace vesk::gnutella
