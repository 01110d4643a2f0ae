// The client as ./run.sh starts it on a first start: runtime.exe with every
// staged module and the settings the reset tool writes, seen through the
// probe module and from outside, as a user sees it. The Gnutella module is
// never told to connect, so nothing dials out. Screenshots are kept in the
// build folder, in tests\screenshots\ (client-first-start.png and one
// repaint-*.png per layout change).
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "plugins/ui/tests/probeReport.h"
#include "runtime/clientHandOver.h"
#include "runtime/tests/hostRun.h"
#include "testing/processRun.h"
#include "testing/registry.h"
#include "testing/screen/imageStats.h"
#include "testing/screen/pngFile.h"
#include "testing/screen/redrawCheck.h"
#include "testing/screen/screenCapture.h"
#include "testing/screen/userInput.h"
#include "testing/screen/windowPath.h"
#include "testing/testPaths.h"

namespace vesk::ui::test {
namespace {

using vesk::test::hostRun;

const char frameClass[] = "Pelloran:Dravik32:FrameWnd:1";
const char clientKey[] = "Software\\Pelloran";
const WPARAM exitCommand = 40002;
const DWORD exitBoundMs = 30000;

// Every module the client ships with, as the staging folder holds them.
std::vector<std::string> StagedModules() {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found = {};
    HANDLE search = ::FindFirstFileA((vesk::testing::stageDir() + "\\plugins\\*.vkm").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(found.cFileName);
    while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return names;
}

// The folder as run.sh leaves it before the first start: the staged
// modules, the probe, and "vesk.egg" from the reset tool.
void PrepareFirstStart(hostRun& run, const std::string& script) {
    std::vector<std::string> modules = StagedModules();
    ASSERT_FALSE(modules.empty()) << vesk::testing::stageDir();
    for (const std::string& module : modules)
        ASSERT_TRUE(run.addStagedModule(module)) << module;
    ASSERT_TRUE(run.addFixtureModule("uiProbe.vkm", "uiProbe.vkm"));
    ASSERT_TRUE(vesk::testing::copyFile(vesk::testing::stageDir() + "\\Tessavar.exe",
                                        run.folder() + "\\Tessavar.exe"));
    ASSERT_EQ(vesk::testing::runProgram("\"" + run.folder() + "\\Tessavar.exe\"", 60000, run.folder()), 0ul);
    ASSERT_TRUE(vesk::testing::fileExists(run.folder() + "\\vesk.egg"));
    ASSERT_TRUE(vesk::testing::writeFile(run.folder() + "\\uiprobe.script", script));
}

// The settings file with the text of one key replaced; false when the key
// is not there or the file could not be written.
bool SetSavedValue(const std::string& settingsFile, const std::string& key, const std::string& typed) {
    std::string text = vesk::testing::readFile(settingsFile);
    std::string open = "<" + key + ">", close = "</" + key + ">";
    std::string::size_type at = text.find(open), end = text.find(close);
    if (at == std::string::npos || end == std::string::npos || end < at)
        return false;
    text.replace(at + open.size(), end - at - open.size(), typed);
    return vesk::testing::writeFile(settingsFile, text);
}

bool SendToFrame(HWND frame, UINT message, WPARAM wParam) {
    DWORD_PTR answer = 0;
    return ::SendMessageTimeoutA(frame, message, wParam, 0, SMTO_ABORTIFHUNG, 10000, &answer) != 0;
}

// The condition once it holds, checked every 50 ms up to limitMs.
bool WaitUntil(const std::function<bool()>& condition, DWORD limitMs) {
    for (DWORD waited = 0; waited < limitMs; waited += 50) {
        if (condition())
            return true;
        ::Sleep(50);
    }
    return condition();
}

// The probe's report once it is done, while the client runs on.
bool WaitForReport(const hostRun& run, DWORD limitMs) {
    for (DWORD waited = 0; waited < limitMs && run.running(); waited += 100) {
        if (ReadProbeReport(run.folder()).done)
            return true;
        ::Sleep(100);
    }
    return ReadProbeReport(run.folder()).done;
}

// Starts the prepared client and waits for the probe's report; its frame,
// or null with the failure told.
HWND StartedFrame(hostRun& run) {
    if (!run.start()) {
        ADD_FAILURE() << "the client did not start";
        return nullptr;
    }
    if (!WaitForReport(run, 90000)) {
        ADD_FAILURE() << "the probe did not report\n" << run.log();
        return nullptr;
    }
    HWND frame = ::FindWindowA(frameClass, nullptr);
    if (!frame)
        ADD_FAILURE() << "no frame window";
    return frame;
}

RECT FrameRect(const probeReport& report) {
    RECT frame = {};
    if (!report.frames.empty()) {
        std::vector<std::string> parts = SplitReportLine(report.frames.back());
        if (parts.size() == 3)
            ParseRect(parts[2], frame);
    }
    return frame;
}

std::string ShotPath(const std::string& name) {
    std::string folder = vesk::testing::testsDir() + "\\screenshots";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    return folder + "\\" + name + ".png";
}

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Where a docked window's content shows, from the frame's top left corner.
std::string InFrame(const dockLine& line, const RECT& frame) {
    RECT place = {};
    if (!ParseRect(line.content, place))
        return "unreadable " + line.content;
    ::OffsetRect(&place, -frame.left, -frame.top);
    return std::to_string(place.left) + "," + std::to_string(place.top) + "," + std::to_string(place.right) + "," +
           std::to_string(place.bottom);
}

// No module's entry point failed or threw, and no module logged an error:
// a normal start and exit has none to report.
void ExpectCleanLog(const hostRun& run) {
    std::string log = run.log();
    for (const char* alarm : {"unhandled exception", "[FAILED]", "<Error>", "!!ERROR!!"})
        EXPECT_EQ(log.find(alarm), std::string::npos) << alarm << " in\n" << log;
}

// Exit from the menu: the client ends within the bound with code 0 and a
// clean log, and leaves a whole settings file, whose text is returned.
std::string ExitWithWholeSettings(hostRun& run, HWND frame) {
    EXPECT_TRUE(::PostMessageA(frame, WM_COMMAND, exitCommand, 0));
    EXPECT_TRUE(run.finish(exitBoundMs)) << "the client did not end after Exit\n" << run.log();
    EXPECT_EQ(run.exitCode(), 0ul);
    ExpectCleanLog(run);
    std::string saved = vesk::testing::readFile(run.folder() + "\\vesk.egg");
    const std::string closing = "</vesk_settings>\r\n";
    bool whole = saved.size() >= closing.size() &&
                 saved.compare(saved.size() - closing.size(), closing.size(), closing) == 0;
    EXPECT_TRUE(whole) << "the settings file is cut short";
    return saved;
}

void ExpectDockedWindowsInside(const probeReport& report, const RECT& frame) {
    int docked = 0;
    for (const dockLine& line : report.docks) {
        if (line.side == 0 || line.visible != 1)
            continue;
        ++docked;
        RECT place = {};
        ASSERT_TRUE(ParseRect(line.content, place)) << line.caption;
        EXPECT_GT(place.right - place.left, 0) << line.caption;
        EXPECT_GT(place.bottom - place.top, 0) << line.caption;
        EXPECT_TRUE(place.left >= frame.left && place.top >= frame.top && place.right <= frame.right &&
                    place.bottom <= frame.bottom)
            << line.caption << " at " << line.content;
    }
    EXPECT_GT(docked, 0) << "no window docked";
}

int DockedAndShown(const probeReport& report) {
    return static_cast<int>(std::count_if(report.docks.begin(), report.docks.end(),
                                          [](const dockLine& line) { return line.side > 0 && line.visible == 1; }));
}

// The probe held the GUI thread in the middle of building the layout until
// the host had initialized the modules, as a busy machine can: the frame
// must first show with its windows docked as they stay, not half built.
void ExpectShownOnlyOnceDocked(const probeReport& report) {
    EXPECT_EQ(report.held, 1) << "the probe's hold in the layout did not last until the modules were initialized";
    EXPECT_EQ(report.dockedWhenShown, DockedAndShown(report)) << "docked windows when the frame was first shown";
}

TEST(ClientAsStaged, AFirstStartShowsTheDockedClientAndExitKeepsTheLayoutForTheNextStart) {
    vesk::testing::registryGuard keepRegistry({{HKEY_CURRENT_USER, clientKey}});
    ASSERT_TRUE(vesk::testing::deleteTree(HKEY_CURRENT_USER, clientKey));
    hostRun run;
    // Resized from the default, so that the next start shows the saved layout
    // and not the defaults again.
    PrepareFirstStart(run, "frame 20 30 980 730\nwait 1500\nreport\n");
    // Any free port: another client of this machine (a second test run, a
    // user's own) may hold the default one, which the status bar would say.
    ASSERT_TRUE(SetSavedValue(run.folder() + "\\vesk.egg", "Gnutella_ListenPort", "(ushort)0"));
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(WaitForReport(run, 90000)) << "the probe did not report\n" << run.log();
    probeReport first = ReadProbeReport(run.folder());
    ASSERT_EQ(first.frames.size(), 1u);
    EXPECT_EQ(first.frames[0].substr(0, first.frames[0].find('|')), frameClass);
    RECT frame = FrameRect(first);
    EXPECT_EQ(frame.right - frame.left, 960);
    EXPECT_EQ(frame.bottom - frame.top, 700);
    EXPECT_EQ(first.panes[0], "Ready");
    const dockLine* hosts = FindDock(first, "Hosts");
    ASSERT_TRUE(hosts) << "no host window";
    EXPECT_EQ(hosts->side, 3) << "the default layout docks the hosts at the bottom";
    ExpectDockedWindowsInside(first, frame);
    ExpectShownOnlyOnceDocked(first);

    HWND window = ::FindWindowA(frameClass, nullptr);
    ASSERT_TRUE(window);
    RECT screen = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    RECT shown = {};
    ASSERT_TRUE(::IntersectRect(&shown, &frame, &screen));
    vesk::testing::rgbImage shot = vesk::testing::CaptureScreenArea(shown);
    ASSERT_FALSE(shot.empty());
    EXPECT_GE(vesk::testing::ColourCount(shot), 16u) << "the screenshot is (nearly) blank";
    EXPECT_TRUE(vesk::testing::WritePngFile(ShotPath("client-first-start"), shot));

    std::string saved = ExitWithWholeSettings(run, window);
    EXPECT_NE(saved.find("<FrameWnd.Left>(long)20</FrameWnd.Left>"), std::string::npos) << saved;

    ASSERT_TRUE(vesk::testing::writeFile(run.folder() + "\\uiprobe.script", "report\nclose\n"));
    ASSERT_TRUE(run.run("", 90000)) << "the second start did not end\n" << run.log();
    EXPECT_EQ(run.exitCode(), 0ul);
    ExpectCleanLog(run);
    probeReport second = ReadProbeReport(run.folder());
    ASSERT_TRUE(second.done) << run.log();
    // The size comes back; where the frame opens is the system's choice.
    RECT again = FrameRect(second);
    EXPECT_EQ(again.right - again.left, frame.right - frame.left) << second.frames.back();
    EXPECT_EQ(again.bottom - again.top, frame.bottom - frame.top) << second.frames.back();
    ASSERT_EQ(second.docks.size(), first.docks.size());
    for (const dockLine& before : first.docks) {
        const dockLine* after = FindDock(second, before.caption);
        ASSERT_TRUE(after) << before.caption;
        EXPECT_EQ(after->side, before.side) << before.caption;
        EXPECT_EQ(after->visible, before.visible) << before.caption;
        if (before.side != 0) {
            EXPECT_EQ(InFrame(*after, again), InFrame(before, frame)) << before.caption;
        }
    }
}

// Settings that cannot be read, an empty file (left by a crash or a full
// disk), one of only its root and an empty group, or none at all
// (runtime.exe started from a shortcut, without the reset tool), open the
// window of a first start and the exit writes whole settings: looked at as
// the screen shows it, without a forced redraw first.
TEST(ClientAsStaged, UnreadableOrMissingSettingsOpenDockedAsAFirstStartAndExitSavesThemWhole) {
    vesk::testing::registryGuard keepRegistry({{HKEY_CURRENT_USER, clientKey}});
    std::string noise(4096, '\0');
    unsigned seed = 2026;
    for (char& c : noise)
        c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
    enum class settingsGiven { byTheResetTool, randomBytes, empty, bare, none };
    struct {
        const char* name;
        settingsGiven given;
    } cases[] = {{"reset-tool", settingsGiven::byTheResetTool},
                 {"unreadable", settingsGiven::randomBytes},
                 {"empty", settingsGiven::empty},
                 {"root-and-empty-group", settingsGiven::bare},
                 {"missing", settingsGiven::none}};
    int firstStartDocked = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(vesk::testing::deleteTree(HKEY_CURRENT_USER, clientKey));
        hostRun run;
        PrepareFirstStart(run, "report\n");
        std::string settingsFile = run.folder() + "\\vesk.egg";
        if (c.given != settingsGiven::byTheResetTool) {
            ASSERT_TRUE(::DeleteFileA(settingsFile.c_str()));
        }
        if (c.given == settingsGiven::randomBytes) {
            ASSERT_TRUE(vesk::testing::writeFile(settingsFile, noise));
        }
        if (c.given == settingsGiven::empty) {
            ASSERT_TRUE(vesk::testing::writeFile(settingsFile, ""));
        }
        if (c.given == settingsGiven::bare) {
            ASSERT_TRUE(vesk::testing::writeFile(settingsFile, "<vesk_settings><UI></UI></vesk_settings>"));
        }
        ASSERT_TRUE(run.start());
        ASSERT_TRUE(WaitForReport(run, 90000)) << "the probe did not report\n" << run.log();
        probeReport report = ReadProbeReport(run.folder());
        HWND frame = ::FindWindowA(frameClass, nullptr);
        ASSERT_TRUE(frame);
        int docked = DockedAndShown(report);
        if (c.given == settingsGiven::byTheResetTool)
            firstStartDocked = docked;
        EXPECT_GT(docked, 2) << "the docked layout did not come";
        EXPECT_EQ(docked, firstStartDocked);
        ExpectDockedWindowsInside(report, FrameRect(report));
        ExpectShownOnlyOnceDocked(report);
        EXPECT_TRUE(FindDock(report, "Hosts")) << "no host window";
        vesk::testing::redrawCheck check = vesk::testing::CheckAgainstRedraw(frame);
        EXPECT_TRUE(vesk::testing::WritePngFile(ShotPath(std::string("client-settings-") + c.name), check.settled));
        EXPECT_GE(vesk::testing::ColourCount(check.settled), 16u) << "the screenshot is (nearly) blank";
        EXPECT_TRUE(check.same) << check.differing << " pixels differ in " << Describe(check.box);

        std::string saved = ExitWithWholeSettings(run, frame);
        EXPECT_NE(saved.find("<HostWnd.DockArea>(long)"), std::string::npos) << "the layout was not saved";
        if (c.given == settingsGiven::randomBytes) {
            EXPECT_EQ(vesk::testing::readFile(settingsFile + ".bad"), noise) << "the unreadable file was not kept";
        }
    }
}

// True when something on this machine accepts a connection on the port of
// 127.0.0.1.
bool LoopbackAccepts(unsigned short port) {
    WSADATA data;
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return false;
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = ::htons(port);
    to.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    bool accepted = s != INVALID_SOCKET && ::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    if (s != INVALID_SOCKET)
        ::closesocket(s);
    ::WSACleanup();
    return accepted;
}

bool LogHas(const hostRun& run, const std::string& part, DWORD limitMs) {
    for (DWORD waited = 0; waited < limitMs && run.running(); waited += 100) {
        if (run.log().find(part) != std::string::npos)
            return true;
        ::Sleep(100);
    }
    return run.log().find(part) != std::string::npos;
}

// A listen port that does not fit its type is read as absent: the client
// listens on the default port and saves that, never the number cut to 16
// bits (99999 gave 34463), and its log names the key.
TEST(ClientAsStaged, AListenPortThatDoesNotFitItsTypeIsNotCutDown) {
    vesk::testing::registryGuard keepRegistry({{HKEY_CURRENT_USER, clientKey}});
    ASSERT_TRUE(vesk::testing::deleteTree(HKEY_CURRENT_USER, clientKey));
    const unsigned short cutDown = static_cast<unsigned short>(99999);
    ASSERT_FALSE(LoopbackAccepts(cutDown)) << "the port is taken before the client starts";
    hostRun run;
    PrepareFirstStart(run, "report\n");
    std::string settingsFile = run.folder() + "\\vesk.egg";
    ASSERT_TRUE(SetSavedValue(settingsFile, "Gnutella_ListenPort", "(ushort)99999"));
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(WaitForReport(run, 90000)) << "the probe did not report\n" << run.log();
    // The listener is made and listening before this line.
    ASSERT_TRUE(LogHas(run, "GNUTELLA INIT: completed init network", 60000)) << run.log();
    EXPECT_NE(run.log().find("PERSIST: " + settingsFile +
                             " zUdoradur.Gnutella_ListenPort holds (ushort)99999, no number of its type"),
              std::string::npos)
        << run.log();
    EXPECT_FALSE(LoopbackAccepts(cutDown)) << "the client listens on the port cut down to 16 bits";
    HWND frame = vesk::clientFrameOf(::GetProcessId(run.process()));
    ASSERT_TRUE(frame);
    std::string saved = ExitWithWholeSettings(run, frame);
    EXPECT_NE(saved.find("<Gnutella_ListenPort>(ushort)6346</Gnutella_ListenPort>"), std::string::npos) << saved;
}

// The files of a folder by name, with their bytes.
std::map<std::string, std::string> FolderFiles(const std::string& folder) {
    std::map<std::string, std::string> files;
    WIN32_FIND_DATAA found = {};
    HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return files;
    do
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files[found.cFileName] = vesk::testing::readFile(folder + "\\" + found.cFileName);
    while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return files;
}

int FrameWindowCount() {
    int count = 0;
    for (HWND frame = ::FindWindowExA(nullptr, nullptr, frameClass, nullptr); frame;
         frame = ::FindWindowExA(nullptr, frame, frameClass, nullptr))
        ++count;
    return count;
}

// A second start in the folder of a running client hands over to it: the
// running client's window comes back from the tray and the second start
// ends by itself with 0 before it writes anything. A client of another
// folder starts as ever.
TEST(ClientAsStaged, ASecondStartInTheSameFolderBringsTheRunningClientForwardAndEnds) {
    vesk::testing::registryGuard keepRegistry({{HKEY_CURRENT_USER, clientKey}});
    ASSERT_TRUE(vesk::testing::deleteTree(HKEY_CURRENT_USER, clientKey));
    hostRun first;
    PrepareFirstStart(first, "report\n");
    std::string settingsFile = first.folder() + "\\vesk.egg";
    ASSERT_TRUE(SetSavedValue(settingsFile, "MinimizeToTray", "(long)1"));
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(WaitForReport(first, 90000)) << "the probe did not report\n" << first.log();
    HWND frame = vesk::clientFrameOf(::GetProcessId(first.process()));
    ASSERT_TRUE(frame);
    ASSERT_TRUE(SendToFrame(frame, WM_SYSCOMMAND, SC_MINIMIZE));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(frame); }, 30000)) << "not hidden to the tray";

    const std::map<std::string, std::string> before = FolderFiles(first.folder());
    const std::string logBefore = first.log();
    ASSERT_TRUE(before.count("vesk.log") && before.count("vesk.egg"));
    EXPECT_EQ(vesk::testing::runProgram("\"" + first.folder() + "\\runtime.exe\"", 60000, first.folder()), 0ul)
        << "the second start did not end by itself with 0";
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(frame) && !::IsIconic(frame); }, 30000))
        << "the running client did not come back from the tray";
    EXPECT_TRUE(first.running());
    EXPECT_EQ(FrameWindowCount(), 1) << "a second main window";
    std::map<std::string, std::string> after = FolderFiles(first.folder());
    std::string logAfter = after["vesk.log"];
    EXPECT_EQ(logAfter.compare(0, logBefore.size(), logBefore), 0) << "the log was written over";
    std::string::size_type banner = logAfter.find("is up and running");
    EXPECT_EQ(logAfter.find("is up and running", banner + 1), std::string::npos) << "a second start logged";
    after.erase("vesk.log");
    std::map<std::string, std::string> unchanged = before;
    unchanged.erase("vesk.log");
    EXPECT_EQ(after, unchanged) << "the second start changed the folder's files";

    // Another folder is another client's.
    hostRun other;
    PrepareFirstStart(other, "report\n");
    ASSERT_TRUE(other.start());
    EXPECT_TRUE(WaitForReport(other, 90000)) << "a client of another folder did not start\n" << other.log();
    HWND otherFrame = vesk::clientFrameOf(::GetProcessId(other.process()));
    ASSERT_TRUE(otherFrame);
    EXPECT_NE(otherFrame, frame);
    ExitWithWholeSettings(other, otherFrame);

    std::string saved = ExitWithWholeSettings(first, frame);
    EXPECT_NE(saved.find("<MinimizeToTray>(long)1</MinimizeToTray>"), std::string::npos) << saved;
}

