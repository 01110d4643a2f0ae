// The web-cache client: reading answers, a scripted web cache on 127.0.0.1
// filling the host cache, the limits on asking, time-outs (clock replaced)
// and the file "gcache" byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "plugins/gnutella/CGWebCache.h"
#include "plugins/gnutella/CGWebConn.h"
#include "plugins/gnutella/CGnutellaSettings.h"
#include "plugins/gnutella/clock.h"
#include "plugins/gnutella/hostCache.h"
#include "plugins/gnutella/tests/linkFixture.h"
#include "plugins/gnutella/webCacheResponse.h"
#include "testing/testPaths.h"

namespace vesk::gnutella::test {
namespace {

using net::test::plainListener;

std::vector<std::string> hostTexts(const webCacheAnswer& a) {
    std::vector<std::string> out;
    for (const hostAddress& h : a.hosts)
        out.push_back(h.address + ":" + std::to_string(h.port));
    return out;
}

TEST(WebCacheAnswer, ABodyListsHostsAndCachesLineByLine) {
    using list = std::vector<std::string>;
    webCacheAnswer plain = ReadWebCacheAnswer("1.2.3.4:6346\n2.3.4.5:6346\n3.4.5.6:1");
    EXPECT_FALSE(plain.failed);
    EXPECT_EQ(hostTexts(plain), list({"1.2.3.4:6346", "2.3.4.5:6346"})) << "an unended last line is not read";

    webCacheAnswer http = ReadWebCacheAnswer("HTTP/1.0 200 OK\r\nServer: x\r\n\r\n1.2.3.4:6346\r\n");
    // The host line ends in CR LF, so the port is expected to stop at the CR, giving 6346 rather
    // than a refused field.
    EXPECT_EQ(hostTexts(http), list({"1.2.3.4:6346"})) << "the carriage return ends the port";

    webCacheAnswer mixed = ReadWebCacheAnswer(
        "http://cache.example/gcache.php\r\nHTTP://Other.example:8080/x.php\n192.168.0.1:6346\nab.cd.ef.gh:1\n"
        "no colon here\n:6346\n9.9.9.9:6347\n");
    EXPECT_EQ(mixed.urls, list({"cache.example/gcache.php", "Other.example:8080/x.php"}));
    EXPECT_EQ(hostTexts(mixed), list({"9.9.9.9:6347"})) << "private, lettered and empty addresses are skipped";

    // 71882 − 65536 = 6346, so a port cut to 16 bits would pass as an ordinary one. The test
    // expects that line to be dropped, along with -1, 0, an empty port and a port with a trailing
    // space, while 65535 is kept.
    webCacheAnswer ports = ReadWebCacheAnswer(
        "1.2.3.4:71882\n2.3.4.5:6346\r\n3.4.5.6:-1\n4.5.6.7:0\r\n5.6.7.8:\n6.7.8.9:6346 \n7.8.9.1:65535\r\n");
    EXPECT_EQ(hostTexts(ports), list({"2.3.4.5:6346", "7.8.9.1:65535"}))
        << "a port that does not fit refuses its line alone, never wrapped";

    // A status line with no empty line after it leaves no body, so the host line is expected to be
    // ignored rather than treated as a failure.
    webCacheAnswer noBody = ReadWebCacheAnswer("HTTP/1.1 200 OK\r\n1.2.3.4:6346\n");
    EXPECT_FALSE(noBody.failed);
    EXPECT_TRUE(noBody.hosts.empty()) << "no blank line: nothing is read";

    // The 307-character URL line is rejected on its own, and the host line after it is still read.
    webCacheAnswer longLine = ReadWebCacheAnswer("http://" + std::string(300, 'a') + "\n1.2.3.4:1\n");
    EXPECT_TRUE(longLine.urls.empty());
    EXPECT_EQ(longLine.hosts.size(), 1u);
}

// An answer's header ends at its empty line however its lines end; a CR LF
// CR LF in the body behind it is body.
TEST(WebCacheAnswer, TheBodyStartsBehindTheHeadersEmptyLineWhateverEndsItsLines) {
    using list = std::vector<std::string>;
    const std::string hosts = "1.2.3.4:6346\n2.3.4.5:6347\r\n";
    struct row {
        const char* name;
        std::string text;
        list hosts;
    } rows[] = {
        {"CR LF", "HTTP/1.0 200 OK\r\nServer: x\r\n\r\n" + hosts, {"1.2.3.4:6346", "2.3.4.5:6347"}},
        {"bare LF", "HTTP/1.0 200 OK\nServer: x\n\n" + hosts, {"1.2.3.4:6346", "2.3.4.5:6347"}},
        {"mixed", "HTTP/1.0 200 OK\r\nServer: x\n\r\n" + hosts, {"1.2.3.4:6346", "2.3.4.5:6347"}},
        {"bare LF, CR LF CR LF in the body", "HTTP/1.0 200 OK\nServer: x\n\n" + hosts + "\r\n3.4.5.6:6348\n",
         {"1.2.3.4:6346", "2.3.4.5:6347", "3.4.5.6:6348"}},
        {"a CR alone ends no line", "HTTP/1.0 200 OK\rServer: x\r\r" + hosts, {}},
    };
    // Each row names its case, so a failing row reports which line-ending mix broke.
    for (const row& r : rows)
        EXPECT_EQ(hostTexts(ReadWebCacheAnswer(r.text)), r.hosts) << r.name;
}

TEST(WebCacheAnswer, FailuresAndRedirects) {
    // A non-200 status marks the answer failed even though a host line follows the empty line.
    EXPECT_TRUE(ReadWebCacheAnswer("HTTP/1.1 503 Busy\r\n\r\n1.2.3.4:6346\n").failed);
    EXPECT_TRUE(ReadWebCacheAnswer("<html>404 Not Found</html>").failed);
    webCacheAnswer other = ReadWebCacheAnswer("<html>hello 1.2.3.4:6346\n</html>");
    EXPECT_FALSE(other.failed);
    EXPECT_TRUE(other.hosts.empty()) << "a page is not a host list";

    webCacheAnswer moved =
        ReadWebCacheAnswer("<html><title>302 Found</title><a HREF=\"http://new.example/gc.php?x=1\">here</a>");
    EXPECT_TRUE(moved.failed);
    ASSERT_TRUE(moved.redirected);
    EXPECT_EQ(moved.redirect, "new.example/gc.php");

    // With a lower-case href, the answer is still failed because of the 302, but no target is
    // taken.
    webCacheAnswer unmarked = ReadWebCacheAnswer("<html>302 Found <a href=\"http://new.example/?\">");
    EXPECT_TRUE(unmarked.failed);
    EXPECT_FALSE(unmarked.redirected) << "only HREF= in capitals marks the place";
}

TEST(WebCacheAnswer, CachesAtTheNetworksOwnAddressesOrPort0AreRefused) {
    struct row {
        const char* url;
        bool refused;
    } rows[] = {
        {"cache.example/gcache.php", false},   {"cache.example:8080/x.php", false},
        {"1.2.3.4:80/g.php", false},           {"10.0.0.1/g.php", false},
        {"bad.cafe/g.php", false},             {"Cache.Example:65535/g", false},
        {"127.0.0.1:8080/g.php", true},        {"127.9.9.9/g.php", true},
        {"localhost/g.php", true},             {"LocalHost./g.php", true},
        {"cache.localhost/g.php", true},       {"0.0.0.0/g.php", true},
        {"0.1.2.3/g.php", true},               {"224.0.0.1/g.php", true},
        {"239.255.255.250:1900/g.php", true},  {"255.255.255.255/g.php", true},
        {"127.1/g.php", true},                 {"0x7f000001/g.php", true},
        {"2130706433/g.php", true},            {"1.2.3.256/g.php", true},
        {"[::1]:80/g.php", true},              {"/g.php", true},
        {"cache.example:0/g.php", true},       {"cache.example:/g.php", true},
        {"cache.example:65536/g.php", true},   {"cache.example:80x/g.php", true},
        {"cache.example:70080/g.php", true},   {"cache.example:-1/g.php", true},
    };
    // Every row's URL is also gathered into one answer, so the parser's filtering must match
    // IsRefusedCacheUrl and keep the accepted URLs in their listed order.
    std::string answer;
    std::vector<std::string> taken;
    for (const row& r : rows) {
        // The refused rows cover loopback written in dotted, short, hex and decimal form,
        // "localhost" in any case or as a suffix, 0.x, multicast and broadcast ranges, an
        // out-of-range octet, IPv6 loopback, an empty host, and ports that are 0, empty, too
        // large, negative or followed by letters.
        EXPECT_EQ(IsRefusedCacheUrl(r.url), r.refused) << r.url;
        answer += "http://" + std::string(r.url) + "\r\n";
        if (!r.refused)
            taken.push_back(r.url);
    }
    EXPECT_EQ(ReadWebCacheAnswer(answer).urls, taken);

    // The redirect target is loopback, so the answer is still failed but the redirect is not taken
    // up.
    webCacheAnswer home =
        ReadWebCacheAnswer("<html><title>302 Found</title><a HREF=\"http://127.0.0.1:6346/gc.php?x=1\">here</a>");
    EXPECT_TRUE(home.failed);
    EXPECT_FALSE(home.redirected) << "a redirect to the client's own machine is not followed";
}

class WebCacheTest : public linkFixture {
protected:
    // Each test gets a fresh temporary folder, so the gcache file starts empty unless a test
    // writes one first.
    void SetUp() override {
        linkFixture::SetUp();
        folder = std::make_unique<vesk::testing::tempDir>();
    }
    // The client is destroyed before linkFixture::TearDown runs.
    void TearDown() override {
        cache.reset();
        linkFixture::TearDown();
    }

