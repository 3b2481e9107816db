// What the tokenizer shares with the rest of the interpreter besides its
// tokens: the dialect switches, the failure record and text slices.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "extensions/interpreter/support/Support_Enum.h"

class vrs_pos;

// Stores the truth of flag into the four switches (vrs_parser_modern, then
// the keywords of function literals, of try and catch, of constructors) and
// answers flag itself. With no flag (undefined) all four are off.
CTessValue vrs_parser_set_modern(const CTessValue& flag = {});

// How every failed run ends: the run's tokens go, vrs_parser_error_text
// becomes pos's text, ": " and message, vrs_parser_error_pos pos itself.
// Answers no list (undefined), the failed run's result.
CEnumListRef vrs_parser_error(std::string_view message, vrs_pos* pos, CEnumListRef tokens);

// The bytes of text from offset from up to, not including, offset to, as
// they are, up to the first zero byte among them. Offsets outside the text
// are brought inside it; to before from gives "".
std::string vrs_parser_buf_sub(std::string_view text, size_t from, size_t to);
// The same bytes without a copy.
std::string_view Tokenizer_SliceView(std::string_view text, size_t from, size_t to);
