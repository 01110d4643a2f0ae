// When a peer's handshake text, gathered over receives, is read: once
// whole, at once when it can be none of the texts awaited, never past its
// bound.
#include <gtest/gtest.h>

#include <string>

#include "plugins/gnutella/gatheredText.h"

namespace vesk::gnutella::test {
namespace {

TEST(GatheredText, ATextIsReadWholeOrAtOnceWhenItCanBeNoneAwaited) {
    using a = awaitedText;
    using v = gatherVerdict;
    const std::string connect04 = "GNUTELLA CONNECT/0.4\n\n";
    const std::string padded = "GET /get/1/a HTTP/1.0\r\nX-Pad: " + std::string(gatheredTextLimit, 'x');
    const std::string atLimit = padded.substr(0, gatheredTextLimit - 4) + "\r\n\r\n";
    struct row {
        std::string gathered;
        awaitedText awaited;
        std::string connectString;
        gatherVerdict::outcome what;
        std::size_t length;  // for judge
    } rows[] = {
        {"", a::firstText, connect04, v::waiting, 0},
        {"G", a::firstText, connect04, v::waiting, 0},
        {"gi", a::firstText, connect04, v::judge, 2},  // a GIV is case-sensitive
        {"GIV 1:AB/x\n", a::firstText, connect04, v::waiting, 0},
        {"GIV 1:AB/x\n\n", a::firstText, connect04, v::judge, 12},
        {"get /get/1/a HTTP/1.0\r\n", a::firstText, connect04, v::waiting, 0},
        {"GET /get/1/a HTTP/1.0\r\n\r\nbody", a::firstText, connect04, v::judge, 25},
        {"HELLO", a::firstText, connect04, v::judge, 5},
        {"gnutella connect/0.4\n\n\x01\x02", a::firstText, connect04, v::judge, 22},
        {"HELLO", a::firstText, "HELLO", v::judge, 5},  // a configured string needs no empty line
        {"HEL", a::firstText, "HELLO", v::waiting, 0},
        // A zero byte ends a peer's text.
        {std::string("GET /get/1/a HTTP/1.0\r\n\0more", 28), a::firstText, connect04, v::judge, 28},
        {"GNUTELLA/0.6 200 O", a::connectAnswer, "", v::waiting, 0},
        {"gnutella/0.6 200 OK\r\n\r\n", a::connectAnswer, "", v::judge, 23},  // refused by its reader
        {"GNUTELLA/0.6 503 Busy\r\n\r\n\x01", a::connectAnswer, "", v::judge, 25},
        {"gnutella ok/0.6\r\n", a::finalReply, "", v::waiting, 0},
        {"gnutella/0.6 200 OK\r\n\r\n", a::finalReply, "", v::judge, 23},
        {"GNUTELLA CONNECT/0.6\r\n\r\n", a::finalReply, "", v::judge, 24},
        {atLimit, a::firstText, connect04, v::judge, gatheredTextLimit},
        {padded.substr(0, gatheredTextLimit), a::firstText, connect04, v::waiting, 0},
        {padded.substr(0, gatheredTextLimit + 1), a::firstText, connect04, v::oversized, 0},
        {padded.substr(0, gatheredTextLimit - 3) + "\r\n\r\n", a::firstText, connect04, v::oversized, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.gathered.substr(0, 40));
        gatherVerdict verdict = JudgeGathered(r.gathered, r.awaited, r.connectString);
        EXPECT_EQ(verdict.what, r.what);
        if (r.what == v::judge) {
            EXPECT_EQ(verdict.length, r.length);
        }
    }
}

}  // namespace
}  // namespace vesk::gnutella::test
