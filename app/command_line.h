// The command line: charts and prints with no window and no display. What it takes is its usage
// text (CommandLineUsage, shown by --help), the one place the commands and options are listed.
// The figures are read as the window reads its fields, with the same checks and messages.
#pragma once

#include <cstdio>
#include <string>

namespace stipendo {

// Exit codes: done (a chart cut at 200 rows too), a print that failed, refused figures or a
// command line that cannot be read, a print cancelled with Ctrl+C. A print stopped by a signal
// exits with kExitSignalled and the signal's number, as a shell reports a program the signal
// ended: 130 for Ctrl+C (SIGINT), 143 for SIGTERM, 129 for a hangup (SIGHUP).
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitRefused = 2;
inline constexpr int kExitCancelled = 130;
inline constexpr int kExitSignalled = 128;

// Runs the command the arguments name (argv[0] is the program), writing to `out` and `err`.
int RunCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

// What RunCommandLine says on standard error before it refuses a command line it cannot read
// (an unknown command or option, a figure with text that is not read, ...), or empty when the
// line can be carried out. Reads the arguments and does nothing else. Arguments are quoted
// escaped and cut, so nothing from them reaches a terminal raw.
std::string CommandLineProblem(int argc, const char* const* argv);

// The usage text --help shows.
const char* CommandLineUsage();

}  // namespace stipendo
