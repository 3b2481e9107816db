// The gamepad mapping database: lines of "guid,name,key:value,..." that bind
// the 21 standard controls of a pad to a joystick's raw buttons, axes and
// hat directions, keyed by the joystick's product guid as 32 hex digits.
// Filled at start-up from the built-in text, "gamecontrollerdb.txt" and
// "SDL_GAMECONTROLLERCONFIG"; new entries go to the front, so the one
// parsed last is found first. Main thread only.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int32_t GAMEPAD_BINDINGS = 21;
// Binding order: a, b, x, y, leftshoulder, rightshoulder, lefttrigger,
// righttrigger, guide, start, leftstick, rightstick, dpup, dpdown, dpleft,
// dpright, leftx, lefty, rightx, righty, back.
inline constexpr int32_t GAMEPAD_BINDING_LEFTX = 16, GAMEPAD_BINDING_BACK = 20;

enum GamepadBindingKind : int32_t {
  GAMEPAD_UNBOUND = 0,
  GAMEPAD_BIND_AXIS = 1,
  GAMEPAD_BIND_BUTTON = 2,
  GAMEPAD_BIND_HAT = 3,
};
inline constexpr int32_t GAMEPAD_FLAG_PLUS = 1, GAMEPAD_FLAG_MINUS = 2, GAMEPAD_FLAG_INVERT = 4;

struct GamepadBinding {
  int32_t kind = GAMEPAD_UNBOUND;
  int32_t index = -1;
  int32_t hatMask = -1;
  int32_t flags = 0;
};

// Platform numbers, as os_type numbers them.
inline constexpr int32_t GAMEPAD_PLATFORM_WINDOWS = 0, GAMEPAD_PLATFORM_MAC = 1, GAMEPAD_PLATFORM_ANDROID = 4,
                         GAMEPAD_PLATFORM_LINUX = 6;

struct GamepadMapping {
  GamepadMapping* next = nullptr;
  std::string guid;
  std::string name;
  int32_t platform = GAMEPAD_PLATFORM_WINDOWS;
  bool ownedByDatabase = false;
  GamepadBinding bindings[GAMEPAD_BINDINGS];
};

// One mapping line into a new entry the database does not own; null when
// the line has fewer than two commas. Bad values are reported and skipped.
GamepadMapping* Gamepad_ParseMapping(const char* line);
// A whole mapping text (length bytes): every line that is not a comment
// into the database; answers the number added.
int Gamepad_ParseMappings(const char* text, int64_t length);
// Adds an entry at the database's front (it then owns it).
void Gamepad_AddMapping(GamepadMapping* entry);
// The entry for the 16 product bytes on the running platform, or null.
GamepadMapping* Gamepad_FindMapping(const uint8_t product[16]);
// guid,name,platform:word, then every bound binding as key:value, each
// field followed by a comma.
std::string GamepadMapping_ToText(const GamepadMapping& entry);
// The database's first entry (walk on with next).
const GamepadMapping* Gamepad_FirstMapping();
// Empties the database (pads let go of its entries first).
void Gamepad_FreeMappings();
// The product bytes as 32 lower-case hex digits, in memory order.
std::string Gamepad_GuidText(const uint8_t product[16]);

// The built-in database text.
extern const char* const g_GamepadBuiltinMappings;
