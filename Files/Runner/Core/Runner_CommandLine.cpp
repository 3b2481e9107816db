/*
 * Turns an argument vector or a text line into tokens and runs the matching entry of an option
 * table for each. Both parse forms end in ProcessTokens, which clears the per-parse state, keeps
 * the whole token list for the parameter queries and then walks it from left to right. An option's
 * function writes g_CommandLine and in some cases console settings or runner globals too, so these
 * effects happen during the parse, in token order. The debug hook must be installed before a parse
 * for that parse's "-debug" to reach it.
 */
#include "Files/Runner/Core/Runner_CommandLine.h"

#include <cstdlib>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Runner/Core/Runner_Error.h"
#include "Files/Runner/Core/Runner_State.h"

CCommandLine g_CommandLine;

namespace {

std::vector<std::string> s_parameters;
bool s_gameSeen = false;  // a "-game" came earlier in this parse
using DebugSwitchFn = void (*)();
// Constant-initialized, so a hook set from another file's static initializer is not overwritten
// later by this one's start value.
constinit DebugSwitchFn s_debugSwitch = nullptr;

void Set(bool* field) { *field = true; }

}  // namespace

const CCommandLineOption g_CommandLineOptions[] = {
    {"-debug", 0, [](const char* const*) {
       // Depends on order: "-debug -game x" switches debugging on, while "-game x -debug" leaves
       // it off and the token only shows up in the parameter list.
       if (s_gameSeen) return;
       g_CommandLine.debugMode = true;
       g_CommandLine.debugFlags = DEBUG_FLAG_OVERLAY;
       CommandLine_SwitchDebugOn();
     }},
    {"-trace", 0, [](const char* const*) { Set(&g_CommandLine.trace); }},
    {"-vmtrace", 0, [](const char* const*) { Set(&g_CommandLine.vmTrace); }},
    {"-ext", 0, [](const char* const*) { Set(&g_CommandLine.extensionCallsOff); }},
    {"-noerrors", 0, [](const char* const*) { g_ShowErrors = false; }},
    {"-oldexec", 0, [](const char* const*) { g_CommandLine.newExecutionPath = false; }},
    {"-noaudio", 0, [](const char* const*) { Set(&g_CommandLine.noAudio); }},
    {"-inawindow", 0, [](const char* const*) { Set(&g_CommandLine.inAWindow); }},
    {"-minidump", 0, [](const char* const*) { Set(&g_CommandLine.minidump); }},
    {"-fullminidump", 0, [](const char* const*) { Set(&g_CommandLine.fullMinidump); }},
    {"-outputdebugstring", 0, [](const char* const*) {
       g_CommandLine.outputDebugString = true;
       Console_SetMirrorToDebugger(true);
     }},
    {"-minidumpdir", 1, [](const char* const* v) { g_CommandLine.minidumpDir = v[0]; }},
    {"-game", 1, [](const char* const* v) {
       g_CommandLine.gameFile = v[0];
       s_gameSeen = true;
     }},
    {"-exit", 1, [](const char* const* v) { g_CommandLine.exitFile = v[0]; }},
    {"-dir", 1, [](const char* const* v) { g_CommandLine.dir = v[0]; }},
    {"-qzdebugpath", 1, [](const char* const* v) { g_CommandLine.debugPath = v[0]; }},
    {"-record", 1, [](const char* const* v) {
       g_CommandLine.recording = true;
       g_CommandLine.recordFile = v[0];
     }},
    {"-playback", 1, [](const char* const* v) {
       g_CommandLine.playback = true;
       g_CommandLine.recordFile = v[0];
     }},
    {"-steam", 0, [](const char* const*) {
       g_CommandLine.steam = true;
       g_SteamEnabled = true;
     }},
    {"-software", 0, [](const char* const*) { Set(&g_CommandLine.software); }},
    {"-intel", 0, [](const char* const*) { Set(&g_CommandLine.intel); }},
    {"-audiodebug", 0, [](const char* const*) { g_CommandLine.debugFlags |= DEBUG_FLAG_AUDIO; }},
    {"-networkdebug", 0, [](const char* const*) { Set(&g_CommandLine.networkDebug); }},
    {"-vanillaGFX", 0, [](const char* const*) { Set(&g_CommandLine.vanillaGraphics); }},
    {"-output", 1, [](const char* const* v) {
       g_CommandLine.outputFile = v[0];
       Console_SetOutputFile(v[0]);
     }},
    {"-debugoutput", 1, [](const char* const* v) {
       g_CommandLine.debugOutputFile = v[0];
       Console_SetDebugOutputFile(v[0]);
     }},
    {"-headless", 0, [](const char* const*) {
       g_CommandLine.headless = true;
       g_CommandLine.minidump = true;
       g_Headless = true;
     }},
    {"-profiledump", 2, [](const char* const* v) {
       g_CommandLine.profileDumpName = v[0];
       g_CommandLine.profileDumpValue = v[1];
     }},
    {"-sleepmargin", 1, [](const char* const* v) {
       g_CommandLine.sleepMarginGiven = true;
       // Text that does not start with a number gives 0, so sleepMarginGiven is what tells a given
       // 0 from an absent option.
       g_SleepMargin = std::atoi(v[0]);
     }},
    {"-multivb", 0, [](const char* const*) { g_CommandLine.vertexBufferMethod = VERTEX_BUFFER_SEVERAL; }},
    {"-novb", 0, [](const char* const*) { g_CommandLine.vertexBufferMethod = VERTEX_BUFFER_NONE; }},
    {"-compresstextures", 0, [](const char* const*) { Set(&g_CommandLine.compressTextures); }},
    {"-manualvsync", 0, [](const char* const*) { Set(&g_CommandLine.manualVsync); }},
    {"-nodirectinput", 0, [](const char* const*) { Set(&g_CommandLine.noDirectInput); }},
    {"-runTest", 0, [](const char* const*) { Set(&g_CommandLine.runTest); }},
    {"-debuggerlink", 1, [](const char* const* v) { g_CommandLine.debuggerLink = v[0]; }},
    {"-debuggerwait", 0, [](const char* const*) { Set(&g_CommandLine.debuggerWait); }},
};
const int g_CommandLineOptionCount = static_cast<int>(sizeof g_CommandLineOptions / sizeof g_CommandLineOptions[0]);

