// Tokens: the 26 token kinds (vrs_token values) in index order, and the
// tokenizer's dialect switches. A kind whose parameters are not given here
// holds its position alone until the tokenizer defines it.
#pragma once

#include "extensions/interpreter/support/Support_Enum.h"

extern const CEnumType g_vrs_token_type;

// Stores flag into the four dialect switches (vrs_parser_modern, and the
// keywords of function literals, try and catch, constructors); answers flag.
bool vrs_parser_set_modern(bool flag);
