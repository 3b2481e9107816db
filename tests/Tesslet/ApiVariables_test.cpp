// The engine's built-in variables after start-up: the registry's flags and
// types of the 68, and each accessor form against the runner's own table
// over a current room (reads, writes, the mark-less and read-only forms,
// the view arrays' index check, os_browser); registering again.
#include <cstring>
#include <string>
#include <vector>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_State.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/api/Api_Variables.h"
#include "extensions/interpreter/core/Core_EngineNames.h"
#include "extensions/interpreter/core/Core_Variables.h"

namespace {
// The variables of each form, in registration order.
const char* const kReadForm[] = {
    "instance_count", "fps", "fps_real", "current_time", "current_year", "current_month", "current_day",
    "current_weekday", "current_hour", "current_minute", "current_second", "room_first", "room_last",
    "room_width", "room_height", "event_type", "event_number", "event_object", "event_action",
    "application_surface", "debug_mode", "mouse_x", "mouse_y", "view_current", "game_id", "game_display_name",
    "game_project_name", "game_save_id", "working_directory", "temp_directory", "program_directory",
    "browser_width", "browser_height", "os_type", "os_device", "os_version", "display_aa", "async_load",
    "delta_time", "webgl_enabled", "event_data"};
// Registered with flags 0, so the accessor takes a set flag and a value. These 19 names, the 41 of
// kReadForm, the 7 of kIndexedForm and os_browser add up to the 68.
const char* const kReadWriteForm[] = {
    "room_speed", "room", "room_persistent", "score", "lives", "health", "font_texture_page_size",
    "keyboard_key", "keyboard_lastkey", "keyboard_lastchar", "keyboard_string", "mouse_button",
    "mouse_lastbutton", "cursor_sprite", "background_colour", "background_showcolour", "background_color",
    "background_showcolor", "view_enabled"};
// Registered with flags 2. Their accessors take a third argument, the element index, which has to
// lie in 0 to 7.
const char* const kIndexedForm[] = {"view_visible", "view_xport", "view_yport", "view_wport",
                                    "view_hport", "view_surface_id", "view_camera"};

// Gives each test a current room of its own, because accessors such as room_speed and room_width
// read or write that room's fields.
class ApiVariablesTest : public TessletTest {
 protected:
  void SetUp() override {
    TessletTest::SetUp();
    Common_SetCurrentRoom(&m_room);
  }
  void TearDown() override {
    // The runner holds a pointer into this fixture, so it is cleared before the fixture and its
    // room go away.
    Common_SetCurrentRoom(nullptr);
    TessletTest::TearDown();
  }

  // accessor(args...) as the engine-variable instructions call it.
  static CTessValue Access(const char* name, std::vector<RValue> args) {
    const CTessValue* accessor = Tess().vrs_var_refs.Find(name);
    EXPECT_TRUE(accessor) << name;
    // An unknown name fails the expectation above and answers undefined, so the test goes on
    // without dereferencing null.
    if (!accessor) return CTessValue();
    std::vector<RValue*> pointers;
    // Method_Call wants pointers to the arguments. They point into args, which is this function's
    // own copy and is not resized afterwards, so they stay valid for the call.
    for (RValue& arg : args) pointers.push_back(&arg);
    ScopedRValue result;
    // The result starts as undefined, so an accessor that writes no result is seen as answering
    // undefined.
    RValue_SetUndefined(result.value());
    Method_Call(nullptr, nullptr, result.value(), static_cast<int>(args.size()), accessor->Ptr(), pointers.data());
    CTessValue out;
    out.Adopt(result.value());
    return out;
  }
  // Reads the runner's own table without going through an accessor, which gives the tests an
  // independent value to compare with. Plain variables use the default index; the view arrays need
  // an element number.
  static CTessValue Runner(const char* name, int32_t index = ARRAY_INDEX_NONE) {
    ScopedRValue value;
    Variable_BuiltIn_Get(nullptr, Variable_BuiltIn_Find(name), index, value.value());
    CTessValue out;
    out.Adopt(value.value());
    return out;
  }
  // A snapshot of all eight elements of view_xport. Comparing two of them shows whether a write
  // touched exactly the intended element and no neighbour.
  static std::vector<double> Ports() {
    std::vector<double> ports;
    for (int32_t i = 0; i < 8; ++i) ports.push_back(Runner("view_xport", i).Get().real);
    return ports;
  }

