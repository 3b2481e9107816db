#include "extensions/interpreter/tokenizer/Tokenizer_Token.h"

#include <utility>

#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/support/Support_EnumTools.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Kinds.h"

namespace {
// A copy of a token's value: strings, numbers and flags, shared as values share.
RValue CopyOf(const RValue& v) {
  if (!RValue_IsRefKind(v.kind)) return v;
  RValue out = RValue_MakeUnset();
  RValue_CopyConstruct(&out, &v);
  return out;
}

// Whether d is a whole number from 0 below bound, as kept.
bool Whole(double d, double bound) { return d >= 0 && d < bound && static_cast<double>(static_cast<uint32_t>(d)) == d; }
}  // namespace

CToken::CToken(int kind, vrs_source* source, double row, double col, const RValue& first, const RValue* second)
    : m_value(CopyOf(first)), m_second(second), m_source(source) {
  m_colKind = static_cast<uint32_t>(kind) << kKindShift;
  if (Whole(row, 4294967296.0) && Whole(col, double(kColumnMask) + 1)) {
    m_row = static_cast<uint32_t>(row);
    m_colKind |= static_cast<uint32_t>(col);
  } else {
    m_link = reinterpret_cast<uintptr_t>(vrs_pos::Make(source, row, col));
  }
}

CToken::CToken(const CEnumValue& token) : m_value(g_UndefinedValue), m_link(reinterpret_cast<uintptr_t>(&token) | kStoredBit) {}

CToken::CToken(CToken&& other) noexcept
    : m_value(std::exchange(other.m_value, g_UndefinedValue)),
      m_second(other.m_second),
      m_source(other.m_source),
      m_link(other.m_link),
      m_row(other.m_row),
      m_colKind(other.m_colKind) {}

CToken& CToken::operator=(CToken&& other) noexcept {
  if (this == &other) return *this;
  RValue_Release(&m_value);
  m_value = std::exchange(other.m_value, g_UndefinedValue);
  m_second = other.m_second;
  m_source = other.m_source;
  m_link = other.m_link;
  m_row = other.m_row;
  m_colKind = other.m_colKind;
  return *this;
}

CToken::~CToken() { RValue_Release(&m_value); }

vrs_pos* CToken::Position() const {
  if (const CEnumValue* stored = Stored()) return stored->Position();
  if (!m_link) m_link = reinterpret_cast<uintptr_t>(vrs_pos::Make(m_source, m_row, m_colKind & kColumnMask));
  return reinterpret_cast<vrs_pos*>(m_link);
}

CNodePos CToken::NodePos() const {
  if (const CEnumValue* stored = Stored()) return stored->NodePos();
  if (m_link) return CNodePos(reinterpret_cast<vrs_pos*>(m_link));
  if (!m_source) return CNodePos(Position());
  return CNodePos(CPackedPos{m_row, m_colKind & kColumnMask, m_source->h_number});
}

CEnumRef CToken::Value() const {
  if (const CEnumValue* stored = Stored()) return CEnumRef(const_cast<CEnumValue*>(stored));
  CEnumParam params[] = {Position(), CTessValue(m_value), CTessValue(ValueAt(2))};
  return CEnumValue::Make(g_vrs_token_type.Kind(Index()), params);
}

std::string CToken::KindName() const {
  if (const CEnumValue* stored = Stored()) return vrs_std_Kind_enumConstructor(*stored);
  // A token value of the kind made now names its kind as one made by the
  // run did: its record is the type's record in force.
  return vrs_std_Kind_enumConstructor(*CEnumValue::Make(g_vrs_token_type.Kind(Index())));
}

void CTokenList::Clear() {
  for (size_t i = m_released * kChunk; i < m_count; ++i) m_chunks[i / kChunk]->Slot(i % kChunk)->~CToken();
  m_chunks.clear();
  m_count = m_released = 0;
}

void CTokenList::ReleaseBefore(size_t index) {
  // The chunk being filled stays.
  for (; (m_released + 1) * kChunk <= index && (m_released + 1) * kChunk < m_count; ++m_released) {
    CChunk& chunk = *m_chunks[m_released];
    for (size_t i = 0; i < kChunk; ++i) chunk.Slot(i)->~CToken();
    m_chunks[m_released].reset();
  }
}

CTokenList& CTokenList::operator=(CTokenList&& other) noexcept {
  if (this == &other) return *this;
  Clear();
  // The tokens go before the texts their second values point into.
  m_chunks = std::move(other.m_chunks);
  m_count = std::exchange(other.m_count, 0);
  m_released = std::exchange(other.m_released, 0);
  texts = std::move(other.texts);
  return *this;
}

CTokenList::~CTokenList() { Clear(); }
