// tesslet-run's work, for the tool and for tests that run it in their own
// process: a program built from source files in order, the first file's
// main script run once on a thread whose self and other are a new struct.
// The script's debug output goes to out; a build or run-time error's text
// to err (status 1); with --result the value the script returned, as
// `string` shows it, is out's last line. Bad usage and unreadable inputs
// are status 2.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

inline constexpr int TESSLET_RUN_FAILED = 1;
inline constexpr int TESSLET_RUN_BAD_USAGE = 2;

struct CTessletRunArgs {
  std::vector<std::string> files;  // "-" reads standard input
  std::string api;                 // an engine API file, or ""
  std::string config;              // the build configuration, or ""
  bool result = false;
};

// The command line after the program's name; false when it is bad usage.
bool TessletRun_ParseArgs(const std::vector<std::string>& words, CTessletRunArgs& out);
// "usage: ..." for err.
const char* TessletRun_Usage();
// Runs on a started interpreter (Core_Host.h for a process of its own) and
// answers the exit status: 0, TESSLET_RUN_FAILED or TESSLET_RUN_BAD_USAGE.
int TessletRun_Run(const CTessletRunArgs& args, std::istream& in, std::ostream& out, std::ostream& err);
