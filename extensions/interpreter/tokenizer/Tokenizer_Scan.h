// The state of one tokenizer run, shared by the scanning loop
// (Tokenizer_Run.cpp) and the branches it hands bytes to (words, numbers,
// strings, operators). Offsets are byte offsets into the text; a look-ahead
// at or past its end sees no byte (-1), so nothing past the text is read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Token.h"

struct CTessScan {
  vrs_source* source = nullptr;
  std::string_view text;
  size_t position = 0;  // the next byte
  double row = 1;
  // The current line's first offset, raised by the UTF-8 correction so that
  // a byte's column is (offset + 1) - rowStart, counting characters.
  double rowStart = 0;
  size_t tokenStart = 0;
  // Where the token begins, also the position of any failure.
  double tokenRow = 1;
  double tokenCol = 1;
  CTokenList tokens;
  std::string failure;  // the message of a failed run

  size_t Length() const { return text.size(); }
  int At(size_t offset) const { return offset < text.size() ? static_cast<unsigned char>(text[offset]) : -1; }
  int Peek() const { return At(position); }
  // Consumes the next byte when it is c.
  bool Take(char c) {
    if (Peek() != static_cast<unsigned char>(c)) return false;
    ++position;
    return true;
  }
  // The column of the byte at offset on the current line.
  double ColumnOf(size_t offset) const { return static_cast<double>(offset) + 1 - rowStart; }
  // A token of the kind where the current token begins (AddAt: at column
  // col of the current line), with its value parameters (the second one a
  // value that outlives the list: a shared text, a constant).
  void Add(int kind, const CTessValue& first = {}, const RValue* second = nullptr) {
    tokens.Add(kind, source, tokenRow, tokenCol, first.Get(), second);
  }
  void AddAt(int kind, double col) { tokens.Add(kind, source, row, col, g_UndefinedValue, nullptr); }
  // The position of the current token (the failure's).
  vrs_pos* TokenPos() const { return vrs_pos::Make(source, tokenRow, tokenCol); }
  // A line feed was consumed; the next line starts at offset.
  void NewLine(size_t offset) {
    row += 1;
    rowStart = static_cast<double>(offset);
  }
  // Inside block comments and strings: the first byte of a multi-byte
  // sequence moves the row start on by the bytes that follow it.
  void Correct(int c) {
    if (c >= 0xC0) rowStart += c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
  }
  // Ends the run with message at the token's position; answers false.
  bool Fail(std::string message) {
    failure = std::move(message);
    return false;
  }
  // The bytes from..to as vrs_parser_buf_sub cuts them (up to a zero byte).
  std::string_view View(size_t from, size_t to) const;
  // The slice as a new string value.
  CTessValue Text(size_t from, size_t to) const;
  // The same for a name or a number's text: equal texts of one run share
  // one value, which the list keeps (they repeat, and each new string
  // costs two blocks).
  const CTessValue& Name(size_t from, size_t to);
};

inline bool Scan_IsDigit(int c) { return c >= '0' && c <= '9'; }
inline bool Scan_IsNameStart(int c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool Scan_IsNameByte(int c) { return Scan_IsNameStart(c) || Scan_IsDigit(c); }
// A hexadecimal digit's worth, or -1.
inline int Scan_HexWorth(int c) {
  if (Scan_IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The branches. Each starts with position just past the token's first
// byte, appends its tokens and leaves position on the first byte it did not
// consume; false ends the run (Fail).
bool Scan_Word(CTessScan& scan);
bool Scan_Number(CTessScan& scan);
bool Scan_Period(CTessScan& scan);
bool Scan_Dollar(CTessScan& scan);
bool Scan_String(CTessScan& scan);
bool Scan_AtSign(CTessScan& scan);
// Operators and punctuation of first byte c (the comments are the loop's);
// any byte that begins no token fails the run.
bool Scan_Symbol(CTessScan& scan, int c);
