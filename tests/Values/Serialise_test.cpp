// The buffer and stream forms of values: exact bytes, round trips, and
// buffers that no writer produced.
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Common/RunnerState.h"
#include "Files/Buffer/Buffer_Memory.h"
#include "Files/Buffer/CStream.h"
#include "Files/Code/Code_Serialise.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "ValuesTestUtil.h"

using namespace values_test;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
Bytes Le64(uint64_t v) {
  Bytes b = Le32(uint32_t(v)), h = Le32(uint32_t(v >> 32));
  b.insert(b.end(), h.begin(), h.end());
  return b;
}
Bytes RealBytes(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  return Le64(bits);
}
Bytes Text(const char* t, bool nul) {
  Bytes b(t, t + std::strlen(t));
  if (nul) b.push_back(0);
  return b;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// What a buffer holds: the bytes up to its used size.
Bytes Written(const Buffer_Memory& b) { return Bytes(b.Data(), b.Data() + b.UsedSize()); }
Bytes Written(const CStream& s) { return Bytes(s.GetData(), s.GetData() + s.GetPosition()); }

Bytes ToBuffer(const RValue* v, int32_t alignment = 1) {
  Buffer_Memory buffer(0, BUFFER_KIND_GROW, alignment);
  RValue_WriteToBuffer(v, &buffer);
  return Written(buffer);
}

Bytes ToStream(const RValue* v) {
  CStream stream(0);
  WriteValue(&stream, v);
  return Written(stream);
}

// Reads one value back from bytes; arrays read go to the arena.
RValue ReadBack(const Bytes& bytes, ArrayArena* arena, bool* whole = nullptr, int32_t alignment = 1) {
  Buffer_Memory buffer(bytes.data(), int32_t(bytes.size()), alignment);
  RValue v;
  v.flags = 0x5A;  // the reader leaves the flags word alone
  bool ok = RValue_ReadFromBuffer(&v, &buffer);
  if (whole) *whole = ok;
  EXPECT_EQ(v.flags, 0x5Au);
  if (!ok) {
    EXPECT_EQ(buffer.BytesLeft(), 0) << "a rejected read leaves the buffer at its end";
  }
  arena->Adopt(v);
  return v;
}

TEST(BufferForm, ScalarsAsExactBytes) {
  Str text("hi");
  const struct {
    const char* label;
    RValue value;
    Bytes bytes;
  } cases[] = {
      {"real 2.5", Real(2.5), Cat({Le32(0), RealBytes(2.5)})},
      {"bool", Bool(true), Cat({Le32(13), RealBytes(1.0)})},
      {"string", *text.get(), Cat({Le32(1), Text("hi", true)})},
      {"null string", Make(RVK_STRING), Cat({Le32(1), Bytes{0}})},
      {"ptr", Ptr(reinterpret_cast<void*>(0x123456789ULL)), Cat({Le32(3), Le64(0x123456789ULL)})},
      {"int32", Int32(-2), Cat({Le32(7), Le32(0xFFFFFFFEu)})},
      {"int64", Int64(-3), Cat({Le32(10), Le64(uint64_t(-3))})},
      {"undefined", Undefined(), Le32(5)},
      {"struct", Obj(nullptr), Le32(6)},
      {"unset", Unset(), Le32(0xFFFFFF)},
      {"vec3", Make(RVK_VEC3), Le32(4)},
      {"marked real", Make(RVK_REAL | RVK_MARK_LIST, 0x4008000000000000ULL), Le32(0x40000000)},
  };
  for (const auto& c : cases) EXPECT_EQ(ToBuffer(&c.value), c.bytes) << c.label;
}

TEST(BufferForm, TheBufferAlignsEachItem) {
  RValue v = Real(2.5);
  EXPECT_EQ(ToBuffer(&v, 8), Cat({Le32(0), Bytes(4, 0), RealBytes(2.5)}));
  ArrayArena arena;
  bool whole = false;
  RValue back = ReadBack(ToBuffer(&v, 8), &arena, &whole, 8);
  ExpectValue(&back, R(2.5), "aligned read");
  EXPECT_TRUE(whole);
}

TEST(BufferForm, ScalarsRoundTrip) {
  const Spec cases[] = {R(2.5),  R(-0.0), B(false), S("text"), S(""), I32(-7), I64(std::numeric_limits<int64_t>::min()),
                        U(),     K(RVK_OBJECT), K(RVK_NULL), K(RVK_VEC44)};
  ArrayArena arena;
  for (const Spec& s : cases) {
    RValue v = Build(s);
    RValue back = ReadBack(ToBuffer(&v), &arena);
    ExpectValue(&back, s, "round trip of kind " + std::to_string(s.kind));
    RValue_Release(&v);
  }
}

TEST(BufferForm, AnArrayOfTwoStrings) {
  ScopedSwitch arrayOwner(g_ArrayOwner);
  ArrayArena arena;
  Str a("a"), bc("bc");
  RValue* array = arena.Make({*a.get(), *bc.get()});
  Bytes bytes = ToBuffer(array);
  EXPECT_EQ(bytes, Cat({Le32(2), Le32(2), Le32(1), Text("a", true), Le32(1), Text("bc", true)}));

  arrayOwner.Set(77);
  RValue back = ReadBack(bytes, &arena);
  arrayOwner.Set(0);
  ASSERT_EQ(back.kind, static_cast<uint32_t>(RVK_ARRAY));
  ASSERT_NE(back.arr, array->arr);
  EXPECT_EQ(back.arr->m_refs, 1);
  EXPECT_EQ(back.arr->m_owner, 0);
  ASSERT_EQ(Array_GetLength(back.arr), 2);
  ExpectValue(Array_GetItem(back.arr, 0), S("a"), "first");
  ExpectValue(Array_GetItem(back.arr, 1), S("bc"), "second");
  EXPECT_EQ(Array_GetItem(back.arr, 1)->str->refs.load(), 1);
}

TEST(BufferForm, NullArrayIsWrittenEmptyAndReadBackAsANewArray) {
  RValue nullArray = Make(RVK_ARRAY);
  Bytes bytes = ToBuffer(&nullArray);
  EXPECT_EQ(bytes, Cat({Le32(2), Le32(0)}));
  ArrayArena arena;
  RValue back = ReadBack(bytes, &arena);
  ASSERT_NE(back.arr, nullptr);
  EXPECT_EQ(Array_GetLength(back.arr), 0);
}

TEST(BufferForm, PointersReadBackNullAndTheReaderStaysInStep) {
  ArrayArena arena;
  int target = 0;
  RValue* array = arena.Make({Ptr(&target), Int32(7)});
  RValue back = ReadBack(ToBuffer(array), &arena);
  ASSERT_EQ(Array_GetLength(back.arr), 2);
  EXPECT_EQ(Array_GetItem(back.arr, 0)->kind, static_cast<uint32_t>(RVK_PTR));
  EXPECT_EQ(Array_GetItem(back.arr, 0)->ptr, nullptr);
  ExpectValue(Array_GetItem(back.arr, 1), I32(7), "after the pointer");
}

TEST(BufferForm, NestedValuesRoundTrip) {
  ArrayArena arena;
  Str word("word");
  RValue* inner = arena.Make({Int64(-1), *word.get(), Undefined()});
  RValue* empty = arena.Make({});
  RValue* outer = arena.Make({Real(1.5), *inner, *empty, Bool(true), *inner});
  RValue back = ReadBack(ToBuffer(outer), &arena);
  ASSERT_EQ(Array_GetLength(back.arr), 5);
  ExpectValue(Array_GetItem(back.arr, 0), R(1.5), "0");
  RefDynamicArrayOfRValue* first = Array_GetItem(back.arr, 1)->arr;
  RefDynamicArrayOfRValue* second = Array_GetItem(back.arr, 4)->arr;
  ASSERT_NE(first, second) << "each occurrence reads back as its own array";
  for (RefDynamicArrayOfRValue* a : {first, second}) {
    ASSERT_EQ(Array_GetLength(a), 3);
    ExpectValue(Array_GetItem(a, 0), I64(-1), "inner 0");
    ExpectValue(Array_GetItem(a, 1), S("word"), "inner 1");
    ExpectValue(Array_GetItem(a, 2), U(), "inner 2");
  }
  EXPECT_EQ(Array_GetLength(Array_GetItem(back.arr, 2)->arr), 0);
  ExpectValue(Array_GetItem(back.arr, 3), B(true), "3");
}

TEST(BufferForm, AnArrayThatHoldsItselfIsWrittenEmptyWhereItRecurs) {
  ArrayArena arena;
  RValue* self = arena.Make({Real(0), Int32(5)});
  RValue_CopyOver(Array_GetItem(self->arr, 0), self);
  Bytes bytes = ToBuffer(self);
  EXPECT_EQ(bytes, Cat({Le32(2), Le32(2), Le32(2), Le32(0), Le32(7), Le32(5)}));
  EXPECT_EQ(ToStream(self), Cat({Le32(2), Le32(2), Le32(2), Le32(0), Le32(7), Le32(5)}));
  RValue_SetUndefined(Array_GetItem(self->arr, 0));  // break the cycle before the arena frees it
}

// A chain of arrays, each holding the next; the innermost holds the int32 1.
RValue* Chain(ArrayArena* arena, int depth) {
  RValue* v = arena->Make({Int32(1)});
  for (int i = 1; i < depth; ++i) v = arena->Make({*v});
  return v;
}

int ChainDepth(const RValue* v) {
  int depth = 0;
  while (RValue_Kind(v) == RVK_ARRAY) {
    ++depth;
    if (Array_GetLength(v->arr) == 0) break;
    v = Array_GetItem(v->arr, 0);
  }
  return depth;
}

TEST(BufferForm, NestingIsBoundedInBothDirections) {
  ArrayArena arena;
  RValue* deep = Chain(&arena, SERIALISE_MAX_DEPTH + 40);
  bool whole = false;
  RValue back = ReadBack(ToBuffer(deep), &arena, &whole);
  EXPECT_TRUE(whole) << "what the writer writes, the reader reads";
  EXPECT_EQ(ChainDepth(&back), SERIALISE_MAX_DEPTH + 1) << "the arrays past the bound are written empty";

  RValue* fits = Chain(&arena, SERIALISE_MAX_DEPTH);
  RValue same = ReadBack(ToBuffer(fits), &arena, &whole);
  EXPECT_TRUE(whole);
  EXPECT_EQ(ChainDepth(&same), SERIALISE_MAX_DEPTH);
}

TEST(HostileBuffer, DeepNestingEndsTheReadWithoutExhaustingTheStack) {
  Bytes bytes;
  for (int i = 0; i < 100000; ++i)
    for (const Bytes& part : {Le32(2), Le32(1)}) bytes.insert(bytes.end(), part.begin(), part.end());
  for (const Bytes& part : {Le32(7), Le32(1)}) bytes.insert(bytes.end(), part.begin(), part.end());
  ArrayArena arena;
  bool whole = true;
  RValue back = ReadBack(bytes, &arena, &whole);
  EXPECT_FALSE(whole);
  EXPECT_EQ(ChainDepth(&back), SERIALISE_MAX_DEPTH + 1);
}

TEST(HostileBuffer, CountsLargerThanTheBytesLeftEndTheRead) {
  const struct {
    const char* label;
    Bytes bytes;
  } cases[] = {
      {"huge count", Cat({Le32(2), Le32(0x7FFFFFFF), Le32(5)})},
      {"count one above what fits", Cat({Le32(2), Le32(3), Le32(5), Le32(5)})},
      // Each count fits on its own, but the inner array's elements and the
      // outer one's still to come cannot both.
      {"counts that fit only one at a time", Cat({Le32(2), Le32(3), Le32(2), Le32(3), Bytes(12, 0)})},
  };
  for (const auto& c : cases) {
    ArrayArena arena;
    bool whole = true;
    RValue back = ReadBack(c.bytes, &arena, &whole);
    EXPECT_FALSE(whole) << c.label;
    EXPECT_EQ(back.kind, static_cast<uint32_t>(RVK_ARRAY)) << c.label;
  }
  ArrayArena arena;
  bool whole = false;
  RValue exact = ReadBack(Cat({Le32(2), Le32(2), Le32(5), Le32(5)}), &arena, &whole);
  EXPECT_TRUE(whole) << "a count that the bytes can hold is read";
  EXPECT_EQ(Array_GetLength(exact.arr), 2);
}

TEST(HostileBuffer, NegativeCountsReadAsEmptyArrays) {
  ArrayArena arena;
  bool whole = false;
  RValue back = ReadBack(Cat({Le32(2), Le32(0xFFFFFFFF)}), &arena, &whole);
  EXPECT_TRUE(whole);
  EXPECT_EQ(Array_GetLength(back.arr), 0);
}

TEST(HostileBuffer, EveryTruncationOfAValidBufferReadsSafely) {
  ArrayArena arena;
  Str text("truncate me");
  RValue* inner = arena.Make({Real(2.5), Int64(9)});
  RValue* outer = arena.Make({*text.get(), *inner, Int32(3), Ptr(nullptr), Real(4)});
  Bytes bytes = ToBuffer(outer);
  for (size_t n = 0; n < bytes.size(); ++n) {
    ArrayArena reads;
    ReadBack(Bytes(bytes.begin(), bytes.begin() + long(n)), &reads);
  }
  bool whole = false;
  RValue full = ReadBack(bytes, &arena, &whole);
  EXPECT_TRUE(whole);
  EXPECT_EQ(Array_GetLength(full.arr), 5);
}

TEST(HostileBuffer, KindWordsOutsideTheTableReadNothingMore) {
  ArrayArena arena;
  // Reading an empty buffer gives the buffer's default for the kind: -3.
  RValue empty = ReadBack({}, &arena);
  EXPECT_EQ(empty.kind, 0xFFFFFFFDu);
  EXPECT_EQ(empty.bits, 0u);
  RValue marked = ReadBack(Cat({Le32(0x40000002), Le32(9)}), &arena);
  EXPECT_EQ(marked.kind, 0x40000002u);
  EXPECT_EQ(marked.arr, nullptr) << "a marked array word carries no payload";
  RValue unset = ReadBack(Le32(0xFFFFFF), &arena);
  EXPECT_EQ(unset.kind, static_cast<uint32_t>(RVK_UNSET));
  RValue strayObject = ReadBack(Le32(6), &arena);
  EXPECT_EQ(strayObject.kind, static_cast<uint32_t>(RVK_OBJECT));
  EXPECT_EQ(strayObject.obj, nullptr);
}

TEST(HostileBuffer, AStringWithoutNulRunsToTheEnd) {
  ArrayArena arena;
  RValue s = ReadBack(Cat({Le32(1), Text("abc", false)}), &arena);
  ExpectValue(&s, S("abc"), "unterminated");
}

// Captures the debug console.
struct CapturedConsole : tagIConsole {
  std::string text;
  void Write(const char* t) override { text += t; }
};

TEST(StreamForm, ExactBytes) {
  ArrayArena arena;
  Str abc("abc"), empty("");
  RValue* array = arena.Make({Int32(1), *arena.Make({})});
  const struct {
    const char* label;
    RValue value;
    Bytes bytes;
  } cases[] = {
      {"string abc", *abc.get(), Cat({Le32(1), Le32(3), Text("abc", false)})},
      {"empty string", *empty.get(), Cat({Le32(1), Le32(0)})},
      {"null string", Make(RVK_STRING), Cat({Le32(1), Le32(0)})},
      {"real", Real(2.5), Cat({Le32(0), RealBytes(2.5)})},
      {"bool", Bool(false), Cat({Le32(13), RealBytes(0.0)})},
      {"marked real", Make(RVK_REAL | RVK_MARK_MAP, 0x4008000000000000ULL), Cat({Le32(0), RealBytes(3.0)})},
      {"int32", Int32(-2), Cat({Le32(7), Le32(0xFFFFFFFEu)})},
      {"int64", Int64(1LL << 40), Cat({Le32(10), Le64(1ULL << 40)})},
      {"ptr", Ptr(reinterpret_cast<void*>(0x123456789ULL)), Cat({Le32(3), Le64(0x123456789ULL)})},
      {"undefined", Undefined(), Le32(5)},
      {"array", *array, Cat({Le32(2), Le32(2), Le32(7), Le32(1), Le32(2), Le32(0)})},
      {"null array", Make(RVK_ARRAY), Cat({Le32(2), Le32(0)})},
  };
  for (const auto& c : cases) EXPECT_EQ(ToStream(&c.value), c.bytes) << c.label;
}

TEST(StreamForm, UnsupportedKindsWriteTheirKindAndADebugLine) {
  CapturedConsole console;
  tagIConsole* saved = Console_SetDebug(&console);
  RValue unset = Unset();
  EXPECT_EQ(ToStream(&unset), Le32(0xFFFFFF));
  RValue object = Obj(nullptr);
  EXPECT_EQ(ToStream(&object), Le32(6));
  RValue markedNull = Make(RVK_NULL | RVK_MARK_LIST);
  EXPECT_EQ(ToStream(&markedNull), Le32(RVK_NULL));
  Console_SetDebug(saved);
  EXPECT_EQ(console.text,
            "Attempting to WriteValue for unsupported type 16777215\n"
            "Attempting to WriteValue for unsupported type 6\n"
            "Attempting to WriteValue for unsupported type 1073741836\n");
}

}  // namespace
