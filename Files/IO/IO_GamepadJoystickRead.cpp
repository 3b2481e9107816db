// The joystick side's read of every step: each device's objects out of its
// state record, into its pad raw or through the pad's mapping. While the
// game's window lacks the input focus a device is refused as another
// program's, and its pad keeps its values.
#include <cstring>
#include <vector>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/IO/IO_Gamepad.h"
#include "Files/IO/IO_GamepadClass.h"
#include "Files/IO/IO_GamepadDevices.h"
#include "Files/IO/IO_GamepadMapping.h"
#include "Files/IO/IO_Main.h"

namespace {

// The service's own read may answer this code too, and it is treated the same way.
constexpr int32_t kOtherHasPriority = static_cast<int32_t>(0x80070005u);
// A raw axis value of 1000 reads as 1.0.
constexpr float kAxisRange = 1000.0f;
constexpr int32_t kMappedButtons = 17, kMappedAxes = 4;
// Eight directions clockwise from up in steps of 45 degrees; the diagonals join two bits, as 3 is
// up and right.
constexpr int32_t kHatDirections[8] = {1, 3, 2, 6, 4, 12, 8, 9};

struct CRawReading {
  std::vector<float> buttons, axes;
  std::vector<int32_t> hats;
};

// The low 16 bits are taken as a signed number: 0xFE0C is -500 and gives -0.5. Offset 24 leads to
// axes[6], so the sliders follow the six axes in the same array.
float AxisAt(const CJoystickState& s, uint32_t offset) {
  return static_cast<int16_t>(s.axes[offset / 4] & 0xFFFF) / kAxisRange;
}

// Turns each object's offset back into an array place, while its slot says where the value goes:
// offset 50 is state button 2, and offset 36 is hat (36 - 32) / 4 = 1.
CRawReading ReadObjects(const DirectInputDevice& d) {
  CRawReading raw;
  raw.buttons.assign(static_cast<size_t>(d.buttonCount), 0.0f);
  raw.axes.assign(static_cast<size_t>(d.axisCount), 0.0f);
  raw.hats.assign(static_cast<size_t>(d.hatCount), 0);
  for (int32_t i = 0; i < d.objectCount; ++i) {
    const CJoystickObject& o = d.objects[i];
    if (o.kind == JOYSTICK_BUTTON && o.slot < d.buttonCount) {
      raw.buttons[o.slot] = d.state.buttons[o.offset - JOYSTATE_BUTTON_AT] ? 1.0f : 0.0f;
    } else if (o.kind == JOYSTICK_AXIS && o.slot < d.axisCount) {
      raw.axes[o.slot] = AxisAt(d.state, o.offset);
    } else if (o.kind == JOYSTICK_HAT && o.slot < d.hatCount) {
      raw.hats[o.slot] = DirectInput_HatFromPOV(d.state.pov[(o.offset - JOYSTATE_POV_AT) / 4]);
    }
  }
  return raw;
}

// A binding whose raw index is not below the device's count of that kind
// reads as unbound.
class CMappedRead {
 public:
  // Keeps a reference to the raw reading, which must outlive this object.
  explicit CMappedRead(const CRawReading& raw)
      : m_raw(raw), m_usedButtons(raw.buttons.size(), false), m_usedAxes(raw.axes.size(), false) {}

  float Button(const GamepadBinding& b) {
    if (b.kind == GAMEPAD_BIND_BUTTON && Has(m_raw.buttons, b.index)) return Take(m_raw.buttons, m_usedButtons, b.index);
    // Moves the range -1 to 1 onto 0 to 1. The axis is not marked as used, so it also appears
    // among the appended axes.
    if (b.kind == GAMEPAD_BIND_AXIS && Has(m_raw.axes, b.index)) return (m_raw.axes[b.index] + 1.0f) * 0.5f;
    return Hat(b);
  }
  float Axis(const GamepadBinding& b) {
    if (b.kind == GAMEPAD_BIND_AXIS && Has(m_raw.axes, b.index)) return Take(m_raw.axes, m_usedAxes, b.index);
    // A button gives 0 or 1 here, never a negative value, and it is likewise left unmarked.
    if (b.kind == GAMEPAD_BIND_BUTTON && Has(m_raw.buttons, b.index)) return m_raw.buttons[b.index];
    return Hat(b);
  }
  // The raw values no binding took, in raw order.
  void AppendUnused(std::vector<float>* buttons, std::vector<float>* axes) const {
    for (size_t i = 0; i < m_usedButtons.size(); ++i)
      if (!m_usedButtons[i]) buttons->push_back(m_raw.buttons[i]);
    for (size_t i = 0; i < m_usedAxes.size(); ++i)
      if (!m_usedAxes[i]) axes->push_back(m_raw.axes[i]);
  }

