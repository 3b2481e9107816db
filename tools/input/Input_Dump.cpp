/*
 * Turns either kind of input file into text, chosen by its first byte: a zlib stream goes to
 * DumpRecording, anything else is cut into fixed-size records. Each record is decoded into step
 * tables and printed by RecordLine; a recording is inflated, its header printed and its frames
 * handed to FrameLine at growing offsets. Both line printers list set flags through SetEntries.
 * The checks that can fail come before the first append to out.
 */
#include "Input_Dump.h"

#include <cstdio>

#include "Files/Base/Random.h"
#include "Files/IO/IO_InputFile.h"
#include "Files/IO/IO_Recorder.h"
#include "Files/Support/UTF8.h"

namespace {

constexpr size_t kHeaderBytes = 4 * (3 + RANDOM_STATE_WORDS + 3);
// Words per frame, which must match what FrameLine reads: 4 + 15 flags + 2 wheel values = 21 for a
// device, 2 + 3 * 256 + 3 = 773 for the keyboard.
constexpr int32_t kMouseValues = 21, kKeyboardValues = 773;

// Both numbers are widened to long long, so formats must use %lld. Output past 63 characters is
// cut, so long lines are joined from several calls.
std::string Printed(const char* format, int64_t a, int64_t b = 0) {
  char text[64];
  std::snprintf(text, sizeof text, format, static_cast<long long>(a), static_cast<long long>(b));
  return text;
}

// " name 1 2 3" for the set entries, nothing when none is set.
template <typename Flag>
std::string SetEntries(const char* name, const Flag* flags, int32_t count, int32_t first = 0) {
  std::string text;
  // first shifts only the printed number: with first 1, the flag at index 0 prints as 1.
  for (int32_t i = 0; i < count; ++i)
    if (flags[i]) text += Printed(" %lld", first + i);
  return text.empty() ? text : std::string(" ") + name + text;
}

std::string RecordLine(int32_t step, const CIOStepTables& t) {
  std::string line = Printed("step %lld:", step);
  line += SetEntries("held", t.keyHeld, IO_KEYS) + SetEntries("pressed", t.keyPressed, IO_KEYS) +
          SetEntries("released", t.keyReleased, IO_KEYS);
  line += Printed(" lastkey %lld key %lld", t.lastKey, t.currentKey) + Printed(" lastchar %lld", t.lastChar);
  std::string text;
  char buffer[8];
  // The text ends at its first zero element, or at the table's end when it is full.
  for (int32_t i = 0; i < IO_TEXT_ELEMENTS && t.text[i]; ++i) {
    char* at = buffer;
    UTF8_EncodeChar(&at, static_cast<uint32_t>(t.text[i]));
    text.append(buffer, static_cast<size_t>(at - buffer));
  }
  line += " text \"" + text + "\"";
  line += Printed(" mouse %lld,%lld", t.mouseX, t.mouseY) + Printed(" cursor %lld,%lld", t.cursorX, t.cursorY);
  for (int32_t d = 0; d < IO_DEVICES; ++d) {
    // The button tables are flat: device d's entries start at d * IO_BUTTONS.
    const std::string buttons = SetEntries("held", t.buttonHeld + d * IO_BUTTONS, IO_BUTTONS, 1) +
                                SetEntries("pressed", t.buttonPressed + d * IO_BUTTONS, IO_BUTTONS, 1) +
                                SetEntries("released", t.buttonReleased + d * IO_BUTTONS, IO_BUTTONS, 1);
    const bool any = !buttons.empty() || t.mouseButton[d] || t.mouseLastButton[d] || t.wheelUp[d] || t.wheelDown[d];
    if (!any) continue;
    line += Printed(" | device %lld button %lld", d, t.mouseButton[d]) + Printed(" lastbutton %lld", t.mouseLastButton[d]);
    line += buttons + (t.wheelUp[d] ? " wheel up" : "") + (t.wheelDown[d] ? " wheel down" : "");
  }
  return line + "\n";
}

// Little-endian, whatever the host. The caller must make sure that four bytes remain at this
// offset.
int32_t Word(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                              uint32_t(b[at + 3]) << 24);
}

