// Finding and resolving names, extension and option constants, and freeing.
#include <string>

#include "Constant/ConstantTest.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Script/Table/Script_Main.h"
#include "Script/GameDataBuilder.h"

// Checks how a name reaches its value in the constant table: Code_Constant_Find takes it in any
// case, Code_Constant_Resolve wants the exact case and tries assets first, and extension and
// option names are trimmed and checked before they are stored. The fixture gives each test an
// empty table, so a test that needs the built-in names calls Code_Constant_Init itself. Refusals
// are read from the captured console text, and string reference counts show who still holds a
// value.
TEST_F(ConstantTest, FindIgnoresCaseAndTakesTheLatestDefinition) {
  Code_Constant_Init();
  EXPECT_EQ(FindReal("C_WHITE"), 16777215);
  EXPECT_EQ(FindReal("Vk_Escape"), 27);
  EXPECT_EQ(Code_Constant_Find("c_whit"), nullptr);
  EXPECT_EQ(Code_Constant_Find("c_white_"), nullptr);
  EXPECT_EQ(Code_Constant_Find(""), nullptr);
  EXPECT_EQ(Code_Constant_Find(nullptr), nullptr);

  Code_Constant_AddReal("C_White", 5);
  EXPECT_EQ(FindReal("c_white"), 5) << "a later name hides an earlier one of any case";
}

TEST_F(ConstantTest, ResolveIsCaseSensitiveAndCopiesTheValue) {
  Code_Constant_Init();
  RValue out = RValue_MakeUnset();
  RValue_SetString(&out, "old content is released");
  // A miss still writes to out: the string set above gives way to the real -1, so a caller must go
  // by the return value and can't expect its old content back.
  EXPECT_FALSE(Code_Constant_Resolve("C_WHITE", &out));
  EXPECT_EQ(RValue_Kind(&out), static_cast<uint32_t>(RVK_REAL));
  EXPECT_EQ(out.real, -1);
  EXPECT_TRUE(Code_Constant_Resolve("c_white", &out));
  EXPECT_EQ(out.real, 16777215);

  RValue text = RValue_MakeUnset();
  RValue_SetString(&text, "shared");
  Code_Constant_Add("greeting", &text);
  // One reference is text's own and one is the table's; resolving into out adds the third. The two
  // locals are released below, while the table's reference lasts until TearDown frees the table.
  EXPECT_EQ(text.str->refs.load(), 2) << "the table holds a reference";
  ASSERT_TRUE(Code_Constant_Resolve("greeting", &out));
  EXPECT_EQ(out.str, text.str);
  EXPECT_EQ(text.str->refs.load(), 3);
  RValue_Release(&out);
  RValue_Release(&text);
}

namespace {
// -1 means that no asset has the name, which sends c_blue on to the constants. 5 differs from
// c_red's own 255, so the result shows which source answered.
int LookupRedAsFive(const char* name) { return std::string(name) == "c_red" ? 5 : -1; }
}  // namespace

TEST_F(ConstantTest, ResolvePrefersAnAssetOfThatName) {
  Code_Constant_Init();
  RValue out = RValue_MakeUnset();
  Code_Constant_SetAssetLookup(LookupRedAsFive);
  EXPECT_TRUE(Code_Constant_Resolve("c_red", &out));
  EXPECT_EQ(out.real, 5);
  EXPECT_TRUE(Code_Constant_Resolve("c_blue", &out));
  EXPECT_EQ(out.real, 16711680);

  // Without an installed lookup, scripts are the assets (by id, with or
  // without their compiled prefix).
  Code_Constant_SetAssetLookup(nullptr);
  GameDataBuilder data;
  data.SetScripts({{"helper", 0}, {"vrs_Script_c_blue", 0}});
  ASSERT_TRUE(Script_Load(data.Scpt().data(), data.Scpt().size(), data.Image(), data.Size()));
  // The second script of the list gives 100001 and hides the constant 16711680 found above. No
  // script is called c_red, so that name still falls through to its constant, 255.
  EXPECT_TRUE(Code_Constant_Resolve("c_blue", &out));
  EXPECT_EQ(out.real, 100001);
  EXPECT_TRUE(Code_Constant_Resolve("c_red", &out));
  EXPECT_EQ(out.real, 255);
}

// The networking kinds, event types and settings, as the networking builtins
// and the asynchronous networking event read them.
TEST_F(ConstantTest, NetworkingConstantsAreFound) {
  Code_Constant_Init();
  const struct {
    const char* name;
    double value;
  } cases[] = {
      {"network_socket_tcp", 0},
      {"network_socket_udp", 1},
      {"network_socket_ws", 6},
      {"network_socket_bluetooth", 2},
      {"network_type_connect", 1},
      {"network_type_disconnect", 2},
      {"network_type_data", 3},
      {"network_type_non_blocking_connect", 4},
      {"network_config_connect_timeout", 0},
      {"network_config_use_non_blocking_socket", 1},
      {"network_config_enable_reliable_udp", 2},
      {"network_config_disable_reliable_udp", 3},
      {"network_config_avoid_time_wait", 4},
  };
  for (const auto& c : cases) {
    // FindReal gives NaN for an absent name, so this check comes first to report a missing
    // constant as missing and not as a wrong value.
    ASSERT_NE(Code_Constant_Find(c.name), nullptr) << c.name;
    EXPECT_EQ(FindReal(c.name), c.value) << c.name;
  }
}

