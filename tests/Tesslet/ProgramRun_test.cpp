// Programs at run time: scripts started on threads, errors recorded,
// release, and the compile-time evaluator of constant expressions.
#include <cstdint>
#include <limits>

#include "Common/RunnerState.h"
#include "Files/Code/RuntimeError.h"
#include "Tesslet/ThreadTest.h"
#include "extensions/interpreter/ast/Ast_Kinds.h"
#include "extensions/interpreter/core/Core_Enums.h"
#include "extensions/interpreter/core/Core_Operators.h"

namespace {
using ProgramRunTest = ThreadTest;
using namespace thread_fixture;

// Runs hand-assembled scripts through a program and checks what the threads, the error record and
// the evaluator leave behind. Script() registers instruction lists under a name, so no source text
// is compiled; h_call_v starts one by that name and hands back a thread whose status tells done,
// waiting or error. The last test gives expression trees straight to h_eval, which returns true on
// failure and leaves its outcome in h_eval_value or h_error_text on the program.
TEST_F(ProgramRunTest, CallsPadTheirArgumentsAndCopyUnlessToldNot) {
  vrs_program program({});
  // Three arguments and two locals: the 3 shows in the padded arrays below, the 2 in the length of
  // the locals array that the callback reads.
  Script(program, "three", {Num(At(1), 1)}, 3, 2);
  int calls = 0;
  CTessValue seen;
  program.h_callback = [&](vrs_thread& t) {
    ++calls;
    seen = t.h_scope->h_args;
    EXPECT_EQ(t.h_scope->h_locals.Get().arr->m_length, 2);
  };
  program.h_time_tag = Real(77);
  CTessValue args = ArrayOf({Real(4)});
  // Copying is the default: the one-element array is copied and the copy padded to three, so the
  // scope sees three elements while args keeps one.
  vrs_thread_ref copied = program.h_call_v("three", args);
  ASSERT_TRUE(copied);
  EXPECT_TRUE(Is(copied->h_status, Tess().vrs_thread_status_done));
  EXPECT_EQ(Show(copied->h_time_tag), "77");
  EXPECT_EQ(Elements(args), std::vector<std::string>{"4"}) << "the caller's array is left alone";
  EXPECT_EQ(Elements(seen), (std::vector<std::string>{"4", "null", "null"}));

  // With false the scope holds the very array the caller passed, so the padding writes two nulls
  // into args itself.
  vrs_thread_ref own = program.h_call_v("three", args, false);
  EXPECT_EQ(seen.Get().arr, args.Get().arr);
  EXPECT_EQ(Elements(args), (std::vector<std::string>{"4", "null", "null"})) << "the caller's own array, padded";
  EXPECT_EQ(calls, 2);

  CTessValue five = ArrayOf({Real(1), Real(2), Real(3), Real(4), Real(5)});
  program.h_call_v("three", five);
  EXPECT_EQ(Elements(seen).size(), 5u) << "longer lists stay as long";
  EXPECT_EQ(program.h_call_v("missing", args), nullptr);
  EXPECT_EQ(calls, 3) << "no thread for an unknown name";
}

TEST_F(ProgramRunTest, WaitingThreadsStayInTheWaitList) {
  vrs_program program({});
  // The wait takes the number pushed before it: 5 becomes h_wait_time, and the call returns while
  // the thread is still waiting.
  Script(program, "five", {Num(At(1), 5), vrs_action_wait(At(2))});
  // An instruction that cannot be executed still yields a thread, with the error status; null is
  // the answer for an unknown script name.
  Script(program, "text", {vrs_action_cstring(At(1), Str("x"))});
  vrs_thread_ref first = program.h_call_v("five", CTessValue::NewArray());
  vrs_thread_ref second = program.h_call_v("five", CTessValue::NewArray());
  EXPECT_TRUE(Is(first->h_status, Tess().vrs_thread_status_waiting));
  EXPECT_EQ(Show(first->h_wait_time), "5");
  // Two calls of one script are two entries, in the order of the calls.
  EXPECT_EQ(program.h_wait_list, (std::vector<vrs_thread_ref>{first, second}));
  vrs_thread_ref failed = program.h_call_v("text", CTessValue::NewArray());
  EXPECT_TRUE(Is(failed->h_status, Tess().vrs_thread_status_error));
  EXPECT_EQ(failed->h_get_error(), "[error] Can't execute cstring\n called from main[L1,c1]");
}

TEST_F(ProgramRunTest, ErrorsReplaceAndReleaseHappensOnce) {
  vrs_program program({});
  EXPECT_TRUE(program.h_error("first", At(1, 2)));
  vrs_pos* second = At(3, 4);
  EXPECT_TRUE(program.h_error("second", second));
  // Only the latest error is kept: text and position are both overwritten, and the position is
  // printed in front of the message.
  EXPECT_EQ(program.h_error_text, "main[L3,c4] second");
  EXPECT_EQ(program.h_error_pos, second);

  Script(program, "a", {Num(At(1), 5), vrs_action_wait(At(2))});
  vrs_script* b = Script(program, "b", {});
  // Destroying has to accept a script without an instruction list beside one that has a list and a
  // waiting thread.
  b->h_actions.reset();  // never compiled
  vrs_thread_ref waiting = program.h_call_v("a", CTessValue::NewArray());
  program.h_destroy();
  EXPECT_TRUE(program.h_is_destroyed());
  EXPECT_TRUE(program.h_script_array.empty());
  EXPECT_EQ(program.h_script_map.Size(), 0u);
  EXPECT_TRUE(program.h_wait_list.empty());
  EXPECT_EQ(program.h_error_text, "main[L3,c4] second") << "the error stays";
  EXPECT_TRUE(Is(waiting->h_status, Tess().vrs_thread_status_waiting)) << "the thread itself is not touched";
  program.h_destroy();
  EXPECT_TRUE(program.h_is_destroyed());
}

// Expression trees for the evaluator.
CEnumRef N(vrs_pos* d, double v) { return vrs_node_number(d, CTessValue::Real(v), CTessValue()); }
CEnumRef S(vrs_pos* d, const char* v) { return vrs_node_cstring(d, CTessValue::String(v)); }
// The operands are moved in, so in a nested tree each subtree has one owner, its parent.
CEnumRef Op(vrs_pos* d, int code, CEnumRef a, CEnumRef b) {
  return vrs_node_bin_op(d, CTessValue::Real(code), std::move(a), std::move(b));
}
CEnumRef Member(vrs_pos* d, const char* e, const char* m) {
  return vrs_node_field(d, vrs_node_ident(d, CTessValue::String(e)), CTessValue::String(m));
}

TEST_F(ProgramRunTest, ConstantExpressionsEvaluateOrSayWhyNot) {
  vrs_program program({});
  vrs_enum* color = vrs_enum::Make("Color", At(1));
  color->h_add("red", RValue_MakeReal(4));
  // Entered by hand in both the list and the map and given no value, so that a lookup finds the
  // member but has nothing to return.
  vrs_enum_ctr* unknown = vrs_enum_ctr::Make("blue", At(1));
  color->h_ctr_list.push_back(unknown);
  color->h_ctr_map.Set("blue", unknown);
  program.h_enum_map.Set("Color", color);
  vrs_pos* d = At(9, 9);
  // This is -2^63, which a double holds exactly. Its quotient by -1, 2^63, does not fit a signed
  // 64-bit integer, so the row below expects the least value again.
  const double least = double(std::numeric_limits<int64_t>::min());
  struct Row {
    const char* name;
    CEnumRef node;
    const char* value;  // the value's display text, or null for an error
    const char* error;
  };
  // Nested rows read from the inside out: 9 - 2 is 7, times 4 is 28, divided by 2 is 14, and 14
  // mod 5 is 4. Likewise 12 and 10 is 8, or 1 is 9, xor 15 is 6. A shift count of 65 keeps its low
  // six bits, 1, so 1 becomes 2. With both sides unknown the error names Shade, the left one, as
  // evaluation stops at the first failure.
  const Row rows[] = {
      {"add", Op(d, VRS_OP_ADD, N(d, 2), N(d, 3)), "5", nullptr},
      {"strings", Op(d, VRS_OP_ADD, S(d, "ab"), S(d, "cd")), "abcd", nullptr},
      {"sub mul div mod", Op(d, VRS_OP_MOD, Op(d, VRS_OP_DIV, Op(d, VRS_OP_MUL, Op(d, VRS_OP_SUB, N(d, 9), N(d, 2)),
                                                                                N(d, 4)),
                                                      N(d, 2)),
                                      N(d, 5)),
       "4", nullptr},
      {"idiv", Op(d, VRS_OP_IDIV, N(d, 7), N(d, 2)), "3", nullptr},
      {"idiv toward zero", Op(d, VRS_OP_IDIV, N(d, -7), N(d, 2)), "-3", nullptr},
      {"idiv of the least by -1 wraps", Op(d, VRS_OP_IDIV, N(d, least), N(d, -1)), "-9223372036854775808", nullptr},
      {"and or xor", Op(d, VRS_OP_XOR, Op(d, VRS_OP_OR, Op(d, VRS_OP_AND, N(d, 12), N(d, 10)), N(d, 1)), N(d, 15)),
       "6", nullptr},
      {"shl by the count's low six bits", Op(d, VRS_OP_SHL, N(d, 1), N(d, 65)), "2", nullptr},
      {"shr keeps the sign", Op(d, VRS_OP_SHR, N(d, -8), N(d, 1)), "-4", nullptr},
      {"an enum member", Op(d, VRS_OP_ADD, Member(d, "Color", "red"), N(d, 1)), "5", nullptr},
      {"a comparison", Op(d, VRS_OP_LT, N(d, 1), N(d, 2)), nullptr, "main[L9,c9] Can not evaluate this compile-time"},
      {"another kind", vrs_node_ident(d, CTessValue::String("x")), nullptr,
       "main[L9,c9] Can not evaluate this compile-time"},
      {"a field of no identifier", vrs_node_field(d, N(d, 1), CTessValue::String("m")), nullptr,
       "main[L9,c9] Can not evaluate this compile-time"},
      {"an unknown enum, the right side not tried", Op(d, VRS_OP_ADD, Member(d, "Shade", "red"), Member(d, "X", "y")),
       nullptr, "main[L9,c9] Could not find enum Shade"},
      {"an unknown member", Member(d, "Color", "green"), nullptr,
       "main[L9,c9] Enum `Color` does not contain field `green`"},
      {"a value not worked out", Member(d, "Color", "blue"), nullptr,
       "main[L9,c9] Value of Color.blue is not known here"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Cleared for each row, so that the text of an earlier failure cannot pass for this row's.
    program.h_error_text.reset();
    const bool failed = program.h_eval(row.node.get());
    EXPECT_EQ(failed, row.value == nullptr);
    if (row.value) {
      CTessValue v = program.h_eval_value;
      // A string is compared by its bare characters, any other value by its display text.
      EXPECT_EQ(RValue_Kind(v.Ptr()) == RVK_STRING ? std::string(v.Text()) : Tess_ValueText(v.Get()), row.value);
    } else {
      EXPECT_EQ(program.h_error_text.value_or(""), row.error);
    }
  }
  // An integer division by zero is the run-time error; while those are
  // only recorded, the evaluation fails with its text.
  CEnumRef byZero = Op(d, VRS_OP_IDIV, N(d, 7), N(d, 0));
  program.h_error_text.reset();
  // Here the error leaves h_eval as an exception, so there is no return value and nothing is
  // recorded on the program.
  EXPECT_EQ(Thrown([&] { program.h_eval(byZero.get()); }), "Divide by zero");
  EXPECT_FALSE(program.h_error_text);
  ScopedSwitch<bool> quiet(g_SuppressRuntimeErrors, true);
  // The same tree now fails the ordinary way: true comes back, and the recorded text gains the
  // node's position, which the thrown message lacks.
  EXPECT_TRUE(program.h_eval(byZero.get()));
  EXPECT_EQ(program.h_error_text.value_or(""), "main[L9,c9] Divide by zero");
}
}  // namespace
