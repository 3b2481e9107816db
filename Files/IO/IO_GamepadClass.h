// One gamepad slot: its buttons, axes and hats with the previous poll's
// copies, the reading rules (button threshold, axis dead zone, pressed and
// released edges, half axes read as buttons, inverted axes), vibration, the
// description, the product guid and mapping of a joystick, and the
// connection that posts "gamepad discovered" and "gamepad lost". Main
// thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Files/Code/RValue.h"

struct GamepadMapping;

// Index bits: on a button index, read an axis as a button (and with the
// second bit its negative half); on an axis index, invert the axis.
inline constexpr int32_t GAMEPAD_AXIS_AS_BUTTON = 0x1000;
inline constexpr int32_t GAMEPAD_NEGATIVE_HALF = 0x2000;
inline constexpr int32_t GAMEPAD_INVERT_AXIS = 0x8000;
inline constexpr int32_t GAMEPAD_DESCRIPTION_MAX = 511;

// A named per-pad option. No pad defines one, so the list stays empty.
struct CGamepadOption {
  std::string name;
  RValue value;
  bool* changed;
};

class CGamepad {
 public:
  CGamepad(int32_t buttons, int32_t axes);
  ~CGamepad();
  CGamepad(const CGamepad&) = delete;
  CGamepad& operator=(const CGamepad&) = delete;

  // A change posts the system event with the pad's slot (-1 outside the
  // table); not connected afterwards, every value and option is cleared.
  void SetConnected(bool connected);
  bool IsConnected() const { return m_connected; }
  void SetDescription(const char* text);
  const char* GetDescription() const { return m_description; }
  // Arrays whose count changes are made anew (zeroed).
  void SetCounts(int32_t buttons, int32_t axes);
  void SetCounts(int32_t buttons, int32_t axes, int32_t hats);
  // The current values become the previous ones, then the given arrays
  // (null: leave those) become current. The two-array form leaves hats.
  void Update(const float* buttons, const float* axes);
  void Update(const float* buttons, const float* axes, const int32_t* hats);
  void SetVibration(float left, float right);

  bool ButtonDown(int32_t index) const;
  bool ButtonPressed(int32_t index) const;
  bool ButtonReleased(int32_t index) const;
  float ButtonValue(int32_t index) const;
  float AxisValue(int32_t index) const;
  int32_t HatValue(int32_t index) const;

  // Case-insensitive; true when found and set.
  bool SetOption(const char* name, const RValue* value);
  CGamepadOption* FindOption(const char* name);

  // The 32 lower-case hex digits of the product bytes, and the database's
  // mapping for them (the pad's own mapping deleted first).
  void SetGuid(const uint8_t product[16]);
  const char* GetGuid() const { return m_guid.empty() ? nullptr : m_guid.c_str(); }
  // The pad's own mapping from one mapping line (none when it does not parse).
  void SetMappingFromString(const char* text);
  void ClearMapping();
  const GamepadMapping* GetMapping() const { return m_mapping; }
  // The mapping's text, or empty with false when there is none.
  bool GetMappingText(std::string* out) const;
  // The database lets go of its entries (the pad keeps none of them).
  void ForgetDatabaseMapping();

  int32_t ButtonCount() const { return m_buttonCount; }
  int32_t AxisCount() const { return m_axisCount; }
  int32_t HatCount() const { return m_hatCount; }
  float threshold = 0.5f;
  float deadZone = 0.0f;
  float leftVibration = 0.0f, rightVibration = 0.0f;

 private:
  float HalfAxis(const std::vector<float>& axes, int32_t index) const;
  // The index's reading now and at the previous poll; false (both 0) for a
  // negative index or a button beyond the count.
  bool Readings(int32_t index, float* now, float* before) const;
  void ClearValues();
  void DeleteOwnMapping();

  bool m_connected = false;
  int32_t m_buttonCount, m_axisCount, m_hatCount = 0;
  std::vector<float> m_previousButtons, m_buttons, m_axes, m_previousAxes;
  std::vector<int32_t> m_hats, m_previousHats;
  GamepadMapping* m_mapping = nullptr;
  std::string m_guid;
  char m_description[GAMEPAD_DESCRIPTION_MAX + 1] = {};
  std::vector<CGamepadOption> m_options;
};
