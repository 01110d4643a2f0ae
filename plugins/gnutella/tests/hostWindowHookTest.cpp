// The host window's commands through the hook on its container: the test's
// own host pages (the resource module's templates) with the fake host
// window keeping its rows in their lists. Links are dialled on 127.0.0.1
// only.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "extern/rsrc/rsrcIds.h"
#include "extern/rsrc/uiMainIds.h"
#include "plugins/gnutella/CGWebCache.h"
#include "plugins/gnutella/CGnutellaHostCatch.h"
#include "plugins/gnutella/CGnutellaSettings.h"
#include "plugins/gnutella/broadcasts.h"
#include "plugins/gnutella/dialling.h"
#include "plugins/gnutella/downloadQueue.h"
#include "plugins/gnutella/gnutellaInternal.h"
#include "plugins/gnutella/hostCache.h"
#include "plugins/gnutella/hostWindow.h"
#include "plugins/gnutella/moduleLists.h"
#include "plugins/gnutella/resources.h"
#include "plugins/gnutella/sessionEnd.h"
#include "plugins/gnutella/transferThread.h"
#include "plugins/gnutella/tests/fakeLink.h"
#include "plugins/gnutella/tests/linkFixture.h"
#include "testing/fakes/wndProc.h"
#include "testing/testPaths.h"

namespace vesk::gnutella::test {

namespace {

INT_PTR CALLBACK inertPage(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

class HostWindowHook : public linkFixture {
protected:
    void SetUp() override {
        linkFixture::SetUp();
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES | ICC_USEREX_CLASSES};
        InitCommonControlsEx(&controls);
        ui.gui().run([&] {
            frame = CreateWindowExA(0, "STATIC", "host window", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr,
                                    nullptr, nullptr);
            pages.connectPage = CreateDialogParamA(resources, MAKEINTRESOURCEA(IDD_UIL_CONNECTIONS), frame, inertPage, 0);
            pages.catchPage = CreateDialogParamA(resources, MAKEINTRESOURCEA(IDD_UIL_HOST_CACHE), frame, inertPage, 0);
            pages.addressCombo = CreateWindowExA(0, WC_COMBOBOXEXA, "", WS_CHILD | CBS_DROPDOWN, 0, 0, 200, 100,
                                                 frame, nullptr, nullptr, nullptr);
        });
        ASSERT_NE(pages.connectPage, nullptr);
        ASSERT_NE(pages.catchPage, nullptr);
        ASSERT_NE(pages.addressCombo, nullptr);
        ui.setHostPages(pages);
        g_Settings.m_ReplaceHostCache = true;
        if (hookAtSetUp)
            InitGui();
    }
    void TearDown() override {
        ui.setHostPages(vesk::testing::hostPages());
        ui.gui().run([&] { DestroyWindow(frame); });
        g_State.trimHostCacheRequest = 0;
        linkFixture::TearDown();
    }

    // A message as the host window's container gets it.
    LRESULT deliver(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return ui.deliverToHostContainer(message, wParam, lParam);
    }
    LRESULT command(WPARAM id) { return deliver(WM_COMMAND, id, 0); }
    HWND list(HWND page, int id) { return GetDlgItem(page, id); }
    int rows(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }
    void selectRows(HWND list, const std::vector<int>& selected) {
        for (int i : selected) {
            LVITEMA state = {};
            state.stateMask = LVIS_SELECTED;
            state.state = LVIS_SELECTED;
            SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&state));
        }
    }
    // Caches hosts as pongs do, rows shown; their ports in cache order.
    void catchHosts(const std::vector<std::uint16_t>& ports) {
        for (std::uint16_t port : ports)
            ASSERT_TRUE(CatchHost(new CGnutellaHostCatch("127.0.0.1", port)));
    }
    std::set<unsigned> dialledPorts() {
        std::set<unsigned> ports;
        std::lock_guard<std::recursive_mutex> hold(g_InactiveHostList.guard);
        for (const auto& link : g_InactiveHostList.items)
            ports.insert(link.second->m_Port);
        return ports;
    }
    std::vector<std::string> errorLines() {
        std::vector<std::string> errors;
        for (const std::string& line : log->lines())
            if (line.find("<Error>") != std::string::npos)
                errors.push_back(line);
        return errors;
    }
    // What the status bar's first pane was given (the others count links
    // and transfers).
    std::vector<std::string> statusTexts() {
        std::vector<std::string> texts;
        for (const std::string& call : recorded("IStatusBar::Output|"))
            if (call.size() > 4 && call.compare(call.size() - 4, 4, "|0|0") == 0)
                texts.push_back(call);
        return texts;
    }
    // "address:port" or "name:port" of every link waiting to be dialled.
    std::set<std::string> dialled() {
        std::set<std::string> hosts;
        std::lock_guard<std::recursive_mutex> hold(g_InactiveHostList.guard);
        for (const auto& link : g_InactiveHostList.items) {
            const CGnutellaHost* host = link.second;
            hosts.insert(std::string(host->m_AddressText[0] ? host->m_AddressText : host->m_HostName) + ":" +
                         std::to_string(host->m_Port));
        }
        return hosts;
    }
    std::set<unsigned> cachedPorts() {
        std::set<unsigned> ports;
        for (const auto& entry : g_HostCatcher)
            ports.insert(entry.second->m_Port);
        return ports;
    }