    // A client whose only cache is the scripted one (or the given URLs).
    void makeClient(const std::vector<std::string>& urls) {
        // The client is built on the test's folder, so any gcache file already written there is
        // read at construction.
        cache = std::make_unique<CGWebCache>(urls, folder->path());
    }
    // The path is joined with a backslash, the separator of the Windows socket calls used here.
    std::string gcachePath() const { return folder->path() + "\\gcache"; }

    // A request up to its blank line, byte by byte so nothing after it is
    // taken.
    static std::string readRequest(SOCKET s) {
        // Reading stops at the first CR LF CR LF, or early when a one-byte receive returns
        // nothing, in which case the partial request is returned.
        std::string request;
        while (request.find("\r\n\r\n") == std::string::npos) {
            std::vector<unsigned char> got = net::test::receiveBytes(s, 1, 10000);
            if (got.empty())
                break;
            request += static_cast<char>(got[0]);
        }
        return request;
    }

    // The scripted cache takes one exchange: reads the request, answers,
    // closes.
    static std::string serveOne(plainListener& server, const std::string& answer) {
        // If no connection arrives, the sentinel text makes the caller's comparison with the
        // expected request fail visibly instead of using an invalid socket.
        SOCKET s = server.acceptOne();
        if (s == INVALID_SOCKET)
            return "(no exchange)";
        std::string request = readRequest(s);
        peerSends(s, answer);
        net::test::closePlain(s);
        return request;
    }

