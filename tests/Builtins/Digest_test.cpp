// Base64, MD5, SHA-1 and SHA-256 against the published vectors and against
// the system's own tools on generated data.
#include <cstring>
#include <string>
#include <vector>

#include "Files/Support/Base64.h"
#include "Files/Support/MD5.h"
#include "Files/Support/SHA1.h"
#include "Files/Support/SHA256.h"
#include "ToolRunner.h"

namespace {

// Writes the high half of each byte first and always two digits, so 0x0f becomes "0f" and a digest
// of n bytes gives 2n lowercase characters, the form the vectors and the system tools use.
std::string Hex(const uint8_t* bytes, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += digits[bytes[i] >> 4];
    s += digits[bytes[i] & 15];
  }
  return s;
}

// Fed in pieces of the given size (0: all at once).
std::string Md5(const void* data, size_t n, size_t piece = 0) {
  MD5Context c;
  MD5_Init(&c);
  const auto* p = static_cast<const uint8_t*>(data);
  // A piece as long as the data makes the loop below run once. The 1 keeps the step above zero for
  // empty data.
  if (!piece) piece = n ? n : 1;
  // The last piece is cut to what is left: 26 bytes in pieces of 3 are eight full pieces and one
  // of 2.
  for (size_t at = 0; at < n; at += piece) MD5_Update(&c, p + at, at + piece <= n ? piece : n - at);
  // The loop does nothing for empty data, so this line makes sure that an update of length zero is
  // tried and leaves the digest unchanged.
  if (n == 0) MD5_Update(&c, p, 0);
  MD5_Final(&c);
  return Hex(c.digest, 16);
}

// Works like Md5, with two differences: the context must be finished successfully before its
// digest is fetched, and empty data goes from reset to final with no update in between.
std::string Sha1(const void* data, size_t n, size_t piece = 0) {
  SHA1Context c;
  SHA1_Reset(&c);
  const auto* p = static_cast<const uint8_t*>(data);
  if (!piece) piece = n ? n : 1;
  for (size_t at = 0; at < n; at += piece) SHA1_Update(&c, p + at, at + piece <= n ? piece : n - at);
  EXPECT_EQ(SHA1_Final(&c), 1);
  uint8_t digest[20];
  SHA1_GetDigest(&c, digest);
  return Hex(digest, 20);
}

std::string Encode(const std::string& bytes) {
  // The extra byte is room for the terminating NUL. The result is returned as a C string, which is
  // sound because Base64 text never contains a zero byte.
  std::vector<char> text(size_t(Base64_EncodedLength(int64_t(bytes.size()))) + 1, '?');
  Base64_Encode(bytes.data(), int64_t(bytes.size()), text.data());
  return text.data();
}

std::string Decode(const char* text) {
  // The spare byte keeps the buffer non-empty when the text decodes to nothing.
  std::vector<uint8_t> bytes(size_t(Base64_DecodedSize(text)) + 1);
  int64_t n = Base64_Decode(text, int64_t(bytes.size()), bytes.data(), false);
  // The length comes from the decoder's return value and not from a terminator, since decoded data
  // may hold zero bytes.
  return std::string(reinterpret_cast<char*>(bytes.data()), size_t(n));
}

TEST(Digest, Md5TestSuite) {
  const struct {
    const char* text;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) {
    size_t n = std::strlen(c.text);
    EXPECT_EQ(Md5(c.text, n), c.digest) << c.text;
    // MD5 works on blocks of 64 bytes. Pieces of 63, 64 and 65 end just before, on and just after
    // a block's edge, and pieces of 1 fill the block byte by byte. The 80-character text is the
    // one that crosses a block.
    for (size_t piece : {1u, 3u, 63u, 64u, 65u}) EXPECT_EQ(Md5(c.text, n, piece), c.digest) << c.text << " / " << piece;
  }
}

TEST(Digest, Sha1TestVectors) {
  const struct {
    std::string text;
    const char* digest;
  } cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
      {[] {
         // Eighty times eight characters make 640 bytes, exactly ten blocks, so the padding has to
         // go into a block of its own.
         std::string s;
         for (int i = 0; i < 80; ++i) s += "01234567";
         return s;
       }(),
       "dea356a2cddd90c7a7ecedc5ebb563934f460452"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sha1(c.text.data(), c.text.size()), c.digest);
    // The pieces must not influence the digest. For the million characters, pieces of 55 drift
    // across the block edges and leave a last piece of 45.
    for (size_t piece : {1u, 55u, 64u, 1000u}) EXPECT_EQ(Sha1(c.text.data(), c.text.size(), piece), c.digest);
  }
}

TEST(Digest, Sha1RefusesInputOnceComputed) {
  // Follows one context through its states: finishing twice is allowed and succeeds both times,
  // but an update after finishing marks the context corrupted, and from then on finishing fails.
  SHA1Context c;
  SHA1_Reset(&c);
  SHA1_Update(&c, "abc", 3);
  ASSERT_EQ(SHA1_Final(&c), 1);
  EXPECT_EQ(SHA1_Final(&c), 1) << "a computed context answers again";
  SHA1_Update(&c, "more", 4);
  EXPECT_EQ(c.corrupted, 1);
  EXPECT_EQ(SHA1_Final(&c), 0);
}

