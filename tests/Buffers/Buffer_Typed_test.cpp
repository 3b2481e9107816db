// Typed reads and writes: the thirteen types and the values they read back
// as, alignment padding (against the wrap offset on wrap buffers), growth,
// wrapping, peek and poke, seeks, fast buffers, and binary16.
#include <cmath>
#include <cstring>
#include <limits>

#include "BufferTestUtil.h"
#include "Values/ValuesTestUtil.h"

using namespace buffer_test;
using values_test::Str;

namespace {

// Position 1 is padded up to 4, the next multiple of the alignment, and the four bytes go to 4 to
// 7, which leaves the position at 8. The 0xAA marks show that padding moves the position without
// clearing what it passes.
TEST(BufferTyped, AlignmentPadsThePositionAndLeavesThePadBytes) {
  Buffer_Standard b(16, BUFFER_KIND_FIXED, 4);
  b.m_data[1] = b.m_data[2] = b.m_data[3] = 0xAA;
  b.Seek(BUFFER_SEEK_START, 1);
  RValue one = Num(1);
  ASSERT_EQ(b.Write(BUFFER_U32, &one), BUFFER_OK);
  EXPECT_EQ(b.Position(), 8);
  EXPECT_EQ(Bytes(&b, 0, 8), (std::vector<uint8_t>{0, 0xAA, 0xAA, 0xAA, 1, 0, 0, 0}));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b.Data()) % 4, 0u) << "the first byte is aligned";
}

// The second value crosses the end of the 6-byte block: 5 and 6 land at offsets 4 and 5, 7 and 8
// at 0 and 1. The wrap offset becomes 6 mod 4 = 2, so position 2 counts as 4, which is already
// aligned. Padding by position alone would move the third value to offset 4.
TEST(BufferTyped, WrapBuffersAlignToTheLogicalStreamOffset) {
  Buffer_Standard b(6, BUFFER_KIND_WRAP, 4);
  RValue first = Num(0x04030201), second = Num(0x08070605);
  b.Write(BUFFER_U32, &first);
  b.Write(BUFFER_U32, &second);
  EXPECT_EQ(Bytes(&b), (std::vector<uint8_t>{7, 8, 3, 4, 5, 6}));
  EXPECT_EQ(b.m_wrapOffset, 2);
  EXPECT_EQ(b.Position(), 2);
  RValue third = Num(0x0C0B0A09);
  b.Write(BUFFER_U32, &third);
  EXPECT_EQ(Bytes(&b), (std::vector<uint8_t>{7, 8, 9, 10, 11, 12})) << "logical offset 8 is block offset 2";
  EXPECT_EQ(b.UsedSize(), 6);
  b.Seek(BUFFER_SEEK_START, 0);
  ScopedRValue v;
  // The read has to begin at block offset 0. With a wrap offset of 2 still in force it would pad
  // to offset 2 and return 0x0A09.
  b.Read(BUFFER_U16, v.value());
  EXPECT_EQ(v->i32, 0x0807);
}

TEST(BufferTyped, GrowBuffersDoubleAndCountWhatIsUsed) {
  Buffer_Standard b(0, BUFFER_KIND_GROW, 1);
  std::vector<int32_t> sizes;
  for (int i = 0; i < 5; ++i) {
    RValue byte = Num(i);
    b.Write(BUFFER_U8, &byte);
    sizes.push_back(b.Size());
  }
  // The first byte takes the empty buffer to 4 bytes and the fifth doubles that to 8. The used
  // size counts the 5 bytes written, not the room.
  EXPECT_EQ(sizes, (std::vector<int32_t>{4, 4, 4, 4, 8}));
  EXPECT_EQ(b.UsedSize(), 5);
}

TEST(BufferTyped, TextsWriteTheirNulOrNot) {
  Buffer_Standard b(16, BUFFER_KIND_FIXED, 1);
  Str abc("abc");
  b.Write(BUFFER_STRING, abc.get());
  EXPECT_EQ(b.Position(), 4);
  b.Write(BUFFER_TEXT, abc.get());
  EXPECT_EQ(b.Position(), 7);
  // The 0 at offset 3 was written by the string. The one at offset 7 is the buffer's own initial
  // zero, since the text stopped at offset 6.
  EXPECT_EQ(Bytes(&b, 0, 8), (std::vector<uint8_t>{'a', 'b', 'c', 0, 'a', 'b', 'c', 0}));
}