// The message quotes the name after trimming and puts two blanks behind it. A name of blanks alone
// trims to nothing, which leaves three blanks in a row in its message.
TEST_F(ConstantTest, ExtensionConstantsAreTrimmedCheckedAndZero) {
  const struct {
    const char* name;
    const char* stored;  // null: refused with this message
    const char* message;
  } cases[] = {
      {" my_const ", "my_const", nullptr},
      {"\t_Under9\r\n", "_Under9", nullptr},
      {"1abc", nullptr, "Constant name 1abc  is not valid.\n"},
      {" a-b ", nullptr, "Constant name a-b  is not valid.\n"},
      {"\xC3\xA9t\xC3\xA9", nullptr, "Constant name \xC3\xA9t\xC3\xA9  is not valid.\n"},  // UTF-8 bytes are no blanks
      {"t\xC3\xA9x", nullptr, "Constant name t\xC3\xA9x  is not valid.\n"},
      {"   ", nullptr, "Constant name   is not valid.\n"},
  };
  for (const auto& c : cases) {
    m_console.text.clear();
    // Entries are appended, so the count before the call is also the index at which an accepted
    // name lands.
    const int before = Code_Constant_Count();
    EXPECT_EQ(Code_Constant_AddExtensionConstant(c.name, "12 + 3"), c.stored != nullptr) << c.name;
    if (c.stored) {
      ASSERT_EQ(Code_Constant_Count(), before + 1);
      EXPECT_STREQ(Code_Constant_GetName(before), c.stored);
      EXPECT_EQ(FindReal(c.stored), 0) << "the value text is not evaluated";
      EXPECT_EQ(m_console.text, "");
    } else {
      EXPECT_EQ(Code_Constant_Count(), before);
      EXPECT_EQ(m_console.text, c.message);
    }
  }
}

TEST_F(ConstantTest, TheMessageOfAnInvalidNameIsCutTo1024Bytes) {
  const std::string name = "-" + std::string(2000, 'x');
  EXPECT_FALSE(Code_Constant_AddExtensionConstant(name.c_str(), ""));
  // The 14 bytes of "Constant name " and the first 1009 of the name's 2001 make 1023, and the line
  // break is the 1024th. The words "is not valid" are cut away, but the message still ends its
  // line.
  const std::string expected = ("Constant name " + name).substr(0, 1023) + "\n";
  EXPECT_EQ(m_console.text, expected);
}

TEST_F(ConstantTest, PrepareStopsAtTheFirstInvalidOptionName) {
  const char* bad[] = {"first", "2nd", "third"};
  Option_SetConstantNames(bad, 3);
  EXPECT_FALSE(Code_Constant_Prepare());
  // The name before the bad one stays in the table although the call failed, and "third" is not
  // reached. The count of 1 also shows that Code_Constant_Prepare adds no built-in constants.
  EXPECT_EQ(Code_Constant_Count(), 1);
  EXPECT_STREQ(Code_Constant_GetName(0), "first");
  EXPECT_EQ(m_console.text, "Constant name 2nd  is not valid.\n");

  // Without this, "first" would still hold index 0 and VersionMinor would not be at index 1.
  Code_Constant_Free();
  const char* good[] = {" VersionMajor", "VersionMinor "};
  Option_SetConstantNames(good, 2);
  EXPECT_TRUE(Code_Constant_Prepare());
  EXPECT_EQ(FindReal("versionmajor"), 0);
  EXPECT_STREQ(Code_Constant_GetName(1), "VersionMinor");

  Option_FreeConstantNames();
  EXPECT_TRUE(Code_Constant_Prepare()) << "no option constants";
}

TEST_F(ConstantTest, FreeEmptiesTheTableAndDropsItsReferences) {
  Code_Constant_Init();
  RValue text = RValue_MakeUnset();
  RValue_SetString(&text, "kept");
  Code_Constant_Add("note", &text);
  Code_Constant_Free();
  EXPECT_EQ(Code_Constant_Count(), 0);
  EXPECT_EQ(Code_Constant_Find("c_white"), nullptr);
  EXPECT_EQ(Code_Constant_GetName(0), nullptr);
  // Back from 2 to 1: the table gave up its reference, and the string lives on through text.
  EXPECT_EQ(text.str->refs.load(), 1);
  RValue_Release(&text);

  Code_Constant_Init();
  EXPECT_EQ(Code_Constant_Count(), 653) << "the table fills again after a free";
}
