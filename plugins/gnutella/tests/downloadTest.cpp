// Downloads from a scripted source on 127.0.0.1, through the transfer
// thread's passes and the row actions the transfer window fires.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/capsule.h"
#include "extern/rsrc/rsrcIds.h"
#include "plugins/fs/tests/fullDiskFile.h"
#include "plugins/fs/tests/moduleHost.h"
#include "plugins/gnutella/CGnutellaSettings.h"
#include "plugins/gnutella/clock.h"
#include "plugins/gnutella/deferredCalls.h"
#include "plugins/gnutella/downloadActions.h"
#include "plugins/gnutella/fixedText.h"
#include "plugins/gnutella/gnutellaInternal.h"
#include "plugins/gnutella/httpMessages.h"
#include "plugins/gnutella/moduleLists.h"
#include "plugins/gnutella/resources.h"
#include "plugins/gnutella/tests/downloadFixture.h"
#include "plugins/gnutella/tests/fakeLink.h"
#include "plugins/gnutella/tests/otherVolume.h"
#include "plugins/gnutella/tests/rowAgent.h"
#include "plugins/gnutella/tests/scriptedUploader.h"
#include "plugins/gnutella/transferRows.h"
#include "plugins/gnutella/transferStates.h"
#include "plugins/gnutella/transferSteps.h"
#include "plugins/gnutella/transferThread.h"
#include "plugins/gnutella/sessionEnd.h"
#include "plugins/gnutella/workerThreads.h"
#include "testing/fakes/script.h"

namespace vesk::gnutella::test {
namespace {

using connection = scriptedUploader::connection;
using vesk::testing::fileExists;
using vesk::testing::readFile;

std::string okAnswer(std::size_t size, const char* server = "Pelloran 1.0") {
    return std::string("HTTP/1.1 200 OK\r\nServer: ") + server +
           "\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n";
}

// A 206 answer from byte from, its Content-Range written with "=" or " ".
std::string partialAnswer(std::size_t from, std::size_t size, const char* form) {
    return "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes" + std::string(form) + std::to_string(from) +
           "-" + std::to_string(size - 1) + "/" + std::to_string(size) +
           "\r\nContent-Length: " + std::to_string(size - from) + "\r\n\r\n";
}

// The bytes in HTTP's chunked transfer coding: chunks of at most 64 KiB,
// each after its length in hexadecimal, then the last chunk of none.
std::string Chunked(const std::string& bytes) {
    std::string coded;
    for (std::size_t at = 0; at < bytes.size(); at += 0x10000) {
        std::string piece = bytes.substr(at, 0x10000);
        char length[16];
        std::snprintf(length, sizeof length, "%zx\r\n", piece.size());
        coded += length + piece + "\r\n";
    }
    return coded + "0\r\n\r\n";
}

const unsigned transferActions[] = {IDS_GNU_ACTION_STOP,   IDS_GNU_ACTION_START,    IDS_GNU_ACTION_RETRY,
                                    IDS_GNU_ACTION_REMOVE, IDS_GNU_ACTION_DOWNLOAD, IDS_GNU_ACTION_START_NOW};

class Downloads : public DownloadTest {
protected:
    // The transfer actions the row offers, by text id.
    std::vector<unsigned> actionsOf(ss::IAgent* row) {
        std::vector<unsigned> offered;
        for (unsigned id : transferActions)
            if (offers(row, id))
                offered.push_back(id);
        std::sort(offered.begin(), offered.end());
        return offered;
    }
    bool ended(ss::IAgent* row) { return stateOf(row) == transferState::downloadEnded; }
    // Ended, and its finished file's move (if any) is over.
    bool settled(ss::IAgent* row) {
        CGnutellaTransfer* transfer = transferOf(row);
        return ended(row) && transfer && !transfer->copyRunning;
    }
    // The row shows the failure's code, its text and exactly the actions.
    void expectFailure(ss::IAgent* row, std::uint32_t code, std::vector<unsigned> actions) {
        CGnutellaTransfer* transfer = transferOf(row);
        ASSERT_NE(transfer, nullptr);
        EXPECT_EQ(transfer->code, code) << column(row, IDS_GNU_FIELD_STATUS);
        EXPECT_EQ(column(row, IDS_GNU_FIELD_STATUS), FailureText(code));
        std::sort(actions.begin(), actions.end());
        EXPECT_EQ(actionsOf(row), actions);
    }
    // The row's download holds exactly that many bytes.
    bool holds(ss::IAgent* row, std::uint32_t bytes) {
        CGnutellaTransfer* t = transferOf(row);
        return t && t->bytesDone == bytes;
    }
    // An answer to a first request, sent, then the connection held open:
    // read as the file (code 0), or failed with that code.
    struct freshAnswer {
        const char* name;
        std::string answer;
        std::uint32_t code;
    };
    // Each answer to a download of the file from nothing: one read as the
    // file is finished byte for byte; one that fails writes nothing and
    // offers Remove and Retry.
    void expectFreshAnswersRead(const std::vector<freshAnswer>& rows, const std::string& file) {
        const std::uint32_t size = static_cast<std::uint32_t>(file.size());
        int n = 0;
        for (const freshAnswer& t : rows) {
            SCOPED_TRACE(t.name);
            scriptedUploader source;
            source.then(SendsAndHolds(t.answer));
            std::string name = "answer" + std::to_string(n++) + ".bin";
            ref<ss::IAgent> result = resultRow(name, size, source.port());
            ss::IAgent* r = result.get();
            ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
            if (t.code == 0) {
                ASSERT_TRUE(stepUntil([&] { return settled(r) && number(r, "AFD") == 2; }))
                    << column(r, IDS_GNU_FIELD_STATUS);
                EXPECT_TRUE(readFile(downloads.file(name)) == file) << "byte for byte";
            } else {
                ASSERT_TRUE(stepUntil([&] { return ended(r); })) << column(r, IDS_GNU_FIELD_STATUS);
                expectFailure(r, t.code, {IDS_GNU_ACTION_REMOVE, IDS_GNU_ACTION_RETRY});
                EXPECT_EQ(FilesIn(temp.path()), std::vector<std::string>{}) << "nothing written";
                EXPECT_EQ(FilesIn(downloads.path()), std::vector<std::string>{});
                EXPECT_EQ(running(), 0u);
            }
            DestroyHosts(g_TransferHostList);
            // Each row starts with empty folders, whatever the last one left.
            emptyFolder(temp.path());
            emptyFolder(downloads.path());
        }
    }
    static void emptyFolder(const std::string& folder) {
        for (const std::string& name : FilesIn(folder))
            DeleteFileA((folder + "\\" + name).c_str());
    }
};

TEST_F(Downloads, AFullDownloadIsMovedIntoTheDownloadFolder) {
    scriptedUploader source;
    const std::uint32_t size = 100000;
    std::string file = FileBytes(1, 0, size);
    // A keep-alive source that stays quiet after the last byte.
    source.then(SendsAndHolds(okAnswer(size) + file));
    ref<ss::IAgent> row = resultRow("song.mp3", size, source.port());
    ss::IAgent* r = row.get();

    ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
    EXPECT_TRUE(queued(r));
    EXPECT_TRUE(listed(r));
    EXPECT_EQ(column(r, IDS_GNU_FIELD_STATUS), "Waiting...");
    EXPECT_EQ(colour(r), 0x787878u);
    EXPECT_EQ(actionsOf(r), (std::vector<unsigned>{IDS_GNU_ACTION_REMOVE, IDS_GNU_ACTION_START_NOW}));

    ASSERT_TRUE(stepUntil([&] { return ended(r); }));
    EXPECT_EQ(source.requests(),
              std::vector<std::string>{"GET /get/7/song.mp3 HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n"});
    EXPECT_EQ(readFile(downloads.file("song.mp3")), file);
    EXPECT_FALSE(fileExists(temp.file("song.mp3")));
    EXPECT_EQ(number(r, "AFD"), 2);
    EXPECT_EQ(column(r, IDS_GNU_ACTION_DOWNLOAD), downloads.file("song.mp3"));
    EXPECT_FALSE(r->HasAttribute(ResourceText(IDS_GNU_FIELD_TEMP_PATH)));
    EXPECT_EQ(column(r, IDS_GNU_FIELD_STATUS), "Complete (97.66 KB)");
    EXPECT_EQ(colour(r), 0x5000u);
    EXPECT_EQ(column(r, IDS_GNU_FIELD_CLIENT), "Pelloran 1.0");
    EXPECT_EQ(r->GetAttributeProperty(ResourceText(IDS_GNU_FIELD_CLIENT), "II").asLong(),
              VendorImage(vendorImage::own));
    EXPECT_EQ(actionsOf(r), std::vector<unsigned>{IDS_GNU_ACTION_REMOVE});
    for (const std::string& name : FakeUi().transferWindowActions(true))
        EXPECT_TRUE(r->HasAction(name.c_str())) << "the window's own action " << name << " stays";
    EXPECT_EQ(running(), 0u);
    EXPECT_EQ(transferOf(r)->code, 0u);

    // Without auto-clear the row stays; with it, it goes at the next pass.
    TransferStep();
    EXPECT_TRUE(listed(r));
    manager->SetAutoClear(ss::autoClear::completedDownloads, true);
    // The row leaves the window by a call the GUI thread carries out, the
    // connection its list in the same pass: wait for both.
    ASSERT_TRUE(stepUntil([&] { return !listed(r) && g_TransferHostList.IsEmpty(); }));
    EXPECT_EQ(actionsOf(r), std::vector<unsigned>{IDS_GNU_ACTION_DOWNLOAD}) << "it can be downloaded again";
    EXPECT_FALSE(r->HasAttribute(transferIdName));
}

TEST_F(Downloads, ADropMidFileResumesWithARangeToTheSameBytes) {
    const std::uint32_t size = 60000, half = 25000;
    // The HTTP form of Content-Range and this program's own.
    for (const char* form : {" ", "="}) {
        SCOPED_TRACE(std::string("Content-Range: bytes") + form);
        scriptedUploader source;
        std::string file = FileBytes(2, 0, size);
        source.then(SendsAndCloses(okAnswer(size) + file.substr(0, half)));  // then closed
        source.then(SendsAndHolds(partialAnswer(half, size, form) + file.substr(half)));
        std::string name = std::string("clip") + (form[0] == '=' ? "A" : "B") + ".avi";
        ref<ss::IAgent> row = resultRow(name, size, source.port());
        ss::IAgent* r = row.get();
        ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));

        ASSERT_TRUE(stepUntil([&] { return ended(r); }));
        EXPECT_EQ(transferOf(r)->code, 998u);
        EXPECT_EQ(transferOf(r)->bytesDone, half);
        EXPECT_EQ(column(r, IDS_GNU_FIELD_STATUS), FailureText(998));
        EXPECT_EQ(colour(r), 0xAFu);
        EXPECT_EQ(actionsOf(r),
                  (std::vector<unsigned>{IDS_GNU_ACTION_REMOVE, IDS_GNU_ACTION_START, IDS_GNU_ACTION_RETRY}));
        EXPECT_EQ(running(), 0u);
        EXPECT_EQ(readFile(temp.file(name)), file.substr(0, half));

        ASSERT_TRUE(fire(r, IDS_GNU_ACTION_START));
        EXPECT_EQ(running(), 1u);
        ASSERT_TRUE(stepUntil([&] { return ended(r); }));
        ASSERT_EQ(source.requests().size(), 2u);
        EXPECT_NE(source.requests()[1].find("\r\nRange: bytes=25000-\r\n"), std::string::npos)
            << source.requests()[1];
        EXPECT_EQ(readFile(downloads.file(name)), file) << "byte for byte";
        EXPECT_EQ(running(), 0u);
    }
}

TEST_F(Downloads, ABusySourceCountsDownAndIsAskedAgain) {
    scriptedUploader source;
    const std::uint32_t size = 5000;
    std::string file = FileBytes(3, 0, size);
    source.then(SendsAndCloses("HTTP/1.1 503 Service Unavailable\r\n\r\n"));
    source.then(SendsAndHolds(okAnswer(size) + file));
    ref<ss::IAgent> row = resultRow("busy.txt", size, source.port());
    ss::IAgent* r = row.get();
    ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
    ASSERT_TRUE(stepUntil([&] { return ended(r); }));
    expectFailure(r, 503, {IDS_GNU_ACTION_REMOVE, IDS_GNU_ACTION_START_NOW});
    EXPECT_EQ(running(), 0u) << "a busy source holds no download slot while it waits";

    // The clock moves a second at a time; the row shows every fifth one.
    std::vector<std::string> shown;
    auto pass = [&](unsigned long milliseconds) {
        advance(milliseconds);
        TransferStep();
        std::string left = column(r, IDS_GNU_FIELD_TIME_LEFT);
        if (shown.empty() || shown.back() != left)
            shown.push_back(left);
    };
    for (int second = 1; second < 60; ++second)
        pass(1000);
    EXPECT_EQ(column(r, IDS_GNU_FIELD_STATUS), "Busy - retrying in 60 seconds");
    EXPECT_EQ(column(r, IDS_GNU_FIELD_SPEED), ResourceText(IDS_GNU_XFER_QUEUED));
    EXPECT_EQ(colour(r), 0x787878u);
    EXPECT_FALSE(queued(r));
    pass(500);
    EXPECT_EQ(shown,
              (std::vector<std::string>{ResourceText(IDS_GNU_XFER_STOPPED), "55s ", "50s ", "45s ", "40s ",
                                        "35s ", "30s ", "25s ", "20s ", "15s ", "10s ", "5s ", "0s "}))
        << "the first entry is what the busy answer left";
    EXPECT_EQ(source.accepted(), 1);

    // The wait is over: queued again, and left alone until a slot is free.
    g_Settings.m_MaxDownloads = 0;
    pass(500);
    for (int i = 0; i < 20; ++i)
        TransferStep();
    EXPECT_TRUE(queued(r));
    EXPECT_EQ(transferOf(r)->retryCount, 1u);
    EXPECT_EQ(column(r, IDS_GNU_FIELD_STATUS), "Waiting...");
    EXPECT_EQ(source.accepted(), 1);
    g_Settings.m_MaxDownloads = 7;
    ASSERT_TRUE(stepUntil([&] { return ended(r) && fileExists(downloads.file("busy.txt")); }));
    ASSERT_EQ(source.requests().size(), 2u);
    EXPECT_EQ(source.requests()[1].find("Range:"), std::string::npos);
    EXPECT_EQ(readFile(downloads.file("busy.txt")), file);
}

