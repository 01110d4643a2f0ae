// Uploads: a peer's GET on an accepted connection, answered from the
// shared files with the first piece, the rest sent by the transfer
// thread's passes; refusals, slots and stops.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <initializer_list>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "extern/rsrc/rsrcIds.h"
#include "plugins/gnutella/CGnutellaSettings.h"
#include "plugins/gnutella/clock.h"
#include "plugins/gnutella/fixedText.h"
#include "plugins/gnutella/gatheredText.h"
#include "plugins/gnutella/gnutellaInternal.h"
#include "plugins/gnutella/downloadActions.h"
#include "plugins/gnutella/httpMessages.h"
#include "plugins/gnutella/inactiveHosts.h"
#include "plugins/gnutella/rateTexts.h"
#include "plugins/gnutella/transferRows.h"
#include "plugins/gnutella/moduleLists.h"
#include "plugins/gnutella/resources.h"
#include "plugins/gnutella/tests/fakeLink.h"
#include "plugins/gnutella/tests/scriptedUploader.h"
#include "plugins/gnutella/tests/uploadFixture.h"
#include "plugins/gnutella/transferStates.h"
#include "plugins/gnutella/transferThread.h"

namespace vesk::gnutella::test {
namespace {

const std::uint32_t songSize = 20000;

// Cuts the file to its first bytes, as another program may while it is
// served (the upload holds it open, shared).
bool cutFile(const std::string& path, std::size_t length) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(length);
    bool cut = SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    return CloseHandle(file) && cut;
}

// Adds to got what has arrived on the socket, without waiting for more.
void takeWaiting(SOCKET peer, std::string& got) {
    char piece[65536];
    for (;;) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(peer, &readable);
        timeval now = {0, 0};
        if (select(0, &readable, nullptr, nullptr, &now) != 1)
            return;
        int n = recv(peer, piece, sizeof piece, 0);
        if (n <= 0)
            return;
        got.append(piece, static_cast<std::size_t>(n));
    }
}

class Uploads : public UploadTest {
protected:
    void SetUp() override {
        UploadTest::SetUp();
        song = FileBytes(3, 0, songSize);
        songId = share("song.mp3", song);
        ASSERT_NE(songId, ~0u);
    }
    // The upload rows the window was given, the newest last.
    ss::IAgent* lastUploadRow() {
        std::vector<ss::IAgent*> rows = FakeUi().uploadRows();
        return rows.empty() ? nullptr : rows.back();
    }
    // A GET answered and served to its end; everything the peer received.
    std::string fetch(const std::string& request) {
        SOCKET peer;
        CGnutellaHost* host = acceptPeer(peer);
        if (!host || classify(host, peer, request) != 1)
            return "(not classified)";
        return receiveAll(peer);
    }
    // Shares "big.bin", size bytes of the pattern seed (kept in big); its id.
    unsigned shareBig(unsigned seed, std::size_t size) {
        big = FileBytes(seed, 0, size);
        return share("big.bin", big);
    }
    // A peer whose GET for the shared file shareBig made was taken;
    // INVALID_SOCKET when it was not.
    SOCKET requestBigFile(unsigned seed, std::size_t size) {
        unsigned bigId = shareBig(seed, size);
        SOCKET peer;
        CGnutellaHost* host = acceptPeer(peer);
        if (!host || classify(host, peer, Get("/get/" + std::to_string(bigId) + "/big.bin")) != 1)
            return INVALID_SOCKET;
        return peer;
    }
    // The transfer list's connection; null unless it holds exactly one.
    CGnutellaHost* onlyTransfer() {
        std::lock_guard<std::recursive_mutex> hold(g_TransferHostList.guard);
        return g_TransferHostList.items.size() == 1 ? g_TransferHostList.items.begin()->second : nullptr;
    }
    std::string song;
    unsigned songId = 0;
    std::string big;
};

std::string header(std::uint32_t length, std::uint32_t from, std::uint32_t to, std::uint32_t size) {
    return "HTTP 200 OK\r\nServer: Pelloran v3.1.3\r\nContent-type:application/binary\r\nContent-length: " +
           std::to_string(length) + "\r\nContent-range: bytes=" + std::to_string(from) + "-" + std::to_string(to) +
           "/" + std::to_string(size) + "\r\n\r\n";
}

