// What a long run keeps: calls of method values leave nothing behind for
// the collector, and outside a game a run collects its garbage as it goes.
// Counted through the collector's table of registered objects and the
// allocator's held bytes.
#include <string>
#include <vector>

#include "Common/RunnerState.h"
#include "Files/GC/GC.h"
#include "Platform/MemoryManager/MemoryManager.h"
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/vm/Vm_Program.h"

namespace call_memory_test {
class CallMemoryTest : public TessletTest {
 protected:
  void SetUp() override {
    TessletTest::SetUp();
    // Self and other a struct, as tesslet-run gives them.
    ScopedRValue self;
    Struct_Create(self.value());
    Tess().tess_custom_self.Set(*self.value());
    Tess().tess_custom_other.Set(*self.value());
  }

  struct CRun {
    std::string result;
    int32_t registered;  // objects the run left registered
  };
  // Runs "var n = count;" and then body as the main script.
  static CRun Run(const std::string& body, int count) {
    vrs_program program({vrs_source::Make("main", "var n = " + std::to_string(count) + ";\n" + body)},
                        EProgramStage::Built);
    EXPECT_TRUE(program.h_is_ready) << program.h_error_text.value_or("");
    const int32_t before = GC_GetRegisteredCount();
    vrs_thread_ref thread = program.h_call_v("main", CTessValue::NewArray());
    EXPECT_EQ(thread->h_error_text, "");
    return {Show(thread->h_result), GC_GetRegisteredCount() - before};
  }
};

// Method values are function literals: every call runs a thread of its own.
TEST_F(CallMemoryTest, CallsOfMethodValuesLeaveNoObjectsBehind) {
  struct CCase {
    const char* name;
    const char* body;
  };
  const CCase cases[] = {
      {"a method of a constructed struct",
       "function C(_v) constructor { v = _v; add = function(d) { v += d; return v; } }\n"
       "var c = new C(0); for (var i = 0; i < n; i++) c.add(1); return c.v;"},
      {"a function literal in a local, two arguments and a local of its own",
       "var f = function(a, b) { var t = a * b; return t; };\n"
       "var s = 0; for (var i = 0; i < n; i++) s += f(i, 2); return s;"},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.name);
    Run(c.body, 100);  // the first calls make the spares
    const CRun few = Run(c.body, 100);
    const CRun many = Run(c.body, 2100);
    EXPECT_NE(few.result, many.result);
    EXPECT_LE(many.registered, few.registered) << "2,000 calls more, and objects more";
  }
}

// A recursion some hundreds deep, again and again: each time down it takes
// the frames and arrays its last descent left.
TEST_F(CallMemoryTest, ADeepRecursionTakesItsFramesAgainEachTime) {
  const char* body =
      "function down(k, t) { if (k == 0) return t; var u = t + 1; return down(k - 1, u); }\n"
      "var s = 0; for (var r = 0; r < n; r++) s += down(600, r); return s;";
  Run(body, 2);  // the first descent makes the frames
  const CRun few = Run(body, 2);
  const CRun many = Run(body, 40);
  EXPECT_EQ(few.result, "1201");
  EXPECT_EQ(many.result, "24780");
  EXPECT_LE(many.registered, few.registered) << "38 descents of 600 calls more, and objects more";
}

TEST_F(CallMemoryTest, AMethodCallsArraysAreSparesForTheNextCall) {
  const CRun run = Run(
      "function C() constructor { get = function(a) { var l = [a, argument_count]; return l; } }\n"
      "var c = new C(); var first = c.get(5); var second = c.get(6);\n"
      "return [first, second, first == second];",
      0);
  EXPECT_EQ(run.result, "[ [ 5,1 ],[ 6,1 ],0 ]") << "an array the call returns is its own";
}

// Outside a game (the host's switch) the outermost run collects between
// instructions; what the script still holds survives every collection.
TEST_F(CallMemoryTest, ARunOutsideAGameCollectsItsGarbageAsItGoes) {
  const char* body =
      "function P(_x) constructor { x = _x; }\n"
      "var keep = [], kept = 0, s = 0;\n"
      "for (var i = 0; i < n; i++) {\n"
      "  var p = new P(i), q = { x : i, next : p };\n"
      "  s += q.next.x;\n"
      "  if (i % 1000 == 0) { keep[kept] = q; kept++; }\n"
      "}\n"
      "var t = 0; for (var k = 0; k < kept; k++) t += keep[k].next.x + keep[k].x;\n"
      "return [s, t, kept];";
  constexpr int kStep = 1000;
  constexpr int kCount = 8000;
  const CRun kept = Run(body, kCount);
  ScopedSwitch<bool> collect(Tess().vrs_collect_while_running, true);
  ScopedSwitch<int32_t> step(Tess().vrs_collect_step, kStep);
  ScopedSwitch<int32_t> at(Tess().vrs_collect_at, GC_GetRegisteredCount() + kStep);
  const CRun collected = Run(body, kCount);
  EXPECT_EQ(collected.result, kept.result);
  EXPECT_EQ(collected.result, "[ 31996000,56000,8 ]");
  EXPECT_GT(kept.registered, 2 * kCount) << "without the switch nothing is collected until the run ends";
  EXPECT_LT(collected.registered, 3 * kStep) << "garbage collected while the script ran";
}

