// The global object's slots, the scope chain, the globalvar flags and the
// globals record of saved games.
#include <cstring>
#include <functional>
#include <vector>

#include "Common/RunnerState.h"
#include "Files/Buffer/Buffer_Memory.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_VariableAccess_Slots.h"
#include "Files/Code/CScriptRef.h"
#include "VariableAccess/VariableAccessFixture.h"

namespace {

using GlobalsTest = VariableAccessTest;

// Copies only the used bytes, not the whole capacity of the buffer.
std::vector<uint8_t> Bytes(const Buffer_Memory& b) { return {b.Data(), b.Data() + b.UsedSize()}; }

// Gives the slot itself and not a copy, so tests can inspect and change its flags directly.
RValue* GlobalSlot(int n) { return VariableSlot_Own(g_GlobalObject, n, true); }

}  // namespace

TEST_F(GlobalsTest, GlobalWritesKeepFlagsAndArraysAreMadeOnRequest) {
  RValue one = Real(1);
  Variable_SetGlobal(2, kNone, &one);
  EXPECT_EQ(GlobalSlot(2)->flags, 7u) << "a first write";
  // The flags are narrowed by hand so that the second write would be caught if it reset them to 7,
  // the value a first write gives.
  GlobalSlot(2)->flags = RVF_WRITABLE;
  RValue two = Real(2);
  Variable_SetGlobal(2, kNone, &two);
  EXPECT_EQ(GlobalSlot(2)->real, 2.0);
  EXPECT_EQ(GlobalSlot(2)->flags, uint32_t(RVF_WRITABLE));

  ScopedRValue out;
  EXPECT_TRUE(Variable_GetGlobal(2, kNone, out.value(), false, false));
  EXPECT_EQ(out->real, 2.0);
  // Slot 4 holds no array yet. Asking for item 1 with both switches on makes one just long enough,
  // with length 2, and returns a pointer kind instead of a value.
  EXPECT_TRUE(Variable_GetGlobal(4, 1, out.value(), true, true));
  EXPECT_EQ(RValue_Kind(out.value()), RVK_PTR);
  // Has to be an assertion, as the next line reads the slot's array.
  ASSERT_EQ(RValue_Kind(GlobalSlot(4)), RVK_ARRAY);
  EXPECT_EQ(Array_GetLength(GlobalSlot(4)->arr), 2);
}

TEST_F(GlobalsTest, TheScopeChainIsSearchedFromItsHead) {
  ScopedSwitch scopeChainHead(g_ScopeChainHead);
  QZObjectBase* head = NewStruct();
  // The chain has two links: a new struct at the head, then the global object.
  head->m_next = g_GlobalObject;
  scopeChainHead.Set(head);
  RValue three = Real(3);
  Variable_SetGlobal(kB, kNone, &three);

  ScopedRValue out;
  // kB was set on the global object only, so finding it means the search went past the head.
  EXPECT_TRUE(Variable_GetFromScopeChain(kB, kNone, out.value()));
  EXPECT_EQ(out->real, 3.0);
  EXPECT_FALSE(Variable_GetFromScopeChain(kC, kNone, out.value()));

  RValue four = Real(4);
  Variable_SetOnScopeChain(kB, kNone, &four);
  EXPECT_EQ(GlobalSlot(kB)->real, 4.0) << "written where it was found";
  // kA is on neither object, so there is no place to update and the write creates it on the head,
  // with the flags of a first write.
  Variable_SetOnScopeChain(kA, kNone, &four);
  EXPECT_EQ(OwnReal(head, kA), 4.0) << "a new variable goes to the head";
  EXPECT_EQ(head->FindSlot(kA)->flags, 7u);

  // Writable alone is not enough for a delete: the configurable flag decides, and the next step
  // shows that it suffices without the writable one.
  GlobalSlot(kB)->flags = RVF_WRITABLE;
  EXPECT_FALSE(Variable_DeleteFromScopeChain(kB, kNone)) << "not configurable";
  GlobalSlot(kB)->flags = RVF_CONFIGURABLE;
  EXPECT_TRUE(Variable_DeleteFromScopeChain(kB, kNone));
  // A deleted variable keeps its slot, which now reads as unset.
  EXPECT_EQ(RValue_Kind(GlobalSlot(kB)), RVK_UNSET);
  EXPECT_TRUE(Variable_DeleteFromScopeChain(kC, kNone)) << "nothing to delete";
}

