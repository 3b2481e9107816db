// The arrays of scripts' calls: given back as spares when a call's list
// ends and taken again by the next call, emptied in between.
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/vm/Vm_Program.h"

namespace scope_reuse_test {
using ScopeReuseTest = TessletTest;

TEST_F(ScopeReuseTest, ACallsArraysBecomeSparesAndTheNextCallTakesThem) {
  vrs_program program({vrs_source::Make("main", "function f(a) { var l = [a]; return l; }\nreturn f(7);")},
                      EProgramStage::Built);
  ASSERT_TRUE(program.h_is_ready) << program.h_error_text.value_or("");
  std::vector<CTessValue>& spares = Tess().vm_group_call_spare_arrays;
  spares.clear();
  vrs_thread_ref first = program.h_call_v("main", CTessValue::NewArray());
  EXPECT_EQ(Show(first->h_result), "[ 7 ]") << "the returned array outlives the call's locals";
  ASSERT_EQ(spares.size(), 2u) << "f's arguments and locals; main's own arrays are the caller's";
  std::vector<const RefDynamicArrayOfRValue*> kept;
  for (const CTessValue& spare : spares) {
    EXPECT_EQ(spare.Get().arr->m_length, 0);
    kept.push_back(spare.Get().arr);
  }
  vrs_thread_ref second = program.h_call_v("main", CTessValue::NewArray());
  EXPECT_EQ(Show(second->h_result), "[ 7 ]");
  ASSERT_EQ(spares.size(), 2u);
  EXPECT_TRUE(spares[0].Get().arr == kept[0] || spares[0].Get().arr == kept[1]) << "the same arrays again";
  EXPECT_NE(first->h_result.Get().arr, second->h_result.Get().arr);
}
}  // namespace scope_reuse_test