  // The fixture is built anew for every test, so no room setting carries over from one test to the
  // next.
  CRoomDef m_room{};
};

// A bool owns no memory, so the plain RValue stays valid after the temporary CTessValue is gone.
RValue True() { return CTessValue::Bool(true).Get(); }
RValue False() { return CTessValue::Bool(false).Get(); }
}  // namespace

// Checks the three maps that describe a variable (flags, types, accessors) under the same name,
// then the division of the 68 names by flags.
TEST_F(ApiVariablesTest, TheRegistryHoldsTheSixtyEightByTheirMarks) {
  CTessState& state = Tess();
  std::vector<std::string> registered = state.vrs_var_flags.h_obj->Names();
  // Dropping the last name relies on Names() answering in registration order. An extension
  // variable registered later than tess_name would have to be dropped here too.
  registered.pop_back();  // the extension's tess_name comes after the engine's
  ASSERT_EQ(registered.size(), size_t(TESS_API_VARIABLE_COUNT));
  int byFlags[3] = {0, 0, 0};
  for (const std::string& name : registered) {
    SCOPED_TRACE(name);
    // The mark characters belong to the registration text and must not end up in the stored name.
    // The last two bytes are the UTF-8 form of the pound sign, and find_first_of looks for each
    // byte by itself.
    EXPECT_EQ(name.find_first_of("*[]$\xC2\xA3"), std::string::npos);
    const double flags = *state.vrs_var_flags.Find(name);
    // This has to be an ASSERT, since flags is the index into byFlags on the next line.
    ASSERT_TRUE(flags == 0 || flags == 1 || flags == 2);
    ++byFlags[static_cast<int>(flags)];
    // Compares addresses: every built-in variable shares the one check that accepts any type.
    EXPECT_EQ(*state.vrs_var_types.Find(name), &vrs_type_check_any);
    const CTessValue& accessor = *state.vrs_var_refs.Find(name);
    ASSERT_EQ(accessor.Kind(), RVK_OBJECT);
    EXPECT_EQ(static_cast<CScriptRef*>(accessor.Get().obj)->BoundSelf(), g_GlobalObject) << "bound to the global object";
  }
  EXPECT_EQ(byFlags[0], 19);
  EXPECT_EQ(byFlags[1], 42);
  EXPECT_EQ(byFlags[2], 7);
  for (const char* name : kReadForm) EXPECT_EQ(*state.vrs_var_flags.Find(name), 1) << name;
  for (const char* name : kReadWriteForm) EXPECT_EQ(*state.vrs_var_flags.Find(name), 0) << name;
  for (const char* name : kIndexedForm) EXPECT_EQ(*state.vrs_var_flags.Find(name), 2) << name;
  // Kept out of kReadForm because its accessor answers a fixed -1, though its flags are those of a
  // read-only variable. It makes the 41 names of that list the 42 counted above.
  EXPECT_EQ(*state.vrs_var_flags.Find("os_browser"), 1);
}