TEST_F(Downloads, NoRetriesLeftMakesABusyAnswerAFailure) {
    g_Settings.m_AutoRetryCount = 0;
    scriptedUploader source;
    source.then(SendsAndCloses("HTTP/1.1 503 Service Unavailable\r\n\r\n"));
    ref<ss::IAgent> row = resultRow("busy.txt", 10, source.port());
    ss::IAgent* r = row.get();
    ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
    ASSERT_TRUE(stepUntil([&] { return ended(r); }));
    std::string status = column(r, IDS_GNU_FIELD_STATUS);
    advance(61000);
    for (int i = 0; i < 20; ++i)
        TransferStep();
    EXPECT_EQ(column(r, IDS_GNU_FIELD_STATUS), status) << "no countdown";
    EXPECT_FALSE(queued(r));
    EXPECT_EQ(source.accepted(), 1);
    manager->SetAutoClear(ss::autoClear::failedDownloads, true);
    ASSERT_TRUE(stepUntil([&] { return !listed(r); })) << "cleared as a failed download";
}

TEST_F(Downloads, AnswersThatEndADownloadAsFailed) {
    struct row {
        const char* name;
        scriptedUploader::script script;
        std::uint32_t code;
        std::vector<unsigned> actions;
    } rows[] = {
        {"404",
         SendsAndCloses("HTTP/1.1 404 Not Found\r\n\r\n"),
         404,
         {IDS_GNU_ACTION_REMOVE, IDS_GNU_ACTION_START, IDS_GNU_ACTION_RETRY}},
        {"404 in bare LF, the connection held",
         SendsAndHolds("HTTP/1.1 404 Not Found\nServer: a\n\n"),
         404,
         {IDS_GNU_ACTION_REMOVE, IDS_GNU_ACTION_START, IDS_GNU_ACTION_RETRY}},
        {"a status without a text",
         SendsAndCloses("HTTP/1.1 416 Range Not Satisfiable\r\n\r\n"),
         416,
         {IDS_GNU_ACTION_REMOVE, IDS_GNU_ACTION_START, IDS_GNU_ACTION_RETRY}},
        {"no HTTP answer",
         SendsAndCloses("ICY 200 OK\r\n\r\n"),
         993,
         {IDS_GNU_ACTION_REMOVE, IDS_GNU_ACTION_RETRY}},
        {"a status of more than three digits",
         SendsAndCloses("HTTP/1.1 4294967700 X\r\n\r\n"),
         993,
         {IDS_GNU_ACTION_REMOVE, IDS_GNU_ACTION_RETRY}},
        {"a status of four digits beginning with 200",
         SendsAndHolds("HTTP/1.1 2000 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(1000, 'x')),
         993,
         {IDS_GNU_ACTION_REMOVE, IDS_GNU_ACTION_RETRY}},
        {"closed unanswered", [](connection&) {}, 998, {IDS_GNU_ACTION_REMOVE, IDS_GNU_ACTION_RETRY}},
        {"an answer that announces no byte",
         SendsAndHolds("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-999/1000\r\nContent-Length: 0\r\n\r\n"),
         993,
         {IDS_GNU_ACTION_REMOVE, IDS_GNU_ACTION_RETRY}},
    };
    for (const row& t : rows) {
        SCOPED_TRACE(t.name);
        scriptedUploader source;
        source.then(t.script);
        ref<ss::IAgent> result = resultRow("file.bin", 1000, source.port());
        ss::IAgent* r = result.get();
        ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
        ASSERT_TRUE(stepUntil([&] { return ended(r); }));
        EXPECT_EQ(transferOf(r)->code, t.code);
        EXPECT_EQ(column(r, IDS_GNU_FIELD_STATUS), FailureText(t.code));
        EXPECT_EQ(colour(r), 0xAFu);
        EXPECT_EQ(actionsOf(r), t.actions);
        EXPECT_EQ(running(), 0u);
        EXPECT_FALSE(fileExists(temp.file("file.bin")));
        EXPECT_NE(column(r, IDS_GNU_FIELD_STATUS), "");
        DestroyHosts(g_TransferHostList);
    }
    EXPECT_EQ(std::string(StatusText(416)), ResourceText(IDS_GNU_STATUS_UNKNOWN));
}

// The end of a link is told as soon as it is seen: an answer that came
// before the source reset the connection is still read.
TEST_F(Downloads, AnAnswerThatCameBeforeTheSourceWentIsRead) {
    scriptedUploader source;
    const std::uint32_t size = 20000;
    std::string file = FileBytes(12, 0, size);
    gate reset;
    source.then([&](connection& c) {
        c.send(okAnswer(size) + file);
        Sleep(200);
        linger abortive{1, 0};
        setsockopt(c.socket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abortive), sizeof abortive);
        c.close();
        reset.open(1);
    });
    ref<ss::IAgent> row = resultRow("reset.bin", size, source.port());
    ss::IAgent* r = row.get();
    ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
    ASSERT_TRUE(stepUntil([&] { return stateOf(r) == transferState::awaitingResponse; }));
    std::atomic<bool> never{false};
    ASSERT_TRUE(reset.waitFor(1, never));
    CGnutellaHost* download = hostOf(r);
    ASSERT_TRUE(download);
    ASSERT_TRUE(net::test::waitFor([&] { return download->m_Link->status() == net::status::idle; }, 60000))
        << "the reset is seen before the next step";
    ASSERT_TRUE(stepUntil([&] { return ended(r); }));
    EXPECT_EQ(transferOf(r)->code, 0u);
    EXPECT_EQ(readFile(downloads.file("reset.bin")), file);
}

// Current servents cap each answer at 512 KiB and wait for a follow-up
// request on the same connection; some send an error text and close
// instead. The download writes what each answer announced, never the
// text, asks the same source for the rest and ends byte for byte.
TEST_F(Downloads, ASourceThatCapsItsAnswersIsAskedForTheRestUntilTheFileIsWhole) {
    const std::size_t cap = 512 * 1024, size = 3 * cap + 1000;
    // Each answer's body holds a header's end soon after its start.
    std::string file = WithHeaderEnds(FileBytes(13, 0, size), {5000, cap + 5000, 2 * cap + 5000, 3 * cap + 500});
    struct row {
        const char* name;
        bool closeAfterEach;
        int connections;
        const char* lineEnd;
        const char* emptyLine;
    } rows[] = {
        {"follow-ups on the same connection", false, 1, "\r\n", "\r\n"},
        {"an error text and the close after each answer", true, 4, "\r\n", "\r\n"},
        {"follow-ups answered in bare LF", false, 1, "\n", "\n"},
        {"follow-ups answered in bare LF, the empty line in CR LF", false, 1, "\n", "\r\n"},
    };
    for (const row& t : rows) {
        SCOPED_TRACE(t.name);
        scriptedUploader source;
        std::mutex lock;
        std::vector<std::string> requests;
        for (int k = 0; k < t.connections; ++k)
            // The follow-up is waited for as a servent does (90 s), so that
            // a slow step on a busy machine is no missed follow-up.
            source.then(
                CapsAnswers({file, cap, 90000, t.closeAfterEach, &lock, &requests, "", t.lineEnd, t.emptyLine}));
        std::string name = "capped" + std::to_string(&t - rows) + ".bin";
        ref<ss::IAgent> row = resultRow(name, static_cast<std::uint32_t>(size), source.port());
        ss::IAgent* r = row.get();
        ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
        ASSERT_TRUE(stepUntil([&] { return ended(r) && number(r, "AFD") == 2; }))
            << column(r, IDS_GNU_FIELD_STATUS) << "; connections " << source.accepted() << ", requests "
            << source.requests().size();
        EXPECT_EQ(transferOf(r)->code, 0u);
        EXPECT_TRUE(readFile(downloads.file(name)) == file) << "byte for byte";
        EXPECT_EQ(source.accepted(), t.connections);
        std::lock_guard<std::mutex> hold(lock);
        ASSERT_EQ(requests.size(), 4u);
        EXPECT_EQ(requests[0].find("Range:"), std::string::npos);
        for (std::size_t k = 1; k < requests.size(); ++k)
            EXPECT_NE(requests[k].find("\r\nRange: bytes=" + std::to_string(k * cap) + "-\r\n"), std::string::npos)
                << requests[k];
    }
}

// A source is asked for the rest only while its answers bring bytes the
// download did not hold. One that answers from byte 0 again or from
// another byte than asked, or one that closes after the header would
// otherwise be asked again without end: the download ends as lost, with
// the bytes it holds kept. A source that caps its answers still completes.
TEST_F(Downloads, ASourceIsAskedForTheRestOnlyWhileItsAnswersBringNewBytes) {
    const std::uint32_t size = 5551, first = 11;
    std::string file = FileBytes(21, 0, size);
    auto ranged = [&](std::size_t from, std::size_t last, bool body) {
        std::string header = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(from) + "-" +
                             std::to_string(last) + "/" + std::to_string(size) +
                             "\r\nContent-Length: " + std::to_string(last + 1 - from) + "\r\n\r\n";
        return header + (body ? file.substr(from, last + 1 - from) : std::string());
    };
    const std::string firstPiece = ranged(0, first - 1, true);
    struct row {
        const char* name;
        std::string firstAnswer, laterAnswers;  // each sent, then the connection closed
    } rows[] = {
        {"206 from byte 0 again", firstPiece, firstPiece},
        {"206 from a later byte than asked", firstPiece, ranged(100, 110, true)},
        {"the header, then the close", firstPiece, ranged(first, size - 1, false)},
    };
    for (const row& t : rows) {
        SCOPED_TRACE(t.name);
        scriptedUploader source;
        source.then(SendsAndCloses(t.firstAnswer));
        for (int k = 0; k < 8; ++k)
            source.then(SendsAndCloses(t.laterAnswers));
        ref<ss::IAgent> result = resultRow("shrunk.bin", size, source.port());
        ss::IAgent* r = result.get();
        ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
        ASSERT_TRUE(stepUntil([&] { return ended(r); })) << source.requests().size() << " requests";
        EXPECT_EQ(transferOf(r)->code, 998u);
        EXPECT_EQ(column(r, IDS_GNU_FIELD_STATUS), FailureText(998));
        EXPECT_EQ(colour(r), 0xAFu);
        EXPECT_EQ(actionsOf(r), (std::vector<unsigned>{IDS_GNU_ACTION_REMOVE, IDS_GNU_ACTION_RETRY}));
        EXPECT_EQ(running(), 0u);
        for (int i = 0; i < 20; ++i)
            TransferStep();
        ASSERT_EQ(source.requests().size(), 2u) << "the first request and one for the rest";
        EXPECT_NE(source.requests()[1].find("\r\nRange: bytes=11-\r\n"), std::string::npos);
        EXPECT_EQ(readFile(temp.file("shrunk.bin")), file.substr(0, first)) << "the bytes held are kept";
        DestroyHosts(g_TransferHostList);
        DeleteFileA(temp.file("shrunk.bin").c_str());
    }

    // A source that caps each answer, closing after it, brings new bytes
    // every time and is asked until the file is whole.
    scriptedUploader source;
    std::mutex lock;
    std::vector<std::string> requests;
    for (int k = 0; k < 3; ++k)
        source.then(CapsAnswers({file, 2000, 0, true, &lock, &requests}));
    ref<ss::IAgent> result = resultRow("capped.bin", size, source.port());
    ss::IAgent* r = result.get();
    ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
    ASSERT_TRUE(stepUntil([&] { return ended(r) && number(r, "AFD") == 2; })) << column(r, IDS_GNU_FIELD_STATUS);
    EXPECT_EQ(transferOf(r)->code, 0u);
    EXPECT_TRUE(readFile(downloads.file("capped.bin")) == file) << "byte for byte";
    std::lock_guard<std::mutex> hold(lock);
    EXPECT_EQ(requests.size(), 3u);
}

// A source that sends an error text and closes after each capped answer
// may have sent it before it read the follow-up: read as the follow-up's
// answer, it is no refusal yet. The rest is asked for once on a new
// connection, where the source answers it.
TEST_F(Downloads, ARefusalOnTheConnectionOfTheLastAnswerIsAskedAgainOnANewOne) {
    const std::uint32_t size = 8000, cap = 3000;
    std::string file = FileBytes(22, 0, size);
    scriptedUploader source;
    source.then([&](connection& link) {
        std::string capped = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-" + std::to_string(cap - 1) + "/" +
                             std::to_string(size) + "\r\nContent-Length: " + std::to_string(cap) + "\r\n\r\n";
        if (link.send(capped + file.substr(0, cap)) && link.nextRequest(90000))
            link.send("HTTP/1.1 400 Timeout waiting for follow-up\r\nContent-Length: 0\r\n\r\n");
    });
    source.then(SendsAndHolds(partialAnswer(cap, size, " ") + file.substr(cap)));
    ref<ss::IAgent> result = resultRow("refused.bin", size, source.port());
    ss::IAgent* r = result.get();
    ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
    ASSERT_TRUE(stepUntil([&] { return ended(r) && number(r, "AFD") == 2; })) << column(r, IDS_GNU_FIELD_STATUS);
    EXPECT_EQ(transferOf(r)->code, 0u);
    EXPECT_TRUE(readFile(downloads.file("refused.bin")) == file) << "byte for byte";
    EXPECT_EQ(source.accepted(), 2);
}

// Bytes past the end the answer announced, or past the size the hit named,
// never reach the file.
TEST_F(Downloads, BytesPastTheAnnouncedEndOrTheSizeAreNotWritten) {
    const std::uint32_t size = 6000;
    std::string file = FileBytes(14, 0, size);
    const std::string more = "HTTP/1.1 400 Timeout waiting for follow-up\r\n\r\n";
    struct row {
        const char* name;
        std::string answer;
    } rows[] = {
        {"no length, more bytes than the file", "HTTP/1.1 200 OK\r\n\r\n" + file + more},
        {"a range past the file", "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-" +
                                      std::to_string(size + more.size() - 1) + "/" + std::to_string(size) +
                                      "\r\n\r\n" + file + more},
        {"an error text behind the announced length", okAnswer(size) + file + more},
    };
    int n = 0;
    for (const row& t : rows) {
        SCOPED_TRACE(t.name);
        scriptedUploader source;
        source.then(SendsAndHolds(t.answer));
        std::string name = "sized" + std::to_string(n++) + ".bin";
        ref<ss::IAgent> result = resultRow(name, size, source.port());
        ss::IAgent* r = result.get();
        ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
        ASSERT_TRUE(stepUntil([&] { return ended(r) && number(r, "AFD") == 2; }));
        EXPECT_EQ(readFile(downloads.file(name)), file);
    }
}

