// Gamepads on SDL's virtual joysticks, with the window's input focus faked:
// a standard pad in slot 0 (buttons, triggers, sticks, rumble), a
// DualShock 4 in slot 4 read through its database mapping, unplugging and
// the next joystick taking the slot, and what the focus leaves unread.
#include <SDL.h>
#include <gtest/gtest.h>

#include "Common/EvalCalls.h"
#include "Common/RunnerState.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Event/Event_Dispatch.h"
#include "Files/Networking/Async_Event.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/IO/IO_Gamepad.h"
#include "Files/IO/IO_GamepadClass.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Input/InputFixture.h"
#include "Linux/Linux_DisplayWindow.h"
#include "Linux/Linux_Gamepad.h"

namespace {

// The script calls in the tests are built as text, so these ids are spliced in as decimal numbers.
// Small indices such as 1 or 16 in the same builtins address raw slots instead, which can read
// differently from the named ones.
constexpr int32_t kGpFace1 = 32769, kGpShoulderLB = 32775, kGpSelect = 32777, kGpPadU = 32781;
constexpr int32_t kGpAxisLH = 32785, kGpAxisLV = 32786;

struct CRumble {
  Uint16 low, high;
};
// Shared by all virtual joysticks, since the rumble callback ignores which device it was called
// for. SetUp empties it, so a test sees its own calls alone.
std::vector<CRumble> g_rumbles;

// Returning 0 tells SDL the rumble succeeded.
int SDLCALL RecordRumble(void*, Uint16 low, Uint16 high) {
  g_rumbles.push_back({low, high});
  return 0;
}

// A virtual joystick and our own handle on it, for setting its state.
class CVirtualJoystick {
 public:
  // Attaches the device and then opens it, because SDL lets the state of a virtual joystick be set
  // only through an open handle. Fields not assigned here stay zero, including the user data
  // handed to the rumble callback.
  CVirtualJoystick(Uint16 vendor, Uint16 product, const char* name, int buttons, int axes, int hats) {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.nbuttons = static_cast<Uint16>(buttons);
    d.naxes = static_cast<Uint16>(axes);
    d.nhats = static_cast<Uint16>(hats);
    d.vendor_id = vendor;
    d.product_id = product;
    d.name = name;
    d.Rumble = RecordRumble;
    const int index = SDL_JoystickAttachVirtualEx(&d);
    EXPECT_GE(index, 0) << SDL_GetError();
    m_joystick = SDL_JoystickOpen(index);
    // A device index shifts as joysticks come and go, but the instance id stays with this device,
    // so Detach searches by the id.
    m_id = SDL_JoystickInstanceID(m_joystick);
  }
  ~CVirtualJoystick() { Detach(); }
  // SDL holds back values set on a virtual joystick until its next joystick update. The tests
  // therefore set buttons, axes and hats first, then poll, then read.
  void Button(int b, bool down) { SDL_JoystickSetVirtualButton(m_joystick, b, down ? 1 : 0); }
  void Axis(int a, Sint16 v) { SDL_JoystickSetVirtualAxis(m_joystick, a, v); }
  void Hat(int h, Uint8 v) { SDL_JoystickSetVirtualHat(m_joystick, h, v); }
  // Unplugs the device in mid-test or from the destructor. The handle doubles as the flag that it
  // is still attached, so the destructor does nothing after an explicit call.
  void Detach() {
    if (!m_joystick) return;
    SDL_JoystickClose(m_joystick);
    m_joystick = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == m_id) SDL_JoystickDetachVirtual(i);
    // Lets SDL work through the removal before the runner enumerates again.
    SDL_JoystickUpdate();
  }

 private:
  SDL_Joystick* m_joystick = nullptr;
  SDL_JoystickID m_id = -1;
};

