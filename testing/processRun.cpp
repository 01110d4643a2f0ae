#include "testing/processRun.h"

#include <windows.h>

#include <vector>

#include "testing/testPaths.h"

namespace vesk::testing {

namespace {

// out: the handle the program's standard output goes to (inherited), or
// null for the caller's own.
unsigned long run(const std::string& commandLine, unsigned long timeoutMs, const std::string& folder, HANDLE out) {
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    if (out) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = out;
        startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, out ? TRUE : FALSE, 0, nullptr,
                          folder.empty() ? nullptr : folder.c_str(), &startup, &process))
        return notEnded;
    DWORD code = 0;
    unsigned long result = notEnded;
    if (::WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0 &&
        ::GetExitCodeProcess(process.hProcess, &code))
        result = code;
    else
        ::TerminateProcess(process.hProcess, 1);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return result;
}

}  // namespace

unsigned long runProgram(const std::string& commandLine, unsigned long timeoutMs, const std::string& folder) {
    return run(commandLine, timeoutMs, folder, nullptr);
}

unsigned long runProgram(const std::string& commandLine, std::string& output, unsigned long timeoutMs) {
    output.clear();
    tempDir dir;
    std::string file = dir.file("output.txt");
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE out = ::CreateFileA(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return notEnded;
    unsigned long result = run(commandLine, timeoutMs, "", out);
    ::CloseHandle(out);
    output = readFile(file);
    return result;
}

}  // namespace vesk::testing
