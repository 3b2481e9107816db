// The same programs as bytecode and as compiled code (written the way
// compiled game code is, on the compiled-code layer) give the same values.
// Where the two are built to differ (a with-statement over exactly two
// instances), each is checked against its own order.
#include <map>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Compare.h"
#include "Files/Code/Code_Guard.h"
#include "Files/Code/Code_Operators.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Function/Function_Math.h"
#include "Files/Runner/Core/Runner_State.h"
#include "VM/VMTest.h"
#include "VM/VM_ProgramTexts.h"
#include "VariableAccess/VariableAccessFixture.h"

namespace {

using CompiledMain = RValue* (*)(QZObjectBase*, QZObjectBase*, RValue*, int, RValue**);

// Has to stay the number that the bytecode of the with-statement test reads as self.100200, since
// that test stores each instance's name under this constant and both forms read it back.
constexpr int kWithNameVariable = 100200;
// Must match stacktop.100123 in the "structs" bytecode, or the two forms of that program would no
// longer describe the same member.
constexpr int kStructMemberVariable = 100123;

// The sign of a compared with the number b.
int Compare(const RValue& a, double b) {
  // The number is boxed as a real first because RValue_Compare takes two values. Callers look at
  // the sign alone: below zero is less, zero is equal within g_MathEpsilon.
  RValue right = RValue_MakeReal(b);
  return RValue_Compare(&a, &right, g_MathEpsilon, true);
}
bool Less(const RValue& a, double b) { return Compare(a, b) < 0; }

// function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }
RValue* Fib(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  // The recursion is a plain C++ call with a frame per level, so the locals of one level are
  // untouched by the calls below it. For n = 2, less is 1 and left becomes 1, fewer is 0 and right
  // becomes 0, and the sum returned is 1.
  CCompiledFrame frame("vrs_Script_fib", self, other, result, argc, args);
  CLocal n, less, fewer, left, right;
  n = frame.Arg(0);
  // Ends the recursion: 0 and 1 are returned as they are, and anything from 2 up goes on to the
  // two calls.
  if (Less(n, 2)) return frame.Return(n);
  RValue_MinusInt(less.get(), n.get(), 1);
  // Arguments are passed as an array of pointers to the caller's locals, so less has to stay alive
  // and unchanged until the call returns.
  RValue* one[] = {less.get()};
  Fib(frame.Self(), frame.Other(), left.get(), 1, one);
  RValue_MinusInt(fewer.get(), n.get(), 2);
  RValue* two[] = {fewer.get()};
  Fib(frame.Self(), frame.Other(), right.get(), 1, two);
  // The sum is built in left itself, which is why left is the local returned.
  RValue_AddAssign(left.get(), right.get());
  return frame.Return(left);
}

RValue* Fib20(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_main", self, other, result, argc, args);
  CLocal n;
  n = 20;
  RValue* pass[] = {n.get()};
  // The caller's result slot is handed straight to Fib, which fills it, so this frame has no
  // Return of its own.
  return Fib(frame.Self(), frame.Other(), result, 1, pass);
}

// var sum = 0; for (var i = 1; i <= 100; i++) sum += i; return sum;
RValue* CountingLoop(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_main", self, other, result, argc, args);
  CLocal sum, i;
  sum = 0;
  // The step adds one to i in place after the body has added i to sum. The condition lets 100
  // through and stops at 101, giving 1 + 2 + ... + 100 = 5050.
  for (i = 1; Compare(i, 100) <= 0; RValue_AddAssignInt(i.get(), 1)) RValue_AddAssign(sum.get(), i.get());
  return frame.Return(sum);
}

// var s = "ab"; s += "cd"; return s + 2 * "xy";
RValue* StringBuilding(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_main", self, other, result, argc, args);
  CLocal s, times, xy;
  s = "ab";
  RValue_AddAssignCString(s.get(), "cd");
  xy = "xy";
  times = 2;
  // The left operand is both the count and the result: times goes in as 2 and comes out as "xyxy".
  // It must therefore hold the number before this call and is text afterwards, ready to be
  // appended to "abcd".
  RValue_RepeatString(times.get(), xy.get());
  RValue_AddAssign(s.get(), times.get());
  return frame.Return(s);
}

// var a; a[5] = 7; return array_length(a) + a[5];
RValue* ScriptArrays(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_main", self, other, result, argc, args);
  static CBuiltinRef array_length("array_length");
  CLocal a, seven, length, element;
  seven = 7;
  // Nothing has been assigned to a yet, so this store is what makes it an array. Index 5 is the
  // sixth slot, so the length read next is 6.
  Variable_SetSlotValue(a.get(), seven.get(), frame.Self(), 5);
  array_length(frame, length, a);
  Variable_GetSlotValue(element.get(), a.get(), frame.Self(), 5, false, false);
  // Adds 7 to the length 6, which gives the expected 13.
  RValue_AddAssign(length.get(), element.get());
  return frame.Return(length);
}

// var s = {}; s.x = 4; return s.x * 10;
RValue* Structs(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_main", self, other, result, argc, args);
  CLocal s, four, x, ten;
  // This has to come first, because the two member accesses below go through s->obj.
  Struct_Create(s.get());
  four = 4;
  // ARRAY_INDEX_NONE names the member as a whole, not an element of an array held in it.
  Variable_SetOnObject(s->obj, kStructMemberVariable, ARRAY_INDEX_NONE, four.get());
  Variable_GetFromObject(s->obj, kStructMemberVariable, ARRAY_INDEX_NONE, x.get(), false, false);
  ten = 10;
  RValue_MulAssign(x.get(), ten.get());
  return frame.Return(x);
}

// var names = ""; with (5) names += name; return names;
RValue* WithObject(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_main", self, other, result, argc, args);
  CLocal names, name;
  names = "";
  // CWith works on the frame: while the loop runs, frame.Self() is the instance being visited. The
  // body must ask the frame and not use the self parameter, which stays the caller's object.
  for (CWith with(frame, 5); with.Pass();) {
    Variable_GetFromObject(frame.Self(), kWithNameVariable, ARRAY_INDEX_NONE, name.get(), false, false);
    // Names are appended in visiting order, so the returned text records the order itself: "ba"
    // means the second instance came first.
    RValue_AddAssign(names.get(), name.get());
  }
  return frame.Return(names);
}

// function thrower(v) { throw v; }
RValue* Thrower(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_thrower", self, other, result, argc, args);
  // Leaves by the exception with the argument as its value, so result is never written here.
  throw QZVRSException(frame.Arg(0));
}

// try { thrower("boom"); return "not reached"; } catch (e) { return "caught " + e; }
RValue* TryCatch(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_main", self, other, result, argc, args);
  // Declared outside the try block so that the handler can use text too.
  CLocal boom, ignored, text;
  try {
    boom = "boom";
    RValue* pass[] = {boom.get()};
    // The call throws, so ignored receives no value and the two lines after it are skipped. If it
    // did return, the test would see "not reached".
    Thrower(frame.Self(), frame.Other(), ignored.get(), 1, pass);
    text = "not reached";
    return frame.Return(text);
  } catch (const QZVRSException& e) {
    text = "caught ";
    // Appends the value that was thrown, not a message made from it: "caught " and "boom" give
    // "caught boom".
    RValue_AddAssign(text.get(), &e.Value());
    return frame.Return(text);
  }
}

// In the recursive part the result of fib(n - 1) stays on the stack while the argument for fib(n -
// 2) is worked out and called, and add.v.v then joins the two results.
std::string FibSource() {
  return R"(.function main args=0 locals=0
  push.d 20
  conv.d.v
  call.i fib 1
  ret.v
.function fib args=1 locals=0
  push.v arg.0
  push.d 2
  set.d.v lt
  bf recurse
  push.v arg.0
  ret.v
recurse:
  push.v arg.0
  push.d 1
  sub.d.v
  call.i fib 1
  push.v arg.0
  push.d 2
  sub.d.v
  call.i fib 1
  add.v.v
  ret.v)";
}

