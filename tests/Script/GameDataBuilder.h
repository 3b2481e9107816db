// Builds small game data images for tests: texts, script entries and the
// SCPT and GLOB payloads, little-endian, every offset from the image start.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Files/Runner/Runner_Load.h"

class GameDataBuilder {
 public:
  GameDataBuilder() { m_image.resize(8, 0xEE); }  // offset 0 means "none"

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

  // The chunks to hand ProcessChunks; valid while the builder lives.
  GameData Data() {
    m_chunks.clear();
    if (!m_scpt.empty()) m_chunks.push_back(Chunk("SCPT", m_scpt));
    if (!m_glob.empty()) m_chunks.push_back(Chunk("GLOB", m_glob));
    return GameData{m_image.data(), m_image.size(), m_chunks.data(), static_cast<int>(m_chunks.size())};
  }

  static void PutU32(std::vector<uint8_t>& out, uint32_t w) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(w >> (8 * i)));
  }

 private:
  static GameDataChunk Chunk(const char* tag, const std::vector<uint8_t>& payload) {
    GameDataChunk chunk{};
    std::memcpy(chunk.tag, tag, 4);
    chunk.payload = payload.data();
    chunk.size = payload.size();
    return chunk;
  }

  std::vector<uint8_t> m_image;
  std::vector<uint8_t> m_scpt;
  std::vector<uint8_t> m_glob;
  std::vector<GameDataChunk> m_chunks;
};
