// Range operations: the two readings of a range, copies that wrap on
// either side, fill in aligned and stride modes, resize, the checksum over
// the capacity, compression and inflation, and file save and load.
#include <zlib.h>

#include <cstring>
#include <string>

#include "BufferTestUtil.h"
#include "Files/Buffer/Buffer_Ranges.h"
#include "Files/Code/Code_Runtime.h"
#include "Values/ValuesTestUtil.h"

using namespace buffer_test;

namespace {

// Tests range operations on buffer objects built directly, without ids or the table. Bytes stored
// through Data() do not count as used, so this helper copies them in and then raises the used
// size, which saving, compressing and used ranges depend on; the bytes must fit the block. The
// tests compare whole blocks afterwards, which also shows which bytes were left alone or zeroed. A
// count of -1 means the rest of the range, and what that range is depends on the operation.
void Put(IBuffer* b, const std::vector<uint8_t>& bytes) {
  std::memcpy(b->Data(), bytes.data(), bytes.size());
  b->RaiseUsedSize(int64_t(bytes.size()));
}

TEST(BufferRange, FillStoresAlignedValuesAndZeroesTheGaps) {
  Buffer_Standard packed(8, BUFFER_KIND_FIXED, 1);
  RValue v = Num(0x0102);
  packed.Fill(0, -1, BUFFER_U16, &v, -1, true);
  EXPECT_EQ(Bytes(&packed), (std::vector<uint8_t>{2, 1, 2, 1, 2, 1, 2, 1}));
  EXPECT_EQ(packed.UsedSize(), 8);

  Buffer_Standard aligned(8, BUFFER_KIND_FIXED, 4);
  // The 0xEE pattern tells a gap that was zeroed from a byte that was not touched.
  std::memset(aligned.Data(), 0xEE, 8);
  RValue seven = Num(7);
  aligned.Fill(0, 8, BUFFER_U8, &seven, -1, true);
  EXPECT_EQ(Bytes(&aligned), (std::vector<uint8_t>{7, 0, 0, 0, 7, 0, 0, 0}));

  Buffer_Standard tail(7, BUFFER_KIND_FIXED, 1);
  std::memset(tail.Data(), 0xEE, 7);
  RValue word = Num(0x04030201);
  // One 4-byte value takes bytes 1 to 4. Two bytes remain, and they keep their old contents
  // instead of getting half a value.
  tail.Fill(1, -1, BUFFER_U32, &word, -1, false);
  EXPECT_EQ(Bytes(&tail), (std::vector<uint8_t>{0xEE, 1, 2, 3, 4, 0xEE, 0xEE})) << "no room for a second value";

  Buffer_Standard strided(8, BUFFER_KIND_FIXED, 1);
  std::memset(strided.Data(), 0xEE, 8);
  // With a stride of 3 the 2-byte values start at 0, 3 and 6, and the bytes between them, 2 and 5,
  // become zero.
  strided.Fill(0, 8, BUFFER_U16, &v, 3, true);
  EXPECT_EQ(Bytes(&strided), (std::vector<uint8_t>{2, 1, 0, 2, 1, 0, 2, 1}));

  Buffer_Standard wrap(4, BUFFER_KIND_WRAP, 1);
  wrap.Fill(3, 4, BUFFER_U16, &v, -1, true);
  EXPECT_EQ(Bytes(&wrap), (std::vector<uint8_t>{1, 2, 1, 2})) << "values that cross the end continue at the start";
  Buffer_Standard outside(4, BUFFER_KIND_FIXED, 1);
  // Offset 4 is already the end of the buffer, and 99 in the next call is no known type. Both
  // calls leave the used size at 0.
  outside.Fill(4, 2, BUFFER_U8, &seven, -1, true);
  outside.Fill(0, 2, 99, &seven, -1, true);
  EXPECT_EQ(outside.UsedSize(), 0);
}

TEST(BufferRange, CopyInWrapsOnEitherSideAndRaisesTheUsedSize) {
  const uint8_t source[] = {1, 2, 3, 4, 5};
  Buffer_Standard wrap(4, BUFFER_KIND_WRAP, 1);
  // Destination offset 6 wraps to 2 in a block of 4, so the three bytes go to 2, 3 and 0, and the
  // end offset is 1.
  EXPECT_EQ(IBuffer_CopyIn(&wrap, source, 5, 0, 3, 6, false, true, false), 1) << "end offset after wrapping";
  EXPECT_EQ(Bytes(&wrap), (std::vector<uint8_t>{3, 0, 1, 2}));
  EXPECT_EQ(wrap.UsedSize(), 4);

  Buffer_Standard fixed(4, BUFFER_KIND_FIXED, 1);
  // Four bytes are asked for but three fit from offset 1. They come from source positions 3, 4 and
  // then 0.
  EXPECT_EQ(IBuffer_CopyIn(&fixed, source, 5, 3, 4, 1, false, false, true), 4);
  EXPECT_EQ(Bytes(&fixed), (std::vector<uint8_t>{0, 4, 5, 1})) << "the source continues at its start";
  // Offset 4 is the end of a buffer that may neither grow nor wrap, so nothing is copied and the
  // answer is -1. An empty source gives the same.
  EXPECT_EQ(IBuffer_CopyIn(&fixed, source, 5, 0, -1, 4, false, false, false), -1);
  EXPECT_EQ(IBuffer_CopyIn(&fixed, source, 0, 0, -1, 0, false, false, false), -1);

  Buffer_Standard grow(0, BUFFER_KIND_GROW, 1);
  EXPECT_EQ(IBuffer_CopyIn(&grow, source, 5, 1, 2, 3, true, false, false), 5);
  EXPECT_EQ(Bytes(&grow), (std::vector<uint8_t>{0, 0, 0, 2, 3}));

  uint8_t block[3] = {};
  EXPECT_EQ(Buffer_CopyRange(block, 3, source, 5, 4, 4, 0, false, true), 3);
  EXPECT_EQ(std::vector<uint8_t>(block, block + 3), (std::vector<uint8_t>{5, 1, 2}));
}

TEST(BufferRange, CopyBetweenBuffersMayGrowTheDestination) {
  Buffer_Standard source(4, BUFFER_KIND_FIXED, 1);
  Put(&source, {9, 8, 7, 6});
  Buffer_Standard destination(0, BUFFER_KIND_GROW, 1);
  source.Copy(1, 2, &destination, 2);
  EXPECT_EQ(Bytes(&destination), (std::vector<uint8_t>{0, 0, 8, 7}));
  // A null destination must simply be ignored; the test passes if the call returns.
  source.Copy(0, -1, nullptr, 0);
}

TEST(BufferRange, ResizeKeepsTheBytesAndResetsAPositionPastTheEnd) {
  Buffer_Standard b(16, BUFFER_KIND_FIXED, 4);
  Put(&b, {1, 2, 3});
  b.Seek(BUFFER_SEEK_START, 10);
  EXPECT_EQ(b.Resize(8), 3);
  // Position 10 is past the new size of 8 and goes back to the start, not to the new end.
  EXPECT_EQ(b.Position(), 0);
  EXPECT_EQ(b.Size(), 8);
  EXPECT_EQ(Bytes(&b), (std::vector<uint8_t>{1, 2, 3, 0, 0, 0, 0, 0}));
  EXPECT_EQ(b.Resize(-1), 3);
  EXPECT_EQ(b.Resize(INT32_MAX), 3) << "too large with its alignment: unchanged";
  EXPECT_EQ(b.Size(), 8);
}

// A buffer grown a few bytes at a time (resizes, and the runner's appends of
// raw bytes) keeps its contents and its size exact, moves its block only a
// few dozen times, reads zero in every byte a regrowth exposes, and gives
// the block back once it is far larger than the size.
TEST(BufferRange, SmallGrowthsAndShrinksMoveTheBlockRarely) {
  Buffer_Standard b(0, BUFFER_KIND_GROW, 8);
  std::vector<uint8_t> model;
  int moves = 0;
  const uint8_t* block = b.m_block;
  for (int i = 0; i < 20000; ++i) {
    if (i % 2 == 0) {
      b.Resize(b.Size() + 3);
      model.insert(model.end(), 3, 0);
      b.Data()[b.Size() - 1] = uint8_t(i);
      model.back() = uint8_t(i);
    } else {
      // Writing through Data() does not move the position, so it is set to the end before the
      // append.
      b.Seek(BUFFER_SEEK_START, b.Size());
      auto byte = uint8_t(i * 7);
      ASSERT_EQ(b.WriteBytes(&byte, 1, 1), 1);
      model.push_back(byte);
    }
    ASSERT_EQ(b.Size(), int32_t(model.size()));
    if (b.m_block != block) ++moves;
    block = b.m_block;
  }
  // The loop adds 40000 bytes in 20000 steps. Growing by a fixed 256 bytes would move the block
  // about 156 times, so the spare room has to grow with the size.
  EXPECT_LE(moves, 40);
  EXPECT_EQ(Bytes(&b), model);
  // A small shrink keeps the bytes past the size out of reach: a regrowth reads zero.
  b.Resize(b.Size() - 100);
  // These 100 bytes held data before the shrink and may still lie in the same block, so the
  // regrowth has to clear them.
  b.Resize(b.Size() + 100);
  model.resize(model.size() - 100);
  model.resize(model.size() + 100, 0);
  EXPECT_EQ(Bytes(&b), model);
  b.Resize(100);
  EXPECT_LE(b.m_blockSize, 100 + 8 + 256) << "a block far larger than the size is given back";
  model.resize(100);
  EXPECT_EQ(Bytes(&b), model);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b.Data()) % 8, 0u);
}