TEST_F(Uploads, AWholeFileOrARangeIsServedAndTheUploadCompletes) {
    std::string byIndex = "/get/" + std::to_string(songId) + "/song.mp3";
    struct row {
        std::string path, headers;
        std::uint32_t from, to;  // the bytes expected, to inclusive
    } rows[] = {
        {byIndex, "", 0, songSize - 1},
        {byIndex, "Range: bytes=10000-\r\n", 10000, songSize - 1},
        {byIndex, "Range: bytes=100-199\r\n", 100, 199},  // the end is inclusive
        {byIndex, "Range: bytes=0-9999\r\n", 0, 9999},     // ends after more than one piece
        {byIndex, "Range: bytes=19990-30000\r\n", 19990, songSize - 1},  // cut to the file
        {"/get/" + std::to_string(songId) + "/SONG", "", 0, songSize - 1},  // the name's start, any case
        {"/get/" + std::to_string(songId) + "/", "", 0, songSize - 1},
    };
    for (const row& r : rows) {
        g_Settings.m_Uploaded = false;
        std::string got = fetch(Get(r.path, r.headers));
        std::uint32_t length = r.to - r.from + 1;
        EXPECT_EQ(got, header(length, r.from, r.to, songSize) + song.substr(r.from, length)) << r.path << r.headers;
        ss::IAgent* upload = lastUploadRow();
        ASSERT_TRUE(upload);
        EXPECT_EQ(RowText(upload, ResourceText(IDS_GNU_FIELD_STATUS)),
                  r.to + 1 - r.from == songSize ? "Complete (19.53 KB)" : "Complete (" + SizeText(r.to + 1) + ")")
            << r.path << r.headers;
        EXPECT_EQ(upload->GetProperty("TC").asUlong(), 0x5000u);
        EXPECT_TRUE(upload->HasAction(ResourceText(IDS_GNU_ACTION_REMOVE)));
        EXPECT_FALSE(upload->HasAction(ResourceText(IDS_GNU_ACTION_STOP)));
        EXPECT_TRUE(g_Settings.m_Uploaded);
        EXPECT_EQ(countedUploads(), 0u) << "the address's slot is given back";
        EXPECT_EQ(g_Settings.Counts().uploads, 0u);
    }
}

TEST_F(Uploads, TheRowNamesTheFileAndThePeer) {
    SOCKET peer;
    CGnutellaHost* host = acceptPeer(peer);
    ASSERT_TRUE(host);
    guid16 id = host->m_Id;
    ASSERT_EQ(classify(host, peer, Get("/get/" + std::to_string(songId) + "/song.mp3")), 1);
    ss::IAgent* upload = lastUploadRow();
    ASSERT_TRUE(upload);
    EXPECT_EQ(RowText(upload, ResourceText(IDS_GNU_FIELD_NAME)), "song.mp3");
    EXPECT_EQ(RowText(upload, ResourceText(IDS_GNU_FIELD_ADDRESS)), "127.0.0.1");
    EXPECT_EQ(_stricmp(RowText(upload, ResourceText(IDS_GNU_ACTION_DOWNLOAD)).c_str(), folder.file("song.mp3").c_str()), 0);
    EXPECT_EQ(upload->GetAttribute(ResourceText(IDS_GNU_FIELD_SIZE)).asUlong(), songSize);
    EXPECT_EQ(upload->GetAttribute(ResourceText(IDS_GNU_FIELD_INDEX)).asUlong(), songId);
    guid16 named;
    ASSERT_TRUE(RowBytes(upload, transferIdName, named.bytes, sizeof named.bytes));
    EXPECT_EQ(named, id);
    EXPECT_EQ(RowText(upload, ResourceText(IDS_GNU_FIELD_STATUS)), "Downloading (8.00 KB of 19.53 KB)");
    EXPECT_TRUE(upload->HasAction(ResourceText(IDS_GNU_ACTION_STOP)));
    EXPECT_EQ(g_Settings.Counts().uploads, 1u);
    EXPECT_EQ(countedUploads(), 1u);
}

