/*
 * Builds the input state for each game step. Window input gathers in g_IO.message, and the fold
 * carries it into g_IO.step, adding the cursor and the two shift sides. IO_UpdateStep clears the
 * one-step flags, then takes either an input file's record or the live chain of fold, gamepads,
 * virtual keys and recorder. IO_Init comes before the first step, because it sets
 * s_playsInputFile, which chooses between those two branches.
 */
#include "Files/IO/IO_Main.h"

#include <cstring>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/IO/IO_Events.h"
#include "Files/IO/IO_Gamepad.h"
#include "Files/IO/IO_Handle.h"
#include "Files/IO/IO_InputFile.h"
#include "Files/IO/IO_Query.h"
#include "Files/IO/IO_Recorder.h"
#include "Files/IO/IO_Tables.h"
#include "Files/IO/IO_VirtualKeys.h"
#include "Files/Runner/Core/Runner_CommandLine.h"
#include "Linux/Linux_Input.h"

namespace {

constexpr int32_t kShift = 16;
constexpr int32_t kShiftSides[] = {160, 161};

// "-playback" replaces the window's input for the whole run, also when its
// file did not open or has ended.
bool s_playsInputFile = false;

// Both arrays must have the same type and length or the call does not compile. As to is a
// reference to an array, sizeof gives the whole array and not a pointer's size.
template <typename T, size_t N>
void Copy(T (&to)[N], const T (&from)[N]) {
  std::memcpy(to, from, sizeof to);
}

// A set flag of the message tables sets the step's; nothing clears it here.
void Merge(uint8_t* to, const uint8_t* from, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (from[i]) to[i] = 1;
}

// The run's first fold starts the message tables from the step's values.
void StartMessageTables() {
  CIOStepTables& s = g_IO.step;
  CIOMessageTables& m = g_IO.message;
  m.lastChar = s.lastChar;
  Copy(m.text, s.text);
  m.lastKey = s.lastKey;
  m.currentKey = s.currentKey;
  m.mouseLastButton = s.mouseLastButton[0];
  m.mouseButton = s.mouseButton[0];
  // The message tables hold device 0 alone, so only the first IO_BUTTONS entries of the step's
  // button tables take part.
  std::memcpy(m.buttonHeld, s.buttonHeld, IO_BUTTONS);
  std::memcpy(m.buttonPressed, s.buttonPressed, IO_BUTTONS);
  std::memcpy(m.buttonReleased, s.buttonReleased, IO_BUTTONS);
  m.wheelUp = s.wheelUp[0];
  m.wheelDown = s.wheelDown[0];
  Copy(m.keyHeld, s.keyHeld);
  Copy(m.keyPressed, s.keyPressed);
  Copy(m.keyReleased, s.keyReleased);
}

void FoldPointer(IInputPlatform* platform) {
  CIOStepTables& s = g_IO.step;
  const CIOMessageTables& m = g_IO.message;
  platform->GetCursorPos(&s.cursorX, &s.cursorY);
  s.mouseX = g_MouseRawX[0] = m.mouseX;
  s.mouseY = g_MouseRawY[0] = m.mouseY;
  IO_PointerRecord& record = IO_GetMessagePointers()[0];
  record.x = m.mouseX;
  record.y = m.mouseY;
  record.word5 = 0;
}

// The window reports shift as one key; its sides come from the system's
// key state, held only while the shared key is held too.
void FoldShiftSides(IInputPlatform* platform) {
  CIOMessageTables& m = g_IO.message;
  const bool shift = m.keyHeld[kShift] != 0;
  for (int32_t side : kShiftSides) {
    const bool down = platform->IsKeyDown(side);
    // Read before FoldTables copies the new keyHeld over the step's, so it still tells the
    // previous state. With shift and the side both down, wasHeld 0 gives pressed 1; on the next
    // step wasHeld is 1 and pressed goes back to 0.
    const bool wasHeld = g_IO.step.keyHeld[side] != 0;
    if (down && shift) {
      m.keyHeld[side] = 1;
      m.keyReleased[side] = 0;
      m.keyPressed[side] = wasHeld ? 0 : 1;
    } else {
      m.keyHeld[side] = 0;
      m.keyPressed[side] = 0;
      m.keyReleased[side] = down != wasHeld ? 1 : 0;
    }
  }
}

void FoldTables() {
  CIOStepTables& s = g_IO.step;
  CIOMessageTables& m = g_IO.message;
  s.lastChar = m.lastChar;
  Copy(s.text, m.text);
  s.lastKey = m.lastKey;
  s.currentKey = m.currentKey;
  // Held flags are a state and are copied whole, zeros included. Pressed and released flags are
  // events and are merged, so those already set in this step survive the fold.
  Copy(s.keyHeld, m.keyHeld);
  Merge(s.keyPressed, m.keyPressed, IO_KEYS);
  Merge(s.keyReleased, m.keyReleased, IO_KEYS);
  s.mouseLastButton[0] = m.mouseLastButton;
  s.mouseButton[0] = m.mouseButton;
  std::memcpy(s.buttonHeld, m.buttonHeld, IO_BUTTONS);
  s.wheelUp[0] = m.wheelUp;
  s.wheelDown[0] = m.wheelDown;
  Merge(s.buttonPressed, m.buttonPressed, IO_BUTTONS);
  Merge(s.buttonReleased, m.buttonReleased, IO_BUTTONS);
  // Events are removed once delivered, so one press reaches one fold. The held tables stay as they
  // are for the next fold to copy again.
  std::memset(m.keyPressed, 0, sizeof m.keyPressed);
  std::memset(m.keyReleased, 0, sizeof m.keyReleased);
  std::memset(m.buttonPressed, 0, sizeof m.buttonPressed);
  std::memset(m.buttonReleased, 0, sizeof m.buttonReleased);
  m.wheelUp = m.wheelDown = 0;
}

void ClearOneStepFlags() {
  CIOStepTables& s = g_IO.step;
  std::memset(s.keyPressed, 0, sizeof s.keyPressed);
  std::memset(s.keyReleased, 0, sizeof s.keyReleased);
  std::memset(s.buttonPressed, 0, sizeof s.buttonPressed);
  std::memset(s.buttonReleased, 0, sizeof s.buttonReleased);
  std::memset(s.wheelUp, 0, sizeof s.wheelUp);
  std::memset(s.wheelDown, 0, sizeof s.wheelDown);
}

// Playback wins over recording; a file still open is closed first.
void OpenInputFile() {
  IO_InputFile_Close();
  const CCommandLine& options = g_CommandLine;
  // Set ahead of the early return, so -playback without a file name still shuts out the live
  // input.
  s_playsInputFile = options.playback;
  if (options.recordFile.empty() || (!options.playback && !options.recording)) return;
  if (!IO_InputFile_Open(options.recordFile.c_str(), options.playback))
    g_DebugConsole->Output("Failed to open input file %s for %s\n", options.recordFile.c_str(),
                           options.playback ? "playback" : "recording");
}

}  // namespace

