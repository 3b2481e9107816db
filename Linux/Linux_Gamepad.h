// What the gamepad module asks of the system: the controller service, four
// pad slots read in the layout of the standard pad interface (the
// controllers of its family and the three devices that only it serves),
// and every other joystick listed, opened and read in the layout of the
// joystick state record (axes, point-of-view hats, buttons). The SDL back
// end answers on SDL's game-controller and joystick interfaces; the null
// one has no service (tests of the paths without one). Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One pad slot's reading: the standard pad's button mask (bit 0 d-pad up
// ... bit 15 Y), its trigger bytes and its sticks (y up positive).
struct CPadState {
  uint16_t buttons;
  uint8_t leftTrigger, rightTrigger;
  int16_t thumbLX, thumbLY, thumbRX, thumbRY;
};

// The pad family's sub-types (the description table's keys).
inline constexpr uint8_t PAD_SUBTYPE_UNKNOWN = 0, PAD_SUBTYPE_GAMEPAD = 1, PAD_SUBTYPE_WHEEL = 2,
                         PAD_SUBTYPE_ARCADE_STICK = 3, PAD_SUBTYPE_FLIGHT_STICK = 4, PAD_SUBTYPE_DANCE_PAD = 5,
                         PAD_SUBTYPE_GUITAR = 6, PAD_SUBTYPE_DRUM_KIT = 8, PAD_SUBTYPE_ARCADE_PAD = 19;

// The devices that only the pad slots serve, as (vendor, product).
struct CUsbId {
  uint16_t vendor, product;
};
inline constexpr CUsbId PAD_ONLY_DEVICES[] = {{0x28DE, 0x11FF}, {0x045E, 0x02A1}, {0x045E, 0x028E}};

// An attached joystick. padFamily: a controller of the pad slots' family
// (listed, but left to the pad slots).
struct CJoystickInfo {
  int32_t instanceId;
  uint16_t vendor, product;
  bool padFamily;
  std::string name;
};

struct CJoystickCounts {
  int32_t buttons, axes, hats;
};

// A joystick read in the state record's layout: axes X, Y, Z, Rx, Ry, Rz
// and two sliders on -1000..1000, four point-of-view hats in hundredths of
// a degree clockwise from up (low word 0xFFFF when centred), 128 buttons
// (non-zero when down).
inline constexpr int32_t JOYSTATE_AXES = 8, JOYSTATE_POVS = 4, JOYSTATE_BUTTONS = 128;
inline constexpr uint32_t JOYSTATE_POV_CENTRED = 0xFFFFFFFFu;
struct CJoystickState {
  int32_t axes[JOYSTATE_AXES];
  uint32_t pov[JOYSTATE_POVS];
  uint8_t buttons[JOYSTATE_BUTTONS];
};

// Read results: success, input lost, the device gone.
inline constexpr int32_t JOYSTICK_OK = 0;
inline constexpr int32_t JOYSTICK_INPUT_LOST = static_cast<int32_t>(0x8007001Eu);
inline constexpr int32_t JOYSTICK_UNPLUGGED = static_cast<int32_t>(0x80040209u);

class IGamepadPlatform {
 public:
  virtual ~IGamepadPlatform() = default;
  // Starts the controller service (again a no-op once started); false when
  // there is none.
  virtual bool Start() = 0;
  virtual bool IsStarted() = 0;
  // Brings every open device's state up to date (once per poll).
  virtual void Update() = 0;
  // Lets go of pads that are gone and gives new pads of the family the
  // lowest free slots.
  virtual void FindPads() = 0;
  virtual bool GetPadState(int32_t slot, CPadState* out) = 0;
  virtual bool GetPadSubType(int32_t slot, uint8_t* subType) = 0;
  // Motor speeds, lasting until the next call (over a frame).
  virtual void SetPadRumble(int32_t slot, uint16_t left, uint16_t right) = 0;
  // The attached joysticks; false when they cannot be listed.
  virtual bool ListJoysticks(std::vector<CJoystickInfo>* out) = 0;
  virtual bool OpenJoystick(int32_t instanceId, CJoystickCounts* counts) = 0;
  virtual int32_t ReadJoystick(int32_t instanceId, CJoystickState* out) = 0;
  virtual void CloseJoystick(int32_t instanceId) = 0;
};

// SDL's game-controller subsystem, started once and kept.
class CSDLGamepadPlatform : public IGamepadPlatform {
 public:
  bool Start() override;
  bool IsStarted() override { return m_started; }
  void Update() override;
  void FindPads() override;
  bool GetPadState(int32_t slot, CPadState* out) override;
  bool GetPadSubType(int32_t slot, uint8_t* subType) override;
  void SetPadRumble(int32_t slot, uint16_t left, uint16_t right) override;
  bool ListJoysticks(std::vector<CJoystickInfo>* out) override;
  bool OpenJoystick(int32_t instanceId, CJoystickCounts* counts) override;
  int32_t ReadJoystick(int32_t instanceId, CJoystickState* out) override;
  void CloseJoystick(int32_t instanceId) override;

 private:
  struct COpenJoystick {
    int32_t instanceId;
    void* joystick;
  };
  void* PadOf(int32_t slot);
  void* JoystickOf(int32_t instanceId);
  bool m_started = false;
  void* m_pads[4] = {};
  std::vector<COpenJoystick> m_joysticks;
};

// No controller service.
class CNullGamepadPlatform : public IGamepadPlatform {
 public:
  bool Start() override { return false; }
  bool IsStarted() override { return false; }
  void Update() override {}
  void FindPads() override {}
  bool GetPadState(int32_t, CPadState*) override { return false; }
  bool GetPadSubType(int32_t, uint8_t*) override { return false; }
  void SetPadRumble(int32_t, uint16_t, uint16_t) override {}
  bool ListJoysticks(std::vector<CJoystickInfo>*) override { return false; }
  bool OpenJoystick(int32_t, CJoystickCounts*) override { return false; }
  int32_t ReadJoystick(int32_t, CJoystickState*) override { return JOYSTICK_UNPLUGGED; }
  void CloseJoystick(int32_t) override {}
};

// The back end in use: the installed one, else the SDL one.
IGamepadPlatform* GamepadPlatform_Get();
// Installs a back end (null: the SDL one again); returns the previous one.
IGamepadPlatform* GamepadPlatform_Set(IGamepadPlatform* platform);

// A hat's direction bits (1 up, 2 right, 4 down, 8 left) as a point-of-view
// angle; centred (and a contradictory pair) as JOYSTATE_POV_CENTRED.
uint32_t LinuxGamepad_POVFromHat(uint8_t bits);
// An SDL axis reading (-32768..32767) on -1000..1000.
int32_t LinuxGamepad_ScaleAxis(int16_t value);