TEST_F(Uploads, RequestsThatAreRefused) {
    std::string index = std::to_string(songId);
    std::string folderIndex = std::to_string(sharedFolderId());
    struct row {
        std::string request;
        std::string statusLine;
    } rows[] = {
        {Get("/get/" + index + "/song.mp3", "", "Mozilla/5.0 (X11)"), "HTTP/1.1 403 Forbidden\r\n"},
        {Get("/get/" + index + "/other.mp3"), "HTTP/1.1 404 Not Found\r\n"},
        {Get("/get/" + index + "/song.mp3.exe"), "HTTP/1.1 404 Not Found\r\n"},
        {Get("/get/" + index + "/..\\..\\secret.txt"), "HTTP/1.1 404 Not Found\r\n"},
        {Get("/get/" + index + "/song%2Emp3"), "HTTP/1.1 404 Not Found\r\n"},  // compared undecoded
        {Get("/get/" + folderIndex + "/"), "HTTP/1.1 500 Internal Server Error\r\n"},  // a folder is no file
        {Get("/get/4000000000/x"), "HTTP/1.1 500 Internal Server Error\r\n"},
        {Get("/uri-res/N2R?urn:sha1:AAAABBBBCCCCDDDDEEEEFFFFGGGGHHHH"), "HTTP/1.1 500 Internal Server Error\r\n"},
        {Get("/uri-res/N2R?sha1:AAAA"), "HTTP/1.1 400 Bad Request\r\n"},
        {Get("/get/abc/song.mp3"), "HTTP/1.1 400 Bad Request\r\n"},
        {Get("/index.html"), "HTTP/1.1 400 Bad Request\r\n"},  // a whole request for no shared file
        {"GET /get/" + index + "/song.mp3 FTP/1.0\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
        {Get("/get/" + index), "HTTP/1.1 400 Bad Request\r\n"},  // no name part
        {Get("/get/99999999999999999999/song.mp3"), "HTTP/1.1 400 Bad Request\r\n"},
        {Get("/get/" + index + "/song.mp3", "Range: bytes=20000-\r\n"), "HTTP/1.1 416 Requested Range Not Satisfiable\r\n"},
        {Get("/get/" + index + "/song.mp3", "Range: bytes=-5\r\n"), "HTTP/1.1 416 Requested Range Not Satisfiable\r\n"},
    };
    for (const row& r : rows) {
        std::string got = fetch(r.request);
        EXPECT_EQ(got.substr(0, r.statusLine.size()), r.statusLine) << r.request;
        EXPECT_EQ(got.find(song.substr(0, 64)), std::string::npos) << r.request;
        ASSERT_FALSE(got.empty()) << r.request;
        EXPECT_EQ(got.back(), '\0') << "the error answer ends with a zero byte: " << r.request;
        EXPECT_EQ(countedUploads(), 0u) << r.request;
        EXPECT_TRUE(g_TransferHostList.IsEmpty()) << r.request;
    }
    std::string page = fetch(rows[0].request);
    EXPECT_NE(page.find("<h1>403 Forbidden</h1>"), std::string::npos);
    // Spelt only in capitals the browser test lets it through.
    EXPECT_EQ(fetch(Get("/get/" + index + "/song.mp3", "", "MOZILLA-LIKE/1.0")).substr(0, 11), "HTTP 200 OK");
}

TEST_F(Uploads, ARequestThatDoesNotParseIsLeftUnansweredWithItsSlotBack) {
    SOCKET peer;
    CGnutellaHost* host = acceptPeer(peer);
    ASSERT_TRUE(host);
    EXPECT_EQ(classify(host, peer, "GET /get/1/a.mp3 HT"), 0);
    ASSERT_TRUE(host);
    EXPECT_EQ(countedUploads(), 0u);
    delete host;
}

TEST_F(Uploads, SlotsPerAddressAndInAllAnswerBusy) {
    // Larger than the sockets hold: uploads whose peers never read stall.
    unsigned bigId = shareBig(4, 24u << 20);
    std::string request = Get("/get/" + std::to_string(bigId) + "/big.bin");
    struct row {
        std::uint32_t maxUploads, perAddress, admitted;
    } rows[] = {{7, 4, 4}, {2, 4, 2}, {7, 0, 1}};
    for (const row& r : rows) {
        g_Settings.m_MaxUploads = r.maxUploads;
        g_Settings.m_MaxUploadsPerIP = r.perAddress;
        std::vector<SOCKET> running;
        for (std::uint32_t i = 0; i < r.admitted; ++i) {
            SOCKET peer;
            CGnutellaHost* host = acceptPeer(peer);
            ASSERT_TRUE(host);
            ASSERT_EQ(classify(host, peer, request), 1);
            running.push_back(peer);
        }
        EXPECT_EQ(fetch(request).substr(0, 34), "HTTP/1.1 503 Service Unavailable\r\n")
            << r.maxUploads << " " << r.perAddress;
        // One upload stopped from its row: the next is admitted.
        ss::IAgent* first = FakeUi().uploadRows().at(FakeUi().uploadRows().size() - r.admitted);
        FakeUi().gui().run([&] { first->FireAction(ResourceText(IDS_GNU_ACTION_STOP)); });
        ASSERT_TRUE(stepUntil([&] { return countedUploads() == r.admitted - 1; }));
        EXPECT_EQ(RowText(first, ResourceText(IDS_GNU_FIELD_STATUS)), StatusText(999));
        SOCKET next;
        CGnutellaHost* host = acceptPeer(next);
        ASSERT_TRUE(host);
        EXPECT_EQ(classify(host, next, request), 1);
        EXPECT_TRUE(host == nullptr);
        EXPECT_EQ(countedUploads(), r.admitted);
        // Every upload stopped: the counts come back to nothing.
        for (ss::IAgent* upload : FakeUi().uploadRows())
            FakeUi().gui().run([&] { upload->FireAction(ResourceText(IDS_GNU_ACTION_STOP)); });
        ASSERT_TRUE(stepUntil([&] { return countedUploads() == 0 && g_Settings.Counts().uploads == 0; }));
    }
}

TEST_F(Uploads, APeerThatClosesEarlyFailsTheUploadAndGivesItsSlotBack) {
    SOCKET peer = requestBigFile(5, 1u << 20);
    ASSERT_NE(peer, INVALID_SOCKET);
    net::test::closePlain(peer);
    sockets.erase(std::find(sockets.begin(), sockets.end(), peer));
    ss::IAgent* upload = lastUploadRow();
    ASSERT_TRUE(stepUntil([&] { return countedUploads() == 0 && upload->GetProperty("TC").asUlong() == 0xAFu; }));
    // Lost (998) or reset by the peer (the system's error).
    CGnutellaHost* ended = onlyTransfer();
    ASSERT_TRUE(ended);
    EXPECT_NE(ended->m_Transfer->code, 0u);
    EXPECT_EQ(RowText(upload, ResourceText(IDS_GNU_FIELD_STATUS)), FailureText(ended->m_Transfer->code));
    EXPECT_FALSE(g_Settings.m_Uploaded);
    EXPECT_EQ(g_Settings.Counts().uploads, 0u);
}

// Peers that send more after their request, read a little and go: each
// upload ends, its slot comes back, and a new address is served after seven
// of them filled every slot. (The addresses are the client's bookkeeping:
// each peer is labelled as the address it stands for.)
TEST_F(Uploads, UploadsWhosePeersSendMoreAfterTheRequestEndWhenThePeersGo) {
    unsigned bigId = shareBig(9, 4u << 20);
    const std::string firstPart = "GET /get/" + std::to_string(bigId) + "/big.bin HTTP/1.0\r\nConn";
    const std::string wholeRequest = firstPart + "ection: Keep-Alive\r\n\r\n";
    struct reproduction {
        const char* name;
        std::string first, later;  // the request's first send, and what the peer sends after the answer
    } kinds[] = {
        {"a request split over two sends", firstPart, "ection: Keep-Alive\r\n\r\n"},
        {"more bytes after a whole request", wholeRequest, "and then some"},
    };
    const char* addresses[] = {"10.1.0.1", "10.1.0.1", "10.1.0.1", "10.1.0.1", "10.1.0.2", "10.1.0.2", "10.1.0.2"};
    for (const reproduction& kind : kinds) {
        SCOPED_TRACE(kind.name);
        std::vector<SOCKET> peers;
        for (const char* address : addresses) {
            SOCKET peer;
            CGnutellaHost* host = acceptPeer(peer);
            ASSERT_TRUE(host);
            CopyText(host->m_AddressText, address);
            ASSERT_EQ(classify(host, peer, kind.first), 1) << "answered on its first part";
            Sleep(150);
            ASSERT_TRUE(net::test::sendAll(peer, std::vector<unsigned char>(kind.later.begin(), kind.later.end())));
            peers.push_back(peer);
        }
        EXPECT_EQ(g_Settings.Counts().uploads, 7u);
        // Each peer reads about 90 KB and closes.
        for (int i = 0; i < 20; ++i)
            TransferStep();
        for (SOCKET peer : peers) {
            std::vector<unsigned char> got = net::test::receiveBytes(peer, 90000);
            ASSERT_EQ(got.size(), 90000u);
            EXPECT_EQ(std::string(got.begin(), got.begin() + 11), "HTTP 200 OK");
            net::test::closePlain(peer);
            sockets.erase(std::find(sockets.begin(), sockets.end(), peer));
        }
        ASSERT_TRUE(stepUntil([&] { return g_Settings.Counts().uploads == 0 && countedUploads() == 0; }))
            << g_Settings.Counts().uploads << " uploads still counted";
        std::vector<std::string> panes = FakeUi().calls().linesStartingWith("IStatusBar::Output|DL: ");
        ASSERT_FALSE(panes.empty());
        EXPECT_EQ(panes.back(), "IStatusBar::Output|DL: 0 UL: 0|2|0") << "Uploads: goes back down";
        {
            std::lock_guard<std::recursive_mutex> hold(g_TransferHostList.guard);
            for (auto& entry : g_TransferHostList.items)
                EXPECT_EQ(entry.second->m_State, transferState::uploadEnded);
        }

        // An eighth request, from a new address, is served.
        SOCKET next;
        CGnutellaHost* host = acceptPeer(next);
        ASSERT_TRUE(host);
        CopyText(host->m_AddressText, "10.1.0.3");
        ASSERT_EQ(classify(host, next, Get("/get/" + std::to_string(songId) + "/song.mp3")), 1);
        std::string got = receiveAll(next);
        EXPECT_EQ(got.substr(0, 11), "HTTP 200 OK");
        EXPECT_EQ(got.substr(got.size() - std::min(got.size(), song.size())), song);
        DestroyHosts(g_TransferHostList);
    }
}

// What a peer sends while it is served is read and dropped: a peer that
// sends far more than the sockets hold is never blocked by this node.
TEST_F(Uploads, WhatAPeerSendsWhileItIsServedIsTakenAndDropped) {
    // Larger than the sockets hold: the upload runs while the peer sends.
    SOCKET peer = requestBigFile(11, 24u << 20);
    ASSERT_NE(peer, INVALID_SOCKET);
    std::atomic<bool> sent{false}, done{false};
    std::thread chatter([&] {
        sent = net::test::sendAll(peer, std::vector<unsigned char>(16u << 20, 'z'), 20000);
        done = true;
    });
    ULONGLONG end = GetTickCount64() + 30000;
    while (!done && GetTickCount64() < end) {
        TransferStep();
        Sleep(1);
    }
    chatter.join();
    EXPECT_TRUE(sent) << "the peer's bytes were left unread";
    EXPECT_EQ(g_Settings.Counts().uploads, 1u) << "still served";
    std::vector<unsigned char> head = net::test::receiveBytes(peer, 11);
    EXPECT_EQ(std::string(head.begin(), head.end()), "HTTP 200 OK");
}

// A peer that stops reading holds its upload only until the stall time-out
// from the last chunk that went, however much the sockets take after it:
// then the upload ends as lost and its slot comes back.
TEST_F(Uploads, AnUploadWhosePeerReadsNothingEndsAfterTheStallTimeOut) {
    SOCKET peer = requestBigFile(10, 24u << 20);
    ASSERT_NE(peer, INVALID_SOCKET);
    CGnutellaHost* upload = onlyTransfer();
    ASSERT_TRUE(upload);
    CGnutellaTransfer* transfer = upload->m_Transfer;
    // Until the sockets and the link's backlog hold all they take.
    std::uint32_t sent = 0;
    for (int quiet = 0; quiet < 200;) {
        TransferStep();
        Sleep(1);
        quiet = transfer->bytesDone == sent ? quiet + 1 : 0;
        sent = transfer->bytesDone;
    }
    ASSERT_LT(sent, big.size());
    auto sinceProgress = [&] { return static_cast<std::uint32_t>(TickNow()) - transfer->lastProgress; };

    advance(stallTimeoutMs - 1000 - sinceProgress());
    for (int i = 0; i < 20; ++i)
        TransferStep();
    EXPECT_EQ(upload->m_State, transferState::sending) << "not yet";
    EXPECT_EQ(countedUploads(), 1u);

    // Past the time-out the peer takes a little, so that the link would
    // take more: the upload is lost all the same.
    advance(stallTimeoutMs + 1000 - sinceProgress());
    const std::uint32_t sentBefore = transfer->bytesDone;
    ASSERT_EQ(net::test::receiveBytes(peer, 1u << 20).size(), 1u << 20);
    net::IOutQueue* backlog = interfaceCast<net::IPrivateBaseDescriptor>(upload->m_Link)->outQueue();
    ASSERT_TRUE(net::test::waitFor([&] { return backlog->size() == 0; }, 120000)) << "the backlog went out";
    TransferStep();
    ASSERT_TRUE(stepUntil([&] { return upload->m_State == transferState::uploadEnded; }));
    EXPECT_EQ(transfer->bytesDone, sentBefore) << "nothing more was sent";
    EXPECT_EQ(transfer->code, 998u);
    EXPECT_EQ(countedUploads(), 0u);
    EXPECT_EQ(g_Settings.Counts().uploads, 0u);
    EXPECT_EQ(RowText(transfer->row, ResourceText(IDS_GNU_FIELD_STATUS)), FailureText(998));
}

// Chunks that go restart the stall count: a peer that keeps reading, slowly,
// is served well past the time-out to the last byte.
TEST_F(Uploads, AnUploadWhosePeerKeepsReadingRunsPastTheStallTimeOut) {
    const std::size_t size = 512u << 10;
    SOCKET peer = requestBigFile(12, size);
    ASSERT_NE(peer, INVALID_SOCKET);
    CGnutellaHost* upload = onlyTransfer();
    ASSERT_TRUE(upload);
    CGnutellaTransfer* transfer = upload->m_Transfer;
    std::string got;
    // Steps while the peer takes what has come, until the condition holds.
    auto takeUntil = [&](const std::function<bool()>& condition) {
        return stepUntil([&] {
            takeWaiting(peer, got);
            return condition();
        });
    };
    for (int round = 0; round < 4; ++round) {
        advance(stallTimeoutMs / 2);
        std::uint32_t until = transfer->bytesDone + (64u << 10);
        ASSERT_TRUE(takeUntil([&] { return transfer->bytesDone >= until || upload->m_State != transferState::sending; }));
        ASSERT_EQ(upload->m_State, transferState::sending) << "round " << round;
    }
    ASSERT_TRUE(takeUntil([&] { return upload->m_State == transferState::uploadEnded; }));
    got += receiveAll(peer);
    std::string expected = header(size, 0, size - 1, size) + big;
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected) << "the bytes differ";
    EXPECT_EQ(transfer->code, 0u);
    EXPECT_EQ(RowText(transfer->row, ResourceText(IDS_GNU_FIELD_STATUS)), "Complete (" + SizeText(size) + ")");
}

