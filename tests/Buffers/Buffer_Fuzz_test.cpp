// Random bytes and random operations fed to every buffer reader: typed
// reads and peeks of every type at every kind and alignment, seeks, stream
// reads, the saved-value reader, inflation, base64 text and machine-bound
// maps from buffers. Nothing may read or write outside a block (the
// sanitizer build checks); fixed seeds keep every run the same.
#include <random>
#include <string>

#include "BufferTestUtil.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Serialise.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Function/Function_Data_Structures.h"
#include "GC/GCTestFixture.h"

using namespace buffer_test;

namespace {

class Fuzzer {
 public:
  explicit Fuzzer(uint32_t seed) : m_random(seed) {}
  int Pick(int n) { return n > 0 ? int(m_random() % uint32_t(n)) : 0; }
  // An offset around a buffer; a growing buffer is not sent far past its
  // end (it would grow that far, which is what it is for).
  int32_t Offset(const IBuffer* b) {
    int32_t size = b->Size();
    switch (Pick(4)) {
      case 0: return -Pick(40);
      case 1: return size + Pick(40) - 20;
      case 2: return b->Kind() == BUFFER_KIND_GROW ? Pick(4096) : int32_t(m_random());
      default: return Pick(size + 1);
    }
  }
  std::vector<uint8_t> Bytes(int n) {
    std::vector<uint8_t> bytes(size_t(n > 0 ? n : 0));
    for (uint8_t& b : bytes) b = uint8_t(Pick(256));
    return bytes;
  }
  RValue Value() {
    switch (Pick(4)) {
      case 0: return RValue_MakeReal(double(int32_t(m_random())) / 3.0);
      case 1: return RValue_MakeInt64(int64_t(m_random()) << Pick(32));
      case 2: return RValue_MakeInt32(int32_t(m_random()));
      default: return RValue_MakeReal(Pick(300));
    }
  }