TEST(BufferRange, RangesReadTheUsedSizeOrTheCapacity) {
  Buffer_Standard b(16, BUFFER_KIND_FIXED, 1);
  Put(&b, {1, 2, 3});
  BufferRange used = Buffer_UsedRange(&b, 1, -1);
  EXPECT_EQ(used.offset, 1);
  EXPECT_EQ(used.count, 2);
  BufferRange capacity = Buffer_CapacityRange(&b, 1, -1);
  EXPECT_EQ(capacity.count, 15);
  Buffer_Standard fresh(16, BUFFER_KIND_FIXED, 1);
  // The offset is past the used size of 0, and the count must stop at 0 instead of becoming -5.
  EXPECT_EQ(Buffer_UsedRange(&fresh, 5, -1).count, 0);
  uint8_t* block = nullptr;
  int32_t size = -1;
  // An empty range counts as success with a null block. Size starts at -1 to show that it really
  // is set to 0.
  EXPECT_TRUE(fresh.GetRange(&block, &size, 0, -1, false));
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(size, 0);
  EXPECT_FALSE(fresh.GetRange(nullptr, &size, 0, -1, false));
  Buffer_Standard wrap(8, BUFFER_KIND_WRAP, 1);
  Put(&wrap, {0, 1, 2, 3, 4, 5, 6, 7});
  EXPECT_TRUE(wrap.GetRange(&block, &size, 6, 4, true));
  EXPECT_EQ(std::vector<uint8_t>(block, block + size), (std::vector<uint8_t>{6, 7, 0, 1}));
  // GetRange hands out a block of its own, which the caller frees.
  MemoryManager_Free(block);
}