// A shared file cut short while it is served cannot give the bytes its
// answer announced: the upload fails with the reason in its row, the peer
// is left with what there was and the slot comes back.
// A shared file changed after it was listed, before the request (the
// engine's threads do not run here: the listing keeps the old size; the
// two-host test fetches such a file by its hash too). An answer never
// promises bytes the file no longer holds; a file that grew still holds
// the listed ones and is served at its listed size.
TEST_F(Uploads, AFileChangedAfterItWasListedIsNeverPromisedBytesItLacks) {
    const std::uint32_t listedSize = 200000;
    unsigned bigId = shareBig(15, listedSize);
    ASSERT_NE(bigId, ~0u);
    std::string byIndex = "/get/" + std::to_string(bigId) + "/big.bin";

    ASSERT_TRUE(cutFile(folder.file("big.bin"), 50000));
    std::string got = fetch(Get(byIndex));
    const std::string refused = "HTTP/1.1 500 Internal Server Error\r\n";
    EXPECT_EQ(got.substr(0, refused.size()), refused);
    EXPECT_EQ(got.find(big.substr(0, 64)), std::string::npos);
    EXPECT_EQ(countedUploads(), 0u);
    EXPECT_EQ(g_Settings.Counts().uploads, 0u);
    EXPECT_TRUE(g_TransferHostList.IsEmpty());

    vesk::testing::writeFile(folder.file("big.bin"), big + std::string(1000, 'x'));
    got = fetch(Get(byIndex));
    EXPECT_TRUE(got == header(listedSize, 0, listedSize - 1, listedSize) + big);
}

