// Builds small game data files for tests: texts, script entries and the
// SCPT and GLOB payloads, little-endian, every offset from the file's start.
// Texts and entries sit in a chunk the loader does not read ("DAFL") that
// begins the file; the SCPT and GLOB chunks follow when the file is made.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Files/Runner/Runner_Load.h"

class GameDataBuilder {
 public:
  // "FORM", its length, "DAFL", its length: offset 0 still means "none".
  GameDataBuilder() { m_image.resize(16, 0xEE); }

  uint32_t AddText(const std::string& text) {
    uint32_t at = Size();
    m_image.insert(m_image.end(), text.begin(), text.end());
    m_image.push_back(0);
    return at;
  }

  uint32_t AddU32s(std::initializer_list<uint32_t> words) {
    uint32_t at = Size();
    for (uint32_t w : words) PutU32(m_image, w);
    return at;
  }

  // An 8-byte script entry: name offset, code index.
  uint32_t AddScript(const std::string& name, uint32_t codeIndex) {
    uint32_t text = AddText(name);
    return AddU32s({text, codeIndex});
  }

  // Slots of the SCPT payload: an entry offset, or 0 for an empty slot.
  void SetScriptSlots(const std::vector<uint32_t>& entryOffsets) {
    m_scpt.clear();
    PutU32(m_scpt, static_cast<uint32_t>(entryOffsets.size()));
    for (uint32_t at : entryOffsets) PutU32(m_scpt, at);
  }

  // Scripts by name and code index, in slot order; an empty name leaves the slot empty.
  void SetScripts(const std::vector<std::pair<std::string, uint32_t>>& scripts) {
    std::vector<uint32_t> slots;
    for (const auto& [name, codeIndex] : scripts) slots.push_back(name.empty() ? 0 : AddScript(name, codeIndex));
    SetScriptSlots(slots);
  }

  void SetGlobalInit(const std::vector<uint32_t>& codeIndices) {
    m_glob.clear();
    PutU32(m_glob, static_cast<uint32_t>(codeIndices.size()));
    for (uint32_t c : codeIndices) PutU32(m_glob, c);
  }

  uint32_t Size() const { return static_cast<uint32_t>(m_image.size()); }
  const uint8_t* Image() const { return m_image.data(); }
  std::vector<uint8_t>& Bytes() { return m_image; }
  const std::vector<uint8_t>& Scpt() const { return m_scpt; }

  // The whole file to hand ProcessChunks; valid until the next call.
  std::vector<uint8_t>& File() {
    m_file = m_image;
    std::memcpy(m_file.data(), "FORM", 4);
    std::memcpy(m_file.data() + 8, "DAFL", 4);
    SetU32(m_file, 12, static_cast<uint32_t>(m_image.size() - 16));
    AppendChunk("SCPT", m_scpt);
    AppendChunk("GLOB", m_glob);
    SetU32(m_file, 4, static_cast<uint32_t>(m_file.size() - 8));
    return m_file;
  }

  static void PutU32(std::vector<uint8_t>& out, uint32_t w) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(w >> (8 * i)));
  }

 private:
  static void SetU32(std::vector<uint8_t>& out, size_t at, uint32_t w) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(w >> (8 * i));
  }

  void AppendChunk(const char* tag, const std::vector<uint8_t>& payload) {
    if (payload.empty()) return;
    m_file.insert(m_file.end(), tag, tag + 4);
    PutU32(m_file, static_cast<uint32_t>(payload.size()));
    m_file.insert(m_file.end(), payload.begin(), payload.end());
  }

  std::vector<uint8_t> m_image;
  std::vector<uint8_t> m_scpt;
  std::vector<uint8_t> m_glob;
  std::vector<uint8_t> m_file;
};