class GamepadDeviceTest : public InputTest {
 protected:
  // Start has to come before the controller service is checked, because starting the game is what
  // brings it up. The previous display window is kept so that TearDown can put it back.
  void SetUp() override {
    InputTest::SetUp();
    Start(GameJson_Instance(kObjStep, kFirstId));
    ASSERT_TRUE(XInput_IsLoaded()) << "the registration started the controller service";
    m_previousWindow = GR_D3D_GetDisplayWindow();
    GR_D3D_SetDisplayWindow(&m_window);
    g_rumbles.clear();
  }
  // The virtual joysticks are locals of the test bodies and are already gone here. The fake window
  // is a member of the fixture, so the global pointer must be restored before the fixture is
  // destroyed.
  void TearDown() override {
    Gamepad_FreeAll();
    Http_FreeAllRequests();  // events no test read
    GR_D3D_SetDisplayWindow(m_previousWindow);
    InputTest::TearDown();
  }
  // Joysticks attached before this call are found by it. One attached later needs an explicit
  // DirectInput_EnumerateDevices, as in the DualShock test.
  static void CreateTable() {
    DirectInput_CreatePads();
    DirectInput_Init();
  }
  // The step's gamepad poll.
  static void Poll() { IO_UpdateStep(); }

  // "event_type pad_index" of each system event performed.
  std::vector<std::string> SystemEvents() {
    // Collects the texts through a hook on the objStep handler, which runs while HandleAsyncEvents
    // performs the queued events. Performing them also uses them up, so a second call reports only
    // what came in between.
    std::vector<std::string> events;
    Handlers_SetHook("objStep_Other_75", [&](CInstance*, CInstance*) {
      const CDS_Map* map = DSMap_Get(g_AsyncLoadMapId);
      std::string type, index;
      map->ForEach([&](const DSMapElement* e) {
        // Keys are not looked at: the string value is taken as the type and any other value as the
        // pad index, so the order of the map does not matter. A map with "gamepad lost" and 4.0
        // gives "gamepad lost 4".
        if (RValue_Kind(&e->value) == RVK_STRING) type = RValue_GetCString(&e->value);
        else index = std::to_string(static_cast<int>(e->value.real));
      });
      events.push_back(type + " " + index);
    });
    HandleAsyncEvents();
    return events;
  }

  CNullDisplayWindow m_window;
  IDisplayWindow* m_previousWindow = nullptr;
};

TEST_F(GamepadDeviceTest, AStandardPadTakesSlotZeroAndReadsInItsLayout) {
  // The counts are SDL's own controller totals, so the SDL_CONTROLLER_ constants serve directly as
  // raw button and axis numbers below.
  CVirtualJoystick pad(0x045e, 0x028e, "Pad", SDL_CONTROLLER_BUTTON_MAX, SDL_CONTROLLER_AXIS_MAX, 0);
  CreateTable();
  // A standard pad is announced by the creation of the table, before any poll, whereas a joystick
  // slot is announced only after its first read.
  EXPECT_EQ(SystemEvents(), std::vector<std::string>{"gamepad discovered 0"});
  EXPECT_EQ(Eval_Text("gamepad_get_description(0)"), "XInput STANDARD GAMEPAD");
  EXPECT_EQ(Eval_Text("gamepad_get_guid(0)"), "none");
  EXPECT_EQ(Eval_Text("gamepad_is_connected(4)"), "0") << "no other joystick";

  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // up
  Poll();
  EXPECT_EQ(Eval_Real("gamepad_button_check(0, " + std::to_string(kGpFace1) + ")"), 1);
  EXPECT_EQ(Eval_Real("gamepad_button_check_pressed(0, " + std::to_string(kGpFace1) + ")"), 1);
  // 0.99609375 is 255/256, so a fully pulled trigger stays just below 1. It still counts as a
  // pressed button in the next check.
  EXPECT_EQ(Eval_Real("gamepad_button_value(0, " + std::to_string(kGpShoulderLB) + ")"), 0.99609375);
  EXPECT_EQ(Eval_Real("gamepad_button_check(0, " + std::to_string(kGpShoulderLB) + ")"), 1);
  EXPECT_LT(Eval_Real("gamepad_axis_value(0, " + std::to_string(kGpAxisLV) + ")"), -0.99);
  // SDL gives up as negative. The raw slot has the opposite sign and stops at 32767/32768, while
  // the named axis above stays negative.
  EXPECT_EQ(Eval_Real("gamepad_axis_value(0, 1)"), 32767.0 / 32768.0) << "the raw slot points up";

  // Strengths are limited to 1 and scaled to 16 bits: 0.5 * 65535 = 32767.5 is cut to 32767, and 2
  // counts as 1, giving 65535.
  Eval_Text("gamepad_set_vibration(0, 0.5, 2)");
  Poll();
  ASSERT_FALSE(g_rumbles.empty());
  EXPECT_EQ(g_rumbles.back().low, 32767);
  EXPECT_EQ(g_rumbles.back().high, 65535);

  // Without the focus nothing changes and no edge appears.
  m_window.focus = false;
  // The button goes up while the window is unfocused. The pad keeps its old state, so the release
  // shows as an edge at the first poll with the focus back.
  pad.Button(SDL_CONTROLLER_BUTTON_A, false);
  Poll();
  EXPECT_EQ(Eval_Real("gamepad_button_check(0, " + std::to_string(kGpFace1) + ")"), 1);
  EXPECT_EQ(Eval_Real("gamepad_button_check_released(0, " + std::to_string(kGpFace1) + ")"), 0);
  m_window.focus = true;
  Poll();
  EXPECT_EQ(Eval_Real("gamepad_button_check_released(0, " + std::to_string(kGpFace1) + ")"), 1);

  pad.Detach();
  // The loss is noticed by enumerating, and standard pads have their own enumeration, apart from
  // the one for joystick slots.
  XInput_EnumerateDevices();
  EXPECT_EQ(SystemEvents(), std::vector<std::string>{"gamepad lost 0"});
  EXPECT_EQ(Eval_Text("gamepad_get_description(0)"), "");
}

