/*
 * Plays a text of window events through the runner's input handlers and saves the step tables that
 * result. For each line, CSteps::Apply turns tokens into handler calls and updates a fake
 * platform, then AppendStep folds the events and encodes g_IO.step as one record. The input state
 * is global, so InputSteps_Build installs the fake platform before IO_Init and puts the previous
 * one back at the end.
 */
#include "Input_Steps.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "Files/IO/IO_Events.h"
#include "Files/IO/IO_InputFile.h"
#include "Files/IO/IO_Main.h"
#include "Linux/Linux_Input.h"

namespace {

constexpr int32_t kShift = 16, kLeftShift = 160;

// Takes the whole text or nothing: "12x" fails because end stops at the x.
bool Number(const std::string& text, int32_t* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

// A single letter or digit means that key, so "a" is 65 and "5" is 53; code 5 has to be written
// "05".
bool Key(const std::string& text, int32_t* out) {
  if (text.size() == 1 && std::isalnum(static_cast<unsigned char>(text[0]))) {
    *out = std::toupper(static_cast<unsigned char>(text[0]));
    return true;
  }
  return Number(text, out) && *out >= 0 && *out <= 255;
}

bool Pair(const std::string& text, int32_t* x, int32_t* y) {
  const size_t comma = text.find(',');
  return comma != std::string::npos && Number(text.substr(0, comma), x) && Number(text.substr(comma + 1), y);
}

// The system's keys follow the text, so the fold derives shift's sides.
struct CSteps {
  CFakeInputPlatform platform;
  int32_t mouseX = 0, mouseY = 0;
  int32_t waits = 0;

  // Shift also moves its left side, so down:16 sets entries 16 and 160.
  void SetKey(int32_t key, bool down) {
    platform.keys[key] = down;
    if (key == kShift) platform.keys[kLeftShift] = down;
  }

  // One token of a line; false when it is not understood.
  bool Apply(const std::string& token) {
    if (token == ".") return true;
    // Splits at the first colon only, so text:a:b types "a:b".
    const size_t colon = token.find(':');
    if (colon == std::string::npos) return false;
    const std::string verb = token.substr(0, colon), value = token.substr(colon + 1);
    int32_t a = 0, b = 0;
    if (verb == "down" || verb == "repeat") {
      if (!Key(value, &a)) return false;
      IO_OnKeyDown(a, 0, verb == "repeat");
      SetKey(a, true);
    } else if (verb == "up") {
      if (!Key(value, &a)) return false;
      IO_OnKeyUp(a);
      SetKey(a, false);
    } else if (verb == "char") {
      if (!Number(value, &a)) return false;
      IO_OnChar(static_cast<uint32_t>(a));
    } else if (verb == "text") {
      // Goes byte by byte, so a character outside ASCII needs char: with its code. A space or "#"
      // does too, as neither can reach a token.
      for (unsigned char c : value) IO_OnChar(c);
    } else if (verb == "move") {
      // The position is kept across lines, for later press and release tokens.
      if (!Pair(value, &mouseX, &mouseY)) return false;
      IO_OnMouseMove(mouseX, mouseY);
    } else if (verb == "press" || verb == "release") {
      if (!Number(value, &a) || a < 1 || a > 5) return false;
      if (verb == "press") {
        IO_OnMouseButtonDown(a, mouseX, mouseY);
      } else {
        IO_OnMouseButtonUp(a, mouseX, mouseY);
      }
    } else if (verb == "wheel") {
      if (value != "up" && value != "down") return false;
      if (value == "up") IO_OnWheelUp();
      if (value == "down") IO_OnWheelDown();
    } else if (verb == "cursor") {
      if (!Pair(value, &a, &b)) return false;
      // Sends no event; only the platform's pointer changes.
      platform.cursorX = a;
      platform.cursorY = b;
    } else if (verb == "wait") {
      if (!Number(value, &waits) || waits < 0) return false;
    } else {
      return false;
    }
    return true;
  }
};

// Held keys and buttons carry over from step to step in the global state. The pointer is taken
// after resize, which may move the buffer.
void AppendStep(std::vector<uint8_t>* out) {
  IO_UpdateStep();
  const size_t at = out->size();
  out->resize(at + IO_INPUT_RECORD_SIZE);
  IO_EncodeRecord(g_IO.step, out->data() + at);
}

}  // namespace

bool InputSteps_Build(const std::string& text, std::vector<uint8_t>* out, std::string* error) {
  CSteps steps;
  IInputPlatform* previous = InputPlatform_Set(&steps.platform);
  IO_Init();
  IO_SyncMessageState();  // the first fold, so that the first line's events count
  std::istringstream lines(text);
  std::string line;
  bool ok = true;
  for (int number = 1; ok && std::getline(lines, line); ++number) {
    const size_t comment = line.find('#');
    if (comment != std::string::npos) line.erase(comment);
    std::istringstream tokens(line);
    std::string token;
    bool any = false;
    // wait counts for its own line only: wait:2 gives three records in all.
    steps.waits = 0;
    while (ok && tokens >> token) {
      any = true;
      if (!steps.Apply(token)) {
        *error = "line " + std::to_string(number) + ": cannot read \"" + token + "\"";
        ok = false;
      }
    }
    // Blank and comment-only lines make no step, hence the "." token.
    if (!ok || !any) continue;
    AppendStep(out);
    for (int32_t i = 0; i < steps.waits; ++i) AppendStep(out);
  }
  // Reached after a bad token too: the platform is a local of this function and must not stay
  // installed. Records of earlier lines remain in out.
  IO_End();
  InputPlatform_Set(previous);
  return ok;
}
