/*
 * Records the step's input tables into a byte vector and plays such a recording back over them.
 * Recording runs from IO_StartRecording, which writes the header, through one IO_RecordFrame per
 * step to IO_SaveRecording, which fills in the frame count and compresses. Playback needs
 * IO_LoadInputPlayback for its data and IO_StartPlayback to begin, then IO_PlaybackFrame takes one
 * frame per step until the bytes run out. Both directions share s_recorder, and its flags fix the
 * size and layout of a frame, so the write and read functions must keep the same order of values.
 */
#include "Files/IO/IO_Recorder.h"

#include <string>
#include <vector>

#include "Files/Base/Random.h"
#include "Files/Buffer/Buffer_Ranges.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/DS/DS_Map.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Event/Event_State.h"
#include "Files/IO/IO_Events.h"
#include "Files/IO/IO_File.h"
#include "Files/IO/IO_Tables.h"
#include "Files/Networking/Async_Event.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// Position, last button and button make 4 values, three flags for each of 5 buttons 15, the wheels
// 2: 21 in all.
constexpr int32_t kMouseValues = 21;
// Two key codes, three flags for each of 256 keys and three forced flags: 2 + 768 + 3 = 773.
constexpr int32_t kKeyboardValues = 773;
// This many bytes left, or fewer, ends playback, whatever a frame holds.
constexpr size_t kEndMargin = 16;
// The text a recorder without one writes: the string writer's mark for a
// missing text.
constexpr char kNoText[] = "\x04";
// Counted in 4-byte values: version, seed and index, the state words, then the reserved 0. With 16
// state words this is 4 * 20 = 80, and the text starts at 88 after the frame count and the flags.
constexpr size_t kFrameCountAt = 4 * (3 + RANDOM_STATE_WORDS + 1);
constexpr size_t kTextAt = kFrameCountAt + 8;

// The has flags tell whether a buffer exists, apart from whether it is in use: a recording that
// has stopped but failed to compress keeps its record buffer, and a loaded playback has its buffer
// before it starts.
struct CRecorder {
  bool recording = false;
  bool playing = false;
  bool hasRecordBuffer = false;
  bool hasPlayBuffer = false;
  std::vector<uint8_t> record;
  std::vector<uint8_t> play;
  size_t playAt = 0;
  std::string text;
  bool hasText = false;
  int32_t frameCount = 0;
  int32_t flags = 0;
  int32_t framesDone = 0;
};
CRecorder s_recorder;

// Goes through an unsigned value and writes the low byte first, so the layout does not depend on
// the machine: 300 becomes the bytes 44, 1, 0, 0.
void Put(std::vector<uint8_t>& bytes, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
}
void PutU(std::vector<uint8_t>& bytes, uint32_t v) { Put(bytes, static_cast<int32_t>(v)); }

// The caller makes sure that four bytes exist at this place. Each byte is widened to unsigned
// before the shift, as a byte of 128 or more moved up by 24 would not fit a signed int.
int32_t Word(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<int32_t>(uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                              uint32_t(bytes[at + 3]) << 24);
}

// The devices a frame holds.
int32_t MouseDevices(int32_t flags) {
  if (flags & IO_RECORD_ALL_MICE) return IO_DEVICES;
  return (flags & IO_RECORD_MOUSE) ? 1 : 0;
}

// Flags 5, device 0 and the keyboard, give 21 + 773 = 794 values, or 3176 bytes.
size_t FrameBytes(int32_t flags) {
  const int32_t values = MouseDevices(flags) * kMouseValues + ((flags & IO_RECORD_KEYBOARD) ? kKeyboardValues : 0);
  return 4 * static_cast<size_t>(values);
}

void WriteHeader(std::vector<uint8_t>& bytes) {
  RandomState random;
  Random_GetState(&random);
  Put(bytes, IO_RECORDING_VERSION);
  PutU(bytes, random.seed);
  PutU(bytes, random.index);
  for (uint32_t w : random.words) PutU(bytes, w);
  Put(bytes, 0);
  // Still 0 when a recording starts; IO_SaveRecording overwrites these four bytes with the final
  // count.
  Put(bytes, s_recorder.frameCount);
  Put(bytes, s_recorder.flags);
  // A text loaded with an earlier playback is carried into the next recording. The conditional
  // yields a temporary string, which the reference keeps alive to the end of the function.
  const std::string& text = s_recorder.hasText ? s_recorder.text : std::string(kNoText);
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.push_back(0);
}

