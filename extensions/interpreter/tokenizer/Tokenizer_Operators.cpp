// Operators and punctuation: each rule looks at most two bytes further and
// takes the longest form it lists («>>>» is Shr then GT); a byte that no
// rule takes begins the next token. Also the error of a byte that begins
// no token at all.
#include "extensions/interpreter/core/Core_Operators.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Kinds.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Scan.h"

namespace {
CTessValue Code(int op) { return CTessValue::Real(op); }

void BinOp(CTessScan& scan, int op) { scan.Add(VRS_TOKEN_BIN_OP, Code(op)); }
void SetOp(CTessScan& scan, int op) { scan.Add(VRS_TOKEN_SET_OP, Code(op)); }

// The compound rule: a following "=" makes the operator an assignment.
void Compound(CTessScan& scan, int op) {
  if (scan.Take('=')) SetOp(scan, op);
  else BinOp(scan, op);
}

// "+" and "-": the assignment, the increment, or the operator.
void AddOrSub(CTessScan& scan, char sign, int op) {
  if (scan.Take('=')) SetOp(scan, op);
  else if (scan.Take(sign)) scan.Add(VRS_TOKEN_ADJFIX, CTessValue::Bool(sign == '+'));
  else BinOp(scan, op);
}

// "Unexpected character `", the engine's chr of the byte (the character of
// that code point), "`".
bool Unexpected(CTessScan& scan, int c) {
  CTessValue character = Tess_CallBuiltin("chr", {RValue_MakeReal(c)});
  return scan.Fail(std::string("Unexpected character `") + character.Text() + "`");
}

bool Punctuation(CTessScan& scan, int c) {
  switch (c) {
    case ';': scan.Add(VRS_TOKEN_SEMICO); return true;
    case ',': scan.Add(VRS_TOKEN_COMMA); return true;
    case ':': scan.Add(VRS_TOKEN_COLON); return true;
    case '?': scan.Add(VRS_TOKEN_QMARK); return true;
    case '(': scan.Add(VRS_TOKEN_PAR_OPEN); return true;
    case ')': scan.Add(VRS_TOKEN_PAR_CLOSE); return true;
    case '[': scan.Add(VRS_TOKEN_SQB_OPEN); return true;
    case ']': scan.Add(VRS_TOKEN_SQB_CLOSE); return true;
    case '~': scan.Add(VRS_TOKEN_UN_OP, Code(VRS_UNOP_BITNOT)); return true;
    default: return false;
  }
}
}  // namespace

bool Scan_Symbol(CTessScan& scan, int c) {
  switch (c) {
    case '=':
      if (scan.Take('=')) BinOp(scan, VRS_OP_EQ);
      else SetOp(scan, VRS_OP_SET);
      return true;
    case '+': AddOrSub(scan, '+', VRS_OP_ADD); return true;
    case '-': AddOrSub(scan, '-', VRS_OP_SUB); return true;
    case '/':
      if (scan.Take('=')) SetOp(scan, VRS_OP_DIV);
      else BinOp(scan, VRS_OP_DIV);
      return true;
    case '*': Compound(scan, VRS_OP_MUL); return true;
    case '%': Compound(scan, VRS_OP_MOD); return true;
    case '&': Compound(scan, scan.Take('&') ? VRS_OP_BAND : VRS_OP_AND); return true;
    case '|': Compound(scan, scan.Take('|') ? VRS_OP_BOR : VRS_OP_OR); return true;
    case '^': Compound(scan, scan.Take('^') ? VRS_OP_NE : VRS_OP_XOR); return true;
    case '>':
      if (scan.Take('=')) BinOp(scan, VRS_OP_GE);
      else if (scan.Take('>')) Compound(scan, VRS_OP_SHR);
      else BinOp(scan, VRS_OP_GT);
      return true;
    case '<':
      if (scan.Take('=')) BinOp(scan, VRS_OP_LE);
      else if (scan.Take('<')) Compound(scan, VRS_OP_SHL);
      else if (scan.Take('>')) Compound(scan, VRS_OP_NE);
      else BinOp(scan, VRS_OP_LT);
      return true;
    case '!':
      if (scan.Take('=')) Compound(scan, VRS_OP_NE);
      else scan.Add(VRS_TOKEN_UN_OP, Code(VRS_UNOP_NOT));
      return true;
    case '\'': return scan.Fail("Single quotes are not allowed for strings.");
    default: return Punctuation(scan, c) || Unexpected(scan, c);
  }
}
