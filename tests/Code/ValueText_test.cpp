// The printable text of values, and the texts messages are built in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Files/Code/Array.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Common/ErrorText.h"
#include "Common/RunnerState.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

std::string TextOf(const RValue* v) {
  ScopedTextAccumulator acc(1);
  RValue_AppendText(acc.get(), v);
  std::string out(acc.text(), static_cast<size_t>(acc.get()->pos - acc.text()));
  EXPECT_EQ(std::strlen(acc.text()), out.size()) << "the write position sits on the NUL";
  return out;
}

// An array of values, owned by the test.
struct TestArray {
  RefDynamicArrayOfRValue* arr = Array_Create();
  RValue value = RValue_MakeUnset();
  TestArray() { RValue_SetArray(&value, arr); }
  ~TestArray() {
    RValue_Release(&value);
    delete arr;
  }
  RValue* At(int i) {
    if (i >= arr->m_length) Array_SetLength(arr, i + 1);
    return Array_GetItem(arr, i);
  }
};

TEST(ValueTextTest, Reals) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {3.0, "3"},
      {3.5, "3.50"},
      {-0.0, "0"},
      {-2.125, "-2.12"},  // an exact tie: the formatter rounds to even
      {2.675, "2.67"},    // just below 2.675 in binary
      {0.001, "0.00"},
      {1e15, "1000000000000000"},
      {1e20, "100000000000000000000.00"},
      {9223372036854775808.0, "9223372036854775808.00"},
      {-9223372036854775808.0, "-9223372036854775808"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::nan(""), "NaN"},
  };
  for (const Case& c : cases) {
    RValue v = RValue_MakeReal(c.value);
    EXPECT_EQ(TextOf(&v), c.text) << c.value;
  }
}

TEST(ValueTextTest, OtherScalarKinds) {
  RValue v = RValue_MakeUnset();
  struct Case {
    void (*set)(RValue*);
    const char* text;
  } cases[] = {
      {[](RValue* x) { RValue_SetBool(x, false); }, "0"},
      {[](RValue* x) { RValue_SetBool(x, true); }, "1"},
      {[](RValue* x) { RValue_SetInt32(x, -17); }, "-17"},
      {[](RValue* x) { RValue_SetInt64(x, INT64_MIN); }, "-9223372036854775808"},
      {[](RValue* x) { RValue_SetUndefined(x); }, "undefined"},
      {[](RValue* x) { RValue_SetPointer(x, nullptr, false); }, "null"},
      {[](RValue* x) { RValue_SetString(x, "plain"); }, "plain"},
      {[](RValue* x) { RValue_SetString(x, nullptr); }, ""},
      {[](RValue* x) { RValue_SetUndefined(x); x->kind = RVK_NULL; }, ""},
      {[](RValue* x) { RValue_SetUndefined(x); x->kind = RVK_VEC3; }, ""},
  };
  for (const Case& c : cases) {
    c.set(&v);
    EXPECT_EQ(TextOf(&v), c.text) << RValue_KindName(&v);
  }
  // A pointer prints as the C library's "%p" prints it.
  void* pointer = reinterpret_cast<void*>(uintptr_t{0xABCDEF0});
  char expected[32];
  std::snprintf(expected, sizeof expected, "%p", pointer);
  RValue_SetPointer(&v, pointer, false);
  EXPECT_EQ(TextOf(&v), expected);
  RValue_Release(&v);
}

TEST(ValueTextTest, ArraysQuoteTheirStringsAndNest) {
  TestArray inner, outer;
  RValue_SetString(inner.At(0), "abc");
  *inner.At(1) = RValue_MakeReal(2);
  *outer.At(0) = RValue_MakeReal(1);
  RValue_CopyConstruct(outer.At(1), &inner.value);
  RValue_CopyConstruct(outer.At(2), &inner.value);  // side by side, not nested: printed twice
  EXPECT_EQ(TextOf(&inner.value), "[ \"abc\",2 ]");
  EXPECT_EQ(TextOf(&outer.value), "[ 1,[ \"abc\",2 ],[ \"abc\",2 ] ]");
  EXPECT_EQ(TextOf(inner.At(0)), "abc") << "a string alone is not quoted";

  TestArray empty;
  EXPECT_EQ(TextOf(&empty.value), "[  ]");
}

TEST(ValueTextTest, ArrayHoldingItselfWarnsAtTheInnerOccurrence) {
  TestArray self;
  *self.At(0) = RValue_MakeReal(5);
  RValue_CopyConstruct(self.At(1), &self.value);
  EXPECT_EQ(TextOf(&self.value), "[ 5,\"Warning: recursive array found\" ]");
  // The visited list is empty again, so the next print is complete.
  EXPECT_EQ(TextOf(&self.value), "[ 5,\"Warning: recursive array found\" ]");
  RValue_SetUndefined(self.At(1));
}

