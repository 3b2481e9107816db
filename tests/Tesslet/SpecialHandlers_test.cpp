// try, catch, finally and throw on a thread's loop; wait suspending a
// thread; fork running a copy of the scope first.
#include "Tesslet/RoomHandlerTest.h"

namespace {
// dup (a fixture here): records the top of the stack, or "empty".
CEnumValue* RecordTop(vrs_thread* t, CEnumValue*) {
  const vrs_stack& stack = t->h_scope->h_stack;
  handler_fixture::Seen().push_back(stack.Depth() > 0 ? "top " + Show(CTessValue(stack.Peek())) : "empty");
  return handler_fixture::Ok();
}

class SpecialHandlersTest : public RoomHandlerTest {
 protected:
  void SetUp() override {
    RoomHandlerTest::SetUp();
    Tess().vm_v2_vrs_thread_v2_handlers[VRS_ACTION_DUP] = RecordTop;
  }
  // Runs the thread to its stop; its locals as they are then.
  static CTessValue RunKeepingLocals(const vrs_thread_ref& thread) {
    CTessValue locals = thread->h_scope->h_locals;
    thread->h_exec();
    return locals;
  }
  static std::string LocalText(const CTessValue& locals, int i) { return Show(CTessValue(locals.Get().arr->m_items[i])); }
  // An instruction index or local slot.
  static CTessValue To(double d) { return CTessValue::Real(d); }
};

TEST_F(SpecialHandlersTest, ABlockWithoutAnErrorSkipsItsCatch) {
  // 0 try -> 3; 1 number 5; 2 finally -> 5; 3 catch(0); 4 const(caught); 5 dup
  vrs_thread_ref thread = ThreadOn(List({vrs_action_try(At(1), To(3)), Num(5), vrs_action_finally(At(2), To(5)),
                                         vrs_action_catch(At(3), To(0)), Mark("caught"), vrs_action_dup(At(5))}));
  thread->h_error_text = "earlier";
  thread->h_exec();
  EXPECT_EQ(Seen(), std::vector<std::string>{"top 5"});
  EXPECT_EQ(thread->h_error_text, "earlier") << "untouched";
  EXPECT_TRUE(Is(thread->h_status, Tess().vrs_thread_status_done));
}

TEST_F(SpecialHandlersTest, CatchTakesTheErrorTextOfTheThrownValue) {
  CTessValue s = NewStructValue();
  SetVar(s, "a", CTessValue::Real(1));
  // 0 try -> 4; 1 number s; 2 throw; 3 finally -> 6; 4 catch(0); 5 const(caught)
  vrs_thread_ref thread = ThreadOn(List({vrs_action_try(At(1), To(4)), Push(s), vrs_action_throw(At(2, 3)),
                                         vrs_action_finally(At(3), To(6)), vrs_action_catch(At(4), To(0)),
                                         Mark("caught")}));
  CTessValue locals = RunKeepingLocals(thread);
  EXPECT_TRUE(Is(thread->h_status, Tess().vrs_thread_status_done));
  EXPECT_EQ(LocalText(locals, 0), "[error] " + Show(s) + "\n called from main[L2,c3]") << "text, never the struct";
  EXPECT_EQ(thread->h_error_text, "") << "cleared by the catch";
  EXPECT_FALSE(thread->h_scope) << "done";
}

TEST_F(SpecialHandlersTest, NestedBlocksCatchTheirOwnErrors) {
  vrs_thread_ref thread = ThreadOn(List({
      vrs_action_try(At(1), To(10)),     // 0: the outer block
      vrs_action_try(At(2), To(5)),      // 1: the inner block
      Push(Str("a")),                     // 2
      vrs_action_throw(At(3)),            // 3
      vrs_action_finally(At(4), To(7)),  // 4
      vrs_action_catch(At(5), To(1)),    // 5
      Mark("inner"),                      // 6
      Push(Str("b")),                     // 7: after the inner statement
      vrs_action_throw(At(8)),            // 8
      vrs_action_finally(At(9), To(12)), // 9
      vrs_action_catch(At(10), To(2)),   // 10
      Mark("outer"),                      // 11
      Mark("end"),                        // 12
  }));
  CTessValue locals = RunKeepingLocals(thread);
  EXPECT_TRUE(Is(thread->h_status, Tess().vrs_thread_status_done)) << thread->h_error_text;
  EXPECT_EQ(Seen(), (std::vector<std::string>{"inner: null/null", "outer: null/null", "end: null/null"}));
  EXPECT_EQ(LocalText(locals, 1), "[error] a\n called from main[L3,c1]");
  EXPECT_EQ(LocalText(locals, 2), "[error] b\n called from main[L8,c1]");
}

// A break out of a block leaves its cell on the chain (no finally runs):
// a later error outside the block does not go back into its catch.
TEST_F(SpecialHandlersTest, ABlockLeftByABreakCatchesNothingMore) {
  vrs_thread_ref thread = ThreadOn(List({
      vrs_action_try(At(1), To(3)),      // 0
      vrs_action_jump(At(2), To(5)),     // 1: the break
      vrs_action_finally(At(2), To(5)),  // 2
      vrs_action_catch(At(3), To(0)),    // 3
      Mark("caught"),                    // 4
      Push(Str("late")),                 // 5
      vrs_action_throw(At(6)),           // 6
  }));
  thread->h_exec();
  EXPECT_TRUE(Is(thread->h_status, Tess().vrs_thread_status_error));
  EXPECT_EQ(thread->h_error_text, "[error] late\n called from main[L6,c1]");
  EXPECT_TRUE(Seen().empty());
}

TEST_F(SpecialHandlersTest, AThrowNothingCatchesStopsTheThread) {
  vrs_thread_ref thread = ThreadOn(List({Num(4), vrs_action_throw(At(2, 2)), Mark("after")}));
  thread->h_exec();
  EXPECT_TRUE(Is(thread->h_status, Tess().vrs_thread_status_error));
  EXPECT_EQ(thread->h_error_text, "[error] 4\n called from main[L2,c2]");
  EXPECT_TRUE(Seen().empty());
}

TEST_F(SpecialHandlersTest, WaitSuspendsWithoutAnError) {
  vrs_program program({});
  struct Row {
    const char* name;
    CTessValue time;
    const char* recorded;
  };
  const Row rows[] = {{"a number", CTessValue::Real(5), "5"}, {"a string counts as 0", Str("soon"), "0"},
                      {"undefined counts as 0", CTessValue(), "0"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Seen().clear();
    vrs_thread* thread = Thread({row.time});
    thread->h_scope->h_program = &program;
    EXPECT_TRUE(Failed(Run(thread, vrs_action_wait(At(1)))));
    EXPECT_TRUE(Is(thread->h_status, Tess().vrs_thread_status_waiting));
    EXPECT_EQ(Show(thread->h_wait_time), row.recorded);
    EXPECT_EQ(thread->h_error_text, "");
    EXPECT_EQ(program.h_wait_list.back().get(), thread);
    EXPECT_EQ(thread->h_scope->h_stack.Depth(), 0) << "the time is popped";
  }
  // On the loop: the run ends at the wait and the next one goes on after it.
  Seen().clear();
  vrs_thread_ref thread = ThreadOn(List({Num(1), vrs_action_wait(At(1)), Mark("resumed")}), {}, {}, &program);
  thread->h_exec();
  EXPECT_TRUE(Is(thread->h_status, Tess().vrs_thread_status_waiting));
  EXPECT_TRUE(Seen().empty());
  thread->h_exec();
  EXPECT_TRUE(Is(thread->h_status, Tess().vrs_thread_status_done));
  EXPECT_EQ(Seen(), std::vector<std::string>{"resumed: null/null"});
}

TEST_F(SpecialHandlersTest, AForksCopyRunsFirstAndSeesOne) {
  // fork as a value: the copy, then the forking thread, each at the dup.
  vrs_thread_ref thread = ThreadOn(List({vrs_action_fork(At(1), CTessValue::Bool(true)), vrs_action_dup(At(2))}));
  thread->h_exec();
  EXPECT_EQ(Seen(), (std::vector<std::string>{"top 1", "top 0"}));
  EXPECT_TRUE(Is(thread->h_status, Tess().vrs_thread_status_done));

  // As a statement it pushes nothing.
  Seen().clear();
  vrs_thread_ref statement = ThreadOn(List({vrs_action_fork(At(1), CTessValue::Bool(false)), vrs_action_dup(At(2))}));
  statement->h_exec();
  EXPECT_EQ(Seen(), (std::vector<std::string>{"empty", "empty"}));

  // A copy that waits is in the program's wait list; the original goes on.
  vrs_program program({});
  Seen().clear();
  vrs_thread_ref waiting = ThreadOn(List({vrs_action_fork(At(1), CTessValue::Bool(true)), vrs_action_wait(At(2)),
                                          Mark("on")}),
                                    {}, {}, &program);
  waiting->h_exec();
  ASSERT_EQ(program.h_wait_list.size(), 2u) << "the copy waited on 1, the original on 0";
  EXPECT_EQ(Show(program.h_wait_list[0]->h_wait_time), "1");
  EXPECT_EQ(Show(program.h_wait_list[1]->h_wait_time), "0");
  EXPECT_EQ(program.h_wait_list[1], waiting);
  EXPECT_TRUE(Seen().empty());
}
}  // namespace
