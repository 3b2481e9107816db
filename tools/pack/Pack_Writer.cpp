/*
 * Collects chunks as growing byte buffers and turns them into one file at the end. A reference is
 * first written as a zero word while the writer queues its position, because no file offset is
 * known until every chunk has its final size. Build therefore works in a fixed order: string
 * table, alignment padding, payload offsets, copying, references, patches. Anything that changes a
 * chunk's size has to come before the offsets are computed.
 */
#include "tools/pack/Pack_Writer.h"

#include <cstring>
#include <stdexcept>

// Overwrites four bytes that already exist and never grows the vector.
void Pack_PutU32(std::vector<uint8_t>& file, size_t at, uint32_t v) {
  if (at + 4 > file.size()) throw std::out_of_range("a patch lies outside the file");
  for (int i = 0; i < 4; ++i) file[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t Pack_GetU32(const std::vector<uint8_t>& file, size_t at) {
  if (at + 4 > file.size()) throw std::out_of_range("a read lies outside the file");
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(file[at + static_cast<size_t>(i)]) << (8 * i);
  return v;
}

CPackChunk::CPackChunk(CPackWriter* writer, int index, const char tag[4]) : m_writer(writer), m_index(index) {
  std::memcpy(m_tag, tag, 4);
}

void CPackChunk::U8(uint8_t v) { m_bytes.push_back(v); }

void CPackChunk::U16(uint16_t v) {
  U8(static_cast<uint8_t>(v));
  U8(static_cast<uint8_t>(v >> 8));
}

void CPackChunk::U32(uint32_t v) {
  for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
}

void CPackChunk::U64(uint64_t v) {
  U32(static_cast<uint32_t>(v));
  U32(static_cast<uint32_t>(v >> 32));
}

void CPackChunk::F32(float v) {
  uint32_t bits;
  // Copies the bit pattern unchanged: 1.0f becomes 0x3F800000, stored as 00 00 80 3F.
  std::memcpy(&bits, &v, 4);
  U32(bits);
}

void CPackChunk::Raw(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  m_bytes.insert(m_bytes.end(), p, p + size);
}

void CPackChunk::Zeros(size_t count) { m_bytes.resize(m_bytes.size() + count, 0); }

// A value set on a word that Text or Ref reserved is lost, since Build overwrites it.
void CPackChunk::SetU32(uint32_t at, uint32_t v) { Pack_PutU32(m_bytes, at, v); }

uint32_t CPackChunk::GetU32(uint32_t at) const { return Pack_GetU32(m_bytes, at); }

void CPackChunk::Text(const std::string& text) {
  // The position is taken before the placeholder goes in; afterwards Size() would point past the
  // word.
  m_writer->AddTextRef(m_index, Size(), text);
  U32(0);
}

void CPackChunk::AlignWord() {
  while (m_bytes.size() % 4 != 0) m_bytes.push_back(0);
}

void CPackChunk::Ref(CPackPlace place) {
  m_writer->AddPlaceRef(m_index, Size(), place);
  U32(0);
}

CPackWriter::CPackWriter() = default;

CPackChunk& CPackWriter::Add(const char* tag) {
  if (std::strlen(tag) != 4) throw std::invalid_argument(std::string("a chunk tag has four letters: ") + tag);
  // The index must equal the chunk's position in m_chunks, as Build looks up payload starts by it.
  // Holding chunks by pointer keeps their addresses fixed when the vector grows.
  m_chunks.push_back(std::make_unique<CPackChunk>(this, static_cast<int>(m_chunks.size()), tag));
  return *m_chunks.back();
}

CPackChunk* CPackWriter::Find(const char* tag) {
  for (auto& c : m_chunks)
    if (std::memcmp(c->Tag(), tag, 4) == 0) return c.get();
  return nullptr;
}

void CPackWriter::InternText(const std::string& text) {
  // Equal texts share one entry.
  if (m_textIndex.count(text)) return;
  m_textIndex[text] = static_cast<int>(m_textOrder.size());
  m_textOrder.push_back(text);
}

void CPackWriter::AddTextRef(int chunk, uint32_t at, const std::string& text) {
  InternText(text);
  m_textRefs.push_back({chunk, at, text});
}

void CPackWriter::AddPlaceRef(int chunk, uint32_t at, CPackPlace place) { m_placeRefs.push_back({chunk, at, place}); }

void CPackWriter::AddPatch(Patch patch) { m_patches.push_back(std::move(patch)); }

// A u32 count, the entries' offsets, then each entry: u32 length, the
// bytes, NUL. A reference to a text points at its bytes.
void CPackWriter::FillStringChunk(CPackChunk& strings, std::map<std::string, CPackPlace>* places) {
  strings.U32(static_cast<uint32_t>(m_textOrder.size()));
  std::vector<uint32_t> slots;
  for (size_t i = 0; i < m_textOrder.size(); ++i) {
    slots.push_back(strings.Size());
    strings.U32(0);
  }
  for (size_t i = 0; i < m_textOrder.size(); ++i) {
    const std::string& text = m_textOrder[i];
    CPackPlace entry = strings.Here();
    // The table's offset leads to the length word, while text references lead four bytes further.
    // With the single text "ab" in an empty chunk, the count is at 0, the slot at 4, the length at
    // 8 and the bytes at 12.
    AddPlaceRef(strings.Index(), slots[i], entry);
    strings.U32(static_cast<uint32_t>(text.size()));
    (*places)[text] = strings.Here();
    strings.Raw(text.data(), text.size());
    strings.U8(0);
  }
}

std::vector<uint8_t> CPackWriter::Build() {
  // A second run would append the string table and its references again.
  if (m_built) throw std::logic_error("a writer builds its file once");
  m_built = true;
  std::map<std::string, CPackPlace> textPlaces;
  CPackChunk* strings = Find("STRG");
  if (!strings && !m_textOrder.empty()) strings = &Add("STRG");
  if (strings) FillStringChunk(*strings, &textPlaces);

  // The first payload starts at 16, so it needs no padding. Starts are summed afresh because
  // earlier rounds may have added bytes. If chunk 0 holds 5 bytes, the next payload would start at
  // 29, so chunk 0 gets 3 zeros, which its stored length includes.
  for (size_t i = 1; i < m_chunks.size(); ++i) {
    if (!m_chunks[i]->WordAligned()) continue;
    uint64_t start = 8;
    for (size_t k = 0; k < i; ++k) start += 8 + m_chunks[k]->Size();
    m_chunks[i - 1]->Zeros(static_cast<size_t>((4 - (start + 8) % 4) % 4));
  }
  CPackLayout layout;
  uint64_t at = 8;
  for (auto& c : m_chunks) {
    layout.payloadStart.push_back(static_cast<uint32_t>(at + 8));
    at += 8 + c->Size();
  }
  if (at > UINT32_MAX) throw std::length_error("the file is larger than 4 GiB");

  std::vector<uint8_t> file(static_cast<size_t>(at), 0);
  std::memcpy(file.data(), "FORM", 4);
  // The length leaves out the eight bytes of "FORM" and the length word itself.
  Pack_PutU32(file, 4, m_containerLengthSet ? m_containerLength : static_cast<uint32_t>(at - 8));
  for (size_t i = 0; i < m_chunks.size(); ++i) {
    const CPackChunk& c = *m_chunks[i];
    const size_t header = layout.payloadStart[i] - 8;
    std::memcpy(file.data() + header, c.Tag(), 4);
    Pack_PutU32(file, header + 4, c.Size());
    if (c.Size()) std::memcpy(file.data() + header + 8, c.Bytes().data(), c.Size());
  }
  // Resolved only after the payloads are copied, or the copy would put the zero placeholders back.
  for (const TextRef& r : m_textRefs)
    Pack_PutU32(file, layout.FileOffset({r.chunk, r.at}), layout.FileOffset(textPlaces.at(r.text)));
  // A default place, with chunk -1, makes FileOffset throw std::out_of_range.
  for (const PlaceRef& r : m_placeRefs)
    Pack_PutU32(file, layout.FileOffset({r.chunk, r.at}), layout.FileOffset(r.place));
  for (const Patch& patch : m_patches) patch(layout, file);
  return file;
}