// A global that holds nothing and bears a function's name reads as a method
// value of that function, in the global object and through the scope chain.
TEST_F(GlobalsTest, AnUnsetGlobalNamedLikeAFunctionReadsAsItsMethod) {
  // Registers the function for this test only. The destructor frees the function table even when
  // an assertion leaves the test early.
  struct Table {
    Table() { Function_Add("beta", Builtin, 0, 0); }
    ~Table() { Function_Free(); }
    static void Builtin(RValue&, QZObjectBase*, QZObjectBase*, int, RValue*) {}
  } table;
  // Both ways of reading go through the same checks below, so they can't drift apart.
  const std::function<bool(RValue*)> reads[] = {
      [](RValue* out) { return Variable_GetGlobal(kB, kNone, out, false, false); },
      [](RValue* out) { return Variable_GetFromScopeChain(kB, kNone, out); },
  };
  for (const auto& read : reads) {
    // A new result for each read, so the method value from the first can't satisfy the checks on
    // the second.
    ScopedRValue out;
    ASSERT_TRUE(read(out.value()));
    ASSERT_EQ(RValue_Kind(out.value()), RVK_OBJECT);
    // The kind is asserted before the cast, which is static and checks nothing itself.
    ASSERT_EQ(out->obj->m_objectKind, OBJECT_KIND_SCRIPTREF);
    EXPECT_EQ(static_cast<CScriptRef*>(out->obj)->m_nativeFunction, &Table::Builtin);
  }
  ScopedRValue out;
  EXPECT_FALSE(Variable_GetFromScopeChain(kC, kNone, out.value())) << "a name no function has";
  RValue one = Real(1);
  // The function's name only stands in while the global is unset; a stored value takes precedence.
  Variable_SetGlobal(kB, kNone, &one);
  EXPECT_TRUE(Variable_GetGlobal(kB, kNone, out.value(), false, false));
  EXPECT_EQ(out->real, 1.0) << "a set global reads as itself";
}

TEST_F(GlobalsTest, GlobalVarFlagsAreReadByUserId) {
  // Asking before the table exists is allowed and answers 0.
  EXPECT_EQ(Variable_IsGlobalVar(100005), 0) << "no table";
  Variable_InitGlobalVarFlags();
  EXPECT_EQ(Variable_GlobalVarFlagCount(), 10000);
  // The flag index is the id less 100000, so entry 5 belongs to id 100005.
  VariableAccess_GlobalVarFlags()[5] = 1;
  EXPECT_EQ(Variable_IsGlobalVar(100005), 1);
  // 99999 would give index -1 and 110000 gives 10000, one past the last flag. The plain 5 is
  // refused although entry 5 is set, because it is an index and not a user id.
  for (int id : {99999, 100000 + 10000, -1, 5}) EXPECT_EQ(Variable_IsGlobalVar(id), 0) << id;
}

TEST_F(GlobalsTest, TheSaveRecordIsByteExact) {
  // With a global count of 1, only slot 0 goes into the record.
  ScopedSwitch globalCount(g_GlobalCount, 1);
  RValue two = Real(2);
  Variable_SetGlobal(0, kNone, &two);
  VariableAccess_ResizeGlobalVarFlags(2);
  // Both flags are written explicitly, so the expected bytes don't depend on what the resize
  // leaves in them.
  VariableAccess_GlobalVarFlags()[0] = 0;
  VariableAccess_GlobalVarFlags()[1] = 1;
  Buffer_Memory buffer(16, BUFFER_KIND_GROW, 1);
  Variable_SaveGlobals(&buffer);
  // All numbers are little-endian and each flag takes four bytes, so the record is 4 + 12 + 4 + 8
  // = 28 bytes. The double 2.0 is seven zero bytes and then 0x40.
  const std::vector<uint8_t> expected = {
      1, 0, 0, 0,                          // global count
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40,  // a real: kind 0, then 2.0
      2, 0, 0, 0,                          // flag count
      0, 0, 0, 0, 1, 0, 0, 0,              // the flags
  };
  EXPECT_EQ(Bytes(buffer), expected);
}

