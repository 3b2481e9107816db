// The gamepad mapping database: the line format's quirks (bounded values,
// flags, later fields and entries winning, platforms), the entries' text,
// the built-in database and the mapping builtins.
#include <gtest/gtest.h>

#include <fstream>

#include "Common/EvalCalls.h"
#include "Files/Function/Function_Gamepad.h"
#include "Files/IO/IO_Gamepad.h"
#include "Files/IO/IO_GamepadClass.h"
#include "Files/IO/IO_GamepadMapping.h"
#include "Input/InputFixture.h"
#include "Linux/Linux_Paths.h"

namespace {

// Positions in an entry's bindings, in the order the entry's text lists them after the platform: a
// is 0, b 1, x 2, y 3, guide 8, dpup 12, leftx 16. A change to that order must be repeated here.
constexpr int kBindX = 2, kBindLeftX = 16, kBindLeftY = 17, kBindDpUp = 12, kBindGuide = 8;
// The entry exactly as GamepadMapping_ToText writes it, with the platform ahead of the bindings
// and a comma after the last one. It is compared whole, so field order matters.
constexpr const char* kDualShock4Text =
    "4c05c405000000000000504944564944,Sony DualShock 4,platform:Windows,a:b1,b:b2,x:b0,y:b3,leftshoulder:b4,"
    "rightshoulder:b5,lefttrigger:a3,righttrigger:a4,guide:b12,start:b9,leftstick:b10,rightstick:b11,dpup:h0.1,"
    "dpdown:h0.4,dpleft:h0.8,dpright:h0.2,leftx:a0,lefty:a1,rightx:a2,righty:a5,back:b13,";

// Owns the parsed entry and deletes it. The entry is null when the line is refused, so a test that
// may get null must check it before indexing.
struct CParsed {
  GamepadMapping* entry;
  explicit CParsed(const char* line) : entry(Gamepad_ParseMapping(line)) {}
  ~CParsed() { delete entry; }
  const GamepadBinding& operator[](int i) const { return entry->bindings[i]; }
};

// Turns 32 hex digits into 16 bytes, two digits at a time: "4c05" becomes 0x4c, 0x05. A shorter
// text would be read past its end.
void Product(const char* hex, uint8_t out[16]) {
  for (int i = 0; i < 16; ++i) out[i] = static_cast<uint8_t>(std::stoi(std::string(hex + 2 * i, 2), nullptr, 16));
}

class GamepadMappingTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    Start(GameJson_Instance(kObjStep, kFirstId));
    // Cleared after Start, so that the exact comparisons of the console text see only what the
    // test itself printed.
    debug.text.clear();
  }
};

TEST(GamepadMappingLine, ValuesAreReadWithinTheirField) {
  // Expected values are kind, index, hat mask and flags. The mask is -1 for buttons and axes but 0
  // for a hat without one. A '~' inverts only straight after a one-digit index: a1~ sets the flag,
  // a12~ gives index 12 without it. An empty {} means the binding keeps its defaults.
  const struct {
    const char* line;
    int binding;
    GamepadBinding expected;
  } kCases[] = {
      {"g,n,leftx:-a0", kBindLeftX, {GAMEPAD_BIND_AXIS, 0, -1, GAMEPAD_FLAG_MINUS}},
      {"g,n,lefty:a1~", kBindLeftY, {GAMEPAD_BIND_AXIS, 1, -1, GAMEPAD_FLAG_INVERT}},
      {"g,n,lefty:a12~", kBindLeftY, {GAMEPAD_BIND_AXIS, 12, -1, 0}},
      {"g,n,leftx:+a3~,", kBindLeftX, {GAMEPAD_BIND_AXIS, 3, -1, GAMEPAD_FLAG_PLUS | GAMEPAD_FLAG_INVERT}},
      {"g,n,x:b2,x:b5", kBindX, {GAMEPAD_BIND_BUTTON, 5, -1, 0}},
      {"g,n,dpup:h0.4", kBindDpUp, {GAMEPAD_BIND_HAT, 0, 4, 0}},
      // The '~' and the hat mask count only inside the value.
      {"g,n,lefty:a1,x:~", kBindLeftY, {GAMEPAD_BIND_AXIS, 1, -1, 0}},
      {"g,n,dpup:h0", kBindDpUp, {GAMEPAD_BIND_HAT, 0, 0, 0}},
      {"g,n,dpup:h1.", kBindDpUp, {GAMEPAD_BIND_HAT, 1, 0, 0}},
      {"g,n,leftx:a", kBindLeftX, {GAMEPAD_BIND_AXIS, 0, -1, 0}},
      {"g,n,guide:,x:b1", kBindGuide, {}},
      {"g,n,x:b1,broken,y:b3", 3, {}},  // a field without ':' ends the line
      {"g,n,GUIDE:B4", kBindGuide, {}},     // the letter is case-sensitive
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    const CParsed parsed(c.line);
    // Must stop the test on null, because indexing goes straight through the entry.
    ASSERT_NE(parsed.entry, nullptr);
    const GamepadBinding& b = parsed[c.binding];
    EXPECT_EQ(b.kind, c.expected.kind);
    EXPECT_EQ(b.index, c.expected.index);
    EXPECT_EQ(b.hatMask, c.expected.hatMask);
    EXPECT_EQ(b.flags, c.expected.flags);
  }
}