 private:
  template <typename T>
  static bool Has(const std::vector<T>& values, int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(values.size());
  }
  // Marking does not reserve the value: two bindings on one raw button both read it.
  static float Take(const std::vector<float>& values, std::vector<bool>& used, int32_t index) {
    used[index] = true;
    return values[index];
  }
  // A diagonal satisfies both of its directions: a hat at 3 gives 1 for mask 1 and for mask 2, but
  // 0 for mask 4.
  float Hat(const GamepadBinding& b) const {
    if (b.kind != GAMEPAD_BIND_HAT || !Has(m_raw.hats, b.index)) return 0.0f;
    return (m_raw.hats[b.index] & b.hatMask) ? 1.0f : 0.0f;
  }

  const CRawReading& m_raw;
  std::vector<bool> m_usedButtons, m_usedAxes;
};

// Buttons 0-15 from a .. dpright, 16 from back; axes 0-3 from the sticks;
// then what no binding took. Sign and inversion flags are not applied.
void ApplyMapping(CGamepad* pad, const GamepadMapping& mapping, const CRawReading& raw) {
  CMappedRead read(raw);
  std::vector<float> buttons, axes;
  for (int32_t b = 0; b < GAMEPAD_BINDING_LEFTX; ++b) buttons.push_back(read.Button(mapping.bindings[b]));
  buttons.push_back(read.Button(mapping.bindings[GAMEPAD_BINDING_BACK]));
  for (int32_t a = 0; a < kMappedAxes; ++a) axes.push_back(read.Axis(mapping.bindings[GAMEPAD_BINDING_LEFTX + a]));
  // Must follow all the bindings, since only then is it known what was taken. The extras start at
  // button 17 and axis 4.
  read.AppendUnused(&buttons, &axes);
  // Counts come before Update, which copies as many values as the pad's counts say.
  pad->SetCounts(static_cast<int32_t>(buttons.size()), static_cast<int32_t>(axes.size()));
  pad->Update(buttons.data(), axes.data());
}

// Here the pad's indexes are the device's own, in state-record order, and the hats are passed on
// as well.
void StoreRaw(CGamepad* pad, const CRawReading& raw) {
  pad->SetCounts(static_cast<int32_t>(raw.buttons.size()), static_cast<int32_t>(raw.axes.size()),
                 static_cast<int32_t>(raw.hats.size()));
  pad->Update(raw.buttons.data(), raw.axes.data(), raw.hats.data());
}

void ReadDevice(DirectInputDevice* d) {
  const int32_t result =
      IO_WindowHasFocus() ? GamepadPlatform_Get()->ReadJoystick(d->instanceId, &d->state) : kOtherHasPriority;
  // Has to come before the test for failure, because this code is negative too and would otherwise
  // disconnect the pad whenever the window loses focus.
  if (result == kOtherHasPriority) return;
  // The device stays listed and keeps its pad, so a later read that succeeds connects it again.
  if (result < 0) {
    std::memset(&d->state, 0, sizeof d->state);
    if (d->pad) d->pad->SetConnected(false);
    g_DebugConsole->Output("Lost device -> %s - %08x\n", d->instanceName.c_str(), static_cast<uint32_t>(result));
    return;
  }
  // A device that found no free record is still read, but its values go nowhere.
  if (!d->pad) return;
  const CRawReading raw = ReadObjects(*d);
  if (const GamepadMapping* mapping = d->pad->GetMapping()) {
    ApplyMapping(d->pad, *mapping, raw);
  } else {
    StoreRaw(d->pad, raw);
  }
  // Comes after the values are stored, so a discovered event goes out with the first reading
  // already in place.
  d->pad->SetConnected(true);
}

}  // namespace

// Low 16 bits all set mean a centred hat. Otherwise the angle is in hundredths of a degree, and
// adding half a sector centres each direction: 9000 gives 11250 / 4500 = 2, which is right, and
// 35000 wraps to 1250, which is up.
int32_t DirectInput_HatFromPOV(uint32_t pov) {
  if ((pov & 0xFFFF) == 0xFFFF) return 0;
  return kHatDirections[((pov + 2250) % 36000) / 4500];
}

void DirectInput_Poll() {
  for (DirectInputDevice* d = DirectInput_GetDevices(); d; d = d->next) ReadDevice(d);
}