TEST(BufferTyped, ATextWithoutNulRunsToTheEndAndPassesIt) {
  const uint8_t bytes[] = {'h', 'e', 'y'};
  Buffer_Memory b(bytes, 3, 1);
  ScopedRValue v;
  ASSERT_EQ(b.Read(BUFFER_TEXT, v.value()), BUFFER_OK);
  EXPECT_STREQ(RValue_GetCString(v.value()), "hey");
  // The position steps over a NUL that is not there: three characters and one more give 4, one
  // beyond the size.
  EXPECT_EQ(b.Position(), 4);
}

TEST(BufferTyped, EveryTypeReadsBackAsItsKind) {
  struct Row {
    int type;
    double written;
    uint32_t kind;
    double read;
  };
  // Integers keep their low bits: 300 as a U8 is 300 - 256 = 44, and 4294967295 as an S32 is -1.
  // As a U32 the same number needs the 64-bit kind, because a signed 32-bit value cannot hold it.
  // An F32 gives back the rounded 0.1f, not 0.1.
  const Row rows[] = {
      {BUFFER_U8, 300, RVK_INT32, 44},          {BUFFER_S8, -1, RVK_INT32, -1},
      {BUFFER_U16, 65535, RVK_INT32, 65535},    {BUFFER_S16, -2, RVK_INT32, -2},
      {BUFFER_U32, 4294967295.0, RVK_INT64, 4294967295.0},
      {BUFFER_S32, 4294967295.0, RVK_INT32, -1}, {BUFFER_F16, 1.5, RVK_REAL, 1.5},
      {BUFFER_F32, 0.1, RVK_REAL, double(0.1f)}, {BUFFER_F64, 0.1, RVK_REAL, 0.1},
      {BUFFER_BOOL, 0.7, RVK_INT32, 1},         {BUFFER_U64, 1e15, RVK_INT64, 1e15},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    Buffer_Standard b(8, BUFFER_KIND_FIXED, 1);
    RValue value = Num(row.written);
    ASSERT_EQ(b.Write(row.type, &value), BUFFER_OK);
    // Alignment 1 adds no padding, so the position after one write is the size of the type itself.
    EXPECT_EQ(b.Position(), Buffer_TypeSize(row.type));
    b.Seek(BUFFER_SEEK_START, 0);
    ScopedRValue v;
    ASSERT_EQ(b.Read(row.type, v.value()), BUFFER_OK);
    ASSERT_EQ(v->kind, row.kind);
    // The kind says which member of the value is filled, so it has to choose the one to read.
    double got = v->kind == RVK_REAL ? v->real : v->kind == RVK_INT64 ? double(v->i64) : double(v->i32);
    EXPECT_EQ(got, row.read);
  }
}

TEST(BufferTyped, ReadsPastTheEndAndUnknownTypes) {
  Buffer_Standard b(4, BUFFER_KIND_FIXED, 1);
  b.Seek(BUFFER_SEEK_START, 2);
  ScopedRValue v;
  EXPECT_EQ(b.Read(BUFFER_U32, v.value()), BUFFER_ERROR_TYPE);
  // A read that does not fit (2 + 4 > 4) and an unknown type return the same code. The value tells
  // them apart: -3 for the first, 0 for the second.
  EXPECT_EQ(v->real, -3);
  EXPECT_EQ(b.Read(14, v.value()), BUFFER_ERROR_TYPE);
  EXPECT_EQ(v->real, 0);
  RValue x = Num(1);
  EXPECT_EQ(b.Write(BUFFER_U32, &x), BUFFER_ERROR_NO_ROOM);
  EXPECT_EQ(b.Write(0, &x), BUFFER_ERROR_TYPE);
  // None of the four failures moves the position, so a caller can go on from where it was.
  EXPECT_EQ(b.Position(), 2);
}

TEST(BufferTyped, SeeksFromEachBase) {
  Buffer_Standard b(10, BUFFER_KIND_FIXED, 1);
  EXPECT_EQ(b.Seek(BUFFER_SEEK_END, 3), 7);
  EXPECT_EQ(b.Seek(BUFFER_SEEK_END, 20), 0);
  EXPECT_EQ(b.Seek(BUFFER_SEEK_START, -5), 0);
  // Seeks stop at 0 below but not at the size above: position 14 is accepted in a buffer of 10
  // bytes.
  EXPECT_EQ(b.Seek(BUFFER_SEEK_RELATIVE, 14), 14);
  EXPECT_EQ(b.Seek(7, 3), 14) << "another base leaves the position";

  Buffer_Standard w(6, BUFFER_KIND_WRAP, 4);
  // 13 is two turns of 6 and 1 more. The two turns add 12 to the wrap offset, and 12 mod 4 is 0.
  EXPECT_EQ(w.Seek(BUFFER_SEEK_RELATIVE, 13), 1);
  EXPECT_EQ(w.m_wrapOffset, (6 + 6) % 4);
  EXPECT_EQ(w.Seek(BUFFER_SEEK_RELATIVE, -3), 4);
  EXPECT_EQ(w.m_wrapOffset, 2) << "one turn back takes 6 mod 4 off again";
}

