#include "Files/Code/Code_ErrorReport.h"

#include "Files/Code/Code_Error.h"
#include "Files/Code/QZVRSException.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>

#include "Files/Code/Code_VMSwitches.h"
#include "Files/Code/Compiled/Code_Compiled.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Text.h"
#include "Files/Code/VM/VM_Exec.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Linux/Linux_Dialog.h"
#include "Linux/Linux_Window.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

constexpr size_t kHeaderSize = 32 * 1024;  // at most 32,767 characters
constexpr const char* kUndefined = "<undefined>";
constexpr const char* kUnknownScript = "unknown";
constexpr int kDialogRuleWidth = 43;
constexpr int kTabWidth = 7;

// The output console unless a test put its own in.
tagIConsole* s_output = nullptr;
tagIConsole* Output() { return s_output ? s_output : g_OutputConsole; }
RefCountedString* s_lastError = nullptr;
bool s_aborting = false;
using DebuggerFn = bool (*)(const char* text);
constinit DebuggerFn s_debugger = nullptr;
using ClearInputFn = void (*)();
constinit ClearInputFn s_clearInput = nullptr;
using AbortFn = void (*)();
constinit AbortFn s_abort = nullptr;

const char* OrUndefined(const char* text) { return text ? text : kUndefined; }

// The event number + 1; for running bytecode whose name is an object
// event's ("vrs_Object_..."), the number at the end of that name.
int ActionNumber() {
  int number = g_ErrorContext.eventNumber + 1;
  CVMPlace place;
  if (!VM_CurrentPlace(&place) || std::strncmp(place.name, "vrs_Object_", 11) != 0) return number;
  const char* end = place.name + std::strlen(place.name);
  const char* digits = end;
  while (digits > place.name && std::isdigit(static_cast<unsigned char>(digits[-1]))) --digits;
  return digits < end ? std::atoi(digits) : number;
}

std::string Header(const char* message) {
  const CErrorContext& c = g_ErrorContext;
  const int action = ActionNumber();
  std::unique_ptr<char[]> buffer(new char[kHeaderSize]);
  char* b = buffer.get();
  switch (c.eventObject) {
    case ERROR_EVENT_ROOM_CREATION:
      std::snprintf(b, kHeaderSize, "%sFATAL ERROR in Room Creation Code for room %s\n\n\n%s\n", "",
                    OrUndefined(c.roomName), message);
      break;
    case ERROR_EVENT_SHADER:
      std::snprintf(b, kHeaderSize, "%s%s\n\n\n%s\n",
                    c.fragmentShader ? "FATAL ERROR in Fragment Shader compilation\n\nShaderName: "
                                     : "FATAL ERROR in Vertex Shader compilation\n\nShaderName: ",
                    OrUndefined(c.shaderName), message);
      break;
    case ERROR_EVENT_TIMELINE:
      std::snprintf(b, kHeaderSize, "%sERROR in\naction number %d\nat time step%d\nof time line %s:\n\n\n%s", "",
                    action, c.timeLineMoment, OrUndefined(c.timeLineName), message);
      break;
    default:
      std::snprintf(b, kHeaderSize, "%sERROR in\naction number %d\nof %s\nfor object %s:\n\n\n%s", "",
                    action, OrUndefined(c.eventName), OrUndefined(c.objectName), message);
      break;
  }
  return b;
}

char* StackLine(const CallStackRecord* record) {
  const char* name = record->name ? record->name : "";
  if (record->line < 0) return String_Duplicate(name);
  int n = std::snprintf(nullptr, 0, "%s (line %d)", name, record->line);
  auto* text = static_cast<char*>(QZ_ALLOC_NOZERO(static_cast<size_t>(n) + 1));
  std::snprintf(text, static_cast<size_t>(n) + 1, "%s (line %d)", name, record->line);
  return text;
}

void FreeStackTexts(char** texts, int count) {
  for (int i = 0; i < count; ++i) MemoryManager_Free(texts[i]);
  MemoryManager_Free(texts);
}

// Builds the exception struct and throws it. Script objects exist once the
// loader has made the global object; before that (start-up, and code run
// without a game) the exception carries the message as a string.
[[noreturn]] void ThrowReport(const char* message, const std::string& report) {
  if (!g_GlobalObject) {
    ScopedRValue text;
    RValue_SetString(text.value(), message);
    throw QZVRSException(*text.value(), message);
  }
  const CallStackRecord* running = g_CallStackHead;
  const char* script = running && running->name ? running->name : kUnknownScript;
  int line = running ? running->line : -1;
  CVMPlace place;
  if (VM_CurrentPlace(&place)) {
    script = place.name;
    line = place.line;
  }
  char** texts = nullptr;
  const int count = Error_BuildStackTexts(&texts);
  ScopedRValue value;
  QZVRSException_Create(value.value(), message, report.c_str(), script, line, texts, count);
  FreeStackTexts(texts, count);
  throw QZVRSException(*value.value(), message);
}

