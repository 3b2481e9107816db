// The built-in variable table's registration and lookups.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Linux/Linux_Dialog.h"

namespace {

// The messages shown to the player, each followed by "|".
struct MessageRecorder : LoggingDialog {
  std::string shown;
  // Texts are appended, not replaced, so a message shown twice would appear twice in the string.
  void ShowMessage(const char*, const char* text) override { shown += std::string(text) + "|"; }
};

// These stubs are only registered, never called; what counts is whether a setter is null.
bool GetNothing(CInstance*, int32_t, RValue*) { return true; }
bool SetNothing(CInstance*, int32_t, RValue*) { return true; }

class BuiltInTest : public ::testing::Test {
 protected:
  // Also frees before the test, since ids are positions and an entry left by other tests would
  // shift them all.
  void SetUp() override { Variable_BuiltIn_Free(); }
  void TearDown() override { Variable_BuiltIn_Free(); }
};

TEST_F(BuiltInTest, IdsArePositionsAndNamesComeBack) {
  Variable_BuiltIn_Add("x", GetNothing, SetNothing);
  Variable_BuiltIn_Add("id", GetNothing, nullptr);
  Variable_BuiltIn_Add("background_color", GetNothing, SetNothing);
  Variable_BuiltIn_Add("background_colour", GetNothing, SetNothing);
  struct Case {
    const char* name;
    int id;
  } cases[] = {{"x", 0}, {"id", 1}, {"background_color", 2}, {"background_colour", 3}, {"nothing", -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(Variable_BuiltIn_Find(c.name), c.id) << c.name;
    // The unknown name has id -1 and no name to read back.
    if (c.id >= 0) {
      EXPECT_STREQ(Variable_BuiltIn_GetName(c.id), c.name);
    }
  }
  EXPECT_STREQ(Variable_BuiltIn_GetName(4), "<unknown built-in variable>");
  EXPECT_STREQ(Variable_BuiltIn_GetName(-1), "<unknown built-in variable>");
  EXPECT_FALSE(Variable_BuiltIn_GetRecord(1)->canSet);
  EXPECT_TRUE(Variable_BuiltIn_GetRecord(0)->canSet);
}

TEST_F(BuiltInTest, EmptyTableFindsNothing) {
  EXPECT_EQ(Variable_BuiltIn_Find("x"), -1);
  EXPECT_EQ(Variable_BuiltIn_Count(), 0);
}

TEST_F(BuiltInTest, TheFiveHundredAndFirstRegistrationIsRefused) {
  // The deque is static so the texts outlive the test, and push_back on a deque doesn't move the
  // strings already in it, so earlier c_str() pointers stay valid. A vector could move them as it
  // grows.
  static std::deque<std::string> names;  // the index keeps the texts it was given
  // Starts at the current size, so a repeated run in the same process adds no second set of names.
  for (int i = static_cast<int>(names.size()); i <= BUILTIN_VARIABLE_CAPACITY; ++i) names.push_back("v" + std::to_string(i));
  MessageRecorder messages;
  ILinuxDialog* old = LinuxDialog_Set(&messages);
  // The bound is inclusive: names v0 to v500 make 501 registrations, and the last one finds the
  // table full.
  for (int i = 0; i <= BUILTIN_VARIABLE_CAPACITY; ++i) Variable_BuiltIn_Add(names[i].c_str(), GetNothing, nullptr);
  // The old dialog goes back before the checks, because the recorder is a local object and must
  // not stay installed after the test.
  LinuxDialog_Set(old);
  EXPECT_EQ(Variable_BuiltIn_Count(), BUILTIN_VARIABLE_CAPACITY);
  EXPECT_EQ(messages.shown, "INTERNAL ERROR: Adding too many variables|") << "a message box, once";
  EXPECT_EQ(Variable_BuiltIn_Find("v499"), 499);
  EXPECT_EQ(Variable_BuiltIn_Find("v500"), -1);
}

}  // namespace
