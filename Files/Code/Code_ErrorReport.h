// The report of a run-time error in the current context (thrown as the
// script exception) and the showing of an error text: the dialog, the
// console line and the last error text. The context, the switches and the
// process exit are the floor's (Files/Runner/Core/Runner_Error.h).
#pragma once

#include <string>

#include "Files/Runner/Core/Runner_Error.h"

struct tagIConsole;
struct RefCountedString;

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

// What showing an error does in the layers above: a connected debugger
// takes the error in the dialog's place (true: the game waited paused and
// goes on as if "Ignore" had been chosen), the keyboard and mouse state is
// cleared, and an aborting error makes the room loop end at once. Their
// owners install them at start-up, Runner_InstallHooks (the debugger
// link, Files/IO and Files/Run); a null one does nothing.
void Error_SetDebuggerHook(bool (*take)(const char* text));
void Error_SetClearInputHook(void (*clear)());
void Error_SetAbortHook(void (*abort)());