// Arrays nested past the depth limit print as far as it, the first one past
// it as the recursion warning; a nesting deeper than the stack could take in
// calls prints the same, and the next print is whole again.
TEST(ValueTextTest, NestingPastTheDepthLimitEndsInTheWarning) {
  const int limit = VALUE_TEXT_MAX_DEPTH;
  for (int depth : {limit, limit + 1, 50000}) {
    std::vector<RefDynamicArrayOfRValue*> chain;  // innermost first
    RValue inner = RValue_MakeReal(7);
    for (int i = 0; i < depth; ++i) {
      RefDynamicArrayOfRValue* arr = Array_Create();
      Array_SetLength(arr, 1);
      *Array_GetItem(arr, 0) = inner;
      inner = RValue_MakeUnset();
      RValue_SetArray(&inner, arr);
      chain.push_back(arr);
    }
    const int shown = std::min(depth, limit);
    const std::string middle = depth > limit ? "\"Warning: recursive array found\"" : "7";
    std::string expected;
    for (int i = 0; i < shown; ++i) expected += "[ ";
    expected += middle;
    for (int i = 0; i < shown; ++i) expected += " ]";
    EXPECT_EQ(TextOf(&inner), expected) << depth;
    RValue innermost = RValue_MakeUnset();
    RValue_SetArray(&innermost, chain.front());
    EXPECT_EQ(TextOf(&innermost), "[ 7 ]") << "nothing is left open";
    RValue_Release(&innermost);
    RValue_Release(&inner);
    // Outermost first: each array's element still names a live one.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) delete *it;
  }
}

// An array holding the one before it twice, nested `levels` times: its
// text doubles with each level, the arrays themselves do not.
struct SharedNesting {
  std::vector<RefDynamicArrayOfRValue*> arrays;  // innermost first
  RValue value = RValue_MakeReal(12345);
  explicit SharedNesting(int levels) {
    for (int i = 0; i < levels; ++i) {
      RefDynamicArrayOfRValue* arr = Array_Create();
      Array_SetLength(arr, 2);
      *Array_GetItem(arr, 0) = value;
      RValue_CopyConstruct(Array_GetItem(arr, 1), &value);
      value = RValue_MakeUnset();
      RValue_SetArray(&value, arr);
      arrays.push_back(arr);
    }
  }
  ~SharedNesting() {
    RValue_Release(&value);
    for (auto it = arrays.rbegin(); it != arrays.rend(); ++it) delete *it;
  }
};

// The text of a value that shares its children is written once per path to
// them: 2^50 leaves here. The walk stops at the longest string (lowered to
// 4,096 bytes) with the joins' error; while errors are suppressed it stops
// all the same, leaving the whole prefix the text had.
TEST(ValueTextTest, ASharedValueStopsAtTheLongestString) {
  const ScopedStringLimit limit(4096);
  SharedNesting shared(50);
  ScopedTextAccumulator acc(16);
  EXPECT_EQ(Test_ErrorText([&] { RValue_AppendText(acc.get(), &shared.value); }),
            "unable to add strings: 4099 bytes would pass the longest string (4096 bytes)");
  const std::string prefix(acc.text());
  EXPECT_EQ(prefix.size(), 4094u);  // the next number, 5 bytes, did not fit
  EXPECT_EQ(prefix.substr(0, 4), "[ [ ");
  g_SuppressRuntimeErrors = true;
  ScopedTextAccumulator quiet(16);
  RValue_AppendText(quiet.get(), &shared.value);
  EXPECT_TRUE(g_RuntimeErrorPending);
  RuntimeError_Reset();
  EXPECT_EQ(std::string(quiet.text()), prefix);
  SharedNesting small(3);
  EXPECT_EQ(TextOf(&small.value), "[ [ [ 12345,12345 ],[ 12345,12345 ] ],[ [ 12345,12345 ],[ 12345,12345 ] ] ]");
}

TEST(ValueTextTest, UnsetRaisesAndLeavesThePrinterClean) {
  TestArray arr;
  *arr.At(0) = RValue_MakeUnset();
  EXPECT_THROW(TextOf(&arr.value), QZVRSException);
  RValue s = RValue_MakeUnset();
  RValue_SetString(&s, "after");
  EXPECT_EQ(TextOf(&s), "after") << "no quote depth left behind by the error";
  RValue_Release(&s);

  const CollectedErrors errors;
  EXPECT_EQ(TextOf(&arr.value), "[  ]");
  EXPECT_TRUE(errors.Raised());
}