// The second comma ends the name, so without it there is no entry at all. With it, a line without
// bindings is still valid, the guid's length is not checked, and the platform defaults to Windows.
TEST(GamepadMappingLine, AGuidAndANameNeedTwoCommas) {
  EXPECT_EQ(Gamepad_ParseMapping("abc,Name"), nullptr);
  const CParsed empty("abc,Name,");
  ASSERT_NE(empty.entry, nullptr);
  EXPECT_EQ(empty.entry->guid, "abc");
  EXPECT_EQ(empty.entry->name, "Name");
  EXPECT_EQ(GamepadMapping_ToText(*empty.entry), "abc,Name,platform:Windows,");
}

TEST(GamepadMappingLine, PlatformsAreReadAndWrittenByTheirWords) {
  // Words are matched without regard to case and written back in one fixed spelling. An unknown
  // word such as iOS falls back to 0, Windows.
  const struct {
    const char* value;
    int32_t platform;
    const char* word;
  } kCases[] = {{"Windows", 0, "Windows"}, {"mac os x", 1, "Mac OS X"}, {"LINUX", 6, "linux"},
                {"Android", 4, "android"}, {"iOS", 0, "Windows"}};
  for (const auto& c : kCases) {
    // The string is a temporary that is gone after this statement, so the entry has to hold its
    // own copies of the guid and name for the text written below.
    const CParsed parsed(("g,n,platform:" + std::string(c.value) + ",a:b0").c_str());
    EXPECT_EQ(parsed.entry->platform, c.platform) << c.value;
    EXPECT_EQ(GamepadMapping_ToText(*parsed.entry), std::string("g,n,platform:") + c.word + ",a:b0,");
  }
}

TEST_F(GamepadMappingTest, TheBuiltInDatabaseHasItsTelltaleLinesAndTheLaterDuplicatesWin) {
  uint8_t product[16];
  Product("4c05c405000000000000504944564944", product);
  const GamepadMapping* ds4 = Gamepad_FindMapping(product);
  ASSERT_NE(ds4, nullptr);
  EXPECT_EQ(GamepadMapping_ToText(*ds4), kDualShock4Text);
  // Each guid occurs more than once in the database, and the name expected is that of the later
  // line.
  const struct {
    const char* guid;
    const char* name;
  } kDuplicates[] = {{"ff113133000000000000504944564944", "Gembird JPD-DualForce"},
                     {"79000600000000000000504944564944", "NGS Phantom"}};
  for (const auto& d : kDuplicates) {
    Product(d.guid, product);
    ASSERT_NE(Gamepad_FindMapping(product), nullptr);
    EXPECT_EQ(Gamepad_FindMapping(product)->name, d.name);
  }
  Product("ffff0000000000000000504944564944", product);
  EXPECT_EQ(Gamepad_FindMapping(product)->bindings[kBindGuide].kind, GAMEPAD_UNBOUND) << "GameStop's empty guide";
  const std::string all = Eval_Text("gamepad_get_hardware_mappings()");
  // Every entry ends in one newline, so the count of newlines is the count of entries.
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 47);
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // "begins with" check.
  EXPECT_EQ(all.rfind("7e050920000000000000504944564944,Nintendo Switch Pro Controller,", 0), 0u) << "last first";
}

TEST_F(GamepadMappingTest, EntriesOfAnotherPlatformAreListedButNeverFound) {
  // The platform comes last in this line but first in the listing, since the text is rebuilt from
  // the entry and not kept as given.
  Eval_Text("gamepad_add_hardware_mapping_from_string(\"0123456789abcdef0123456789abcdef,Pad,a:b0,platform:Linux,\")");
  uint8_t product[16];
  Product("0123456789abcdef0123456789abcdef", product);
  EXPECT_EQ(Gamepad_FindMapping(product), nullptr);
  EXPECT_EQ(Eval_Text("gamepad_get_hardware_mappings()").rfind("0123456789abcdef0123456789abcdef,Pad,platform:linux,a:b0,\n", 0),
            0u);
  // Without a platform field the entry counts as Windows and is found, even though the Linux entry
  // has the same guid.
  Eval_Text("gamepad_add_hardware_mapping_from_string(\"0123456789ABCDEF0123456789ABCDEF,Win,a:b1,\")");
  ASSERT_NE(Gamepad_FindMapping(product), nullptr) << "guids compare case-insensitively";
  EXPECT_EQ(Gamepad_FindMapping(product)->name, "Win");
}