TEST(BufferTyped, PeekAndPokeWorkAtAbsoluteOffsets) {
  Buffer_Standard b(4, BUFFER_KIND_FIXED, 4);
  RValue v = Num(0x0201);
  // Poke ignores the alignment of 4: the two bytes go to offsets 1 and 2 exactly, and the used
  // size reaches 3 while the position stays at 0.
  b.Poke(1, BUFFER_U16, &v);
  EXPECT_EQ(b.Position(), 0);
  EXPECT_EQ(b.UsedSize(), 3);
  EXPECT_EQ(Bytes(&b), (std::vector<uint8_t>{0, 1, 2, 0}));
  // Offset 3 has room for one byte of the two, and nothing is written, not even the half that
  // fits. A negative offset is dropped as well.
  b.Poke(3, BUFFER_U16, &v);
  b.Poke(-1, BUFFER_U8, &v);
  EXPECT_EQ(Bytes(&b), (std::vector<uint8_t>{0, 1, 2, 0}));
  ScopedRValue out;
  b.Peek(1, BUFFER_U16, out.value());
  EXPECT_EQ(out->i32, 0x0201);
  RValue_SetUndefined(out.value());
  b.Peek(3, BUFFER_U16, out.value());
  EXPECT_EQ(out->kind, RVK_UNDEFINED);

  Buffer_Standard w(4, BUFFER_KIND_WRAP, 1);
  RValue word = Num(0x04030201);
  // On a wrap buffer offset 7 is 7 mod 4 = 3, so the 1 lands in the last byte and 2, 3, 4 continue
  // from the start.
  w.Poke(7, BUFFER_U32, &word);
  EXPECT_EQ(Bytes(&w), (std::vector<uint8_t>{2, 3, 4, 1}));
  w.Peek(3, BUFFER_U32, out.value());
  EXPECT_EQ(out->i64, 0x04030201);
}

TEST(BufferTyped, FastBuffersCarryBytesOnly) {
  Buffer_Fast b(2, 1);
  // Nine bits are set, so only the low byte, 0xFF, can be stored. It comes back as the real 255,
  // not as an INT32 like a U8 from the standard buffer.
  RValue v = Num(0x1FF);
  EXPECT_EQ(b.Write(BUFFER_U16, &v), BUFFER_ERROR_NOT_ACCEPTED);
  EXPECT_EQ(b.Position(), 0);
  EXPECT_EQ(b.Write(BUFFER_U8, &v), BUFFER_OK);
  EXPECT_EQ(b.Write(BUFFER_U8, &v), BUFFER_OK);
  EXPECT_EQ(b.Write(BUFFER_U8, &v), BUFFER_ERROR_NO_ROOM);
  EXPECT_EQ(b.UsedSize(), 2);
  b.Seek(BUFFER_SEEK_START, 0);
  ScopedRValue out;
  EXPECT_EQ(b.Read(BUFFER_U8, out.value()), BUFFER_OK);
  EXPECT_EQ(out->real, 255);
  EXPECT_EQ(b.Read(BUFFER_S16, out.value()), BUFFER_ERROR_NOT_ACCEPTED);
  EXPECT_EQ(RValue_Kind(out.value()), static_cast<uint32_t>(RVK_REAL)) << "a refused type reads 0";
  EXPECT_EQ(out->real, 0);
  EXPECT_EQ(b.Position(), 1);
  b.Peek(5, BUFFER_U8, out.value());
  EXPECT_EQ(out->real, 0);
}