TEST_F(Uploads, AFileCutShortWhileItIsServedFailsTheUpload) {
    const std::size_t size = 2u << 20;
    for (std::size_t cut : {std::size_t{100000}, std::size_t{0}}) {
        g_Settings.m_Uploaded = false;
        SOCKET peer = requestBigFile(14, size);
        ASSERT_NE(peer, INVALID_SOCKET);
        CGnutellaHost* upload = onlyTransfer();
        ASSERT_TRUE(upload);
        CGnutellaTransfer* transfer = upload->m_Transfer;
        ASSERT_TRUE(cutFile(folder.file("big.bin"), cut)) << cut;

        std::string got = receiveAll(peer);
        std::string head = header(size, 0, size - 1, size);
        std::size_t first = std::max<std::size_t>(cut, g_Settings.m_UploadChunkSize);
        EXPECT_EQ(got.size(), head.size() + first) << cut;
        EXPECT_TRUE(got == head + big.substr(0, first)) << cut;
        EXPECT_EQ(upload->m_State, transferState::uploadEnded) << cut;
        EXPECT_EQ(transfer->code, 995u) << cut;
        EXPECT_EQ(RowText(transfer->row, ResourceText(IDS_GNU_FIELD_STATUS)), FailureText(995)) << cut;
        EXPECT_EQ(transfer->row->GetProperty("TC").asUlong(), 0xAFu) << cut;
        EXPECT_TRUE(transfer->row->HasAction(ResourceText(IDS_GNU_ACTION_REMOVE)));
        EXPECT_FALSE(transfer->row->HasAction(ResourceText(IDS_GNU_ACTION_STOP)));
        EXPECT_FALSE(g_Settings.m_Uploaded) << cut;
        EXPECT_EQ(countedUploads(), 0u) << cut;
        EXPECT_EQ(g_Settings.Counts().uploads, 0u) << cut;
        DestroyHosts(g_TransferHostList);
    }
}

