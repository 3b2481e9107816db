// The run-wide side of errors: the context reports name, the switches of
// error showing, the exit code and the process exit. The report of a
// run-time error and the showing of an error text are the values layer's
// (Files/Code/Code_ErrorReport.h); the guard every top-level step runs in is
// Files/Runner/Runner_Guard.h.
#pragma once

#include <cstdint>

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

// The process exit. Tests install a replacement, which must not return
// (it throws); the default ends the process.
using RunnerExitFunction = void (*)(int code);
RunnerExitFunction Runner_SetExitFunction(RunnerExitFunction exit);
[[noreturn]] void Runner_Exit(int code);
