// With-loops over instances in a room, ids, structs and nothing; nested
// and broken loops; what a caught error gives back to the try's scope
// (its stack depths, its self and its with chain), also across calls.
#include "Tesslet/RoomHandlerTest.h"
#include "extensions/interpreter/vm/Vm_WithScope.h"

namespace {
class WithHandlersTest : public RoomHandlerTest {
 protected:
  void SetUp() override {
    RoomHandlerTest::SetUp();
    m_box = AddObject("obj_box", {100001, 100002, 100003});
    m_empty = AddObject("obj_empty");
    m_self = NewStructValue();
  }
  void TearDown() override {
    m_self.SetUndefined();
    RoomHandlerTest::TearDown();
  }

  // target; with_pre; with_next -> end; const(what); body...; jump back; end: with_post.
  std::vector<CEnumRef> Loop(const CTessValue& target, const char* what, std::vector<CEnumRef> body = {},
                             double base = 0) {
    std::vector<CEnumRef> list = {Push(target), vrs_action_with_pre(At(2)), nullptr, Mark(what)};
    for (CEnumRef& a : body) list.push_back(std::move(a));
    const double next = base + 2, end = base + double(list.size()) + 1;
    list[2] = vrs_action_with_next(At(3), CTessValue::Real(end));
    list.push_back(vrs_action_jump(At(4), CTessValue::Real(next)));
    list.push_back(vrs_action_with_post(At(5)));
    return list;
  }
  // Runs the list with the test's struct as self and other.
  vrs_thread_ref RunList(std::vector<CEnumRef> list, vrs_program* program = nullptr) {
    vrs_thread_ref thread = ThreadOn(List(std::move(list)), m_self, m_self, program);
    thread->h_exec();
    return thread;
  }
  static size_t PoolSize(int k) { return Tess().vm__vrs_with_data_vrs_with_data_impl__pools[size_t(k)].size(); }