void WriteMouse(std::vector<uint8_t>& out, int32_t device) {
  const CIOStepTables& s = g_IO.step;
  Put(out, g_MouseRawX[device]);
  Put(out, g_MouseRawY[device]);
  Put(out, s.mouseLastButton[device]);
  Put(out, s.mouseButton[device]);
  for (int32_t b = 1; b <= IO_BUTTONS; ++b) {
    const int32_t i = IO_ButtonIndex(b, device);
    // Held, released, pressed: ReadMouse relies on this order, as the values carry no labels.
    Put(out, s.buttonHeld[i]);
    Put(out, s.buttonReleased[i]);
    Put(out, s.buttonPressed[i]);
  }
  Put(out, s.wheelUp[device]);
  Put(out, s.wheelDown[device]);
}

void WriteKeyboard(std::vector<uint8_t>& out) {
  const CIOStepTables& s = g_IO.step;
  Put(out, s.lastKey);
  Put(out, s.currentKey);
  for (int32_t k = 0; k < IO_KEYS; ++k) {
    Put(out, s.keyHeld[k]);
    Put(out, s.keyReleased[k]);
    Put(out, s.keyPressed[k]);
  }
  Put(out, g_IO.forced.pressed);
  Put(out, g_IO.forced.released);
  Put(out, g_IO.forced.held);
}

// Reads a frame's values in their written order.
struct CFrameReader {
  const std::vector<uint8_t>& bytes;
  size_t at;
  // Does not test the end itself; IO_PlaybackFrame checks that the whole frame is there before it
  // makes a reader.
  int32_t Int() {
    const int32_t v = Word(bytes, at);
    at += 4;
    return v;
  }
  // Any positive value counts as set, so 2 gives 1, while 0 and -1 give 0.
  uint8_t Flag() { return Int() > 0 ? 1 : 0; }
};

void ReadMouse(CFrameReader& r, int32_t device) {
  CIOStepTables& s = g_IO.step;
  g_MouseRawX[device] = r.Int();
  g_MouseRawY[device] = r.Int();
  // Device 0's position is kept a second time in the step tables, and both copies have to agree,
  // as they do after the live fold.
  if (device == 0) {
    s.mouseX = g_MouseRawX[0];
    s.mouseY = g_MouseRawY[0];
  }
  s.mouseLastButton[device] = r.Int();
  s.mouseButton[device] = r.Int();
  for (int32_t b = 1; b <= IO_BUTTONS; ++b) {
    const int32_t i = IO_ButtonIndex(b, device);
    s.buttonHeld[i] = r.Flag();
    s.buttonReleased[i] = r.Flag();
    s.buttonPressed[i] = r.Flag();
  }
  s.wheelUp[device] = r.Flag();
  s.wheelDown[device] = r.Flag();
}

void ReadKeyboard(CFrameReader& r) {
  CIOStepTables& s = g_IO.step;
  s.lastKey = r.Int();
  s.currentKey = r.Int();
  for (int32_t k = 0; k < IO_KEYS; ++k) {
    s.keyHeld[k] = r.Flag();
    s.keyReleased[k] = r.Flag();
    s.keyPressed[k] = r.Flag();
  }
  g_IO.forced.pressed = r.Flag();
  g_IO.forced.released = r.Flag();
  g_IO.forced.held = r.Flag();
}

// The block returned belongs to the caller, who releases it with QZ_FREE.
uint8_t* LoadEither(const char* name, int64_t* size) {
  uint8_t* file = File_LoadFromReadPath(name, size);
  return file ? file : File_LoadFromSaveArea(name, size);
}

