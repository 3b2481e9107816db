/*
 * Keeps a pad's readings as a current and a previous copy, so that presses and releases are found
 * by comparing the two when a script asks. A reader first sets the counts, then calls Update,
 * which shifts the current values to the previous ones before copying the new ones in. Questions
 * go through bounds-checked helpers, so an index outside the arrays reads zero. Losing the
 * connection clears both copies. The mapping pointer may belong to the pad or to the database, and
 * DeleteOwnMapping tells the two apart.
 */
#include "Files/IO/IO_GamepadClass.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Files/IO/IO_Gamepad.h"
#include "Files/IO/IO_GamepadMapping.h"

namespace {

// Stripped from an index to leave the plain axis number: 0x3002 becomes axis 2.
constexpr int32_t kHalfAxisBits = GAMEPAD_AXIS_AS_BUTTON | GAMEPAD_NEGATIVE_HALF | 0x4000;

// An equal count must return early: the joystick read sets the counts before every Update, and
// zeroing the values there would make a held button look newly pressed at each step.
template <typename T>
void Resize(std::vector<T>& values, int32_t count) {
  if (static_cast<int32_t>(values.size()) == count) return;
  values.assign(static_cast<size_t>(std::max(count, 0)), T{});
}

// The given array must hold at least as many values as the current one, so counts are set first.
// With null the previous copy still catches up, which ends any press or release edge.
template <typename T>
void CopyIn(std::vector<T>& current, std::vector<T>& previous, const T* given) {
  previous = current;
  if (given) std::copy(given, given + current.size(), current.begin());
}

template <typename T>
T At(const std::vector<T>& values, int32_t index) {
  return index >= 0 && index < static_cast<int32_t>(values.size()) ? values[static_cast<size_t>(index)] : T{};
}

}  // namespace

CGamepad::CGamepad(int32_t buttons, int32_t axes) : m_buttonCount(buttons), m_axisCount(axes) {
  SetCounts(buttons, axes, 0);
}

CGamepad::~CGamepad() {
  for (CGamepadOption& o : m_options) RValue_Release(&o.value);
  DeleteOwnMapping();
}

// Both copies go to zero, so a button held while the pad disconnects gives no release edge
// afterwards.
void CGamepad::ClearValues() {
  for (auto* v : {&m_previousButtons, &m_buttons, &m_axes, &m_previousAxes}) std::fill(v->begin(), v->end(), 0.0f);
  std::fill(m_hats.begin(), m_hats.end(), 0);
  std::fill(m_previousHats.begin(), m_previousHats.end(), 0);
  for (CGamepadOption& o : m_options) {
    o.name.clear();
    RValue_Release(&o.value);
    RValue_SetUndefined(&o.value);
    if (o.changed) *o.changed = false;
  }
}

// The event is posted on a change only, so the joystick read can pass true at every step. The
// clearing runs on each call with false, after the event has gone out.
void CGamepad::SetConnected(bool connected) {
  if (connected != m_connected) {
    m_connected = connected;
    Gamepad_PostConnection(connected, Gamepad_SlotOf(this));
  }
  if (!m_connected) ClearValues();
}

void CGamepad::SetDescription(const char* text) {
  const char* given = text ? text : "";
  // Texts that agree in their first 511 characters count as the same. This also returns early when
  // the pad is given its own buffer, which strncpy could not copy onto itself.
  if (std::strncmp(given, m_description, GAMEPAD_DESCRIPTION_MAX) == 0) return;
  std::strncpy(m_description, given, GAMEPAD_DESCRIPTION_MAX);
  // strncpy writes no terminator when the text fills all 511 places.
  m_description[GAMEPAD_DESCRIPTION_MAX] = '\0';
}

void CGamepad::SetCounts(int32_t buttons, int32_t axes) { SetCounts(buttons, axes, m_hatCount); }

// Negative counts become 0. Arrays are handled one by one, so a new axis count leaves the button
// history alone.
void CGamepad::SetCounts(int32_t buttons, int32_t axes, int32_t hats) {
  m_buttonCount = std::max(buttons, 0);
  m_axisCount = std::max(axes, 0);
  m_hatCount = std::max(hats, 0);
  Resize(m_buttons, m_buttonCount);
  Resize(m_previousButtons, m_buttonCount);
  Resize(m_axes, m_axisCount);
  Resize(m_previousAxes, m_axisCount);
  Resize(m_hats, m_hatCount);
  Resize(m_previousHats, m_hatCount);
}

void CGamepad::Update(const float* buttons, const float* axes) {
  CopyIn(m_buttons, m_previousButtons, buttons);
  CopyIn(m_axes, m_previousAxes, axes);
}

void CGamepad::Update(const float* buttons, const float* axes, const int32_t* hats) {
  Update(buttons, axes);
  CopyIn(m_hats, m_previousHats, hats);
}

void CGamepad::SetVibration(float left, float right) {
  leftVibration = std::clamp(left, 0.0f, 1.0f);
  rightVibration = std::clamp(right, 0.0f, 1.0f);
}