// Requests on a connection in the link machine's list, over a link in
// memory from a peer at 10.0.0.9: each piece the peer sends is one receive
// of its own, and the link machine steps once after each.
class UploadsInPieces : public Uploads {
protected:
    void SetUp() override {
        Uploads::SetUp();
        g_State.running = 1;  // the link machine's step as online
    }
    void TearDown() override {
        g_State.running = 0;
        Uploads::TearDown();
    }
    // A connection the peer has just opened, waiting for its first text.
    static fakeLink* accepted() { return fakeLink::listInactive("10.0.0.9"); }
    static void send(fakeLink* wire, const std::string& piece) {
        wire->deliver(bytes(piece.begin(), piece.end()));
        ServiceInactiveHosts();
    }
    static bool closed(fakeLink* wire) {
        std::vector<std::string> events = wire->events();
        return std::find(events.begin(), events.end(), "close") != events.end();
    }
    static std::string sent(fakeLink* wire) {
        std::string got;
        for (const bytes& piece : wire->sends())
            got.append(piece.begin(), piece.end());
        return got;
    }
    // Everything the peer is sent for its pieces, served to the end; a
    // connection still waiting for more is closed at its silence limit.
    std::string answerTo(const std::vector<std::string>& pieces) {
        fakeLink* wire = accepted();
        for (const std::string& piece : pieces)
            send(wire, piece);
        if (!g_InactiveHostList.IsEmpty()) {
            advance(acceptedSilenceMs + 1);
            ServiceInactiveHosts();
            ServiceInactiveHosts();
        }
        EXPECT_TRUE(g_InactiveHostList.IsEmpty());
        EXPECT_TRUE(stepUntil([&] { return wire->status() == net::status::idle; }));
        std::string got = sent(wire);
        DestroyHosts(g_TransferHostList);
        wire->release();
        return got;
    }
    // Cut before each offset.
    static std::vector<std::string> cut(const std::string& text, std::initializer_list<std::size_t> at) {
        std::vector<std::string> pieces;
        std::size_t from = 0;
        for (std::size_t to : at) {
            pieces.push_back(text.substr(from, to - from));
            from = to;
        }
        pieces.push_back(text.substr(from));
        return pieces;
    }
    std::string requestLine() { return "GET /get/" + std::to_string(songId) + "/song.mp3 HTTP/1.1\r\n"; }
};