TEST_F(ApiVariablesTest, ReadAndReadWriteAccessorsGoToTheRunnersVariable) {
  // The first argument is the set flag and the second the value to store.
  EXPECT_TRUE(Access("score", {True(), Num(5)}).IsUndefined()) << "a write answers undefined";
  EXPECT_EQ(Runner("score").Get().real, 5);
  EXPECT_EQ(Access("score", {}).Get().real, 5) << "no arguments read";
  EXPECT_EQ(Access("score", {False()}).Get().real, 5);
  // A numeric flag counts as set only above 0.5, so this call reads and the 9 is not stored. The
  // next call, with 0.6, does store it.
  EXPECT_EQ(Access("score", {Num(0.5), Num(9)}).Get().real, 5) << "0.5 is no set flag";
  EXPECT_TRUE(Access("score", {Num(0.6), Num(9)}).IsUndefined()) << "0.6 is";
  EXPECT_EQ(Runner("score").Get().real, 9);

  Access("room_speed", {True(), Num(60)});
  EXPECT_EQ(Access("room_speed", {False()}).Get().real, 60);
  // The write goes through the runner into the current room, not into a copy kept by the
  // interpreter.
  EXPECT_EQ(m_room.speed, 60);

  Access("background_colour", {True(), Num(255)});
  EXPECT_EQ(Access("background_color", {}).Get().real, 255) << "the two forms share the runner's value";

  // Read-only accessors ignore their arguments.
  const double count = Runner("instance_count").Get().real;
  EXPECT_EQ(Access("instance_count", {True(), Num(5)}).Get().real, count);
  m_room.width = 320;
  EXPECT_EQ(Access("room_width", {True(), Num(100)}).Get().real, 320);
  EXPECT_EQ(m_room.width, 320) << "read-only here, though the runner could set it";

  EXPECT_EQ(Access("os_browser", {True(), Num(3)}).Get().real, -1);
  EXPECT_EQ(Access("os_browser", {}).Get().real, -1);
}

// The index is compared with 0 and 7 within the epsilon before anything is
// read or written, then truncated.
TEST_F(ApiVariablesTest, TheViewArraysCheckTheIndexFirst) {
  // Traced through the check: 7.000001 equals 7 within the epsilon, passes and truncates to 7;
  // -0.000001 passes as 0 and truncates to 0; 7.5 is beyond the epsilon and is refused, not
  // truncated to 7.
  struct Case {
    RValue index;
    int element;  // -1: refused
    const char* error;
  } const cases[] = {
      {Num(0), 0, ""},
      {Num(7), 7, ""},
      {Num(2.9), 2, ""},
      {Num(7.000001), 7, ""},
      {Num(-0.000001), 0, ""},
      {RValue_MakeInt64(3), 3, ""},
      {Num(-1), -1, "Index (-1) is out of range [0..7]"},
      {RValue_MakeInt64(8), -1, "Index (8) is out of range [0..7]"},
      {Num(7.5), -1, "Index (7.50) is out of range [0..7]"},
  };
  // Raised before each case, so the first writes 101 and the next 102. A write that did nothing
  // can't be hidden by an equal value left from an earlier case.
  double written = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(Tess_ValueText(c.index));
    const std::vector<double> before = Ports();
    ++written;
    std::string error = Thrown([&] { Access("view_xport", {True(), Num(written), c.index}); });
    EXPECT_EQ(error, c.error);
    if (c.element < 0) {
      EXPECT_EQ(Ports(), before) << "a refused write changes no element";
      // Reading checks the index as well and raises the same text. The undefined value only fills
      // the value's place, so that the index stays the third argument.
      EXPECT_EQ(Thrown([&] { Access("view_xport", {False(), g_UndefinedValue, c.index}); }), c.error);
      continue;
    }
    // The expected state is the old snapshot with one element changed, so a write that also hits
    // another element fails.
    std::vector<double> after = before;
    after[static_cast<size_t>(c.element)] = written;
    EXPECT_EQ(Ports(), after);
    EXPECT_EQ(Access("view_xport", {False(), g_UndefinedValue, c.index}).Get().real, written);
  }
}

TEST_F(ApiVariablesTest, RegisteringAgainMakesNewAccessors) {
  // Taken as a copy, because registering again replaces the map's entry and a reference into the
  // map could not show the old accessor.
  const CTessValue before = *Tess().vrs_var_refs.Find("room_speed");
  tess_preinit_init_arrays();
  const CTessValue& after = *Tess().vrs_var_refs.Find("room_speed");
  EXPECT_NE(after.Get().obj, before.Get().obj);
  // The names are registered over themselves, so the map keeps its size of 69 instead of growing
  // by another 68.
  EXPECT_EQ(Tess().vrs_var_flags.Size(), size_t(TESS_API_VARIABLE_COUNT) + 1) << "and the extension's tess_name";
  // The new accessor has to work, not merely differ from the old one: it writes and reads back
  // through the runner.
  Access("room_speed", {True(), Num(30)});
  EXPECT_EQ(Access("room_speed", {}).Get().real, 30);
}