void KeepLastError(const char* text) {
  RefCountedString* previous = s_lastError;
  s_lastError = RefCountedString_Create(text);
  if (previous) RefCountedString_Release(previous);
}

// The dialog, true when "Abort" was chosen. A connected IDE takes the
// error in its place: the game waits paused, then goes on as if "Ignore"
// had been chosen.
bool ShowDialog(const char* text, bool canContinue) {
  if (s_debugger && s_debugger(text)) return false;
  // debug_event("BreakOnError"): a native debugger stops here first (and,
  // as on any break without one, the process ends).
  if (g_VMSwitches.breakOnError) std::raise(SIGTRAP);
  const std::string laidOut = Error_FormatForDialog(text);
  return LinuxDialog_Get()->ShowError(laidOut.c_str(), canContinue);
}

// Whether the game is to end: an aborting error ends it whatever the
// dialog answers; another ends it when the person aborts. Without a
// dialog (headless, "-noerrors") nobody is asked.
bool AskDialog(const char* text, bool abort) {
  if (g_Headless || !g_ShowErrors) return abort;
  if (abort) {
    ShowDialog(text, false);
    return true;
  }
  return ShowDialog(text, true);
}

}  // namespace

std::string Error_BuildReportText(const char* message) {
  std::string text = Header(message ? message : "");
  text += "\n";
  CVMPlace place;
  if (VM_CurrentPlace(&place)) {
    char where[1024];
    std::snprintf(where, sizeof where, " at %s (line %d) - %s\n", place.name, place.line, place.sourceLine.c_str());
    text += where;
  } else if (const CallStackRecord* running = g_CallStackHead) {
    text += "at ";
    text += running->name ? running->name : "";
    text += "\n";
  }
  return text;
}

int Error_BuildStackTexts(char*** out) {
  *out = nullptr;
  const int count = CallStack_Count();
  if (count == 0) return 0;
  auto** texts = static_cast<char**>(QZ_ALLOC(sizeof(char*) * static_cast<size_t>(count)));
  const CallStackRecord* record = g_CallStackHead;
  for (int i = 0; i < count; ++i, record = record->previous) texts[i] = StackLine(record);
  *out = texts;
  return count;
}

std::string Error_FormatForDialog(const char* text) {
  std::string out = "\r\n" + std::string(kDialogRuleWidth, '_') + "\r\n";
  std::string line;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '\r' || *p == '\n') {
      if ((p[1] == '\r' || p[1] == '\n') && p[1] != *p) ++p;  // a CR LF or LF CR pair is one break
      out += line;
      out += "\r\n";
      line.clear();
    } else if (*p == '\t') {
      line.append(kTabWidth, ' ');
    } else {
      line += *p;
    }
  }
  out += line;
  return out;
}

void ShowErrorReport(const char* message, bool abort, bool showOnly) {
  const char* text = message ? message : "";
  std::string report = Error_BuildReportText(text);
  if (!showOnly) ThrowReport(text, report);
  ShowError(report.c_str(), abort);
}

void ShowError(const char* text, bool abort) {
  if (s_aborting) return;
  if (!text) text = "";
  abort = AskDialog(text, abort || g_AbortOnError);
  if (s_clearInput) s_clearInput();
  KeepLastError(text);
  if (!g_SuppressRuntimeErrors) {
    // "ERROR!!! :: %s\n", written in pieces so that no length limit cuts it.
    Output()->Write("ERROR!!! :: ");
    Output()->Write(text);
    Output()->Write("\n");
  }
  g_ErrorOccurred = true;
  if (abort) {
    s_aborting = true;
    if (s_abort) s_abort();
    LinuxWindow_PostQuit();
  }
}

const char* Error_GetLastText() { return s_lastError ? s_lastError->text : nullptr; }

RefCountedString* Error_GetLastString() { return s_lastError; }

void Error_SetLastString(RefCountedString* text) {
  if (text) RefCountedString_AddRef(text);
  if (s_lastError) RefCountedString_Release(s_lastError);
  s_lastError = text;
}

bool Error_IsAborting() { return s_aborting; }

void Error_ResetState() {
  if (s_lastError) RefCountedString_Release(s_lastError);
  s_lastError = nullptr;
  s_aborting = false;
  g_ErrorOccurred = false;
}

tagIConsole* Error_SetOutputConsole(tagIConsole* console) {
  tagIConsole* old = Output();
  s_output = console;
  return old;
}

void Error_SetDebuggerHook(bool (*take)(const char* text)) { s_debugger = take; }
void Error_SetClearInputHook(void (*clear)()) { s_clearInput = clear; }
void Error_SetAbortHook(void (*abort)()) { s_abort = abort; }
