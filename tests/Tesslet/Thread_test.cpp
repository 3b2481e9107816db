// Interpreter threads on hand-built lists: construction, the execution
// loop's ends (done, waiting, errors caught and not), exceptions from
// handlers in both modes, nested calls with their error texts, unwinding
// and with-loops, forks and the nesting bounds.
#include "Files/Code/Code_Method.h"
#include "Files/GC/GC.h"
#include "Tesslet/ThreadTest.h"
#include "extensions/interpreter/vm/Vm_Scope.h"

namespace {
using namespace thread_fixture;

// The created struct lands in the scoped holder first and is then adopted by the returned value,
// so callers get an owning CTessValue they can copy into states, rows and slots.
CTessValue FreshStruct() {
  ScopedRValue made;
  Struct_Create(made.value());
  CTessValue v;
  v.Adopt(made.value());
  return v;
}

// Each row builds a thread with its own self and other and reads them back from the first scope.
// An undefined value must be replaced by the state's custom one, while a given value must stay,
// even when it is a plain number such as 5.
TEST_F(ThreadTest, ConstructionTakesTheDefaultsOnlyForUndefined) {
  CTessState& state = Tess();
  CTessValue custom_self = FreshStruct();
  state.tess_custom_self = custom_self;
  state.tess_custom_other = Real(-4);
  vrs_program program({});
  // A thread takes its list as a raw pointer. List() keeps ownership in the fixture until
  // TearDown, so the list outlives the threads built in the loop.
  CActionList* actions = List({});
  CTessValue args = CTessValue::NewArray(1);
  CTessValue mine = FreshStruct();
  struct Row {
    CTessValue self, other;
    // Null marks the row whose self is a number. That row is compared through real with 5, since a
    // number has no obj to compare.
    const RValue* want_self;
    double want_other;
  };
  // The three rows are both undefined, both given, and self given with other undefined. In the
  // last one the default is taken for other alone, so self is the row's struct while other is
  // still -4.
  const Row rows[] = {{CTessValue(), CTessValue(), custom_self.Ptr(), -4},
                      {Real(5), Real(7), nullptr, 7},
                      {mine, CTessValue(), mine.Ptr(), -4}};
  for (const Row& row : rows) {
    vrs_thread thread(&program, actions, args, CTessValue::NewArray(), row.self, row.other);
    EXPECT_TRUE(Is(thread.h_status, state.vrs_thread_status_none));
    EXPECT_TRUE(thread.h_result.IsUndefined());
    ASSERT_TRUE(thread.h_scope);
    const vrs_thread_scope& scope = *thread.h_scope;
    EXPECT_EQ(scope.h_offset, 0);
    EXPECT_EQ(scope.h_program, &program);
    EXPECT_EQ(scope.h_args.Get().arr, args.Get().arr) << "the very array, not a copy";
    EXPECT_FALSE(scope.h_next || scope.h_with || scope.h_xhdl);
    // Self lies on top of the instance stack and other directly under it, hence Peek(0) here and
    // Peek(1) for other below.
    const RValue& self = scope.h_inst.Peek(0);
    if (row.want_self) {
      EXPECT_EQ(self.obj, row.want_self->obj);
    } else {
      EXPECT_EQ(self.real, 5);
    }
    EXPECT_EQ(scope.h_inst.Peek(1).real, row.want_other);
  }
}

// One run of a list: its outcome as the caller sees it.
struct CRunRow {
  const char* name;
  // A plain function pointer is enough because the lambdas capture nothing. The running test is
  // passed in instead, so that a row's instructions get positions from that test's source.
  std::vector<CEnumRef> (*list)(ThreadTest&);
  // The index of the first instruction to run, handed to the thread's constructor.
  double offset;
  const char* status;  // done, error, waiting, running
  const char* result;  // the display text of h_result
  // How often h_callback must run: once for a thread that ended, done or failed, and not at all
  // for one that stopped to wait.
  int callbacks;
};

// Gives a status a readable name by comparing it with the five values the interpreter state holds.
// "?" stands for a status equal to none of them, so a failed check prints something legible.
std::string StatusName(const CTessValue& status) {
  CTessState& s = Tess();
  for (auto [value, name] : {std::pair{&s.vrs_thread_status_none, "none"}, {&s.vrs_thread_status_running, "running"},
                             {&s.vrs_thread_status_waiting, "waiting"}, {&s.vrs_thread_status_done, "done"},
                             {&s.vrs_thread_status_error, "error"}})
    if (vrs_thread_status_is(status, *value)) return name;
  return "?";
}

// Each row runs in a fresh program and thread, so neither wait lists nor stacks carry over. The
// checks cover the final status, the result, the number of callbacks and whether the scope was
// kept.
TEST_F(ThreadTest, RunsEndAsTheirListsAndHandlersSay) {
  // In the uncaught error row, throw pops the 9 and the 3 is still on the stack, yet the result is
  // undefined: a failed run does not take its result from the stack. In the alarm_set row the
  // handler answers an error value built anew, which the loop does not take for the start-up's
  // own, so the 4 is still pushed.
  const CRunRow rows[] = {
      {"an empty list is done with 0", [](ThreadTest&) { return std::vector<CEnumRef>{}; }, 0, "done", "0", 1},
      {"the top of two values",
       [](ThreadTest& t) { return std::vector{Num(t.At(1), 1), Num(t.At(2), 2)}; }, 0, "done", "2", 1},
      {"an empty stack gives 0, not undefined",
       [](ThreadTest& t) { return std::vector{Num(t.At(1), 1), vrs_action_discard(t.At(1))}; }, 0, "done", "0", 1},
      {"an offset starts there",
       [](ThreadTest& t) {
         // Indexes 0 to 6 push their own index and index 7 discards. Started at 5, the run pushes
         // 5 and 6, discards the 6 and ends with 5. The first five pushes are skipped, which the
         // empty stack under the 5 does not show, but the result would be 5 only if the discard
         // ran once.
         std::vector<CEnumRef> list;
         for (int i = 0; i < 7; ++i) list.push_back(Num(t.At(i + 1), i));
         list.push_back(vrs_action_discard(t.At(8)));
         return list;
       },
       5, "done", "5", 1},
      {"return ends the list",
       [](ThreadTest& t) { return std::vector{Num(t.At(1), 3), vrs_action_return(t.At(2)), Num(t.At(3), 4)}; }, 0,
       "done", "3", 1},
      {"an uncaught error: result undefined",
       [](ThreadTest& t) { return std::vector{Num(t.At(1), 3), Num(t.At(2), 9), vrs_action_throw(t.At(3))}; }, 0,
       "error", "null", 1},
      {"an error recorded with an ok result still stops",
       [](ThreadTest& t) { return std::vector{vrs_action_alarm(t.At(1)), Num(t.At(2), 4)}; }, 0, "error", "null",
       1},
      {"an error result that is not the start-up's goes on as ok",
       [](ThreadTest& t) { return std::vector{vrs_action_alarm_set(t.At(1)), Num(t.At(2), 4)}; }, 0, "done", "4", 1},
      {"a wait last: waiting, no callback",
       [](ThreadTest& t) { return std::vector{Num(t.At(1), 5), vrs_action_wait(t.At(2))}; }, 0, "waiting", "null",
       0},
  };
  for (const CRunRow& row : rows) {
    SCOPED_TRACE(row.name);
    vrs_program program({});
    // Self and other are passed as undefined so that the start offset, the last parameter, can be
    // given. Four local slots match what Thread() gives by default.
    vrs_thread_ref thread = std::make_shared<vrs_thread>(&program, List(row.list(*this)), CTessValue::NewArray(),
                                                         CTessValue::NewArray(4), CTessValue(), CTessValue(), row.offset);
    int callbacks = 0;
    // Starts true and is combined with each callback's finding, so the waiting row, which has no
    // callback, passes the check as well.
    bool scope_seen = true;
    thread->h_callback = [&](vrs_thread& t) {
      ++callbacks;
      scope_seen = scope_seen && t.h_scope != nullptr;
    };
    thread->h_exec();
    EXPECT_EQ(StatusName(thread->h_status), row.status);
    EXPECT_EQ(Show(thread->h_result), row.result);
    EXPECT_EQ(callbacks, row.callbacks);
    EXPECT_TRUE(scope_seen) << "the callback runs before the scope is cleared";
    EXPECT_EQ(Tess().vrs_thread_current, nullptr);
    // A waiting thread needs its scope to go on later, so it keeps it. A thread that ended, done
    // or with an error, has let go of it.
    EXPECT_EQ(thread->h_scope != nullptr, std::string(row.status) == "waiting");
  }
}

// The first run pushes 5 and stops in wait, which pops it as the wait time. The second run begins
// at offset 2, the end of the list, with nothing on the stack, so the result is 0 and not 5.
TEST_F(ThreadTest, AWaitingThreadRunAgainEndsDone) {
  vrs_program program({});
  vrs_thread_ref thread = Thread(List({Num(At(1), 5), vrs_action_wait(At(2))}), &program);
  thread->h_exec();
  ASSERT_TRUE(Is(thread->h_status, Tess().vrs_thread_status_waiting));
  EXPECT_EQ(Show(thread->h_wait_time), "5");
  ASSERT_EQ(program.h_wait_list.size(), 1u);
  // The wait list holds the same thread object, not a copy. Running the thread by hand below
  // stands in for whoever resumes waiting threads.
  EXPECT_EQ(program.h_wait_list[0], thread);
  EXPECT_EQ(thread->h_scope->h_offset, 2);
  thread->h_exec();
  EXPECT_TRUE(Is(thread->h_status, Tess().vrs_thread_status_done));
  EXPECT_EQ(Show(thread->h_result), "0");
}

TEST_F(ThreadTest, ErrorsCaughtInTheSameScopeGoOnAtTheHandler) {
  // try -> 5; push 7; throw "a"; (handler 5:) catch into local 0; try -> 11;
  // throw "b" ... twice caught, then done with what the stack holds.
  vrs_thread_ref thread = Thread(List({
      vrs_action_try(At(1), Real(5)),
      Num(At(2), 7),
      vrs_action_cstring(At(3), Str("a")),  // no handler of its own in the table: an error
      Num(At(4), 8),
      Num(At(4), 9),
      vrs_action_catch(At(5), Real(0)),
      vrs_action_try(At(6), Real(9)),
      Num(At(7), 9),
      vrs_action_throw(At(8)),
      vrs_action_catch(At(9), Real(1)),
  }));
  // Traced by index: 0 sets the handler to 5, 1 pushes 7, 2 fails and goes to 5, so the pushes of
  // 8 and 9 at 3 and 4 never run. Then 6 sets the handler to 9, 7 pushes a 9, 8 pops it and
  // throws, and 9 catches. The 7 is left on top.
  thread->h_exec();
  EXPECT_TRUE(Is(thread->h_status, Tess().vrs_thread_status_done));
  EXPECT_EQ(Show(thread->h_result), "7") << "the stack as the failing instructions left it";
  // The catch fixture clears the text after copying it into its local, so a later error starts
  // from an empty one.
  EXPECT_EQ(thread->h_error_text, "");
}

// The handler index 3 is the catch, which stores the text in local 0. The local instruction then
// pushes that slot, which makes the text the thread's result. The site in it is the failing
// instruction's, row 2 and column 4, not the catch's.
TEST_F(ThreadTest, ACaughtErrorsTextReachesTheCatch) {
  vrs_thread_ref thread = Thread(List({
      vrs_action_try(At(1), Real(3)),
      vrs_action_cstring(At(2, 4), Str("a")),
      Num(At(3), 1),  // skipped: the error went to the handler
      vrs_action_catch(At(4), Real(0)),
      vrs_action_local(At(5), Real(0)),
  }));
  thread->h_exec();
  EXPECT_TRUE(Is(thread->h_status, Tess().vrs_thread_status_done));
  EXPECT_EQ(Show(thread->h_result), "[error] Can't execute cstring\n called from main[L2,c4]");
}

TEST_F(ThreadTest, HandlerExceptionsInBothModes) {
  // Both threads below run this one list. That works because the offset and stack belong to each
  // thread's scope and the list itself holds no run state.
  CActionList* list = List({Num(At(1), 1), vrs_action_env(At(2, 3), Str("Index (9) is out of range [0..7]")),
                            Num(At(3), 2)});
  vrs_thread_ref guarded = Thread(list);
  {
    // The engine's frames of the thrown record are the game's running
    // ones; the record's maker and the trace's closing 0 add no line.
    CallStackScope event("vrs_Object_objA_Step_0", 6);
    guarded->h_exec();
  }
  EXPECT_TRUE(Is(guarded->h_status, Tess().vrs_thread_status_error));
  EXPECT_EQ(guarded->h_error_text,
            "[error] Index (9) is out of range [0..7]\n called from game:objA_Step_0:7\n called from main[L2,c3]");
  // Index 1 is the instruction that raised, so the recorded position is its own and not that of
  // the next one.
  EXPECT_EQ(guarded->h_error_pos, (*list)[1]->Position());

  // With this set, h_exec no longer turns a handler's exception into an error status but lets it
  // through to its caller. It is set after the guarded run, which needs the other mode.
  Tess().vrs_thread_allow_exceptions = true;
  vrs_thread_ref plain = Thread(list);
  EXPECT_EQ(Thrown([&] { plain->h_exec(); }), "Index (9) is out of range [0..7]");
  EXPECT_TRUE(Is(plain->h_status, Tess().vrs_thread_status_running));
  // The raising instruction has index 1. An offset of 2 shows that the loop had already stepped
  // past it when the handler ran.
  EXPECT_EQ(plain->h_scope->h_offset, 2) << "the scope as the handler left it";
  EXPECT_EQ(Tess().vrs_thread_current, nullptr) << "the current thread is put back on the way out";
}

// f(): calls g() inside a with-loop under a try; g() calls h(); h fails.
TEST_F(ThreadTest, NestedCallsUnwindToTheCallersHandlerAndReleaseWithLoops) {
  // Scripts are made from the innermost outwards because a call instruction holds a pointer to the
  // script it calls: h before g, g before f.
  vrs_program program({});
  vrs_script* h = Script(program, "h", {Num(At(30, 2), 1), vrs_action_cstring(At(31, 2), Str("x"))});
  vrs_script* g = Script(program, "g", {vrs_action_with_pre(At(20)), vrs_action_call_script(At(21, 5), h, Real(0))});
  Script(program, "f",
         {vrs_action_try(At(10), Real(5)), vrs_action_with_pre(At(11)), Num(At(12), 4),
          vrs_action_call_script(At(13, 7), g, Real(0)), Num(At(14), 99), vrs_action_catch(At(15), Real(0)),
          vrs_action_local(At(16), Real(0))},
         0, 1);
  // Taken by reference, so the size read after the run is the current one. The ten-entry lists
  // that with_pre takes go back to the pool at index 1.
  std::vector<CTessValue>& pool = Tess().vm__vrs_with_data_vrs_with_data_impl__pools[1];
  const size_t pooled = pool.size();
  // The try in f names index 5, its catch, so the push of 99 is skipped. The error from h crosses
  // g, which has no handler, and the text lists the sites from the inside out: h's failing line,
  // g's call of h, f's call of g.
  vrs_thread_ref thread = program.h_call_v("f", CTessValue::NewArray());
  ASSERT_TRUE(thread);
  EXPECT_TRUE(Is(thread->h_status, Tess().vrs_thread_status_done));
  EXPECT_EQ(Show(thread->h_result),
            "[error] Can't execute cstring\n called from main[L31,c2]\n called from main[L21,c5]\n called from "
            "main[L13,c7]");
  // Both loops are open at the same time, so two separate lists are in use. A gain of one would
  // mean a list was lost on the way out, a gain of three that one was given back twice.
  EXPECT_EQ(pool.size(), pooled + 2) << "g's with-loop (abandoned) and f's (its call is over) went back, once each";
}

TEST_F(ThreadTest, AnUncaughtErrorReleasesEveryScopesWithLoops) {
  vrs_program program({});
  vrs_script* g = Script(program, "g", {vrs_action_with_pre(At(20)), vrs_action_cstring(At(21), Str("x"))});
  Script(program, "f", {vrs_action_with_pre(At(10)), vrs_action_call_script(At(11), g, Real(0))});
  Script(program, "r", {vrs_action_with_pre(At(10)), Num(At(11), 6), vrs_action_return(At(12))});
  std::vector<CTessValue>& pool = Tess().vm__vrs_with_data_vrs_with_data_impl__pools[1];
  const size_t pooled = pool.size();
  // This script must run first. Its return jumps to the end of the list from inside the loop, and
  // the list it gives back is the one f takes out again in the next call, which leaves one more to
  // be made for g.
  vrs_thread_ref returned = program.h_call_v("r", CTessValue::NewArray());
  EXPECT_EQ(Show(returned->h_result), "6") << "a return inside a with-loop: the top of the stack";
  EXPECT_EQ(pool.size(), pooled + 1);
  vrs_thread_ref failed = program.h_call_v("f", CTessValue::NewArray());
  EXPECT_TRUE(Is(failed->h_status, Tess().vrs_thread_status_error));
  EXPECT_EQ(pool.size(), pooled + 2) << "f's loop took the list back out; both loops gave theirs back";
}

// The call takes the 11 as its one argument and leaves the 10. If result pushed nothing, the
// thread would end with 10, so the 0 shows that the callee's value reached the caller's stack.
TEST_F(ThreadTest, ScriptCallsPassArgumentsSelfAndValues) {
  vrs_program program({});
  vrs_script* callee = Script(program, "callee", {vrs_action_local(At(2), Real(0))}, 3, 2);
  Script(program, "main",
         {Num(At(1), 10), Num(At(1), 11), vrs_action_call_script(At(1), callee, Real(1)), vrs_action_result(At(1))});
  vrs_thread_ref thread = program.h_call_v("main", CTessValue::NewArray());
  EXPECT_TRUE(Is(thread->h_status, Tess().vrs_thread_status_done));
  EXPECT_EQ(Show(thread->h_result), "0") << "a callee's locals start at 0; its value is pushed by result";

  // What the callee sees: arguments padded, the caller's self and other, the
  // caller's program, the caller scope's depth lowered.
  Script(program, "look", {Num(At(3), 0), vrs_action_wait(At(3))}, 3, 0);
  // Find gives a pointer to the map's entry, which is dereferenced unchecked because the script
  // was registered under this name just above.
  vrs_script* look = *program.h_script_map.Find("look");
  // The thread needs a program here: the wait fixture reaches it through the scope to append the
  // thread to its wait list. The wait stops the run inside look, so the callee's scope can be
  // inspected.
  vrs_thread_ref waiting = Thread(List({Num(At(1), 1), Num(At(1), 2), Num(At(1), 7),
                                        vrs_action_call_script(At(1), look, Real(1))}),
                                  &program);
  waiting->h_exec();
  ASSERT_TRUE(Is(waiting->h_status, Tess().vrs_thread_status_waiting));
  const vrs_thread_scope& inner = *waiting->h_scope;
  // The script declares three arguments and the call passes one, the 7 on top of the stack. The
  // missing two are filled with undefined, shown as null.
  EXPECT_EQ(Elements(inner.h_args), (std::vector<std::string>{"7", "null", "null"}));
  EXPECT_EQ(inner.h_program, &program);
  ASSERT_TRUE(inner.h_next);
  EXPECT_EQ(inner.h_next->h_stack.Depth(), 2) << "the one argument of three values left two";
  // The thread's first scope has depth 1 and a call adds one, so look runs at 2.
  EXPECT_EQ(inner.h_depth, 2);
  EXPECT_EQ(Elements(waiting->h_get_callstack()), (std::vector<std::string>{"main[L3,c1]", "main[L1,c1]"}));
}

TEST_F(ThreadTest, RecursionPastTheScopeBoundFailsWithTheError) {
  vrs_program program({});
  vrs_script* self_call = Script(program, "deep", {});
  // Appended after the script is made, because the instruction needs a pointer to the very script
  // whose list it joins.
  self_call->h_actions->push_back(vrs_action_call_script(At(2, 3), self_call, Real(0)));
  vrs_thread_ref thread = program.h_call_v("deep", CTessValue::NewArray());
  EXPECT_TRUE(Is(thread->h_status, Tess().vrs_thread_status_error));
  // Compared as a prefix, by asking for a match at position 0, since the sites of the outer calls
  // follow the first one.
  EXPECT_EQ(thread->h_error_text.rfind("[error] Interpreted calls nested too deeply (10000)\n called from main[L2,c3]", 0),
            0u);
  EXPECT_FALSE(thread->h_scope);
}

TEST_F(ThreadTest, ForksCopyTheScopeAndRunToTheirStopAtOnce) {
  vrs_program program({});
  // The forked thread's and the forking thread's paths part at the fork's
  // value: 1 in the copy, 0 in the original; each writes local 0.
  vrs_script* body = Script(program, "body",
                            {vrs_action_fork(At(5), CTessValue::Bool(true)), vrs_action_local_set(At(6), Real(0)),
                             vrs_action_local(At(7), Real(0))},
                            0, 1);
  Script(program, "main", {vrs_action_call_script(At(2), body, Real(0)), vrs_action_result(At(3))});
  std::vector<std::string> ends;
  // The program's callback serves the copy and the forking thread alike. During each call the
  // current thread must be the one that ended, so the copy's nested run has to put the forking
  // thread back when it finishes.
  program.h_callback = [&](vrs_thread& t) {
    ends.push_back(StatusName(t.h_status) + " " + Show(t.h_result));
    EXPECT_EQ(Tess().vrs_thread_current, &t);
  };
  vrs_thread_ref thread = program.h_call_v("main", CTessValue::NewArray());
  // The copy comes first because the fork fixture runs it to its end before the forking thread has
  // even received its 0.
  EXPECT_EQ(ends, (std::vector<std::string>{"done 1", "done 0"}))
      << "the fork ends with the called script's value and never returns into its callers; one callback serves both";
  EXPECT_EQ(Tess().vrs_thread_current, nullptr);
}

TEST_F(ThreadTest, AForkedThreadsErrorIsItsOwn) {
  vrs_program program({});
  // The copy (value 1) fails; the try around the fork is not its own.
  Script(program, "main",
         {vrs_action_try(At(1), Real(6)), vrs_action_fork(At(2), CTessValue::Bool(true)),
          vrs_action_local_set(At(3), Real(0)), vrs_action_local(At(3), Real(0)), vrs_action_throw(At(4)),
          vrs_action_number(At(5), Real(1)), vrs_action_catch(At(6), Real(1))},
         0, 2);
  std::vector<std::string> ends;
  program.h_callback = [&](vrs_thread& t) { ends.push_back(StatusName(t.h_status)); };
  vrs_thread_ref thread = program.h_call_v("main", CTessValue::NewArray());
  // The copy throws its 1 without a handler, since a fork takes none along, and fails. The
  // original throws its 0, goes to the catch at index 6 and ends done. The copy's failure leaves
  // the original untouched.
  EXPECT_EQ(ends, (std::vector<std::string>{"error", "done"}))
      << "the copy threw with no handler of its own; the original's try took its own throw";
}

TEST_F(ThreadTest, ForksCopySlotsAndStacksAndShareWhatTheyHold) {
  vrs_program program({});
  CTessValue held = CTessValue::NewArray(1);
  // The thread is never run. Its scope is filled in by hand below, so that what the fork copies
  // and what it shares can be told apart slot by slot.
  vrs_thread_ref thread = Thread(List({Num(At(1), 1)}), &program);
  vrs_thread_scope& scope = *thread->h_scope;
  RValue_Assign(Slot(scope.h_locals, 0), held.Ptr());
  vrs_stack_push(scope.h_stack, RValue_MakeReal(8));
  scope.h_xhdl = vrs_link_make(Real(0));
  // Offset 1 is the end of this one-instruction list. The copy takes it over, so running it later
  // executes nothing and only ends the thread.
  scope.h_offset = 1;
  // Called directly instead of through the loop. The null action is fine because with_pre does not
  // read it.
  WithPre(thread.get(), nullptr);
  int calls = 0;
  thread->h_callback = [&](vrs_thread&) { ++calls; };
  vrs_thread_ref copy = thread->h_fork();
  const vrs_thread_scope& forked = *copy->h_scope;
  EXPECT_NE(forked.h_locals.Get().arr, scope.h_locals.Get().arr);
  EXPECT_EQ(Slot(forked.h_locals, 0)->arr, held.Get().arr) << "what the slots hold is shared";
  RValue_Assign(Slot(forked.h_locals, 1), Real(3).Ptr());
  // Slot 1 of the original still has the 0 that fresh locals start with, so the two slot arrays
  // are separate even though the array held in slot 0 is the same.
  EXPECT_EQ(Show(CTessValue(*Slot(scope.h_locals, 1))), "0") << "a slot written in the copy only";
  EXPECT_EQ(forked.h_stack.Depth(), 1);
  EXPECT_EQ(Show(CTessValue(forked.h_stack.Peek())), "8");
  EXPECT_EQ(forked.h_offset, 1);
  EXPECT_FALSE(forked.h_xhdl || forked.h_next) << "no handlers, no callers";
  ASSERT_TRUE(forked.h_with);
  EXPECT_EQ(forked.h_with->h_data, scope.h_with->h_data);
  EXPECT_EQ(scope.h_with->h_data->refc, 2);
  EXPECT_TRUE(Is(copy->h_status, Tess().vrs_thread_status_none));
  // Ending the copy clears its scope, so the reference named forked must not be used from here on.
  // The checks below read the original's scope.
  copy->h_exec();
  EXPECT_EQ(calls, 1) << "the same callback";
  EXPECT_EQ(scope.h_with->h_data->refc, 1) << "the copy's end gave its share back";
}

TEST_F(ThreadTest, NestedRunsPastTheBoundFailWithoutGrowingTheStack) {
  // The copy sees 1, does not jump and calls main again, which forks the next copy. The forking
  // thread sees 0 and jumps to 3, the list's length once the call below is appended, so it ends.
  vrs_program program({});
  // Every copy calls main again, which forks again: 256 runs nest, the next fails.
  vrs_script* main = Script(program, "main", {vrs_action_fork(At(4, 2), CTessValue::Bool(true)),
                                              vrs_action_jump_unless(At(5), Real(3))});
  main->h_actions->push_back(vrs_action_call_script(At(6), main, Real(0)));
  std::vector<std::string> errors;
  int done = 0;
  program.h_callback = [&](vrs_thread& t) {
    if (Is(t.h_status, Tess().vrs_thread_status_error)) errors.push_back(t.h_error_text);
    done += Is(t.h_status, Tess().vrs_thread_status_done);
  };
  vrs_thread_ref thread = program.h_call_v("main", CTessValue::NewArray());
  // The 257th nested run is refused at the fork that its own list would start with, and that one
  // error is not passed on. The 256 runs around it each receive their 0 and end done.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "[error] Interpreted calls nested too deeply (256)\n called from main[L4,c2]");
  EXPECT_EQ(done, 256);
  EXPECT_TRUE(Is(thread->h_status, Tess().vrs_thread_status_done));
  // Every nested run must lower the count again, the refused one included, or later runs would
  // meet the bound too early.
  EXPECT_EQ(Tess().vrs_thread_exec_depth, 0);
}
}  // namespace