TEST_F(GlobalsTest, GlobalsSurviveASaveAndLoad) {
  // The three globals cover a real, a string and an array, which are each saved in their own form.
  ScopedSwitch globalCount(g_GlobalCount, 3);
  RValue half = Real(1.5);
  Variable_SetGlobal(0, kNone, &half);
  ScopedRValue text;
  RValue_SetString(text.value(), "hello");
  Variable_SetGlobal(1, kNone, text.value());
  SetArray(g_GlobalObject, 2, {4, 5});
  Variable_InitGlobalVarFlags();
  VariableAccess_GlobalVarFlags()[7] = 1;

  Buffer_Memory saved(64, BUFFER_KIND_GROW, 1);
  Variable_SaveGlobals(&saved);
  // Values and flags are wiped after saving, so whatever the checks find must have come from the
  // load.
  for (int i = 0; i < 3; ++i) RValue_SetUndefined(GlobalSlot(i));
  Variable_FreeGlobalVarFlags();

  // Only the used bytes are handed over, so the load has to manage with exactly what was saved.
  Buffer_Memory load(saved.Data(), saved.UsedSize(), 1);
  ASSERT_TRUE(Variable_LoadGlobals(&load));
  EXPECT_EQ(GlobalSlot(0)->real, 1.5);
  EXPECT_STREQ(RValue_GetCString(GlobalSlot(1)), "hello");
  ASSERT_EQ(RValue_Kind(GlobalSlot(2)), RVK_ARRAY);
  ASSERT_EQ(Array_GetLength(GlobalSlot(2)->arr), 2);
  EXPECT_EQ(Array_GetItem(GlobalSlot(2)->arr, 1)->real, 5.0);
  // The flag table had been freed, so the load must also create it again at its saved size.
  EXPECT_EQ(Variable_GlobalVarFlagCount(), 10000);
  EXPECT_EQ(Variable_IsGlobalVar(100007), 1);
  EXPECT_EQ(Variable_IsGlobalVar(100008), 0);
}

TEST_F(GlobalsTest, HostileRecordsAreRefused) {
  ScopedSwitch globalCount(g_GlobalCount, 2);
  ScopedRValue text;
  RValue_SetString(text.value(), "state");
  Variable_SetGlobal(0, kNone, text.value());
  Variable_SetGlobal(1, kNone, text.value());
  VariableAccess_ResizeGlobalVarFlags(3);
  std::memset(VariableAccess_GlobalVarFlags(), 1, 3);
  Buffer_Memory saved(64, BUFFER_KIND_GROW, 1);
  Variable_SaveGlobals(&saved);
  const std::vector<uint8_t> whole = Bytes(saved);

  {
    const CollectedErrors errors;  // the count read from a too-short record is reported
    // Tries every proper prefix, from an empty buffer to one byte short, so a cut inside any field
    // has to be refused.
    for (size_t n = 0; n < whole.size(); ++n) {
      Buffer_Memory cut(whole.data(), static_cast<int32_t>(n), 1);
      EXPECT_FALSE(Variable_LoadGlobals(&cut)) << "cut at " << n;
    }
  }

  // The right count, then a flag count that the bytes left cannot hold.
  std::vector<uint8_t> huge = whole;
  // The record ends with the flag count and three flags of four bytes each, so the count starts 16
  // bytes before the end.
  const size_t flagCountAt = whole.size() - 4 * 3 - 4;
  // Little-endian for 0x7fffffff. At four bytes a flag, the size needed doesn't even fit in 32
  // bits, so a check that multiplies first could wrap round.
  const uint8_t big[] = {0xff, 0xff, 0xff, 0x7f};
  std::memcpy(&huge[flagCountAt], big, 4);
  Buffer_Memory tooMany(huge.data(), static_cast<int32_t>(huge.size()), 1);
  EXPECT_FALSE(Variable_LoadGlobals(&tooMany));
  // The count must be checked before the table is resized, or a refused load would already have
  // lost the three old flags.
  EXPECT_EQ(Variable_GlobalVarFlagCount(), 3) << "the table is left as it was";
  // This is -2 as a signed number, which a check against an upper limit alone would let through.
  const uint8_t negative[] = {0xfe, 0xff, 0xff, 0xff};
  std::memcpy(&huge[flagCountAt], negative, 4);
  Buffer_Memory below(huge.data(), static_cast<int32_t>(huge.size()), 1);
  EXPECT_FALSE(Variable_LoadGlobals(&below));

  // The record was saved with two globals, and the count is now three.
  globalCount.Set(3);
  Buffer_Memory other(whole.data(), static_cast<int32_t>(whole.size()), 1);
  // A record with another global count raises an exception, while a damaged one makes the load
  // return false. The failure line is reached only if nothing was thrown.
  try {
    Variable_LoadGlobals(&other);
    ADD_FAILURE() << "a different count was accepted";
  } catch (const QZVRSException& e) {
    EXPECT_STREQ(e.Message(), "Save game format has changed");
  }
}
