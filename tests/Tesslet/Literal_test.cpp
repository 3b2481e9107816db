// Function literals: their context, calls in both forms (across a reload
// of the program an identity names, after a release), logged failures,
// rebinding, and the nesting bound on literals that call themselves.
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Method.h"
#include "Files/Object/CInstance.h"
#include "Tesslet/ThreadTest.h"
#include "extensions/interpreter/hotreload/HotReload_Globals.h"
#include "extensions/interpreter/hotreload/HotReload_Programs.h"
#include "extensions/interpreter/vm/Vm_FuncLiteral.h"

namespace {
using namespace thread_fixture;

// Gives the tests a literal's value and a way to call it from outside a thread, and collects the
// lines the interpreter logs meanwhile, so that a failure that just gives undefined can still be
// checked by its message.
class LiteralTest : public ThreadTest {
 protected:
  // Runs after the base set-up and installs RecordLine as the global log script, so lines end up
  // in m_log. A test that expects exact log contents relies on this being in place before its
  // first call.
  void SetUp() override {
    ThreadTest::SetUp();
    s_log = &m_log;
    ScopedRValue sink;
    RValue_SetUndefined(sink.value());
    Method_Create(sink.value(), RecordLine, nullptr);
    tess_global_set("tess_log_script", *sink.value());
  }
  // Clears the static pointer before the fixture goes, as m_log dies with it and the pointer would
  // otherwise dangle into the next test.
  void TearDown() override {
    s_log = nullptr;
    ThreadTest::TearDown();
  }

  // The log sink: the line without its stamp (between "[tess][" and "] ")
  // and the level.
  static RValue* RecordLine(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args) {
    // The stamp changes from run to run, so it is cut out: "[tess][", any stamp, "] text" with
    // level 2 becomes "[tess][|text|2". The first 7 characters are exactly "[tess][".
    const std::string message = argc > 0 ? Tess_ValueText(*args[0]) : "";
    // The space in the search string matters: "][" right after tess is passed over and the bracket
    // that closes the stamp is found.
    const size_t end = message.find("] ");
    s_log->push_back(message.substr(0, 7) + "|" + message.substr(end + 2) + "|" +
                     (argc > 1 ? Tess_ValueText(*args[1]) : "undefined"));
    RValue_SetUndefined(result);
    return result;
  }
  // RecordLine is static, as the method value takes a plain function, so it reaches the running
  // test's m_log through this pointer.
  static inline std::vector<std::string>* s_log = nullptr;

 public:
  // The literal value a one-instruction thread of the program makes for the
  // body script, evaluated with that self.
  CTessValue Literal(vrs_program& program, const char* body, CTessValue self = {}) {
    // The thread has func_literal as its one instruction, and the value that leaves behind becomes
    // the thread's result. self is the thread's self, which the literal captures in its context.
    vrs_thread thread(&program, List({vrs_action_func_literal(At(1), Str(body))}), CTessValue::NewArray(),
                      CTessValue::NewArray(), std::move(self));
    thread.h_exec();
    return thread.h_result;
  }
  // Calls the value as compiled code would, with the arguments; other is
  // a struct of the test's.
  CTessValue Call(const CTessValue& value, std::vector<CTessValue> args = {}) {
    // Holds addresses of the elements of args, which is this call's own copy and isn't resized
    // after this point, so they stay valid until Method_Call returns.
    std::vector<RValue*> pointers;
    for (CTessValue& a : args) pointers.push_back(const_cast<RValue*>(a.Ptr()));
    ScopedRValue result;
    // Starts as undefined so that a call that writes no result reads as undefined.
    RValue_SetUndefined(result.value());
    // The struct is made on the first call and kept, so later calls in the same test run with the
    // same other.
    if (m_other.IsUndefined()) {
      ScopedRValue made;
      Struct_Create(made.value());
      m_other.Adopt(made.value());
    }
    Method_Call(nullptr, m_other.Get().obj, result.value(), static_cast<int>(pointers.size()), value.Ptr(),
                pointers.data());
    CTessValue out;
    out.Adopt(result.value());
    return out;
  }
  static CTessValue Key(const CTessValue& literal, const char* key) {
    CTessValue context = Tess_CallBuiltin("method_get_self", {literal.Get()});
    if (!Tess_Truth(Tess_CallBuiltin("variable_struct_exists", {context.Get(), Str(key).Get()}).Get()))
      return CTessValue::String("<none>");
    return Tess_CallBuiltin("variable_struct_get", {context.Get(), Str(key).Get()});
  }

