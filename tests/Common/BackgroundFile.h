// Backgrounds for tests from a writer-made file: the background chunk goes
// to its reader and the file stays alive for the records that point into
// it; the table is emptied when the file goes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Files/Background/Background_Class.h"
#include "Files/Background/Background_Main.h"
#include "tools/pack/Pack.h"

class CBackgroundFile {
 public:
  CBackgroundFile() = default;
  CBackgroundFile(const CBackgroundFile&) = delete;
  CBackgroundFile& operator=(const CBackgroundFile&) = delete;
  ~CBackgroundFile() { Background_Clear(); }

  // `chunks` is the description's chunk list (a texture-page chunk when
  // backgrounds name pages); the reader's result.
  bool Load(const std::string& chunks) {
    std::string error;
    file.clear();
    if (!Pack_BuildFromJson(R"({"chunks": [)" + chunks + "]}", &file, &error)) {
      ADD_FAILURE() << error;
      return false;
    }
    size_t length = 0;
    const size_t at = PayloadOf("BGND", &length);
    if (at == 0) return false;
    return Background_Load(file.data() + at, length, file.data(), file.size());
  }

  // The payload offset and length of the first chunk with the tag (0 when
  // there is none).
  size_t PayloadOf(const char* tag, size_t* length) const {
    for (size_t at = 8; at + 8 <= file.size();) {
      *length = Word(at + 4);
      if (std::memcmp(file.data() + at, tag, 4) == 0) return at + 8;
      at += 8 + *length;
    }
    ADD_FAILURE() << "no chunk " << tag;
    return 0;
  }

  uint32_t Word(size_t at) const {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(file.at(at + static_cast<size_t>(i))) << (8 * i);
    return v;
  }

  std::vector<uint8_t> file;
};