// The header after its version: the random state, the counts, the text.
void ReadHeader(const std::vector<uint8_t>& bytes) {
  RandomState random;
  random.seed = static_cast<uint32_t>(Word(bytes, 4));
  // The remainder keeps the index within the state words whatever the file says: with 16 words, 18
  // becomes 2.
  random.index = static_cast<uint32_t>(Word(bytes, 8)) % RANDOM_STATE_WORDS;
  for (int i = 0; i < RANDOM_STATE_WORDS; ++i) random.words[i] = static_cast<uint32_t>(Word(bytes, 12 + 4 * size_t(i)));
  // Takes effect on loading, not when playback starts, so random draws made in between move the
  // generator away from the recorded state.
  Random_SetState(&random);
  s_recorder.frameCount = Word(bytes, kFrameCountAt);
  s_recorder.flags = Word(bytes, kFrameCountAt + 4);
  size_t end = kTextAt;
  while (end < bytes.size() && bytes[end] != 0) ++end;
  s_recorder.text.assign(bytes.begin() + static_cast<std::ptrdiff_t>(kTextAt),
                         bytes.begin() + static_cast<std::ptrdiff_t>(end));
  s_recorder.hasText = true;
  // Steps over the text's ending 0. A one-character text fills byte 88 with its 0 at 89, so frames
  // start at 90; when the 0 is missing, playback starts at the end and finds no frame.
  s_recorder.playAt = end < bytes.size() ? end + 1 : end;
}

void FreePlayBuffer() {
  // Swapping with an empty vector gives the memory back, which clear would not promise.
  std::vector<uint8_t>().swap(s_recorder.play);
  s_recorder.hasPlayBuffer = false;
  s_recorder.playAt = 0;
}

void EndPlayback() {
  // The size is printed before FreePlayBuffer empties the vector. Since the buffer goes, another
  // playback needs a new load.
  g_DebugConsole->Output("Ending playback as we have reached the end of the buffer %d\n",
                         static_cast<int32_t>(s_recorder.play.size()));
  s_recorder.playing = false;
  FreePlayBuffer();
  const DSMapPair type{"type", 0, "ReplayPlaybackStopped"};
  AsyncEvent_Post(DSMap_CreateFromPairs(1, &type), EV_SYSTEM_EVENT);
}

}  // namespace

bool IO_InflateRecording(const uint8_t* data, int64_t size, std::vector<uint8_t>* out) {
  // The buffer takes a 32-bit size, so larger input is refused before the cast could cut it short.
  if (size <= 0 || size > INT32_MAX) return false;
  Buffer_Standard packed(static_cast<int32_t>(size), BUFFER_KIND_FIXED, 1);
  if (IBuffer_CopyIn(&packed, data, size, 0, size, 0, false, false, false) < 0) return false;
  int32_t inflated = 0;
  uint8_t* bytes = packed.Decompress(&inflated);
  if (!bytes) return false;
  // The caller's vector is changed only on success; the inflated block is copied into it and then
  // freed here.
  out->assign(bytes, bytes + inflated);
  QZ_FREE(bytes);
  return true;
}

void IO_StartRecording(int32_t flags) {
  if (s_recorder.playing) return g_DebugConsole->Write("Input already playing back, can't record\n");
  if (s_recorder.recording) return g_DebugConsole->Write("Input already recording, can't record\n");
  if (s_recorder.hasRecordBuffer) return g_DebugConsole->Write("Record buffer already set, can't record\n");
  s_recorder.record.clear();
  s_recorder.record.reserve(1024);
  s_recorder.hasRecordBuffer = true;
  s_recorder.recording = true;
  s_recorder.flags = flags;
  s_recorder.frameCount = 0;
  // Flags and frame count must be set by now, as the header stores them. The generator's state is
  // taken at this moment too, so draws made after the start are the ones that repeat.
  WriteHeader(s_recorder.record);
  s_recorder.framesDone = 0;
}

void IO_RecordFrame() {
  if (!s_recorder.recording) return g_DebugConsole->Write("Not recording, can't record frame\n");
  if (!s_recorder.hasRecordBuffer) return g_DebugConsole->Write("Unable to find RecordBuffer, can't record frame\n");
  ++s_recorder.frameCount;
  ++s_recorder.framesDone;
  // The flags are those already written in the header; changing them during a recording would make
  // its frames unreadable.
  const int32_t devices = MouseDevices(s_recorder.flags);
  for (int32_t d = 0; d < devices; ++d) WriteMouse(s_recorder.record, d);
  if (s_recorder.flags & IO_RECORD_KEYBOARD) WriteKeyboard(s_recorder.record);
}