namespace {
// A struct with the fields given (a null value leaves the field out).
CTessValue StructOf(std::initializer_list<std::pair<const char*, CTessValue>> fields) {
  CTessValue s = FreshStruct();
  for (const auto& [name, value] : fields)
    Tess_CallBuiltin("variable_struct_set", {s.Get(), CTessValue::String(name).Get(), value.Get()});
  return s;
}

TEST_F(ThreadTest, ErrorTextsOfEveryKindOfThrownValue) {
  // The entries cover each way a frame is shown: a vm script loses its prefix and gets vm:, an
  // object event gets game:, other text stays as it is, and a number is printed as text.
  const CTessValue trace = ArrayOf({Str("vrs_Script_vm_group_call_on_call_func"), Str("vrs_Object_objPlayer_Step_0"),
                                    Str("main (line 4)"), Real(12)});
  struct Row {
    const char* name;
    CTessValue value;
    const char* message;
  };
  // A null message means the whole value is expected in its display form. That is the case for a
  // struct without a trace: its message field alone does not make it count as an exception.
  const Row rows[] = {
      {"a struct with a message and a trace", StructOf({{"message", Str("boom")}, {"stacktrace", trace}}),
       "boom\n called from vm:call_on_call_func\n called from game:objPlayer_Step_0\n called from main (line 4)\n "
       "called from 12"},
      {"a trace without a message", StructOf({{"stacktrace", ArrayOf({})}}), "(error without a message?)"},
      {"a message that is not text", StructOf({{"message", Real(3)}, {"stacktrace", ArrayOf({})}}), "3"},
      {"a struct without a trace", StructOf({{"message", Str("m")}}), nullptr},
      {"a text", Str("plain"), "plain"},
      {"a number", Real(2.5), "2.5"},
      {"undefined", CTessValue(), "null"},
  };
  vrs_program program({});
  vrs_thread_ref thread = Thread(List({}), &program);
  vrs_pos* pos = At(7, 3);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string message = row.message ? row.message : vrs_std_Core_stringify(row.value.Get());
    // The thread has an empty list and has not run, so the one script site in the text is the
    // position passed in.
    EXPECT_EQ(thread->h_stack_error(pos, row.value.Get()), "[error] " + message + "\n called from main[L7,c3]");
  }
}

