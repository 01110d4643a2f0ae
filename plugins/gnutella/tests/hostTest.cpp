// The Gnutella module in runtime.exe with the real core, file-system, XML,
// settings, share-engine, network and manager modules and the recording
// fake user interface (as "ui.vkm", where the real one would be). The
// fake's script drives the client; its record (fakeui.calls), the log and
// the settings file tell what happened.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "extern/net/tests/loopback.h"
#include "plugins/gnutella/tests/tricklingPeer.h"
#include "runtime/tests/hostRun.h"
#include "testing/testPaths.h"

namespace vesk::gnutella::test {
namespace {

using vesk::test::entering;
using vesk::test::exiting;
using vesk::test::hostRun;

// Staged into every run, before the network module and the Gnutella module.
const char* const serviceModules[] = {"sysrt.vkm",   "rsrc.vkm",   "fs.vkm",    "Quillet.vkm",
                                      "persist.vkm", "share2.vkm", "Ombrel.vkm"};

// withNetwork false leaves out net.vkm, which WaitsForEveryServiceItNeeds relies on. The Gnutella
// module and the fake UI are fixture builds installed under the names the host loads.
void prepare(hostRun& run, bool withNetwork = true) {
    for (const char* module : serviceModules)
        ASSERT_TRUE(run.addStagedModule(module)) << module;
    if (withNetwork) {
        ASSERT_TRUE(run.addStagedModule("net.vkm"));
    }
    // Without the built-in web caches: a test never dials them.
    ASSERT_TRUE(run.addFixtureModule("gnutellaNoWebCaches.vkm", "gnutella.vkm"));
    ASSERT_TRUE(run.addFixtureModule("fakeUi.vkm", "ui.vkm"));
}

std::string inFolder(const hostRun& run, const std::string& name) {
    return run.folder() + "\\" + name;
}

// The module's settings group, one element per key (typed text).
std::string settingsFile(const std::vector<std::pair<std::string, std::string>>& keys) {
    // Each value is written as typed text such as "(ulong)4", inside the zUdoradur group.
    std::string text = "<vesk_settings>\r\n\t<zUdoradur>\r\n";
    for (const auto& k : keys)
        text += "\t\t<" + k.first + ">" + k.second + "</" + k.first + ">\r\n";
    return text + "\t</zUdoradur>\r\n</vesk_settings>\r\n";
}

// A free port: the tests never take the Gnutella port other programs use.
const std::pair<std::string, std::string> freePort{"Gnutella_ListenPort", "(ushort)0"};

// Splits at '\n' only, so a '\r' stays at the end of a line (the tray-tip checks include it), and
// text after the last '\n' is dropped.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

std::vector<std::string> calls(const hostRun& run) {
    return linesOf(vesk::testing::readFile(inFolder(run, "fakeui.calls")));
}

// The log's lines; a module's own lines carry their "\r\n", which the log's
// line end follows: the stray '\r' is dropped and so are the empty lines.
std::vector<std::string> logOf(const hostRun& run) {
    std::vector<std::string> lines;
    for (std::string line : run.logLines()) {
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A missing line gives lines.size(), which sorts after every line that is present.
std::size_t positionOf(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) - lines.begin();
}

// The lines from the first that begins with from, up to the first after it
// that begins with to, both included.
std::vector<std::string> stretch(const std::vector<std::string>& lines, const std::string& from,
                                 const std::string& to) {
    // from and to are matched as whole lines by std::find. If either is missing, the result is
    // empty, so a comparison against the expected stretch fails.
    auto begin = std::find(lines.begin(), lines.end(), from);
    auto end = std::find(begin, lines.end(), to);
    return end == lines.end() ? std::vector<std::string>() : std::vector<std::string>(begin, end + 1);
}

// The number after the last '|' of the first record line beginning so.
long numberIn(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(line.rfind('|') + 1));
    return -1;
}

// The old record is deleted first, so calls() never reads a previous run's lines.
void runScript(hostRun& run, const std::string& script) {
    DeleteFileA(inFolder(run, "fakeui.calls").c_str());
    ASSERT_TRUE(vesk::testing::writeFile(inFolder(run, "fakeui.script"), script));
    ASSERT_TRUE(run.run()) << "the host did not end";
    EXPECT_EQ(run.exitCode(), 0u);
}

// Three rounds run in the same folder with the same settings file, so each start also reads what
// the last shutdown left.
TEST(GnutellaInTheHost, StartsAndStopsAgainAndAgainLeavingNoThreadBehind) {
    hostRun run;
    prepare(run);
    ASSERT_TRUE(vesk::testing::writeFile(inFolder(run, "vesk.egg"), settingsFile({freePort})));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        runScript(run, "threads\nconnect\ndisconnect\nshutdown\n");
        std::vector<std::string> log = logOf(run);
        EXPECT_EQ(
            stretch(log, entering("_load", "gnutella"), exiting("_load", "gnutella", true)),
            (std::vector<std::string>{
                entering("_load", "gnutella"), "[*] GNUTELLA LOAD: beginning init resources",
                "[*] GNUTELLA LOAD: completed init resources", "[*] GNUTELLA LOAD: beginning init protocol",
                "[*] GNUTELLA LOAD: completed init protocol", exiting("_load", "gnutella", true)}))
            << run.log();
        EXPECT_EQ(
            stretch(log, entering("_initialize", "gnutella"), exiting("_initialize", "gnutella", true)),
            (std::vector<std::string>{
                entering("_initialize", "gnutella"), "[*] GNUTELLA INIT: beginning init settings",
                "[*] GNUTELLA INIT: completed init settings", "[*] GNUTELLA INIT: beginning init network",
                "[*] GNUTELLA INIT: completed init network successfully",
                "[*] GNUTELLA INIT: beginning init gui", "[*] GNUTELLA INIT: beginning init_options()",
                "[*] GNUTELLA INIT: completed init_options()", "[*] GNUTELLA INIT: completed init gui",
                "[*] GNUTELLA INIT: loading successful hosts", "[*] GNUTELLA INIT: loaded successful hosts",
                "[*] GNUTELLA INIT: loading host catcher", "[*] GNUTELLA INIT: loaded host catcher",
                "[*] GNUTELLA INIT: starting threads...", "[*] GNUTELLA INIT: sucessfully started threads",
                exiting("_initialize", "gnutella", true)}));
        EXPECT_TRUE(has(log, exiting("_unload", "gnutella", true)));
        // Registered after the user interface it needs: unloaded before it.
        EXPECT_LT(positionOf(log, entering("_unload", "gnutella")),
                  positionOf(log, entering("_unload", "fake ui")));

        std::vector<std::string> record = calls(run);
        // running is the thread count the script's "threads" step recorded, and afterUnload is the
        // count the fake UI recorded while unloading. The difference of 3 shows the module's three
        // workers ended.
        long running = numberIn(record, "script|threads|");
        long afterUnload = numberIn(record, "fakeUi|unload|threads|");
        ASSERT_GE(running, 3);
        EXPECT_EQ(afterUnload, running - 3) << "the three workers ended and were let go";
        EXPECT_TRUE(has(record, "IGnutellaHostDockWnd::WaitCreated"));
        EXPECT_EQ(record[positionOf(record, "IGnutellaHostDockWnd::WaitCreated") + 1].rfind(
                      "IWndEvents::AddMessageHook|", 0),
                  0u)
            << "the host window's container is hooked";
        // Online and offline show in the manager's pane.
        std::size_t connect = positionOf(record, "IDockConnectTB::Connect");
        std::size_t disconnect = positionOf(record, "IDockConnectTB::Disconnect");
        ASSERT_LT(disconnect, record.size());
        EXPECT_LT(positionOf(record, "IStatusBar::Output|Offline|4|0"), connect)
            << "offline once initialized";
        auto connecting =
            std::find(record.begin() + connect, record.end(), "IStatusBar::Output|Connecting|4|0");
        EXPECT_LT(static_cast<std::size_t>(connecting - record.begin()), disconnect);
        EXPECT_NE(std::find(record.begin() + disconnect, record.end(), "IStatusBar::Output|Offline|4|0"),
                  record.end());
    }
}

// Without net.vkm the manager still initializes, but the Gnutella module never loads or unloads.
TEST(GnutellaInTheHost, WaitsForEveryServiceItNeeds) {
    hostRun run;
    prepare(run, false);
    ASSERT_TRUE(vesk::testing::writeFile(inFolder(run, "vesk.egg"), settingsFile({freePort})));
    runScript(run, "shutdown\n");
    std::vector<std::string> log = logOf(run);
    EXPECT_TRUE(has(log, exiting("_initialize", "ss manager", true))) << run.log();
    EXPECT_FALSE(has(log, entering("_load", "gnutella"))) << "no network module: never registered";
    EXPECT_FALSE(has(log, entering("_unload", "gnutella")));
}

// The keys of the module's group in the settings file, as written.
std::vector<std::string> savedKeys(const hostRun& run) {
    // Keeps lines whose text after leading tabs starts with "<Gnutella_", with trailing CRs
    // removed, so they compare with element().
    std::vector<std::string> keys;
    for (std::string line : linesOf(vesk::testing::readFile(inFolder(run, "vesk.egg")))) {
        while (!line.empty() && (line.back() == '\r'))
            line.pop_back();
        std::size_t from = line.find_first_not_of('\t');
        if (from != std::string::npos && line.compare(from, 10, "<Gnutella_") == 0)
            keys.push_back(line.substr(from));
    }
    return keys;
}

std::string element(const std::string& key, const std::string& typed) {
    return "<" + key + ">" + typed + "</" + key + ">";
}

// Values loaded with another type or out of range are saved back in each setting's own type: a
// (long) port becomes a free (ushort)0, LocalSpeed 56 becomes 1000, MaxUploads given as a string
// becomes (ulong)0, and ConnectAck is cut to 255 characters. Keys absent from the file are saved
// with the values listed below.
TEST(GnutellaInTheHost, SettingsGoThroughTheStoreAndTheFileByType) {
    hostRun run;
    prepare(run);
    std::string longText(300, 'x');
    ASSERT_TRUE(vesk::testing::writeFile(inFolder(run, "vesk.egg"),
                                         settingsFile({{"Gnutella_ListenPort", "(long)6346"},
                                                       {"Gnutella_AutoRetry", "(long)0"},
                                                       {"Gnutella_ShowFirewalledResults", "(ulong)1"},
                                                       {"Gnutella_LocalSpeed", "(ulong)56"},
                                                       {"Gnutella_MaxUploads", "(string)9"},
                                                       {"Gnutella_ReportedIP", "(string)10.0.0.1"},
                                                       {"Gnutella_ConnectAck", "(string)" + longText}})));
    runScript(run, "save\nshutdown\n");
    std::vector<std::string> keys = savedKeys(run);
    struct row {
        const char* key;
        std::string typed;
    } rows[] = {
        {"Gnutella_ListenPort", "(ushort)0"},  // a long port listens on a free one
        {"Gnutella_AutoRetry", "(long)0"},
        {"Gnutella_ShowFirewalledResults", "(uchar)%00"},
        {"Gnutella_LocalSpeed", "(ulong)1000"},
        {"Gnutella_MaxUploads", "(ulong)0"},
        {"Gnutella_ReportedIP", "(string)10.0.0.1"},
        {"Gnutella_ConnectAck", "(string)" + std::string(255, 'x')},
        {"Gnutella_ConnectString", "(string)GNUTELLA%20CONNECT/0.4%0a%0a"},
        {"Gnutella_MaxTTLAllowed", "(uchar)%14"},
        {"Gnutella_MaxHostCatcher", "(ulong)50"},
        {"Gnutella_ReportedPort", "(ushort)6346"},
        {"Gnutella_QuickConnectEntries", "(ulong)0"},
    };
    for (const row& r : rows)
        EXPECT_TRUE(has(keys, element(r.key, r.typed))) << element(r.key, r.typed);
    // Every key this module saves is counted, not only the rows checked above.
    EXPECT_EQ(keys.size(), 31u) << "28 settings, the quick-connect list and the two host lists";
}

TEST(GnutellaInTheHost, TheHostCacheIsKeptAcrossARestart) {
    hostRun run;
    prepare(run);
    ASSERT_TRUE(vesk::testing::writeFile(
        inFolder(run, "vesk.egg"), settingsFile({freePort,
                                                 {"Gnutella_HostCatchEntires", "(ulong)4"},
                                                 {"Gnutella_HostCatchItemIP1", "(string)5.6.7.8"},
                                                 {"Gnutella_HostCatchItemPort1", "(ushort)6347"},
                                                 {"Gnutella_HostCatchItemKB1", "(ulong)100"},
                                                 {"Gnutella_HostCatchItemFiles1", "(ulong)10"},
                                                 {"Gnutella_HostCatchItemIP2", "(string)127.0.0.1"},
                                                 {"Gnutella_HostCatchItemPort2", "(ushort)6346"},
                                                 {"Gnutella_HostCatchItemIP3", "(string)1.2.3.4"},
                                                 {"Gnutella_HostCatchItemPort3", "(ushort)6346"},
                                                 {"Gnutella_HostCatchItemKB3", "(ulong)200"},
                                                 {"Gnutella_HostCatchItemIP4", "(string)9.9.9.9"},
                                                 {"Gnutella_HostCatchItemPort4", "(ushort)1"},
                                                 {"Gnutella_SuccessfulEntires", "(ulong)1"},
                                                 {"Gnutella_SuccessfulItemIP1", "(ushort)6346"},
                                                 {"Gnutella_SuccessfulItemPort1", "(string)2.3.4.5"}})));
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        runScript(run, "save\nshutdown\n");
        std::vector<std::string> record = calls(run);
        EXPECT_EQ(std::count_if(record.begin(), record.end(),
                                [](const std::string& l) {
                                    return l.rfind("IGnutellaHostDockWnd::UpdateCatch|", 0) == 0;
                                }),
                  3)
            << "three hosts shown; loopback refused";
        std::vector<std::string> keys = savedKeys(run);
        // The successful entry, with its port under the IP key and its address under the port key,
        // comes back unchanged.
        for (const std::string& line : {element("Gnutella_HostCatchEntires", "(ulong)3"),
                                        element("Gnutella_HostCatchItemIP1", "(string)1.2.3.4"),
                                        element("Gnutella_HostCatchItemPort1", "(ushort)6346"),
                                        element("Gnutella_HostCatchItemKB1", "(ulong)200"),
                                        element("Gnutella_HostCatchItemIP2", "(string)5.6.7.8"),
                                        element("Gnutella_HostCatchItemPort2", "(ushort)6347"),
                                        element("Gnutella_HostCatchItemKB2", "(ulong)100"),
                                        element("Gnutella_HostCatchItemFiles2", "(ulong)10"),
                                        element("Gnutella_HostCatchItemIP3", "(string)9.9.9.9"),
                                        element("Gnutella_HostCatchItemPort3", "(ushort)1"),
                                        element("Gnutella_SuccessfulEntires", "(ulong)1"),
                                        element("Gnutella_SuccessfulItemIP1", "(ushort)6346"),
                                        element("Gnutella_SuccessfulItemPort1", "(string)2.3.4.5")})
            EXPECT_TRUE(has(keys, line)) << line;
    }
}