// A 200 without a range is the whole entity: a length other than the
// listed size is the length of another file (the source's shares were
// listed again and the index names another one), none of whose bytes are
// written. Without a length the listed size bounds what is written.
TEST_F(Downloads, AWholeAnswerOfAnotherLengthIsAnotherFile) {
    const std::uint32_t size = 6000;
    std::string file = FileBytes(16, 0, size);
    auto other = [](std::size_t length) { return FileBytes(17, 0, length); };
    auto ok = [](std::size_t length) {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
    };
    std::vector<freshAnswer> rows = {
        {"longer than listed", ok(size + 5000) + other(size + 5000), 990},
        {"shorter than listed", ok(size - 1000) + other(size - 1000), 990},
        {"a length that does not fit", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n" +
                                           other(size), 990},
        {"as long as listed", ok(size) + file, 0},
        {"without a length", "HTTP/1.1 200 OK\r\n\r\n" + file + other(100), 0},
    };
    expectFreshAnswersRead(rows, file);
}

// A body in a transfer or content coding (chunked or gzip, as an HTTP/1.1
// server or a proxy may send it, the client having sent no
// Accept-Encoding), or a 206 that does not say where its bytes go, is not
// the file's bytes as they come: none of it is written and the download
// fails with Remove and Retry, never Complete. A coding's name is read
// through a folded line and a blank before its colon. Identity is no
// coding; the answers this client and current servents send are read.
TEST_F(Downloads, AnAnswerWhoseBytesAreNotTheFilesAsTheyComeIsNotWritten) {
    const std::uint32_t size = 100000;
    // A header's end early in the body, as any binary file may hold one.
    std::string file = WithHeaderEnds(FileBytes(18, 0, size), {5000, 9000});
    const std::string gzipped = FileBytes(19, 0, size + 68);
    const std::string length = "Content-Length: " + std::to_string(size) + "\r\n";
    const std::string wholeRange = "Content-Range: bytes 0-99999/100000\r\n";
    std::vector<freshAnswer> rows = {
        {"a chunked 200", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + Chunked(file), 990},
        {"a chunked 206", "HTTP/1.1 206 Partial Content\r\n" + wholeRange + "Transfer-Encoding: Chunked\r\n\r\n" +
                              Chunked(file), 990},
        {"another transfer coding", "HTTP/1.1 200 OK\r\n" + length + "Transfer-Encoding: gzip\r\n\r\n" + file, 990},
        {"a folded transfer coding",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\n chunked\r\n\r\n" + Chunked(file), 990},
        {"a blank before the colon", "HTTP/1.1 200 OK\r\nTransfer-Encoding : chunked\r\n\r\n" + Chunked(file), 990},
        {"a 200 in gzip", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + gzipped, 990},
        {"a 206 in gzip", "HTTP/1.1 206 Partial Content\r\n" + wholeRange + "Content-Encoding: gzip\r\n" +
                              "Content-Length: " + std::to_string(gzipped.size()) + "\r\n\r\n" + gzipped, 990},
        {"a 206 without its range", "HTTP/1.1 206 Partial Content\r\n" + length + "\r\n" + file, 990},
        {"a multipart 206", "HTTP/1.1 206 Partial Content\r\nContent-Type: multipart/byteranges; boundary=B\r\n\r\n"
                            "--B\r\nContent-Range: bytes 0-99999/100000\r\n\r\n" + file + "\r\n--B--\r\n", 990},
        {"identity", "HTTP/1.1 200 OK\r\n" + length + "Transfer-Encoding: identity \r\n"
                         "Content-Encoding: identity\r\n\r\n" + file, 0},
        {"a 206 of the whole file", "HTTP/1.1 206 Partial Content\r\n" + wholeRange + length + "\r\n" + file, 0},
        {"this client's own answer", "HTTP 200 OK\r\nServer: Pelloran v3.1.3\r\nContent-type:application/binary\r\n"
                                     "Content-length: 100000\r\nContent-range: bytes=0-99999/100000\r\n\r\n" + file, 0},
        {"a folded line of another name", "HTTP/1.1 200 OK\r\nServer: a\r\n b\r\n" + length + "\r\n" + file, 0},
        {"a fold under a line that names nothing",
         "HTTP/1.1 200 OK\r\nServer: a\r\nno name\r\n Content-Encoding: gzip\r\n\r\n" + gzipped, 990},
        {"a 200 in bare LF", "HTTP/1.1 200 OK\nServer: a\nContent-Length: 100000\n\n" + file, 0},
        {"a 206 of the whole file in bare LF",
         "HTTP/1.1 206 Partial Content\nContent-Range: bytes 0-99999/100000\nContent-Length: 100000\n\n" + file, 0},
        {"a 200 whose last line ends in a bare LF",
         "HTTP/1.1 200 OK\r\nServer: a\r\nContent-Length: 100000\n\r\n" + file, 0},
        {"a 200 in gzip in bare LF", "HTTP/1.1 200 OK\nContent-Encoding: gzip\n\n" + gzipped, 990},
    };
    expectFreshAnswersRead(rows, file);
}

// The answer's lines, each ended by lineEnd, then the empty line so ended.
std::string answerIn(const std::vector<std::string>& lines, const std::string& lineEnd) {
    std::string text;
    for (const std::string& line : lines)
        text += line + lineEnd;
    return text + lineEnd;
}

// A header that is not one (lines ended by a stray CR, a line that is no
// field, a line of blanks where its empty line belongs) is never read on
// into the file, whose bytes hold empty lines early, as any binary file
// may: its end would be found there and the file written from the wrong
// byte. Nothing of the answer is written; the row fails with Remove and
// Retry.
TEST_F(Downloads, AnAnswerWhoseHeaderIsNoHeaderWritesNothing) {
    const std::uint32_t size = 300000;
    const std::string file =
        WithTextsAt(FileBytes(45, 0, size), {{1000, "\n\n"}, {3000, "\r\n\r\n"}, {5000, "\n\r\n"}});
    const std::vector<std::string> ok = {"HTTP/1.1 200 OK", "Server: Linessource", "Content-Length: 300000"};
    const std::vector<std::string> whole = {"HTTP/1.1 206 Partial Content", "Content-Range: bytes 0-299999/300000",
                                            "Content-Length: 300000"};
    std::vector<freshAnswer> rows = {
        {"a 200 in CR CR LF", answerIn(ok, "\r\r\n") + file, 990},
        {"a 200 in a lone CR", answerIn(ok, "\r") + file, 990},
        {"a 206 of the whole file in CR CR LF", answerIn(whole, "\r\r\n") + file, 990},
        {"the last field in CR CR LF", "HTTP/1.1 200 OK\r\nContent-Length: 300000\r\r\n\r\n" + file, 990},
        {"a line that is no field", "HTTP/1.1 200 OK\r\nServer: a\r\nplain words\r\nContent-Length: 300000\r\n\r\n" + file,
         990},
        {"a name with a control byte", "HTTP/1.1 200 OK\r\nSer\x01ver: a\r\nContent-Length: 300000\r\n\r\n" + file, 990},
        {"a line of one blank for its empty line", "HTTP/1.1 200 OK\r\nContent-Length: 300000\r\n \r\n" + file, 990},
        {"the control: a 200 in CR LF", answerIn(ok, "\r\n") + file, 0},
    };
    expectFreshAnswersRead(rows, file);

    // A file whose first bytes read as field lines up to an empty line.
    const std::string fieldLike = WithTextsAt(file, {{0, "X-Kind: data\r\nX-Part: 1\r\n\r\n"}});
    expectFreshAnswersRead(
        {
            {"a line of one blank for its empty line",
             "HTTP/1.1 200 OK\r\nContent-Length: 300000\r\n \r\n" + fieldLike, 990},
            {"a 200 in CR CR LF", answerIn(ok, "\r\r\n") + fieldLike, 990},
            {"the control: a 200 in CR LF", answerIn(ok, "\r\n") + fieldLike, 0},
        },
        fieldLike);
}

// An unreadable first answer holds nothing back: a Retry answered soundly
// fetches the file whole, one answered alike again writes nothing again.
TEST_F(Downloads, ARetryAfterAnUnreadableAnswerFetchesTheFileWhole) {
    const std::uint32_t size = 300000;
    const std::string file =
        WithTextsAt(FileBytes(46, 0, size), {{1000, "\n\n"}, {3000, "\r\n\r\n"}, {5000, "\n\r\n"}});
    const std::vector<std::string> ok = {"HTTP/1.1 200 OK", "Server: Linessource", "Content-Length: 300000"};
    struct row {
        const char* name;
        std::string first, second;
        std::uint32_t code;  // how the retry ends
    } rows[] = {
        {"CR CR LF, then CR LF", answerIn(ok, "\r\r\n") + file, answerIn(ok, "\r\n") + file, 0},
        {"a lone CR, then CR LF", answerIn(ok, "\r") + file, answerIn(ok, "\r\n") + file, 0},
        {"CR CR LF twice", answerIn(ok, "\r\r\n") + file, answerIn(ok, "\r\r\n") + file, 990},
    };
    int n = 0;
    for (const row& t : rows) {
        SCOPED_TRACE(t.name);
        scriptedUploader source;
        source.then(SendsAndCloses(t.first));
        source.then(SendsAndCloses(t.second));
        std::string name = "retried" + std::to_string(n++) + ".bin";
        ref<ss::IAgent> result = resultRow(name, size, source.port());
        ss::IAgent* r = result.get();
        ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
        ASSERT_TRUE(stepUntil([&] { return ended(r); })) << column(r, IDS_GNU_FIELD_STATUS);
        expectFailure(r, 990, {IDS_GNU_ACTION_REMOVE, IDS_GNU_ACTION_RETRY});
        EXPECT_EQ(FilesIn(temp.path()), std::vector<std::string>{}) << "nothing written";
        EXPECT_EQ(column(r, IDS_GNU_FIELD_CLIENT), "");

        ASSERT_TRUE(fire(r, IDS_GNU_ACTION_RETRY));
        ASSERT_TRUE(stepUntil([&] {
            CGnutellaTransfer* transfer = transferOf(r);
            return source.accepted() == 2 && ended(r) && transfer && !transfer->copyRunning &&
                   (transfer->code != 0 || number(r, "AFD") == 2);
        })) << column(r, IDS_GNU_FIELD_STATUS);
        if (t.code == 0) {
            EXPECT_EQ(transferOf(r)->code, 0u) << column(r, IDS_GNU_FIELD_STATUS);
            EXPECT_TRUE(readFile(downloads.file(name)) == file) << "byte for byte";
            EXPECT_EQ(column(r, IDS_GNU_FIELD_CLIENT), "Linessource");
        } else {
            expectFailure(r, t.code, {IDS_GNU_ACTION_REMOVE, IDS_GNU_ACTION_RETRY});
            EXPECT_EQ(FilesIn(temp.path()), std::vector<std::string>{}) << "nothing written";
            EXPECT_FALSE(fileExists(downloads.file(name)));
        }
        DestroyHosts(g_TransferHostList);
        emptyFolder(downloads.path());
    }
}

// A source that sends more than each answer announces: the bytes past it
// are not the file's.
// Each answer brings new bytes, so the rest is asked for, on a new
// connection where the old one is out of step, until the file is whole.
TEST_F(Downloads, BytesPastAnAnswersLengthAreNeverWritten) {
    const std::uint32_t size = 300000, cap = 65536;
    std::string file = FileBytes(41, 0, size);
    const std::string stray(5000, '\xEE');
    struct row {
        const char* name;
        bool closeAfterEach;
    } rows[] = {{"closed after each answer", true}, {"kept open for a follow-up", false}};
    for (const row& t : rows) {
        SCOPED_TRACE(t.name);
        scriptedUploader source;
        std::mutex lock;
        std::vector<std::string> requests;
        for (int k = 0; k < 12; ++k)
            source.then(CapsAnswers({file, cap, 90000, t.closeAfterEach, &lock, &requests, stray}));
        std::string name = t.closeAfterEach ? "stray1.bin" : "stray2.bin";
        ref<ss::IAgent> result = resultRow(name, size, source.port());
        ss::IAgent* r = result.get();
        ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
        ASSERT_TRUE(stepUntil([&] { return settled(r); })) << column(r, IDS_GNU_FIELD_STATUS);
        EXPECT_EQ(transferOf(r)->code, 0u) << column(r, IDS_GNU_FIELD_STATUS);
        EXPECT_TRUE(readFile(downloads.file(name)) == file) << "byte for byte";
        // A follow-up sent before the stray bytes came may be read and
        // answered on the old connection too.
        std::lock_guard<std::mutex> hold(lock);
        if (t.closeAfterEach)
            EXPECT_EQ(requests.size(), 5u) << "one request for each capped answer";
        else
            EXPECT_GE(requests.size(), 5u);
    }
}

// What an answer to a resume writes: the download held the first 1000
// bytes when its connection was cut, and Start asks for the rest. Later
// connections answer from the byte asked.
TEST_F(Downloads, WhatAnAnswerToAResumeWritesIntoTheFile) {
    const std::uint32_t size = 3000, held = 1000;
    // Headers' ends in the part still missing, as any binary file may hold.
    std::string file = WithHeaderEnds(FileBytes(42, 0, size), {1500, 2500});
    std::string changed = FileBytes(43, 0, size + 5);
    const std::string gzipped = FileBytes(44, 0, size + 68);
    auto gzipRanged = [](const std::string& length) {
        return "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 1000-2999/3000\r\nContent-Encoding: gzip\r\n" +
               length + "\r\n";
    };
    auto ranged = [](std::size_t first, const std::string& last, const std::string& total, std::size_t length) {
        return "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(first) + "-" + last + "/" +
               total + "\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
    };
    struct row {
        const char* name;
        std::string answer;  // sent, then the connection closed
        std::uint32_t code;
    } rows[] = {
        {"a Content-Length shorter than the range",
         ranged(held, "2999", "3000", 1000) + file.substr(held, 1000) + std::string(1000, '\xEE'), 990},
        {"a total other than the listed size", ranged(held, "3004", "3005", 2005) + changed.substr(held), 990},
        {"a 200 of another length", okAnswer(size + 5) + changed, 990},
        {"a chunked 200 of the whole file", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + Chunked(file),
         990},
        {"a 200 in gzip", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + gzipped, 990},
        {"a 206 in gzip, its length the coded one",
         gzipRanged("Content-Length: " + std::to_string(gzipped.size() - held) + "\r\n") + gzipped.substr(held), 990},
        {"a 206 in gzip without a length", gzipRanged("") + gzipped.substr(held), 990},
        {"a 206 without its range", "HTTP/1.1 206 Partial Content\r\nContent-Length: 2000\r\n\r\n" + file.substr(held),
         990},
        {"a multipart 206", "HTTP/1.1 206 Partial Content\r\nContent-Type: multipart/byteranges; boundary=B\r\n\r\n"
                            "--B\r\nContent-Range: bytes 1000-2999/3000\r\n\r\n" + file.substr(held) + "\r\n--B--\r\n",
         990},
        {"a folded transfer coding", "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 1000-2999/3000\r\n"
                                     "Transfer-Encoding: identity\r\n chunked\r\n\r\n" + Chunked(file.substr(held)), 990},
        {"a blank before the colon", "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 1000-2999/3000\r\n"
                                     "Transfer-Encoding : chunked\r\n\r\n" + Chunked(file.substr(held)), 990},
        {"'*' as the total", ranged(held, "2999", "*", 2000) + file.substr(held), 0},
        {"the whole file as a range", ranged(0, "2999", "3000", size) + file, 0},
        {"a 200 of the whole file", okAnswer(size) + file, 0},
        {"a 200 of the whole file without a length", "HTTP/1.1 200 OK\r\n\r\n" + file, 0},
        {"this client's own answer", "HTTP 200 OK\r\nServer: Pelloran v3.1.3\r\nContent-type:application/binary\r\n"
                                     "Content-length: 2000\r\nContent-range: bytes=1000-2999/3000\r\n\r\n" +
                                         file.substr(held), 0},
        {"a range from elsewhere", ranged(2000, "2999", "3000", 1000) + file.substr(2000), 998},
        {"a fold under a line that names nothing", "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 1000-2999/3000"
                                                   "\r\nno name\r\n Content-Encoding: gzip\r\n\r\n" +
                                                       gzipped.substr(held), 990},
        {"a 206 in bare LF", "HTTP/1.1 206 Partial Content\nContent-Range: bytes 1000-2999/3000\nContent-Length: 2000"
                             "\n\n" + file.substr(held), 0},
        {"a 206 whose last lines end in a bare LF", "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 1000-2999/3000"
                                                    "\nContent-Length: 2000\n\r\n" + file.substr(held), 0},
        {"a 200 of the whole file in bare LF", "HTTP/1.1 200 OK\nContent-Length: 3000\n\n" + file, 0},
        {"a 206 in CR CR LF", "HTTP/1.1 206 Partial Content\r\r\nContent-Range: bytes 1000-2999/3000\r\r\n"
                              "Content-Length: 2000\r\r\n\r\r\n" + file.substr(held), 990},
        {"a 206 in a lone CR", "HTTP/1.1 206 Partial Content\rContent-Range: bytes 1000-2999/3000\r"
                               "Content-Length: 2000\r\r" + file.substr(held), 990},
        {"a 206 with a line of one blank for its empty line",
         "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 1000-2999/3000\r\n \r\n" + file.substr(held), 990},
        {"a 206 with a line that is no field", "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 1000-2999/3000"
                                               "\r\nplain words\r\n\r\n" + file.substr(held), 990},
    };
    int n = 0;
    for (const row& t : rows) {
        SCOPED_TRACE(t.name);
        std::mutex lock;
        std::vector<std::string> later;
        scriptedUploader source;
        source.then(SendsAndCloses(okAnswer(size) + file.substr(0, held)));
        source.then(SendsAndCloses(t.answer));
        for (int k = 0; k < 4; ++k)
            source.then(CapsAnswers({file, size, 0, true, &lock, &later}));
        std::string name = "resumed" + std::to_string(n++) + ".bin";
        ref<ss::IAgent> result = resultRow(name, size, source.port());
        ss::IAgent* r = result.get();
        ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
        ASSERT_TRUE(stepUntil([&] { return ended(r); }));
        ASSERT_EQ(transferOf(r)->bytesDone, held);

        ASSERT_TRUE(fire(r, IDS_GNU_ACTION_START));
        ASSERT_TRUE(stepUntil([&] {
            CGnutellaTransfer* transfer = transferOf(r);
            return ended(r) && transfer && !transfer->copyRunning && (transfer->code != 0 || number(r, "AFD") == 2);
        })) << column(r, IDS_GNU_FIELD_STATUS);
        if (t.code == 0) {
            EXPECT_EQ(transferOf(r)->code, 0u) << column(r, IDS_GNU_FIELD_STATUS);
            EXPECT_TRUE(readFile(downloads.file(name)) == file) << "byte for byte";
            EXPECT_EQ(FilesIn(temp.path()), std::vector<std::string>{}) << "no partial file left";
        } else {
            expectFailure(r, t.code, {IDS_GNU_ACTION_REMOVE, IDS_GNU_ACTION_RETRY});
            EXPECT_TRUE(readFile(temp.file(name)) == file.substr(0, held)) << "the bytes held, and only they";
            EXPECT_FALSE(fileExists(downloads.file(name)));
        }
        DestroyHosts(g_TransferHostList);
        DeleteFileA(temp.file(name).c_str());
    }
}

// The local name is made from the peer's name, never the name itself: a
// name that climbs out of the folders stays inside them.
TEST_F(Downloads, APeersFileNameNeverLeadsOutOfTheFolders) {
    struct row {
        const char* remote;
        const char* local;
        const char* outside;  // where the raw name would have gone, from the temporary folder
    } rows[] = {
        {"..\\..\\escape.bin", ".._.._escape.bin", "..\\..\\escape.bin"},
        {"../up.bin", ".._up.bin", "..\\up.bin"},
    };
    const std::uint32_t size = 3000;
    std::string file = FileBytes(15, 0, size);
    for (const row& t : rows) {
        SCOPED_TRACE(t.remote);
        scriptedUploader source;
        source.then(SendsAndHolds(okAnswer(size) + file));
        ref<ss::IAgent> result = resultRow(t.remote, size, source.port());
        ss::IAgent* r = result.get();
        ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
        ASSERT_TRUE(stepUntil([&] { return ended(r) && number(r, "AFD") == 2; }));
        EXPECT_EQ(readFile(downloads.file(t.local)), file);
        for (const std::string& folder : {temp.path(), downloads.path()}) {
            std::string outside = folder + "\\" + t.outside;
            EXPECT_FALSE(fileExists(outside)) << outside;
            DeleteFileA(outside.c_str());
        }
    }
}

// What came on the connection before the step that reads it is read whole,
// however late that step runs: an answer that came before the response
// time-out, and every piece held for a link the source has closed since
// (the network module hands them out a piece at a time), its error text
// after the answer and all.
TEST_F(Downloads, WhatCameBeforeALateStepIsReadWhole) {
    const std::uint32_t size = 3 * 4096;
    std::string file = FileBytes(16, 0, size);
    const std::string errorText = "HTTP/1.1 400 Timeout waiting for follow-up\r\n\r\n";
    struct {
        const char* name;
        std::vector<std::string> pieces;
        bool closed;  // by the source, after the pieces
        unsigned long lateMs;
    } cases[] = {
        {"an answer that came before the response time-out", {okAnswer(size) + file}, false, 5001},
        {"the pieces held for a closed link",
         {okAnswer(size) + file.substr(0, 4096), file.substr(4096, 4096), file.substr(8192) + errorText},
         true,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scriptedUploader source;
        source.then(SendsAndHolds(""));
        std::string name = c.closed ? "heldpieces.bin" : "intime.bin";
        ref<ss::IAgent> row = resultRow(name, size, source.port());
        ss::IAgent* r = row.get();
        ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
        ASSERT_TRUE(stepUntil([&] { return stateOf(r) == transferState::awaitingResponse; }));
        CGnutellaHost* download = hostOf(r);
        ASSERT_TRUE(download);
        fakeLink* wire = fakeLink::takeOver(download);
        for (const std::string& piece : c.pieces)
            wire->deliver(bytes(piece.begin(), piece.end()));
        if (c.closed)
            wire->statusValue = net::status::idle;
        advance(c.lateMs);
        ASSERT_TRUE(stepUntil([&] { return ended(r); }));
        EXPECT_EQ(transferOf(r)->code, 0u) << column(r, IDS_GNU_FIELD_STATUS);
        EXPECT_TRUE(readFile(downloads.file(name)) == file) << "byte for byte";
        EXPECT_FALSE(wire->hasIncoming());
        wire->release();
    }
}

TEST_F(Downloads, ASourceThatRefusesTheConnectionShowsTheSystemsReason) {
    net::test::refusingPort refusing;
    ref<ss::IAgent> row = resultRow("refused.bin", 1000, refusing.port());
    ss::IAgent* r = row.get();
    ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
    ASSERT_TRUE(stepUntil([&] { return ended(r); }));
    std::uint32_t code = transferOf(r)->code;
    EXPECT_GE(code, 10000u) << "a socket error number";
    std::string status = column(r, IDS_GNU_FIELD_STATUS);
    EXPECT_EQ(status, FailureText(code));
    EXPECT_NE(status, FailureText(1)) << "the system's text, not the one for unknown codes";
    EXPECT_EQ(colour(r), 0xAFu);
    EXPECT_EQ(actionsOf(r), (std::vector<unsigned>{IDS_GNU_ACTION_REMOVE, IDS_GNU_ACTION_RETRY}));
    EXPECT_EQ(running(), 0u);
}

TEST_F(Downloads, AHeaderThatNeverEndsTimesOut) {
    scriptedUploader source;
    source.then(SendsAndHolds("HTTP/1.1 200 OK\r\nServer: slow\r\n"));
    ref<ss::IAgent> row = resultRow("slow.bin", 1000, source.port());
    ss::IAgent* r = row.get();
    ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
    ASSERT_TRUE(stepUntil([&] {
        CGnutellaTransfer* t = transferOf(r);
        return t && !t->responseHeader.empty();
    }));
    for (int i = 0; i < 20; ++i)
        TransferStep();
    EXPECT_EQ(stateOf(r), transferState::awaitingResponse) << "waited for across passes";
    advance(5001);
    ASSERT_TRUE(stepUntil([&] { return ended(r); }));
    EXPECT_EQ(transferOf(r)->code, 992u);
    EXPECT_EQ(column(r, IDS_GNU_FIELD_STATUS), FailureText(992));
    EXPECT_EQ(running(), 0u);
}

// A source that goes quiet holds its download only until the stall
// time-out: the download then ends as a lost connection, gives its slot
// back and is resumed from its bytes when started again.
TEST_F(Downloads, ASourceThatGoesQuietEndsTheDownloadAfterTheStallTimeOut) {
    scriptedUploader source;
    const std::uint32_t size = 30000, part = 10000;
    std::string file = FileBytes(17, 0, size);
    source.then(SendsAndHolds(okAnswer(size) + file.substr(0, part)));
    source.then(SendsAndHolds(partialAnswer(part, size, " ") + file.substr(part)));
    ref<ss::IAgent> row = resultRow("quiet.bin", size, source.port());
    ss::IAgent* r = row.get();
    ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
    ASSERT_TRUE(stepUntil([&] { return holds(r, part); }));
    advance(stallTimeoutMs - 1000);
    for (int i = 0; i < 20; ++i)
        TransferStep();
    EXPECT_EQ(stateOf(r), transferState::receiving) << "not yet";
    EXPECT_EQ(running(), 1u);
    advance(2000);
    ASSERT_TRUE(stepUntil([&] { return ended(r); }));
    EXPECT_EQ(transferOf(r)->code, 998u);
    EXPECT_EQ(running(), 0u) << "the slot comes back";
    ASSERT_TRUE(fire(r, IDS_GNU_ACTION_START));
    ASSERT_TRUE(stepUntil([&] { return ended(r) && number(r, "AFD") == 2; }));
    EXPECT_EQ(readFile(downloads.file("quiet.bin")), file);
}

// Bytes that keep coming restart the stall count: a slow source is read
// well past the time-out to the last byte.
TEST_F(Downloads, ASourceThatKeepsSendingIsReadPastTheStallTimeOut) {
    scriptedUploader source;
    const int pieces = 4;
    const std::uint32_t piece = 5000, size = piece * pieces;
    std::string file = FileBytes(18, 0, size);
    gate next;
    source.then([&](connection& c) {
        c.send(okAnswer(size));
        for (int k = 0; k < pieces && next.waitFor(k + 1, *c.stopping); ++k)
            c.send(file.substr(k * piece, piece));
        c.hold();
    });
    ref<ss::IAgent> row = resultRow("slow.bin", size, source.port());
    ss::IAgent* r = row.get();
    ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
    ASSERT_TRUE(stepUntil([&] { return stateOf(r) == transferState::receiving; }));
    for (int k = 0; k < pieces; ++k) {
        advance(stallTimeoutMs / 2);
        next.open(k + 1);
        ASSERT_TRUE(stepUntil([&] {
            CGnutellaTransfer* t = transferOf(r);
            return !t || t->bytesDone >= (k + 1) * piece || stateOf(r) != transferState::receiving;
        }));
        ASSERT_TRUE(k + 1 == pieces || stateOf(r) == transferState::receiving) << "piece " << k;
    }
    ASSERT_TRUE(stepUntil([&] { return ended(r) && number(r, "AFD") == 2; }));
    EXPECT_EQ(transferOf(r)->code, 0u);
    EXPECT_EQ(readFile(downloads.file("slow.bin")), file);
}

TEST_F(Downloads, AHeaderSplitAcrossPacketsIsJoined) {
    scriptedUploader source;
    gate pieces;
    const std::uint32_t size = 3000;
    std::string file = FileBytes(4, 0, size);
    std::vector<std::string> parts = {"HTT", "P/1.1 200 OK\r\nServer: Bear",
                                      "Share 2.3\r\nContent-Length: 3000\r\n", "\r\n" + file};
    source.then([&](connection& c) {
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (!pieces.waitFor(static_cast<int>(i + 1), *c.stopping) || !c.send(parts[i]))
                return;
        c.hold();
    });
    ref<ss::IAgent> row = resultRow("split.bin", size, source.port());
    ss::IAgent* r = row.get();
    ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
    ASSERT_TRUE(stepUntil([&] { return stateOf(r) == transferState::awaitingResponse; }));
    std::string sent;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        pieces.open(static_cast<int>(i + 1));
        sent += parts[i];
        ASSERT_TRUE(stepUntil([&] { return transferOf(r)->responseHeader == sent; })) << i;
        EXPECT_EQ(stateOf(r), transferState::awaitingResponse);
    }
    pieces.open(static_cast<int>(parts.size()));
    ASSERT_TRUE(stepUntil([&] { return ended(r); }));
    EXPECT_EQ(column(r, IDS_GNU_FIELD_CLIENT), "Bearshare 2.3");
    EXPECT_EQ(r->GetAttributeProperty(ResourceText(IDS_GNU_FIELD_CLIENT), "II").asLong(),
              VendorImage(vendorImage::vendor149));
    EXPECT_EQ(readFile(downloads.file("split.bin")), file);
}

TEST_F(Downloads, AtMostTheConfiguredNumberRunAtOnce) {
    g_Settings.m_MaxDownloads = 2;
    scriptedUploader source;
    gate answers;
    const std::uint32_t size = 2000;
    std::string file = FileBytes(5, 0, size);
    for (int k = 0; k < 4; ++k)
        source.then([&, k](connection& c) {
            if (answers.waitFor(k + 1, *c.stopping))
                c.send(okAnswer(size) + file);
            c.hold();
        });
    std::vector<ref<ss::IAgent>> rows;
    for (int k = 0; k < 4; ++k) {
        rows.push_back(resultRow("file" + std::to_string(k) + ".bin", size, source.port()));
        ASSERT_TRUE(fire(rows.back().get(), IDS_GNU_ACTION_DOWNLOAD));
    }
    unsigned most = 0;
    auto watched = [&](const std::function<bool()>& condition) {
        return [&, condition] {
            most = std::max(most, running());
            return condition();
        };
    };
    // Moved into the download folder: the row says so once the move is
    // over (a reader may find the file held while the system renames it).
    auto finished = [&] {
        int n = 0;
        for (int k = 0; k < 4; ++k)
            n += number(rows[k].get(), "AFD") == 2;
        return n;
    };
    ASSERT_TRUE(stepUntil(watched([&] { return source.accepted() == 2; })));
    for (int i = 0; i < 200; ++i) {
        TransferStep();
        most = std::max(most, running());
    }
    EXPECT_EQ(source.accepted(), 2);
    EXPECT_EQ(running(), 2u);
    EXPECT_TRUE(queued(rows[2].get()));
    EXPECT_TRUE(queued(rows[3].get()));

    answers.open(1);
    ASSERT_TRUE(stepUntil(watched([&] { return finished() == 1 && source.accepted() == 3; })));
    answers.open(4);
    ASSERT_TRUE(stepUntil(watched([&] { return finished() == 4 && running() == 0; })));
    EXPECT_EQ(most, 2u);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(readFile(downloads.file("file" + std::to_string(k) + ".bin")), file) << k;
}

// Retry starts again from byte 0 (no Range) into the download's own partial
// file under its name: nothing of the stopped attempt is left beside the
// finished file. A file of that name that the download did not make stays
// as it was, and the download takes a free name.
TEST_F(Downloads, StopThenRetryFromTheFirstByteIntoItsOwnPartialFileThenRemove) {
    const std::uint32_t size = 50000, part = 20000;
    struct {
        const char* name;
        std::string stranger;  // a file of the source's name in the temporary folder; none when empty
        const char* localName;
    } cases[] = {
        {"no file of that name", "", "song.mp3"},
        {"a file of that name that is not the download's", "someone else's bytes", "song[0].mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.stranger.empty()) {
            ASSERT_TRUE(vesk::testing::writeFile(temp.file("song.mp3"), c.stranger));
        }
        scriptedUploader source;
        std::string file = FileBytes(6, 0, size);
        source.then(SendsAndHolds(okAnswer(size) + file.substr(0, part)));  // stalls part of the way
        source.then(SendsAndHolds(okAnswer(size) + file));
        ref<ss::IAgent> row = resultRow("song.mp3", size, source.port());
        ss::IAgent* r = row.get();
        ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
        ASSERT_TRUE(stepUntil([&] { return holds(r, part); }));
        EXPECT_EQ(actionsOf(r), std::vector<unsigned>{IDS_GNU_ACTION_STOP});

        ASSERT_TRUE(fire(r, IDS_GNU_ACTION_STOP));
        TransferStep();
        EXPECT_EQ(stateOf(r), transferState::downloadStopRequested);
        EXPECT_EQ(column(r, IDS_GNU_FIELD_STATUS), StatusText(999));
        EXPECT_EQ(colour(r), 0x787878u);
        EXPECT_EQ(r->GetAttribute(ResourceText(IDS_GNU_FIELD_PROGRESS)).asLong(), -1);
        EXPECT_EQ(actionsOf(r),
                  (std::vector<unsigned>{IDS_GNU_ACTION_REMOVE, IDS_GNU_ACTION_START, IDS_GNU_ACTION_RETRY}));
        ASSERT_TRUE(stepUntil([&] { return ended(r); }));
        EXPECT_EQ(running(), 0u);
        EXPECT_EQ(readFile(temp.file(c.localName)), file.substr(0, part));

        ASSERT_TRUE(fire(r, IDS_GNU_ACTION_RETRY));
        ASSERT_TRUE(stepUntil([&] {
            CGnutellaTransfer* t = transferOf(r);
            return ended(r) && number(r, "AFD") == 2 && t && !t->copyRunning;
        }));
        ASSERT_EQ(source.requests().size(), 2u);
        EXPECT_EQ(source.requests()[1].find("Range:"), std::string::npos);
        EXPECT_EQ(readFile(downloads.file(c.localName)), file);
        EXPECT_EQ(column(r, IDS_GNU_ACTION_DOWNLOAD), downloads.file(c.localName));
        EXPECT_EQ(FilesIn(downloads.path()), std::vector<std::string>{c.localName});
        if (c.stranger.empty()) {
            EXPECT_EQ(FilesIn(temp.path()), std::vector<std::string>{}) << "no partial file left";
        } else {
            EXPECT_EQ(FilesIn(temp.path()), std::vector<std::string>{"song.mp3"});
            EXPECT_EQ(readFile(temp.file("song.mp3")), c.stranger) << "left as it was";
        }

        ASSERT_TRUE(fire(r, IDS_GNU_ACTION_REMOVE));
        EXPECT_FALSE(listed(r));
        EXPECT_EQ(actionsOf(r), std::vector<unsigned>{IDS_GNU_ACTION_DOWNLOAD});
        EXPECT_FALSE(r->HasAttribute(transferIdName));
        EXPECT_EQ(colour(r), 0u);
        ASSERT_TRUE(stepUntil([] { return g_TransferHostList.IsEmpty(); }));
        DeleteFileA(downloads.file(c.localName).c_str());
        DeleteFileA(temp.file("song.mp3").c_str());
    }
}

// Windows ends the process once WM_ENDSESSION returns: a download in flight
// leaves its partial file closed with every byte received, and no step
// opens or writes it again, whatever the source sends on. A cancelled end
// changes nothing.
TEST_F(Downloads, AtTheSessionsEndEveryTransferFileIsClosedAndNoStepOpensOneAgain) {
    const std::uint32_t size = 40000, part = 15000;
    std::string file = FileBytes(34, 0, size);
    gate rest;
    scriptedUploader source;
    source.then([&](connection& link) {
        if (link.send(okAnswer(size) + file.substr(0, part)) && rest.waitFor(1, *link.stopping))
            link.send(file.substr(part));
        link.hold();
    });
    ref<ss::IAgent> row = resultRow("ending.bin", size, source.port());
    ss::IAgent* r = row.get();
    ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
    ASSERT_TRUE(stepUntil([&] { return holds(r, part); }));
    CGnutellaTransfer* transfer = transferOf(r);
    ASSERT_NE(transfer, nullptr);

    EXPECT_EQ(frame_session_hook(nullptr, WM_ENDSESSION, FALSE, 0), -1);
    EXPECT_EQ(transfer->partialFile, CGnutellaTransfer::ownFile::open) << "a cancelled end";
    EXPECT_EQ(frame_session_hook(nullptr, WM_ENDSESSION, TRUE, 0), -1);
    EXPECT_NE(transfer->partialFile, CGnutellaTransfer::ownFile::open);
    // Opened alone, as only a file nobody holds open can be.
    HANDLE alone = CreateFileA(temp.file("ending.bin").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(alone, INVALID_HANDLE_VALUE) << "the partial file is still open";
    if (alone != INVALID_HANDLE_VALUE)
        CloseHandle(alone);
    EXPECT_EQ(hostOf(r)->m_Link->status(), net::status::idle);

    rest.open(1);
    for (int i = 0; i < 200; ++i)
        TransferStep();
    EXPECT_TRUE(readFile(temp.file("ending.bin")) == file.substr(0, part)) << "the bytes received, and no more";
    EXPECT_EQ(transfer->bytesDone, part);
    EXPECT_FALSE(fileExists(downloads.file("ending.bin")));
    EXPECT_EQ(source.accepted(), 1) << "no source asked again";
}

// A source that caps its answer waits for the request for the rest on the
// same connection. Closed at the end, that connection would be dialled anew
// by the next step: no step may run after the end.
TEST_F(Downloads, AfterTheSessionsEndNoStepAsksTheSourceAgain) {
    const std::uint32_t size = 40000, cap = 15000;
    std::string file = FileBytes(40, 0, size);
    scriptedUploader source;
    source.then(SendsAndHolds("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-" + std::to_string(cap - 1) +
                              "/" + std::to_string(size) + "\r\nContent-Length: " + std::to_string(cap) +
                              "\r\n\r\n" + file.substr(0, cap)));
    ref<ss::IAgent> row = resultRow("capped.bin", size, source.port());
    ss::IAgent* r = row.get();
    ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
    ASSERT_TRUE(stepUntil([&] { return holds(r, cap); }));

    EndSession();
    for (int i = 0; i < 200; ++i)
        TransferStep();
    EXPECT_EQ(hostOf(r)->m_Link->status(), net::status::idle) << "the source was dialled again";
    EXPECT_EQ(source.accepted(), 1);
    EXPECT_TRUE(readFile(temp.file("capped.bin")) == file.substr(0, cap));
}

// Bytes the network module received before the end and no step took yet
// are the download's too: on disk before its file is closed (closing the
// link lets go of them).
TEST_F(Downloads, AtTheSessionsEndTheBytesReceivedAndNotYetTakenAreWritten) {
    const std::uint32_t size = 40000, part = 15000, more = 10000;
    std::string file = FileBytes(35, 0, size);
    scriptedUploader source;
    source.then(SendsAndHolds(okAnswer(size) + file.substr(0, part)));
    ref<ss::IAgent> row = resultRow("held.bin", size, source.port());
    ss::IAgent* r = row.get();
    ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
    ASSERT_TRUE(stepUntil([&] { return holds(r, part); }));
    // The rest arrives in two pieces that wait to be taken.
    fakeLink* wire = fakeLink::takeOver(hostOf(r));
    wire->deliver(bytes(file.begin() + part, file.begin() + part + more / 2));
    wire->deliver(bytes(file.begin() + part + more / 2, file.begin() + part + more));

    EndSession();
    EXPECT_TRUE(readFile(temp.file("held.bin")) == file.substr(0, part + more)) << "every byte received";
    EXPECT_EQ(transferOf(r)->bytesDone, part + more);
    EXPECT_EQ(wire->status(), net::status::idle);
    wire->release();
}

// Nothing starts once the session ended: not a download queued behind a
// running one (Max Downloads 1) when the running one lets its slot go, nor
// one started by hand. A row that would start must find no connection made.
TEST_F(Downloads, AfterTheSessionsEndNoQueuedDownloadStarts) {
    g_Settings.m_MaxDownloads = 1;
    const std::uint32_t size = 40000, part = 15000;
    std::string fileA = FileBytes(36, 0, size), fileB = FileBytes(37, 0, size);
    scriptedUploader sourceA, sourceB;
    sourceA.then(SendsAndHolds(okAnswer(size) + fileA.substr(0, part)));
    sourceB.then(SendsAndHolds(okAnswer(size) + fileB));
    ref<ss::IAgent> rowA = resultRow("first.bin", size, sourceA.port());
    ref<ss::IAgent> rowB = resultRow("second.bin", size, sourceB.port());
    ASSERT_TRUE(fire(rowA.get(), IDS_GNU_ACTION_DOWNLOAD));
    ASSERT_TRUE(fire(rowB.get(), IDS_GNU_ACTION_DOWNLOAD));
    ASSERT_TRUE(stepUntil([&] { return holds(rowA.get(), part); }));
    ASSERT_TRUE(queued(rowB.get()));

    // The end closes A's source: left to the steps, A would fail and give
    // its slot to B.
    EndSession();
    for (int i = 0; i < 200; ++i)
        TransferStep();
    EXPECT_EQ(hostOf(rowB.get()), nullptr) << "the queued download started";
    ASSERT_TRUE(fire(rowB.get(), IDS_GNU_ACTION_START_NOW));
    EXPECT_EQ(hostOf(rowB.get()), nullptr) << "started by hand";
    EXPECT_EQ(sourceB.accepted(), 0);
    EXPECT_TRUE(readFile(temp.file("first.bin")) == fileA.substr(0, part));
}

// The end may come while a pass of the transfer thread runs: here while it
// shows that the running download failed (its source closed), before the
// same pass would start the queued one in the slot that freed.
TEST_F(Downloads, AnEndDuringAPassStartsNoQueuedDownloadInThatPass) {
    g_Settings.m_MaxDownloads = 1;
    const std::uint32_t size = 40000, part = 15000;
    std::string fileA = FileBytes(38, 0, size), fileB = FileBytes(39, 0, size);
    gate cut;
    scriptedUploader sourceA, sourceB;
    sourceA.then([&](connection& link) {
        if (link.send(okAnswer(size) + fileA.substr(0, part)))
            cut.waitFor(1, *link.stopping);
        link.close();
    });
    sourceB.then(SendsAndHolds(okAnswer(size) + fileB));
    ref<ss::IAgent> rowA = resultRow("first.bin", size, sourceA.port());
    ref<ss::IAgent> rowB = resultRow("second.bin", size, sourceB.port());
    ASSERT_TRUE(fire(rowA.get(), IDS_GNU_ACTION_DOWNLOAD));
    ASSERT_TRUE(fire(rowB.get(), IDS_GNU_ACTION_DOWNLOAD));
    ASSERT_TRUE(stepUntil([&] { return holds(rowA.get(), part); }));
    ASSERT_TRUE(queued(rowB.get()));

    // The GUI thread, told that no download runs, ends the session there
    // and then, as Windows may at that moment.
    FakeUi().calls().watch([](const std::string& line) {
        if (line.rfind("IStatusBar::Output|DL: 0 ", 0) == 0 && !SessionEnded())
            frame_session_hook(nullptr, WM_ENDSESSION, TRUE, 0);
    });
    cut.open(1);
    bool ended = stepUntil([] { return SessionEnded(); });
    FakeUi().calls().watch(nullptr);
    ASSERT_TRUE(ended);
    EXPECT_NE(transferOf(rowA.get())->code, 0u) << "the running download failed first";
    EXPECT_EQ(hostOf(rowB.get()), nullptr) << "the queued download started after the end";
    EXPECT_TRUE(queued(rowB.get())) << "it left the queue all the same";
    EXPECT_EQ(sourceB.accepted(), 0);
}

// A download knows its partial file by the file itself, not by its name.
// The temporary folder is emptied after a stop, and another download of the
// same name makes that file and writes it: Retry takes a free name, and the
// other download's file keeps its own bytes. Both end as their sources.
TEST_F(Downloads, ARetryNeverWritesIntoAnotherDownloadsFileOfItsName) {
    // The parts differ in length: a freed index may be given to the next new
    // file, and the other download's file must not pass for this one's.
    const std::uint32_t size = 40000, part = 15000, partC = 16000;
    std::string fileA = FileBytes(31, 0, size), fileC = FileBytes(32, 0, size);
    gate rest;
    scriptedUploader sourceA, sourceC;
    sourceA.then(SendsAndHolds(okAnswer(size) + fileA.substr(0, part)));  // stalls part of the way
    sourceA.then(SendsAndHolds(okAnswer(size) + fileA));
    sourceC.then([&](connection& link) {
        if (link.send(okAnswer(size) + fileC.substr(0, partC)) && rest.waitFor(1, *link.stopping))
            link.send(fileC.substr(partC));
        link.hold();
    });
    ref<ss::IAgent> rowA = resultRow("same.bin", size, sourceA.port());
    ref<ss::IAgent> rowC = resultRow("same.bin", size, sourceC.port());
    ss::IAgent* a = rowA.get();
    ss::IAgent* c = rowC.get();
    auto moved = [&](ss::IAgent* row) {
        CGnutellaTransfer* t = transferOf(row);
        return ended(row) && t && !t->copyRunning && (t->code != 0 || number(row, "AFD") == 2);
    };

    ASSERT_TRUE(fire(a, IDS_GNU_ACTION_DOWNLOAD));
    ASSERT_TRUE(stepUntil([&] { return holds(a, part); }));
    ASSERT_TRUE(fire(a, IDS_GNU_ACTION_STOP));
    ASSERT_TRUE(stepUntil([&] { return ended(a); }));
    ASSERT_TRUE(DeleteFileA(temp.file("same.bin").c_str())) << "the temporary folder emptied";

    ASSERT_TRUE(fire(c, IDS_GNU_ACTION_DOWNLOAD));
    ASSERT_TRUE(stepUntil([&] { return holds(c, partC); }));
    ASSERT_TRUE(fire(a, IDS_GNU_ACTION_RETRY));
    ASSERT_TRUE(stepUntil([&] { return moved(a); }));
    EXPECT_EQ(transferOf(a)->code, 0u) << column(a, IDS_GNU_FIELD_STATUS);
    EXPECT_EQ(std::string(transferOf(a)->localName), "same[0].bin");
    EXPECT_TRUE(readFile(downloads.file("same[0].bin")) == fileA) << "byte for byte";
    EXPECT_TRUE(readFile(temp.file("same.bin")) == fileC.substr(0, partC)) << "the other download's bytes";

    rest.open(1);
    ASSERT_TRUE(stepUntil([&] { return moved(c); }));
    EXPECT_EQ(transferOf(c)->code, 0u) << column(c, IDS_GNU_FIELD_STATUS);
    EXPECT_TRUE(readFile(downloads.file("same.bin")) == fileC) << "byte for byte";
    EXPECT_EQ(FilesIn(temp.path()), std::vector<std::string>{}) << "no partial file left";
}

// On Linux a download's temporary file can be removed while it is written
// (Windows refuses that); the download goes on writing the removed file.
// When its name then holds nothing, a folder or another file, the finished
// download fails as unwritable with Retry, instead of saying the file stays
// where it is not; whatever holds the name now is left alone.
TEST_F(Downloads, AFinishedFileThatIsNoLongerInTheTemporaryFolderFailsTheDownload) {
    const std::uint32_t size = 30000;
    struct {
        const char* name;
        std::function<bool(const std::string&)> replace;  // what the partial file's name holds then
        const char* localNameAfterRetry;                   // not retried when empty
    } cases[] = {
        {"nothing", [](const std::string&) { return true; }, "gone.bin"},
        {"a folder", [](const std::string& path) { return CreateDirectoryA(path.c_str(), nullptr) != 0; },
         "gone[0].bin"},
        {"another download's file",
         [](const std::string& path) { return vesk::testing::writeFile(path, "another download's bytes"); },
         "gone[0].bin"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        std::string file = FileBytes(33, 0, size);
        gate last;
        scriptedUploader source;
        source.then([&](connection& link) {
            if (link.send(okAnswer(size) + file.substr(0, size - 1)) && last.waitFor(1, *link.stopping))
                link.send(file.substr(size - 1));
            link.hold();
        });
        source.then(SendsAndHolds(okAnswer(size) + file));
        ref<ss::IAgent> result = resultRow("gone.bin", size, source.port());
        ss::IAgent* r = result.get();
        ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
        ASSERT_TRUE(stepUntil([&] { return holds(r, size - 1); }));

        // The open file leaves its name, as a removed file goes on being
        // written; then the name holds what the case gives.
        vesk::testing::tempDir removed;
        std::string partial = temp.file("gone.bin");
        fs::Ifile* open = transferOf(r)->file;
        ASSERT_TRUE(open->close());
        ASSERT_TRUE(MoveFileA(partial.c_str(), removed.file("gone.bin").c_str()));
        ASSERT_TRUE(open->setPath(removed.file("gone.bin").c_str()));
        ASSERT_TRUE(open->open(fs::openFlag::writeOnly | fs::openFlag::binary, fs::shareDenyNone));
        ASSERT_TRUE(t.replace(partial));
        std::string heldThere = readFile(partial);
        DWORD kindThere = GetFileAttributesA(partial.c_str());
        last.open(1);

        ASSERT_TRUE(stepUntil([&] { return settled(r); }));
        EXPECT_EQ(transferOf(r)->code, 997u);
        EXPECT_EQ(column(r, IDS_GNU_FIELD_STATUS), FailureText(997));
        EXPECT_EQ(colour(r), 0xAFu);
        EXPECT_EQ(actionsOf(r), (std::vector<unsigned>{IDS_GNU_ACTION_REMOVE, IDS_GNU_ACTION_RETRY}));
        EXPECT_EQ(FilesIn(downloads.path()), std::vector<std::string>{}) << "nothing moved";
        EXPECT_EQ(GetFileAttributesA(partial.c_str()), kindThere) << "what holds the name is left alone";
        EXPECT_EQ(readFile(partial), heldThere);

        if (t.localNameAfterRetry[0]) {
            ASSERT_TRUE(fire(r, IDS_GNU_ACTION_RETRY));
            ASSERT_TRUE(stepUntil([&] {
                CGnutellaTransfer* transfer = transferOf(r);
                return ended(r) && transfer && !transfer->copyRunning && number(r, "AFD") == 2;
            })) << column(r, IDS_GNU_FIELD_STATUS);
            EXPECT_TRUE(readFile(downloads.file(t.localNameAfterRetry)) == file) << "byte for byte";
            EXPECT_EQ(readFile(partial), heldThere);
        }
        DestroyHosts(g_TransferHostList);
        vesk::testing::removeTree(partial);
        DeleteFileA(partial.c_str());
        for (const std::string& name : FilesIn(downloads.path()))
            DeleteFileA(downloads.file(name).c_str());
    }
}

// A new download whose name a folder in the temporary folder takes gets a
// free numbered name, and the folder is left alone.
TEST_F(Downloads, AFolderAtThePartialFilesNameIsATakenName) {
    const std::uint32_t size = 4000;
    std::string file = FileBytes(44, 0, size);
    ASSERT_TRUE(CreateDirectoryA(temp.file("taken.bin").c_str(), nullptr));
    scriptedUploader source;
    source.then(SendsAndHolds(okAnswer(size) + file));
    ref<ss::IAgent> result = resultRow("taken.bin", size, source.port());
    ss::IAgent* r = result.get();
    ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
    ASSERT_TRUE(stepUntil([&] { return settled(r); })) << column(r, IDS_GNU_FIELD_STATUS);
    EXPECT_EQ(transferOf(r)->code, 0u) << column(r, IDS_GNU_FIELD_STATUS);
    EXPECT_TRUE(readFile(downloads.file("taken[0].bin")) == file) << "byte for byte";
    DWORD kind = GetFileAttributesA(temp.file("taken.bin").c_str());
    EXPECT_TRUE(kind != INVALID_FILE_ATTRIBUTES && (kind & FILE_ATTRIBUTE_DIRECTORY)) << "the folder stays";
}

// A temporary or download folder removed while the client runs is made
// again when a download needs it. One that cannot be made (a file has its
// name) fails the download as "File could not be created", the log names
// the folder and the system's reason, and a Retry once it can be made
// completes.
TEST_F(Downloads, AMissingFolderIsMadeAgainWhenADownloadNeedsIt) {
    const std::uint32_t size = 5000;
    std::string file = FileBytes(45, 0, size);
    auto moved = [&](ss::IAgent* row) {
        CGnutellaTransfer* t = transferOf(row);
        return ended(row) && t && !t->copyRunning && (t->code != 0 || number(row, "AFD") == 2);
    };
    struct row {
        const char* name;
        std::string folder;
    } rows[] = {{"the temporary folder", temp.path()}, {"the download folder", downloads.path()}};
    for (const row& t : rows) {
        SCOPED_TRACE(t.name);
        ASSERT_TRUE(RemoveDirectoryA(t.folder.c_str()));
        scriptedUploader source;
        source.then(SendsAndHolds(okAnswer(size) + file));
        ref<ss::IAgent> result = resultRow("again.bin", size, source.port());
        ss::IAgent* r = result.get();
        ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
        ASSERT_TRUE(stepUntil([&] { return moved(r); })) << column(r, IDS_GNU_FIELD_STATUS);
        EXPECT_EQ(transferOf(r)->code, 0u) << column(r, IDS_GNU_FIELD_STATUS);
        EXPECT_TRUE(readFile(downloads.file("again.bin")) == file) << "byte for byte";
        EXPECT_EQ(FilesIn(temp.path()), std::vector<std::string>{}) << "no partial file left";
        DestroyHosts(g_TransferHostList);
        DeleteFileA(downloads.file("again.bin").c_str());
    }

    ASSERT_TRUE(RemoveDirectoryA(temp.path().c_str()));
    ASSERT_TRUE(vesk::testing::writeFile(temp.path(), "a file where the folder was"));
    std::size_t mark = svctest::moduleHost::instance().loggedLines().size();
    scriptedUploader source;
    for (int k = 0; k < 2; ++k)
        source.then(SendsAndHolds(okAnswer(size) + file));
    ref<ss::IAgent> result = resultRow("blocked.bin", size, source.port());
    ss::IAgent* r = result.get();
    ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
    ASSERT_TRUE(stepUntil([&] { return ended(r); }));
    expectFailure(r, 996, {IDS_GNU_ACTION_REMOVE, IDS_GNU_ACTION_RETRY});
    std::vector<std::string> lines = svctest::moduleHost::instance().loggedLines();
    std::string told;
    for (std::size_t i = mark; i < lines.size(); ++i)
        if (lines[i].find("the folder " + temp.path()) != std::string::npos)
            told = lines[i];
    EXPECT_EQ(told.rfind("GNUTELLA: <Error> the folder ", 0), 0u) << told;
    EXPECT_NE(told.find(" could not be made: "), std::string::npos) << told;
    EXPECT_GT(told.size(), told.find(" could not be made: ") + 22) << "with the system's reason: " << told;

    ASSERT_TRUE(DeleteFileA(temp.path().c_str()));
    ASSERT_TRUE(fire(r, IDS_GNU_ACTION_RETRY));
    ASSERT_TRUE(stepUntil([&] { return moved(r); })) << column(r, IDS_GNU_FIELD_STATUS);
    EXPECT_EQ(transferOf(r)->code, 0u) << column(r, IDS_GNU_FIELD_STATUS);
    EXPECT_TRUE(readFile(downloads.file("blocked.bin")) == file) << "byte for byte";
}

// A partial file another program holds open cannot be opened, by a Start
// or a Retry: the download fails, and still knows that file as its own.
// Once it is let go, Retry starts that file over; no other file is made
// beside it.
TEST_F(Downloads, AFailedOpenLeavesThePartialFileTheDownloadsOwn) {
    const std::uint32_t size = 20000, part = 7000;
    struct {
        unsigned action;
        std::uint32_t codeWhileHeld;
    } cases[] = {{IDS_GNU_ACTION_START, 990}, {IDS_GNU_ACTION_RETRY, 996}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ResourceText(c.action));
        std::string file = FileBytes(46, 0, size);
        std::mutex lock;
        std::vector<std::string> asked;
        scriptedUploader source;
        source.then(SendsAndCloses(okAnswer(size) + file.substr(0, part)));
        for (int k = 0; k < 2; ++k)
            source.then(CapsAnswers({file, size, 0, false, &lock, &asked}));
        ref<ss::IAgent> result = resultRow("held.bin", size, source.port());
        ss::IAgent* r = result.get();
        ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
        ASSERT_TRUE(stepUntil([&] { return ended(r); }));
        ASSERT_EQ(transferOf(r)->bytesDone, part);

        HANDLE other = CreateFileA(temp.file("held.bin").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(other, INVALID_HANDLE_VALUE);
        ASSERT_TRUE(fire(r, c.action));
        ASSERT_TRUE(stepUntil([&] { return ended(r) && transferOf(r)->code != 0; }));
        EXPECT_EQ(transferOf(r)->code, c.codeWhileHeld) << column(r, IDS_GNU_FIELD_STATUS);
        CloseHandle(other);

        ASSERT_TRUE(fire(r, IDS_GNU_ACTION_RETRY));
        ASSERT_TRUE(stepUntil([&] {
            CGnutellaTransfer* t = transferOf(r);
            return ended(r) && t && !t->copyRunning && (t->code != 0 || number(r, "AFD") == 2);
        }));
        EXPECT_EQ(transferOf(r)->code, 0u) << column(r, IDS_GNU_FIELD_STATUS);
        EXPECT_TRUE(readFile(downloads.file("held.bin")) == file) << "byte for byte";
        EXPECT_EQ(FilesIn(downloads.path()), std::vector<std::string>{"held.bin"});
        EXPECT_EQ(FilesIn(temp.path()), std::vector<std::string>{}) << "no partial file left behind";
        DestroyHosts(g_TransferHostList);
        DeleteFileA(downloads.file("held.bin").c_str());
    }
}

// The disk fills midway: the write that crosses the full point stores part
// of its piece and fails. The download ends as "File could not be written"
// with its partial file exactly as long as the bytes it counted. Once there
// is room, Start goes on from there with a range, Retry starts from byte 0
// into the same file; either way the finished file is the source's and
// nothing is left beside it.
TEST_F(Downloads, AWriteThatFillsTheDiskFailsAndTheDownloadCanGoOnOnceThereIsRoom) {
    const std::uint32_t size = 60000, part = 20000;
    struct {
        unsigned action;
        bool resumes;  // asks for the rest with a range
    } cases[] = {{IDS_GNU_ACTION_START, true}, {IDS_GNU_ACTION_RETRY, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ResourceText(c.action));
        // What the source's threads use outlives the source.
        std::string file = FileBytes(9, 0, size);
        gate rest;
        std::mutex lock;
        std::vector<std::string> asked;
        scriptedUploader source;
        source.then([&](connection& link) {
            if (link.send(okAnswer(size) + file.substr(0, part)) && rest.waitFor(1, *link.stopping))
                link.send(file.substr(part));
            link.hold();
        });
        source.then(CapsAnswers({file, size, 0, false, &lock, &asked}));
        ref<ss::IAgent> row = resultRow("full.bin", size, source.port());
        ss::IAgent* r = row.get();
        ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
        ASSERT_TRUE(stepUntil([&] { return holds(r, part); }));

        // From here the partial file's disk takes 100 bytes more.
        CGnutellaTransfer* transfer = transferOf(r);
        std::string partial = temp.file("full.bin");
        auto* disk = new capsule<fs::test::fullDiskFile>(partial.c_str(), 100);
        ref<fs::Ifile> held(disk);
        ASSERT_TRUE(disk->open(fs::openFlag::writeOnly | fs::openFlag::binary, fs::shareDenyNone));
        transfer->file->close();
        transfer->file->release();
        disk->addRef();
        transfer->file = disk;
        rest.open(1);

        ASSERT_TRUE(stepUntil([&] { return ended(r); }));
        ASSERT_GT(disk->storedByFailedWrites(), 0u) << "a write stored part of its piece and failed";
        EXPECT_EQ(transfer->code, 997u);
        EXPECT_EQ(column(r, IDS_GNU_FIELD_STATUS), FailureText(997));
        EXPECT_EQ(actionsOf(r),
                  (std::vector<unsigned>{IDS_GNU_ACTION_REMOVE, IDS_GNU_ACTION_START, IDS_GNU_ACTION_RETRY}));
        std::uint32_t counted = transfer->bytesDone;
        EXPECT_GE(counted, part);
        std::string kept = readFile(partial);
        EXPECT_EQ(kept.size(), counted) << "the partial file holds what was counted";
        EXPECT_TRUE(kept == file.substr(0, kept.size())) << "the source's bytes";

        ASSERT_TRUE(fire(r, c.action));
        // Complete and moved, or failed again.
        ASSERT_TRUE(stepUntil([&] {
            CGnutellaTransfer* t = transferOf(r);
            return ended(r) && t && !t->copyRunning && (t->code != 0 || number(r, "AFD") == 2);
        }));
        ASSERT_EQ(transferOf(r)->code, 0u) << column(r, IDS_GNU_FIELD_STATUS);
        std::vector<std::string> requests;
        {
            std::lock_guard<std::mutex> hold(lock);
            requests = asked;
        }
        ASSERT_EQ(requests.size(), 1u);
        std::string range = "\r\nRange: bytes=" + std::to_string(counted) + "-\r\n";
        EXPECT_EQ(requests[0].find(c.resumes ? range : std::string("Range:")) != std::string::npos, c.resumes)
            << requests[0];
        EXPECT_EQ(readFile(downloads.file("full.bin")), file) << "byte for byte";
        EXPECT_EQ(FilesIn(downloads.path()), std::vector<std::string>{"full.bin"});
        EXPECT_EQ(FilesIn(temp.path()), std::vector<std::string>{}) << "no partial file left";
        DestroyHosts(g_TransferHostList);
        DeleteFileA(downloads.file("full.bin").c_str());
    }
}

// The fake user interface's script drives download rows by file name, as a
// client started with it is driven by a test on two hosts.
TEST_F(Downloads, TheFakesScriptFiresADownloadRowsActionAndWaitsForItsText) {
    scriptedUploader source;
    const std::uint32_t size = 50000, part = 20000;
    std::string file = FileBytes(8, 0, size);
    source.then(SendsAndHolds(okAnswer(size) + file.substr(0, part)));  // stalls part of the way
    source.then(SendsAndHolds(partialAnswer(part, size, " ") + file.substr(part)));
    ref<ss::IAgent> row = resultRow("chorus.ogg", size, source.port());
    ss::IAgent* r = row.get();
    ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
    ASSERT_TRUE(stepUntil([&] { return holds(r, part); }));

    auto runLines = [](const std::vector<std::string>& lines) {
        vesk::testing::scriptContext context{&FakeUi(), g_Services.core, g_State.token};
        FakeUi().gui().run([&] { vesk::testing::runScript(context, lines); });
    };
    // Start is not offered while it runs; stop is; unknown names and
    // actions fire nothing.
    runLines({"download-action start|chorus.ogg", "download-action stop|chorus.ogg",
              "download-action stop|other.ogg", "download-action jump|chorus.ogg"});
    ASSERT_TRUE(stepUntil([&] { return ended(r); }));
    const std::string stopped = StatusText(999);
    runLines({"await-download 2000 chorus.ogg|" + stopped, "await-download 50 chorus.ogg|never shown",
              "download-action start|chorus.ogg", "downloads"});
    ASSERT_TRUE(stepUntil([&] { return ended(r) && number(r, "AFD") == 2; }));
    EXPECT_EQ(readFile(downloads.file("chorus.ogg")), file) << "started again from its bytes";
    ASSERT_EQ(source.requests().size(), 2u);
    EXPECT_NE(source.requests()[1].find("Range: bytes=20000-"), std::string::npos);

    std::vector<std::string> recorded = FakeUi().calls().linesStartingWith("script|");
    for (const std::string& line : std::vector<std::string>{"script|download-action|start|chorus.ogg|0", "script|download-action|stop|chorus.ogg|1",
          "script|download-action|stop|other.ogg|0", "script|download-action|jump|chorus.ogg|0",
          "script|await-download|chorus.ogg|" + stopped + "|1", "script|await-download|chorus.ogg|never shown|0",
          "script|download-action|start|chorus.ogg|1"})
        EXPECT_NE(std::find(recorded.begin(), recorded.end(), line), recorded.end()) << line;
    auto listedRow = std::find_if(recorded.begin(), recorded.end(), [](const std::string& line) {
        return line.rfind("script|download-row|", 0) == 0 && line.find("|File Name=chorus.ogg|") != std::string::npos;
    });
    EXPECT_NE(listedRow, recorded.end()) << "the rows are listed with their attributes";
}

// A script that waits for a result's line asks for that result at once, on
// the GUI thread, while the search's thread is still recording: the result
// must be there to ask for as soon as its line is.
TEST_F(Downloads, TheFakesScriptFindsAResultAsSoonAsItsLineIsRecorded) {
    vesk::testing::scriptContext context{&FakeUi(), g_Services.core, g_State.token};
    auto runLines = [&](const std::vector<std::string>& lines) {
        FakeUi().gui().run([&] { vesk::testing::runScript(context, lines); });
    };
    runLines({"results"});
    FakeUi().calls().watch([&](const std::string& line) {
        if (line.rfind("script|result|", 0) == 0)
            runLines({"download tangerine quartet.ogg"});
    });
    ref<ss::IAgent> result = resultRow("tangerine quartet.ogg", 1000, 1);
    Ivector* batch = createAs<Ivector>(moduleFactory(), g_State.token, "vesk::vector", addRefMode);
    ASSERT_TRUE(batch);
    ref<Ivector> holdBatch(batch);
    batch->pushBack(value(static_cast<Igeneric*>(result.get())));
    // On this thread, as a search's thread hands its batch over.
    manager->FireResultCallbacks(batch);
    FakeUi().calls().watch(nullptr);
    EXPECT_EQ(FakeUi().calls().linesStartingWith("script|download|"),
              std::vector<std::string>{"script|download|tangerine quartet.ogg|1"});
    EXPECT_TRUE(queued(result.get()) || hostOf(result.get())) << "the download action ran";
}

TEST_F(Downloads, ARunningDownloadRemovedGivesItsSlotBack) {
    scriptedUploader source;
    source.then(SendsAndHolds(okAnswer(10000) + std::string(100, 'x')));
    ref<ss::IAgent> row = resultRow("big.bin", 10000, source.port());
    ss::IAgent* r = row.get();
    ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
    ASSERT_TRUE(stepUntil([&] { return stateOf(r) == transferState::receiving; }));
    EXPECT_EQ(running(), 1u);
    ASSERT_TRUE(fire(r, IDS_GNU_ACTION_STOP));
    TransferStep();
    ASSERT_EQ(stateOf(r), transferState::downloadStopRequested);
    ASSERT_TRUE(fire(r, IDS_GNU_ACTION_REMOVE)) << "during the stop";
    EXPECT_EQ(running(), 0u);
    EXPECT_FALSE(listed(r));
    ASSERT_TRUE(stepUntil([] { return g_TransferHostList.IsEmpty(); }));
    for (int i = 0; i < 5; ++i)
        TransferStep();
    EXPECT_FALSE(listed(r)) << "the stop's closing work does not bring the row back";
}

// The file copy thread and the transfer thread decide a row's show under
// the connection's lock and make it after: a Remove that lands in between
// keeps the row out of the window.
TEST_F(Downloads, AShowDecidedBeforeARemoveDoesNotBringTheRowBack) {
    scriptedUploader source;
    source.then(SendsAndHolds(okAnswer(100) + std::string(100, 'x')));
    ref<ss::IAgent> row = resultRow("late.bin", 100, source.port());
    ss::IAgent* r = row.get();
    ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
    ASSERT_TRUE(stepUntil([&] {
        CGnutellaTransfer* t = transferOf(r);
        return ended(r) && number(r, "AFD") == 2 && t && !t->copyRunning;
    }));
    ASSERT_TRUE(listed(r));
    {
        deferredCalls afterLock;
        ShowDownload(r);
        ASSERT_TRUE(fire(r, IDS_GNU_ACTION_REMOVE));
        EXPECT_FALSE(listed(r));
    }
    EXPECT_FALSE(listed(r)) << "the show made after the Remove brought the row back";
    ASSERT_TRUE(stepUntil([] { return g_TransferHostList.IsEmpty(); }));
    EXPECT_FALSE(listed(r));
}

// The transfer window as the row's show meets it: the GUI thread fires
// the row's actions just before the window takes the show, or just after
// its answer, once; every call goes on to the window.
class interleavedWindow : public ui::IDockTransferWnd {
public:
    interleavedWindow(ui::IDockTransferWnd* window, ss::IAgent* row, std::function<void()> before,
                      std::function<void()> after)
        : window_(window), row_(row), before_(std::move(before)), after_(std::move(after)) {}
    void* queryInterface(const char*) override { return nullptr; }
    int addRef() override { return 1; }
    int release() override { return 1; }
    int Create(const char* name, RECT* rect) override { return window_->Create(name, rect); }
    void AddUpload(ss::IAgent* row) override { window_->AddUpload(row); }
    int UpdateUpload(ss::IAgent* row) override { return window_->UpdateUpload(row); }
    int RemoveUpload(ss::IAgent* row) override { return window_->RemoveUpload(row); }
    void AddDownload(ss::IAgent* row) override { window_->AddDownload(row); }
    int UpdateDownload(ss::IAgent* row) override {
        if (row != row_)
            return window_->UpdateDownload(row);
        row_ = nullptr;  // the actions' own shows go straight on
        before_();
        int answer = window_->UpdateDownload(row);
        after_();
        return answer;
    }
    int RemoveDownload(ss::IAgent* row) override { return window_->RemoveDownload(row); }
    ui::IDockTabBarWnd* GetDockWnd() override { return window_->GetDockWnd(); }

private:
    ui::IDockTransferWnd* window_;  // not owned
    ss::IAgent* row_;
    std::function<void()> before_, after_;
};

// A show the transfer thread decided while the row named its connection
// meets a Remove, or a Remove and a new Download, that the GUI thread
// handles just before the window takes the show or just after its answer:
// a removed row stays out of the window, and one started again stays in
// it, queued, though it names no connection.
TEST_F(Downloads, AShowMeetingARemoveAndANewDownloadLeavesTheRowAsTheyLeftIt) {
    const std::vector<unsigned> remove = {IDS_GNU_ACTION_REMOVE};
    const std::vector<unsigned> again = {IDS_GNU_ACTION_REMOVE, IDS_GNU_ACTION_DOWNLOAD};
    const std::vector<unsigned> none;
    const struct {
        const char* name;
        const std::vector<unsigned>& before;
        const std::vector<unsigned>& after;
        bool shown;
    } cases[] = {
        {"removed before the update", remove, none, false},
        {"removed and downloaded again before the update", again, none, true},
        {"removed after the answer", none, remove, false},
        {"removed and downloaded again after the answer", none, again, true},
    };
    ui::IDockTransferWnd* window = g_Services.transferWindow;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_Settings.m_MaxDownloads = 7;
        scriptedUploader source;
        source.then(SendsAndHolds(okAnswer(100) + std::string(100, 'x')));
        ref<ss::IAgent> row = resultRow("again.bin", 100, source.port());
        ss::IAgent* r = row.get();
        ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
        // Finished: the row still names its connection and offers Remove.
        ASSERT_TRUE(stepUntil([&] {
            CGnutellaTransfer* t = transferOf(r);
            return ended(r) && number(r, "AFD") == 2 && t && !t->copyRunning;
        }));
        g_Settings.m_MaxDownloads = 0;  // a new Download stays queued
        auto fireAll = [&](const std::vector<unsigned>& ids) {
            return [this, r, ids] {
                for (unsigned id : ids)
                    EXPECT_TRUE(fire(r, id)) << id;
            };
        };
        interleavedWindow interleaved(window, r, fireAll(c.before), fireAll(c.after));
        g_Services.transferWindow = &interleaved;
        ShowDownload(r);
        g_Services.transferWindow = window;
        EXPECT_EQ(listed(r), c.shown);
        EXPECT_EQ(queued(r), c.shown);
        if (c.shown) {
            ASSERT_TRUE(fire(r, IDS_GNU_ACTION_REMOVE));
        }
        ASSERT_TRUE(stepUntil([] { return g_TransferHostList.IsEmpty(); }));
        EXPECT_FALSE(listed(r));
    }
}

TEST_F(Downloads, AQueuedRowRemovedLeavesTheQueueAndTheWindow) {
    g_Settings.m_MaxDownloads = 0;
    ref<ss::IAgent> row = resultRow("later.bin", 10, 1);
    ss::IAgent* r = row.get();
    ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
    for (int i = 0; i < 5; ++i)
        TransferStep();
    EXPECT_TRUE(queued(r));
    ASSERT_TRUE(fire(r, IDS_GNU_ACTION_REMOVE));
    EXPECT_FALSE(queued(r));
    EXPECT_FALSE(listed(r));
    EXPECT_EQ(actionsOf(r), std::vector<unsigned>{IDS_GNU_ACTION_DOWNLOAD});
    EXPECT_TRUE(g_TransferHostList.IsEmpty());
}

TEST_F(Downloads, TheClearQueueRequestRemovesEveryQueuedRowAndStartsNone) {
    std::vector<ref<ss::IAgent>> rows;
    for (int k = 0; k < 3; ++k) {
        rows.push_back(resultRow("q" + std::to_string(k), 10, 1));
        ASSERT_TRUE(fire(rows.back().get(), IDS_GNU_ACTION_DOWNLOAD));
    }
    RequestClearQueue();
    TransferStep();
    EXPECT_TRUE(g_QueuedDownloadList.IsEmpty());
    EXPECT_TRUE(g_TransferHostList.IsEmpty());
    for (auto& row : rows)
        EXPECT_FALSE(listed(row.get()));
}

TEST_F(Downloads, AStaleTransferIdStartsAFreshConnection) {
    scriptedUploader source;
    std::string file = FileBytes(7, 0, 1000);
    source.then(SendsAndHolds(okAnswer(1000) + file));
    ref<ss::IAgent> row = resultRow("stale.bin", 1000, source.port());
    ss::IAgent* r = row.get();
    unsigned char gone[16] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    r->SetAttributeBuffer(transferIdName, gone, sizeof gone);
    r->AddAction(ResourceText(IDS_GNU_ACTION_START), &start_download);
    ASSERT_TRUE(fire(r, IDS_GNU_ACTION_START));
    ASSERT_NE(hostOf(r), nullptr);
    ASSERT_TRUE(stepUntil([&] { return ended(r); }));
    EXPECT_EQ(readFile(downloads.file("stale.bin")), file);
    EXPECT_EQ(running(), 0u);
}

TEST_F(Downloads, AResumeIsRefusedWhenThePartialFileDoesNotMatch) {
    const std::uint32_t size = 30000, part = 10000;
    struct row {
        const char* name;
        std::string partial;  // what the partial file holds at the restart; none when empty
    } rows[] = {{"a longer partial file", FileBytes(8, 0, part) + "x"},
                {"another file of the same length", FileBytes(18, 0, part)},
                {"no partial file", ""}};
    for (const row& t : rows) {
        SCOPED_TRACE(t.name);
        scriptedUploader source;
        std::string file = FileBytes(8, 0, size);
        source.then(SendsAndCloses(okAnswer(size) + file.substr(0, part)));
        source.then(SendsAndHolds(partialAnswer(part, size, " ") + file.substr(part)));
        ref<ss::IAgent> result = resultRow("part.bin", size, source.port());
        ss::IAgent* r = result.get();
        ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
        ASSERT_TRUE(stepUntil([&] { return ended(r); }));
        ASSERT_EQ(transferOf(r)->bytesDone, part);
        DeleteFileA(temp.file("part.bin").c_str());
        if (!t.partial.empty()) {
            ASSERT_TRUE(vesk::testing::writeFile(temp.file("part.bin"), t.partial));
        }

        ASSERT_TRUE(fire(r, IDS_GNU_ACTION_START));
        ASSERT_TRUE(stepUntil([&] { return ended(r) && transferOf(r)->code == 990; }));
        EXPECT_EQ(column(r, IDS_GNU_FIELD_STATUS), FailureText(990));
        EXPECT_EQ(running(), 0u);
        EXPECT_EQ(readFile(temp.file("part.bin")), t.partial) << "nothing written";
        EXPECT_FALSE(fileExists(downloads.file("part.bin")));
        DestroyHosts(g_TransferHostList);
        DeleteFileA(temp.file("part.bin").c_str());
    }
}

TEST_F(Downloads, ARemovalWaitsForTheCopyThreadOfItsFile) {
    auto* host = new CGnutellaHost();
    host->m_Transfer = new CGnutellaTransfer();
    host->m_Transfer->copyRunning = true;
    host->m_State = transferState::removing;
    g_TransferHostList.items[host->m_Id] = host;
    TransferStep();
    EXPECT_EQ(g_TransferHostList.Count(), 1u);
    g_State.shuttingDown = 1;
    TransferStep();
    EXPECT_EQ(g_TransferHostList.Count(), 1u) << "also while shutting down";
    host->m_Transfer->copyRunning = false;
    TransferStep();
    g_State.shuttingDown = 0;
    EXPECT_TRUE(g_TransferHostList.IsEmpty());
}

// The module unloads while a finished file is copied to another volume:
// the unload waits for the copy thread, which stops between pieces, and
// the download folder holds the whole file or nothing.
TEST_F(Downloads, AnUnloadDuringAMoveWaitsForItAndLeavesNoPartialFile) {
    otherVolumeDir partials;
    if (partials.path().empty())
        GTEST_SKIP() << "no second volume";
    std::string bytes = FileBytes(18, 0, 32u << 20);
    ASSERT_TRUE(vesk::testing::writeFile(partials.file("big.iso"), bytes));
    ref<ss::IAgent> row = resultRow("big.iso", static_cast<std::uint32_t>(bytes.size()), 1);
    SetRowText(row.get(), IDS_GNU_ACTION_DOWNLOAD, downloads.file("big.iso"));
    auto* host = new CGnutellaHost();
    auto* transfer = new CGnutellaTransfer();
    host->m_Transfer = transfer;
    CopyText(transfer->tempFolder, partials.path());
    CopyText(transfer->localName, "big.iso");
    transfer->row = row.get();
    row->addRef();
    host->m_State = transferState::movingFile;
    g_TransferHostList.items[host->m_Id] = host;
    ASSERT_EQ(StartFileCopy(host), 0);

    JoinWorkerThreads();  // as the module's unload does before its connections go
    EXPECT_FALSE(transfer->copyRunning) << "the copy thread is done with the connection";
    EXPECT_EQ(host->m_State, transferState::downloadEnded);
    std::vector<std::string> landed = FilesIn(downloads.path());
    if (landed.empty()) {
        EXPECT_TRUE(readFile(partials.file("big.iso")) == bytes) << "stopped: the file stays whole where it was";
    } else {
        EXPECT_EQ(landed, std::vector<std::string>{"big.iso"});
        EXPECT_TRUE(readFile(downloads.file("big.iso")) == bytes) << "moved: whole";
    }
    DestroyHosts(g_TransferHostList);
}

// "Start now" on the GUI thread and the queue's start on the transfer
// thread may meet on one row: it gets one connection.
TEST_F(Downloads, OneConnectionPerRowWhateverTheTimingOfItsStarts) {
    net::test::refusingPort refusing;
    const unsigned short nobody = refusing.port();
    for (int i = 0; i < 100; ++i) {
        ref<ss::IAgent> row = resultRow("race" + std::to_string(i) + ".bin", 10, nobody);
        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
        auto start = [&] {
            ++ready;
            while (!go) {
            }
            start_download(row.get());
        };
        std::thread gui(start), transfers(start);
        while (ready < 2) {
        }
        go = true;
        gui.join();
        transfers.join();
        std::size_t connections = 0;
        {
            std::lock_guard<std::recursive_mutex> hold(g_TransferHostList.guard);
            for (auto& entry : g_TransferHostList.items)
                connections += entry.second->m_Transfer && entry.second->m_Transfer->row == row.get() ? 1 : 0;
        }
        ASSERT_EQ(connections, 1u) << "start " << i;
    }
}

// A buffer that shows a read of it after the agent let it go: reading its
// size takes a while, so that a removal meanwhile would come between the
// reader's look-up and its copy.
class watchedBuffer : public objectBase, public Ibuffer {
public:
    watchedBuffer(const void* data, unsigned size, std::atomic<bool>& reading, std::atomic<bool>& readAfterRemoval)
        : bytes_(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size),
          reading_(reading),
          readAfterRemoval_(readAfterRemoval) {
        registerInterfaceOf<Ibuffer>(this);
        registerInterfaceOf<Igeneric>(this);
    }
    unsigned resize(unsigned n) override {
        if (n == 0) {
            reading_ = true;
            Sleep(200);
        }
        return static_cast<unsigned>(bytes_.size());
    }
    unsigned setSize(unsigned) override { return static_cast<unsigned>(bytes_.size()); }
    Ibuffer* slice(unsigned, unsigned) override { return nullptr; }
    unsigned append(const void*, int) override { return static_cast<unsigned>(bytes_.size()); }
    void appendBuffer(Ibuffer*) override {}
    unsigned char* current() override {
        if (removed)
            readAfterRemoval_ = true;
        return bytes_.data();
    }
    Ibuffer* clone() override { return nullptr; }
    void assign(const void*, int) override {}
    int seek(int, int) override { return 0; }
    int tell() override { return 0; }

    std::atomic<bool> removed{false};

private:
    std::vector<unsigned char> bytes_;
    std::atomic<bool>& reading_;
    std::atomic<bool>& readAfterRemoval_;
};

// A row that keeps the transfer identifier in watched buffers; one it lets
// go is only marked, so that a late read of it is seen, not undefined.
class idRow : public rowAgent {
public:
    ~idRow() {
        for (watchedBuffer* b : kept_)
            b->release();
    }
    bool SetAttributeBuffer(const char*, const void* data, unsigned size) override {
        std::lock_guard<std::mutex> hold(lock_);
        if (current_)
            current_->removed = true;
        current_ = new capsule<watchedBuffer>(data, size, reading, readAfterRemoval);
        current_->addRef();
        kept_.push_back(current_);
        return true;
    }
    value GetAttribute(const char*) override {
        std::lock_guard<std::mutex> hold(lock_);
        return current_ ? value(static_cast<Ibuffer*>(current_)) : value(0L);
    }
    bool HasAttribute(const char*) override { return current_ != nullptr; }
    bool RemoveAttribute(const char*) override {
        std::lock_guard<std::mutex> hold(lock_);
        if (!current_)
            return false;
        current_->removed = true;
        current_ = nullptr;
        return true;
    }

    std::atomic<bool> reading{false}, readAfterRemoval{false};

private:
    std::mutex lock_;
    watchedBuffer* current_ = nullptr;
    std::vector<watchedBuffer*> kept_;
};

TEST_F(Downloads, ARowsTransferIdIsNeverReadFromABufferItsRemovalLetGo) {
    ref<idRow> row(new capsule<idRow>());
    guid16 id;
    for (unsigned char& b : id.bytes)
        b = 0x5A;
    SetRowTransferId(row.get(), id);
    guid16 read;
    bool found = false;
    std::thread reader([&] { found = RowTransferId(row.get(), read); });
    ASSERT_TRUE(net::test::waitFor([&] { return row->reading.load(); }));
    std::thread remover([&] { ClearRowTransferId(row.get()); });
    reader.join();
    remover.join();
    EXPECT_TRUE(found);
    EXPECT_EQ(read, id);
    EXPECT_FALSE(row->readAfterRemoval) << "a removal came between the look-up and the copy";
    EXPECT_FALSE(RowTransferId(row.get(), read));
}

TEST_F(Downloads, TheTransferThreadRunsADownloadStartedFromTheGuiThread) {
    SetTickSource(nullptr);
    scriptedUploader source;
    const std::uint32_t size = 300000;
    std::string file = FileBytes(9, 0, size);
    source.then(SendsAndCloses(okAnswer(size) + file));
    Ithread* thread = CreateModuleThread("Gnutella File Transfer Thread", &file_transfer_thread, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(thread->start());
    ref<ss::IAgent> row = resultRow("threaded.bin", size, source.port());
    ss::IAgent* r = row.get();
    ASSERT_TRUE(fire(r, IDS_GNU_ACTION_DOWNLOAD));
    EXPECT_TRUE(net::test::waitFor([&] { return number(r, "AFD") == 2; }, 20000));
    EXPECT_EQ(readFile(downloads.file("threaded.bin")), file);
    ASSERT_TRUE(fire(r, IDS_GNU_ACTION_REMOVE));
    EXPECT_TRUE(net::test::waitFor([] { return g_TransferHostList.IsEmpty(); }, 20000));
    EXPECT_TRUE(thread->stop());
    thread->release();
}

}  // namespace
}  // namespace vesk::gnutella::test
