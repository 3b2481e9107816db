// The runner's command line: the options it reads on every pass of the
// restart loop, and the parameter list (every token, the program's path
// first) that parameter_count and parameter_string read.
//
// The text form splits a line into tokens (characters below '!' separate
// them outside double quotes; the quotes themselves are dropped). The
// argument-vector form takes each argument as one token as it is: that is
// how the process receives its command line here and how a restart passes
// its own, so no text is ever split again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int COMMAND_LINE_TOKEN_SIZE = 4096;  // a token holds at most 4,095 bytes

// Vertex-buffer methods ("-multivb", "-novb", options.ini).
inline constexpr int32_t VERTEX_BUFFER_UNSET = -1;
inline constexpr int32_t VERTEX_BUFFER_SHARED = 0;
inline constexpr int32_t VERTEX_BUFFER_SEVERAL = 1;
inline constexpr int32_t VERTEX_BUFFER_NONE = 2;

inline constexpr int32_t DEBUG_FLAG_OVERLAY = 2;
inline constexpr int32_t DEBUG_FLAG_AUDIO = 0x10;

// What the options set. The fields reset at the start of every parse are
// marked; the others keep the previous pass's values.
struct CCommandLine {
  bool debugMode = false;           // reset; "-debug" before any "-game"
  int32_t debugFlags = 0;           // reset
  bool trace = false;               // "-trace"
  bool vmTrace = false;             // "-vmtrace"
  bool extensionCallsOff = false;   // reset; "-ext"
  bool newExecutionPath = true;     // reset to true; "-oldexec" clears it
  bool noAudio = false;             // reset; "-noaudio"
  bool inAWindow = false;           // reset; "-inawindow"
  bool minidump = false;            // "-minidump", "-headless"
  bool fullMinidump = false;        // "-fullminidump"
  bool outputDebugString = false;   // "-outputdebugstring"
  std::string minidumpDir;          // "-minidumpdir"
  std::string gameFile;             // "-game"
  std::string exitFile;             // "-exit"
  std::string dir;                  // "-dir": recorded
  std::string debugPath;            // "-qzdebugpath": recorded
  bool recording = false;           // reset; "-record"
  bool playback = false;            // reset; "-playback"
  std::string recordFile;           // "-record" and "-playback" share it
  bool steam = false;               // "-steam"
  bool software = false;            // "-software": recorded
  bool intel = false;               // "-intel": recorded
  bool networkDebug = false;        // "-networkdebug"
  bool vanillaGraphics = false;     // "-vanillaGFX": recorded
  std::string outputFile;           // "-output"
  std::string debugOutputFile;      // "-debugoutput"
  bool headless = false;            // "-headless"
  std::string profileDumpName;      // "-profiledump", first value
  std::string profileDumpValue;     // "-profiledump", second value
  bool sleepMarginGiven = false;    // "-sleepmargin"
  int32_t vertexBufferMethod = VERTEX_BUFFER_UNSET;  // "-multivb", "-novb"
  bool compressTextures = false;    // "-compresstextures": recorded
  bool manualVsync = false;         // "-manualvsync"
  bool noDirectInput = false;       // "-nodirectinput"
  bool runTest = false;             // "-runTest": recorded
  std::string debuggerLink;         // "-debuggerlink [ADDRESS:]PORT": the debug server
  bool debuggerWait = false;        // "-debuggerwait": start-up waits for the IDE
};

extern CCommandLine g_CommandLine;

// One option: its exact, case-sensitive text, how many following tokens it
// takes as values (an option at the end of the line gets empty values),
// and what it does with them.
struct CCommandLineOption {
  const char* name;
  int valueCount;
  void (*apply)(const char* const* values);
};
// Every option, in the order the runner documents them.
extern const CCommandLineOption g_CommandLineOptions[];
extern const int g_CommandLineOptionCount;

// The next token of a line from *position (advanced past it); false at the
// end of the line. Tokens longer than 4,095 bytes are cut there.
bool CommandLine_NextToken(const char** position, std::string* token);
// Splits a whole line into tokens.
std::vector<std::string> CommandLine_Split(const char* line);

// Reads the options from a text line (null or empty: nothing happens)...
int ParseCommandLine(const char* line);
// ...or from an argument vector, one token per argument.
int ParseCommandLineArguments(const std::vector<std::string>& arguments);

// The parameter list of the last parse.
int32_t CommandLine_GetParameterCount();
// Token n, or null outside 0 .. count - 1.
const char* CommandLine_GetParameter(int32_t n);

// Switching debugging on ("-debug", or "Debug" in options.ini) also makes
// the physics checks report refused values as run-time errors: Files/Physics
// installs that at start-up (Runner_InstallHooks), lying above the floor.
void CommandLine_SetDebugSwitchHook(void (*hook)());
void CommandLine_SwitchDebugOn();

// Crash reporting is on ("-minidump", "-fullminidump", "-headless").
bool CommandLine_WantsCrashReports();

// Every field back to its start value and the parameter list emptied.
void CommandLine_Reset();
