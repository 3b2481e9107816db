// String literals: double-quoted with escapes, verbatim after an at sign
// (either quote, no escapes), and the refusal of single quotes. Inside them
// line feeds count rows and multi-byte characters count once in columns.
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Kinds.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Scan.h"

namespace {
constexpr const char* kUnclosed = "Unclosed string";

// The code point of the 2 (\x) or 4 (\u) bytes after the escape letter,
// whatever they are (a byte that is no digit is worth 0); position ends on
// the last of them.
uint32_t CodePoint(CTessScan& scan, int digits) {
  uint32_t v = 0;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
    ++scan.position;
    int worth = Scan_HexWorth(scan.Peek());
    v |= static_cast<uint32_t>(worth < 0 ? 0 : worth) << shift;
  }
  return v;
}

void AppendUtf8(std::string& out, uint32_t v) {
  if (v <= 0x7F) {
    out += static_cast<char>(v);
  } else if (v <= 0x7FF) {
    out += static_cast<char>(0xC0 + (v >> 6));
    out += static_cast<char>(0x80 + (v & 0x3F));
  } else {
    out += static_cast<char>(0xE0 + (v >> 12));
    out += static_cast<char>(0x80 + ((v >> 6) & 0x3F));
    out += static_cast<char>(0x80 + (v & 0x3F));
  }
}

// One escape, position on its backslash; afterwards position is on the
// escape's last byte.
void Escape(CTessScan& scan, std::string& out) {
  ++scan.position;
  int e = scan.Peek();
  scan.Correct(e);
  switch (e) {
    case 'r': out += '\r'; break;
    case 'n': out += '\n'; break;
    case 't': out += '\t'; break;
    case 'b': out += '\b'; break;
    case 'f': out += '\f'; break;
    case 'v': out += '\v'; break;
    case 'a': out += '\a'; break;
    case 'x': AppendUtf8(out, CodePoint(scan, 2)); break;
    case 'u': AppendUtf8(out, CodePoint(scan, 4)); break;
    case '\n': scan.NewLine(scan.position + 1); break;  // joins two lines
    case '\r':
      out += '\r';
      if (scan.At(scan.position + 1) == '\n') {
        ++scan.position;
        out += '\n';
        scan.NewLine(scan.position + 1);
      }
      break;
    default: out += static_cast<char>(e < 0 ? 0 : e); break;
  }
}

std::string_view UpToZero(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }
}  // namespace

bool Scan_String(CTessScan& scan) {
  size_t segment = scan.position;
  bool escaped = false;
  std::string& staging = Tess().vrs_parser_str_buf;
  int c = scan.Peek();
  scan.Correct(c);
  while (scan.position < scan.Length()) {
    if (c == '"') break;
    if (c == '\n' || c == '\r') return scan.Fail(kUnclosed);
    if (c == '\\') {
      if (!escaped) staging.clear();
      escaped = true;
      staging += scan.View(segment, scan.position);
      Escape(scan, staging);
      segment = scan.position + 1;
    }
    ++scan.position;
    c = scan.Peek();
    scan.Correct(c);
  }
  if (scan.position >= scan.Length()) return scan.Fail(kUnclosed);
  CTessValue value;
  if (escaped) {
    staging += scan.View(segment, scan.position);
    value = CTessValue::String(UpToZero(staging));
  } else {
    value = scan.Text(segment, scan.position);
  }
  ++scan.position;
  scan.Add(VRS_TOKEN_CSTRING, value);
  return true;
}

bool Scan_AtSign(CTessScan& scan) {
  int quote = scan.Peek();
  if (quote != '"' && quote != '\'') {
    scan.Add(VRS_TOKEN_AT_SIGN);
    return true;
  }
  size_t body = ++scan.position;
  int c = scan.Peek();
  scan.Correct(c);
  while (c != quote && scan.position < scan.Length()) {
    if (c == '\n') scan.NewLine(scan.position + 1);
    ++scan.position;
    c = scan.Peek();
    scan.Correct(c);
  }
  if (scan.position >= scan.Length()) return scan.Fail(kUnclosed);
  CTessValue value = scan.Text(body, scan.position);
  ++scan.position;
  scan.Add(VRS_TOKEN_CSTRING, value);
  return true;
}