// Game data whose flags word lacks 4: the standard pads are never searched
// or read, but their slots count.
TEST_F(GamepadDeviceTest, WithoutThePadFlagTheStandardPadsAreLeftAlone) {
  const uint64_t flags = g_GeneralInfo.functionMask;
  // Clears that one bit and keeps the rest of the word. It must be done before the table is
  // created, since creating it already searches for pads.
  ScopedSwitch functionMaskSwitch(g_GeneralInfo.functionMask, flags & ~uint64_t{4});
  CVirtualJoystick pad(0x045e, 0x028e, "Pad", SDL_CONTROLLER_BUTTON_MAX, SDL_CONTROLLER_AXIS_MAX, 0);
  CreateTable();
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  Poll();
  EXPECT_EQ(Eval_Text("gamepad_get_device_count()"), "12");
  EXPECT_EQ(Eval_Text("gamepad_is_connected(0)"), "0");
  EXPECT_EQ(Eval_Text("gamepad_is_connected(4)"), "0") << "the pad family is never a joystick slot's";
  EXPECT_TRUE(SystemEvents().empty());
  functionMaskSwitch.Set(flags);
}

TEST_F(GamepadDeviceTest, ADualShock4TakesSlotFourAndReadsThroughItsMapping) {
  // The table is made while no joystick is attached, so the enumeration after the attach has to
  // find the new device.
  CreateTable();
  // Twelve buttons: the mapping's guide (b12) and back (b13) lie beyond them.
  CVirtualJoystick ds4(0x054c, 0x05c4, "Wireless Controller", 12, 6, 1);
  DirectInput_EnumerateDevices();
  EXPECT_EQ(Eval_Text("gamepad_get_description(4)"), "Sony DualShock 4");
  // The guid starts with the vendor and product numbers, low byte first: 0x054c becomes 4c05 and
  // 0x05c4 becomes c405.
  EXPECT_EQ(Eval_Text("gamepad_get_guid(4)"), "4c05c405000000000000504944564944");
  EXPECT_EQ(Eval_Text("gamepad_is_connected(4)"), "0") << "until its first read";
  EXPECT_TRUE(SystemEvents().empty());

  ds4.Button(1, true);  // a:b1
  ds4.Hat(0, SDL_HAT_UP);
  ds4.Axis(0, 32767);
  // The low end of the axis is a trigger at rest, so the mapped value expected below is 0, not -1.
  ds4.Axis(3, -32768);  // lefttrigger:a3
  Poll();
  EXPECT_EQ(SystemEvents(), std::vector<std::string>{"gamepad discovered 4"});
  // With a mapping the counts are no longer those of the device: 12 - 9 + 17 = 20 buttons and 6 -
  // 4 + 4 = 6 axes. The hat count is 0 although the device has one, because the mapping reads it
  // as the directional buttons.
  const struct {
    std::string call;
    double value;
  } kReads[] = {
      {"gamepad_button_check(4, " + std::to_string(kGpFace1) + ")", 1},
      {"gamepad_button_check(4, " + std::to_string(kGpPadU) + ")", 1},
      {"gamepad_button_value(4, " + std::to_string(kGpSelect) + ")", 0},  // guide: b12, not on this device
      {"gamepad_button_value(4, 16)", 0},                                  // back: b13
      {"gamepad_button_value(4, " + std::to_string(kGpShoulderLB) + ")", 0},
      {"gamepad_axis_value(4, " + std::to_string(kGpAxisLH) + ")", 1},
      {"gamepad_button_count(4)", 12 - 9 + 17},
      {"gamepad_axis_count(4)", 6 - 4 + 4},
      {"gamepad_hat_count(4)", 0},
  };
  for (const auto& r : kReads) EXPECT_EQ(Eval_Real(r.call), r.value) << r.call;

  // Unfocused, the joystick is refused: its pad keeps its values.
  m_window.focus = false;
  ds4.Button(1, false);
  Poll();
  EXPECT_EQ(Eval_Real("gamepad_button_check(4, " + std::to_string(kGpFace1) + ")"), 1);
  // Losing the focus is not a disconnect, so no lost event may be raised.
  EXPECT_TRUE(SystemEvents().empty());
  m_window.focus = true;

  ds4.Detach();
  DirectInput_EnumerateDevices();
  EXPECT_EQ(SystemEvents(), std::vector<std::string>{"gamepad lost 4"});
  EXPECT_EQ(Eval_Text("gamepad_get_description(4)"), "");

  // The freed slot is taken again, and the description differs from the device's own name, "Dual
  // Action". The poll is needed because discovery waits for the first read.
  CVirtualJoystick next(0x046d, 0xc216, "Dual Action", 12, 4, 1);
  DirectInput_EnumerateDevices();
  Poll();
  EXPECT_EQ(SystemEvents(), std::vector<std::string>{"gamepad discovered 4"});
  EXPECT_EQ(Eval_Text("gamepad_get_description(4)"), "Generic DirectInput Controller");
}

