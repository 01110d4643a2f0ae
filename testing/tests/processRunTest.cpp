// Running another program: an exit code is told apart from a program that
// could not be started and one that did not end in time, and a failed
// comparison says which, with the system's error code.
#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>
#include <string>

#include "testing/processRun.h"

namespace vesk::testing {
namespace {

std::string thisProgram() {
    char path[MAX_PATH] = {};
    DWORD n = ::GetModuleFileNameA(nullptr, path, sizeof path);
    return n > 0 && n < sizeof path ? std::string(path, n) : std::string();
}

std::string printed(const programRun& run) {
    std::ostringstream out;
    PrintTo(run, &out);
    return out.str();
}

// Run by the test below as a program that does not end by itself.
TEST(ProcessRun, DISABLED_NeverEndsByItself) {
    ::Sleep(INFINITE);
}

TEST(ProcessRun, AnExitCodeIsToldApartFromAProgramThatDidNotStartOrEnd) {
    programRun ended = runProgram("cmd.exe /c exit 3");
    EXPECT_TRUE(ended.ended()) << printed(ended);
    EXPECT_EQ(ended, 3ul);
    EXPECT_NE(ended, 0ul);
    EXPECT_EQ(printed(ended), "exit code 3");

    programRun missing = runProgram("\"C:\\no such folder\\no such program.exe\"");
    EXPECT_EQ(missing.how, programRun::outcome::notStarted);
    EXPECT_NE(missing.systemError, 0ul);
    EXPECT_NE(missing, 0ul) << "no exit code";
    EXPECT_EQ(printed(missing).rfind("not started: error " + std::to_string(missing.systemError) + " (", 0), 0u)
        << printed(missing);

    const std::string self = thisProgram();
    ASSERT_FALSE(self.empty());
    // Its output goes to a file: the runner of this program reads its own.
    std::string output;
    programRun endless = runProgram(
        "\"" + self + "\" --gtest_filter=ProcessRun.DISABLED_NeverEndsByItself --gtest_also_run_disabled_tests", output,
        1000);
    EXPECT_EQ(endless.how, programRun::outcome::notEnded) << printed(endless);
    EXPECT_NE(endless, 1ul) << "ended by the runner, not by itself";
    EXPECT_EQ(printed(endless), "not ended within the time");
}

}  // namespace
}  // namespace vesk::testing