TEST(ValueTextTest, KindNames) {
  const char* names[] = {"number", "string",    "array", "ptr",  "vec3",  "undefined", "struct", "int32",
                         "vec4",   "vec44",     "int64", "accessor", "null", "bool", "iterator"};
  RValue v = RValue_MakeUnset();
  for (uint32_t kind = 0; kind <= RVK_ITERATOR; ++kind) {
    v.kind = kind | RVK_MARK_MAP;
    EXPECT_STREQ(RValue_KindName(&v), names[kind]);
  }
  v.kind = RVK_UNSET;
  EXPECT_STREQ(RValue_KindName(&v), "unknown");
  RefDynamicArrayOfRValue holder;  // any object; kind 5 is not a method
  v.kind = RVK_OBJECT;
  v.obj = &holder;
  EXPECT_STREQ(RValue_KindName(&v), "struct");
  holder.m_objectKind = OBJECT_KIND_SCRIPTREF;
  EXPECT_STREQ(RValue_KindName(&v), "method");
}

TEST(RecursionGuardTest, KeepsAddressOrderAndRefusesAMismatchedPop) {
  struct Capture : tagIConsole {
    std::string text;
    void Write(const char* t) override { text += t; }
  } capture;
  tagIConsole* old = Console_SetDebug(&capture);
  char objects[12];
  int order[12] = {5, 1, 11, 0, 7, 3, 9, 2, 10, 4, 8, 6};  // past the first capacity of 10
  int indices[12];
  for (int i = 0; i < 12; ++i) indices[i] = RecursionGuard_Push(&objects[order[i]]);
  EXPECT_EQ(indices[1], 0);  // objects[1] went before objects[5]
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(RecursionGuard_Contains(&objects[i]));
  RecursionGuard_Pop(0, &objects[5]);  // index 0 holds objects[0] now
  EXPECT_EQ(capture.text, "This should not happen\n");
  EXPECT_TRUE(RecursionGuard_Contains(&objects[5]));
  for (int i = 11; i >= 0; --i) RecursionGuard_Pop(i, &objects[i]);
  EXPECT_FALSE(RecursionGuard_Contains(&objects[3]));
  Console_SetDebug(old);
}

TEST(TextTest, DuplicateAndConcat) {
  EXPECT_EQ(String_Duplicate(nullptr), nullptr);
  EXPECT_EQ(String_Concat(nullptr, nullptr), nullptr);
  struct Case {
    const char *a, *b, *joined;
  } cases[] = {{nullptr, "x", "x"}, {"x", nullptr, "x"}, {"ab", "cd", "abcd"}, {"", "", ""}};
  for (const Case& c : cases) {
    char* joined = String_Concat(c.a, c.b);
    ASSERT_NE(joined, nullptr);
    EXPECT_STREQ(joined, c.joined);
    EXPECT_NE(joined, c.a);
    EXPECT_NE(joined, c.b);
    MemoryManager_Free(joined);
  }
}

TEST(TextTest, LengthBoundedAndIntegers) {
  EXPECT_EQ(Text_LengthBounded("abc\0def", 7), 3);
  EXPECT_EQ(Text_LengthBounded("abcdef", 4), 4);
  struct Case {
    int32_t value;
    int radix;
    const char* text;
  } cases[] = {{0, 10, "0"},   {-42, 10, "-42"},         {255, 16, "ff"},
               {5, 2, "101"},  {-1, 16, "ffffffff"},     {INT32_MIN, 10, "-2147483648"}};
  char buffer[40];
  for (const Case& c : cases) EXPECT_STREQ(Text_FromInt(c.value, buffer, c.radix), c.text);
}

TEST(TextTest, BufferGrowsByItsRuleAndAppendsValues) {
  TextBuffer b{};
  TextBuffer_Append(&b, nullptr);
  EXPECT_EQ(b.data, nullptr);
  TextBuffer_Append(&b, "abcd");  // capacity 0: (4 + 1) * 3 / 2 = 7
  EXPECT_EQ(b.capacity, 7);
  TextBuffer_Append(&b, "ef");  // 3 > 7 - 4 - 1: 7 * 3 / 2 = 10
  EXPECT_EQ(b.capacity, 10);
  TextBuffer_Append(&b, "0123456789");  // 10 * 3 / 2 = 15 < 17, so 17 * 3 / 2 = 25
  EXPECT_EQ(b.capacity, 25);
  RValue v = RValue_MakeReal(2.5);
  TextBuffer_AppendValue(&b, &v);
  EXPECT_STREQ(b.data, "abcdef01234567892.50");
  EXPECT_EQ(b.length, 20);
  EXPECT_THROW(TextBuffer_AppendValue(&b, &g_UndefinedValue), QZVRSException);
  EXPECT_EQ(b.length, 20);
  TextBuffer_Free(&b);
  EXPECT_EQ(b.data, nullptr);
  EXPECT_EQ(b.capacity, 0);
}

