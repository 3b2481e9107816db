// The debug output kept for the debugger and the console: one line per call
// with a kind (1 messages, 2 game events, 4 resource events), at most 4,096
// lines until a status reply empties them; and the capture of the debug
// console's text (32,768 bytes) while an IDE is connected. Both stores take
// a lock: the "Debugger Thread" empties them while other threads print.
#pragma once

#include <cstdint>
#include <string>

class IBuffer;

inline constexpr int32_t DEBUG_OUTPUT_KEPT_LINES = 4096;
inline constexpr int32_t DEBUG_OUTPUT_LINE_BYTES = 512;
inline constexpr int32_t DEBUG_CAPTURE_BYTES = 32768;

// Keeps the line (cut to 511 bytes) for the IDE's output view; answers the
// kind. Nothing is printed: a producer that wants a console line prints it
// itself. A line beyond the 4,096th is dropped and sets the overflow flag.
int32_t Debug_Output(int32_t kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Keeps an already formatted line, the same way.
void Debug_KeepLine(int32_t kind, const char* text);
// Whether producers report: version-2 data outside quiet mode (the game
// data's header has its first flag byte clear).
bool Debug_OutputOn();
// The kept lines, oldest first (tests); and forgetting them.
int32_t Debug_OutputCount();
std::string Debug_OutputLine(int32_t index);
int32_t Debug_OutputKind(int32_t index);
bool Debug_OutputOverflowed();
void Debug_OutputClear();
// The lines as a status reply carries them: u16 count, per line u16 kind,
// u32 length with the NUL and the text with its NUL; then forgotten.
void Debug_WriteOutputLines(IBuffer* reply);

// Console text for the IDE: appended while capturing, dropped whole when
// the capture would pass 32,766 bytes.
void Debug_CaptureText(const char* text);
// Turns the capture on (the console hands its text over) or off.
void Debug_SetCapture(bool on);
bool Debug_Capturing();
// u32 length + 1 and the captured text with its NUL (an empty text when
// nothing was captured); the capture is emptied.
void Debug_WriteCapturedText(IBuffer* reply);
// The capture buffer's size once made (0 before), and its text (tests).
int32_t Debug_CaptureCapacity();
std::string Debug_CapturedText();
