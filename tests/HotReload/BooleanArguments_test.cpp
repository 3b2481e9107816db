// Interpreted code calling a builtin that takes a boolean or a function:
// its booleans are numbers, yet arrive as booleans, while its functions,
// methods and the names of the game's scripts arrive as what they are.
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Listing.h"
#include "Files/Object/QZObjectBase.h"
#include "HotReload/ClientTest.h"
#include "extensions/interpreter/client/Client.h"
#include "extensions/interpreter/hotreload/HotReload_Execute.h"
#include "extensions/interpreter/hotreload/HotReload_Globals.h"
#include "extensions/interpreter/support/Support_Builtin.h"

// A game script that orders numbers from the largest.
QZ_SCRIPT(vrs_Script_scrLargestFirst);
RValue* vrs_Script_scrLargestFirst(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args) {
  RValue_SetReal(result, argc < 2 ? 0 : RValue_ToReal(args[1]) - RValue_ToReal(args[0]));
  return result;
}

namespace {
class BooleanArgumentTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    ASSERT_EQ(Run(vrs_Script_tess_init), "") << "without a server the game's scripts are registered here";
  }

  // The answer of the source run once, and the value it left in tess_result.
  static std::string Execute(const std::string& code) {
    CTessValue answer = tess_execute_string(g_GlobalObject, g_GlobalObject, Text(code.c_str()).Get(), {});
    return std::string(Tess_Truth(answer.Get()) ? "" : "failed: ") + Tess_ValueText(tess_global("tess_result").Get());
  }
};

TEST_F(BooleanArgumentTest, ArraySortTakesEachKindOfOrderAsItWasMeant) {
  struct Row {
    const char* order;
    const char* sorted;
  };
  const Row rows[] = {
      {"true", "[ 1,2,3 ]"},
      {"false", "[ 3,2,1 ]"},
      {"1 > 0", "[ 1,2,3 ]"},
      {"function(x, y) { return y - x; }", "[ 3,2,1 ]"},
      {"method({sign: -1}, function(x, y) { return sign * (x - y); })", "[ 3,2,1 ]"},
      // A game script's id is a number above 0.5: read as a boolean it would sort from the smallest.
      {"scrLargestFirst", "[ 3,2,1 ]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.order);
    EXPECT_EQ(Execute(std::string("var a = [3, 1, 2]; array_sort(a, ") + row.order + "); return a;"), row.sorted);
  }
}

}  // namespace
