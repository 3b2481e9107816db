// Number literals: decimal (no exponent, no separator), hexadecimal after a
// digit and a lower-case "x" or after "$" (64-bit, wrapping), and a leading
// point.
#include "Files/Code/Code_Conversion.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Kinds.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Scan.h"

namespace {
// The value of a decimal literal's text: the engine's real of it. The text
// is digits with at most one point, so it always passes as a number; one
// too large for a real reads as infinity.
CTessValue DecimalValue(const char* text) { return CTessValue::Real(Text_StrToD(text, nullptr)); }

// Hexadecimal digits from position on; false when there was none. Bits
// shifted past 64 are lost.
bool HexDigits(CTessScan& scan, uint64_t& value) {
  bool any = false;
  for (int worth = Scan_HexWorth(scan.Peek()); worth >= 0; worth = Scan_HexWorth(scan.Peek())) {
    value = value * 16 + static_cast<uint64_t>(worth);
    ++scan.position;
    any = true;
  }
  return any;
}

void AddHex(CTessScan& scan, bool any, uint64_t value) {
  CTessValue number = any ? CTessValue::Int64(static_cast<int64_t>(value)) : CTessValue::Real(0);
  scan.Add(VRS_TOKEN_NUMBER, number, &scan.Name(scan.tokenStart, scan.position).Get());
}

// A decimal number of the text from..to (equal texts share their string,
// as names do).
void AddDecimal(CTessScan& scan, size_t from, size_t to) {
  const CTessValue& text = scan.Name(from, to);
  scan.Add(VRS_TOKEN_NUMBER, DecimalValue(text.Text()), &text.Get());
}

// The decimal text without its leading zeros, one zero kept before a point
// or when nothing else is left.
size_t FirstKeptDigit(const CTessScan& scan) {
  size_t first = scan.tokenStart;
  while (scan.At(first) == '0') {
    ++first;
    if (first == scan.position || scan.At(first) == '.') return first - 1;
  }
  return first;
}
}  // namespace

bool Scan_Number(CTessScan& scan) {
  if (scan.Take('x')) {
    uint64_t value = 0;
    bool any = HexDigits(scan, value);
    AddHex(scan, any, value);
    return true;
  }
  scan.position = scan.tokenStart;
  bool point = false;
  for (int c = scan.Peek(); c >= 0; c = scan.Peek()) {
    if (Scan_IsDigit(c)) {
      ++scan.position;
    } else if (c == '.') {
      if (point) return scan.Fail("Extra dot in a number");
      ++scan.position;
      if (Scan_IsNameStart(scan.Peek())) {
        // 7.x: the number, then a period of its own.
        AddDecimal(scan, scan.tokenStart, scan.position - 1);
        scan.AddAt(VRS_TOKEN_PERIOD, scan.ColumnOf(scan.position - 1));
        return true;
      }
      point = true;
    } else {
      break;
    }
  }
  AddDecimal(scan, FirstKeptDigit(scan), scan.position);
  return true;
}

bool Scan_Period(CTessScan& scan) {
  if (!Scan_IsDigit(scan.Peek())) {
    scan.Add(VRS_TOKEN_PERIOD);
    return true;
  }
  while (Scan_IsDigit(scan.Peek())) ++scan.position;
  AddDecimal(scan, scan.tokenStart, scan.position);
  return true;
}

bool Scan_Dollar(CTessScan& scan) {
  uint64_t value = 0;
  if (!HexDigits(scan, value)) {
    scan.Add(VRS_TOKEN_DOLLAR_SIGN);
    return true;
  }
  AddHex(scan, true, value);
  return true;
}
