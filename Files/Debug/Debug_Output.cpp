/*
 * Two bounded stores share one mutex: debug lines with their kinds, and a text buffer fed by the
 * console. Producers append from their own threads, while a reply writes a store into a buffer and
 * empties it under the same lock, so a line added meanwhile lands in this reply or in the next
 * one. When a store is full it refuses new input and keeps what it already has.
 */
#include "Files/Debug/Debug_Output.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Files/Buffer/IBuffer.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Files/Support/Mutex.h"

namespace {

struct CLine {
  uint16_t kind;
  std::string text;
};

struct CStores {
  Mutex lock{"DebugOutputMutex"};
  std::vector<CLine> lines;
  bool overflow = false;
  std::vector<char> capture;  // DEBUG_CAPTURE_BYTES once made
  int32_t captureUsed = 0;
  bool capturing = false;
};

CStores& Stores() {
  static CStores* stores = new CStores();  // lives past every console's last line
  return *stores;
}

void PutU16(IBuffer* b, uint16_t v) { b->WriteBytes(&v, 2, 1); }
void PutU32(IBuffer* b, uint32_t v) { b->WriteBytes(&v, 4, 1); }

}  // namespace

int32_t Debug_Output(int32_t kind, const char* format, ...) {
  char line[DEBUG_OUTPUT_LINE_BYTES];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  Debug_KeepLine(kind, line);
  return kind;
}

void Debug_KeepLine(int32_t kind, const char* text) {
  char line[DEBUG_OUTPUT_LINE_BYTES];
  // Going through "%s" keeps percent signs in the text literal. The copy is made before the lock
  // is taken, and null becomes an empty line.
  std::snprintf(line, sizeof line, "%s", text ? text : "");
  CStores& s = Stores();
  MutexLock held(s.lock);
  if (s.lines.size() >= static_cast<size_t>(DEBUG_OUTPUT_KEPT_LINES)) {
    s.overflow = true;
    return;
  }
  s.lines.push_back({static_cast<uint16_t>(kind), line});
}

bool Debug_OutputOn() { return g_GeneralInfoFlags == 0; }

int32_t Debug_OutputCount() {
  MutexLock held(Stores().lock);
  return static_cast<int32_t>(Stores().lines.size());
}

std::string Debug_OutputLine(int32_t index) {
  MutexLock held(Stores().lock);
  const auto& lines = Stores().lines;
  return index >= 0 && static_cast<size_t>(index) < lines.size() ? lines[static_cast<size_t>(index)].text
                                                                  : std::string();
}

int32_t Debug_OutputKind(int32_t index) {
  MutexLock held(Stores().lock);
  const auto& lines = Stores().lines;
  return index >= 0 && static_cast<size_t>(index) < lines.size() ? lines[static_cast<size_t>(index)].kind : -1;
}

bool Debug_OutputOverflowed() {
  MutexLock held(Stores().lock);
  return Stores().overflow;
}

void Debug_OutputClear() {
  MutexLock held(Stores().lock);
  Stores().lines.clear();
  Stores().overflow = false;
}

void Debug_WriteOutputLines(IBuffer* reply) {
  CStores& s = Stores();
  MutexLock held(s.lock);
  // No more than 4,096 lines are kept, so the count fits 16 bits.
  PutU16(reply, static_cast<uint16_t>(s.lines.size()));
  for (const CLine& line : s.lines) {
    PutU16(reply, line.kind);
    // The text "abc" goes out as length 4 followed by four bytes.
    PutU32(reply, static_cast<uint32_t>(line.text.size() + 1));
    reply->WriteBytes(line.text.c_str(), 1, static_cast<int64_t>(line.text.size() + 1));
  }
  s.lines.clear();
  s.overflow = false;
}

void Debug_CaptureText(const char* text) {
  if (!text) return;
  CStores& s = Stores();
  MutexLock held(s.lock);
  // The buffer is made with the first captured text and keeps its size from then on; a reply only
  // resets the used length.
  if (s.capture.empty()) s.capture.assign(DEBUG_CAPTURE_BYTES, '\0');
  const size_t length = std::strlen(text);
  // With 32,760 bytes used, 6 more fit exactly and 7 are dropped. After the 6 the NUL sits at
  // index 32,766, still inside the buffer. A shorter text can still be added after a dropped one.
  if (static_cast<size_t>(s.captureUsed) + length > static_cast<size_t>(DEBUG_CAPTURE_BYTES - 2)) return;
  std::memcpy(s.capture.data() + s.captureUsed, text, length);
  s.captureUsed += static_cast<int32_t>(length);
  s.capture[static_cast<size_t>(s.captureUsed)] = '\0';
}

void Debug_SetCapture(bool on) {
  {
    MutexLock held(Stores().lock);
    Stores().capturing = on;
  }
  // The lock is already released here, so it is not held during the call into the console.
  Console_SetCaptureHook(on ? Debug_CaptureText : nullptr);
}

bool Debug_Capturing() {
  MutexLock held(Stores().lock);
  return Stores().capturing;
}

void Debug_WriteCapturedText(IBuffer* reply) {
  CStores& s = Stores();
  MutexLock held(s.lock);
  PutU32(reply, static_cast<uint32_t>(s.captureUsed + 1));
  // Before the first capture there is no buffer to read or to terminate, so the single NUL comes
  // from a literal.
  if (s.capture.empty()) {
    reply->WriteBytes("", 1, 1);
    return;
  }
  reply->WriteBytes(s.capture.data(), 1, s.captureUsed + 1);
  s.captureUsed = 0;
  s.capture[0] = '\0';
}

int32_t Debug_CaptureCapacity() {
  MutexLock held(Stores().lock);
  return static_cast<int32_t>(Stores().capture.size());
}

std::string Debug_CapturedText() {
  MutexLock held(Stores().lock);
  const CStores& s = Stores();
  return s.capture.empty() ? std::string() : std::string(s.capture.data(), static_cast<size_t>(s.captureUsed));
}
