/*
 * Answers questions about pointer, keys and joysticks from SDL, or from the plain fields of a
 * fake, and keeps track of which back end is in use. Without SDL's video subsystem the SDL one
 * gives neutral answers: pointer at 0,0, no key down, nothing sent. Joysticks must be probed
 * before they are read: ProbeJoystick opens and replaces the handles, ReadJoystick uses only what
 * is open, and Release closes everything.
 */
#include "Linux/Linux_Input.h"

#include <SDL.h>

#include "Linux/Linux_SDL.h"
#include "Linux/Linux_Window.h"

namespace {

constexpr int kMaxKeysPerCode = 2;
// Added to an SDL axis it maps -32768 to 0, 0 to 32768 and 32767 to 65535. An axis the device
// lacks reads as this middle.
constexpr int32_t kAxisMiddle = 32768;

CSDLInputPlatform s_sdlInput;
IInputPlatform* s_installedInput = nullptr;
uint32_t s_sentKeyType = 0;

SDL_Joystick* AsJoystick(void* handle) { return static_cast<SDL_Joystick*>(handle); }

// An SDL axis (-32768 to 32767) on the 0 to 65535 scale.
uint32_t Rescaled(Sint16 axis) { return static_cast<uint32_t>(int32_t{axis} + kAxisMiddle); }

bool ValidJoystick(int32_t id) { return id == 0 || id == 1; }

}  // namespace

void CSDLInputPlatform::GetCursorPos(int32_t* x, int32_t* y) {
  int gx = 0, gy = 0;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_GetGlobalMouseState(&gx, &gy);
  *x = gx;
  *y = gy;
}

bool CSDLInputPlatform::IsKeyDown(int32_t key) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  int32_t keycodes[kMaxKeysPerCode];
  const int n = LinuxWindow_SDLKeysOf(key, keycodes, kMaxKeysPerCode);
  for (int i = 0; i < n; ++i) {
    // SDL's state array is indexed by scancode, so each keycode is first looked up in the current
    // layout. One the layout lacks gives SDL_SCANCODE_UNKNOWN and is skipped.
    const SDL_Scancode code = SDL_GetScancodeFromKey(keycodes[i]);
    if (code > SDL_SCANCODE_UNKNOWN && code < count && state[code]) return true;
  }
  return false;
}

bool CSDLInputPlatform::GetNumLock() { return SDL_WasInit(SDL_INIT_VIDEO) && (SDL_GetModState() & KMOD_NUM) != 0; }

void CSDLInputPlatform::ToggleNumLock() {
  // Flips only the number-lock bit, and only in SDL's own modifier state.
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetModState(static_cast<SDL_Keymod>(SDL_GetModState() ^ KMOD_NUM));
}

// A user event of the runner's own type, so that every code (also one SDL
// has no key for) comes back to the window as it was sent.
void CSDLInputPlatform::SendKey(int32_t key, bool down) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (s_sentKeyType == 0) {
    const Uint32 type = SDL_RegisterEvents(1);
    // No event numbers are left: nothing is sent, and the type stays 0, so the next call tries
    // again.
    if (type == static_cast<Uint32>(-1)) return;
    s_sentKeyType = type;
  }
  SDL_Event event{};
  event.type = s_sentKeyType;
  event.user.code = key;
  // The flag is the pointer's value itself, so the receiver has nothing to free.
  event.user.data1 = reinterpret_cast<void*>(static_cast<intptr_t>(down ? 1 : 0));
  SDL_PushEvent(&event);
}

bool CSDLInputPlatform::ProbeJoystick(int32_t id) {
  if (!ValidJoystick(id)) return false;
  if (!m_joystickStarted) {
    if (!LinuxSDL_Init(SDL_INIT_JOYSTICK)) return false;
    m_joystickStarted = true;
  }
  SDL_JoystickUpdate();
  // An unplugged device is closed first, so that the same call can open another one in its place.
  if (m_joysticks[id] && !SDL_JoystickGetAttached(AsJoystick(m_joysticks[id]))) {
    SDL_JoystickClose(AsJoystick(m_joysticks[id]));
    m_joysticks[id] = nullptr;
  }
  if (!m_joysticks[id] && id < SDL_NumJoysticks()) m_joysticks[id] = SDL_JoystickOpen(id);
  return m_joysticks[id] != nullptr;
}

bool CSDLInputPlatform::ReadJoystick(int32_t id, CJoystickReading* out) {
  if (!ValidJoystick(id) || !m_joysticks[id]) return false;
  SDL_Joystick* joystick = AsJoystick(m_joysticks[id]);
  SDL_JoystickUpdate();
  // The dead handle stays for the next ProbeJoystick to close, and out is left untouched.
  if (!SDL_JoystickGetAttached(joystick)) return false;
  out->x = SDL_JoystickNumAxes(joystick) > 0 ? Rescaled(SDL_JoystickGetAxis(joystick, 0)) : kAxisMiddle;
  out->y = SDL_JoystickNumAxes(joystick) > 1 ? Rescaled(SDL_JoystickGetAxis(joystick, 1)) : kAxisMiddle;
  out->buttons = 0;
  const int buttons = SDL_JoystickNumButtons(joystick);
  // Stops at the 32 bits of the mask; buttons 0 and 3 together give 9.
  for (int b = 0; b < buttons && b < 32; ++b)
    if (SDL_JoystickGetButton(joystick, b)) out->buttons |= 1u << b;
  return true;
}

void CSDLInputPlatform::Release() {
  // Handles are closed before the subsystem ends. With everything cleared, a second call does
  // nothing and a later probe starts afresh.
  for (void*& j : m_joysticks) {
    if (j) SDL_JoystickClose(AsJoystick(j));
    j = nullptr;
  }
  if (m_joystickStarted) LinuxSDL_Quit(SDL_INIT_JOYSTICK);
  m_joystickStarted = false;
}

void CFakeInputPlatform::GetCursorPos(int32_t* x, int32_t* y) {
  *x = cursorX;
  *y = cursorY;
}

bool CFakeInputPlatform::IsKeyDown(int32_t key) { return key >= 0 && key < 256 && keys[key]; }

bool CFakeInputPlatform::ProbeJoystick(int32_t id) {
  // Counts every call, also those with an invalid id.
  ++probes;
  return ValidJoystick(id) && joystickPresent[id];
}

bool CFakeInputPlatform::ReadJoystick(int32_t id, CJoystickReading* out) {
  if (!ValidJoystick(id) || !joystickPresent[id]) return false;
  *out = joystick[id];
  return true;
}

IInputPlatform* InputPlatform_Get() { return s_installedInput ? s_installedInput : &s_sdlInput; }

IInputPlatform* InputPlatform_Set(IInputPlatform* platform) {
  // The platform is not owned and must live until it is replaced. The old value is null if the SDL
  // back end was in use, so passing it back restores that.
  IInputPlatform* old = s_installedInput;
  s_installedInput = platform;
  return old;
}

uint32_t LinuxInput_SentKeyEventType() { return s_sentKeyType; }
