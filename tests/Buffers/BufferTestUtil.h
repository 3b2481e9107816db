// Buffer tests: the builtins called by name (as the data-structure tests
// call theirs), a save area and a read folder of their own, and the bytes
// of a buffer as a vector.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <cstdio>
#include <string>
#include <vector>

#include "DataStructures/DSTestUtil.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/Buffer_Memory.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/IO/IO_File.h"
#include "Files/Runner/Core/Runner_Paths.h"
#include "Files/Function/Function_Buffer.h"

namespace buffer_test {

using ds_test::Arg;
using ds_test::Call;
using ds_test::ErrorOf;
using ds_test::Result;

inline RValue Num(double d) { return RValue_MakeReal(d); }

inline std::vector<uint8_t> Bytes(const IBuffer* b, int32_t from = 0, int32_t n = -1) {
  if (n < 0) n = b->Size() - from;
  return std::vector<uint8_t>(b->Data() + from, b->Data() + from + n);
}

class BufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Function_Free();
    InitBufferFunctions();
    char folder[] = "/tmp/qz_buffer_testXXXXXX";
    m_folder = mkdtemp(folder);
    SetSavePrePend((m_folder + "/save/").c_str());
    File_SetReadFolder((m_folder + "/read/").c_str());
    std::string make = m_folder + "/read";
    mkdir(make.c_str(), 0755);
  }
  void TearDown() override {
    Buffer_FreeAll(true);
    Function_Free();
    SetSavePrePend("");
    File_SetReadFolder("");
    std::string remove = "rm -rf '" + m_folder + "'";
    [[maybe_unused]] int ignored = std::system(remove.c_str());
  }
  // Writes a file into the read folder.
  void WriteReadFile(const char* name, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen((m_folder + "/read/" + name).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::vector<uint8_t> ReadSaveFile(const char* name) {
    std::vector<uint8_t> bytes;
    std::FILE* f = std::fopen((m_folder + "/save/" + name).c_str(), "rb");
    if (!f) return bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
    std::fclose(f);
    return bytes;
  }
  static IBuffer* BufferOf(double id) { return Buffer_Get(int32_t(id)); }

  std::string m_folder;
};

}  // namespace buffer_test
