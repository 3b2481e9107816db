// Calling builtins from compiled code: by index and by name, with the
// arguments copied bit for bit and the builtin being called made current.
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "Common/ErrorText.h"
#include "Common/RunnerState.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Guard.h"
#include "Files/Code/Code_Runtime.h"
#include "RuntimeTestUtil.h"
#include "Values/ValuesTestUtil.h"

using namespace values_test;
using runtime_test::BuiltinTable;

namespace {

// What the recording builtin saw of its last call.
struct Seen {
  int calls = 0;
  const BuiltinFunctionRecord* current = nullptr;
  QZObjectBase* self = nullptr;
  QZObjectBase* other = nullptr;
  RValue* args = nullptr;
  std::vector<RValue> values;
  uint32_t resultKind = 0;
  int32_t firstStringRefs = 0;
};
Seen s_seen;

void Record(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args) {
  ++s_seen.calls;
  s_seen.current = g_CurrentBuiltin;
  s_seen.self = self;
  s_seen.other = other;
  s_seen.args = args;
  s_seen.values.assign(args, args + argc);
  s_seen.resultKind = result.kind;
  if (argc > 0 && RValue_Kind(&args[0]) == RVK_STRING) s_seen.firstStringRefs = args[0].str->refs.load();
  for (int i = 0; i < argc; ++i) args[i].bits = 0;  // scribbles on its copies only
  RValue_SetReal(&result, 5);
}

const BuiltinFunctionRecord* s_afterInner = nullptr;
void CallsRecord(RValue& result, QZObjectBase* self, QZObjectBase* other, int, RValue*) {
  Function_CallBuiltin(self, other, &result, 0, 0, nullptr);
  s_afterInner = g_CurrentBuiltin;
}

void Throws(RValue&, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  RuntimeError_Show("%s", Arg_GetString(args, 0));
}

void PooledText(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  RValue_SetPointer(&result, const_cast<char*>(Arg_GetString(args, 0)), false);
}

bool SameBits(const RValue& a, const RValue& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class CallBuiltinTest : public ::testing::Test {
 protected:
  void SetUp() override { s_seen = Seen{}; }
  BuiltinTable m_table{{"record", Record}, {"calls_record", CallsRecord}, {"throws", Throws}, {"pooled", PooledText}};
  QZObjectBase* m_self = reinterpret_cast<QZObjectBase*>(0x1000);
  QZObjectBase* m_other = reinterpret_cast<QZObjectBase*>(0x2000);
};

// Values whose every bit matters: marks in the kind word, odd flags, the
// unused half of an int32, an owned pointer nothing may release.
std::vector<RValue> OddValues(Str& text) {
  RValue markedReal = Real(-0.0);
  markedReal.kind |= RVK_MARK_LIST;
  RValue int32 = Make(RVK_INT32, 0xDEADBEEF00000007ULL);
  int32.flags = 0x5A5A5A5A;
  RValue owned = Ptr(reinterpret_cast<void*>(0x1234));
  owned.flags = RVF_OWNED;
  RValue nan = Make(RVK_BOOL, 0x7FF8000000000123ULL);
  return {*text.get(), markedReal, int32, owned, nan, g_UndefinedValue};
}

TEST_F(CallBuiltinTest, ArgumentsArriveAsContiguousBitCopiesWithTheRecordCurrent) {
  ScopedSwitch currentBuiltin(g_CurrentBuiltin);
  for (int argc : {6, 40}) {  // on the native stack, and past it
    SCOPED_TRACE(argc);
    Str text("shared");
    std::vector<RValue> values = OddValues(text);
    while (values.size() < size_t(argc)) values.push_back(Int64(int64_t(values.size())));
    std::vector<RValue> before = values;
    std::vector<RValue*> pointers;
    for (RValue& v : values) pointers.push_back(&v);

    BuiltinFunctionRecord outer{};
    currentBuiltin.Set(&outer);
    ScopedRValue result;
    EXPECT_EQ(Function_CallBuiltin(m_self, m_other, result.value(), argc, 0, pointers.data()), result.value());

    EXPECT_EQ(s_seen.current, &g_BuiltinFunctions.records[0]);
    EXPECT_EQ(g_CurrentBuiltin, &outer);
    currentBuiltin.Set(nullptr);
    EXPECT_EQ(s_seen.self, m_self);
    EXPECT_EQ(s_seen.other, m_other);
    ASSERT_EQ(s_seen.values.size(), size_t(argc));
    for (int i = 0; i < argc; ++i) EXPECT_TRUE(SameBits(s_seen.values[i], before[i])) << "argument " << i;
    EXPECT_EQ(s_seen.firstStringRefs, 1) << "no reference taken for the copy";
    EXPECT_EQ(text.get()->str->refs.load(), 1) << "nor released";
    for (int i = 0; i < argc; ++i) EXPECT_TRUE(SameBits(values[i], before[i])) << "the caller's value " << i;
    EXPECT_EQ(result->real, 5);
  }
}

TEST_F(CallBuiltinTest, TheOldResultIsReleasedBeforeTheCall) {
  Str text("old result");
  ScopedRValue result;
  RValue_Assign(result.value(), text.get());
  ASSERT_EQ(text.get()->str->refs.load(), 2);
  Function_CallBuiltin(m_self, m_other, result.value(), 0, 0, nullptr);
  EXPECT_EQ(s_seen.resultKind, uint32_t(RVK_UNDEFINED));
  EXPECT_EQ(text.get()->str->refs.load(), 1);

  // A result that is also an argument reaches the builtin as undefined.
  RValue_Assign(result.value(), text.get());
  RValue* args[] = {result.value()};
  Function_CallBuiltin(m_self, m_other, result.value(), 1, 0, args);
  EXPECT_EQ(s_seen.values[0].kind, uint32_t(RVK_UNDEFINED));
  EXPECT_EQ(text.get()->str->refs.load(), 1);
}

TEST_F(CallBuiltinTest, NestedAndThrowingCallsRestoreTheCurrentBuiltin) {
  ScopedSwitch currentBuiltin(g_CurrentBuiltin);
  BuiltinFunctionRecord outer{};
  currentBuiltin.Set(&outer);
  ScopedRValue result;
  Function_CallBuiltin(m_self, m_other, result.value(), 0, 1, nullptr);
  EXPECT_EQ(s_seen.current, &g_BuiltinFunctions.records[0]);
  EXPECT_EQ(s_afterInner, &g_BuiltinFunctions.records[1]);
  EXPECT_EQ(g_CurrentBuiltin, &outer);

  Str message("100% wrong %s");
  RValue* args[] = {message.get()};
  EXPECT_EQ(Test_ErrorText([&] { Function_CallBuiltin(m_self, m_other, result.value(), 1, 2, args); }), "100% wrong %s");
  EXPECT_EQ(g_CurrentBuiltin, &outer);
  currentBuiltin.Set(nullptr);
}

TEST_F(CallBuiltinTest, AnIndexOutsideTheTableIsAnInvalidFunction) {
  for (int index : {-1, 4, 100000, 500000, INT_MIN}) {
    SCOPED_TRACE(index);
    ScopedRValue result;
    RValue_SetReal(result.value(), 9);
    EXPECT_EQ(Test_ErrorText([&] { Function_CallBuiltin(m_self, m_other, result.value(), 0, index, nullptr); }),
              "attempting to call invalid function with script index " + std::to_string(index));
    CollectedErrors quiet;
    RValue_SetReal(result.value(), 9);
    EXPECT_EQ(Function_CallBuiltin(m_self, m_other, result.value(), 0, index, nullptr), result.value());
    EXPECT_TRUE(quiet.Raised());
    EXPECT_EQ(result->kind, uint32_t(RVK_UNDEFINED));
  }
  EXPECT_EQ(s_seen.calls, 0);
}

TEST_F(CallBuiltinTest, TheArgumentTextPoolIsNotRewoundBetweenCalls) {
  RValue number = Real(2.5);
  RValue* args[] = {&number};
  ScopedRValue first, second;
  Function_CallBuiltin(m_self, m_other, first.value(), 1, 3, args);
  number = Real(7);
  Function_CallBuiltin(m_self, m_other, second.value(), 1, 3, args);
  EXPECT_STREQ(static_cast<const char*>(first->ptr), "2.50");
  EXPECT_STREQ(static_cast<const char*>(second->ptr), "7");
  ArgString_ResetPool();
}

TEST_F(CallBuiltinTest, ByNameResolvesToTheBuiltinOnce) {
  CBuiltinRef record("record");
  EXPECT_EQ(record.Index(), 0);
  RValue a = Real(1), b = Real(2);
  RValue* args[] = {&a, &b};
  ScopedRValue result;
  record.Call(m_self, m_other, result.value(), 2, args);
  EXPECT_EQ(s_seen.calls, 1);
  EXPECT_EQ(s_seen.values.size(), 2u);
  EXPECT_EQ(result->real, 5);

  // A second builtin of the same name later in the table changes nothing.
  Function_Add("record", Throws, -1, 0);
  record.Call(m_self, m_other, result.value(), 2, args);
  EXPECT_EQ(s_seen.calls, 2);
}

TEST_F(CallBuiltinTest, ByNameWithoutSuchABuiltinIsAnInvalidFunction) {
  CBuiltinRef late("registered_late");
  ScopedRValue result;
  EXPECT_EQ(Test_ErrorText([&] { late.Call(m_self, m_other, result.value(), 0, nullptr); }),
            "attempting to call invalid function with script index -1");
  Function_Add("registered_late", Record, 0, 0);
  late.Call(m_self, m_other, result.value(), 0, nullptr);
  EXPECT_EQ(s_seen.calls, 1);
  EXPECT_EQ(late.Index(), 4);
}

}  // namespace

namespace {

// What a builtin declared with three arguments sees of its third.
uint32_t s_thirdKind = 0;
int s_argc = -1;
void ReadsThird(RValue&, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  s_argc = argc;
  s_thirdKind = args[2].kind;
}

TEST(CallBuiltinShortTest, MissingDeclaredArgumentsArriveUnset) {
  Function_Free();
  Function_Add("reads_third", ReadsThird, 3, 0);
  RValue first = RValue_MakeReal(1);
  RValue* args[] = {&first};
  ScopedRValue result;
  Function_CallBuiltin(nullptr, nullptr, result.value(), 1, 0, args);
  EXPECT_EQ(s_argc, 1) << "the count the caller gave";
  EXPECT_EQ(s_thirdKind, uint32_t(RVK_UNSET));
  Function_Free();
}
}  // namespace