// However a request is cut, it is answered as the same request sent whole.
TEST_F(UploadsInPieces, ARequestInPiecesIsAnsweredAsTheSameRequestWhole) {
    const std::string line = requestLine();
    const std::string agent = "User-Agent: Servent/1.0\r\n";
    const std::string range = "Range: bytes=100-199\r\n";
    const std::string request = line + agent + range + "\r\n";
    std::string alternates = "X-Alt: ";
    for (int i = 0; i < 172; ++i)
        alternates += "10.20." + std::to_string(i) + ".1:6346,";
    const std::string large = line + agent + alternates + "\r\n" + range + "\r\n";
    ASSERT_GT(large.size(), 2800u);
    std::vector<std::string> bytewise;
    for (char c : request)
        bytewise.push_back(std::string(1, c));
    const std::string browser = line + "User-Agent: Mozilla/5.0\r\n\r\n";
    struct row {
        const char* name;
        std::vector<std::string> pieces;
    } rows[] = {
        {"after the request line", cut(request, {line.size()})},
        {"the Range in the second piece", cut(request, {line.size() + agent.size()})},
        {"inside the request line", cut(request, {line.find("/so") + 3})},
        {"inside a header name", cut(request, {line.size() + agent.size() + 3})},
        {"a byte at a time", bytewise},
        {"a large request in three pieces", cut(large, {1000, 2000})},
        {"a browser's user agent in the second piece", cut(browser, {line.size()})},
    };
    ASSERT_EQ(answerTo({request}), header(100, 100, 199, songSize) + song.substr(100, 100));
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string whole;
        for (const std::string& piece : r.pieces)
            whole += piece;
        std::string expected = answerTo({whole});
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(answerTo(r.pieces), expected);
        EXPECT_EQ(countedUploads(), 0u);
    }
}

