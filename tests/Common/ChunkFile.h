// A file the writer makes from a list of chunk descriptions, kept alive for
// the records that point into it, whose chunk of a tag goes to a reader as
// the loader hands it over.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tools/pack/Pack.h"

class CChunkFile {
 public:
  using Reader = bool (*)(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);

  // `chunks` is the description's chunk list; the reader's answer for the
  // first chunk with the tag (a failure when there is none).
  bool Read(const std::string& chunks, const char* tag, Reader reader) {
    std::string error;
    m_file.clear();
    if (!Pack_BuildFromJson(R"({"chunks": [)" + chunks + "]}", &m_file, &error)) {
      ADD_FAILURE() << error;
      return false;
    }
    for (size_t at = 8; at + 8 <= m_file.size();) {
      const uint32_t length = Word(at + 4);
      if (std::memcmp(m_file.data() + at, tag, 4) == 0)
        return reader(m_file.data() + at + 8, length, m_file.data(), m_file.size());
      at += 8 + length;
    }
    ADD_FAILURE() << "no chunk " << tag;
    return false;
  }

 private:
  uint32_t Word(size_t at) const {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(m_file.at(at + size_t(i))) << (8 * i);
    return v;
  }

  std::vector<uint8_t> m_file;
};
