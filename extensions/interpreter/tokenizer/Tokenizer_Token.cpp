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
}  // namespace

CToken::CToken(int kind, vrs_source* source, double row, double col, const RValue& first, const RValue& second)
    : m_values{CopyOf(first), CopyOf(second)}, m_source(source), m_row(row), m_col(col), m_kind(kind) {}

CToken::CToken(const CEnumValue& token)
    : m_values{g_UndefinedValue, g_UndefinedValue}, m_stored(&token), m_kind(token.Index()) {}

CToken::CToken(CToken&& other) noexcept
    : m_values{other.m_values[0], other.m_values[1]},
      m_source(other.m_source),
      m_pos(other.m_pos),
      m_stored(other.m_stored),
      m_row(other.m_row),
      m_col(other.m_col),
      m_kind(other.m_kind) {
  other.m_values[0] = other.m_values[1] = g_UndefinedValue;
}

CToken& CToken::operator=(CToken&& other) noexcept {
  if (this == &other) return *this;
  RValue_Release(&m_values[0]);
  RValue_Release(&m_values[1]);
  m_values[0] = std::exchange(other.m_values[0], g_UndefinedValue);
  m_values[1] = std::exchange(other.m_values[1], g_UndefinedValue);
  m_source = other.m_source;
  m_pos = other.m_pos;
  m_stored = other.m_stored;
  m_row = other.m_row;
  m_col = other.m_col;
  m_kind = other.m_kind;
  return *this;
}

CToken::~CToken() {
  RValue_Release(&m_values[0]);
  RValue_Release(&m_values[1]);
}

vrs_pos* CToken::Position() const {
  if (m_stored) return m_stored->Position();
  if (!m_pos) m_pos = vrs_pos::Make(m_source, m_row, m_col);
  return m_pos;
}

CEnumRef CToken::Value() const {
  if (m_stored) return CEnumRef(const_cast<CEnumValue*>(m_stored));
  CEnumParam params[] = {Position(), CTessValue(m_values[0]), CTessValue(m_values[1])};
  return CEnumValue::Make(g_vrs_token_type.Kind(m_kind), params);
}

std::string CToken::KindName() const {
  if (m_stored) return vrs_std_Kind_enumConstructor(*m_stored);
  // A token value of the kind made now names its kind as one made by the
  // run did: its record is the type's record in force.
  return vrs_std_Kind_enumConstructor(*CEnumValue::Make(g_vrs_token_type.Kind(m_kind)));
}

void CToken::SetSecond(const RValue& v) {
  RValue copy = CopyOf(v);
  RValue_Release(&m_values[1]);
  m_values[1] = copy;
}
