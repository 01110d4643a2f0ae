/*
 * Starts another program with CreateProcessA, waits up to a timeout for it to end, ends it when it
 * has not, and returns a programRun holding either its exit code or the outcome and system error
 * that explain why there is none. The output-capturing runProgram creates a file in a temporary
 * folder, passes its handle to the child as standard output, and reads the file back after the
 * run. describe turns a result into text, which PrintTo uses when a comparison with an expected
 * exit code fails.
 */
#include "testing/processRun.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "core/text.h"
#include "testing/testPaths.h"

namespace vesk::testing {

namespace {

// Builds a result that has no exit code; exitCode keeps its default of 0, and systemError is 0
// where no system call failed.
programRun failed(programRun::outcome how, unsigned long systemError) {
    programRun run;
    run.how = how;
    run.systemError = systemError;
    return run;
}

// What failed, with the system's error and its text.
std::string failure(const char* what, unsigned long error) {
    return std::string(what) + ": error " + std::to_string(error) + " (" +
           SystemMessage(static_cast<std::uint32_t>(error)) + ")";
}

// out: the handle the program's standard output goes to (inherited), or
// null for the caller's own.
programRun run(const std::string& commandLine, unsigned long timeoutMs, const std::string& folder, HANDLE out) {
    // CreateProcessA may write into its command-line buffer, so it gets a writable,
    // null-terminated copy rather than the string's own storage.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // The standard handles and handle inheritance are set only when a handle is given; input and
    // error then stay this process's own.
    if (out) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = out;
        startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION process = {};
    // Inheritance is on only with out, so that the inheritable file handle reaches the child.
    if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, out ? TRUE : FALSE, 0, nullptr,
                          folder.empty() ? nullptr : folder.c_str(), &startup, &process))
        return failed(programRun::outcome::notStarted, ::GetLastError());
    programRun result;
    DWORD waited = ::WaitForSingleObject(process.hProcess, timeoutMs);
    DWORD code = 0;
    // A timeout gives notEnded with error 0; any other wait result, or a failed exit-code read,
    // gives waitFailed with the last error.
    if (waited == WAIT_TIMEOUT)
        result = failed(programRun::outcome::notEnded, 0);
    else if (waited != WAIT_OBJECT_0 || !::GetExitCodeProcess(process.hProcess, &code))
        result = failed(programRun::outcome::waitFailed, ::GetLastError());
    else
        result.exitCode = code;
    // A program that timed out or could not be waited for is ended with exit code 1 before its
    // handles are closed.
    if (!result.ended())
        ::TerminateProcess(process.hProcess, 1);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return result;
}

}  // namespace

// waitFailed breaks out to the shared return below, so a value outside the enum also gets that
// text.
std::string programRun::describe() const {
    switch (how) {
        case outcome::ended:
            return "exit code " + std::to_string(exitCode);
        case outcome::notEnded:
            return "not ended within the time";
        case outcome::notStarted:
            return failure("not started", systemError);
        case outcome::noOutputFile:
            return failure("its output file could not be made", systemError);
        case outcome::waitFailed:
            break;
    }
    return failure("its end could not be waited for", systemError);
}

// A run that did not end equals no code, not even 0, although exitCode defaults to 0.
bool operator==(const programRun& run, unsigned long exitCode) {
    return run.ended() && run.exitCode == exitCode;
}

bool operator!=(const programRun& run, unsigned long exitCode) {
    return !(run == exitCode);
}

// googletest looks for this name to print a programRun in failure messages.
void PrintTo(const programRun& run, std::ostream* out) {
    *out << run.describe();
}

programRun runProgram(const std::string& commandLine, unsigned long timeoutMs, const std::string& folder) {
    return run(commandLine, timeoutMs, folder, nullptr);
}

programRun runProgram(const std::string& commandLine, std::string& output, unsigned long timeoutMs) {
    output.clear();
    // The output file lives in dir, which exists until this function returns.
    tempDir dir;
    std::string file = dir.file("output.txt");
    // Inheritable, so that CreateProcessA with inheritance on passes the handle to the child.
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE out = ::CreateFileA(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return failed(programRun::outcome::noOutputFile, ::GetLastError());
    // An empty folder makes the child start in this process's current folder.
    programRun result = run(commandLine, timeoutMs, "", out);
    ::CloseHandle(out);
    // The file is read whatever the outcome, after this process's handle to it is closed.
    output = readFile(file);
    return result;
}

}  // namespace vesk::testing
