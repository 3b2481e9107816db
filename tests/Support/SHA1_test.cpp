// SHA-1 against python3's hashlib: every length from 0 to 200 bytes (each
// padding case, one and several blocks) and a large buffer fed whole and in
// uneven pieces, on the processor's SHA instructions where it has them and
// on the portable code forced.
#include "Files/Support/SHA1.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Common/Command.h"
#include "Common/RunnerState.h"

namespace {
constexpr size_t kShortMax = 200;
constexpr size_t kLargeBytes = (3u << 20) + 37;

std::vector<uint8_t> TestBytes() {
  std::vector<uint8_t> bytes(kLargeBytes);
  uint32_t x = 0x9E3779B9u;
  for (auto& b : bytes) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 23);
  return bytes;
}

std::string Hex(const uint8_t digest[20]) {
  char text[41];
  for (int i = 0; i < 20; ++i) std::snprintf(text + 2 * i, 3, "%02x", digest[i]);
  return text;
}

// Pieces of the given sizes in turn, the last one repeated to the end.
std::string Digest(const uint8_t* bytes, size_t n, const std::vector<size_t>& pieces = {}) {
  SHA1Context c;
  SHA1_Reset(&c);
  size_t at = 0;
  for (size_t k = 0; at < n; ++k) {
    size_t take = pieces.empty() ? n : pieces[k < pieces.size() ? k : pieces.size() - 1];
    if (take > n - at) take = n - at;
    SHA1_Update(&c, bytes + at, take);
    at += take;
  }
  EXPECT_EQ(SHA1_Final(&c), 1);
  uint8_t digest[20];
  SHA1_GetDigest(&c, digest);
  return Hex(digest);
}

// hashlib's digests of the prefixes 0..200 and of the whole buffer, a line each.
const std::vector<std::string>& ReferenceDigests() {
  static const std::vector<std::string> lines = [] {
    const std::vector<uint8_t> bytes = TestBytes();
    char path[] = "/tmp/quillory-sha1-XXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0) close(fd);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    int status = 0;
    const std::string out = Test_CommandOutput(
        std::string("python3 -c \"import hashlib,sys; d=open(sys.argv[1],'rb').read(); "
                    "[print(hashlib.sha1(d[:n]).hexdigest()) for n in range(") +
            std::to_string(kShortMax + 1) + ")]; print(hashlib.sha1(d).hexdigest())\" " + path,
        &status);
    std::remove(path);
    std::vector<std::string> result;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
  }();
  return lines;
}

class SHA1Test : public ::testing::TestWithParam<bool> {
 protected:
  ScopedSwitch<bool> m_portable{g_SHA1PortableOnly, GetParam()};
};

TEST_P(SHA1Test, EveryShortLengthMatchesHashlib) {
  const std::vector<std::string>& reference = ReferenceDigests();
  ASSERT_EQ(reference.size(), kShortMax + 2) << "python3 gave no digests";
  const std::vector<uint8_t> bytes = TestBytes();
  for (size_t n = 0; n <= kShortMax; ++n) {
    EXPECT_EQ(Digest(bytes.data(), n), reference[n]) << n << " bytes";
    EXPECT_EQ(Digest(bytes.data(), n, {1}), reference[n]) << n << " bytes, a byte at a time";
  }
}

TEST_P(SHA1Test, ALargeBufferWholeOrInPiecesMatchesHashlib) {
  const std::vector<std::string>& reference = ReferenceDigests();
  ASSERT_EQ(reference.size(), kShortMax + 2) << "python3 gave no digests";
  const std::vector<uint8_t> bytes = TestBytes();
  const std::string& expected = reference.back();
  EXPECT_EQ(Digest(bytes.data(), bytes.size()), expected);
  EXPECT_EQ(Digest(bytes.data(), bytes.size(), {3, 61, 64, 1000, 65537}), expected);
  EXPECT_EQ(Digest(bytes.data(), bytes.size(), {32768}), expected);
}

TEST_P(SHA1Test, ThePortableSwitchDecidesWhichCodeRuns) {
  if (GetParam()) {
    EXPECT_FALSE(SHA1_UsesProcessorInstructions());
  }
  // Where the processor has the instructions the other setting uses them;
  // /proc/cpuinfo says so independently of the runner's own check.
  std::ifstream info("/proc/cpuinfo");
  const std::string text((std::istreambuf_iterator<char>(info)), std::istreambuf_iterator<char>());
  const bool processorHasSha = text.find(" sha_ni") != std::string::npos;
  if (!GetParam()) {
    EXPECT_EQ(SHA1_UsesProcessorInstructions(), processorHasSha);
  }
}

INSTANTIATE_TEST_SUITE_P(BothPaths, SHA1Test, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Portable" : "ProcessorWhereAvailable"; });
}  // namespace
