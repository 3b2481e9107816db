// The global-style variables that are not plain numbers: the arguments of
// the running code, the fixed values, texts, folders, typed characters and
// the platform's read-only variables.
#include <cmath>
#include <cstring>

#include "Files/GC/GC.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/IO/IO_State.h"
#include "Files/Networking/Debug_Link.h"
#include "Files/OS/OS_Variables.h"
#include "Files/Runner/Core/Runner_Paths.h"
#include "Files/Run/Frame/Run_StartState.h"
#include "tests/Common/RunnerState.h"
#include "tests/Variable/BuiltInGlobalFixture.h"

namespace {

class BuiltInArgumentsTest : public BuiltInGlobalTest {
 protected:
  void SetUp() override {
    BuiltInGlobalTest::SetUp();
    for (RValue& slot : m_slots) slot = RValue_MakeUnset();
    m_slots[0] = RValue_MakeReal(11.0);
    m_currentArguments.Set(CodeArgumentList{m_slots, 1, 2, true});
  }
  // An argument made into an array is a collected object: it goes now,
  // not in whichever test runs next.
  void TearDown() override {
    for (RValue& slot : m_slots) RValue_Release(&slot);
    GC_CollectAll();
    BuiltInGlobalTest::TearDown();
  }
  RValue m_slots[2];
  ScopedSwitch<CodeArgumentList> m_currentArguments{g_CurrentArguments};
};

TEST_F(BuiltInArgumentsTest, ReadsOfTheArgumentList) {
  EXPECT_EQ(ReadReal("argument_count"), 1);
  EXPECT_EQ(ReadReal("argument_relative"), 1);
  EXPECT_EQ(ReadReal("argument0"), 11);
  EXPECT_EQ(ReadReal("argument", 0), 11);
  EXPECT_EQ(Read("argument1").kind, static_cast<uint32_t>(RVK_UNDEFINED));
  EXPECT_EQ(Read("argument15").kind, static_cast<uint32_t>(RVK_UNDEFINED));
  EXPECT_FALSE(m_errors.Raised());
}

TEST_F(BuiltInArgumentsTest, ArgumentOutsideTheListRaises) {
  for (int32_t index : {1, -1, ARRAY_INDEX_NONE}) {
    m_errors.Clear();
    bool ok = true;
    RValue out = Read("argument", index, &ok);
    EXPECT_FALSE(ok) << index;
    EXPECT_TRUE(m_errors.Raised()) << index;
    EXPECT_EQ(out.kind, static_cast<uint32_t>(RVK_UNSET)) << index;
  }
}

TEST_F(BuiltInArgumentsTest, WritesGoIntoTheSlots) {
  EXPECT_TRUE(WriteReal("argument1", 5));
  EXPECT_EQ(m_slots[1].real, 5);
  EXPECT_TRUE(WriteReal("argument", 6, 0));
  EXPECT_EQ(m_slots[0].real, 6);
  // Index outside 0-15 writes slot 0.
  EXPECT_TRUE(WriteReal("argument", 7, 20));
  EXPECT_EQ(m_slots[0].real, 7);
  // No slot there: nothing is written past the list.
  EXPECT_FALSE(WriteReal("argument2", 8));
  EXPECT_FALSE(WriteReal("argument", 9, 3));
}

TEST_F(BuiltInArgumentsTest, IndexedArgumentReadsAnElement) {
  EXPECT_TRUE(WriteReal("argument0", 4, 2));  // argument 0 becomes an array
  EXPECT_EQ(RValue_Kind(&m_slots[0]), static_cast<uint32_t>(RVK_ARRAY));
  EXPECT_EQ(ReadReal("argument0", 2), 4);
  bool ok = true;
  RValue past = Read("argument0", 5, &ok);
  EXPECT_FALSE(ok);
  RValue_Release(&past);
}

TEST_F(BuiltInGlobalTest, FixedValues) {
  ScopedSwitch generalInfoFlags(g_GeneralInfoFlags);
  ScopedSwitch applicationSurface(g_ApplicationSurface);
  RValue nan = Read("NaN");
  uint64_t bits;
  std::memcpy(&bits, &nan.real, sizeof bits);
  EXPECT_EQ(nan.kind, static_cast<uint32_t>(RVK_REAL));
  EXPECT_EQ(bits, 0xFFF8000000000000ull);
  EXPECT_EQ(ReadReal("infinity"), HUGE_VAL);
  RValue null = Read("pointer_null");
  EXPECT_EQ(null.kind, static_cast<uint32_t>(RVK_PTR));
  EXPECT_EQ(null.ptr, nullptr);
  RValue invalid = Read("pointer_invalid");
  EXPECT_EQ(invalid.kind, static_cast<uint32_t>(RVK_PTR));
  EXPECT_EQ(reinterpret_cast<intptr_t>(invalid.ptr), -1);
  EXPECT_EQ(Read("undefined").kind, static_cast<uint32_t>(RVK_UNDEFINED));
  generalInfoFlags.Set(0);
  EXPECT_EQ(ReadReal("debug_mode"), 1);
  generalInfoFlags.Set(1);
  EXPECT_EQ(ReadReal("debug_mode"), 0);
  generalInfoFlags.Set(0);
  applicationSurface.Set(3);
  EXPECT_EQ(ReadReal("application_surface"), 3);
  applicationSurface.Set(-1);
}

TEST_F(BuiltInGlobalTest, ReadOnlyVariablesHaveNoSetter) {
  for (const char* name : {"argument_count", "NaN", "room_first", "instance_id", "fps", "event_type",
                           "working_directory", "mouse_x", "background_width", "view_current", "os_type"})
    EXPECT_FALSE(WriteReal(name, 1)) << name;
}

// The run state's start values, set again over a run's leftovers; a run
// the debugger held starts unheld.
TEST_F(BuiltInGlobalTest, TheRunStateStartsAtItsDefaults) {
  const ScopedSwitch<bool> paused(g_DebuggerLink.paused, true);
  for (const char* name : {"score", "lives", "health", "show_score", "show_lives", "show_health", "cursor_sprite"})
    EXPECT_TRUE(WriteReal(name, 7)) << name;
  Caption_InitDefaults();
  const struct {
    const char* name;
    double value;
  } cases[] = {
      {"score", 0},      {"lives", -1},      {"health", 100},       {"show_score", 1},
      {"show_lives", 0}, {"show_health", 0}, {"cursor_sprite", -1}, {"view_current", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadReal(c.name), c.value) << c.name;
  EXPECT_FALSE(g_DebuggerLink.paused);
}

TEST_F(BuiltInGlobalTest, CaptionsShareTheStringRecord) {
  EXPECT_EQ(ReadText("caption_score"), "Score: ");
  EXPECT_EQ(ReadText("caption_lives"), "Lives: ");
  EXPECT_EQ(ReadText("caption_health"), "Health: ");
  for (const char* name : {"caption_score", "caption_lives", "caption_health", "error_last"}) {
    RValue text = RValue_MakeUnset();
    RValue_CreateString(&text, "Points: ");
    RefCountedString* record = text.str;
    EXPECT_TRUE(Variable_BuiltIn_Set(nullptr, Id(name), ARRAY_INDEX_NONE, &text));
    EXPECT_EQ(record->refs.load(), 2) << name;
    RValue out = Read(name);
    EXPECT_EQ(out.str, record) << name;
    RValue_Release(&out);
    RValue_Release(&text);
    // Any other kind leaves no text.
    EXPECT_TRUE(WriteReal(name, 3));
    EXPECT_EQ(ReadText(name), "") << name;
  }
}

TEST_F(BuiltInGlobalTest, ErrorLastReadsTheLastShownError) {
  ShowError("it broke", false);
  EXPECT_EQ(ReadText("error_last"), "it broke");
  EXPECT_EQ(ReadReal("error_occurred"), 1);
}

TEST_F(BuiltInGlobalTest, RoomCaptionIsTrimmed) {
  RValue text = RValue_MakeUnset();
  RValue_CreateString(&text, "  Level one \t");
  EXPECT_TRUE(Write("room_caption", text));
  EXPECT_EQ(ReadText("room_caption"), "Level one");
  EXPECT_TRUE(WriteReal("room_caption", 5));
  EXPECT_EQ(ReadText("room_caption"), "");
}

TEST_F(BuiltInGlobalTest, GameNames) {
  EXPECT_EQ(ReadText("game_display_name"), "Made with Corvane: Studio");
  EXPECT_EQ(ReadText("game_project_name"), "");
}

TEST_F(BuiltInGlobalTest, WorkingDirectoryFromTheGameFile) {
  const struct {
    const char* path;
    const char* folder;
    bool announced;
  } cases[] = {
      {"C:\\games\\data.win", "C:\\games\\", true},
      {"C:\\a/b\\data.win", "C:\\a/", true},
      {"/opt/game/data.win", "/opt/game/", true},
      {"data.win", "\\", false},
      {"/data.win", "\\", false},
  };
  for (const auto& c : cases) {
    Variable_ResetWorkingDirectory();
    m_console.text.clear();
    Variable_InitWorkingDirectory(c.path);
    EXPECT_EQ(ReadText("working_directory"), c.folder) << c.path;
    const std::string rule(73, '#');
    const std::string announcement = rule + "\n####!!!!$$$$$$ pwd - " + c.folder + "\n" + rule + "\n";
    EXPECT_EQ(m_console.text, c.announced ? announcement : "") << c.path;
  }
  // Set once per run.
  Variable_ResetWorkingDirectory();
  Variable_InitWorkingDirectory("/first/data.win");
  Variable_InitWorkingDirectory("/second/data.win");
  EXPECT_EQ(ReadText("working_directory"), "/first/");
  Variable_ResetWorkingDirectory();
}

TEST_F(BuiltInGlobalTest, FoldersEndInASeparator) {
  SetSavePrePend("/saves");
  EXPECT_EQ(ReadText("game_save_id"), "/saves\\");
  SetSavePrePend("/saves/");
  EXPECT_EQ(ReadText("game_save_id"), "/saves/");
  SetSavePrePend("");
  EXPECT_EQ(ReadText("game_save_id"), "\\");
  for (const char* name : {"temp_directory", "program_directory"}) {
    std::string folder = ReadText(name);
    ASSERT_FALSE(folder.empty()) << name;
    EXPECT_EQ(folder.back(), '/') << name;
  }
}

TEST_F(BuiltInGlobalTest, TypedCharactersAndText) {
  IO_SetLastChar(0xE9);  // é
  EXPECT_EQ(ReadText("keyboard_lastchar"), "\xC3\xA9");
  RValue text = RValue_MakeUnset();
  RValue_CreateString(&text, "\xC3\xA9t\xC3\xA9");
  EXPECT_TRUE(Write("keyboard_lastchar", text));
  EXPECT_EQ(IO_GetLastChar(), 0xE9) << "the first character, whole";
  RValue empty = RValue_MakeUnset();
  RValue_CreateString(&empty, "");
  EXPECT_TRUE(Write("keyboard_lastchar", empty));
  EXPECT_EQ(IO_GetLastChar(), 0);
  IO_SetLastChar('a');
  EXPECT_TRUE(WriteReal("keyboard_lastchar", 66));
  EXPECT_EQ(IO_GetLastChar(), 'a');

  RValue typed = RValue_MakeUnset();
  RValue_CreateString(&typed, "hello");
  EXPECT_TRUE(Write("keyboard_string", typed));
  EXPECT_EQ(ReadText("keyboard_string"), "hello");
  EXPECT_TRUE(WriteReal("keyboard_string", 1));
  EXPECT_EQ(ReadText("keyboard_string"), "");
}

TEST_F(BuiltInGlobalTest, MouseInRoomCoordinates) {
  Window_SetViewMouse(0, 120, -4);
  EXPECT_EQ(ReadReal("mouse_x"), 120);
  EXPECT_EQ(ReadReal("mouse_y"), -4);
  Window_SetViewMouse(0, 0, 0);
}

TEST_F(BuiltInGlobalTest, ClockAndDate) {
  const double year = ReadReal("current_year");
  EXPECT_GE(year, 2000);
  const struct {
    const char* name;
    double low, high;
  } ranges[] = {{"current_month", 1, 12}, {"current_day", 1, 31},    {"current_weekday", 0, 6},
                {"current_hour", 0, 23},  {"current_minute", 0, 59}, {"current_second", 0, 60}};
  for (const auto& r : ranges) {
    double v = ReadReal(r.name);
    EXPECT_GE(v, r.low) << r.name;
    EXPECT_LE(v, r.high) << r.name;
  }
  const double time = ReadReal("current_time");  // one read: the clock moves between two
  EXPECT_EQ(time, std::floor(time));
}

TEST_F(BuiltInGlobalTest, PlatformVariables) {
  GR_SetSurfaceSize(800, 600);
  EXPECT_EQ(ReadReal("os_type"), 0);
  EXPECT_EQ(ReadReal("os_device"), -1);
  EXPECT_EQ(ReadReal("os_browser"), -1);
  EXPECT_EQ(ReadReal("os_version"), OS_GetVersion());
  EXPECT_GT(OS_GetVersion(), 65536.0);
  EXPECT_EQ(ReadReal("browser_width"), 800);
  EXPECT_EQ(ReadReal("browser_height"), 600);
  GR_SetSurfaceSize(0, 0);
}

}  // namespace