    HWND frame = nullptr;
    vesk::testing::hostPages pages;
    bool hookAtSetUp = true;
};

// The module starts before the user interface has made its host window.
class LateHostWindow : public HostWindowHook {
protected:
    LateHostWindow() { hookAtSetUp = false; }
};

TEST_F(HostWindowHook, EveryMessageGoesOnToTheWindowAndBox414FollowsTheFlag) {
    EXPECT_EQ(deliver(WM_NULL), -1);
    EXPECT_EQ(IsDlgButtonChecked(pages.catchPage, IDC_UIL_CACHE_REPLACE), BST_CHECKED) << "found and set";
    struct step {
        bool box;
        bool flag;
    };
    for (const step& s : {step{false, false}, step{true, true}, step{false, false}}) {
        CheckDlgButton(pages.catchPage, IDC_UIL_CACHE_REPLACE, s.box ? BST_CHECKED : BST_UNCHECKED);
        EXPECT_EQ(command(IDC_UIL_CACHE_REPLACE), -1);
        EXPECT_EQ(g_Settings.m_ReplaceHostCache.load(), s.flag);
    }
    for (WPARAM other : {WPARAM(1), WPARAM(2), WPARAM(12345)})
        EXPECT_EQ(command(other), -1);
}

TEST_F(HostWindowHook, PingAndTrimAskTheActiveHostThreadToTrimOldestFirst) {
    for (WPARAM id : {WPARAM(IDC_UIL_PING_ALL), WPARAM(IDC_UIL_TRIM_CACHE)}) {
        ClearHostCatcher();
        g_HostCatchKeyQueue.clear();
        g_Settings.m_MaxHostCatcher = 4;
        catchHosts({20004, 20001, 20003, 20002});
        EXPECT_EQ(rows(list(pages.catchPage, IDC_UIL_CACHE_LIST)), 4);
        g_Settings.m_MaxHostCatcher = 2;  // lowered on the option page
        ASSERT_TRUE(g_PendingBroadcastList.IsEmpty());
        command(id);
        EXPECT_EQ(!g_PendingBroadcastList.IsEmpty(), id == IDC_UIL_PING_ALL) << id << ": a ping for every link";
        ExpireBroadcasts();
        ExpireBroadcasts();
        EXPECT_EQ(cachedPorts().size(), 4u) << id << ": the thread trims, at its next turn";
        ServeHostCacheRequests();
        EXPECT_EQ(cachedPorts(), (std::set<unsigned>{20003, 20002})) << id << ": the oldest went";
        EXPECT_EQ(rows(list(pages.catchPage, IDC_UIL_CACHE_LIST)), 2) << id;
        ServeHostCacheRequests();
        EXPECT_EQ(cachedPorts().size(), 2u) << "once per request";
    }
}

TEST_F(HostWindowHook, ConnectDialsEverySelectedCachedHost) {
    catchHosts({20001, 20002, 20003, 20004, 20005});
    HWND cache = list(pages.catchPage, IDC_UIL_CACHE_LIST);
    ASSERT_EQ(rows(cache), 5);
    selectRows(cache, {1, 2, 4});  // two next to each other: a walk by index would skip the second
    command(IDC_UIL_CONNECT_SELECTED);
    EXPECT_EQ(dialledPorts(), (std::set<unsigned>{20002, 20003, 20005})) << "dialling removes rows";
    EXPECT_EQ(cachedPorts(), (std::set<unsigned>{20001, 20004}));
    EXPECT_EQ(rows(cache), 2);
}