TEST(BufferTyped, StreamBytesAndTextsForNativeCallers) {
  Buffer_Standard b(0, BUFFER_KIND_GROW, 1);
  // The count returned is in bytes: 2 times 3.
  EXPECT_EQ(b.WriteBytes("abcdef", 2, 3), 6);
  EXPECT_EQ(b.Size(), 6) << "grown to exactly what is needed";
  b.WriteString(nullptr);
  // A null string is written as the byte 4 and a NUL, which reads back as the one-character text
  // below. ReadString hands over a block that the caller has to free.
  EXPECT_EQ(Bytes(&b, 6, 2), (std::vector<uint8_t>{4, 0}));
  b.Seek(BUFFER_SEEK_START, 6);
  char* text = b.ReadString();
  EXPECT_STREQ(text, "\x04");
  MemoryManager_Free(text);
  b.Seek(BUFFER_SEEK_END, 0);
  EXPECT_EQ(b.ReadString(), nullptr) << "past the end";

  Buffer_Standard w(4, BUFFER_KIND_WRAP, 1);
  w.Seek(BUFFER_SEEK_START, 3);
  EXPECT_EQ(w.WriteBytes("xyz", 1, 3), 3);
  EXPECT_EQ(Bytes(&w), (std::vector<uint8_t>{'y', 'z', 0, 'x'}));
  uint8_t out[6] = {};
  w.Seek(BUFFER_SEEK_START, 3);
  EXPECT_EQ(w.ReadBytes(out, 1, 6), 6);
  // Six bytes from a block of four go round: offsets 3, 0, 1, 2, 3, 0. The length is given because
  // the fourth byte is a NUL.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 6), std::string("xyz\0xy", 6));
  EXPECT_EQ(b.ReadBytes(out, int64_t(1) << 40, 1 << 30), 0) << "a size that overflows reads nothing";
}

// With a size of 0 there is no turn to take off, so wrapping by division or by repeated
// subtraction would fault or never finish. Each call has to notice the empty block first.
TEST(BufferTyped, AWrapBufferOfNoBytesEndsEveryOperation) {
  Buffer_Standard w(0, BUFFER_KIND_WRAP, 4);
  RValue v = Num(1);
  ScopedRValue out;
  EXPECT_EQ(w.Write(BUFFER_U32, &v), BUFFER_ERROR_NO_ROOM);
  EXPECT_EQ(w.Read(BUFFER_U32, out.value()), BUFFER_ERROR_TYPE);
  w.Poke(3, BUFFER_U8, &v);
  w.Seek(BUFFER_SEEK_RELATIVE, -9);
  EXPECT_EQ(w.WriteBytes("ab", 1, 2), 0);
}

TEST(BufferTyped, HalvesRoundToNearestWithTiesAwayFromZero) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Row {
    double value;
    uint16_t half;
  };
  // Just above 1 the halves are 1/1024 apart, so 1 + 1/2048 is a tie and goes up to 0x3C01;
  // rounding ties to even would give 0x3C00. 65520 is the tie between 65504, the largest finite
  // half, and 65536, so it becomes infinity.
  const Row rows[] = {
      {0.0, 0x0000},        {-0.0, 0x8000},       {1.0, 0x3C00},        {-2.0, 0xC000},
      {65504.0, 0x7BFF},    {65520.0, 0x7C00},    {1e10, 0x7C00},       {-1e10, 0xFC00},
      {1.0 + 1.0 / 2048, 0x3C01} /* halfway rounds up */,                {1.0 + 1.0 / 4096, 0x3C00},
      {std::ldexp(1.0, -24), 0x0001},            {std::ldexp(1.0, -25), 0x0001} /* tie away */,
      {std::ldexp(1.0, -26), 0x0000},            {std::ldexp(1.0, -14), 0x0400},
      {double(inf), 0x7C00},                     {std::nan(""), 0x7E00},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Buffer_FloatToHalf(row.value), row.half) << row.value;
  }
  EXPECT_EQ(Buffer_FloatToHalf(-std::nan("")), 0xFE00);
  // Zeros of both signs, subnormals and infinities all have to survive the round trip. The counter
  // has 32 bits because a 16-bit one could never reach 0x10000.
  for (uint32_t h = 0; h < 0x10000; ++h) {
    if ((h & 0x7C00) == 0x7C00 && (h & 0x3FF)) continue;  // NaNs
    ASSERT_EQ(Buffer_FloatToHalf(Buffer_HalfToFloat(uint16_t(h))), h) << h;
  }
  EXPECT_TRUE(std::isnan(Buffer_HalfToFloat(0x7E00)));
  EXPECT_EQ(Buffer_HalfToFloat(0x0001), std::ldexp(1.0f, -24));
}

TEST(BufferTyped, KeptAlignmentsArePowersOfTwo) {
  struct Row {
    int32_t asked, kept;
  };
  // A request is rounded up to the next power of two and held between 1 and 512: 3 gives 4, 300
  // gives 512, 1024 is cut to 512 and 0 is raised to 1.
  const Row rows[] = {{1, 1}, {3, 4}, {8, 8}, {300, 512}, {511, 512}, {512, 512}, {1024, 512}, {0, 1}};
  for (const Row& row : rows) EXPECT_EQ(Buffer_KeptAlignment(row.asked), row.kept) << row.asked;
}

}  // namespace
