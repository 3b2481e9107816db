// The tokens of one tokenizer run as the parser reads them: each a kind,
// its value parameters and where it begins, with no position record until
// one is asked for (most tokens never need one: the punctuation a node does
// not stand at), and no enum value at all. vrs_parser_run makes them the
// token values (vrs_token) of its list; a list the source already holds is
// read through the same view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "extensions/interpreter/support/Support_Enum.h"

class vrs_pos;
class vrs_source;

class CToken {
 public:
  // A token of the kind at row, column of source; its values are copies of
  // first and second (undefined when not given).
  CToken(int kind, vrs_source* source, double row, double col, const RValue& first, const RValue& second);
  // A view of a token value of a stored list (which outlives the view).
  explicit CToken(const CEnumValue& token);
  CToken(CToken&& other) noexcept;
  CToken& operator=(CToken&& other) noexcept;
  CToken(const CToken&) = delete;
  CToken& operator=(const CToken&) = delete;
  ~CToken();

  // The kind index, as the token value's Index().
  int Index() const { return m_stored ? m_stored->Index() : m_kind; }
  // Parameter i as a value, as the token value's ValueAt(i): the kinds'
  // value parameters are 1 and 2.
  const RValue& ValueAt(int i) const {
    if (m_stored) return m_stored->ValueAt(i);
    return i == 1 ? m_values[0] : i == 2 ? m_values[1] : g_UndefinedValue;
  }
  // The position of its first byte, made in the current pool on the first
  // call (the same record afterwards).
  vrs_pos* Position() const;
  // The token value (vrs_token): the stored one, or a new one.
  CEnumRef Value() const;
  // The kind's name as the enum tools give it for the token value.
  std::string KindName() const;

  // The second value := v (the token's kind keeps its first).
  void SetSecond(const RValue& v);

 private:
  RValue m_values[2];
  vrs_source* m_source = nullptr;
  mutable vrs_pos* m_pos = nullptr;
  const CEnumValue* m_stored = nullptr;
  double m_row = 0;
  double m_col = 0;
  int m_kind = 0;
};

using CTokenList = std::vector<CToken>;
