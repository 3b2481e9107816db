/*
 * Reads game controllers and plain joysticks through SDL and turns their values into the fixed
 * layouts the callers use. Start has to succeed before devices can be found, listed or opened.
 * Pads live in a small slot table that FindPads fills and prunes, and the pad calls reach a slot
 * through PadOf, which checks that the device is still attached. Joysticks are separate: they are
 * opened, read and closed by SDL instance id and kept in their own list. GamepadPlatform_Get hands
 * out this implementation unless another has been installed.
 */
#include "Linux/Linux_Gamepad.h"

#include <SDL.h>

#include <cstring>

#include "Linux/Linux_SDL.h"

namespace {

constexpr int32_t kPadSlots = 4;
// Long enough to last until the next poll renews it.
constexpr Uint32 kRumbleMilliseconds = 500;
// The largest axis value fits exactly: 32767 >> 7 is 255, and a half pull of 16384 gives 128.
constexpr int kTriggerShift = 7;  // SDL's 0..32767 onto a byte

CSDLGamepadPlatform s_sdlGamepads;
// Null means that none is installed, and s_sdlGamepads answers.
IGamepadPlatform* s_installedGamepads = nullptr;

SDL_GameController* AsSDLPad(void* p) { return static_cast<SDL_GameController*>(p); }
SDL_Joystick* AsSDLJoystick(void* p) { return static_cast<SDL_Joystick*>(p); }

bool IsPadOnlyDevice(uint16_t vendor, uint16_t product) {
  for (const CUsbId& id : PAD_ONLY_DEVICES)
    if (id.vendor == vendor && id.product == product) return true;
  return false;
}

// Takes SDL's device index, not an instance id, so a device can be judged before it is opened. The
// type SDL reports decides first; the vendor and product list catches devices SDL types otherwise.
bool IsPadFamily(int index) {
  const SDL_GameControllerType type = SDL_GameControllerTypeForIndex(index);
  if (type == SDL_CONTROLLER_TYPE_XBOX360 || type == SDL_CONTROLLER_TYPE_XBOXONE) return true;
  return IsPadOnlyDevice(SDL_JoystickGetDeviceVendor(index), SDL_JoystickGetDeviceProduct(index));
}

struct CPadButtonBit {
  SDL_GameControllerButton button;
  uint16_t bit;
};
constexpr CPadButtonBit kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, 0x0001},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0x0002},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x0004},   {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0x0008},
    {SDL_CONTROLLER_BUTTON_START, 0x0010},       {SDL_CONTROLLER_BUTTON_BACK, 0x0020},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, 0x0040},   {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 0x0080},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0x0100}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0x0200},
    {SDL_CONTROLLER_BUTTON_A, 0x1000},           {SDL_CONTROLLER_BUTTON_B, 0x2000},
    {SDL_CONTROLLER_BUTTON_X, 0x4000},           {SDL_CONTROLLER_BUTTON_Y, 0x8000},
};

// Negative readings count as released; shifted and cut to a byte, -1 would otherwise become 255, a
// full pull.
uint8_t TriggerByte(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  const Sint16 value = SDL_GameControllerGetAxis(pad, axis);
  return static_cast<uint8_t>(value > 0 ? value >> kTriggerShift : 0);
}

// SDL's y grows downwards; the pad layout's grows upwards.
int16_t Upwards(Sint16 y) { return static_cast<int16_t>(y == SDL_JOYSTICK_AXIS_MIN ? SDL_JOYSTICK_AXIS_MAX : -y); }

uint8_t SubTypeOf(SDL_JoystickType type) {
  switch (type) {
    case SDL_JOYSTICK_TYPE_GAMECONTROLLER: return PAD_SUBTYPE_GAMEPAD;
    case SDL_JOYSTICK_TYPE_WHEEL: return PAD_SUBTYPE_WHEEL;
    case SDL_JOYSTICK_TYPE_ARCADE_STICK: return PAD_SUBTYPE_ARCADE_STICK;
    case SDL_JOYSTICK_TYPE_FLIGHT_STICK: return PAD_SUBTYPE_FLIGHT_STICK;
    case SDL_JOYSTICK_TYPE_DANCE_PAD: return PAD_SUBTYPE_DANCE_PAD;
    case SDL_JOYSTICK_TYPE_GUITAR: return PAD_SUBTYPE_GUITAR;
    case SDL_JOYSTICK_TYPE_DRUM_KIT: return PAD_SUBTYPE_DRUM_KIT;
    case SDL_JOYSTICK_TYPE_ARCADE_PAD: return PAD_SUBTYPE_ARCADE_PAD;
    default: return PAD_SUBTYPE_UNKNOWN;
  }
}