// Few objects of many bytes each: a collection falls due by the bytes the
// run holds as well as by the objects it made, so the peak stays the same
// however many rounds make garbage.
TEST_F(CallMemoryTest, LargeGarbageIsCollectedByItsBytes) {
  const char* body =
      "var keep = [], kept = 0, s = 0;\n"
      "for (var i = 0; i < n; i++) {\n"
      "  var a = array_create(1000, i); s += a[999];\n"
      "  if (i % 500 == 0) { keep[kept] = a; kept++; }\n"
      "}\n"
      "var t = 0; for (var k = 0; k < kept; k++) t += keep[k][0];\n"
      "return [s, t, kept];";
  constexpr int64_t kByteStep = int64_t(1) << 20;
  constexpr int64_t kArrayBytes = 1000 * int64_t(sizeof(RValue));
  ScopedSwitch<bool> collect(Tess().vrs_collect_while_running, true);
  ScopedSwitch<int32_t> step(Tess().vrs_collect_step, 1000000);
  ScopedSwitch<int32_t> at(Tess().vrs_collect_at, GC_GetRegisteredCount() + 1000000);
  ScopedSwitch<int64_t> byteStep(Tess().vrs_collect_byte_step, kByteStep);
  ScopedSwitch<int64_t> base(Tess().vrs_collect_bytes_base, MemoryManager_HeldBytes());
  ScopedSwitch<int64_t> bytesAt(Tess().vrs_collect_bytes_at, MemoryManager_HeldBytes() + kByteStep);
  struct CRound {
    int count;
    const char* result;
  };
  const CRound rounds[] = {{500, "[ 124750,0,1 ]"}, {4000, "[ 7998000,14000,8 ]"}};
  for (const CRound& round : rounds) {
    SCOPED_TRACE(round.count);
    const int64_t before = MemoryManager_HeldBytes();
    MemoryManager_ResetPeak();
    const CRun run = Run(body, round.count);
    const int64_t peak = MemoryManager_PeakHeldBytes() - before;
    EXPECT_EQ(run.result, round.result);
    // The step's garbage, the kept arrays and the program's own blocks.
    EXPECT_LT(peak, 3 * kByteStep + 8 * kArrayBytes) << round.count * kArrayBytes << " bytes of arrays made";
  }
}

// bin_op (a fixture here): its two operands replaced by 99.
CEnumValue* NinetyNine(vrs_thread* thread, CEnumValue*) {
  vrs_stack& stack = thread->h_scope->h_stack;
  vrs_stack_discard_multi(stack, 2);
  vrs_stack_push(stack, RValue_MakeReal(99));
  return Tess().vrs_thread_proc_result_ok.get();
}

// A run nested in another's instruction takes the tables of the outermost
// run it is nested in, and no other: a handler replaced after an outermost
// run has ended is the one a later nested run calls (the earlier run's
// tables could be another state's, made at the same place).
TEST_F(CallMemoryTest, ANestedRunTakesOnlyTheTablesOfTheRunItIsIn) {
  EXPECT_EQ(Run("return n + n;", 2).result, "4");
  std::vector<CActionHandler>& table = Tess().vm_v2_vrs_thread_v2_handlers;
  const CActionHandler stock = table[VRS_ACTION_BIN_OP];
  table[VRS_ACTION_BIN_OP] = NinetyNine;
  CRun nested;
  {
    ScopedSwitch<int32_t> outer(Tess().vrs_thread_exec_depth, 1);
    nested = Run("return n + n;", 2);
  }
  table[VRS_ACTION_BIN_OP] = stock;
  EXPECT_EQ(nested.result, "99");
}

TEST_F(CallMemoryTest, NoCollectionInsideANestedRun) {
  // A run nested in another's instruction (a fork, a literal's call) has
  // native code below it that may hold values: only the outermost collects.
  ScopedSwitch<bool> collect(Tess().vrs_collect_while_running, true);
  ScopedSwitch<int32_t> step(Tess().vrs_collect_step, 100);
  ScopedSwitch<int32_t> at(Tess().vrs_collect_at, GC_GetRegisteredCount() + 100);
  ScopedSwitch<int32_t> outer(Tess().vrs_thread_exec_depth, 1);
  const CRun run = Run("var s = 0; for (var j = 0; j < n; j++) { var q = { x : j }; s += q.x; } return s;", 1000);
  EXPECT_EQ(run.result, "499500");
  EXPECT_GE(run.registered, 1000);
}
}  // namespace call_memory_test
