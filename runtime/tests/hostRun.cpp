/*
 * Stages one run of runtime.exe. The constructor copies the program and its DLLs from the stage
 * folder into a fresh temporary folder and makes plugins\, and the add methods fill plugins\.
 * start and finish launch the process with that folder as its current directory and collect its
 * exit code. process_ and exitCode_ are the only state kept between calls: start refuses while a
 * process is held, and finish closes and clears it, so one folder can be run again. The log
 * helpers read vesk.log from the folder, and entering, exiting and unhandled build the console's
 * lifecycle lines that tests search for.
 */
#include "runtime/tests/hostRun.h"

#include <cstdio>

#include <stdexcept>

namespace vesk::test {

namespace {

// The program comes first, then each DLL name the test support lists.
std::vector<std::string> programFiles() {
    std::vector<std::string> files{"runtime.exe"};
    for (const std::string& dll : testing::runtimeDllNames())
        files.push_back(dll);
    return files;
}

}  // namespace

// Throws rather than returning, so a folder missing any program file stops the test at
// construction instead of failing later in an odd way.
hostRun::hostRun() {
    for (const std::string& name : programFiles())
        if (!testing::copyFile(testing::stageDir() + "\\" + name, dir_.file(name)))
            throw std::runtime_error(std::string("cannot copy ") + name);
    if (!CreateDirectoryA(dir_.file("plugins").c_str(), nullptr))
        throw std::runtime_error("cannot make the plugins folder");
}

bool hostRun::addStagedModule(const std::string& name) {
    return testing::copyFile(testing::stageDir() + "\\plugins\\" + name, dir_.file("plugins\\" + name));
}

bool hostRun::addFixtureModule(const std::string& fixture, const std::string& as) {
    return testing::copyFile(testing::fixturesDir() + "\\" + fixture, dir_.file("plugins\\" + as));
}

// Both the copied fixture and name.script must succeed; the script is not written when the copy
// fails.
bool hostRun::addScriptedModule(const std::string& name, const std::string& script) {
    return addFixtureModule("scripted.vkm", name + ".vkm") &&
           testing::writeFile(dir_.file("plugins\\" + name + ".script"), script);
}

// A zero wait means a client still running here is killed at once, then reported since its exit
// code is 99.
hostRun::~hostRun() {
    if (process_)
        finish(0);
}

bool hostRun::run(const std::string& commandLine, DWORD timeoutMs) {
    return start(commandLine) && finish(timeoutMs);
}

bool hostRun::start(const std::string& commandLine) {
    if (process_)
        return false;
    std::string program = dir_.file("runtime.exe");
    // The program path is quoted so spaces in the temporary folder survive, e.g. "C:\t\a
    // b\runtime.exe" -x.
    std::string line = "\"" + program + "\"" + (commandLine.empty() ? "" : " " + commandLine);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // The folder is the process's current directory, which is where the host looks for plugins\,
    // vesk.log and its claim.
    if (!CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, dir_.path().c_str(),
                        &startup, &process))
        return false;
    // Only the process handle is waited on; the thread handle is closed at once.
    CloseHandle(process.hThread);
    process_ = process.hProcess;
    // STILL_ACTIVE stands until finish reads the real code.
    exitCode_ = STILL_ACTIVE;
    return true;
}

bool hostRun::finish(DWORD timeoutMs) {
    if (!process_)
        return false;
    // Only a signalled wait counts as an end of its own; a timeout or a failed wait both lead to
    // the kill.
    bool ended = WaitForSingleObject(process_, timeoutMs) == WAIT_OBJECT_0;
    if (!ended) {
        // 99 marks a killed run; the 10 s wait lets the termination complete before the exit code
        // is read.
        TerminateProcess(process_, 99);
        WaitForSingleObject(process_, 10000);
    }
    GetExitCodeProcess(process_, &exitCode_);
    CloseHandle(process_);
    process_ = nullptr;
    // Any nonzero code, 99 from a kill included, prints the log tail while the folder still
    // exists.
    if (exitCode_ != 0)
        reportEnd();
    // The result tells whether the process ended by itself, not whether it succeeded; the code is
    // in exitCode().
    return ended;
}

void hostRun::reportEnd() const {
    // The folder goes with the test: what tells why the client ended so
    // (an access violation ends it with 0xC0000005, which Wine passes on
    // as 5) is shown while it is still there. Wine's own lines came on
    // this program's error output already.
    std::vector<std::string> lines = logLines();
    // With 100 lines in the log, printing starts at index 60; a log of 40 lines or fewer prints
    // whole.
    std::size_t from = lines.size() > reportedLogLines ? lines.size() - reportedLogLines : 0;
    std::fprintf(stderr, "runtime.exe in %s ended with %lu (0x%08lX); the end of its vesk.log:\n",
                 dir_.path().c_str(), static_cast<unsigned long>(exitCode_), static_cast<unsigned long>(exitCode_));
    for (std::size_t i = from; i < lines.size(); ++i)
        std::fprintf(stderr, "  %s\n", lines[i].c_str());
    std::fflush(stderr);
}

bool hostRun::stopByFile(DWORD timeoutMs) {
    if (!process_)
        return false;
    // The write's result is not checked; if the file cannot be written, finish simply waits out
    // the time and kills.
    testing::writeFile(path("stop"), "");
    return finish(timeoutMs);
}

std::string hostRun::log() const { return testing::readFile(dir_.file("vesk.log")); }

std::vector<std::string> hostRun::logLines() const {
    std::vector<std::string> lines;
    std::string text = log();
    size_t start = 0;
    // Lines end only at "\r\n"; a lone "\n" stays inside its line.
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start));  // an unterminated last line
    return lines;
}

std::string entering(const std::string& entry, const std::string& module) {
    return "[*] entering :: " + entry + "() :: " + module;
}

std::string exiting(const std::string& entry, const std::string& module, bool success) {
    return "[*] exiting  :: " + entry + "() :: " + module + (success ? "  [SUCCESS]" : "  [FAILED]");
}

std::string unhandled(const std::string& entry, const std::string& module) {
    return "[*] unhandled exception :: " + entry + "() :: " + module;
}

}  // namespace vesk::test