    std::unique_ptr<vesk::testing::tempDir> folder;
    std::unique_ptr<CGWebCache> cache;
};

TEST_F(WebCacheTest, AScriptedCacheFillsTheHostCacheAndTheFileKeepsTheCachesThatServed) {
    plainListener server;
    // The cache URL points at the listener's own port. It is accepted only because the client is
    // built directly from it, since loopback URLs are refused when read from an answer.
    std::string self = "127.0.0.1:" + std::to_string(server.port()) + "/gcache/gcache.php";
    std::string learned = "other.example/other.php";  // never asked here
    makeClient({self});
    cache->RequestHosts();
    // With one known cache, fewer than 100 are usable, so one RequestHosts opens two exchanges: a
    // hostfile query and a urlfile query.
    EXPECT_EQ(cache->m_Connections.size(), 2u) << "fewer than 100 usable caches: hosts and caches asked";

    std::vector<std::string> requests;
    for (int i = 0; i < 2; ++i) {
        // The two exchanges may arrive in either order: each is answered by
        // what it asks for.
        SOCKET s = server.acceptOne();
        ASSERT_NE(s, INVALID_SOCKET);
        std::string request = readRequest(s);
        requests.push_back(request);
        // Each exchange is told apart by its query, so the host-list answer always goes to the
        // hostfile request whatever order they connect in.
        bool hosts = request.find("hostfile") != std::string::npos;
        peerSends(s, hosts ? "1.2.3.4:6346\r\n5.6.7.8:6347\n192.168.0.1:6346\n1.2.3.4:6346\n"
                           : "HTTP/1.0 200 OK\r\n\r\nhttp://" + learned + "\r\n");
        net::test::closePlain(s);
    }
    // Sorting the requests makes the check independent of arrival order.
    std::sort(requests.begin(), requests.end());
    EXPECT_EQ(requests, (std::vector<std::string>{"GET /gcache/gcache.php?hostfile=1\r\n\r\n",
                                                  "GET /gcache/gcache.php?urlfile=1\r\n\r\n"}));
    // Polling continues until both exchanges have been read and closed.
    ASSERT_TRUE(net::test::waitFor([&] {
        cache->PollConnections();
        return cache->m_Connections.empty();
    }));

    EXPECT_EQ(CachedHosts(10).size(), 2u);
    EXPECT_EQ(g_HostCatcher.count("1.2.3.4:6346"), 1u);
    EXPECT_EQ(g_HostCatcher.count("5.6.7.8:6347"), 1u);
    // One UpdateCatch is expected for each of the two hosts added, and none for the duplicate.
    EXPECT_EQ(recorded("IGnutellaHostDockWnd::UpdateCatch").size(), 2u);
    // Of the four host lines, one is private and one repeats, so self is credited with 2.
    EXPECT_EQ(cache->m_Hosts.at(self).m_NewHosts, 2u) << "a host already cached is not counted";
    ASSERT_EQ(cache->m_Hosts.count(learned), 1u) << "the carriage return is not part of the URL";

    ASSERT_EQ(cache->SaveCacheFile(), 0);
    // Self, credited with 2 new hosts, is written before learned. Each saved line ends in CR CR
    // LF, which is what the test expects from a CR LF line written in text mode.
    EXPECT_EQ(vesk::testing::readFile(gcachePath()), self + "\r\r\n" + learned + "\r\r\n")
        << "most new hosts first; each line written as text";
}

TEST_F(WebCacheTest, AnAnswerOf64KiBKeepsTheHostCacheWithinItsBoundAndShowsOnlyTheHostsKept) {
    // Ten loopback hosts are cached first, so the 50-host bound must evict them to make room for
    // the answer's hosts.
    g_Settings.m_MaxHostCatcher = 50;
    for (unsigned short port = 1; port <= 10; ++port)
        cacheHost("127.0.0.1", port);  // older than anything the answer brings
    plainListener server;
    std::string self = "127.0.0.1:" + std::to_string(server.port()) + "/gcache.php";
    makeClient({self});
    cache->m_UrlLimit = 1;  // hosts only
    std::string answer, last;
    for (unsigned i = 0; answer.size() + 16 <= webAnswerLimit; ++i) {
        last = "11." + std::to_string(i / 250 % 250 + 1) + "." + std::to_string(i % 250 + 1) + ".7:6346";
        answer += last + "\n";
    }
    cache->RequestHosts();
    EXPECT_EQ(serveOne(server, answer), "GET /gcache.php?hostfile=1\r\n\r\n");
    ASSERT_TRUE(net::test::waitFor([&] {
        cache->PollConnections();
        return cache->m_Connections.empty();
    }));

    // Thousands of hosts are read, but the host cache ends at exactly its bound of 50.
    EXPECT_EQ(CachedHosts(100000).size(), 50u);
    EXPECT_EQ(g_HostCatcher.count(last), 1u) << "the newest hosts are kept";
    EXPECT_EQ(g_HostCatcher.count("127.0.0.1:1"), 0u) << "the oldest gave way";
    // UpdateCatch is expected only for the 50 hosts that remain, and RemoveCatch for the 10
    // preloaded ones that gave way.
    EXPECT_EQ(recorded("IGnutellaHostDockWnd::UpdateCatch").size(), 50u) << "no row for a host that did not stay";
    EXPECT_EQ(recorded("IGnutellaHostDockWnd::RemoveCatch").size(), 10u);
    EXPECT_EQ(cache->m_Hosts.at(self).m_NewHosts, 50u);
}

TEST_F(WebCacheTest, AnswersListingThousandsOfCachesGrowTheListToItsBoundOnly) {
    plainListener server;
    std::string self = "127.0.0.1:" + std::to_string(server.port()) + "/gcache.php";
    makeClient({self});
    // Each URL line is at most 40 bytes, so the answer stays within webAnswerLimit and lists far
    // more caches than the list may hold.
    std::string answer = "HTTP/1.0 200 OK\r\n\r\n";
    for (unsigned i = 0; answer.size() + 40 <= webAnswerLimit; ++i)
        answer += "http://c" + std::to_string(i) + ".example/gcache.php\r\n";
    cache->RequestHosts();  // asks for hosts and for caches
    // Both exchanges get the same cache list, so the second adds only duplicates once the list is
    // full.
    for (int i = 0; i < 2; ++i)
        serveOne(server, answer);
    ASSERT_TRUE(net::test::waitFor([&] {
        cache->PollConnections();
        return cache->m_Connections.empty();
    }));
    EXPECT_EQ(cache->m_Hosts.size(), webCacheListLimit);
    EXPECT_EQ(cache->m_Hosts.count("c0.example/gcache.php"), 1u) << "the first listed are taken";
    // Adding to a full list is expected to leave its size unchanged.
    cache->AddURL("late.example/gcache.php");
    EXPECT_EQ(cache->m_Hosts.size(), webCacheListLimit);
    ASSERT_EQ(cache->SaveCacheFile(), 0);
    std::string text = vesk::testing::readFile(gcachePath());
    // However large the list, the saved file holds 101 lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 101) << "the file keeps its 101";
}

TEST_F(WebCacheTest, AnExchangeNotAnsweredWithin2000MsIsDroppedUnread) {
    plainListener server;
    std::string self = "127.0.0.1:" + std::to_string(server.port()) + "/gcache.php";
    makeClient({self});
    cache->m_UrlLimit = 1;  // hosts only
    cache->RequestHosts();
    ASSERT_EQ(cache->m_Connections.size(), 1u);
    SOCKET s = server.acceptOne();
    ASSERT_NE(s, INVALID_SOCKET);
    // The clock is moved forward while the listener holds the connection silently. At exactly 2000
    // ms the exchange is expected to stay open, and at 2001 ms to be dropped.
    advance(2000);
    cache->PollConnections();
    EXPECT_EQ(cache->m_Connections.size(), 1u) << "2000 ms are allowed";
    advance(1);
    cache->PollConnections();
    EXPECT_TRUE(cache->m_Connections.empty());
    // The answer arrives after the exchange was dropped, so the host cache must stay empty.
    peerSends(s, "1.2.3.4:6346\n");  // too late
    net::test::closePlain(s);
    EXPECT_TRUE(HostCatcherEmpty());
    EXPECT_EQ(cache->m_Hosts.at(self).m_Failures, 0u) << "a time-out does not count against the cache";
}

TEST_F(WebCacheTest, AFailingCacheIsNeitherAskedAgainNorSaved) {
    plainListener server;
    std::string self = "127.0.0.1:" + std::to_string(server.port()) + "/gcache.php";
    makeClient({self});
    cache->m_UrlLimit = 1;
    cache->RequestHosts();
    // A 503 answer marks this exchange failed, and the cache's m_Failures should become 1.
    EXPECT_EQ(serveOne(server, "HTTP/1.1 503 Busy\r\n\r\n"), "GET /gcache.php?hostfile=1\r\n\r\n");
    ASSERT_TRUE(net::test::waitFor([&] {
        cache->PollConnections();
        return cache->m_Connections.empty();
    }));
    EXPECT_EQ(cache->m_Hosts.at(self).m_Failures, 1u);
    // The only cache has failed, so no new exchange is opened.
    cache->RequestHosts();
    EXPECT_TRUE(cache->m_Connections.empty());
    cache->SaveCacheFile();
    // A failing cache is left out of the saved file, which here leaves it empty.
    EXPECT_EQ(vesk::testing::readFile(gcachePath()), "");
}

TEST_F(WebCacheTest, AskingIsBoundedByOpenExchangesAndTheUrlLimit) {
    // Connections to this port are refused, so exchanges stay open in m_Connections without any
    // answer being served.
    net::test::refusingPort refusing;  // dials fail: nothing listens
    unsigned short closed = refusing.port();
    std::string url = "127.0.0.1:" + std::to_string(closed) + "/gcache.php";
    makeClient({url});
    for (int i = 0; i < 3; ++i)
        cache->RequestHosts();
    // Three calls with one usable cache open two exchanges each, giving 6.
    EXPECT_EQ(cache->m_Connections.size(), 6u);
    cache->RequestHosts();
    EXPECT_EQ(cache->m_Connections.size(), 6u) << "more than 5 open: nothing more";
    cache->EndExchanges();

    // One cache plus 99 added makes 100 usable, and from there only the hostfile query is sent.
    for (int i = 0; i < 99; ++i)
        cache->AddURL("127.0.0.1:" + std::to_string(closed) + "/c" + std::to_string(i) + ".php");
    cache->RequestHosts();
    EXPECT_EQ(cache->m_Connections.size(), 1u) << "100 usable caches: hosts only";
    cache->EndExchanges();

    // Once every cache has a failure recorded, none is usable, and RequestHosts opens nothing.
    for (auto& entry : cache->m_Hosts)
        entry.second.m_Failures = 1;
    cache->RequestHosts();
    EXPECT_TRUE(cache->m_Connections.empty());
}

TEST_F(WebCacheTest, TheFileIsReadAsWordsAndWrittenBestFirstUpTo101) {
    ASSERT_TRUE(vesk::testing::writeFile(gcachePath(), "a.example/g.php\r\n  HTTP://a.example/g.php\tb.example:81/x.php\n" +
                                                           std::string(300, 'c') + " d.example/y.php" +
                                                           " e.example:70080/g.php f.example:/x f.example:-1/x"
                                                           " g.example:65535/g.php"));
    makeClient({});
    std::vector<std::string> urls;
    for (auto& entry : cache->m_Hosts)
        urls.push_back(entry.first);
    EXPECT_EQ(urls, (std::vector<std::string>{"a.example/g.php", "b.example:81/x.php", "d.example/y.php",
                                              "g.example:65535/g.php"}))
        << "a port that does not fit refuses its URL alone";

    // h1000 to h1149 are credited 0 to 149 new hosts, which makes the save order predictable.
    for (int i = 0; i < 150; ++i) {
        std::string url = "h" + std::to_string(1000 + i) + ".example/g.php";
        cache->AddURL(url);
        cache->m_Hosts.at(url).m_NewHosts = static_cast<std::uint32_t>(i);
    }
    ASSERT_EQ(cache->SaveCacheFile(), 0);
    std::string text = vesk::testing::readFile(gcachePath());
    std::size_t lines = 0;
    // Lines are counted by their CR CR LF endings.
    for (std::size_t at = 0; (at = text.find("\r\r\n", at)) != std::string::npos; at += 3)
        ++lines;
    EXPECT_EQ(lines, 101u);
    // h1149 has the highest count, 149, so it must open the file.
    EXPECT_EQ(text.rfind("h1149.example/g.php\r\r\n", 0), 0u) << "the most new hosts first";
    // The 101 kept are h1149 down to h1049 (149 to 49 inclusive). h1048, with 48, falls just
    // outside, along with the four URLs read from the file.
    EXPECT_EQ(text.find("h1048.example"), std::string::npos) << "the 101 best only";
    EXPECT_NE(text.find("h1049.example"), std::string::npos);
}

// A cache that answers and then resets the connection: its end is told at
// once, and the answer that came before it is still read.
TEST_F(WebCacheTest, AnAnswerThatCameBeforeAResetIsRead) {
    plainListener server;
    std::string self = "127.0.0.1:" + std::to_string(server.port()) + "/gcache.php";
    makeClient({self});
    cache->m_UrlLimit = 1;  // hosts only
    cache->RequestHosts();
    SOCKET s = server.acceptOne();
    ASSERT_NE(s, INVALID_SOCKET);
    readRequest(s);
    peerSends(s, "1.2.3.4:6346\n5.6.7.8:6347\n");
    // The pause lets the host lines leave before the reset is sent.
    Sleep(200);
    // A linger of zero seconds makes the close that follows send a reset instead of a normal
    // shutdown.
    linger reset{1, 0};
    setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&reset), sizeof reset);
    net::test::closePlain(s);
    Sleep(500);  // the reset is seen before the client looks
    ASSERT_TRUE(net::test::waitFor([&] {
        cache->PollConnections();
        return cache->m_Connections.empty();
    }));
    EXPECT_EQ(g_HostCatcher.count("1.2.3.4:6346"), 1u);
    EXPECT_EQ(g_HostCatcher.count("5.6.7.8:6347"), 1u);
}