void IO_SaveRecording(const char* name) {
  // Recording stops even when the steps below fail.
  s_recorder.recording = false;
  if (!s_recorder.hasRecordBuffer) return g_DebugConsole->Write("Unable to find RecordBuffer, can't save recording\n");
  std::vector<uint8_t>& bytes = s_recorder.record;
  const auto count = static_cast<uint32_t>(s_recorder.frameCount);
  // Patches the count into the header in the byte order of Put.
  for (int i = 0; i < 4; ++i) bytes[kFrameCountAt + size_t(i)] = static_cast<uint8_t>(count >> (8 * i));
  int32_t packedSize = 0;
  uint8_t* packed = nullptr;
  if (bytes.size() <= INT32_MAX) {
    Buffer_Standard plain(static_cast<int32_t>(bytes.size()), BUFFER_KIND_FIXED, 1);
    const auto size = static_cast<int64_t>(bytes.size());
    if (IBuffer_CopyIn(&plain, bytes.data(), size, 0, size, 0, false, false, false) >= 0)
      packed = plain.Compress(0, static_cast<int32_t>(size), &packedSize);
  }
  if (!packed || packedSize < 1) {
    QZ_FREE(packed);
    return g_DebugConsole->Write("Unable to Compress buffer\n");
  }
  File_SaveToSaveArea(name, packed, packedSize);
  QZ_FREE(packed);
  // Reached only after compression succeeded. Otherwise the buffer stays for another attempt at
  // saving, and IO_StartRecording refuses until it is gone.
  std::vector<uint8_t>().swap(s_recorder.record);
  s_recorder.hasRecordBuffer = false;
}

void IO_LoadInputPlayback(const char* name) {
  int64_t size = 0;
  uint8_t* file = LoadEither(name, &size);
  if (!file) return g_DebugConsole->Output("Unable to load file unable to playback input %s\n", name ? name : "");
  std::vector<uint8_t> bytes;
  const bool inflated = IO_InflateRecording(file, size, &bytes);
  QZ_FREE(file);
  // The earlier playback data goes before the new data is judged, so a file that does not inflate
  // or has another version leaves no play buffer.
  FreePlayBuffer();
  // From here on a whole header is present, which Word and ReadHeader depend on.
  if (!inflated || bytes.size() < kTextAt) return g_DebugConsole->Write("Unable to decompress input playback\n");
  const int32_t version = Word(bytes, 0);
  if (version != IO_RECORDING_VERSION)
    return g_DebugConsole->Output("Version mismatch in input playback %d to %d \n", version, IO_RECORDING_VERSION);
  s_recorder.play.swap(bytes);
  s_recorder.hasPlayBuffer = true;
  // Runs after the version check, so a refused recording leaves the random generator untouched.
  ReadHeader(s_recorder.play);
  s_recorder.framesDone = 0;
  g_DebugConsole->Output("Found input playback of %d frames \n", s_recorder.frameCount);
}

void IO_StartPlayback() {
  if (s_recorder.playing) return g_DebugConsole->Write("Input already playing back\n");
  if (s_recorder.recording) return g_DebugConsole->Write("Input already recording, can't playback\n");
  s_recorder.playing = true;
}

void IO_PlaybackFrame() {
  if (s_recorder.recording) return g_DebugConsole->Write("Recording, can't playback frame\n");
  if (!s_recorder.hasPlayBuffer) return g_DebugConsole->Write("Unable to find PlayBuffer, can't playback frame\n");
  // Cannot wrap below 0: ReadHeader keeps playAt within the buffer, and a frame is read only when
  // all its bytes are left.
  const size_t left = s_recorder.play.size() - s_recorder.playAt;
  // The end is noticed on the step after the last frame. With device 0 alone a frame is 84 bytes:
  // 168 left play two frames, and the third call finds 0 left and stops, leaving that step's live
  // input in place.
  if (left <= kEndMargin || left < FrameBytes(s_recorder.flags)) return EndPlayback();
  ++s_recorder.framesDone;
  CFrameReader reader{s_recorder.play, s_recorder.playAt};
  const int32_t devices = MouseDevices(s_recorder.flags);
  for (int32_t d = 0; d < devices; ++d) ReadMouse(reader, d);
  if (s_recorder.flags & IO_RECORD_KEYBOARD) ReadKeyboard(reader);
  s_recorder.playAt = reader.at;
}

bool IO_IsRecording() { return s_recorder.recording; }
bool IO_IsPlayingBack() { return s_recorder.playing; }
// This count is only reported; playback ends by the bytes left, not by this number.
int32_t IO_GetPlaybackFrameCount() { return s_recorder.frameCount; }
int32_t IO_GetFramesDone() { return s_recorder.framesDone; }
// Assigning a fresh recorder also releases both buffers and forgets the loaded text.
void IO_ResetRecorder() { s_recorder = CRecorder{}; }