TEST_F(ThreadTest, RecordedErrorsReplaceEachOtherAndNameTheirSite) {
  vrs_thread_ref thread = Thread(List({}));
  EXPECT_EQ(thread->h_get_error_ptr(), "?");
  // Both instructions are held in references for the whole test, since the thread is given bare
  // pointers and the position of the second is compared afterwards.
  CEnumRef first = Num(At(2, 2), 1);
  CEnumRef second = Num(At(3, 9), 1);
  // The two ways of recording differ in their answer: this one returns false, while h_proc_error2
  // returns the error result a handler can pass straight to the loop. Either way the later error
  // replaces the earlier text and position.
  EXPECT_FALSE(thread->h_proc_error("one", first.get()));
  EXPECT_EQ(thread->h_proc_error2("two", second.get()), Tess().vrs_thread_proc_result_error.get());
  EXPECT_EQ(thread->h_get_error(), "[error] two\n called from main[L3,c9]");
  EXPECT_EQ(thread->h_error_pos, second->Position());
  EXPECT_EQ(thread->h_get_error_ptr(), "main[L3,c9]");
  EXPECT_TRUE(Is(thread->h_status, Tess().vrs_thread_status_error));

  thread->h_scope.reset();
  EXPECT_EQ(Elements(thread->h_get_callstack()), std::vector<std::string>{}) << "no scope, no sites";
  vrs_thread_ref fresh = Thread(List({Num(At(4, 4), 1)}));
  EXPECT_EQ(Elements(fresh->h_get_callstack()), std::vector<std::string>{"main[L4,c4]"})
      << "a scope that has not run reads its first instruction";
}
}  // namespace