TEST_F(WebCacheTest, SplittingAUrlGivesHostPortAndPath) {
    // A URL without a port is expected to split with port 80. A URL without a path does not split
    // at all.
    CGWebHost plain("cache.example/gcache/gcache.php"), ported("cache.example:8080/x.php"), bare("cache.example");
    ASSERT_EQ(plain.SplitURL(), 1);
    EXPECT_EQ(plain.m_Host, "cache.example");
    EXPECT_EQ(plain.m_Port, 80);
    EXPECT_EQ(plain.m_Path, "/gcache/gcache.php");
    ASSERT_EQ(ported.SplitURL(), 1);
    EXPECT_EQ(ported.m_Host, "cache.example");
    EXPECT_EQ(ported.m_Port, 8080);
    EXPECT_EQ(bare.SplitURL(), 0);
    EXPECT_EQ(bare.RequestText("?hostfile=1"), "") << "no path: no request";
    // A 240-character path makes the request too long, so RequestText returns an empty string
    // rather than a shortened request.
    CGWebHost longPath("cache.example/" + std::string(240, 'p'));
    EXPECT_EQ(longPath.RequestText("?hostfile=1"), "") << "a request fits 260 bytes";
    // Each of these ports is too large, empty, negative or zero. Every one must fail to split and
    // yield no request, so nothing is dialled on a port cut to 16 bits.
    for (const char* url : {"cache.example:70080/x.php", "cache.example:/x", "cache.example:-1/x", "cache.example:0/x"}) {
        CGWebHost noPort(url);
        EXPECT_EQ(noPort.SplitURL(), 0) << url;
        EXPECT_EQ(noPort.RequestText("?hostfile=1"), "") << url << ": never dialled on a wrapped port";
    }
}

}  // namespace
}  // namespace vesk::gnutella::test
