// The joystick side's device list, shared by its listing and its reading:
// one record per attached joystick that is not a standard pad, with the
// objects found on it (each a place in the state record, numbered per kind
// in the order of those places), its last state and its pad record.
#pragma once

#include <cstdint>
#include <string>

#include "Linux/Linux_Gamepad.h"

class CGamepad;

inline constexpr int32_t JOYSTICK_MAX_OBJECTS = 256;
enum JoystickObjectKind : uint32_t { JOYSTICK_BUTTON = 0, JOYSTICK_AXIS = 1, JOYSTICK_HAT = 2 };
// Places in the state record: axes X .. Rz at 0 .. 20, sliders at 24 and
// 28, hats at 32 + 4n, buttons at 48 + n.
inline constexpr uint32_t JOYSTATE_SLIDER_AT = 24, JOYSTATE_POV_AT = 32, JOYSTATE_BUTTON_AT = 48;

struct CJoystickObject {
  uint32_t offset;
  uint32_t kind;
  uint8_t slot;
};

struct DirectInputDevice {
  DirectInputDevice* next = nullptr;
  int32_t instanceId = -1;
  uint8_t product[16] = {};
  CJoystickState state = {};
  std::string instanceName, productName;
  CGamepad* pad = nullptr;
  int32_t buttonCount = 0, hatCount = 0, axisCount = 0;
  CJoystickObject objects[JOYSTICK_MAX_OBJECTS] = {};
  int32_t objectCount = 0;
  int32_t sliderCount = 0;
};

// The head of the device list.
DirectInputDevice* DirectInput_GetDevices();
