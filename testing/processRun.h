// Running another program of the test and waiting for its end.
#pragma once

#include <ostream>
#include <string>

namespace vesk::testing {

// How a run of another program went: its exit code once it ended, or why
// there is none, with the system's error code of the call that failed. A
// test compares it with the exit code it expects; a failure prints which.
struct programRun {
    enum class outcome {
        ended,         // exitCode holds the program's exit code
        notStarted,    // the program could not be started
        noOutputFile,  // the file its output goes to could not be made
        notEnded,      // it did not end within the time, and was ended
        waitFailed,    // its end could not be waited for, or its code read
    };
    outcome how = outcome::ended;
    unsigned long exitCode = 0;
    unsigned long systemError = 0;

    bool ended() const { return how == outcome::ended; }
    // "exit code 3", "not started: error 2 (The system cannot find ...)".
    std::string describe() const;
};

// Ended with exactly that exit code.
bool operator==(const programRun& run, unsigned long exitCode);
bool operator!=(const programRun& run, unsigned long exitCode);
void PrintTo(const programRun& run, std::ostream* out);

// Runs the program in folder (empty: this program's current folder) and
// waits at most timeoutMs for its end (after that it is ended).
programRun runProgram(const std::string& commandLine, unsigned long timeoutMs = 60000,
                      const std::string& folder = "");

// The same, with what the program wrote to its standard output.
programRun runProgram(const std::string& commandLine, std::string& output, unsigned long timeoutMs = 60000);

}  // namespace vesk::testing