int drops = 0;
int countDrop(ss::IAgent*) {
    ++drops;
    return 0;
}

TEST_F(HostWindowHook, DisconnectFiresTheDropActionOfEverySelectedLink) {
    drops = 0;
    std::vector<ref<ss::IAgent>> links;
    for (int i = 0; i < 3; ++i) {
        links.emplace_back(NewAgent());
        links.back()->release();  // NewAgent's reference; the ref keeps one
        links.back()->AddAction(ResourceText(IDS_GNU_LINK_CLOSED), &countDrop);
        ui.hostWindow()->AddConnect(links.back().get());
    }
    HWND connections = list(pages.connectPage, IDC_UIL_CONNECT_LIST);
    ASSERT_EQ(rows(connections), 3);
    selectRows(connections, {0, 2});
    command(IDC_UIL_DISCONNECT_SELECTED);
    EXPECT_EQ(drops, 2);
}

TEST_F(HostWindowHook, ClearQueueEmptiesTheDownloadQueueAtTheTransferThreadsNextTurn) {
    g_Settings.m_MaxDownloads = 0;  // nothing starts
    std::vector<ref<ss::IAgent>> queued;
    for (int i = 0; i < 2; ++i) {
        queued.emplace_back(NewAgent());
        queued.back()->release();
        ASSERT_EQ(QueueDownload(queued.back().get()), 0);
    }
    TransferStep();
    ss::IAgent* first = PopQueuedDownload();
    ASSERT_NE(first, nullptr) << "without the command the queue stays";
    ASSERT_EQ(QueueDownload(first), 0);
    first->release();
    command(IDCMD_GNU_CLEAR_QUEUE);
    TransferStep();
    EXPECT_EQ(PopQueuedDownload(), nullptr);
}