// One program in its two forms with the text both must give. A change to source needs the same
// change in compiled, and the name also becomes the test's name.
struct CSameCase {
  const char* name;
  std::string source;
  CompiledMain compiled;
  const char* expected;
};

// In the bytecode an array store takes the index from the top of the stack with the value beneath
// it, and a stacktop store takes the object from the top in the same way. After a catch the thrown
// value is found in local.0, which is why that program declares one local.
const CSameCase kSame[] = {
    {"fib", FibSource(), Fib20, "6765"},
    {"counting loop", kCountingLoopSource,
     CountingLoop, "5050"},
    {"string building", kStringBuildingSource,
     StringBuilding, "abcdxyxy"},
    {"script arrays", R"(.function main args=0 locals=1
  push.d 7
  conv.d.v
  push.i 5
  pop.v.v local.0[]
  push.v local.0
  call.i array_length 1
  push.i 5
  push.v local.0[]
  add.v.v
  ret.v)",
     ScriptArrays, "13"},
    {"structs", R"(.function main args=0 locals=1
  call.i @@NewObject@@ 0
  pop.v.v local.0
  push.d 4
  conv.d.v
  push.v local.0
  pop.v.v stacktop.100123
  push.v local.0
  push.v stacktop.100123
  push.d 10
  mul.d.v
  ret.v)",
     Structs, "40"},
    {"try and catch", R"(.function main args=0 locals=1
)" QZ_TRY_HOOK R"(  push.s "boom"
  conv.s.v
  call.i thrower 1
  popz.v
  push.s "not reached"
  conv.s.v
  ret.v
)" QZ_CATCH R"(  push.s "caught "
  conv.s.v
  push.v local.0
  add.v.v
  ret.v
.function thrower args=1 locals=0
  push.v arg.0
  call.i @@throw@@ 1
  popz.v
  exit.i)",
     TryCatch, "caught boom"},
};