TEST(TextTest, AccumulatorGrowsKeepingItsText) {
  TextAccumulator acc = TextAccumulator_Make(4);
  Text_AppendGrow(&acc, "abc");  // needs 4: fits
  EXPECT_EQ(acc.capacity, 4);
  Text_AppendGrow(&acc, "de");  // needs 6: max(8, 7)
  EXPECT_EQ(acc.capacity, 8);
  Text_AppendGrow(&acc, std::string(20, 'z').c_str());  // needs 26: max(16, 27)
  EXPECT_EQ(acc.capacity, 27);
  EXPECT_EQ(std::string(acc.start), "abcde" + std::string(20, 'z'));
  EXPECT_EQ(acc.pos - acc.start, 25);
  TextAccumulator_Free(&acc);
}

// The accumulator grows to what the text needs up to the longest string
// (lowered here to 40 bytes). An append past it raises the joins' error and
// leaves the accumulator full: every later append is refused without a
// word, so that what it holds is a whole prefix, never a text with a piece
// missing from its middle.
TEST(TextTest, AccumulatorStopsAtTheLongestStringWithTheJoinsError) {
  const ScopedStringLimit limit(40);
  ScopedTextAccumulator acc(4);
  const std::string fits = std::string(30, 'a') + std::string(10, 'b');
  EXPECT_EQ(Test_ErrorText([&] {
              Text_AppendGrow(acc.get(), fits.substr(0, 30).c_str());
              Text_AppendGrow(acc.get(), fits.substr(30).c_str());
            }),
            "");
  EXPECT_EQ(std::string(acc.text()), fits);
  EXPECT_EQ(Test_ErrorText([&] { Text_AppendGrow(acc.get(), "c"); }),
            "unable to add strings: 41 bytes would pass the longest string (40 bytes)");
  EXPECT_TRUE(acc.get()->full);
  EXPECT_EQ(Test_ErrorText([&] { Text_AppendGrow(acc.get(), ""); }), "");
  EXPECT_EQ(std::string(acc.text()), fits);
  EXPECT_EQ(acc.get()->pos - acc.get()->start, 40);
}

// The message buffer grows to what the text needs up to the longest string
// (lowered here to 40 bytes); an append past it raises the joins' error,
// answers false and leaves the buffer as it was.
TEST(TextTest, BufferStopsAtTheLongestStringWithTheJoinsError) {
  const ScopedStringLimit limit(40);
  TextBuffer b{};
  const std::string fits = std::string(30, 'a') + std::string(10, 'b');
  EXPECT_EQ(Test_ErrorText([&] {
              EXPECT_TRUE(TextBuffer_Append(&b, fits.substr(0, 30).c_str()));
              EXPECT_TRUE(TextBuffer_Append(&b, fits.substr(30).c_str()));
            }),
            "");
  EXPECT_EQ(std::string(b.data), fits);
  EXPECT_EQ(Test_ErrorText([&] { EXPECT_FALSE(TextBuffer_Append(&b, "c")); }),
            "unable to add strings: 41 bytes would pass the longest string (40 bytes)");
  EXPECT_EQ(std::string(b.data), fits);
  EXPECT_EQ(b.length, 40);
  EXPECT_LE(b.capacity, 41) << "never more than the longest string and its NUL";
  TextBuffer_Free(&b);
}

TEST(StringTest, SetStringReleasesAndCreateStringLeavesFlags) {
  RValue v = RValue_MakeUnset();
  RValue_SetString(&v, "first");
  RValue other = RValue_MakeUnset();
  RValue_CopyConstruct(&other, &v);
  v.flags = RVF_WRITABLE;
  RValue_SetString(&v, "second");  // releases "first", flags back to 0
  EXPECT_EQ(v.flags, 0u);
  EXPECT_EQ(other.str->refs.load(), 1);
  EXPECT_EQ(v.str->length, 6);
  RValue fresh;
  fresh.flags = RVF_ENUMERABLE;
  RValue_CreateString(&fresh, nullptr);
  EXPECT_EQ(fresh.flags, static_cast<uint32_t>(RVF_ENUMERABLE));
  EXPECT_EQ(fresh.str->text, nullptr);
  EXPECT_EQ(fresh.str->length, 0);
  EXPECT_EQ(RValue_GetCString(&fresh), nullptr);
  EXPECT_EQ(RValue_GetCString(&g_UndefinedValue), nullptr);
  for (RValue* x : {&v, &other, &fresh}) RValue_Release(x);
}

}  // namespace