TEST(GnutellaInTheHost, TwoClientsLinkToEachOther) {
    net::test::winsockSession winsock;
    unsigned short port = net::test::freePort();
    ASSERT_NE(port, 0);
    // A listens on the port; B knows it as a host it once linked to, the
    // only host it has: its connection policy dials it.
    hostRun a, b;
    prepare(a);
    prepare(b);
    ASSERT_TRUE(vesk::testing::writeFile(inFolder(a, "vesk.egg"),
                                         settingsFile({{"Gnutella_ListenPort", "(ushort)" + std::to_string(port)}})));
    ASSERT_TRUE(vesk::testing::writeFile(inFolder(b, "vesk.egg"),
                                         settingsFile({freePort,
                                                       {"Gnutella_SuccessfulEntires", "(ulong)1"},
                                                       {"Gnutella_SuccessfulItemIP1", "(ushort)" + std::to_string(port)},
                                                       {"Gnutella_SuccessfulItemPort1", "(string)127.0.0.1"}})));
    const std::string linked = "IStatusBar::Output|Connections: 1|1";
    const std::string script = "connect\nawait 30000 " + linked + "\nshutdown\n";
    for (hostRun* run : {&a, &b}) {
        DeleteFileA(inFolder(*run, "fakeui.calls").c_str());
        ASSERT_TRUE(vesk::testing::writeFile(inFolder(*run, "fakeui.script"), script));
    }
    bool aRan = false;
    // A runs on its own thread. B runs only if A records IDockConnectTB::Connect within 30
    // seconds. The thread is joined before any assertion, so it is never left running.
    std::thread first([&] { aRan = a.run(); });
    // B starts once A is online: A then takes B's dial.
    bool aOnline = net::test::waitFor(
        [&] { return has(calls(a), "IDockConnectTB::Connect"); }, 30000);
    bool bRan = aOnline && b.run();
    first.join();
    ASSERT_TRUE(aOnline) << a.log();
    ASSERT_TRUE(aRan && bRan);
    EXPECT_EQ(a.exitCode(), 0u);
    EXPECT_EQ(b.exitCode(), 0u);

    std::vector<std::string> aRecord = calls(a), bRecord = calls(b);
    // Each host's record shows its await for the one-connection status line ending in 1.
    EXPECT_TRUE(has(aRecord, "script|await|" + linked + "|1")) << a.log();
    EXPECT_TRUE(has(bRecord, "script|await|" + linked + "|1")) << b.log();
    // The tray tip tells the direction: A took the link, B dialled it.
    EXPECT_TRUE(has(aRecord, "Connections: 1 In: 1 Out: 0\r"));
    EXPECT_TRUE(has(bRecord, "Connections: 1 In: 0 Out: 1\r"));
    EXPECT_TRUE(has(bRecord, "IStatusBar::Output|Connected|4|0"));
}