  int32_t m_box = -1;
  int32_t m_empty = -1;
  CTessValue m_self;
};

TEST_F(WithHandlersTest, LoopsVisitASnapshotWithTheOuterSelfAsOther) {
  CTessValue s = NewStructValue();
  struct Row {
    const char* name;
    CTessValue target;
    std::vector<std::string> seen;
  };
  const Row rows[] = {
      {"an object's three instances, in the with statement's order", CTessValue::Real(m_box),
       {"in: 100003/struct", "in: 100002/struct", "in: 100001/struct"}},
      {"an object without instances: no pass", CTessValue::Real(m_empty), {}},
      {"noone", CTessValue::Real(-4), {}},
      {"an id: the number itself is self", CTessValue::Real(100002), {"in: 100002/struct"}},
      {"an id no instance has", CTessValue::Real(100123), {}},
      {"a struct: itself", s, {"in: struct/struct"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Seen().clear();
    const size_t pooled = PoolSize(0);
    std::vector<CEnumRef> list = Loop(row.target, "in");
    list.push_back(Mark("after"));
    vrs_thread_ref thread = RunList(std::move(list));
    ASSERT_TRUE(Is(thread->h_status, Tess().vrs_thread_status_done)) << thread->h_error_text;
    std::vector<std::string> seen = row.seen;
    seen.push_back("after: struct/struct");
    EXPECT_EQ(Seen(), seen);
    EXPECT_EQ(PoolSize(0), pooled + (pooled == 0 ? 1 : 0)) << "the list went back to its pool";
  }
}

runtime_test::FakeInstances* g_withRoom = nullptr;

// Every instance of the room is destroyed.
CEnumValue* DestroyAll(vrs_thread*, CEnumValue*) {
  for (auto& [id, instance] : g_withRoom->ids) g_withRoom->inactive.insert(instance);
  g_withRoom->ids.clear();
  return handler_fixture::Ok();
}

TEST_F(WithHandlersTest, ASnapshotStillVisitsWhatWasDestroyedDuringTheLoop) {
  g_withRoom = &m_fake;
  Tess().vm_v2_vrs_thread_v2_handlers[VRS_ACTION_UNDEFINED] = DestroyAll;
  std::vector<CEnumRef> body;
  body.push_back(vrs_action_undefined(At(3)));
  RunList(Loop(CTessValue::Real(m_box), "in", std::move(body)));
  EXPECT_EQ(Seen(), (std::vector<std::string>{"in: 100003/struct", "in: 100002/struct", "in: 100001/struct"}));
}

TEST_F(WithHandlersTest, NestedLoopsRestoreTheOuterItemAndBreakRestoresTheState) {
  // with (box) { const(outer); with (s) { const(inner) } const(back) }
  CTessValue s = NewStructValue();
  std::vector<CEnumRef> inner = Loop(s, "inner", {}, 4);
  inner.push_back(Mark("back"));
  RunList(Loop(CTessValue::Real(m_box), "outer", std::move(inner)));
  ASSERT_EQ(Seen().size(), 9u);
  EXPECT_EQ(Seen()[0], "outer: 100003/struct");
  EXPECT_EQ(Seen()[1], "inner: struct/100003") << "the outer item is the inner body's other";
  EXPECT_EQ(Seen()[2], "back: 100003/struct");
  EXPECT_EQ(Seen()[8], "back: 100001/struct") << "the outer loop went on with its own index";

  // with (box) { const(in); break; } const(after): the break is a jump to the with_post.
  Seen().clear();
  std::vector<CEnumRef> body;
  body.push_back(vrs_action_jump(At(3), CTessValue::Real(6)));
  std::vector<CEnumRef> list = Loop(CTessValue::Real(m_box), "in", std::move(body));
  list.push_back(Mark("after"));
  vrs_thread_ref thread = RunList(std::move(list));
  EXPECT_EQ(Seen(), (std::vector<std::string>{"in: 100003/struct", "after: struct/struct"}));
  EXPECT_FALSE(thread->h_scope) << "done";
}

// The list's array comes from the pool of the count known before the
// visit, not of the count the visit finds: for a value that is no number
// (here an object's index as a string, which the with statement converts)
// that count is one, so twelve instances still take a class-0 array, which
// then grows and goes back to class 1. (An object index is sized by the
// runner's instance_number, which the fake room does not serve.)
TEST_F(WithHandlersTest, AListIsTakenFromThePoolOfTheCountKnownBeforeTheVisit) {
  std::vector<int> ids;
  for (int i = 0; i < 12; ++i) ids.push_back(100101 + i);
  const int32_t many = AddObject("obj_many", ids);
  std::vector<CTessValue>* pools = Tess().vm__vrs_with_data_vrs_with_data_impl__pools.data();
  for (int k = 0; k < 5; ++k) pools[k].clear();
  const CTessValue one = CTessValue::NewArray(1);
  const CTessValue ten = CTessValue::NewArray(10);
  pools[0].push_back(one);
  pools[1].push_back(ten);
  vrs_thread_ref thread = RunList(Loop(Str(std::to_string(many).c_str()), "in"));
  ASSERT_TRUE(Is(thread->h_status, Tess().vrs_thread_status_done)) << thread->h_error_text;
  EXPECT_EQ(Seen().size(), 12u);
  EXPECT_TRUE(pools[0].empty()) << "the class-0 array was taken";
  ASSERT_EQ(pools[1].size(), 2u);
  EXPECT_EQ(pools[1][1].Get().arr, one.Get().arr) << "and given back to class 1, grown to twelve";
  EXPECT_EQ(one.Get().arr->m_length, 12);
}

TEST_F(WithHandlersTest, ATargetTheWithCannotTakeFailsBeforeAnythingIsEntered) {
  vrs_thread_ref thread = RunList(Loop(ArrayOf({}), "in"));
  EXPECT_TRUE(Is(thread->h_status, Tess().vrs_thread_status_error));
  EXPECT_NE(thread->h_error_text.find("invalid with reference"), std::string::npos) << thread->h_error_text;
  EXPECT_TRUE(Seen().empty());
}

// The mend: a try under a loop's counter, around a with whose body fails.
// 0 number 3 (the counter); 1 try -> 12; 2 number 7; 3-10 with (box)
// { const(in); throw "boom" }; 11 finally -> 13; 12 catch(local 0);
// 13 const(caught).
TEST_F(WithHandlersTest, ACaughtErrorLeavesTheTrysScopeAsTheTryFoundIt) {
  std::vector<CEnumRef> list = {Num(3), vrs_action_try(At(1), CTessValue::Real(12)), Num(7)};
  std::vector<CEnumRef> body;
  body.push_back(Push(Str("boom")));
  body.push_back(vrs_action_throw(At(6)));
  for (CEnumRef& a : Loop(CTessValue::Real(m_box), "in", std::move(body), 3)) list.push_back(std::move(a));
  list.push_back(vrs_action_finally(At(7), CTessValue::Real(13)));
  list.push_back(vrs_action_catch(At(8), CTessValue::Real(0)));
  list.push_back(Mark("caught"));
  ASSERT_EQ(list.size(), 14u);
  const size_t pooled = PoolSize(0);
  vrs_thread_ref thread = RunList(std::move(list));
  ASSERT_TRUE(Is(thread->h_status, Tess().vrs_thread_status_done)) << thread->h_error_text;
  EXPECT_EQ(Seen(), (std::vector<std::string>{"in: 100003/struct", "caught: struct/struct"}))
      << "self is the try's again, not the failed body's item";
  EXPECT_EQ(Show(thread->h_result), "3") << "the counter is on top again, not the 7 or the thrown text";
  EXPECT_EQ(PoolSize(0), pooled + (pooled == 0 ? 1 : 0)) << "the abandoned loop's list went back";
}

TEST_F(WithHandlersTest, AnErrorInACallInsideALoopUnderATryEndsOnlyTheLoopsEnteredSinceTheTry) {
  vrs_program program({});
  vrs_script* fail = vrs_script::Make(m_source, "fail", At(1));
  fail->h_actions = std::make_unique<CActionList>(std::vector<CEnumRef>{Push(Str("x")), vrs_action_throw(At(30))});
  program.h_script_array.push_back(fail);
  program.h_script_map.Set("fail", fail);
  // with (box) { try { with (s) { fail(); } } catch (e) { const(caught) } } const(after)
  CTessValue s = NewStructValue();
  std::vector<CEnumRef> call;
  call.push_back(vrs_action_call_script(At(20), fail, CTessValue::Real(0)));
  std::vector<CEnumRef> inner = Loop(s, "inner", std::move(call), 5);  // 5 .. 11
  std::vector<CEnumRef> body;
  body.push_back(vrs_action_try(At(10), CTessValue::Real(13)));  // 4
  for (CEnumRef& a : inner) body.push_back(std::move(a));
  body.push_back(vrs_action_finally(At(11), CTessValue::Real(15)));   // 12
  body.push_back(vrs_action_catch(At(12), CTessValue::Real(0)));      // 13
  body.push_back(Mark("caught"));                                     // 14
  std::vector<CEnumRef> list = Loop(CTessValue::Real(m_box), "outer", std::move(body));
  list.push_back(Mark("after"));
  vrs_thread_ref thread = RunList(std::move(list), &program);
  ASSERT_TRUE(Is(thread->h_status, Tess().vrs_thread_status_done)) << thread->h_error_text;
  ASSERT_EQ(Seen().size(), 10u);
  EXPECT_EQ(Seen()[1], "inner: struct/100003");
  EXPECT_EQ(Seen()[2], "caught: 100003/struct") << "the outer loop's item is self again";
  EXPECT_EQ(Seen()[3], "outer: 100002/struct") << "and the outer loop goes on";
  EXPECT_EQ(Seen()[9], "after: struct/struct");
}
}  // namespace