TEST(BufferRange, TheChecksumCoversTheCapacityWithoutTheFinalInversion) {
  Buffer_Standard b(16, BUFFER_KIND_FIXED, 1);
  Put(&b, {'a', 'b', 'c'});
  ScopedRValue out;
  b.CRC32(out.value(), 0, -1);
  uint8_t whole[16] = {'a', 'b', 'c'};
  // zlib inverts its result at the end, and the ~ undoes that to match the buffer's value. With no
  // bytes, the starting value 0xFFFFFFFF remains, stored as a positive number.
  EXPECT_EQ(out->real, double(~uint32_t(crc32(0, whole, 16)))) << "all 16 bytes, not the 3 written";
  b.CRC32(out.value(), 0, 0);
  EXPECT_EQ(out->real, 4294967295.0);

  Buffer_Standard wrap(8, BUFFER_KIND_WRAP, 1);
  Put(&wrap, {0, 1, 2, 3, 4, 5, 6, 7});
  wrap.CRC32(out.value(), 6, 4);
  const uint8_t across[] = {6, 7, 0, 1};
  EXPECT_EQ(out->real, double(~uint32_t(crc32(0, across, 4))));
}

TEST(BufferRange, CompressedBytesInflateBackAndTruncatedOnesDoNot) {
  Buffer_Standard b(4096, BUFFER_KIND_FIXED, 1);
  for (int i = 0; i < 4096; ++i) b.Data()[i] = uint8_t(i % 7);
  b.RaiseUsedSize(4096);
  int32_t packedSize = 0;
  uint8_t* packed = b.Compress(0, -1, &packedSize);
  ASSERT_NE(packed, nullptr);
  EXPECT_LT(packedSize, 200);
  // The holder takes ownership of the packed block, so it is not freed separately.
  Buffer_Standard holder(packed, packedSize, BUFFER_KIND_FIXED, 1, true);
  // Decompress reads up to the used size, so it is set here. Halving it further down cuts the
  // stream short without touching the bytes.
  holder.m_usedSize = packedSize;
  int32_t size = 0;
  uint8_t* inflated = holder.Decompress(&size);
  ASSERT_EQ(size, 4096);
  EXPECT_EQ(std::memcmp(inflated, b.Data(), 4096), 0);
  MemoryManager_Free(inflated);

  holder.m_usedSize = packedSize / 2;
  ds_test::Capture debug(ds_test::Capture::DEBUG);
  EXPECT_EQ(holder.Decompress(&size), nullptr);
  EXPECT_EQ(debug.Text().rfind("inflate failed with error:", 0), 0u) << debug.Text();
  Buffer_Standard empty(4, BUFFER_KIND_FIXED, 1);
  EXPECT_EQ(empty.Compress(0, -1, &size), nullptr);
  EXPECT_EQ(empty.Decompress(&size), nullptr);
}

