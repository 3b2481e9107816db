/*
 * Stores a run's step tables as fixed-size records and reads them back, using one open file kept
 * in file-level state. Encoding and decoding share a single walk over the fields, with a writer or
 * a reader as the codec, so the two directions cannot disagree on the layout. Opening picks the
 * direction, and each later call moves one record between the file and g_IO.step.
 */
#include "Files/IO/IO_InputFile.h"

#include <cstdio>
#include <cstring>

#include "Files/IO/IO_Events.h"
#include "Files/IO/IO_File.h"

namespace {

std::FILE* s_file = nullptr;
bool s_playback = false;
// Survives closing and reopening: only IO_InputFile_SetMouseDivisor changes it, and it keeps it at
// 1 or more, so the divisions in IO_InputFile_ReadRecord never divide by zero.
int32_t s_mouseDivisor = 1;

// Field-by-field little-endian writing and reading over one record.
struct CRecordWriter {
  uint8_t* at;
  void Word(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    // Low byte first whatever the host's byte order: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i) *at++ = static_cast<uint8_t>(u >> (8 * i));
  }
  void Words(const int32_t* v, int n) {
    for (int i = 0; i < n; ++i) Word(v[i]);
  }
  void Bytes(const uint8_t* v, int n) {
    std::memcpy(at, v, static_cast<size_t>(n));
    at += n;
  }
};

struct CRecordReader {
  const uint8_t* at;
  int32_t Word() {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= uint32_t{*at++} << (8 * i);
    return static_cast<int32_t>(u);
  }
  void Words(int32_t* v, int n) {
    for (int i = 0; i < n; ++i) v[i] = Word();
  }
  void Bytes(uint8_t* v, int n) {
    std::memcpy(v, at, static_cast<size_t>(n));
    at += n;
  }
};

// One visit of the fields in the record's order, for either direction.
template <typename Codec, typename Tables>
void VisitRecord(Codec& c, Tables& t) {
  // The order and counts here are the file format: moving or resizing a field makes existing
  // recordings decode wrongly, and a changed total must be matched in IO_INPUT_RECORD_SIZE. The
  // codecs check no bounds, so the caller's buffer must hold a whole record.
  c.Words(&t.lastChar, 1);
  c.Words(t.text, IO_TEXT_ELEMENTS);
  c.Words(&t.lastKey, 1);
  c.Words(&t.currentKey, 1);
  c.Bytes(t.keyHeld, IO_KEYS);
  c.Bytes(t.keyReleased, IO_KEYS);
  c.Bytes(t.keyPressed, IO_KEYS);
  c.Words(t.mouseLastButton, IO_DEVICES);
  c.Words(t.mouseButton, IO_DEVICES);
  c.Bytes(t.buttonHeld, IO_DEVICE_BUTTONS);
  c.Bytes(t.buttonReleased, IO_DEVICE_BUTTONS);
  c.Bytes(t.buttonPressed, IO_DEVICE_BUTTONS);
  c.Bytes(t.wheelUp, IO_DEVICES);
  c.Bytes(t.wheelDown, IO_DEVICES);
  c.Words(&t.cursorX, 1);
  c.Words(&t.cursorY, 1);
  c.Words(&t.mouseX, 1);
  c.Words(&t.mouseY, 1);
}

}  // namespace

void IO_EncodeRecord(const CIOStepTables& tables, uint8_t* out) {
  CRecordWriter writer{out};
  VisitRecord(writer, tables);
}

void IO_DecodeRecord(const uint8_t* in, CIOStepTables* tables) {
  CRecordReader reader{in};
  VisitRecord(reader, *tables);
}

bool IO_InputFile_Open(const char* name, bool playback) {
  IO_InputFile_Close();
  if (!name || !*name) return false;
  s_file = File_OpenUTF8(name, playback ? "rb" : "w+b");
  if (!s_file) return false;
  std::setvbuf(s_file, nullptr, _IONBF, 0);
  s_playback = playback;
  return true;
}

void IO_InputFile_Close() {
  if (s_file) std::fclose(s_file);
  s_file = nullptr;
  s_playback = false;
}

bool IO_InputFile_IsOpen() { return s_file != nullptr; }
bool IO_InputFile_IsPlayback() { return s_file && s_playback; }

bool IO_InputFile_ReadRecord() {
  if (!s_file || std::feof(s_file)) return false;
  uint8_t record[IO_INPUT_RECORD_SIZE];
  // Decoding waits for a full record, so a short read leaves the step tables as they were.
  if (std::fread(record, 1, sizeof record, s_file) != sizeof record) return false;
  IO_DecodeRecord(record, &g_IO.step);
  // Integer division drops the remainder: with a divisor of 2 a recorded 101 becomes 50. cursorX
  // and cursorY stay as recorded.
  g_IO.step.mouseX /= s_mouseDivisor;
  g_IO.step.mouseY /= s_mouseDivisor;
  g_MouseRawX[0] = g_IO.step.mouseX;
  g_MouseRawY[0] = g_IO.step.mouseY;
  return true;
}

void IO_InputFile_SetMouseDivisor(int32_t n) { s_mouseDivisor = n > 1 ? n : 1; }

void IO_InputFile_WriteRecord() {
  if (!s_file) return;
  uint8_t record[IO_INPUT_RECORD_SIZE];
  IO_EncodeRecord(g_IO.step, record);
  std::fwrite(record, 1, sizeof record, s_file);
  std::fflush(s_file);
}