// What a person types: dialled as typed, on 6346 without a port; a slip is
// refused with its reason in the status bar and the log, and nothing is
// dialled (no port cut to 16 bits, no port taken for a missing one).
TEST_F(HostWindowHook, TheTypedAddressIsDialledOnPort6346UnlessItNamesOne) {
    struct row {
        const char* typed;
        std::set<std::string> dialled;
        unsigned refusal;  // 0: none
    };
    const row rows[] = {
        {"", {}, 0},
        {"127.0.0.1:20077", {"127.0.0.1:20077"}, 0},
        {"127.0.0.1", {"127.0.0.1:6346"}, 0},
        {"127.0.0.1:1", {"127.0.0.1:1"}, 0},
        {"127.0.0.1:65535", {"127.0.0.1:65535"}, 0},
        {"localhost:20078", {"localhost:20078"}, 0},
        {"localhost", {"localhost:6346"}, 0},
        {"127.0.0.1:99999", {}, IDS_GNU_TYPED_BAD_PORT},
        {"127.0.0.1:65536", {}, IDS_GNU_TYPED_BAD_PORT},
        {"127.0.0.1:0", {}, IDS_GNU_TYPED_BAD_PORT},
        {"127.0.0.1:abc", {}, IDS_GNU_TYPED_BAD_PORT},
        {"localhost:6346x", {}, IDS_GNU_TYPED_BAD_PORT},
        {"127.0.0.1:", {}, IDS_GNU_TYPED_BAD_PORT},
        {"127.0.0.1:-1", {}, IDS_GNU_TYPED_BAD_PORT},
        {":6346", {}, IDS_GNU_TYPED_NO_HOST},
        {"999.0.0.1:20079", {}, IDS_GNU_TYPED_BAD_ADDRESS},
        {"127.0.0.256", {}, IDS_GNU_TYPED_BAD_ADDRESS},
        {"127.0.1:20079", {}, IDS_GNU_TYPED_BAD_ADDRESS},
        {"hello world", {}, IDS_GNU_TYPED_BAD_NAME},
        {"bad_name!:6346", {}, IDS_GNU_TYPED_BAD_NAME},
        {"two..dots.example", {}, IDS_GNU_TYPED_BAD_NAME},
        {".example:20079", {}, IDS_GNU_TYPED_BAD_NAME},
        {"example.:20079", {}, IDS_GNU_TYPED_BAD_NAME},
        {"a-b.c-D9:20082", {"a-b.c-D9:20082"}, 0},
        // Long names in the form the system reads as 127.0.0.1 itself, as
        // it reads 0x7f000001: were one ever dialled, no lookup would leave
        // the machine (and the fixture's network dials 127.0.0.1 only).
        {"0x0000000000000000007f000001:1", {}, IDS_GNU_TYPED_TOO_LONG},  // 30 characters
        {"0x00000000000000000000000000000000007f000001", {}, IDS_GNU_TYPED_TOO_LONG},  // 44
        {"0x000000000000000007f000001:1", {"0x000000000000000007f000001:1"}, 0},     // 29
        {"localhost:20080", {"localhost:20080"}, 0},  // takes the refusal back
        {"localhost:20081", {"localhost:20081"}, 0},
    };
    bool refusedBefore = false;
    HWND edit = reinterpret_cast<HWND>(SendMessageA(pages.addressCombo, CBEM_GETEDITCONTROL, 0, 0));
    ASSERT_NE(edit, nullptr);
    for (const row& r : rows) {
        DestroyHosts(g_InactiveHostList);
        ui.calls().clear();
        log->clear();
        SetWindowTextA(edit, r.typed);
        command(IDCMD_UIL_CONNECT_ADDRESS);
        EXPECT_EQ(dialled(), r.dialled) << r.typed;
        std::vector<std::string> shown = statusTexts();
        if (!r.refusal) {
            std::vector<std::string> ready;
            if (refusedBefore)
                ready.push_back("IStatusBar::Output|" + LanguageText(IDS_UIM_READY) + "|0|0");
            EXPECT_EQ(shown, ready) << r.typed;
            refusedBefore = false;
            continue;
        }
        refusedBefore = true;
        std::string message = LanguageText(r.refusal) + ": " + r.typed;
        EXPECT_EQ(shown, std::vector<std::string>{"IStatusBar::Output|" + message + "|0|0"});
        std::vector<std::string> lines = log->lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "GNUTELLA: " + message + "\r\n"), 1) << r.typed;
    }
    EXPECT_NE(LanguageText(IDS_GNU_TYPED_TOO_LONG).find(std::to_string(typedAddressLimit)), std::string::npos)
        << "the reason names the limit";
    // The link reaches what was typed: a listener of the test's own on a
    // port the system chose (6346 itself may be any local client's).
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_NE(listener, INVALID_SOCKET);
    sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof at;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&at), &length), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    DestroyHosts(g_InactiveHostList);
    SetWindowTextA(edit, ("127.0.0.1:" + std::to_string(ntohs(at.sin_port))).c_str());
    command(IDCMD_UIL_CONNECT_ADDRESS);
    bool reached = stepUntil([&] {
        fd_set waiting;
        FD_ZERO(&waiting);
        FD_SET(listener, &waiting);
        timeval none = {0, 0};
        return select(0, &waiting, nullptr, nullptr, &none) == 1;
    });
    EXPECT_TRUE(reached);
    closesocket(listener);
}