TEST_F(GamepadDeviceTest, AJoystickWithoutAMappingReadsRaw) {
  CVirtualJoystick stick(0x1234, 0x5678, "Raw Stick", 3, 2, 2);
  CreateTable();
  EXPECT_EQ(Eval_Text("gamepad_get_description(4)"), "Raw Stick");
  stick.Button(0, true);
  // SDL_HAT_RIGHTUP is right (2) plus up (1), which gives the 3 expected below. Using hat 1 and
  // leaving hat 0 centred shows that the two are read apart.
  stick.Hat(1, SDL_HAT_RIGHTUP);
  stick.Axis(1, -32768);
  Poll();
  // Without a mapping the counts are the device's own, hats keep their mask, and the first face
  // button falls back to raw button 0. An axis at -32768 reads exactly -1.
  const struct {
    std::string call;
    double value;
  } kReads[] = {
      {"gamepad_button_check(4, " + std::to_string(kGpFace1) + ")", 1},  // raw button 0
      {"gamepad_button_count(4)", 3},
      {"gamepad_hat_count(4)", 2},
      {"gamepad_hat_value(4, 0)", 0},
      {"gamepad_hat_value(4, 1)", 3},
      {"gamepad_axis_value(4, 1)", -1},
  };
  for (const auto& r : kReads) EXPECT_EQ(Eval_Real(r.call), r.value) << r.call;
  EXPECT_EQ(Eval_Text("gamepad_get_mapping(4)"), "no mapping");
  // Vendor 0x1234 and product 0x5678 appear low byte first, as 3412 and 7856.
  EXPECT_EQ(Eval_Text("gamepad_get_guid(4)"), "34127856000000000000504944564944");
}

}  // namespace