// Device indices shift as devices come and go while an instance id stays with its device, so the
// index is looked up afresh just before opening. -1 means that the device is no longer connected.
int DeviceIndexOf(int32_t instanceId) {
  for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == instanceId) return i;
  return -1;
}

}  // namespace

// The angle is in hundredths of a degree, clockwise from up, so right is 9000. Up is 0, hence the
// centred hat and impossible pairs such as up with down need the separate JOYSTATE_POV_CENTRED.
uint32_t LinuxGamepad_POVFromHat(uint8_t bits) {
  switch (bits) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return JOYSTATE_POV_CENTRED;
  }
}

// Maps the full signed range onto -1000..1000. The value is first moved to 0..65535, so the
// division never rounds a negative number: -32768 gives 0 and then -1000, 0 gives 65536000 / 65535
// = 1000 and then 0, and 32767 gives 2000 and then 1000.
int32_t LinuxGamepad_ScaleAxis(int16_t value) {
  return static_cast<int32_t>((int64_t{value} + 32768) * 2000 / 65535) - 1000;
}

bool CSDLGamepadPlatform::Start() {
  // After a failure the next call tries again; after a success SDL is not initialised a second
  // time.
  if (!m_started) m_started = LinuxSDL_Init(SDL_INIT_GAMECONTROLLER);
  return m_started;
}

void CSDLGamepadPlatform::Update() {
  if (m_started) SDL_GameControllerUpdate();
}

// Null for a slot out of range, an empty slot or a pad that has been unplugged. An unplugged pad
// keeps its slot until FindPads closes it.
void* CSDLGamepadPlatform::PadOf(int32_t slot) {
  if (!m_started || slot < 0 || slot >= kPadSlots || !m_pads[slot]) return nullptr;
  return SDL_GameControllerGetAttached(AsSDLPad(m_pads[slot])) ? m_pads[slot] : nullptr;
}

void CSDLGamepadPlatform::FindPads() {
  if (!m_started) return;
  SDL_GameControllerUpdate();
  // Dead pads are closed before the search for new ones, so their slots can be filled in the same
  // call. Pads still attached keep their slot numbers.
  for (void*& pad : m_pads) {
    if (pad && !SDL_GameControllerGetAttached(AsSDLPad(pad))) {
      SDL_GameControllerClose(AsSDLPad(pad));
      pad = nullptr;
    }
  }
  for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
    if (!IsPadFamily(i) || !SDL_IsGameController(i)) continue;
    // Instance ids are compared because the index says nothing about which pads are already open;
    // without this test each call would put the same pad into another slot.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
    bool held = false;
    for (void* pad : m_pads)
      if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(AsSDLPad(pad))) == id) held = true;
    if (held) continue;
    // The lowest empty slot is taken. If opening fails it stays null, and the next device found
    // can use it.
    void** freeSlot = nullptr;
    for (void*& pad : m_pads)
      if (!pad && !freeSlot) freeSlot = &pad;
    if (!freeSlot) return;
    *freeSlot = SDL_GameControllerOpen(i);
  }
}

// On false the output is left untouched; on true it is cleared first, since the buttons are only
// ever OR-ed in.
bool CSDLGamepadPlatform::GetPadState(int32_t slot, CPadState* out) {
  SDL_GameController* pad = AsSDLPad(PadOf(slot));
  if (!pad) return false;
  *out = {};
  for (const CPadButtonBit& b : kPadButtons)
    if (SDL_GameControllerGetButton(pad, b.button)) out->buttons |= b.bit;
  out->leftTrigger = TriggerByte(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  out->rightTrigger = TriggerByte(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  out->thumbLX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
  out->thumbLY = Upwards(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
  out->thumbRX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX);
  out->thumbRY = Upwards(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY));
  return true;
}

bool CSDLGamepadPlatform::GetPadSubType(int32_t slot, uint8_t* subType) {
  SDL_GameController* pad = AsSDLPad(PadOf(slot));
  if (!pad) return false;
  *subType = SubTypeOf(SDL_JoystickGetType(SDL_GameControllerGetJoystick(pad)));
  return true;
}

// The rumble lapses after kRumbleMilliseconds unless the call is repeated; two zero strengths stop
// it. An empty or unplugged slot is ignored.
void CSDLGamepadPlatform::SetPadRumble(int32_t slot, uint16_t left, uint16_t right) {
  if (SDL_GameController* pad = AsSDLPad(PadOf(slot))) SDL_GameControllerRumble(pad, left, right, kRumbleMilliseconds);
}

bool CSDLGamepadPlatform::ListJoysticks(std::vector<CJoystickInfo>* out) {
  out->clear();
  if (!m_started) return false;
  for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
    // SDL may have no name for a device; the entry then carries an empty string instead of null.
    const char* name = SDL_JoystickNameForIndex(i);
    out->push_back({SDL_JoystickGetDeviceInstanceID(i), SDL_JoystickGetDeviceVendor(i),
                    SDL_JoystickGetDeviceProduct(i), IsPadFamily(i), name ? name : ""});
  }
  return true;
}

