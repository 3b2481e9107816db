// The end of a script exception that nothing caught, the text console its
// report is assembled in, and the texts of the script call stack.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"
#include "Files/Debug/Console/Debug_Console.h"

class QZVRSException;
struct CallStackRecord;

inline constexpr size_t ERROR_CONSOLE_FORMAT_CAPACITY = 16384;

// A console that collects everything written to it, growing as it goes.
struct TErrStreamConsole : tagIConsole {
  TErrStreamConsole();
  ~TErrStreamConsole() override;
  TErrStreamConsole(const TErrStreamConsole&) = delete;
  TErrStreamConsole& operator=(const TErrStreamConsole&) = delete;
  // Appends the text whole.
  void Write(const char* text) override;
  // A formatted text of up to 16383 characters is kept whole.
  size_t FormatCapacity() const override { return ERROR_CONSOLE_FORMAT_CAPACITY; }
  const char* Text() const { return m_text; }
  int32_t Capacity() const { return m_capacity; }

  int32_t m_capacity;
  int32_t m_length;
  char* m_text;
};

inline constexpr int32_t ERROR_CONSOLE_START_CAPACITY = 102400;
inline constexpr int ERROR_FRAME_WIDTH = 92;  // '#' characters around the report

// The script's unhandled-exception handler ("exception_unhandled_handler");
// undefined at start. When callable it receives the exception's value and
// its result becomes the exit code.
extern RValue g_UnhandledExceptionHandler;

// Reports an exception that no script try caught and ends the process
// through the runner's exit (Runner_Exit): with the handler's result as
// exit code when a handler is set, else after showing the framed report
// (ShowError) with exit code 1.
[[noreturn]] void ReportScriptException(const QZVRSException& exception);
// The framed report text of an exception value, into the console.
void ReportScriptException_WriteText(TErrStreamConsole* console, const RValue* value);

// One record's call-stack text: its name, then ":" and line + 1 when its
// line is 0 or more. A memory-manager block the caller frees.
char* CallStack_RecordText(const CallStackRecord* record);
// Records from g_CallStackHead to the bottom.
int CallStack_Count();

// debug_get_callstack([maximum]): the texts of the innermost records (at
// most the maximum, 100 without argument) followed by the real 0.
void F_DebugGetCallstack(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