namespace {
// array_decl: pushes a new array holding the scope's depth.
CEnumValue* FreshArray(vrs_thread* t, CEnumValue*) {
  CTessValue array = CTessValue::NewArray(1);
  // The depth marks which scope made the array, so the test can later tell whether each callee
  // still holds its own caller's array.
  array.Get().arr->m_items[0] = RValue_MakeReal(Scope(t).h_depth);
  vrs_stack_push(Scope(t).h_stack, array.Get());
  return Ok();
}
// alarm_aop: a full collection.
CEnumValue* Collect(vrs_thread*, CEnumValue*) {
  GC_CollectAll();
  return Ok();
}

// Two collections are run, one from inside the leaf while the calls are nested and one after the
// thread has stopped to wait. The arguments and locals of each scope must survive both.
TEST_F(ThreadTest, ACollectionInTheDeepestOfAThousandCallsLeavesEveryScope) {
  lyre_ds_string_map<double> kinds;
  std::vector<std::string> names = vrs_std_Kind_getEnumConstructNames(Tess().mt_vrs_action);
  for (size_t i = 0; i < names.size(); ++i) kinds.Set(names[i], double(i));
  // Put into the live table after SetUp has filled it, so these two kinds join the usual fixtures
  // for this test.
  vm_v2_vrs_thread_v2_handlers_init_set(Tess().vm_v2_vrs_thread_v2_handlers, kinds, "array_decl", FreshArray);
  vm_v2_vrs_thread_v2_handlers_init_set(Tess().vm_v2_vrs_thread_v2_handlers, kinds, "alarm_aop", Collect);
  vrs_program program({});
  // s0 calls s1 with a new array ... s999 calls the leaf, which collects and waits.
  vrs_script* next = Script(program, "leaf", {vrs_action_alarm_aop(At(1), Real(0)), Num(At(1), 0),
                                              vrs_action_wait(At(1))}, 1, 2);
  // Counts down because each script needs a pointer to the one it calls. The last one made is s0,
  // the entry point.
  for (int i = 999; i >= 0; --i)
    next = Script(program, ("s" + std::to_string(i)).c_str(),
                  {vrs_action_array_decl(At(1), Real(1)), vrs_action_call_script(At(1), next, Real(1))}, 1, 2);
  vrs_thread_ref thread = program.h_call_v("s0", ArrayOf({Real(-1)}));
  ASSERT_TRUE(Is(thread->h_status, Tess().vrs_thread_status_waiting)) << thread->h_error_text;
  GC_CollectAll();
  int scopes = 0;
  // Walks from the leaf outwards through h_next. The break at the outermost scope skips the
  // increment, so the 1001 scopes, s0 to s999 and the leaf, give a count of 1000.
  for (const vrs_thread_scope* q = thread->h_scope.get(); q; q = q->h_next.get(), ++scopes) {
    const CArgList args(q->h_args.Get());
    ASSERT_EQ(args.Length(), 1);
    const RValue& held = args[0];
    if (!q->h_next) break;  // the outermost's argument is the caller's
    ASSERT_EQ(RValue_Kind(&held), RVK_ARRAY);
    // For example, s0 runs at depth 1 and stores 1 in its array, and s1 at depth 2 must find that
    // 1 in its argument. The leaf at depth 1001 must find 1000.
    EXPECT_EQ(held.arr->m_items[0].real, q->h_depth - 1) << "the array its caller made";
    EXPECT_EQ(q->h_locals.Get().arr->m_length, 2);
  }
  EXPECT_EQ(scopes, 1000);
}
}  // namespace
