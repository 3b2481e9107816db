// The four standard pads: the table made at the end of window creation,
// pads found on device changes, read every step while the game's window
// has the input focus, and vibration sent with every successful read. The
// game data's flags word gates searching and reading.
#include "Files/IO/IO_Gamepad.h"
#include "Files/IO/IO_GamepadClass.h"
#include "Files/Runner/Core/Runner_CommandLine.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Linux/Linux_Gamepad.h"
#include "Files/IO/IO_Main.h"

namespace {

constexpr int32_t kPadButtons = 16, kPadAxes = 4;
constexpr uint64_t kPadFlag = 4;  // in the general header's flags word
constexpr int32_t kLeftTriggerSlot = 10, kRightTriggerSlot = 11;
constexpr float kTriggerScale = 1.0f / 256.0f, kStickScale = 1.0f / 32768.0f;
constexpr float kMotorScale = 65535.0f;

bool PadsEnabled() { return XInput_IsLoaded() && (g_GeneralInfo.functionMask & kPadFlag) != 0; }

void ReadPad(CGamepad* pad, const CPadState& state) {
  float buttons[kPadButtons];
  for (int32_t b = 0; b < kPadButtons; ++b) buttons[b] = (state.buttons >> b) & 1 ? 1.0f : 0.0f;
  buttons[kLeftTriggerSlot] = state.leftTrigger * kTriggerScale;
  buttons[kRightTriggerSlot] = state.rightTrigger * kTriggerScale;
  const float axes[kPadAxes] = {state.thumbLX * kStickScale, state.thumbLY * kStickScale,
                                state.thumbRX * kStickScale, state.thumbRY * kStickScale};
  pad->Update(buttons, axes);
}

void LosePad(CGamepad* pad) {
  pad->SetDescription("");
  pad->SetConnected(false);
}

void SendVibration(int32_t slot, const CGamepad* pad) {
  const auto left = static_cast<uint16_t>(pad->leftVibration * kMotorScale);
  const auto right = static_cast<uint16_t>(pad->rightVibration * kMotorScale);
  GamepadPlatform_Get()->SetPadRumble(slot, left, right);
}

}  // namespace

const char* XInput_DescriptionOf(uint8_t subType) {
  switch (subType) {
    case PAD_SUBTYPE_GAMEPAD: return "XInput STANDARD GAMEPAD";
    case PAD_SUBTYPE_WHEEL: return "XInput WHEEL";
    case PAD_SUBTYPE_ARCADE_STICK: return "XInput ARCADE STICK";
    case PAD_SUBTYPE_FLIGHT_STICK: return "XInput FLIGHT STICK";
    case PAD_SUBTYPE_DANCE_PAD: return "XInput DANCE PAD";
    case 6: case 7: case 11: return "XInput GUITAR";
    case PAD_SUBTYPE_DRUM_KIT: return "XInput DRUM KIT";
    case PAD_SUBTYPE_ARCADE_PAD: return "XInput ARCADE PAD";
    default: return "XInput device";
  }
}

namespace {
bool s_startAsked = false;
}  // namespace

// The registration only asks for the service; it starts the first time
// anything asks about it (the first poll, gamepad_is_supported), so that a
// program that never reads a gamepad never loads the controller library.
void XInput_Load() { s_startAsked = true; }

bool XInput_IsLoaded() {
  IGamepadPlatform* platform = GamepadPlatform_Get();
  if (s_startAsked && !platform->IsStarted()) {
    s_startAsked = false;
    platform->Start();
  }
  return platform->IsStarted();
}

void Gamepad_CreatePads(int32_t joystickSlots) {
  Gamepad_SetCount(GAMEPAD_PAD_SLOTS + joystickSlots);
  for (int32_t i = 0; i < GAMEPAD_PAD_SLOTS; ++i) {
    delete Gamepad_Get(i);
    Gamepad_Place(i, new CGamepad(kPadButtons, kPadAxes));
  }
  if (joystickSlots > 0) DirectInput_AssignPads(GAMEPAD_PAD_SLOTS, joystickSlots);
  XInput_EnumerateDevices();
}

void XInput_EnumerateDevices() {
  if (!PadsEnabled()) return;
  IGamepadPlatform* platform = GamepadPlatform_Get();
  platform->FindPads();
  for (int32_t i = 0; i < GAMEPAD_PAD_SLOTS; ++i) {
    CGamepad* pad = Gamepad_Get(i);
    if (!pad) continue;
    CPadState state{};
    if (!platform->GetPadState(i, &state)) {
      if (pad->IsConnected()) pad->SetDescription("");
      pad->SetConnected(false);
    } else if (!pad->IsConnected()) {
      pad->SetConnected(true);
      uint8_t subType = 0;
      if (platform->GetPadSubType(i, &subType)) pad->SetDescription(XInput_DescriptionOf(subType));
    }
  }
}

void Gamepad_Poll() {
  IGamepadPlatform* platform = GamepadPlatform_Get();
  platform->Update();
  if (!g_CommandLine.noDirectInput) DirectInput_Poll();
  if (!PadsEnabled() || !IO_WindowHasFocus()) return;
  for (int32_t i = 0; i < GAMEPAD_PAD_SLOTS; ++i) {
    CGamepad* pad = Gamepad_Get(i);
    if (!pad || !pad->IsConnected()) continue;
    CPadState state{};
    if (!platform->GetPadState(i, &state)) {
      LosePad(pad);
      continue;
    }
    ReadPad(pad, state);
    SendVibration(i, pad);
  }
}

// The joystick side goes first (with "-nodirectinput" it holds nothing), so
// that its records outside the table are freed once.
void Gamepad_FreeAll() {
  DirectInput_Shutdown();
  for (int32_t i = 0; i < Gamepad_GetCount(); ++i) delete Gamepad_Get(i);
  if (Gamepad_GetCount() != 0) Gamepad_SetCount(0);
  Gamepad_ForgetNoXInputWarning();
}
