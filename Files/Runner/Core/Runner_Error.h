// The runner shell's side of errors: the report of a run-time error in the
// current context (thrown as the script exception), showing an error text
// (dialog, console line, last error text) and the process exit. The shell
// implements them (Files/Runner/Runner_Error.cpp); the guard every
// top-level step runs in is Files/Runner/Runner_Guard.h.
#pragma once

#include <cstdint>
#include <string>

struct tagIConsole;
struct RefCountedString;

// Event objects whose reports have a header of their own; any other value
// is an object index. Room creation code is the event object
// EV_OBJECT_ROOM_CREATION (Files/Event/Event_State.h).
inline constexpr int32_t ERROR_EVENT_ROOM_CREATION = -2;
inline constexpr int32_t ERROR_EVENT_SHADER = -1;
inline constexpr int32_t ERROR_EVENT_TIMELINE = 100000;

// The current object and event, as the shell records them for reports.
// Null texts print as "<undefined>".
struct CErrorContext {
  int32_t eventObject;  // an object index, or one of the three above
  int32_t eventNumber;  // the report's action number is this + 1
  const char* eventName;
  const char* objectName;
  const char* roomName;  // room creation code
  const char* shaderName;
  bool fragmentShader;
  const char* timeLineName;
  int32_t timeLineMoment;
};
extern CErrorContext g_ErrorContext;
// No event: object 0, event number 0, every name null.
void ErrorContext_Reset();

// Switches and state of error showing.
extern bool g_ShowErrors;     // cleared by "-noerrors"
extern bool g_AbortOnError;   // the game's abort-on-error option
extern bool g_ErrorOccurred;  // set by every shown error (error_occurred)
extern int g_ExitCode;        // the runner's exit code

// With showOnly false (every run-time error): builds the report from the
// message, the current object and event and the call stack and throws it
// as a QZVRSException; does not return. With showOnly true: shows the
// report text as ShowError does.
void ShowErrorReport(const char* message, bool abort, bool showOnly);
// Shows an error text: the dialog (unless headless or "-noerrors"), the
// keyboard and mouse state cleared, the last error text, the console line
// "ERROR!!! :: %s\n" (unless errors are being collected) and the
// error-occurred flag. An aborting error, or one the person aborts, stops
// further error showing, sets the pending room code to end at once and
// asks the window's loop to quit.
void ShowError(const char* text, bool abort);
// The last shown error text, or null.
const char* Error_GetLastText();
// The last error text's string record (no reference taken), or null; and
// its replacement by a reference to text (null forgets it).
RefCountedString* Error_GetLastString();
void Error_SetLastString(RefCountedString* text);
bool Error_IsAborting();
// Forgets the last error text and clears the flags (a restart; tests).
void Error_ResetState();

// The report text of a message in the current context: the header, then
// "at <function>" when compiled code runs. The caller owns the string.
std::string Error_BuildReportText(const char* message);
// "%s (line %d)" per call-stack record from the innermost, the name alone
// for a negative line: memory-manager texts in a memory-manager array (null
// when the stack is empty); answers the count.
int Error_BuildStackTexts(char*** out);
// The text as the dialog lays it out: a rule line, CR LF line breaks, tabs
// as seven spaces.
std::string Error_FormatForDialog(const char* text);

// Where the console line of shown errors goes (the output console by
// default); null restores the default. Returns the previous console.
tagIConsole* Error_SetOutputConsole(tagIConsole* console);

// The process exit. Tests install a replacement, which must not return
// (it throws); the default ends the process.
using RunnerExitFunction = void (*)(int code);
RunnerExitFunction Runner_SetExitFunction(RunnerExitFunction exit);
[[noreturn]] void Runner_Exit(int code);