// HTTP lets a server take a bare LF as a line end, and peers send both:
// a request whose lines end so, whole or in pieces, is answered as the
// same request in CR LF; never left unanswered.
TEST_F(UploadsInPieces, ARequestInBareLfOrMixedLineEndsIsAnsweredAsInCrLf) {
    const std::string path = "/get/" + std::to_string(songId) + "/song.mp3";
    auto request = [&](const char* line, const char* range, const char* empty) {
        return "GET " + path + " HTTP/1.0" + line + "Range: bytes=100-199" + range + empty;
    };
    const std::string bareLf = request("\n", "\n", "\n");
    struct row {
        const char* name;
        std::vector<std::string> pieces;
        std::string sameInCrLf;
    } rows[] = {
        {"bare LF", {bareLf}, request("\r\n", "\r\n", "\r\n")},
        {"bare LF in pieces", cut(bareLf, {3, path.size() + 14, path.size() + 16}), request("\r\n", "\r\n", "\r\n")},
        {"the Range in a bare LF, the rest in CR LF", {request("\r\n", "\n", "\r\n")}, request("\r\n", "\r\n", "\r\n")},
        {"the empty line in a bare LF", {request("\r\n", "\r\n", "\n")}, request("\r\n", "\r\n", "\r\n")},
        {"a request for nothing served", {"GET /nothing HTTP/1.0\n\n"}, "GET /nothing HTTP/1.0\r\n\r\n"},
    };
    ASSERT_EQ(answerTo({request("\r\n", "\r\n", "\r\n")}), header(100, 100, 199, songSize) + song.substr(100, 100));
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string expected = answerTo({r.sameInCrLf});
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(answerTo(r.pieces), expected);
        EXPECT_EQ(countedUploads(), 0u);
    }
}

// Only the header is the request: a body behind it is no header line.
TEST_F(UploadsInPieces, ARequestsBodyIsNotReadAsItsHeader) {
    const std::string body = "Range: bytes=5-9\r\n";
    const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
    std::string got = answerTo({requestLine() + length + "\r\n" + body});
    EXPECT_EQ(got, header(songSize, 0, songSize - 1, songSize) + song);
}

// A text that never ends is gathered up to its bound and then closed,
// unanswered.
TEST_F(UploadsInPieces, ARequestThatNeverEndsIsClosedAtItsBound) {
    std::string text = requestLine();
    while (text.size() + 100 <= gatheredTextLimit)
        text += "X-Pad: " + std::string(91, 'a') + "\r\n";
    text += std::string(gatheredTextLimit - text.size(), 'b');
    fakeLink* wire = accepted();
    for (const std::string& piece : cut(text, {4000, 8000, 12000}))
        send(wire, piece);
    EXPECT_FALSE(closed(wire)) << "within its bound";
    EXPECT_EQ(g_InactiveHostList.Count(), 1u);
    send(wire, "b");
    EXPECT_TRUE(closed(wire));
    ServiceInactiveHosts();
    EXPECT_TRUE(g_InactiveHostList.IsEmpty());
    EXPECT_EQ(sent(wire), "");
    EXPECT_TRUE(g_TransferHostList.IsEmpty());
    EXPECT_EQ(countedUploads(), 0u);
    wire->release();
}

// A peer that sends its request too slowly is closed at the silence limit
// of a new connection, counted from its accept however much it sent.
TEST_F(UploadsInPieces, ASlowSenderIsClosedAtTheSilenceLimit) {
    const std::string request = requestLine() + "User-Agent: Servent/1.0\r\nRange: bytes=100-199\r\n\r\n";
    std::vector<std::string> pieces = cut(request, {10, 40, 70});
    fakeLink* wire = accepted();
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        send(wire, pieces[i]);
        advance(acceptedSilenceMs / 3);
    }
    ServiceInactiveHosts();
    EXPECT_FALSE(closed(wire)) << "the limit itself is allowed";
    advance(1);
    ServiceInactiveHosts();
    EXPECT_TRUE(closed(wire));
    send(wire, pieces.back());
    EXPECT_TRUE(g_InactiveHostList.IsEmpty());
    EXPECT_EQ(sent(wire), "");
    EXPECT_EQ(countedUploads(), 0u);
    wire->release();
}

}  // namespace
}  // namespace vesk::gnutella::test