// A typed name that gets no address when dialled is told as a slip is; a
// dial that fails otherwise, or a name a peer gave, ends quietly. The
// network module's answer is the test's: nothing is looked up.
TEST_F(HostWindowHook, ATypedNameWithoutAnAddressIsToldWhenItIsDialled) {
    struct row {
        bool typed;
        int error;
        bool told;
    };
    const row rows[] = {
        {true, WSAECONNREFUSED, false}, {true, WSAETIMEDOUT, false}, {false, WSAHOST_NOT_FOUND, false},
        {true, WSANO_RECOVERY, true},   {true, WSANO_DATA, true},    {true, WSATRY_AGAIN, true},  // no resolver
        {true, WSAHOST_NOT_FOUND, true},
    };
    const std::string name = "no-such-host.example";
    const std::string told = LanguageText(IDS_GNU_TYPED_NOT_FOUND) + ": " + name;
    HWND edit = reinterpret_cast<HWND>(SendMessageA(pages.addressCombo, CBEM_GETEDITCONTROL, 0, 0));
    ASSERT_NE(edit, nullptr);
    for (const row& r : rows) {
        DestroyHosts(g_InactiveHostList);
        if (r.typed) {
            SetWindowTextA(edit, (name + ":20090").c_str());
            command(IDCMD_UIL_CONNECT_ADDRESS);
        } else {
            ASSERT_EQ(ConnectToHost(name.c_str(), 20090), 0);
        }
        CGnutellaHost* link = onlyLink(g_InactiveHostList);
        ASSERT_NE(link, nullptr);
        ref<fakeLink> wire(fakeLink::takeOver(link));
        wire->release();  // takeOver's reference for the test; the ref keeps one
        wire->errorValue = r.error;
        wire->statusValue = net::status::failed;
        ui.calls().clear();
        log->clear();
        stepInactive();
        EXPECT_EQ(onlyLink(g_InactiveHostList), nullptr) << r.error << ": the failed dial ends";
        std::vector<std::string> shown = statusTexts();
        std::vector<std::string> lines = log->lines();
        if (r.told) {
            EXPECT_EQ(shown, std::vector<std::string>{"IStatusBar::Output|" + told + "|0|0"}) << r.error;
            EXPECT_EQ(std::count(lines.begin(), lines.end(), "GNUTELLA: " + told + "\r\n"), 1) << r.error;
        } else {
            EXPECT_TRUE(shown.empty()) << r.typed << " " << r.error;
            EXPECT_EQ(std::count(lines.begin(), lines.end(), "GNUTELLA: " + told + "\r\n"), 0) << r.error;
        }
    }
    // The next dial takes the message back, as after a slip.
    ui.calls().clear();
    SetWindowTextA(edit, "127.0.0.1:20091");
    command(IDCMD_UIL_CONNECT_ADDRESS);
    EXPECT_EQ(statusTexts(), std::vector<std::string>{"IStatusBar::Output|" + LanguageText(IDS_UIM_READY) + "|0|0"});
}

// Windows ends the process once WM_ENDSESSION returns: the module, hooked to
// the frame, leaves its files as an Exit would before that, once, however
// often it was started. A cancelled end changes nothing.
TEST_F(HostWindowHook, TheSessionsEndAtTheFrameLeavesTheModulesFilesAndACancelledOneNothing) {
    EXPECT_EQ(InitGui(), 0);  // started again: the frame has two hooks
    vesk::testing::tempDir folder;
    const std::string listFile = folder.path() + "\\gcache";
    CGWebCache caches({"a.example/g.php"}, folder.path());
    CGWebCache* before = g_WebCache;
    g_WebCache = &caches;
    auto told = [&] {
        int n = 0;
        for (const std::string& line : log->lines())
            n += line.find("GNUTELLA: the session ends: ") != std::string::npos;
        return n;
    };
    EXPECT_EQ(ui.deliverToFrame(WM_QUERYENDSESSION, 0, 0), -1) << "the module holds no end up";
    EXPECT_EQ(ui.deliverToFrame(WM_ENDSESSION, FALSE, 0), -1);
    EXPECT_FALSE(SessionEnded());
    EXPECT_EQ(told(), 0);
    EXPECT_FALSE(vesk::testing::fileExists(listFile));

    // The active host thread may hold the list while it waits on a window
    // of the GUI thread (hosts a cache offered, shown in the host window).
    // It sends once the session's end has begun on the GUI thread.
    std::atomic<bool> holding{false};
    bool answered = false;
    std::thread poller([&] {
        std::lock_guard<std::mutex> hold(caches.m_Lock);
        holding = true;
        DWORD_PTR ignored = 0;
        answered = net::test::waitFor([] { return SessionEnded(); }, 20000) &&
                   SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &ignored) != 0;
    });
    ASSERT_TRUE(net::test::waitFor([&] { return holding.load(); }));
    EXPECT_EQ(ui.deliverToFrame(WM_ENDSESSION, TRUE, 0), -1) << "the frame's other hooks see it too";
    poller.join();
    EXPECT_TRUE(answered) << "the GUI thread waited for the list without serving the thread that held it";
    EXPECT_TRUE(SessionEnded());
    EXPECT_EQ(told(), 1);
    EXPECT_EQ(vesk::testing::readFile(listFile), "a.example/g.php\r\r\n");
    EXPECT_TRUE(errorLines().empty());
    g_WebCache = before;
}

