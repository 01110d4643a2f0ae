// The main of every test program. Under Wine a process started while its
// prefix's desktop is still coming up (a loaded machine, many programs at
// once) is left without a display driver for its whole life: every window
// it makes fails. Such a process runs the program again, which finds the
// desktop up, instead of running tests that need windows without them.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const restartsName = "VESK_TEST_RESTARTS";
constexpr int restartLimit = 5;

bool windowsWork() {
    HWND probe = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr),
                                 nullptr);
    if (!probe)
        return false;
    DestroyWindow(probe);
    return true;
}

int restartsSoFar() {
    char text[16];
    DWORD length = GetEnvironmentVariableA(restartsName, text, sizeof text);
    return length && length < sizeof text ? std::atoi(text) : 0;
}

// The program again, with this command line and these standard handles;
// its exit code, or -1 when it could not be started.
int runAgain(int restarts) {
    if (!SetEnvironmentVariableA(restartsName, std::to_string(restarts).c_str()))
        return -1;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::string commandLine = GetCommandLineA();
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    CloseHandle(process.hThread);
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(process.hProcess, &code))
        code = static_cast<DWORD>(-1);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

}  // namespace

int main(int argc, char** argv) {
    int restarts = restartsSoFar();
    if (!windowsWork() && restarts < restartLimit) {
        std::fprintf(stderr, "this process has no windows (the desktop was still starting): running again\n");
        std::fflush(stderr);
        int code = runAgain(restarts + 1);
        if (code != -1)
            return code;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