void IO_SyncMessageState() {
  IInputPlatform* platform = InputPlatform_Get();
  // Without this seeding the first FoldTables would replace the step's starting values with
  // whatever the message tables held.
  if (!g_IO.folded) {
    StartMessageTables();
    g_IO.folded = true;
  }
  FoldPointer(platform);
  FoldShiftSides(platform);
  FoldTables();
}

void IO_UpdateStep() {
  ClearOneStepFlags();
  if (s_playsInputFile) {
    IO_InputFile_ReadRecord();
  } else {
    // The fold copies over the held tables, so it has to precede the other stages. A played-back
    // frame comes last and overwrites the live values of the devices its flags cover.
    IO_SyncMessageState();
    Gamepad_Poll();
    IO_UpdateVirtualKeys();
    if (IO_IsRecording()) {
      IO_RecordFrame();
    } else if (IO_IsPlayingBack()) {
      IO_PlaybackFrame();
    }
  }
  // Comes after both branches, so the record is made when the step's input is complete.
  if (IO_InputFile_IsOpen() && !IO_InputFile_IsPlayback()) IO_InputFile_WriteRecord();
}

void IO_Init() {
  std::memset(IO_GetStepPointers(), 0, sizeof(IO_PointerRecord) * IO_POINTER_RECORDS);
  IO_Clear();
  Copy(g_IO.message.text, g_IO.step.text);
  // Makes the next fold seed the message tables from the step again.
  g_IO.folded = false;
  IO_ResetKeyMap();
  IO_ResetHandlers();
  OpenInputFile();
  IO_CreateVirtualKeys();
}

void IO_End() {
  Gamepad_FreeAll();
  InputPlatform_Get()->Release();
  IO_InputFile_Close();
  IO_FreeVirtualKeys();
}

namespace {
using WindowFocusedFn = bool (*)();
// Initialised at compile time, so a query installed while static objects are constructed is not
// reset by a later initialisation.
constinit WindowFocusedFn s_windowFocused = nullptr;
}  // namespace

void IO_SetWindowFocusQuery(bool (*focused)()) { s_windowFocused = focused; }
bool IO_WindowHasFocus() { return s_windowFocused && s_windowFocused(); }