 private:
  std::mt19937 m_random;
};

class BufferFuzzTest : public GCTest {};

TEST_F(BufferFuzzTest, TypedOperationsOnRandomBuffers) {
  Fuzzer f(1234);
  for (int round = 0; round < 3000; ++round) {
    int kind = f.Pick(5);
    int32_t size = f.Pick(3) == 0 ? 0 : f.Pick(64);
    int32_t alignment = 1 << f.Pick(6);
    IBuffer* b = kind == BUFFER_KIND_FAST ? static_cast<IBuffer*>(new Buffer_Fast(size, alignment))
                                          : new Buffer_Standard(size, kind, alignment);
    std::vector<uint8_t> bytes = f.Bytes(size);
    if (size > 0) std::memcpy(b->Data(), bytes.data(), size_t(size));
    b->RaiseUsedSize(f.Pick(size + 1));
    IBuffer* other = new Buffer_Standard(f.Pick(16), f.Pick(3), 1 << f.Pick(3));
    for (int op = 0; op < 60; ++op) {
      int type = f.Pick(15);
      ScopedRValue out;
      RValue value = f.Value();
      switch (f.Pick(12)) {
        case 0: b->Read(type, out.value()); break;
        case 1: b->Write(type, &value); break;
        case 2: b->Peek(f.Offset(b), type, out.value()); break;
        case 3: b->Poke(f.Offset(b), type, &value); break;
        case 4: b->Seek(f.Pick(4), f.Offset(b)); break;
        case 5: {
          uint8_t sink[128];
          b->ReadBytes(sink, 1, f.Pick(128));
          break;
        }
        case 6: {
          std::vector<uint8_t> more = f.Bytes(f.Pick(100));
          b->WriteBytes(more.data(), 1, int64_t(more.size()));
          break;
        }
        case 7: b->Fill(f.Offset(b), f.Pick(3) ? f.Pick(100) : -1, type, &value, f.Pick(3) - 1, f.Pick(2)); break;
        case 8: b->Copy(f.Offset(b), f.Pick(3) ? f.Pick(100) : -1, other, f.Offset(other)); break;
        case 9: b->CRC32(out.value(), f.Offset(b), f.Pick(3) ? f.Pick(200) : -1); break;
        case 10: MemoryManager_Free(b->ReadString()); break;
        default: {
          uint8_t* range = nullptr;
          int32_t n = 0;
          b->GetRange(&range, &n, f.Offset(b), f.Pick(3) ? f.Pick(200) : -1, f.Pick(2));
          MemoryManager_Free(range);
          break;
        }
      }
      ASSERT_GE(b->Position(), 0);
      ASSERT_LE(b->UsedSize(), b->Size());
    }
    delete b;
    delete other;
    ArgString_ResetPool();  // as the frame loop does: numbers written as texts go to the pool
  }
  ArgString_FreePool();
}

TEST_F(BufferFuzzTest, SavedValuesInflationAndBase64FromRandomBytes) {
  Fuzzer f(99);
  for (int round = 0; round < 4000; ++round) {
    std::vector<uint8_t> bytes = f.Bytes(f.Pick(200));
    if (bytes.size() >= 4 && f.Pick(2)) bytes[0] = uint8_t(f.Pick(14)), bytes[1] = bytes[2] = bytes[3] = 0;
    Buffer_Memory b(bytes.data(), int32_t(bytes.size()), 1 << f.Pick(3));
    ScopedRValue value;
    RValue fresh;
    RValue_ReadFromBuffer(&fresh, &b);
    RValue_Release(&fresh);
    int32_t n = 0;
    MemoryManager_Free(b.Decompress(&n));
    std::string text;
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/= \n";
    for (int i = f.Pick(40); i > 0; --i) text += alphabet[f.Pick(int(sizeof alphabet) - 1)];
    Buffer_Standard target(f.Pick(8), f.Pick(3), 1);
    target.Base64Decode(text.c_str(), f.Offset(&target), f.Pick(3) ? f.Pick(10) : -1);
  }
  // A zlib header followed by noise, and a stream cut short.
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> bytes = f.Bytes(f.Pick(300));
    if (bytes.size() >= 2) bytes[0] = 0x78, bytes[1] = 0x9C;
    Buffer_Memory b(bytes.data(), int32_t(bytes.size()), 1);
    int32_t n = 0;
    ds_test::Capture debug(ds_test::Capture::DEBUG);
    MemoryManager_Free(b.Decompress(&n));
  }
  GC_Collect(4);
}

class BufferMapFuzzTest : public BufferTest {
 protected:
  void SetUp() override {
    BufferTest::SetUp();
    InitDSFunctions();
  }
  void TearDown() override {
    DS_FreeAll();
    DS_ReleaseTables();
    BufferTest::TearDown();
  }
};

TEST_F(BufferMapFuzzTest, MachineBoundMapsFromRandomBuffers) {
  Fuzzer f(7);
  char* signature = nullptr;
  {
    // One buffer that starts with this machine's signature, so the reader
    // gets as far as the base64 and JSON steps.
    double id = Call("ds_map_create", {}).Real();
    double buffer = Call("buffer_create", {0, BUFFER_KIND_GROW, 1}).Real();
    Call("ds_map_secure_save_buffer", {id, buffer});
    IBuffer* b = Buffer_Get(int32_t(buffer));
    signature = static_cast<char*>(MemoryManager_Alloc(81, __FILE__, __LINE__, true));
    std::memcpy(signature, b->Data(), 80);
  }
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> bytes = f.Bytes(f.Pick(160));
    if (bytes.size() >= 80 && f.Pick(3)) std::memcpy(bytes.data(), signature, 80);
    double id = Call("buffer_create", {int32_t(bytes.size()), f.Pick(3), 1}).Real();
    IBuffer* b = Buffer_Get(int32_t(id));
    if (!bytes.empty()) std::memcpy(b->Data(), bytes.data(), bytes.size());
    b->Seek(BUFFER_SEEK_START, f.Pick(8));
    Call("ds_map_secure_load_buffer", {id});
    Call("buffer_delete", {id});
    DS_FreeAll();
  }
  MemoryManager_Free(signature);
}

}  // namespace
