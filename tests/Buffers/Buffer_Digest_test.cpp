// Digests over the capacity, base64 over the used size, and the buffers
// that base64 text makes.
#include <string>

#include "BufferTestUtil.h"

using namespace buffer_test;

namespace {

// Checks the digests, the base64 encoder and the two base64 decoders through the builtins. With a
// count of -1 the digests run to the end of the capacity while base64 stops at the used size, so
// the same short text gives different coverage in each. Known digests of "abc" serve as the
// reference.
class BufferDigestTest : public BufferTest {};

TEST_F(BufferDigestTest, DigestsOfTheWholeBlock) {
  double id = Call("buffer_create", {3, BUFFER_KIND_FIXED, 1}).Real();
  Call("buffer_write", {id, BUFFER_TEXT, "abc"});
  EXPECT_EQ(Call("buffer_md5", {id, 0, -1}).Text(), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Call("buffer_sha1", {id, 0, -1}).Text(), "a9993e364706816aba3e25717850c26c9cd0d89d");

  double wide = Call("buffer_create", {16, BUFFER_KIND_FIXED, 1}).Real();
  Call("buffer_write", {wide, BUFFER_TEXT, "abc"});
  EXPECT_NE(Call("buffer_md5", {wide, 0, -1}).Text(), "900150983cd24fb0d6963f7d28e17f72") << "16 bytes, not 3";
  EXPECT_EQ(Call("buffer_md5", {wide, 0, 3}).Text(), "900150983cd24fb0d6963f7d28e17f72");
  // A count of 0 digests no bytes and gives the MD5 of empty input, unlike -1, which takes the
  // rest of the buffer.
  EXPECT_EQ(Call("buffer_md5", {wide, 0, 0}).Text(), "d41d8cd98f00b204e9800998ecf8427e");

  double wrap = Call("buffer_create", {8, BUFFER_KIND_WRAP, 1}).Real();
  Call("buffer_poke", {wrap, 6, BUFFER_TEXT, "ab"});
  Call("buffer_poke", {wrap, 0, BUFFER_TEXT, "c"});
  EXPECT_EQ(Call("buffer_md5", {wrap, 6, 3}).Text(), "900150983cd24fb0d6963f7d28e17f72") << "bytes 6, 7, 0";

  double none = Call("buffer_create", {0, BUFFER_KIND_GROW, 1}).Real();
  EXPECT_TRUE(Call("buffer_md5", {none, 0, -1}).IsUndefined()) << "a buffer of no bytes leaves the result";
}

TEST_F(BufferDigestTest, Base64CoversTheUsedBytesOnly) {
  double id = Call("buffer_create", {16, BUFFER_KIND_FIXED, 1}).Real();
  // Nothing is written yet, so the 16 bytes of capacity encode to an empty text.
  EXPECT_EQ(Call("buffer_base64_encode", {id, 0, -1}).Text(), "");
  Call("buffer_write", {id, BUFFER_TEXT, "hello"});
  EXPECT_EQ(Call("buffer_base64_encode", {id, 0, -1}).Text(), "aGVsbG8=");
  EXPECT_EQ(Call("buffer_base64_encode", {id, 1, 3}).Text(), "ZWxs");
}

TEST_F(BufferDigestTest, DecodingMakesAGrowBufferOrFillsOne) {
  double made = Call("buffer_base64_decode", {"aGVsbG8="}).Real();
  ASSERT_GE(made, 0);
  EXPECT_EQ(Call("buffer_get_type", {made}).Real(), BUFFER_KIND_GROW);
  EXPECT_EQ(Call("buffer_get_size", {made}).Real(), 5);
  EXPECT_EQ(BufferOf(made)->UsedSize(), 5);
  EXPECT_EQ(Call("buffer_read", {made, BUFFER_TEXT}).Text(), "hello");
  // Empty and undecodable text both answer -1 rather than the id of an empty buffer.
  EXPECT_EQ(Call("buffer_base64_decode", {""}).Real(), -1);
  EXPECT_EQ(Call("buffer_base64_decode", {"!!"}).Real(), -1);

  double into = Call("buffer_create", {6, BUFFER_KIND_FIXED, 1}).Real();
  // The text lacks its closing "=" and still decodes. Its 5 bytes start at offset 2 of 6, so the
  // last one is dropped.
  Call("buffer_base64_decode_ext", {into, "aGVsbG8", 2});
  EXPECT_EQ(Bytes(BufferOf(into)), (std::vector<uint8_t>{0, 0, 'h', 'e', 'l', 'l'})) << "cut at the end";
  EXPECT_EQ(ErrorOf("buffer_base64_decode_ext", {9, "aGVsbG8", 0}), "Illegal Buffer Index 9");
}

}  // namespace
