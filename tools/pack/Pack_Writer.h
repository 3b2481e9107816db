// The game data file writer: chunks are filled in order, texts and places
// inside chunks are referred to symbolically, and Build lays the chunks out
// in a "FORM" container and resolves every reference to its absolute file
// offset (the game data's offsets all count from the start of the file).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A position inside a chunk's payload.
struct CPackPlace {
  int chunk = -1;
  uint32_t offset = 0;
};

class CPackWriter;

class CPackChunk {
 public:
  CPackChunk(CPackWriter* writer, int index, const char tag[4]);

  const char* Tag() const { return m_tag; }
  int Index() const { return m_index; }
  uint32_t Size() const { return static_cast<uint32_t>(m_bytes.size()); }
  std::vector<uint8_t>& Bytes() { return m_bytes; }
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }
  CPackPlace Here() const { return CPackPlace{m_index, Size()}; }

  void U8(uint8_t v);
  void U16(uint16_t v);
  void U32(uint32_t v);
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void U64(uint64_t v);
  void F32(float v);
  void Raw(const void* data, size_t size);
  void Zeros(size_t count);
  void SetU32(uint32_t at, uint32_t v);
  uint32_t GetU32(uint32_t at) const;

  // A u32 that becomes the file offset of the text (a NUL-terminated entry
  // of the string chunk); "" is a text like any other.
  void Text(const std::string& text);
  // A u32 that becomes the file offset of a place.
  void Ref(CPackPlace place);
  // Zero bytes up to the next multiple of 4 of the payload.
  void AlignWord();
  // The payload starts at a file offset that is a multiple of 4 (the
  // chunk before it is padded with zero bytes): records whose blocks are
  // word-aligned in the file are then word-aligned in the payload too.
  void SetWordAligned() { m_wordAligned = true; }
  bool WordAligned() const { return m_wordAligned; }

 private:
  CPackWriter* m_writer;
  int m_index;
  char m_tag[4];
  std::vector<uint8_t> m_bytes;
  bool m_wordAligned = false;
};

// The file offsets Build chose: each chunk's payload start.
struct CPackLayout {
  std::vector<uint32_t> payloadStart;
  uint32_t FileOffset(CPackPlace place) const { return payloadStart.at(static_cast<size_t>(place.chunk)) + place.offset; }
};

class CPackWriter {
 public:
  CPackWriter();
  CPackWriter(const CPackWriter&) = delete;
  CPackWriter& operator=(const CPackWriter&) = delete;

  // Appends a chunk; the reference stays valid for the writer's life.
  CPackChunk& Add(const char* tag);
  // The first chunk with the tag, or null.
  CPackChunk* Find(const char* tag);
  int ChunkCount() const { return static_cast<int>(m_chunks.size()); }
  CPackChunk& Chunk(int index) { return *m_chunks.at(static_cast<size_t>(index)); }

  // Texts go to the "STRG" chunk: the first one added with that tag, or
  // one appended at the end when texts are used and none was added.
  void AddTextRef(int chunk, uint32_t at, const std::string& text);
  // Enters a text in the string chunk's table without referring to it
  // (tables list texts in the order they were first entered).
  void InternText(const std::string& text);
  void AddPlaceRef(int chunk, uint32_t at, CPackPlace place);
  // Work that needs the final offsets (occurrence chains, for one); runs
  // after the references are resolved, in the order added.
  using Patch = std::function<void(const CPackLayout& layout, std::vector<uint8_t>& file)>;
  void AddPatch(Patch patch);

  // Replaces the container length word (to make malformed files).
  void SetContainerLength(uint32_t length) { m_containerLength = length; m_containerLengthSet = true; }

  // The whole file.
  std::vector<uint8_t> Build();

 private:
  struct TextRef {
    int chunk;
    uint32_t at;
    std::string text;
  };
  struct PlaceRef {
    int chunk;
    uint32_t at;
    CPackPlace place;
  };
  void FillStringChunk(CPackChunk& strings, std::map<std::string, CPackPlace>* places);

  std::vector<std::string> m_textOrder;
  std::map<std::string, int> m_textIndex;
  std::vector<std::unique_ptr<CPackChunk>> m_chunks;
  std::vector<TextRef> m_textRefs;
  std::vector<PlaceRef> m_placeRefs;
  std::vector<Patch> m_patches;
  uint32_t m_containerLength = 0;
  bool m_containerLengthSet = false;
  bool m_built = false;
};

// Little-endian helpers on a whole file.
void Pack_PutU32(std::vector<uint8_t>& file, size_t at, uint32_t v);
uint32_t Pack_GetU32(const std::vector<uint8_t>& file, size_t at);
