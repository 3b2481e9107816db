// Tokens: the 26 token kinds (vrs_token values) in index order, their
// factories vrs_token_<kind>(h_d, further parameters...) with missing
// trailing parameters undefined, and the keyword codes keyword tokens carry.
// Tokens are made only by the tokenizer and never changed afterwards.
#pragma once

#include "extensions/interpreter/support/Support_Enum.h"
#include "extensions/interpreter/support/Support_EnumList.h"

extern const CEnumType g_vrs_token_type;

#define QZ_KIND(index, UPPER, name, ...) inline constexpr int VRS_TOKEN_##UPPER = index;
#include "extensions/interpreter/tokenizer/Tokenizer_KindList.h"

#define QZ_KIND(index, UPPER, name, ...) CEnumRef vrs_token_##name(vrs_pos* h_d = nullptr QZ_ENUM_DECLS(__VA_ARGS__));
#include "extensions/interpreter/tokenizer/Tokenizer_KindList.h"

// The keyword codes (h_kw): 20 and 28 are never given.
enum EVrsKeyword : int {
  VRS_KW_GLOBAL = 0, VRS_KW_GLOBALVAR = 1, VRS_KW_VAR = 2, VRS_KW_ENUM = 3, VRS_KW_IF = 4, VRS_KW_THEN = 5,
  VRS_KW_ELSE = 6, VRS_KW_SWITCH = 7, VRS_KW_CASE = 8, VRS_KW_DEFAULT = 9, VRS_KW_REPEAT = 10, VRS_KW_WHILE = 11,
  VRS_KW_UNTIL = 12, VRS_KW_DO = 13, VRS_KW_FOR = 14, VRS_KW_WITH = 15, VRS_KW_CONTINUE = 16, VRS_KW_BREAK = 17,
  VRS_KW_RETURN = 18, VRS_KW_EXIT = 19, VRS_KW_TRY = 21, VRS_KW_CATCH = 22, VRS_KW_THROW = 23,
  VRS_KW_FUNCTION = 24, VRS_KW_NEW = 25, VRS_KW_ARGUMENT = 26, VRS_KW_ARGUMENT_COUNT = 27,
};

// The codes of un_op tokens.
inline constexpr int VRS_UNOP_NOT = 1;
inline constexpr int VRS_UNOP_BITNOT = 2;