void* CSDLGamepadPlatform::JoystickOf(int32_t instanceId) {
  for (const COpenJoystick& j : m_joysticks)
    if (j.instanceId == instanceId) return j.joystick;
  return nullptr;
}

// Opening an id that is already in the list reuses its handle and only reads the counts again, so
// one CloseJoystick is enough however often it was opened.
bool CSDLGamepadPlatform::OpenJoystick(int32_t instanceId, CJoystickCounts* counts) {
  if (!m_started) return false;
  SDL_Joystick* joystick = AsSDLJoystick(JoystickOf(instanceId));
  if (!joystick) {
    const int index = DeviceIndexOf(instanceId);
    joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    if (!joystick) return false;
    m_joysticks.push_back({instanceId, joystick});
  }
  *counts = {SDL_JoystickNumButtons(joystick), SDL_JoystickNumAxes(joystick), SDL_JoystickNumHats(joystick)};
  // SDL reports a failed count as a negative number.
  return counts->buttons >= 0 && counts->axes >= 0 && counts->hats >= 0;
}

int32_t CSDLGamepadPlatform::ReadJoystick(int32_t instanceId, CJoystickState* out) {
  SDL_Joystick* joystick = AsSDLJoystick(JoystickOf(instanceId));
  if (!joystick || !SDL_JoystickGetAttached(joystick)) return JOYSTICK_UNPLUGGED;
  // Axes and buttons the device lacks read as 0, and those beyond the layout's arrays are dropped.
  std::memset(out, 0, sizeof *out);
  const int axes = SDL_JoystickNumAxes(joystick), hats = SDL_JoystickNumHats(joystick);
  const int buttons = SDL_JoystickNumButtons(joystick);
  for (int a = 0; a < axes && a < JOYSTATE_AXES; ++a) out->axes[a] = LinuxGamepad_ScaleAxis(SDL_JoystickGetAxis(joystick, a));
  // Hats run over the whole array, not just those present, because the zero left by the clearing
  // would read as pointing up.
  for (int h = 0; h < JOYSTATE_POVS; ++h)
    out->pov[h] = h < hats ? LinuxGamepad_POVFromHat(SDL_JoystickGetHat(joystick, h)) : JOYSTATE_POV_CENTRED;
  for (int b = 0; b < buttons && b < JOYSTATE_BUTTONS; ++b) out->buttons[b] = SDL_JoystickGetButton(joystick, b);
  return JOYSTICK_OK;
}

void CSDLGamepadPlatform::CloseJoystick(int32_t instanceId) {
  for (auto it = m_joysticks.begin(); it != m_joysticks.end(); ++it) {
    if (it->instanceId != instanceId) continue;
    SDL_JoystickClose(AsSDLJoystick(it->joystick));
    // Erasing invalidates the iterator, so the loop must end here. An id that is not in the list
    // does nothing.
    m_joysticks.erase(it);
    return;
  }
}

IGamepadPlatform* GamepadPlatform_Get() { return s_installedGamepads ? s_installedGamepads : &s_sdlGamepads; }

// Returns the platform installed before, null if it was the SDL one; passing that result back
// restores the earlier choice. Only the pointer is kept, so the platform must outlive its
// installation.
IGamepadPlatform* GamepadPlatform_Set(IGamepadPlatform* platform) {
  IGamepadPlatform* old = s_installedGamepads;
  s_installedGamepads = platform;
  return old;
}