std::string FrameLine(int32_t frame, const std::vector<uint8_t>& b, size_t at, int32_t devices, bool keyboard) {
  std::string line = Printed("frame %lld:", frame);
  // Advances FrameLine's own copy of the offset. Reads happen in file order, so each next() stands
  // in its own declarator or statement; as arguments of one call their order would be unspecified.
  auto next = [&] {
    const int32_t v = Word(b, at);
    at += 4;
    return v;
  };
  for (int32_t d = 0; d < devices; ++d) {
    const int32_t x = next(), y = next(), last = next(), button = next();
    int32_t flags[15];
    for (int32_t& f : flags) f = next();
    const int32_t up = next(), down = next();
    line += Printed(" | device %lld at %lld", d, x) + Printed(",%lld button %lld", y, button) +
            Printed(" lastbutton %lld", last);
    for (int32_t k = 0; k < 3; ++k) {
      const char* names[] = {"held", "released", "pressed"};
      int32_t set[IO_BUTTONS];
      // Flags lie button by button as held, released, pressed: button 2's pressed flag is flags[3
      // * 1 + 2], entry 5.
      for (int32_t i = 0; i < IO_BUTTONS; ++i) set[i] = flags[3 * i + k];
      line += SetEntries(names[k], set, IO_BUTTONS, 1);
    }
    line += std::string(up ? " wheel up" : "") + (down ? " wheel down" : "");
  }
  if (keyboard) {
    const int32_t last = next(), current = next();
    int32_t keys[3][IO_KEYS];
    for (int32_t k = 0; k < IO_KEYS; ++k)
      for (int32_t f = 0; f < 3; ++f) keys[f][k] = next();
    const int32_t anyPressed = next(), anyReleased = next(), anyHeld = next();
    line += Printed(" | keys lastkey %lld key %lld", last, current) + SetEntries("held", keys[0], IO_KEYS) +
            SetEntries("released", keys[1], IO_KEYS) + SetEntries("pressed", keys[2], IO_KEYS);
    // Read as pressed, released, held, but printed as held, pressed, released.
    line += Printed(" forced %lld%lld", anyHeld, anyPressed) + Printed("%lld", anyReleased);
  }
  return line + "\n";
}

bool DumpRecording(const std::vector<uint8_t>& packed, std::string* out, std::string* error) {
  std::vector<uint8_t> b;
  if (!IO_InflateRecording(packed.data(), int64_t(packed.size()), &b) || b.size() < kHeaderBytes) {
    *error = "not an input recording: it does not inflate to a whole header";
    return false;
  }
  const int32_t frames = Word(b, 80), flags = Word(b, 84);
  size_t at = kHeaderBytes;
  std::string text;
  while (at < b.size() && b[at]) text += static_cast<char>(b[at++]);
  // Steps over the terminating zero to the first frame; with no terminator, nothing is left to
  // read.
  if (at < b.size()) ++at;
  *out += Printed("recording version %lld seed %lld", Word(b, 0), static_cast<uint32_t>(Word(b, 4)));
  *out += Printed(" index %lld frames %lld", Word(b, 8), frames) + Printed(" flags %lld", flags);
  *out += " text \"" + (text == "\x04" ? std::string() : text) + "\"\n";
  const int32_t devices = (flags & IO_RECORD_ALL_MICE) ? IO_DEVICES : (flags & IO_RECORD_MOUSE) ? 1 : 0;
  const bool keyboard = (flags & IO_RECORD_KEYBOARD) != 0;
  // With one mouse and the keyboard a frame is 4 * (21 + 773) = 3176 bytes. Zero when neither was
  // recorded, which the loop below must test or it would never advance.
  const size_t frameBytes = 4 * size_t(devices * kMouseValues + (keyboard ? kKeyboardValues : 0));
  // The bytes present decide how many frames are printed, not the header's count.
  for (int32_t f = 1; frameBytes > 0 && at + frameBytes <= b.size(); ++f, at += frameBytes)
    *out += FrameLine(f, b, at, devices, keyboard);
  if (frameBytes > 0 && at < b.size()) *out += Printed("(%lld bytes of a frame cut short)\n", int64_t(b.size() - at));
  return true;
}

}  // namespace

bool InputDump_Write(const std::vector<uint8_t>& file, std::string* out, std::string* error) {
  // 0x78 is the usual first byte of a zlib stream.
  if (file.size() >= 2 && file[0] == 0x78) return DumpRecording(file, out, error);
  if (file.size() % IO_INPUT_RECORD_SIZE != 0) {
    *error = "not an input file: " + std::to_string(file.size()) + " bytes is no whole number of " +
             std::to_string(IO_INPUT_RECORD_SIZE) + "-byte records";
    return false;
  }
  // Steps are numbered from 1. An empty file passes the size check and gives no lines.
  for (size_t at = 0, step = 1; at < file.size(); at += IO_INPUT_RECORD_SIZE, ++step) {
    CIOStepTables tables{};
    IO_DecodeRecord(file.data() + at, &tables);
    *out += RecordLine(static_cast<int32_t>(step), tables);
  }
  return true;
}