TEST(Digest, Base64Rfc4648Vectors) {
  const struct {
    const char* bytes;
    const char* text;
  } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Encode(c.bytes), c.text);
    EXPECT_EQ(Decode(c.text), c.bytes);
  }
  // All 256 byte values, starting with zero, show that nothing is cut at a NUL or changed by sign.
  // 256 leaves a remainder of 1 when divided by 3, so the padded ending is covered too.
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Decode(Encode(all).c_str()), all);
}

TEST(Digest, Base64DecodingStopsAndSizes) {
  // Six characters carry 36 bits, which make four whole bytes; the four bits left over are
  // dropped.
  EXPECT_EQ(Decode("Zm9vYg"), "foob") << "padding is optional";
  EXPECT_EQ(Decode("Zm9v\nYmFy"), "foo") << "decoding stops at the first character outside the alphabet";
  // The space ends the input after "Zm", whose 12 bits hold one whole byte.
  EXPECT_EQ(Decode("Zm 9v"), "f");
  EXPECT_EQ(Base64_DecodedSize(""), 0);
  EXPECT_EQ(Base64_DecodedSize("Zm9v"), 3);
  // Padding does not count towards the size, so the text with "==" and the one without it both
  // give 4.
  EXPECT_EQ(Base64_DecodedSize("Zm9vYg=="), 4);
  EXPECT_EQ(Base64_DecodedSize("Zm9vYg"), 4);
  // The capacity bounds what is written; the terminated form keeps room for its NUL.
  uint8_t out[4] = {9, 9, 9, 9};
  // With a capacity of 3 and a terminator asked for, two bytes and the NUL are written. The count
  // returned leaves out the NUL, and the fourth byte keeps its 9.
  EXPECT_EQ(Base64_Decode("Zm9vYmFy", 3, out, true), 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out)), "fo");
  EXPECT_EQ(out[3], 9);
  // A capacity of 0 has no room even for the NUL, so nothing is decoded.
  EXPECT_EQ(Base64_Decode("Zm9vYmFy", 0, out, true), 0);
}

std::string Sha256(const void* data, size_t n) {
  uint8_t digest[SHA256_DIGEST_BYTES];
  SHA256_Digest(data, n, digest);
  return Hex(digest, sizeof digest);
}

TEST(Digest, Sha256TestVectors) {
  const std::pair<std::string, const char*> cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& [text, digest] : cases) EXPECT_EQ(Sha256(text.data(), text.size()), digest) << text.size();
}

// The same bytes through the system's md5sum, sha1sum and base64.
TEST(Digest, AgreesWithTheSystemTools) {
  SKIP_WITHOUT_TOOL("md5sum");
  SKIP_WITHOUT_TOOL("sha1sum");
  SKIP_WITHOUT_TOOL("base64");
  // The sizes surround the padding limit. Padding takes at least 9 bytes, so 55 bytes still fit in
  // one 64-byte block and 56 need a second.
  for (size_t n : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 1000u, 123457u}) {
    std::vector<uint8_t> bytes = tool_test::Generated(n, uint32_t(n) + 7);
    tool_test::TempFile file(bytes);
    // The tool prints the digest first and the file name after it, so only the 32 hexadecimal
    // digits are kept; SHA-1 has 40.
    std::string md5 = tool_test::RunTool("md5sum " + file.Path()).substr(0, 32);
    std::string sha1 = tool_test::RunTool("sha1sum " + file.Path()).substr(0, 40);
    // With -w 0 the tool neither wraps its output nor ends it with a line break, so the whole
    // output can be compared.
    std::string b64 = tool_test::RunTool("base64 -w 0 " + file.Path());
    // Pieces of 7 and 13 do not divide 64, so the updates keep crossing block edges at changing
    // offsets.
    EXPECT_EQ(Md5(bytes.data(), n, 7), md5) << n;
    EXPECT_EQ(Sha1(bytes.data(), n, 13), sha1) << n;
    EXPECT_EQ(Encode(std::string(bytes.begin(), bytes.end())), b64) << n;
  }
}

// SHA-256 on the block edges, through sha256sum and python's hashlib.
TEST(Digest, Sha256AgreesWithTheSystemTools) {
  SKIP_WITHOUT_TOOL("sha256sum");
  SKIP_WITHOUT_TOOL("python3");
  // 119 and 120 repeat the padding limit one block later: 119 + 9 is exactly two blocks, and 120
  // spills into a third.
  for (size_t n : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u, 123457u}) {
    std::vector<uint8_t> bytes = tool_test::Generated(n, uint32_t(n) + 11);
    tool_test::TempFile file(bytes);
    const std::string sum = tool_test::RunTool("sha256sum " + file.Path()).substr(0, 64);
    const std::string hashlib = tool_test::RunTool(
        "python3 -c \"import hashlib,sys; print(hashlib.sha256(open(sys.argv[1],'rb').read()).hexdigest())\" " +
        file.Path()).substr(0, 64);
    EXPECT_EQ(Sha256(bytes.data(), n), sum) << n;
    // Comparing the two tools with each other shows whether a difference lies in the expected
    // value or in the digest under test.
    EXPECT_EQ(sum, hashlib) << n;
  }
}

}  // namespace