// Texts from scripts and files reach the console as arguments.
TEST_F(GamepadMappingTest, BadLinesAndValuesAreReportedAndSkipped) {
  // Only the "ok" line yields an entry, hence 1. Its bad value q1 is reported but costs just that
  // binding. Comments and blank lines pass silently, and the carriage return is dropped before
  // "abc,Name" is reported.
  const char* text = "# comment\r\nabc,Name\r\n\r\nok,One,a:q1,b:b2,\n%s%n,x\n";
  EXPECT_EQ(Gamepad_ParseMappings(text, static_cast<int64_t>(std::strlen(text))), 1);
  // The message for a bad value has no newline of its own, so the next message follows on the same
  // line.
  EXPECT_EQ(debug.text,
            "Unable to parse mapping string - abc,Name\nUnable to parse gamepad mapping value - q1"
            "Unable to parse mapping string - %s%n,x\n");
  debug.text.clear();
  Eval_Text("gamepad_add_hardware_mapping_from_string(\"%d one comma, %s\")");
  EXPECT_EQ(debug.text, "Unable to parse mapping string - %d one comma, %s\n");
}

TEST_F(GamepadMappingTest, AMappingFileComesFromTheSaveAreaFirst) {
  // An array and not a pointer to a literal, because mkdtemp writes the final name over the X
  // characters.
  char folder[] = "/tmp/qz_gamepad_testXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  // The value is put in front of file names as it stands, so it needs its closing slash.
  SetSavePrePend((std::string(folder) + "/").c_str());
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // the builtin reads it. The comment line is not counted, which leaves 2.
  std::ofstream(std::string(folder) + "/pads.txt") << "aa,One,a:b0\nbb,Two,a:b1\r\n# not this\n";
  EXPECT_EQ(Eval_Text("gamepad_add_hardware_mapping_from_file(\"pads.txt\")"), "2");
  EXPECT_EQ(Eval_Text("gamepad_add_hardware_mapping_from_file(\"missing.txt\")"), "0");
  // The entry added last stands first in the list.
  EXPECT_EQ(Gamepad_FirstMapping()->name, "Two");
  // The prefix is global, so it is reset before the folder it names is deleted, and later tests do
  // not look there.
  SetSavePrePend("");
  [[maybe_unused]] int ignored = std::system(("rm -rf '" + std::string(folder) + "'").c_str());
}

TEST_F(GamepadMappingTest, ThePadsMappingBuiltins) {
  DirectInput_CreatePads();
  Gamepad_CreatePads(GAMEPAD_JOYSTICK_SLOTS);
  const struct {
    const char* call;
    const char* expected;
  } kCases[] = {
      {"gamepad_get_guid(99)", "device index out of range"},
      {"gamepad_get_mapping(-1)", "device index out of range"},
      {"gamepad_get_guid(0)", "none"},
      {"gamepad_get_mapping(0)", "no mapping"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Eval_Text(c.call), c.expected) << c.call;
  uint8_t product[16];
  Product("4c05c405000000000000504944564944", product);
  // Setting the guid is enough to give the pad its database entry; no device is attached in this
  // test.
  Gamepad_Get(4)->SetGuid(product);
  EXPECT_EQ(Eval_Text("gamepad_get_guid(4)"), "4c05c405000000000000504944564944");
  EXPECT_EQ(Eval_Text("gamepad_get_mapping(4)"), kDualShock4Text);
  // A line under test replaces the pad's entry whatever its guid, here "aa". One that cannot be
  // parsed leaves the pad with no mapping, not with the previous one.
  Eval_Text("gamepad_test_mapping(4, \"aa,Own,x:b7\")");
  EXPECT_EQ(Eval_Text("gamepad_get_mapping(4)"), "aa,Own,platform:Windows,x:b7,");
  Eval_Text("gamepad_test_mapping(4, \"unparsable\")");
  EXPECT_EQ(Eval_Text("gamepad_get_mapping(4)"), "no mapping");
  // Gives the pad a database entry again, so that the reload has something to take away.
  Gamepad_Get(4)->SetGuid(product);
  Gamepad_LoadDatabase();  // the database made anew: the pad lets go of its entry
  EXPECT_EQ(Eval_Text("gamepad_get_mapping(4)"), "no mapping");
  // By now the pad has no mapping, so this covers removal with nothing to remove.
  Eval_Text("gamepad_remove_mapping(4)");
  // The fixture has no TearDown of its own for pads, so the test frees those it created.
  Gamepad_FreeAll();
}

}  // namespace