class BufferFileTest : public BufferTest {};

TEST_F(BufferFileTest, SaveWritesTheUsedRange) {
  Buffer_Standard b(16, BUFFER_KIND_FIXED, 1);
  EXPECT_TRUE(b.Save("empty.bin", 0, -1));
  EXPECT_TRUE(ReadSaveFile("empty.bin").empty());
  Put(&b, {5, 6, 7});
  // Five bytes are asked for from offset 1, but the used size is 3, so two are written.
  EXPECT_TRUE(b.Save("sub/part.bin", 1, 5));
  EXPECT_EQ(ReadSaveFile("sub/part.bin"), (std::vector<uint8_t>{6, 7})) << "folders are made";
  EXPECT_FALSE(b.Save("../outside.bin", 0, -1)) << "names stay inside the save area";
  EXPECT_FALSE(b.Save("/tmp/absolute.bin", 0, -1));
}

TEST_F(BufferFileTest, LoadTakesWhatFitsOrGrows) {
  WriteReadFile("ten.bin", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  Buffer_Standard fixed(4, BUFFER_KIND_FIXED, 1);
  EXPECT_TRUE(fixed.Load("ten.bin", 0, -1, 2));
  EXPECT_EQ(Bytes(&fixed), (std::vector<uint8_t>{0, 0, 0, 1}));
  Buffer_Standard grow(0, BUFFER_KIND_GROW, 1);
  EXPECT_TRUE(grow.Load("ten.bin", 0, -1, 4));
  EXPECT_EQ(grow.Size(), 14);
  EXPECT_EQ(Bytes(&grow, 0, 5), (std::vector<uint8_t>{0, 0, 0, 0, 0}));
  Buffer_Standard wrap(4, BUFFER_KIND_WRAP, 1);
  // File bytes 7, 8 and 9 go to offset 2, 3 and, after wrapping, 0.
  EXPECT_TRUE(wrap.Load("ten.bin", 7, -1, 2));
  EXPECT_EQ(Bytes(&wrap), (std::vector<uint8_t>{9, 0, 7, 8}));
  EXPECT_FALSE(grow.Load("missing.bin", 0, -1, 0));
  EXPECT_FALSE(grow.Load("http://example.com/ten.bin", 0, -1, 0));

  std::vector<uint8_t> saved = {42};
  Buffer_Standard one(1, BUFFER_KIND_FIXED, 1);
  Put(&one, saved);
  // This puts a second ten.bin in the save area. The load below must give its 42, not the 0 that
  // starts the file in the read folder.
  one.Save("ten.bin", 0, -1);
  Buffer_Standard prefer(1, BUFFER_KIND_FIXED, 1);
  EXPECT_TRUE(prefer.Load("ten.bin", 0, -1, 0));
  EXPECT_EQ(Bytes(&prefer), saved) << "the save area comes before the read folder";
}

}  // namespace