// Missing at the start is no error yet (a busy start makes the window late);
// missing a minute on, or at the module's end, it is one, logged once.
TEST_F(HostWindowHook, WithoutTheHostWindowTheModuleStartsAndLogsItOnceItNeverCame) {
    const std::string missing = "GNUTELLA: <Error> no host window came: its commands are not hooked\r\n";
    for (bool untilTheEnd : {false, true}) {
        log->clear();
        ui::IGnutellaHostDockWnd* host = g_Services.hostWindow;
        g_Services.hostWindow = nullptr;
        std::size_t pagesBefore = ui.optionsDialog().pages().size();
        EXPECT_EQ(InitGui(), 0);
        EXPECT_EQ(ui.optionsDialog().pages().size(), pagesBefore + 5) << "the pages come all the same";
        EXPECT_TRUE(errorLines().empty());
        if (untilTheEnd) {
            LogMissingHostWindow();  // as the module's end does
        } else {
            for (int second = 1; second < 60; ++second) {
                advance(1000);
                EXPECT_FALSE(HookLateHostWindow());
            }
            EXPECT_TRUE(errorLines().empty()) << "a window may come within the minute";
            advance(1000);
            EXPECT_FALSE(HookLateHostWindow());
        }
        EXPECT_EQ(errorLines(), std::vector<std::string>{missing});
        advance(1000);
        EXPECT_FALSE(HookLateHostWindow());
        LogMissingHostWindow();
        EXPECT_EQ(errorLines(), std::vector<std::string>{missing}) << "once";
        g_Services.hostWindow = host;
    }
}

TEST_F(LateHostWindow, AHostWindowMadeAfterTheStartIsHookedAtTheActiveHostThreadsTurn) {
    ui::IGnutellaHostDockWnd* host = g_Services.hostWindow;
    g_Services.hostWindow = nullptr;  // not made yet
    EXPECT_EQ(InitGui(), 0);
    HWND edit = reinterpret_cast<HWND>(SendMessageA(pages.addressCombo, CBEM_GETEDITCONTROL, 0, 0));
    ASSERT_NE(edit, nullptr);
    SetWindowTextA(edit, "127.0.0.1:20078");
    DestroyHosts(g_InactiveHostList);
    command(IDCMD_UIL_CONNECT_ADDRESS);
    EXPECT_TRUE(dialledPorts().empty()) << "nothing hooked while there is no window";
    EXPECT_FALSE(HookLateHostWindow());
    g_Services.hostWindow = host;  // made now
    advance(1000);
    EXPECT_TRUE(HookLateHostWindow());
    EXPECT_TRUE(HookLateHostWindow());
    command(IDCMD_UIL_CONNECT_ADDRESS);
    EXPECT_EQ(dialledPorts(), (std::set<unsigned>{20078}));
    {
        std::lock_guard<std::recursive_mutex> hold(g_InactiveHostList.guard);
        EXPECT_EQ(g_InactiveHostList.items.size(), 1u) << "hooked once: one dial per command";
    }
    LogMissingHostWindow();  // the module's end
    EXPECT_TRUE(errorLines().empty());
}

TEST_F(LateHostWindow, ALateWindowIsLookedForOnceASecondAndNoHookIsMadeWithoutIt) {
    ui::IGnutellaHostDockWnd* host = g_Services.hostWindow;
    g_Services.hostWindow = nullptr;  // not made yet
    EXPECT_EQ(InitGui(), 0);
    std::size_t madeBefore = vesk::testing::WndProcsMade();
    for (int turn = 0; turn < 1000; ++turn)  // about a second of the active host thread
        EXPECT_FALSE(HookLateHostWindow());
    EXPECT_EQ(vesk::testing::WndProcsMade(), madeBefore) << "no hook object without a window to hook";

    g_Services.hostWindow = host;  // made now
    ui.calls().clear();
    for (int turn = 0; turn < 1000; ++turn)
        if (HookLateHostWindow())
            break;
    EXPECT_TRUE(recorded("IGnutellaHostDockWnd::WaitCreated").empty()) << "not looked for again within the second";
    advance(999);
    EXPECT_FALSE(HookLateHostWindow());
    advance(1);
    EXPECT_TRUE(HookLateHostWindow());
    EXPECT_EQ(vesk::testing::WndProcsMade(), madeBefore + 1);
    EXPECT_EQ(recorded("IGnutellaHostDockWnd::WaitCreated").size(), 1u);
}

}  // namespace

}  // namespace vesk::gnutella::test