// ---- repainting what a layout change moves

const char dockAreaClass[] = "Pelloran:Dravik32:DockArea:1";
const char containerClass[] = "Pelloran:Dravik32:DockContainer:1";

BOOL CALLBACK CollectChild(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

std::vector<HWND> ChildrenOfClass(HWND parent, const char* className) {
    std::vector<HWND> all, found;
    ::EnumChildWindows(parent, &CollectChild, reinterpret_cast<LPARAM>(&all));
    for (HWND window : all) {
        char name[64] = "";
        ::GetClassNameA(window, name, sizeof name);
        if (::lstrcmpiA(name, className) == 0)  // class names are compared without case
            found.push_back(window);
    }
    return found;
}

HWND ContainerCaptioned(HWND frame, const std::string& caption) {
    for (HWND container : ChildrenOfClass(frame, containerClass)) {
        char text[64] = "";
        ::GetWindowTextA(container, text, sizeof text);
        if (caption == text)
            return container;
    }
    return nullptr;
}

// The four dock areas lie inside the frame's client area and none overlaps
// another.
void ExpectAreasApart(HWND frame, const std::string& when) {
    RECT client;
    ::GetClientRect(frame, &client);
    ::MapWindowPoints(frame, nullptr, reinterpret_cast<POINT*>(&client), 2);
    std::vector<RECT> areas;
    for (HWND area : ChildrenOfClass(frame, dockAreaClass)) {
        RECT r;
        ::GetWindowRect(area, &r);
        EXPECT_TRUE(r.left >= client.left && r.top >= client.top && r.right <= client.right &&
                    r.bottom <= client.bottom)
            << when << ": an area at " << Describe(r) << " outside " << Describe(client);
        for (const RECT& other : areas) {
            RECT both;
            EXPECT_FALSE(::IntersectRect(&both, &r, &other))
                << when << ": areas at " << Describe(r) << " and " << Describe(other) << " overlap";
        }
        areas.push_back(r);
    }
    EXPECT_EQ(areas.size(), 4u) << when;
}

// The reset tool's settings with the frame's saved size replaced.
void SaveFrameSize(const std::string& settingsFile, int width, int height) {
    ASSERT_TRUE(SetSavedValue(settingsFile, "FrameWnd.Right", "(long)" + std::to_string(width)));
    ASSERT_TRUE(SetSavedValue(settingsFile, "FrameWnd.Bottom", "(long)" + std::to_string(height)));
}

void Resize(HWND frame, int width, int height) {
    ::SetWindowPos(frame, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Docking is locked in the reset tool's layout: the search history's
// gripper is there once it is unlocked.
void DragSearchHistoryToTheRight(HWND frame) {
    HWND history = ContainerCaptioned(frame, "Search History");
    ASSERT_TRUE(history);
    RECT client, own;
    ::GetClientRect(frame, &client);
    ::MapWindowPoints(frame, nullptr, reinterpret_cast<POINT*>(&client), 2);
    ::GetWindowRect(history, &own);
    ASSERT_TRUE(vesk::testing::PostDrag(history, POINT{40, 5}, POINT{client.right - 60 - own.left, 60}));
    // The drag is posted: it is over once the search history has moved.
    for (int waited = 0; waited < 100 && ::GetWindowRect(history, &own) && own.left < client.left + 300; ++waited)
        ::Sleep(50);
}

// The first list shown inside the window.
HWND ListIn(HWND parent) {
    std::vector<HWND> lists = vesk::testing::VisibleDescendants(parent, WC_LISTVIEWA);
    return lists.empty() ? nullptr : lists.front();
}

// The result window (the frame's child window), null when it is closed.
HWND ResultChild(HWND frame) {
    std::vector<HWND> children = vesk::testing::VisibleDescendants(frame, "Pelloran:Dravik32:ClientChild:1");
    return children.empty() ? nullptr : children.front();
}

// A column dragged by its header's title, from a point of the first one
// shown, over the given distance, as a user drags it.
void DragColumn(HWND list, int by) {
    HWND header = list ? reinterpret_cast<HWND>(::SendMessageA(list, LVM_GETHEADER, 0, 0)) : nullptr;
    ASSERT_TRUE(header) << "no list header";
    RECT place;
    ASSERT_TRUE(::GetWindowRect(header, &place));
    POINT from = {20, (place.bottom - place.top) / 2};
    ASSERT_TRUE(vesk::testing::DragCaptured(header, from, POINT{from.x + by, from.y}, 30000))
        << "the header did not take the drag";
}

TEST(ClientAsStaged, ASizeSavedOnABiggerScreenIsCutToTheWorkAreaItOpensOn) {
    vesk::testing::registryGuard keepRegistry({{HKEY_CURRENT_USER, clientKey}});
    ASSERT_TRUE(vesk::testing::deleteTree(HKEY_CURRENT_USER, clientKey));
    hostRun run;
    PrepareFirstStart(run, "report\nclose\n");
    SaveFrameSize(run.folder() + "\\vesk.egg", 4000, 3000);
    ASSERT_TRUE(run.run("", 90000)) << "the client did not end\n" << run.log();
    EXPECT_EQ(run.exitCode(), 0ul);
    probeReport report = ReadProbeReport(run.folder());
    ASSERT_TRUE(report.done) << run.log();
    RECT frame = FrameRect(report);
    MONITORINFO screen = {};
    screen.cbSize = sizeof screen;
    ASSERT_TRUE(::GetMonitorInfoA(::MonitorFromRect(&frame, MONITOR_DEFAULTTONEAREST), &screen));
    const RECT& work = screen.rcWork;
    EXPECT_TRUE(frame.left >= work.left && frame.top >= work.top && frame.right <= work.right &&
                frame.bottom <= work.bottom)
        << "the frame at " << Describe(frame) << ", the work area " << Describe(work);
    ExpectDockedWindowsInside(report, frame);
}

RECT WorkAreaOf(const RECT& place) {
    MONITORINFO screen = {};
    screen.cbSize = sizeof screen;
    ::GetMonitorInfoA(::MonitorFromRect(&place, MONITOR_DEFAULTTONEAREST), &screen);
    return screen.rcWork;
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The probe reports the window floating with at least 40 by 16 pixels of
// its caption strip in the work area; shown is that part.
::testing::AssertionResult FloatingCaptionInView(const probeReport& report, const char* caption, const RECT& work,
                                                 RECT& shown) {
    const dockLine* floating = FindDock(report, caption);
    RECT place = {};
    if (!floating || floating->side != 0 || !ParseRect(floating->rect, place))
        return ::testing::AssertionFailure() << caption << " is not reported floating";
    RECT captionStrip = {place.left, place.top, place.right, place.top + 16};
    if (!::IntersectRect(&shown, &captionStrip, &work) || shown.right - shown.left < 40 ||
        shown.bottom - shown.top < 16)
        return ::testing::AssertionFailure()
               << caption << " at " << floating->rect << ", the work area " << Describe(work);
    return ::testing::AssertionSuccess();
}

// A layout saved for other screens: the statistics window floating far
// beyond this screen, the audio toolbar far before it (a second monitor that
// is gone), and the host window docked taller than any screen. The frame
// opens within the work area with its status bar in sight, the two floating
// windows each show enough of their captions to be dragged, a floating
// window in view comes back exactly where it was, and so it stays after an
// Exit and a second start.
TEST(ClientAsStaged, ALayoutSavedForOtherScreensOpensWhereItCanBeSeenAndReached) {
    vesk::testing::registryGuard keepRegistry({{HKEY_CURRENT_USER, clientKey}});
    ASSERT_TRUE(vesk::testing::deleteTree(HKEY_CURRENT_USER, clientKey));
    hostRun run;
    PrepareFirstStart(run, "report\n");
    const std::pair<const char*, const char*> saved[] = {
        {"StatWnd.DockArea", "(long)0"},         {"StatWnd.Left", "(long)5000"},
        {"StatWnd.Top", "(long)5000"},           {"StatWnd.Right", "(long)5400"},
        {"StatWnd.Bottom", "(long)5300"},        {"AudioTB.DockArea", "(long)0"},
        {"AudioTB.Left", "(long)-4000"},         {"AudioTB.Top", "(long)-4000"},
        {"AudioTB.Right", "(long)-3600"},        {"AudioTB.Bottom", "(long)-3950"},
        {"TransferWnd.DockArea", "(long)0"},     {"TransferWnd.Left", "(long)100"},
        {"TransferWnd.Top", "(long)120"},        {"TransferWnd.Right", "(long)600"},
        {"TransferWnd.Bottom", "(long)420"},     {"HostWnd.DockHorizontal.Bottom", "(long)100000"},
    };
    for (const auto& [key, typed] : saved)
        ASSERT_TRUE(SetSavedValue(run.folder() + "\\vesk.egg", key, typed)) << key;

    for (const char* start : {"first start", "second start"}) {
        SCOPED_TRACE(start);
        ::DeleteFileA((run.folder() + "\\uiprobe.report").c_str());  // the last start's
        HWND frame = StartedFrame(run);
        ASSERT_TRUE(frame);
        probeReport report = ReadProbeReport(run.folder());
        RECT placed = FrameRect(report);
        RECT work = WorkAreaOf(placed);
        EXPECT_TRUE(Inside(placed, work))
            << "the frame at " << Describe(placed) << ", the work area " << Describe(work);
        HWND status = ::FindWindowExA(frame, nullptr, STATUSCLASSNAMEA, nullptr);
        RECT statusPlace = {};
        ASSERT_TRUE(status && ::GetWindowRect(status, &statusPlace));
        EXPECT_TRUE(::IsWindowVisible(status));
        EXPECT_TRUE(Inside(statusPlace, work)) << "the status bar at " << Describe(statusPlace);
        ExpectDockedWindowsInside(report, placed);

        std::vector<std::pair<std::string, POINT>> captionPoints;
        for (const char* caption : {"Statistics", "Audio Player"}) {
            RECT shown = {};
            ASSERT_TRUE(FloatingCaptionInView(report, caption, work, shown));
            captionPoints.push_back({caption, POINT{(shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2}});
        }
        // In sight: not under the frame, at the start and after a click in
        // it, which gives the frame the keyboard.
        for (const char* moment : {"at the start", "after a click in the frame"}) {
            SCOPED_TRACE(moment);
            if (std::string(moment) != "at the start") {
                ASSERT_TRUE(vesk::testing::PostClick(ListIn(ContainerCaptioned(frame, "Hosts")), POINT{40, 40}));
            }
            vesk::testing::CaptureSettled(frame);
            for (const auto& [caption, point] : captionPoints) {
                HWND hit = ::WindowFromPoint(point);
                HWND floating = ::FindWindowA("Pelloran:Dravik32:DockWindow:1", caption.c_str());
                EXPECT_TRUE(floating && hit && ::GetAncestor(hit, GA_ROOT) == floating)
                    << caption << " is covered at " << point.x << "," << point.y << " by "
                    << vesk::testing::WindowCaptionOf(::GetAncestor(hit, GA_ROOT));
            }
        }
        const dockLine* inView = FindDock(report, "Transfer Window");
        ASSERT_TRUE(inView);
        EXPECT_EQ(inView->side, 0);
        EXPECT_EQ(inView->rect, "100,120,600,420");
        ExitWithWholeSettings(run, frame);
    }
}

// Floating windows saved with no size, or an inverted one (a hand-edited or
// damaged settings file), open at least as large as the system lets a
// window be, with their captions in sight.
TEST(ClientAsStaged, FloatingWindowsSavedWithNoSizeOpenInSight) {
    vesk::testing::registryGuard keepRegistry({{HKEY_CURRENT_USER, clientKey}});
    ASSERT_TRUE(vesk::testing::deleteTree(HKEY_CURRENT_USER, clientKey));
    hostRun run;
    PrepareFirstStart(run, "report\n");
    const std::pair<const char*, const char*> saved[] = {
        {"StatWnd.DockArea", "(long)0"},     {"StatWnd.Left", "(long)5000"},      {"StatWnd.Top", "(long)5000"},
        {"StatWnd.Right", "(long)5000"},     {"StatWnd.Bottom", "(long)5000"},    {"AudioTB.DockArea", "(long)0"},
        {"AudioTB.Left", "(long)2000"},      {"AudioTB.Top", "(long)300"},        {"AudioTB.Right", "(long)1900"},
        {"AudioTB.Bottom", "(long)250"},     {"TransferWnd.DockArea", "(long)0"}, {"TransferWnd.Left", "(long)600"},
        {"TransferWnd.Top", "(long)2000"},   {"TransferWnd.Right", "(long)600"},  {"TransferWnd.Bottom", "(long)2000"},
    };
    for (const auto& [key, typed] : saved)
        ASSERT_TRUE(SetSavedValue(run.folder() + "\\vesk.egg", key, typed)) << key;

    HWND frame = StartedFrame(run);
    ASSERT_TRUE(frame);
    probeReport report = ReadProbeReport(run.folder());
    RECT work = WorkAreaOf(FrameRect(report));
    for (const char* caption : {"Statistics", "Audio Player", "Transfer Window"}) {
        RECT shown = {};
        EXPECT_TRUE(FloatingCaptionInView(report, caption, work, shown));
    }
    ExitWithWholeSettings(run, frame);
}

// The query box grows with the screen's DPI (its font does): the search
// bar grows with it, so that the window docked below leaves its text
// whole. Run also as on a 144-DPI screen.
TEST(ClientAsStaged, TheSearchBoxLiesWithinItsBar) {
    vesk::testing::registryGuard keepRegistry({{HKEY_CURRENT_USER, clientKey}});
    ASSERT_TRUE(vesk::testing::deleteTree(HKEY_CURRENT_USER, clientKey));
    hostRun run;
    PrepareFirstStart(run, "report\n");
    HWND frame = StartedFrame(run);
    ASSERT_TRUE(frame);
    HWND bar = ContainerCaptioned(frame, "Search Bar");
    HWND box = bar ? ::FindWindowExA(bar, nullptr, WC_COMBOBOXEXA, nullptr) : nullptr;
    HWND below = ContainerCaptioned(frame, "Search History");
    RECT barPlace = {}, boxPlace = {}, belowPlace = {};
    ASSERT_TRUE(box && below && ::GetWindowRect(bar, &barPlace) && ::GetWindowRect(box, &boxPlace) &&
                ::GetWindowRect(below, &belowPlace));
    EXPECT_TRUE(Inside(boxPlace, barPlace)) << "the box at " << Describe(boxPlace) << ", its bar at " << Describe(barPlace);
    EXPECT_GE(belowPlace.top, boxPlace.bottom) << "the search history at " << Describe(belowPlace);
    ExitWithWholeSettings(run, frame);
}

TEST(ClientAsStaged, EveryLayoutChangeShowsWithoutAForcedRedraw) {
    vesk::testing::registryGuard keepRegistry({{HKEY_CURRENT_USER, clientKey}});
    ASSERT_TRUE(vesk::testing::deleteTree(HKEY_CURRENT_USER, clientKey));
    hostRun run;
    PrepareFirstStart(run, "report\n");
    // A size saved smaller than the docked layout needs, as earlier
    // versions could save it.
    SaveFrameSize(run.folder() + "\\vesk.egg", 420, 300);
    HWND frame = StartedFrame(run);
    ASSERT_TRUE(frame);
    RECT started;
    ::GetWindowRect(frame, &started);
    EXPECT_GT(started.right - started.left, 420) << "the saved size grows to what the layout needs";
    EXPECT_GT(started.bottom - started.top, 300) << "the saved size grows to what the layout needs";
    ExpectAreasApart(frame, "first start");
    ::SetWindowPos(frame, nullptr, 20, 30, 1000, 720, SWP_NOZORDER | SWP_NOACTIVATE);

    std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"start", [] {}},
        {"maximize", [&] { SendToFrame(frame, WM_SYSCOMMAND, SC_MAXIMIZE); }},
        {"restore", [&] { SendToFrame(frame, WM_SYSCOMMAND, SC_RESTORE); }},
    };
    // The View menu's windows, toolbars, audio toolbar and status bar: each
    // hidden and shown again.
    for (int command : {40035, 40036, 40037, 40038, 40062, 40063, 40064, 40065, 40069, 40061})
        for (const char* what : {"hide-", "show-"})
            changes.push_back({what + std::to_string(command), [=] { SendToFrame(frame, WM_COMMAND, command); }});
    changes.push_back({"unlock-docking", [&] { SendToFrame(frame, WM_COMMAND, 40056); }});
    changes.push_back({"drag-search-history", [&] { DragSearchHistoryToTheRight(frame); }});
    changes.push_back({"lock-docking", [&] { SendToFrame(frame, WM_COMMAND, 40056); }});
    changes.push_back({"small", [&] { Resize(frame, 420, 300); }});
    changes.push_back({"large", [&] { Resize(frame, 1280, 1024); }});
    changes.push_back({"back", [&] { Resize(frame, 1000, 720); }});
    // A column of each kind of list moved by its header: the result list,
    // the search history and the transfer window.
    changes.push_back({"drag-result-column", [&] { DragColumn(ListIn(ResultChild(frame)), 120); }});
    changes.push_back({"drag-history-column", [&] { DragColumn(ListIn(ContainerCaptioned(frame, "Search History")), 120); }});
    changes.push_back({"drag-transfer-column", [&] { DragColumn(ListIn(ContainerCaptioned(frame, "Transfer Window")), 120); }});

    int step = 0;
    for (const auto& [name, change] : changes) {
        change();
        vesk::testing::redrawCheck check = vesk::testing::CheckAgainstRedraw(frame);
        char number[8];
        std::snprintf(number, sizeof number, "%02d", ++step);
        std::string shot = std::string("repaint-") + number + "-" + name;
        EXPECT_TRUE(vesk::testing::WritePngFile(ShotPath(shot), check.settled)) << shot;
        EXPECT_TRUE(check.same) << name << ": " << check.differing << " pixels differ in " << Describe(check.box)
                                << ", see " << shot << "-redrawn.png";
        if (!check.same)
            vesk::testing::WritePngFile(ShotPath(shot + "-redrawn"), check.redrawn);
        if (name == "small")
            ExpectAreasApart(frame, name);
    }
    RECT history = {}, client = {};
    ::GetWindowRect(ContainerCaptioned(frame, "Search History"), &history);
    ::GetClientRect(frame, &client);
    ::MapWindowPoints(frame, nullptr, reinterpret_cast<POINT*>(&client), 2);
    EXPECT_GT(history.left, (client.left + client.right) / 2) << "the search history was dragged to the right";

    std::string saved = ExitWithWholeSettings(run, frame);
    // The result list's first column, dragged to the right, keeps its place.
    EXPECT_NE(saved.find("<ResultLV.State.Order>(long)"), std::string::npos) << "the result list's columns were not saved";
    EXPECT_EQ(saved.find("<ResultLV.State.Order>(long)0<"), std::string::npos) << "the moved column was saved in its old place";
}

// ---- the search history

std::string CaptionOf(HWND window) {
    char text[300] = "";
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

// Waits (with a long bound) for the frame's title; true when it came.
bool AwaitCaption(HWND frame, const std::string& wanted) {
    for (DWORD waited = 0; waited < 60000 && CaptionOf(frame) != wanted; waited += 50)
        ::Sleep(50);
    return CaptionOf(frame) == wanted;
}

// Two searches typed into the search bar without a network (the client
// never connects), then each chosen in the search history by a click or by
// Enter on its row: the frame's title names the search shown. After the
// result window is closed, choosing a row opens it again.
TEST(ClientAsStaged, AHistoryRowShowsItsSearchUnderItsNameAndOpensAClosedResultWindowAgain) {
    vesk::testing::registryGuard keepRegistry({{HKEY_CURRENT_USER, clientKey}});
    ASSERT_TRUE(vesk::testing::deleteTree(HKEY_CURRENT_USER, clientKey));
    hostRun run;
    PrepareFirstStart(run, "report\n");
    HWND frame = StartedFrame(run);
    ASSERT_TRUE(frame);
    const std::string title = CaptionOf(frame);
    HWND queryBox = nullptr;
    for (HWND box : vesk::testing::VisibleDescendants(frame, "ComboBoxEx32"))
        if (::GetDlgCtrlID(box) == 1002 && !vesk::testing::VisibleDescendants(box, "Edit").empty())
            queryBox = vesk::testing::VisibleDescendants(box, "Edit").front();
    ASSERT_TRUE(queryBox) << "no search box";
    for (const char* query : {"alpha words", "beta words"}) {
        DWORD_PTR answer = 0;
        ASSERT_TRUE(::SendMessageTimeoutA(queryBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(query), SMTO_ABORTIFHUNG,
                                          10000, &answer));
        ASSERT_TRUE(vesk::testing::PostKey(queryBox, VK_RETURN));
        ASSERT_TRUE(AwaitCaption(frame, title + " - [" + query + "]")) << CaptionOf(frame);
    }
    HWND history = ListIn(ContainerCaptioned(frame, "Search History"));
    ASSERT_TRUE(history) << "no search history";
    // The first row lies right below the list's header.
    RECT heading;
    ASSERT_TRUE(::GetWindowRect(reinterpret_cast<HWND>(::SendMessageA(history, LVM_GETHEADER, 0, 0)), &heading));
    POINT firstRow = {heading.left + 10, heading.bottom + 4};
    ASSERT_TRUE(::ScreenToClient(history, &firstRow));

    ASSERT_TRUE(vesk::testing::PostClick(history, firstRow));
    EXPECT_TRUE(AwaitCaption(frame, title + " - [alpha words]")) << "a click on the first row: " << CaptionOf(frame);
    const struct {
        int key;
        const char* shown;
    } keys[] = {{VK_DOWN, "beta words"}, {VK_UP, "alpha words"}};
    for (const auto& k : keys) {
        ASSERT_TRUE(vesk::testing::PostKey(history, k.key));
        ASSERT_TRUE(vesk::testing::PostKey(history, VK_RETURN));
        EXPECT_TRUE(AwaitCaption(frame, title + " - [" + k.shown + "]")) << "Enter on a row: " << CaptionOf(frame);
    }

    // Closed as Ctrl+F4 closes it.
    HWND results = ResultChild(frame);
    ASSERT_TRUE(results);
    ASSERT_TRUE(::PostMessageA(results, WM_SYSCOMMAND, SC_CLOSE, 0));
    for (int waited = 0; waited < 1200 && ::IsWindow(results); ++waited)
        ::Sleep(50);
    ASSERT_FALSE(::IsWindow(results)) << "the result window did not close";
    ASSERT_TRUE(vesk::testing::PostKey(history, VK_DOWN));
    ASSERT_TRUE(vesk::testing::PostKey(history, VK_RETURN));
    EXPECT_TRUE(AwaitCaption(frame, title + " - [beta words]")) << "Enter on a row once it was closed: " << CaptionOf(frame);
    HWND reopened = ResultChild(frame);
    ASSERT_TRUE(reopened) << "the result window did not open again";
    EXPECT_TRUE(::IsZoomed(reopened));
    EXPECT_TRUE(ListIn(reopened)) << "no result list in it";
    vesk::testing::redrawCheck check = vesk::testing::CheckAgainstRedraw(frame);
    EXPECT_TRUE(vesk::testing::WritePngFile(ShotPath("history-reopened"), check.settled));
    EXPECT_TRUE(check.same) << check.differing << " pixels differ in " << Describe(check.box);
    ExitWithWholeSettings(run, frame);
}

// ---- the saved layout, start after start

const char dockWindowClass[] = "Pelloran:Dravik32:DockWindow:1";
const WPARAM lockDockingCommand = 40056;

RECT RectOf(HWND window) {
    RECT r = {};
    ::GetWindowRect(window, &r);
    return r;
}

BOOL CALLBACK CollectTopWindow(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

// The frame's dock windows that float: shown top windows that it owns.
std::vector<HWND> FloatingDockWindows(HWND frame) {
    std::vector<HWND> all, floating;
    ::EnumWindows(&CollectTopWindow, reinterpret_cast<LPARAM>(&all));
    for (HWND window : all) {
        char name[64] = "";
        ::GetClassNameA(window, name, sizeof name);
        if (std::string(name) == dockWindowClass && ::IsWindowVisible(window) &&
            ::GetWindow(window, GW_OWNER) == frame)
            floating.push_back(window);
    }
    return floating;
}

// Where each dock window shows, as a user sees it: a docked one's content
// from the frame's top left corner, a floating one on the screen.
std::vector<std::string> DockPlaces(HWND frame) {
    RECT origin = RectOf(frame);
    std::vector<std::string> places;
    for (HWND container : ChildrenOfClass(frame, containerClass)) {
        if (!::IsWindowVisible(container))
            continue;
        RECT r = RectOf(container);
        ::OffsetRect(&r, -origin.left, -origin.top);
        places.push_back(CaptionOf(container) + " docked at " + Describe(r));
    }
    for (HWND window : FloatingDockWindows(frame))
        places.push_back(CaptionOf(window) + " floating at " + Describe(RectOf(window)));
    std::sort(places.begin(), places.end());
    return places;
}

// The first line where two settings texts differ, to show in a failure.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
    std::istringstream a(expected), b(actual);
    std::string lineA, lineB;
    for (int line = 1;; ++line) {
        bool moreA = static_cast<bool>(std::getline(a, lineA)), moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB)
            return "the same";
        if (!moreA || !moreB || lineA != lineB)
            return "line " + std::to_string(line) + ": expected \"" + (moreA ? lineA : "") + "\", saved \"" +
                   (moreB ? lineB : "") + "\"";
    }
}

// Starts the client in the run's folder, takes where its dock windows show
// once the probe reported, and exits from the menu: the saved text.
std::string StartAndExit(hostRun& run, std::vector<std::string>& places) {
    ::DeleteFileA((run.folder() + "\\uiprobe.report").c_str());
    if (!run.start()) {
        ADD_FAILURE() << "the client did not start";
        return "";
    }
    bool reported = WaitForReport(run, 90000);
    HWND frame = ::FindWindowA(frameClass, nullptr);
    if (!reported || !frame) {
        ADD_FAILURE() << "the probe did not report\n" << run.log();
        run.finish(exitBoundMs);
        return "";
    }
    places = DockPlaces(frame);
    return ExitWithWholeSettings(run, frame);
}

// A start whose Exit is posted the moment its main window shows, before
// anything else is waited for; the settings it saves.
std::string StartAndExitAtOnce(hostRun& run) {
    if (!run.start()) {
        ADD_FAILURE() << "the client did not start";
        return "";
    }
    HWND frame = nullptr;
    DWORD process = ::GetProcessId(run.process());
    for (ULONGLONG end = ::GetTickCount64() + 90000; !frame && ::GetTickCount64() < end; ::Sleep(1)) {
        HWND found = vesk::clientFrameOf(process);
        if (found && ::IsWindowVisible(found))
            frame = found;
    }
    if (!frame) {
        ADD_FAILURE() << "no main window showed\n" << run.log();
        run.finish(exitBoundMs);
        return "";
    }
    return ExitWithWholeSettings(run, frame);
}

// What an earlier version left after a few starts from the reset tool's
// settings: the statistics and transfer windows' docked rectangles moved
// further down and right at each start.
void LeaveAsAnEarlierVersion(const std::string& settingsFile) {
    const std::pair<const char*, long> drifted[] = {
        {"StatWnd.DockHorizontal.Left", 20},         {"StatWnd.DockHorizontal.Top", 2662},
        {"StatWnd.DockHorizontal.Right", 1012},      {"StatWnd.DockHorizontal.Bottom", 2802},
        {"TransferWnd.DockHorizontal.Left", 520},    {"TransferWnd.DockHorizontal.Top", 2456},
        {"TransferWnd.DockHorizontal.Right", 1012},  {"TransferWnd.DockHorizontal.Bottom", 2656},
    };
    for (const auto& [key, value] : drifted)
        ASSERT_TRUE(SetSavedValue(settingsFile, key, "(long)" + std::to_string(value))) << key;
}

// From the second start on, a start and Exit with nothing changed shows the
// same layout and leaves the settings file as it was, byte for byte; so
// does an Exit posted the moment the main window shows, and a start from a
// file an earlier version left.
TEST(ClientAsStaged, AfterTheFirstStartEachStartAndExitLeavesTheSettingsAsTheyWere) {
    vesk::testing::registryGuard keepRegistry({{HKEY_CURRENT_USER, clientKey}});
    ASSERT_TRUE(vesk::testing::deleteTree(HKEY_CURRENT_USER, clientKey));
    hostRun run;
    PrepareFirstStart(run, "report\n");
    std::vector<std::string> settledPlaces;
    // The first start after the reset tool may fill values in.
    std::string settled = StartAndExit(run, settledPlaces);
    ASSERT_FALSE(settled.empty());
    ASSERT_FALSE(settledPlaces.empty());
    struct {
        const char* name;
        bool earlierVersion;
        bool exitAtOnce;  // posted the moment the main window shows
    } cases[] = {{"second start", false, false},
                 {"third start", false, false},
                 {"an Exit the moment the window shows", false, true},
                 {"fourth start", false, false},
                 {"from a file an earlier version left", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.earlierVersion) {
            ASSERT_TRUE(vesk::testing::writeFile(run.folder() + "\\vesk.egg", settled));
            LeaveAsAnEarlierVersion(run.folder() + "\\vesk.egg");
            ASSERT_FALSE(HasFatalFailure());
        }
        std::vector<std::string> places;
        std::string saved = c.exitAtOnce ? StartAndExitAtOnce(run) : StartAndExit(run, places);
        if (!c.exitAtOnce) {
            EXPECT_EQ(places, settledPlaces);
        }
        EXPECT_TRUE(saved == settled) << FirstDifference(settled, saved);
    }
}

// A gripper or caption drag, posted as the mouse sends it; waits until it
// moved what it should.
void DragAndWait(HWND window, POINT from, POINT to, HWND moves, const char* what) {
    RECT before = RectOf(moves);
    ASSERT_TRUE(vesk::testing::PostDrag(window, from, to)) << what;
    // Posted input is handled in its turn: wait for what it changes.
    EXPECT_TRUE(WaitUntil(
        [&] {
            RECT now = RectOf(moves);
            return ::IsWindowVisible(moves) && !::EqualRect(&now, &before);
        },
        60000))
        << what << " moved nothing";
}

// What a user moves comes back where it was left: a toolbar dragged along
// its row, the row of hosts and transfers made taller and the gap between
// them moved, a toolbar dragged off its row to float and its floating
// window moved. The next start and Exit leave the file as it was saved.
TEST(ClientAsStaged, WindowsTheUserMovedComeBackWhereTheyWereLeft) {
    vesk::testing::registryGuard keepRegistry({{HKEY_CURRENT_USER, clientKey}});
    ASSERT_TRUE(vesk::testing::deleteTree(HKEY_CURRENT_USER, clientKey));
    hostRun run;
    PrepareFirstStart(run, "report\n");
    HWND frame = StartedFrame(run);
    ASSERT_TRUE(frame);
    // Docking is locked in the reset tool's layout: unlocked, the grippers
    // are there.
    ASSERT_TRUE(SendToFrame(frame, WM_COMMAND, lockDockingCommand));

    HWND connect = ContainerCaptioned(frame, "Connect");
    ASSERT_TRUE(connect);
    LONG grip = (RectOf(connect).bottom - RectOf(connect).top) / 2;
    DragAndWait(connect, POINT{5, grip}, POINT{125, grip}, connect, "a toolbar along its row");

    HWND hosts = ContainerCaptioned(frame, "Hosts");
    ASSERT_TRUE(hosts);
    HWND bottomArea = ::GetParent(hosts);
    RECT area = RectOf(bottomArea);
    DragAndWait(bottomArea, POINT{300, 2}, POINT{300, -43}, hosts, "the row's sizer");
    RECT host = RectOf(hosts);
    POINT gap = {host.right + 1 - area.left, (host.top + host.bottom) / 2 - area.top};
    DragAndWait(bottomArea, gap, POINT{gap.x + 150, gap.y}, hosts, "the gap between hosts and transfers");

    HWND view = ContainerCaptioned(frame, "View");
    ASSERT_TRUE(view);
    RECT mdi = RectOf(ChildrenOfClass(frame, "MDICLIENT").at(0));
    RECT bar = RectOf(view);
    POINT middle = {(mdi.left + mdi.right) / 2 - bar.left, (mdi.top + mdi.bottom) / 2 - bar.top};
    ASSERT_TRUE(vesk::testing::PostDrag(view, POINT{5, (bar.bottom - bar.top) / 2}, middle));
    ASSERT_TRUE(WaitUntil([&] { return FloatingDockWindows(frame).size() == 1; }, 60000))
        << "the toolbar did not float";
    HWND floating = FloatingDockWindows(frame).at(0);
    EXPECT_EQ(CaptionOf(floating), "View");
    RECT window = RectOf(floating);
    POINT client = {0, 0};
    ::ClientToScreen(floating, &client);
    POINT caption = {40, (client.y - window.top) / 2};
    DragAndWait(floating, caption, POINT{caption.x + 60, caption.y + 30}, floating, "the floating window");

    std::vector<std::string> moved = DockPlaces(frame);
    std::string saved = ExitWithWholeSettings(run, frame);
    std::vector<std::string> places;
    std::string again = StartAndExit(run, places);
    EXPECT_EQ(places, moved);
    EXPECT_TRUE(again == saved) << FirstDifference(saved, again);
}

}  // namespace
}  // namespace vesk::ui::test