  std::vector<std::string> m_log;
  CTessValue m_other;
};

// Without an identity the context refers to its program by serial number and has no "tess:context"
// key; the next test shows the opposite case.
TEST_F(LiteralTest, TheContextNamesSelfProgramAndBody) {
  vrs_program program({});
  // Reads argument 1, the second one, of a body that declares two. Called with 1, 2, 3 it gives 2;
  // called with 1 alone it gives the undefined that pads the list.
  Script(program, "body", {vrs_action_arg_const(At(2), Real(1))}, 2);
  ScopedRValue strukt;
  Struct_Create(strukt.value());
  auto* instance = new CInstance(0, 0, 100042, -1, false);
  RValue as_instance = RValue_MakeReal(0);
  RValue_SetObject(&as_instance, instance);
  struct Row {
    const char* name;
    CTessValue self;
    std::string want;
  };
  // An instance is stored as its id, 100042, and not as a reference to the object, while a struct
  // is stored itself.
  const Row rows[] = {{"an instance is held by its id", CTessValue(as_instance), "100042"},
                      {"a struct as itself", CTessValue(*strukt.value()), "struct"},
                      {"a number as it is", Real(-3), "-3"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CTessValue value = Literal(program, "body", row.self);
    CTessValue self = Key(value, "tess:self");
    EXPECT_EQ(self.Kind() == RVK_OBJECT ? "struct" : Tess_ValueText(self.Get()), row.want);
    EXPECT_EQ(Show(Key(value, "tess:function")), "body");
    EXPECT_EQ(Show(Key(value, "tess:program")), Show(Real(program.h_serial)));
    EXPECT_EQ(Show(Key(value, "tess:context")), "<none>");
    EXPECT_EQ(Show(Call(value, {Real(1), Real(2), Real(3)})), "2") << "all arguments reach the body";
    EXPECT_TRUE(Call(value, {Real(1)}).IsUndefined()) << "missing ones are padded";
  }
  delete instance;
  Instance_ResetPrototype();
}

// A literal of a program with an identity stores the identity's name, and a call looks up the
// program stored under it at that moment. That is why the value made from the first program gives
// 1 and later, unchanged, 2.
TEST_F(LiteralTest, IdentitiesFollowReloadsAndReportBrokenPrograms) {
  vrs_program first({});
  Script(first, "body", {Num(At(1), 1)});
  // Set by hand because tess_tess_map_store keeps the program it has when the new one isn't ready,
  // as the failed one below shows.
  first.h_is_ready = true;
  tess_tess_map_store("scr_a", &first);
  CTessValue value = Literal(first, "body");
  EXPECT_EQ(Show(Key(value, "tess:context")), "scr_a");
  EXPECT_EQ(Show(Key(value, "tess:program")), "<none>");
  EXPECT_EQ(Show(Call(value)), "1");

  vrs_program failed({});
  tess_tess_map_store("scr_a", &failed);  // not ready: the cell keeps the first
  EXPECT_EQ(Show(Call(value)), "1");
  vrs_program second({});
  Script(second, "body", {Num(At(1), 2)});
  second.h_is_ready = true;
  tess_tess_map_store("scr_a", &second);
  EXPECT_TRUE(first.h_is_destroyed()) << "the replaced program is released";
  EXPECT_EQ(Show(Call(value)), "2") << "an old value runs the new version";

  // Two kinds of absence: scr_b is a known identity without a program, so the call is logged and
  // gives undefined, while scr_none was never stored and the call throws. The throw adds no line
  // to the log.
  tess_tess_map_store("scr_b", nullptr);
  vrs_program named({});
  named.h_tess_ident = Str("scr_b");
  CTessValue broken = Literal(named, "body");
  EXPECT_TRUE(Call(broken).IsUndefined());
  named.h_tess_ident = Str("scr_none");
  CTessValue unknown = Literal(named, "body");
  EXPECT_EQ(Thrown([&] { Call(unknown); }), "Trying to call a nonexistent Tesslet program: scr_none");
  EXPECT_EQ(m_log, std::vector<std::string>{"[tess][|Trying to call a broken Tesslet program scr_b, returning undefined|2"});
}

// Four ways to end without a value, of which two are logged: an error in the body and a call after
// the program's release. A body that waits and a body name the program doesn't have give undefined
// silently, so the log holds exactly two lines.
TEST_F(LiteralTest, FailuresAreLoggedOrGiveUndefined) {
  vrs_program program({});
  Script(program, "fails", {vrs_action_cstring(At(4, 2), Str("x"))});
  Script(program, "waits", {Num(At(1), 1), vrs_action_wait(At(1))});
  CTessValue fails = Literal(program, "fails");
  CTessValue waits = Literal(program, "waits");
  CTessValue missing = Literal(program, "nowhere");
  EXPECT_TRUE(Call(fails).IsUndefined());
  EXPECT_TRUE(Call(waits).IsUndefined());
  // The waiting thread stays on the program's list after the call has returned, and the 1 it had
  // pushed is not taken as the result.
  EXPECT_EQ(program.h_wait_list.size(), 1u);
  EXPECT_TRUE(Call(missing).IsUndefined());
  program.h_destroy();
  EXPECT_TRUE(Call(waits).IsUndefined()) << "a released program's code is not run";
  EXPECT_EQ(m_log, (std::vector<std::string>{
                       "[tess][|Runtime error: [error] Can't execute cstring\n called from main[L4,c2]|2",
                       "[tess][|Trying to call a broken Tesslet program waits, returning undefined|2"}));
}

QZ_BUILTIN(F_test_eleven) { RValue_SetReal(&result, 11); }

// Rebinding a literal has to make a new context with another "tess:self" and the same body.
// Changing just the method's own self would lose the context, since that self is where the context
// lives.
TEST_F(LiteralTest, RebindingKeepsLiteralsWorking) {
  vrs_program program({});
  Script(program, "body", {Num(At(1), 0)});
  ScopedRValue a, b;
  Struct_Create(a.value());
  Struct_Create(b.value());
  CTessValue value = Literal(program, "body", CTessValue(*a.value()));
  CTessValue rebound = tess_method(*b.value(), value.Get());
  EXPECT_EQ(Key(rebound, "tess:self").Get().obj, b.value()->obj);
  EXPECT_EQ(Key(value, "tess:self").Get().obj, a.value()->obj) << "the first value is untouched";
  EXPECT_EQ(tess_method_get_self(rebound.Get()).Get().obj, b.value()->obj);
  EXPECT_EQ(Show(Key(rebound, "tess:function")), "body");
  EXPECT_EQ(Show(Call(rebound)), "0");

  // Bound to a plain struct, as the engine's own rebinding would leave it.
  ScopedRValue plain;
  RValue_SetUndefined(plain.value());
  // Uses the function that literals run through but binds it to a struct with none of the context
  // keys, so the call can't tell which body to run and throws.
  Method_Create(plain.value(), vm_group_call_on_func_literal_lf, b.value()->obj);
  EXPECT_EQ(Thrown([&] { Call(CTessValue(*plain.value())); }),
            "It would appear that you've re-bound a Tesslet function to a different scope. Please use tess_method() "
            "rather than method() to do so.");
  EXPECT_TRUE(tess_method_get_self(Real(3).Get()).IsUndefined());
  // A value that is no method, an array too, gets the engine's own answer.
  const CTessValue list = ArrayOf({Real(1)});
  // Compares the two error texts with each other, so the test doesn't fix the engine's wording.
  EXPECT_EQ(Thrown([&] { tess_method(*a.value(), list.Get()); }),
            Thrown([&] { Tess_CallBuiltin("method", {*a.value(), list.Get()}); }));

  // Another function whose self happens to hold the key is no literal: the
  // engine's own rebinding answers for it.
  Function_Add("test_eleven", F_test_eleven, -1, 0);
  ScopedRValue keyed, member;
  Struct_Create(keyed.value());
  Tess_CallBuiltin("variable_struct_set", {*keyed.value(), Str("tess:self").Get(), Real(1).Get()});
  RValue_SetUndefined(member.value());
  // The struct holds "tess:self" but the function is not the one literals use, so a check on the
  // key alone would wrongly treat this method as a literal.
  ASSERT_TRUE(Method_CreateFromIndex(member.value(), Tess_BuiltinIndex("test_eleven"), keyed.value()->obj));
  const CTessValue rebound_member = tess_method(*b.value(), *member.value());
  const CTessValue engines = Tess_CallBuiltin("method", {*keyed.value(), *member.value()});
  EXPECT_EQ(rebound_member.Kind(), engines.Kind());
  EXPECT_EQ(Show(rebound_member), Show(engines));
}

// Nested runs are counted, and the one past 256 is refused with an error. That error is logged at
// its own level and gives undefined to the caller, which carries on, so there is a single line and
// not one for each level.
TEST_F(LiteralTest, LiteralsCallingThemselvesEndAtTheNestingBound) {
  vrs_program program({});
  // body(f): f(f)
  Script(program, "body",
         {vrs_action_arg_const(At(7, 3), Real(0)), vrs_action_arg_const(At(7, 3), Real(0)),
          vrs_action_call_script_id(At(7, 3), Real(1))},
         1);
  ScopedRValue self;
  Struct_Create(self.value());
  CTessValue value = Literal(program, "body", CTessValue(*self.value()));
  EXPECT_EQ(Show(Call(value, {value})), "0") << "each level ends with an empty stack";
  ASSERT_EQ(m_log.size(), 1u);
  EXPECT_EQ(m_log[0], "[tess][|Runtime error: [error] Interpreted calls nested too deeply (256)\n called from "
                      "main[L7,c3]|2");
  // The count must be back at 0 after the failure too, or later calls would reach the bound
  // sooner.
  EXPECT_EQ(Tess().vrs_thread_exec_depth, 0);
}
}  // namespace