namespace {

const CCommandLineOption* FindOption(const std::string& token) {
  for (const CCommandLineOption& option : g_CommandLineOptions)
    if (token == option.name) return &option;
  return nullptr;
}

void ResetForParse() {
  g_CommandLine.debugMode = false;
  g_CommandLine.extensionCallsOff = false;
  g_CommandLine.recording = false;
  g_CommandLine.playback = false;
  g_CommandLine.newExecutionPath = true;
  g_CommandLine.noAudio = false;
  g_CommandLine.inAWindow = false;
  g_CommandLine.debugFlags = 0;
  s_parameters.clear();
  // Left set, a "-game" from the previous parse would make the next one ignore its "-debug".
  s_gameSeen = false;
}

int ProcessTokens(const std::vector<std::string>& tokens) {
  ResetForParse();
  // Copied whole before any option is matched, so unknown tokens and option values count as
  // parameters too.
  s_parameters = tokens;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const CCommandLineOption* option = FindOption(tokens[i]);
    if (!option) continue;
    const char* values[2] = {"", ""};
    // Values are taken without a look at their text and skipped as options: "-game -debug" sets
    // gameFile to "-debug" and switches nothing on. With "-profiledump a" at the end of the line,
    // values become "a" and "".
    for (int k = 0; k < option->valueCount && i + 1 < tokens.size(); ++k) values[k] = tokens[++i].c_str();
    option->apply(values);
  }
  return static_cast<int>(s_parameters.size());
}

}  // namespace


bool CommandLine_NextToken(const char** position, std::string* token) {
  const char* p = *position;
  token->clear();
  if (!p) return false;
  while (*p && static_cast<unsigned char>(*p) < '!') ++p;
  if (!*p) {
    *position = p;
    return false;
  }
  // Quotes may open and close inside a token: a"b c"d gives the one token ab cd, and "" gives an
  // empty token that still counts. An unclosed quote runs to the end of the line.
  bool quoted = false;
  // The cast keeps bytes from 0x80 up, as in UTF-8 text, from comparing as negative and splitting
  // the token.
  for (; *p && (quoted || static_cast<unsigned char>(*p) >= '!'); ++p) {
    if (*p == '"') {
      quoted = !quoted;
      continue;
    }
    // Bytes past the limit are dropped but still consumed, so the rest of a long token does not
    // come back as the next one.
    if (token->size() < COMMAND_LINE_TOKEN_SIZE - 1) *token += *p;
  }
  *position = p;
  return true;
}

std::vector<std::string> CommandLine_Split(const char* line) {
  std::vector<std::string> tokens;
  std::string token;
  while (CommandLine_NextToken(&line, &token)) tokens.push_back(token);
  return tokens;
}

int ParseCommandLine(const char* line) {
  // Returns before the reset, so the options and parameters of the previous parse stay in force.
  if (!line || !*line) return 0;
  return ProcessTokens(CommandLine_Split(line));
}

int ParseCommandLineArguments(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return 0;
  return ProcessTokens(arguments);
}

int32_t CommandLine_GetParameterCount() { return static_cast<int32_t>(s_parameters.size()); }

const char* CommandLine_GetParameter(int32_t n) {
  // The pointer belongs to the stored list and is good only until the next parse or reset.
  return n >= 0 && n < CommandLine_GetParameterCount() ? s_parameters[static_cast<size_t>(n)].c_str() : nullptr;
}

void CommandLine_SetDebugSwitchHook(void (*hook)()) { s_debugSwitch = hook; }

void CommandLine_SwitchDebugOn() {
  if (s_debugSwitch) s_debugSwitch();
}

bool CommandLine_WantsCrashReports() {
  return g_CommandLine.minidump || g_CommandLine.fullMinidump || g_CommandLine.headless;
}

void CommandLine_Reset() {
  // Restores only this struct: globals that options set elsewhere, such as g_ShowErrors and
  // g_Headless, and the installed debug hook stay as they are.
  g_CommandLine = CCommandLine{};
  s_parameters.clear();
  s_gameSeen = false;
}