class SameProgramTest : public VMTest, public ::testing::WithParamInterface<CSameCase> {
 protected:
  std::string RunCompiled(CompiledMain main) {
    ScopedRValue result;
    // Starts the slot as undefined, so a main that wrote nothing would show up as that and not as
    // leftover contents.
    RValue_SetUndefined(result.value());
    // The global object serves as both self and other. Passing no arguments and a null array works
    // for the mains in the table because none of them reads an argument of its own.
    main(g_GlobalObject, g_GlobalObject, result.value(), 0, nullptr);
    return Text(result.value());
  }
};

TEST_P(SameProgramTest, GivesTheCompiledCodesValue) {
  const CSameCase& c = GetParam();
  std::string compiled = RunCompiled(c.compiled);
  // The compiled value is checked against the fixed text and the bytecode against the compiled
  // value. If the first check alone fails, the two forms agree with each other but not with the
  // table.
  EXPECT_EQ(compiled, c.expected);
  EXPECT_EQ(Run(c.source), compiled);
}

INSTANTIATE_TEST_SUITE_P(Programs, SameProgramTest, ::testing::ValuesIn(kSame),
                         [](const ::testing::TestParamInfo<CSameCase>& info) {
                           // Test names may hold letters, digits and underscores only, so
                           // "counting loop" becomes counting_loop. Names must still differ after
                           // this replacement.
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

// with (5) over one, two and four instances. Compiled code visits from the
// last instance back to the first however many there are; the machine does
// so from three on, and visits exactly two in list order.
TEST_F(VMTest, WithOverInstancesAgreesWithCompiledCodeButForTwo) {
  // The accumulated text lives in local.0, which belongs to the function and not to the instance,
  // so it carries over from one pass to the next while self changes.
  const char* source = R"(.function main args=0 locals=1
  push.s ""
  conv.s.v
  pop.v.v local.0
  push.i 5
  pushenv end
body:
  push.v local.0
  push.v self.100200
  add.v.v
  pop.v.v local.0
end:
  popenv body
  push.v local.0
  ret.v)";
  // Each letter of instances is one instance with that name, added in that order. Two is the count
  // where the expected orders part: "ab" for bytecode, "ba" for compiled code.
  struct {
    const char* instances;
    const char* bytecode;
    const char* compiled;
  } const rows[] = {{"a", "a", "a"}, {"ab", "ab", "ba"}, {"abcd", "dcba", "dcba"}};
  for (const auto& row : rows) {
    FakeInstances instances;
    // The previous access is kept and put back at the end of the pass, before the local instances
    // object it would otherwise point to is destroyed.
    IInstanceAccess* saved = InstanceAccess_Set(&instances);
    instances.names[5] = "obj_five";
    for (const char* p = row.instances; *p; ++p) {
      // Ids follow the letters, 'a' giving 100001 and 'd' 100004, and all belong to object 5, the
      // one the with-statement names.
      QZObjectBase* i = instances.Add(100001 + (*p - 'a'), 5);
      ScopedRValue name;
      RValue_CreateString(name.value(), std::string(1, *p).c_str());
      Variable_SetOnObject(i, kWithNameVariable, ARRAY_INDEX_NONE, name.value());
    }
    EXPECT_EQ(Run(source), row.bytecode) << row.instances;
    ScopedRValue result;
    RValue_SetUndefined(result.value());
    WithObject(g_GlobalObject, g_GlobalObject, result.value(), 0, nullptr);
    EXPECT_EQ(Text(result.value()), row.compiled) << row.instances;
    InstanceAccess_Set(saved);
  }
}

}  // namespace

