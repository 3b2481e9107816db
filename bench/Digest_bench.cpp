// MD5 and SHA-1 over 64 MiB, against md5sum and sha1sum, SHA-1 against
// OpenSSL's libcrypto in the same process, and CRC-32 (the hash of texts and
// maps) against zlib's crc32 on the same bytes in memory.
// The tools are
// commands, so both sides are timed on the same file as well: the runner's
// digests read it in 32 KiB blocks as a command does, the tools run as a
// whole process (its start-up alone is timed on an empty file). The
// in-memory figures hash the same bytes already in memory. Each benchmark
// runs once untimed before it is timed, so no figure holds a cold first pass.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Files/Support/CRC32.h"
#include "Files/Support/MD5.h"
#include "Files/Support/SHA1.h"

namespace {
constexpr size_t kBytes = 64u << 20;
constexpr size_t kReadBlock = 32u << 10;

const std::vector<uint8_t>& Data() {
  static std::vector<uint8_t> data = [] {
    std::vector<uint8_t> d(kBytes);
    uint32_t x = 12345;
    for (auto& b : d) b = static_cast<uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
    return d;
  }();
  return data;
}

std::string TempFile(const std::vector<uint8_t>& bytes) {
  char name[] = "/tmp/quillory-bench-XXXXXX";
  int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  std::ofstream(name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return name;
}

// The same bytes in a file, and an empty one, for the tools; removed at exit
// (the names are never destroyed, so the removal still reads them).
const std::string& DataFile() {
  static const std::string* path = [] {
    auto* name = new std::string(TempFile(Data()));
    std::atexit([] { std::remove(DataFile().c_str()); });
    return name;
  }();
  return *path;
}

const std::string& EmptyFile() {
  static const std::string* path = [] {
    auto* name = new std::string(TempFile({}));
    std::atexit([] { std::remove(EmptyFile().c_str()); });
    return name;
  }();
  return *path;
}

struct Md5 {
  MD5Context c;
  Md5() { MD5_Init(&c); }
  void Update(const uint8_t* p, size_t n) { MD5_Update(&c, p, n); }
  uint32_t Finish() {
    MD5_Final(&c);
    return c.digest[0];
  }
};

struct Sha1 {
  SHA1Context c;
  Sha1() { SHA1_Reset(&c); }
  void Update(const uint8_t* p, size_t n) { SHA1_Update(&c, p, n); }
  uint32_t Finish() {
    SHA1_Final(&c);
    return c.intermediateHash[0];
  }
};

// The peer: OpenSSL's SHA-1 (its own processor-specific code).
struct OpenSslSha1 {
  EVP_MD_CTX* c = EVP_MD_CTX_new();
  OpenSslSha1() { EVP_DigestInit_ex(c, EVP_sha1(), nullptr); }
  ~OpenSslSha1() { EVP_MD_CTX_free(c); }
  OpenSslSha1(const OpenSslSha1&) = delete;
  OpenSslSha1& operator=(const OpenSslSha1&) = delete;
  void Update(const uint8_t* p, size_t n) { EVP_DigestUpdate(c, p, n); }
  uint32_t Finish() {
    unsigned char digest[20];
    EVP_DigestFinal_ex(c, digest, nullptr);
    return uint32_t(digest[0]) << 24 | uint32_t(digest[1]) << 16 | uint32_t(digest[2]) << 8 | digest[3];
  }
};

// The runner's sum is the complement of the usual CRC-32, zlib's.
struct Crc32 {
  uint32_t c = 0xFFFFFFFFu;
  void Update(const uint8_t* p, size_t n) { c = CRC32_Update(c, p, static_cast<int64_t>(n)); }
  uint32_t Finish() const { return ~c; }
};

struct ZlibCrc32 {
  uLong c = crc32(0L, Z_NULL, 0);
  void Update(const uint8_t* p, size_t n) { c = crc32_z(c, p, n); }
  uint32_t Finish() const { return static_cast<uint32_t>(c); }
};

template <typename Digest>
uint32_t HashMemory() {
  Digest d;
  d.Update(Data().data(), Data().size());
  return d.Finish();
}

template <typename Digest>
uint32_t HashFile(std::vector<uint8_t>* block) {
  Digest d;
  const int fd = open(DataFile().c_str(), O_RDONLY);
  ssize_t n;
  while ((n = read(fd, block->data(), block->size())) > 0) d.Update(block->data(), static_cast<size_t>(n));
  close(fd);
  return d.Finish();
}

void SetBytes(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

template <typename Digest>
void InMemory(benchmark::State& state) {
  benchmark::DoNotOptimize(HashMemory<Digest>());
  for (auto _ : state) benchmark::DoNotOptimize(HashMemory<Digest>());
  SetBytes(state, kBytes);
}

template <typename Digest>
void FromFile(benchmark::State& state) {
  std::vector<uint8_t> block(kReadBlock);
  benchmark::DoNotOptimize(HashFile<Digest>(&block));
  for (auto _ : state) benchmark::DoNotOptimize(HashFile<Digest>(&block));
  SetBytes(state, kBytes);
}

void RunTool(benchmark::State& state, const char* tool, const std::string& file, size_t bytes) {
  std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) {
    state.SkipWithError("tool not installed");
    return;
  }
  command = std::string(tool) + " " + file + " >/dev/null";
  if (std::system(command.c_str()) != 0) state.SkipWithError("tool failed");
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("tool failed");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  if (bytes) SetBytes(state, bytes);
}
}  // namespace

static void BM_MD5_64MiB(benchmark::State& state) { InMemory<Md5>(state); }
BENCHMARK(BM_MD5_64MiB)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_SHA1_64MiB(benchmark::State& state) { InMemory<Sha1>(state); }
BENCHMARK(BM_SHA1_64MiB)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Both in one benchmark, alternating each iteration: runner_to_peer is the
// runner's time over OpenSSL's.
static void BM_SHA1_vs_OpenSSL_64MiB(benchmark::State& state) {
  if (HashMemory<Sha1>() != HashMemory<OpenSslSha1>()) {
    state.SkipWithError("the digest differs from OpenSSL's");
    return;
  }
  double runner = 0, peer = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(HashMemory<Sha1>());
    auto middle = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(HashMemory<OpenSslSha1>());
    runner += std::chrono::duration<double>(middle - start).count();
    peer += std::chrono::duration<double>(std::chrono::steady_clock::now() - middle).count();
  }
  state.counters["runner_ms"] = runner / double(state.iterations()) * 1e3;
  state.counters["peer_ms"] = peer / double(state.iterations()) * 1e3;
  state.counters["runner_to_peer"] = peer > 0 ? runner / peer : 0;
}
BENCHMARK(BM_SHA1_vs_OpenSSL_64MiB)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_CRC32_64MiB(benchmark::State& state) {
  if (HashMemory<Crc32>() != HashMemory<ZlibCrc32>()) {
    state.SkipWithError("the sum differs from zlib's");
    return;
  }
  InMemory<Crc32>(state);
}
BENCHMARK(BM_CRC32_64MiB)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_zlib_crc32_64MiB(benchmark::State& state) { InMemory<ZlibCrc32>(state); }
BENCHMARK(BM_zlib_crc32_64MiB)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_MD5_File64MiB(benchmark::State& state) { FromFile<Md5>(state); }
BENCHMARK(BM_MD5_File64MiB)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_SHA1_File64MiB(benchmark::State& state) { FromFile<Sha1>(state); }
BENCHMARK(BM_SHA1_File64MiB)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_md5sum_64MiB(benchmark::State& state) { RunTool(state, "md5sum", DataFile(), kBytes); }
BENCHMARK(BM_md5sum_64MiB)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_sha1sum_64MiB(benchmark::State& state) { RunTool(state, "sha1sum", DataFile(), kBytes); }
BENCHMARK(BM_sha1sum_64MiB)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_md5sum_Empty(benchmark::State& state) { RunTool(state, "md5sum", EmptyFile(), 0); }
BENCHMARK(BM_md5sum_Empty)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

static void BM_sha1sum_Empty(benchmark::State& state) { RunTool(state, "sha1sum", EmptyFile(), 0); }
BENCHMARK(BM_sha1sum_Empty)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