// Half an axis as a value from 0 up: index 0x3001 with axis 1 at -0.8 and a dead zone of 0.2 reads
// 0.8, and at +0.8 it reads 0. Unlike AxisValue, it does not rescale what lies beyond the dead
// zone.
float CGamepad::HalfAxis(const std::vector<float>& axes, int32_t index) const {
  const int32_t axis = index & ~kHalfAxisBits;
  if (axis >= m_axisCount) return 0.0f;
  const float v = At(axes, axis);
  if (index & GAMEPAD_NEGATIVE_HALF) return v < -deadZone ? std::fabs(v) : 0.0f;
  return v > deadZone ? v : 0.0f;
}

// A missing axis's half reads 0 and goes by the threshold like any reading;
// a missing button is never held.
bool CGamepad::Readings(int32_t index, float* now, float* before) const {
  *now = *before = 0.0f;
  // Tested before the flag bits, because a negative number such as -1 has them all set.
  if (index < 0) return false;
  if (index & GAMEPAD_AXIS_AS_BUTTON) {
    *now = HalfAxis(m_axes, index);
    *before = HalfAxis(m_previousAxes, index);
    return true;
  }
  if (index >= m_buttonCount) return false;
  *now = At(m_buttons, index);
  *before = At(m_previousButtons, index);
  return true;
}

bool CGamepad::ButtonDown(int32_t index) const {
  float now, before;
  return Readings(index, &now, &before) && now >= threshold;
}

// With a threshold of 0.5, readings of 0.2 then 0.7 are a press; a further 0.7 is not, as the
// previous copy has caught up.
bool CGamepad::ButtonPressed(int32_t index) const {
  float now, before;
  return Readings(index, &now, &before) && now >= threshold && before < threshold;
}

bool CGamepad::ButtonReleased(int32_t index) const {
  float now, before;
  return Readings(index, &now, &before) && now < threshold && before >= threshold;
}

float CGamepad::ButtonValue(int32_t index) const {
  float now, before;
  // The answer can be ignored, since Readings zeroes both values before it refuses an index.
  Readings(index, &now, &before);
  return now;
}

float CGamepad::AxisValue(int32_t index) const {
  if (index < 0) return 0.0f;
  // The flag works the other way round here: 0x1003 reads button 3 as an axis, with no dead zone
  // applied.
  if (index & GAMEPAD_AXIS_AS_BUTTON) {
    const int32_t button = index & ~GAMEPAD_AXIS_AS_BUTTON;
    return button < m_buttonCount ? At(m_buttons, button) : 0.0f;
  }
  const int32_t axis = index & ~GAMEPAD_INVERT_AXIS;
  if (axis >= m_axisCount) return 0.0f;
  const float v = At(m_axes, axis), d = deadZone;
  float result;
  // Beyond the dead zone the rest of the travel is stretched to the full range: -0.6 with a dead
  // zone of 0.2 gives -(0.4 / 0.8) = -0.5. A dead zone of 1 or more is caught earlier, as the
  // division would then be by zero or a negative number.
  if (d <= 0.0f) {
    result = v;
  } else if (d > std::fabs(v)) {
    result = 0.0f;
  } else if (d >= 1.0f) {
    result = v < 0.0f ? -1.0f : 1.0f;
  } else {
    result = std::copysign((std::fabs(v) - d) / (1.0f - d), v);
  }
  return (index & GAMEPAD_INVERT_AXIS) ? -result : result;
}

int32_t CGamepad::HatValue(int32_t index) const { return index < m_hatCount ? At(m_hats, index) : 0; }

CGamepadOption* CGamepad::FindOption(const char* name) {
  if (!name) return nullptr;
  for (CGamepadOption& o : m_options)
    if (strcasecmp(o.name.c_str(), name) == 0) return &o;
  return nullptr;
}

bool CGamepad::SetOption(const char* name, const RValue* value) {
  CGamepadOption* option = FindOption(name);
  if (!option) return false;
  RValue_Assign(&option->value, value);
  if (option->changed) *option->changed = true;
  return true;
}

// A database entry is only let go, as the database still owns it. The pointer is nulled either
// way, so a second call deletes nothing.
void CGamepad::DeleteOwnMapping() {
  if (m_mapping && !m_mapping->ownedByDatabase) delete m_mapping;
  m_mapping = nullptr;
}

void CGamepad::SetGuid(const uint8_t product[16]) {
  m_guid = Gamepad_GuidText(product);
  DeleteOwnMapping();
  m_mapping = Gamepad_FindMapping(product);
}

void CGamepad::SetMappingFromString(const char* text) {
  // The old mapping is gone before the text is parsed, so the text must not point into it.
  DeleteOwnMapping();
  m_mapping = Gamepad_ParseMapping(text);
}

void CGamepad::ClearMapping() { DeleteOwnMapping(); }

bool CGamepad::GetMappingText(std::string* out) const {
  out->clear();
  if (!m_mapping) return false;
  *out = GamepadMapping_ToText(*m_mapping);
  return true;
}

// Has to run while the database's entries still exist, because it reads ownedByDatabase from the
// entry itself. The pad's own mapping stays.
void CGamepad::ForgetDatabaseMapping() {
  if (m_mapping && m_mapping->ownedByDatabase) m_mapping = nullptr;
}