namespace {

// ---- operators: the value operators of compiled code and the machine's ----

struct CValueOperand {
  // push and make must build the same value of the same kind, or the comparison would report a
  // difference that lies in the operands.
  const char* name;
  const char* push;  // bytecode leaving the value as a 16-byte entry
  void (*make)(RValue* out);
};

const CValueOperand kValueOperands[] = {
    {"7", "push.d 7\n conv.d.v", [](RValue* v) { *v = RValue_MakeReal(7); }},
    {"2.5", "push.d 2.5\n conv.d.v", [](RValue* v) { *v = RValue_MakeReal(2.5); }},
    {"\"3\"", "push.s \"3\"\n conv.s.v", [](RValue* v) { RValue_CreateString(v, "3"); }},
    {"true", "push.b 1\n conv.b.v", [](RValue* v) {
       *v = RValue_MakeReal(1);
       // There is no separate bool constructor used here: the number 1 is stored as a real and
       // then relabelled.
       v->kind = RVK_BOOL;
     }},
    {"5L", "push.l 5\n conv.l.v", [](RValue* v) { *v = RValue_MakeInt64(5); }},
};

struct CValueOperator {
  const char* mnemonic;
  // The left operand is overwritten with the result.
  RValue* (*compiled)(RValue*, const RValue*);
};

const CValueOperator kValueOperators[] = {
    {"add", RValue_AddAssign}, {"sub", RValue_SubAssign}, {"mul", RValue_MulAssign}, {"div", RValue_DivAssign},
    {"mod", RValue_ModAssign}, {"and", RValue_AndAssign}, {"or", RValue_OrAssign},   {"xor", RValue_XorAssign},
};

std::string CompiledOperator(const CValueOperator& op, const CValueOperand& l, const CValueOperand& r) {
  ScopedRValue left, right;
  RValue_SetUndefined(left.value());
  RValue_SetUndefined(right.value());
  l.make(left.value());
  r.make(right.value());
  try {
    op.compiled(left.value(), right.value());
  } catch (const QZVRSException& e) {
    // Uses the same "error: " start as a failed Run, so the test can recognise a refusal from
    // either side by its prefix.
    return std::string("error: ") + e.Message();
  }
  ScopedTextAccumulator text(64);
  RValue_AppendText(text.get(), left.value());
  // The kind comes from the same typeof builtin that the bytecode calls, so both sides describe a
  // kind in the same words.
  int typeOf = -1;
  Function_Find("typeof", &typeOf);
  ScopedRValue kind;
  RValue_SetUndefined(kind.value());
  RValue* pass[] = {left.value()};
  Function_CallBuiltin(g_GlobalObject, g_GlobalObject, kind.value(), 1, typeOf, pass);
  ScopedTextAccumulator kindText(16);
  RValue_AppendText(kindText.get(), kind.value());
  return std::string(text.text()) + " " + kindText.text();
}

// Where the two operator sets are built to differ; null where they agree
// (on the value's text and its typeof). Both refusing a pair counts as
// agreeing (their messages differ).
const char* DesignedDifference(const CValueOperator& op, const CValueOperand& l, const CValueOperand& r) {
  const std::string name = op.mnemonic, left = l.name;
  const bool stringRight = r.name[0] == '"';
  // A bool on the left differs for every operator and right operand, except when it multiplies a
  // string.
  if (left == "true" && !(name == "mul" && stringRight))
    return "compiled code keeps a bool left operand's kind; the machine gives a real";
  if (left[0] == '"' && (name == "and" || name == "or" || name == "xor"))
    return "the machine converts a string operand of a bitwise operator; compiled code refuses it";
  // 5L times "3" is "33333" in compiled code and an error in the machine.
  if (left == "5L" && name == "mul" && stringRight)
    return "compiled code repeats a string by an int64 left operand; the machine refuses the pair";
  const std::string right = r.name;
  const bool bitwise = name == "and" || name == "or" || name == "xor";
  // With 5L on both sides nothing is listed. Against other right operands, mul by a number, div
  // and mod are expected to agree, as is adding 7.
  if (left == "5L" && right != "5L" &&
      (bitwise || (name == "add" && right == "true") || (name == "sub" && (right == "true" || stringRight))))
    return "compiled code keeps an int64 left operand's kind (64-bit integer arithmetic); the machine gives a real";
  return nullptr;
}

TEST_F(VMTest, ValueOperatorsAgreeWithCompiledCodeButWhereListed) {
  std::string unexpected;
  for (const CValueOperator& op : kValueOperators)
    for (const CValueOperand& l : kValueOperands)
      for (const CValueOperand& r : kValueOperands) {
        std::string source = std::string(".function main args=0 locals=0\n ") + l.push + "\n " + r.push + "\n " +
                             op.mnemonic + ".v.v\n ret.v\n";
        std::string machine = Run(source);
        if (!StartsWith(machine, "error: ")) {
          size_t ret = source.rfind(" ret.v");
          // Run gives the value's text without its kind, so the program is run again with typeof
          // called just before the final ret.v. After an error there is no value to ask about.
          machine += " " + Run(source.substr(0, ret) + " call.i typeof 1\n ret.v\n");
        }
        std::string compiled = CompiledOperator(op, l, r);
        bool agree = machine == compiled || (StartsWith(machine, "error: ") && StartsWith(compiled, "error: "));
        const char* designed = DesignedDifference(op, l, r);
        // Skips pairs that agree and are unlisted, and pairs that differ and are listed. A listed
        // pair that has come to agree is therefore reported too, which keeps the list exact.
        if (agree == (designed == nullptr)) continue;
        unexpected += std::string(l.name) + " " + op.mnemonic + " " + r.name + ": machine " + machine + ", compiled " +
                      compiled + (designed ? " (listed as differing)" : "") + "\n";
      }
  // All 200 combinations are gathered into one text, so a single failure shows every mismatch.
  EXPECT_EQ(unexpected, "");
}

}  // namespace
