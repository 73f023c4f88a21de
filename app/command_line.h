// The command line: charts and prints with no window and no display.
//
//   stipendo --help | -h          usage on stdout, exit 0
//   stipendo --version            the version and the build's date on stdout, exit 0
//   stipendo chart START [END] [--type TYPE] [--increment AMOUNT] [--format text|csv|json]
//   stipendo print START [END] [--type TYPE] [--increment AMOUNT]
//                  [--pdf FILE | --printer NAME] [--copies N] [--collate]
//
// The figures are read as the window reads its fields, with the same checks and messages.
// Exit codes: 0 done (a chart cut at 200 rows too), 1 a print that failed, 2 refused figures or
// a command line that cannot be read, 130 a print cancelled with Ctrl+C.
#pragma once

#include <cstdio>

namespace stipendo {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitRefused = 2;
inline constexpr int kExitCancelled = 130;

// Runs the command the arguments name (argv[0] is the program), writing to `out` and `err`.
int RunCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

// The usage text --help shows.
const char* CommandLineUsage();

}  // namespace stipendo
