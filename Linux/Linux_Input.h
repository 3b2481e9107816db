// What the input module asks of the system beside the window's events: the
// pointer on the screen, the keys the game's window holds now, the
// numeric-lock state, keys sent into the game's own event queue (never to
// other programs), and the two legacy joysticks. The SDL back end answers
// for the game's window; the fake one answers from its fields for tests
// and tools. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

// A legacy joystick's state: axes 0 to 65535 (the middle 32768), buttons
// one bit each from bit 0.
struct CJoystickReading {
  uint32_t x, y;
  uint32_t buttons;
};

class IInputPlatform {
 public:
  virtual ~IInputPlatform() = default;
  // The pointer in screen coordinates.
  virtual void GetCursorPos(int32_t* x, int32_t* y) = 0;
  // Whether the key of a virtual-key code is down for the game's window.
  virtual bool IsKeyDown(int32_t key) = 0;
  virtual bool GetNumLock() = 0;
  // Turns the numeric lock over, as a press and release of its key would.
  virtual void ToggleNumLock() = 0;
  // A key down or up for the window's queue; it reaches the input module
  // like one typed.
  virtual void SendKey(int32_t key, bool down) = 0;
  // Joysticks 0 and 1: whether one answers, and its state now.
  virtual bool ProbeJoystick(int32_t id) = 0;
  virtual bool ReadJoystick(int32_t id, CJoystickReading* out) = 0;
  // Lets go of the joysticks (shutdown).
  virtual void Release() {}
};

// The game's window on SDL: SDL's key and modifier state, its global mouse,
// its joysticks (the subsystem started at the first probe).
class CSDLInputPlatform : public IInputPlatform {
 public:
  void GetCursorPos(int32_t* x, int32_t* y) override;
  bool IsKeyDown(int32_t key) override;
  bool GetNumLock() override;
  void ToggleNumLock() override;
  void SendKey(int32_t key, bool down) override;
  bool ProbeJoystick(int32_t id) override;
  bool ReadJoystick(int32_t id, CJoystickReading* out) override;
  void Release() override;

 private:
  bool m_joystickStarted = false;
  void* m_joysticks[2] = {nullptr, nullptr};
};

// Answers from its fields and keeps what it is asked to do.
class CFakeInputPlatform : public IInputPlatform {
 public:
  struct CSentKey {
    int32_t key;
    bool down;
  };
  int32_t cursorX = 0, cursorY = 0;
  bool keys[256] = {};
  bool numLock = false;
  std::vector<CSentKey> sent;
  bool joystickPresent[2] = {false, false};
  CJoystickReading joystick[2] = {};
  int32_t probes = 0;

  void GetCursorPos(int32_t* x, int32_t* y) override;
  bool IsKeyDown(int32_t key) override;
  bool GetNumLock() override { return numLock; }
  void ToggleNumLock() override { numLock = !numLock; }
  void SendKey(int32_t key, bool down) override { sent.push_back({key, down}); }
  bool ProbeJoystick(int32_t id) override;
  bool ReadJoystick(int32_t id, CJoystickReading* out) override;
};

// The back end in use: the installed one, else the SDL one.
IInputPlatform* InputPlatform_Get();
// Installs a back end (null: the SDL one again); returns the previous one.
IInputPlatform* InputPlatform_Set(IInputPlatform* platform);

// The event type of keys sent into the window's queue (SDL user events
// carrying the virtual-key code in code and 1 for down in data1); 0 until
// one was sent.
uint32_t LinuxInput_SentKeyEventType();
