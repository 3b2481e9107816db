/*
 * Writes the interpreter state that tokenizer runs share, the dialect switches and the failure
 * record, and cuts the text slices.
 */
#include "extensions/interpreter/tokenizer/Tokenizer_Dialect.h"

#include "extensions/interpreter/core/Core_State.h"

CTessValue vrs_parser_set_modern(const CTessValue& flag) {
  CTessState& state = Tess();
  bool on = Tess_Truth(flag.Get());
  state.vrs_parser_modern = on;
  state.vrs_parser_has_func_literal = on;
  state.vrs_parser_has_try_catch = on;
  state.vrs_parser_has_constructor = on;
  return flag;
}

CEnumListRef vrs_parser_error(std::string_view message, vrs_pos* pos, CEnumListRef tokens) {
  tokens = CEnumListRef();
  CTessState& state = Tess();
  // With no position the text begins "null: ".
  state.vrs_parser_error_text = pos ? pos->h_to_string() : std::string("null");
  state.vrs_parser_error_text += ": ";
  state.vrs_parser_error_text += message;
  state.vrs_parser_error_pos = pos;
  return CEnumListRef();
}

std::string_view Tokenizer_SliceView(std::string_view text, size_t from, size_t to) {
  if (to > text.size()) to = text.size();
  // Must precede the subtraction, which would wrap: from 9, to 12 in a 5-byte text makes to 5, so
  // the view is empty.
  if (from >= to) return std::string_view();
  std::string_view slice = text.substr(from, to - from);
  // With no zero byte, find gives npos and substr keeps the whole slice.
  return slice.substr(0, slice.find('\0'));
}

std::string vrs_parser_buf_sub(std::string_view text, size_t from, size_t to) {
  return std::string(Tokenizer_SliceView(text, from, to));
}
