// Struct literals' member records, which every literal of every program
// shares by name and by whether the member's value is a function literal:
// a name given a function in one literal and a plain value in another
// keeps each its own binding, in one program and in the next, across a
// collection between them.
#include <string>

#include "Files/GC/GC.h"
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/vm/Vm_Program.h"

namespace {
class StructLiteralMembersTest : public TessletAllBuiltinsTest {
 protected:
  std::string Run(const char* code) {
    // Self and other a struct, as tesslet-run gives them.
    ScopedRValue self;
    Struct_Create(self.value());
    Tess().tess_custom_self.Set(*self.value());
    Tess().tess_custom_other.Set(*self.value());
    vrs_program program({vrs_source::Make("main", code)}, EProgramStage::Built);
    EXPECT_TRUE(program.h_is_ready) << program.h_error_text.value_or("");
    if (!program.h_is_ready) return "";
    vrs_thread_ref thread = program.h_call_v("main", CTessValue::NewArray());
    EXPECT_EQ(thread->h_error_text, "");
    return Show(thread->h_result);
  }
};

TEST_F(StructLiteralMembersTest, ANameBoundInOneLiteralStaysPlainInAnother) {
  struct Case {
    const char* code;
    const char* wanted;
  };
  const Case cases[] = {
      {"var a = { n: 1, m: function() { return n + 10; } };\n"
       "var b = { m: 5, n: function() { return m * 2; } };\n"
       "return [a.m(), b.m, b.n(), a.n];",
       "[ 11,5,10,1 ]"},
      // The next program meets the same names the other way round first.
      {"var b = { m: 7, n: function() { return m * 3; } };\n"
       "var a = { n: 2, m: function() { return n + 20; } };\n"
       "var c = { m: function() { return 4; }, n: 9 };\n"
       "return [b.n(), a.m(), b.m, a.n, c.m(), c.n];",
       "[ 21,22,7,2,4,9 ]"},
      {"function f(k) { return { m: k, n: function() { return m + 1; } }; }\n"
       "var x = f(1), y = f(2);\n"
       "return [x.n(), y.n(), x.m, y.m];",
       "[ 2,3,1,2 ]"},
  };
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.code);
      EXPECT_EQ(Run(c.code), c.wanted);
      GC_CollectAll();
    }
  }
}
}  // namespace
