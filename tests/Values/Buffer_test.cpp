// The in-memory buffer and the byte stream the serialisers write into.
#include <cstring>
#include <string>

#include "Files/Buffer/Buffer_Memory.h"
#include "Files/Buffer/CStream.h"
#include "Platform/MemoryManager/MemoryManager.h"
#include "ValuesTestUtil.h"

using namespace values_test;

namespace {

// Padding comes before a write, not after it. The string and its NUL end at 2; the u32 then moves
// up to 4, the next multiple of the alignment, and ends at 8.
TEST(BufferMemory, AlignmentPadsThePositionAndLeavesThePadding) {
  Buffer_Memory buffer(16, BUFFER_KIND_FIXED, 4);
  Str x("x");
  ASSERT_EQ(buffer.Write(BUFFER_STRING, x.get()), BUFFER_OK);
  EXPECT_EQ(buffer.Position(), 2);
  RValue one = Int32(1);
  ASSERT_EQ(buffer.Write(BUFFER_U32, &one), BUFFER_OK);
  EXPECT_EQ(buffer.Position(), 8);
  const uint8_t expected[8] = {'x', 0, 0, 0, 1, 0, 0, 0};
  EXPECT_EQ(std::memcmp(buffer.Data(), expected, 8), 0);
  // The used size includes the two padding bytes but not the rest of the 16 allocated.
  EXPECT_EQ(buffer.UsedSize(), 8);
}

// Every write here finds the buffer full and forces growth: 0 to 4, 4 to 8, then the 8-byte value
// at position 8 needs 16.
TEST(BufferMemory, GrowBuffersDoubleFromFour) {
  Buffer_Memory buffer(0, BUFFER_KIND_GROW, 1);
  RValue v = Int32(7);
  buffer.Write(BUFFER_S32, &v);
  EXPECT_EQ(buffer.Size(), 4);
  buffer.Write(BUFFER_S32, &v);
  EXPECT_EQ(buffer.Size(), 8);
  buffer.Write(BUFFER_U64, &v);
  EXPECT_EQ(buffer.Size(), 16);
  EXPECT_EQ(buffer.UsedSize(), 16);
}

// A refused write leaves the position alone, so a smaller one can still follow. Of 6 bytes the f64
// needs 8; the first u32 fits and leaves 2, too few for the second.
TEST(BufferMemory, FixedBuffersRefuseWritesThatDoNotFit) {
  Buffer_Memory buffer(6, BUFFER_KIND_FIXED, 1);
  RValue v = Real(1);
  EXPECT_EQ(buffer.Write(BUFFER_F64, &v), BUFFER_ERROR_NO_ROOM);
  EXPECT_EQ(buffer.Position(), 0);
  EXPECT_EQ(buffer.Write(BUFFER_U32, &v), BUFFER_OK);
  EXPECT_EQ(buffer.Write(BUFFER_U32, &v), BUFFER_ERROR_NO_ROOM);
}

TEST(BufferMemory, ReadsByType) {
  const uint8_t bytes[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'o', 'k', 0, 'z'};
  Buffer_Memory buffer(bytes, sizeof bytes, 1);
  ScopedRValue v;
  EXPECT_EQ(buffer.Read(BUFFER_U32, v.value()), BUFFER_OK);
  // The value comes back as an int64, because 4294967295 does not fit an int32.
  ExpectValue(v.value(), I64(4294967295LL), "u32 zero-extends");
  EXPECT_EQ(buffer.Read(BUFFER_S32, v.value()), BUFFER_OK);
  ExpectValue(v.value(), I32(-1), "s32");
  EXPECT_EQ(buffer.Read(BUFFER_STRING, v.value()), BUFFER_OK);
  ExpectValue(v.value(), S("ok"), "string");
  EXPECT_EQ(buffer.Read(BUFFER_STRING, v.value()), BUFFER_OK);
  ExpectValue(v.value(), S("z"), "string without NUL runs to the end");
  // The position steps over a closing NUL even where there is none, so it ends at 13 in a buffer
  // of 12 bytes.
  EXPECT_EQ(buffer.Position(), int32_t(sizeof bytes) + 1);
  // Reading past the end and reading an unknown type return the same code; only the value left in
  // the result, -3 or 0, tells them apart.
  EXPECT_EQ(buffer.Read(BUFFER_S32, v.value()), BUFFER_ERROR_TYPE);
  ExpectValue(v.value(), R(-3), "past the end");
  EXPECT_EQ(buffer.Read(99, v.value()), BUFFER_ERROR_TYPE);
  ExpectValue(v.value(), R(0), "a type no buffer carries");
}

// An offset from the end counts backwards: 10 - 3 = 7. Positions below 0 become 0, but one past
// the end is kept, as 12 is here, and BytesLeft then gives 0 rather than -2.
TEST(BufferMemory, Seeks) {
  Buffer_Memory buffer(10, BUFFER_KIND_FIXED, 1);
  EXPECT_EQ(buffer.Seek(BUFFER_SEEK_END, 3), 7);
  EXPECT_EQ(buffer.Seek(BUFFER_SEEK_END, 20), 0);
  EXPECT_EQ(buffer.Seek(BUFFER_SEEK_START, -5), 0);
  EXPECT_EQ(buffer.Seek(BUFFER_SEEK_RELATIVE, 12), 12);
  EXPECT_EQ(buffer.BytesLeft(), 0);
  EXPECT_EQ(buffer.Seek(BUFFER_SEEK_RELATIVE, -20), 0);
  EXPECT_EQ(buffer.BytesLeft(), 10);
}

// From size 0 doubling gives nothing, so the 5 bytes needed decide; the sixth byte then doubles 5
// to 10. A null source or a zero length writes nothing.
TEST(Stream, GrowsToTwiceItsSizeOrWhatIsNeeded) {
  CStream stream(0);
  EXPECT_EQ(stream.Write("12345", 5), 5);
  EXPECT_EQ(stream.GetSize(), 5);
  EXPECT_EQ(stream.Write("6", 1), 1);
  EXPECT_EQ(stream.GetSize(), 10);
  EXPECT_EQ(stream.Write(nullptr, 3), 0);
  EXPECT_EQ(stream.Write("x", 0), 0);
}

TEST(Stream, TypedWritesAndReadsAreLittleEndian) {
  CStream stream(0);
  stream.WriteInt32(1);
  stream.WriteInt64(-2);
  stream.WriteReal(2.5);
  stream.WriteString("abc");
  stream.WriteString(nullptr);
  const uint8_t head[] = {1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(stream.GetData(), head, sizeof head), 0);
  // "abc" takes 7 bytes, a 4-byte count and the characters without a NUL; a null string is just a
  // count of 0.
  EXPECT_EQ(stream.GetPosition(), 4 + 8 + 8 + 7 + 4);

  stream.Seek(0, 0);
  EXPECT_EQ(stream.ReadInt32(), 1);
  EXPECT_EQ(stream.ReadInt64(), -2);
  EXPECT_EQ(stream.ReadReal(), 2.5);
  // ReadString returns a new NUL-terminated block that the caller must free with
  // MemoryManager_Free.
  char* text = stream.ReadString();
  EXPECT_STREQ(text, "abc");
  MemoryManager_Free(text);
  EXPECT_EQ(stream.ReadString(), nullptr) << "a count of 0 gives null";
}

// Unlike Buffer_Memory, this Seek adds the offset to the end: 10 - 4 = 6. Origin 0x10001 counts as
// 1, the current position, giving 7.
TEST(Stream, ShortReadsGiveZeroWithoutMoving) {
  CStream stream(10);
  EXPECT_EQ(stream.Seek(-4, 2), 6);
  EXPECT_EQ(stream.Seek(1, 0x10001), 7) << "only the low 16 bits of the origin count";
  EXPECT_EQ(stream.ReadInt32(), 0);
  EXPECT_EQ(stream.ReadInt64(), 0);
  EXPECT_EQ(stream.GetPosition(), 7);
  uint8_t out[8];
  // A raw read takes the 3 bytes that are left and moves, where the typed reads above refused.
  EXPECT_EQ(stream.Read(out, 8), 3);
  EXPECT_EQ(stream.GetPosition(), 10);
}

TEST(Stream, ReadStringTakesOnlyWhatTheStreamHolds) {
  CStream stream(0);
  stream.WriteInt32(-1);  // a count of 4294967295
  stream.Write("ab", 2);
  stream.Seek(0, 0);
  // The count is cut to the 4 bytes after it: 'a', 'b' and two zeros.
  char* text = stream.ReadString();
  EXPECT_STREQ(text, "ab");
  EXPECT_EQ(stream.GetPosition(), 8) << "the block grew to 8 bytes; its zero tail is copied too";
  MemoryManager_Free(text);

  CStream shortCount(0);
  shortCount.Write("\x02", 1);  // fewer than 4 bytes: they are the count's low bytes
  shortCount.Seek(0, 0);
  // The count is 2 but no bytes follow, which gives an empty block, not the null of a zero count,
  // and it still has to be freed.
  char* none = shortCount.ReadString();
  EXPECT_STREQ(none, "");
  EXPECT_EQ(shortCount.GetPosition(), 1);
  MemoryManager_Free(none);
}

// CStream does not pull a negative position up to 0 as Buffer_Memory does. Both the raw and the
// typed write must then leave the size and the zeroed bytes as they were.
TEST(Stream, APositionBeforeTheStartWritesNothing) {
  CStream stream(4);
  stream.Seek(-8, 0);
  EXPECT_EQ(stream.Write("abcd", 4), 0);
  stream.WriteInt32(5);
  EXPECT_EQ(stream.GetSize(), 4);
  const uint8_t zeros[4] = {};
  EXPECT_EQ(std::memcmp(stream.GetData(), zeros, 4), 0);
}

}  // namespace
