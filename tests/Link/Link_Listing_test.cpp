// The code listing builds the link record from what this binary lists: the
// fixture game plus the listings below (another file's repeat of "hp", and
// a script and a constructor whose names sort between the fixture's).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Files/Code/Code_Listing.h"
#include "Files/Code/RValue.h"

// The fixture already lists a variable of this name, so the listing meets "hp" twice and has to
// give both records one id. It is third in text order among the fixed names, which makes that id
// 100002.
QZ_VARIABLE(var_hp_again, "hp");
QZ_SCRIPT(vrs_Script_Aardvark);
QZ_CONSTRUCTOR(vrs_Script_Aardwolf);

// These bodies only hand back the result. The tests compare their addresses, converted by
// CompiledFunction_FromScript, and nothing here calls them.
RValue* vrs_Script_Aardvark(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) { return result; }
RValue* vrs_Script_Aardwolf(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) { return result; }

namespace {

class ListingTest : public ::testing::Test {
 protected:
  // Runs after each test, even when an ASSERT has ended the body early, so no filled listing is
  // carried into the next test.
  void TearDown() override { Code_Listing_Free(); }
};

// Keeps the table's order, so comparing the result checks the sorting and the count at once.
std::vector<std::string> EntryNames(const CompiledCodeInfo& info) {
  std::vector<std::string> names;
  for (int i = 0; i < info.compiledFunctionCount; ++i) names.emplace_back(info.codeTable[i].name);
  return names;
}

// The list comes without a length of its own: a null pointer ends it, and a list without one would
// be read past its end.
int CountRecords(VariableNameRecord** list) {
  int n = 0;
  while (list[n]) ++n;
  return n;
}

}  // namespace

TEST_F(ListingTest, EntriesAreSortedByNameWithSelfRecordsAtTheirPositions) {
  CompiledCodeInfo info{};
  Code_Listing_Fill(&info);
  // A new script or event in the fixture needs its place in this list. It also shifts the entries
  // after it, and with them the position 3 used below.
  EXPECT_EQ(EntryNames(info),
            (std::vector<std::string>{"vrs_GlobalScript_Setup", "vrs_Object_objPlayer_Alarm_0",
                                      "vrs_Object_objPlayer_Step_0", "vrs_Script_Aardvark", "vrs_Script_Aardwolf",
                                      "vrs_Script_CallMissing",
                                      "vrs_Script_Counter_Bump", "vrs_Script_Double", "vrs_Script_Hurt",
                                      "vrs_Script_OnUnhandled", "vrs_Script_Quadruple", "vrs_Script_TryHurt"}));
  for (int i = 0; i < info.compiledFunctionCount; ++i) {
    const CompiledCodeEntry& e = info.codeTable[i];
    EXPECT_NE(e.function, nullptr) << e.name;
    // Has to be an ASSERT, because the next lines read through the self record.
    ASSERT_NE(e.self, nullptr) << e.name;
    EXPECT_STREQ(e.self->name, e.name);
    // The record's index is the table position plus 100000: vrs_Script_Aardvark, at position 3,
    // gets 100003.
    EXPECT_EQ(e.self->index, 100000 + i) << e.name;
    // The lookup answers with the bare table position, without the 100000 that the self record
    // carries.
    EXPECT_EQ(Code_Listing_Find(e.name), i);
  }
  EXPECT_EQ(info.codeTable[3].function, CompiledFunction_FromScript(vrs_Script_Aardvark));
  EXPECT_EQ(Code_Listing_Find("vrs_Script_Nobody"), -1);
  EXPECT_EQ(info.callStackHead, &g_CallStackHead);
}

// Only the entry listed as a constructor carries the mark, at its own index.
TEST_F(ListingTest, AConstructorIsMarkedAtItsCodeIndexAlone) {
  CompiledCodeInfo info{};
  Code_Listing_Fill(&info);
  const int constructor = Code_Listing_Find("vrs_Script_Aardwolf");
  // An unknown name gives -1, which would read in front of the table in the next line.
  ASSERT_GE(constructor, 0);
  EXPECT_EQ(info.codeTable[constructor].function, CompiledFunction_FromScript(vrs_Script_Aardwolf));
  // Starts one before the table and ends one past it: with twelve entries, -1 and 12 are asked too
  // and must answer false, not read outside the table.
  for (int i = -1; i <= info.compiledFunctionCount; ++i)
    EXPECT_EQ(Code_Listing_IsConstructor(i), i == constructor) << i;
}

TEST_F(ListingTest, FixedNamesComeFirstOnceEachInTextOrder) {
  CompiledCodeInfo info{};
  Code_Listing_Fill(&info);
  // "hp" stands here once although two records carry it; the counts below are of distinct names,
  // not of records.
  const char* distinct[] = {"calls", "count", "hp", "line", "message", "score", "script"};
  const int fixed = 7;
  // Stops the test on a wrong count, since the loop below reads this many records.
  ASSERT_EQ(info.globalVariableCount, fixed);
  EXPECT_EQ(info.instanceVariableCount, fixed);
  for (int i = 0; i < fixed; ++i) {
    EXPECT_STREQ(info.variableNames[i]->name, distinct[i]);
    EXPECT_EQ(info.variableNames[i]->id, 100000 + i);
  }
  // The rest: the repeat of "hp" with the same id, the runner-numbered names at -1.
  ASSERT_EQ(CountRecords(info.variableNames), fixed + 3);
  // The order among the three remaining records is left open here, so they are told apart by name.
  int repeats = 0, numbered = 0;
  for (int i = fixed; i < fixed + 3; ++i) {
    const VariableNameRecord* r = info.variableNames[i];
    if (std::strcmp(r->name, "hp") == 0) {
      ++repeats;
      EXPECT_EQ(r->id, 100002);
    } else {
      ++numbered;
      EXPECT_EQ(r->id, -1) << r->name;
    }
  }
  EXPECT_EQ(repeats, 1);
  EXPECT_EQ(numbered, 2);
}

TEST_F(ListingTest, EachFillStartsTheRecordsAfresh) {
  CompiledCodeInfo info{};
  Code_Listing_Fill(&info);
  // What a binding would have written.
  for (FunctionNameRecord** f = info.functionNames; *f; ++f) (*f)->index = 42;
  for (VariableNameRecord** v = info.variableNames; *v; ++v) (*v)->id = 7;
  // One self record stands for the others; its 3 must be back at 100000 after the second fill.
  info.codeTable[0].self->index = 3;

  CompiledCodeInfo again{};
  // No Code_Listing_Free comes between the two fills, so the second one has to reset the shared
  // records itself.
  Code_Listing_Fill(&again);
  int functions = 0;
  for (FunctionNameRecord** f = again.functionNames; *f; ++f, ++functions) EXPECT_EQ((*f)->index, -1) << (*f)->name;
  EXPECT_EQ(functions, 6);
  // The fill writes into the declared record itself, not into a copy, so the id can be read
  // straight from the variable.
  EXPECT_EQ(var_hp_again.id, 100002);
  // Position 9 is the last of the ten records. It has to be a runner-numbered one, so the repeat
  // of "hp" must come before it.
  EXPECT_EQ(again.variableNames[9]->id, -1);
  EXPECT_EQ(again.codeTable[0].self->index, 100000);
}