// Connect and Disconnect clicked again and again while links come up: the
// GUI thread changes the protocol's state in Disconnect while the threads
// that bring links up change it too, and neither may wait for the other.
// Afterwards the client still links, and the query of a search is
// answered on a link.
TEST(GnutellaInTheHost, ConnectAndDisconnectWhileLinksComeUpLeaveTheClientLinking) {
    net::test::winsockSession winsock;
    // 10 peers may link in at once, set through MaxIncoming, while the script clicks Disconnect
    // and Connect 60 times.
    constexpr int peerCount = 10, cycles = 60;
    unsigned short port = net::test::freePort();
    ASSERT_NE(port, 0);
    hostRun run;
    prepare(run);
    ASSERT_TRUE(vesk::testing::writeFile(
        inFolder(run, "vesk.egg"), settingsFile({{"Gnutella_ListenPort", "(ushort)" + std::to_string(port)},
                                                 {"Gnutella_MaxIncoming", "(ulong)" + std::to_string(peerCount)}})));
    // Pauses from a fixed seed, so that a failure can be replayed; the GUI
    // thread carries out other threads' calls meanwhile, as a user's idle
    // window does (an await of a line that never comes).
    std::mt19937 random(20261214);
    // Awaits "script|never", a line that never appears, so the step lasts the full ms while the
    // GUI thread keeps working.
    auto pause = [](unsigned ms) { return "await " + std::to_string(ms) + " script|never\n"; };
    std::string script = "results\nconnect\n";
    for (int i = 0; i < cycles; ++i)
        script += pause(20 + random() % 600) + "disconnect\n" + pause(random() % 100) + "connect\n";
    // After the clicking, a search for "tangerine" waits up to 120 seconds for a result line.
    script += "search tangerine\nawait 120000 script|result|\nshutdown\n";
    ASSERT_TRUE(vesk::testing::writeFile(inFolder(run, "fakeui.script"), script));
    DeleteFileA(inFolder(run, "fakeui.calls").c_str());

    // start returns without waiting, so the peers can dial the port while the script runs. finish
    // then waits up to 240 seconds.
    ASSERT_TRUE(run.start());
    std::vector<std::unique_ptr<tricklingPeer>> peers;
    for (int i = 0; i < peerCount; ++i)
        peers.push_back(std::make_unique<tricklingPeer>(port, "tangerine quartet.ogg"));
    ASSERT_TRUE(run.finish(240000)) << "the client hung; its log:\n" << run.log();
    EXPECT_EQ(run.exitCode(), 0u);
    int linked = 0, hits = 0;
    for (const auto& peer : peers) {
        linked += peer->linked();
        hits += peer->hitsSent();
    }
    // The peers are destroyed only after their link and hit counts have been read.
    peers.clear();
    std::vector<std::string> record = calls(run);
    // Every scripted disconnect reached the toolbar, so the count equals cycles.
    EXPECT_EQ(std::count(record.begin(), record.end(), "IDockConnectTB::Disconnect"), cycles);
    // More links than cycles shows peers kept linking between the clicks.
    EXPECT_GT(linked, cycles) << "links came up while the buttons were clicked";
    EXPECT_GE(hits, 1);
    auto result = std::find_if(record.begin(), record.end(),
                               [](const std::string& line) { return line.rfind("script|result|", 0) == 0; });
    ASSERT_NE(result, record.end()) << "the search got no result";
    EXPECT_NE(result->find("tangerine quartet.ogg"), std::string::npos) << *result;
}

}  // namespace
}  // namespace vesk::gnutella::test
