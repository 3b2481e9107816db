// Identifiers, the 40 reserved words (exact case) and argumentN.
#include <iterator>
#include <string_view>

#include "Files/Code/Code_Conversion.h"
#include "extensions/interpreter/core/Core_Operators.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Kinds.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Scan.h"

namespace {
enum class EWord : uint8_t {
  Keyword,      // keyword code
  TryCatch,     // a keyword while try and catch are on, else an identifier
  Constructor,  // likewise, while constructors are on
  FuncLiteral,  // likewise, while function literals are on
  Number,       // a number without text
  Undefined,
  Begin,  // an opening brace that leaves the depth alone
  End,    // a closing brace that never stops a resume run
  BinOp,
  UnOp,
};

struct CReserved {
  std::string_view word;
  EWord kind;
  double code;
};

constexpr CReserved kReserved[] = {
    {"global", EWord::Keyword, VRS_KW_GLOBAL}, {"globalvar", EWord::Keyword, VRS_KW_GLOBALVAR},
    {"var", EWord::Keyword, VRS_KW_VAR}, {"enum", EWord::Keyword, VRS_KW_ENUM}, {"if", EWord::Keyword, VRS_KW_IF},
    {"then", EWord::Keyword, VRS_KW_THEN}, {"else", EWord::Keyword, VRS_KW_ELSE},
    {"switch", EWord::Keyword, VRS_KW_SWITCH}, {"case", EWord::Keyword, VRS_KW_CASE},
    {"default", EWord::Keyword, VRS_KW_DEFAULT}, {"repeat", EWord::Keyword, VRS_KW_REPEAT},
    {"while", EWord::Keyword, VRS_KW_WHILE}, {"until", EWord::Keyword, VRS_KW_UNTIL},
    {"do", EWord::Keyword, VRS_KW_DO}, {"for", EWord::Keyword, VRS_KW_FOR}, {"with", EWord::Keyword, VRS_KW_WITH},
    {"continue", EWord::Keyword, VRS_KW_CONTINUE}, {"break", EWord::Keyword, VRS_KW_BREAK},
    {"return", EWord::Keyword, VRS_KW_RETURN}, {"exit", EWord::Keyword, VRS_KW_EXIT},
    {"argument", EWord::Keyword, VRS_KW_ARGUMENT}, {"argument_count", EWord::Keyword, VRS_KW_ARGUMENT_COUNT},
    {"try", EWord::TryCatch, VRS_KW_TRY}, {"catch", EWord::TryCatch, VRS_KW_CATCH},
    {"throw", EWord::TryCatch, VRS_KW_THROW}, {"new", EWord::Constructor, VRS_KW_NEW},
    {"function", EWord::FuncLiteral, VRS_KW_FUNCTION}, {"true", EWord::Number, 1}, {"false", EWord::Number, 0},
    {"all", EWord::Number, -3}, {"noone", EWord::Number, -4}, {"undefined", EWord::Undefined, 0},
    {"begin", EWord::Begin, 0}, {"end", EWord::End, 0}, {"div", EWord::BinOp, VRS_OP_IDIV},
    {"mod", EWord::BinOp, VRS_OP_MOD}, {"and", EWord::BinOp, VRS_OP_BAND}, {"or", EWord::BinOp, VRS_OP_BOR},
    {"xor", EWord::BinOp, VRS_OP_NE}, {"not", EWord::UnOp, VRS_UNOP_NOT},
};
static_assert(std::size(kReserved) == 40);

// The bounds of the reserved words' lengths and first bytes.
struct CReservedBounds {
  size_t shortest = 100, longest = 0;
  char first = 'z', last = 'a';
};
constexpr CReservedBounds ReservedBounds() {
  CReservedBounds b;
  for (const CReserved& r : kReserved) {
    b.shortest = r.word.size() < b.shortest ? r.word.size() : b.shortest;
    b.longest = r.word.size() > b.longest ? r.word.size() : b.longest;
    b.first = r.word[0] < b.first ? r.word[0] : b.first;
    b.last = r.word[0] > b.last ? r.word[0] : b.last;
  }
  return b;
}
constexpr CReservedBounds kBounds = ReservedBounds();

// Most words are no reserved word: the length and the first byte turn
// nearly all of them away before any comparison.
const CReserved* FindReserved(std::string_view name) {
  if (name.size() < kBounds.shortest || name.size() > kBounds.longest || name[0] < kBounds.first ||
      name[0] > kBounds.last)
    return nullptr;
  for (const CReserved& r : kReserved)
    if (r.word[0] == name[0] && r.word.size() == name.size() && r.word == name) return &r;
  return nullptr;
}

// A keyword that a dialect switch guards, else the identifier.
void Switched(CTessScan& scan, bool on, const CReserved& r) {
  if (on) scan.Add(VRS_TOKEN_KEYWORD, CTessValue::Real(r.code));
  else scan.Add(VRS_TOKEN_IDENT, CTessValue::String(r.word));
}

void AddReserved(CTessScan& scan, const CReserved& r) {
  const CTessState& state = Tess();
  switch (r.kind) {
    case EWord::Keyword: scan.Add(VRS_TOKEN_KEYWORD, CTessValue::Real(r.code)); return;
    case EWord::TryCatch: Switched(scan, state.vrs_parser_has_try_catch, r); return;
    case EWord::Constructor: Switched(scan, state.vrs_parser_has_constructor, r); return;
    case EWord::FuncLiteral: Switched(scan, state.vrs_parser_has_func_literal, r); return;
    case EWord::Number: scan.Add(VRS_TOKEN_NUMBER, CTessValue::Real(r.code)); return;
    case EWord::Undefined: scan.Add(VRS_TOKEN_UNDEFINED); return;
    case EWord::Begin: scan.Add(VRS_TOKEN_CUB_OPEN); return;
    case EWord::End: scan.Add(VRS_TOKEN_CUB_CLOSE); return;
    case EWord::BinOp: scan.Add(VRS_TOKEN_BIN_OP, CTessValue::Real(r.code)); return;
    case EWord::UnOp: break;
  }
  scan.Add(VRS_TOKEN_UN_OP, CTessValue::Real(r.code));
}

constexpr std::string_view kArgument = "argument";

bool AllDigits(std::string_view text) {
  for (char c : text)
    if (!Scan_IsDigit(static_cast<unsigned char>(c))) return false;
  return true;
}
}  // namespace

bool Scan_Word(CTessScan& scan) {
  while (Scan_IsNameByte(scan.Peek())) ++scan.position;
  std::string_view name = scan.text.substr(scan.tokenStart, scan.position - scan.tokenStart);
  if (const CReserved* reserved = FindReserved(name)) {
    AddReserved(scan, *reserved);
    return true;
  }
  // The word "argument" with digits directly after it: the argument of that
  // index, however large, leading zeros dropped.
  if (name.size() > kArgument.size() && name.substr(0, kArgument.size()) == kArgument &&
      AllDigits(name.substr(kArgument.size()))) {
    std::string digits(name.substr(kArgument.size()));
    scan.Add(VRS_TOKEN_ARG_CONST, CTessValue::Real(Text_StrToD(digits.c_str(), nullptr)));
    return true;
  }
  scan.Add(VRS_TOKEN_IDENT, scan.Name(scan.tokenStart, scan.position));
  return true;
}
