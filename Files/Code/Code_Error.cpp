#include "Files/Code/Code_Error.h"

#include <cstring>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/Javascript/JS_Call.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Code/Code_ErrorReport.h"
#include "Platform/MemoryManager/MemoryManager.h"

RValue g_UnhandledExceptionHandler = {{0}, 0, RVK_UNDEFINED};

TErrStreamConsole::TErrStreamConsole()
    : m_capacity(ERROR_CONSOLE_START_CAPACITY),
      m_length(0),
      m_text(static_cast<char*>(QZ_ALLOC(static_cast<size_t>(ERROR_CONSOLE_START_CAPACITY)))) {
  m_text[0] = '\0';
}

TErrStreamConsole::~TErrStreamConsole() { MemoryManager_Free(m_text); }

void TErrStreamConsole::Write(const char* text) {
  if (!text) return;
  const auto n = static_cast<int32_t>(std::strlen(text));
  if (m_length + n + 2 >= m_capacity) {
    m_capacity += n + 1024;
    m_text = static_cast<char*>(QZ_REALLOC(m_text, static_cast<size_t>(m_capacity)));
  }
  std::memcpy(m_text + m_length, text, static_cast<size_t>(n) + 1);
  m_length += n;
}

namespace {

void WriteFrameLine(TErrStreamConsole* console) {
  char line[ERROR_FRAME_WIDTH + 2];
  std::memset(line, '#', ERROR_FRAME_WIDTH);
  line[ERROR_FRAME_WIDTH] = '\n';
  line[ERROR_FRAME_WIDTH + 1] = '\0';
  console->Write(line);
}

// The value's text, written as text (never as a format).
void WriteValueText(TErrStreamConsole* console, const RValue* value) {
  ScopedTextAccumulator text(256);
  RValue_AppendText(text.get(), value);
  console->Write(text.text());
}

void WriteStackTrace(TErrStreamConsole* console, const RValue* stack) {
  if (!stack || RValue_Kind(stack) != RVK_ARRAY || !stack->arr) return;
  for (int32_t i = 0; i < Array_GetLength(stack->arr); ++i) {
    WriteValueText(console, &stack->arr->m_items[i]);
    console->Write("\n");
  }
}

// The handler runs as compiled code calls a method value, with the global
// object as self and other. Its result is the exit code; afterwards
// run-time errors are only collected, so what runs until the exit reports
// nothing.
int CallHandler(const QZVRSException& exception) {
  ScopedRValue result;
  RValue_SetReal(result.value(), 1.0);
  ScopedRValue argument;
  RValue_CopyConstruct(argument.value(), &exception.Value());
  RValue* args[1] = {argument.value()};
  Method_Call(g_GlobalObject, g_GlobalObject, result.value(), 1, &g_UnhandledExceptionHandler, args);
  g_SuppressRuntimeErrors = true;
  return RValue_ToInt32(result.value());
}

int ShowReport(const RValue* value) {
  TErrStreamConsole console;
  ReportScriptException_WriteText(&console, value);
  ShowError(console.Text(), true);
  return 1;
}

// Any other thrown value is written as the object runtime's text of it.
void WriteThrownText(TErrStreamConsole* console, const RValue* value) {
  ScopedRValue text;
  if (JS_ToString(text.value(), value) == JS_STATUS_DONE && RValue_Kind(text.value()) == RVK_STRING)
    console->Write(RValue_GetCString(text.value()) ? RValue_GetCString(text.value()) : "");
  else
    WriteValueText(console, value);
}

}  // namespace

void ReportScriptException_WriteText(TErrStreamConsole* console, const RValue* value) {
  if (!QZVRSException_IsStruct(value)) {
    WriteThrownText(console, value);
    console->Write("\n");
    return;
  }
  WriteFrameLine(console);
  if (const RValue* longMessage = Struct_FindMember(value->obj, "longMessage")) WriteValueText(console, longMessage);
  WriteFrameLine(console);
  WriteStackTrace(console, Struct_FindMember(value->obj, "stacktrace"));
}

void ReportScriptException(const QZVRSException& exception) {
  int code = 1;
  bool reported = false;
  try {
    if (JS_IsCallable(&g_UnhandledExceptionHandler)) {
      code = CallHandler(exception);
      reported = true;
    }
  } catch (const QZVRSException& raised) {
    // A handler (or a handler value) that raises in turn has its own error
    // reported: the process still ends here rather than the exception
    // escaping the top-level guard.
    code = ShowReport(&raised.Value());
    reported = true;
  }
  if (!reported) code = ShowReport(&exception.Value());
  g_ExitCode = code;
  Runner_Exit(code);
}
