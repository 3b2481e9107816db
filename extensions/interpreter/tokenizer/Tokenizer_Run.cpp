#include "extensions/interpreter/tokenizer/Tokenizer_Run.h"

#include <algorithm>
#include <cmath>

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Dialect.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Kinds.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Scan.h"

namespace {
// A header token's second value: whether its name ends its line.
const RValue kNameEndsLine{{1.0}, 0, RVK_BOOL};
const RValue kNameGoesOn{{0.0}, 0, RVK_BOOL};

// The rest of a line up to, not including, its line feed or carriage return.
void SkipLine(CTessScan& scan) {
  for (int c = scan.Peek(); c >= 0 && c != '\n' && c != '\r'; c = scan.Peek()) ++scan.position;
}

// "/*" was consumed: up to and including the next "*/", or to the end.
void SkipBlockComment(CTessScan& scan) {
  while (scan.position < scan.Length()) {
    int c = scan.At(scan.position++);
    scan.Correct(c);
    if (c == '\n') scan.NewLine(scan.position);
    if (c == '*' && scan.Take('/')) return;
  }
}

void SkipSpacesAndTabs(CTessScan& scan) {
  while (scan.Peek() == ' ' || scan.Peek() == '\t') ++scan.position;
}

// "#" and its word: a script header, #macro, a region line (no token), or
// a lone hash whose word is scanned again.
bool ScanDirective(CTessScan& scan, bool& headerSeen) {
  size_t wordStart = scan.position;
  while (Scan_IsNameByte(scan.Peek())) ++scan.position;
  std::string_view word = scan.text.substr(wordStart, scan.position - wordStart);
  if (word == "define") {
    SkipSpacesAndTabs(scan);
    if (!Scan_IsNameStart(scan.Peek())) return scan.Fail("Expected a script name");
    size_t nameStart = scan.position++;
    while (Scan_IsNameByte(scan.Peek())) ++scan.position;
    scan.Add(VRS_TOKEN_HEADER, scan.Name(nameStart, scan.position), &kNameGoesOn);
    headerSeen = true;
  } else if (word == "macro") {
    scan.Add(VRS_TOKEN_MACRO);
  } else if (word == "region" || word == "endregion") {
    SkipLine(scan);
  } else {
    scan.Add(VRS_TOKEN_HASH);
    scan.position = wordStart;
  }
  return true;
}

// A line feed between tokens ends a script header's line when the header
// is still the last token: it is replaced by one whose name ends its line.
void EndHeaderLine(CTessScan& scan) {
  if (scan.tokens.Empty()) return;
  CToken& last = scan.tokens.Back();
  if (last.Index() != VRS_TOKEN_HEADER || Tess_Truth(last.ValueAt(2))) return;
  last.SetSecond(&kNameEndsLine);
}

// What the loop keeps between tokens besides the scan state.
struct CLoop {
  bool resume = false;
  bool headerSeen = false;
  int depth = 0;  // "{" less "}" so far
};

enum class EStep { Next, Stop, Fail };

// The token (or comment, or directive) that byte c begins; position is just
// past c.
EStep ScanOne(CTessScan& scan, int c, CLoop& loop) {
  bool ok = true;
  if (c == '/' && (scan.Peek() == '/' || scan.Peek() == '*')) {
    if (scan.At(scan.position++) == '/') SkipLine(scan);
    else SkipBlockComment(scan);
  } else if (c == '#') {
    ok = ScanDirective(scan, loop.headerSeen);
  } else if (c == '}') {
    if (--loop.depth < 0 && loop.resume) return EStep::Stop;
    scan.Add(VRS_TOKEN_CUB_CLOSE);
  } else if (c == '{') {
    ++loop.depth;
    scan.Add(VRS_TOKEN_CUB_OPEN);
  } else if (Scan_IsNameStart(c)) {
    ok = Scan_Word(scan);
  } else if (Scan_IsDigit(c)) {
    ok = Scan_Number(scan);
  } else if (c == '.') {
    ok = Scan_Period(scan);
  } else if (c == '$') {
    ok = Scan_Dollar(scan);
  } else if (c == '"') {
    ok = Scan_String(scan);
  } else if (c == '@') {
    ok = Scan_AtSign(scan);
  } else {
    ok = Scan_Symbol(scan, c);
  }
  return ok ? EStep::Next : EStep::Fail;
}

// The scanning loop, to the end of the text, the resume stop or a failure.
EStep ScanAll(CTessScan& scan, bool resume) {
  CLoop loop;
  loop.resume = resume;
  while (scan.position < scan.Length()) {
    int c = scan.At(scan.position++);
    if (c == ' ' || c == '\t' || c == '\r') continue;
    if (c == '\n') {
      if (loop.headerSeen) EndHeaderLine(scan);
      scan.NewLine(scan.position);
      continue;
    }
    scan.tokenStart = scan.position - 1;
    scan.tokenRow = scan.row;
    scan.tokenCol = scan.ColumnOf(scan.tokenStart);
    if (EStep step = ScanOne(scan, c, loop); step != EStep::Next) return step;
  }
  return EStep::Next;
}

size_t StartOffset(double start) {
  constexpr double kFar = 9007199254740992.0;  // past any text
  return static_cast<size_t>(std::min(std::floor(start), kFar));
}
}  // namespace

std::string_view CTessScan::View(size_t from, size_t to) const { return Tokenizer_SliceView(text, from, to); }

CTessValue CTessScan::Text(size_t from, size_t to) const { return CTessValue::String(View(from, to)); }

const CTessValue& CTessScan::Name(size_t from, size_t to) {
  std::string_view slice = View(from, to);
  auto [it, added] = tokens.texts.try_emplace(slice);
  if (added) it->second = CTessValue::String(slice);
  return it->second;
}

bool Tokenizer_Scan(vrs_source* source, double start, CTokenList& tokens) {
  CTessState& state = Tess();
  bool resume = start >= 0;
  CTessScan scan;
  scan.source = source;
  scan.text = source->h_code;
  if (resume) {
    scan.row = state.vrs_parser_tem_row;
    scan.rowStart = state.vrs_parser_tem_row_start;
    scan.position = StartOffset(start);
  }
  if (ScanAll(scan, resume) == EStep::Fail) {
    vrs_parser_error(scan.failure, scan.TokenPos(), CEnumListRef());
    return false;
  }
  if (!resume && !source->h___eof)
    source->h___eof = vrs_pos::Make(source, scan.row, static_cast<double>(scan.position) - scan.rowStart);
  if (resume) {
    state.vrs_parser_tem_end = static_cast<double>(scan.position);
    state.vrs_parser_tem_row = scan.row;
    state.vrs_parser_tem_row_start = scan.rowStart;
  }
  state.vrs_parser_tokens_found = static_cast<double>(scan.tokens.Size());
  tokens = std::move(scan.tokens);
  return true;
}

CEnumListRef vrs_parser_run(vrs_source* source, double start) {
  CTokenList tokens;
  if (!Tokenizer_Scan(source, start, tokens)) return CEnumListRef();
  std::vector<CEnumRef> values;
  values.reserve(tokens.Size());
  for (size_t i = 0; i < tokens.Size(); ++i) values.push_back(tokens[i].Value());
  return CEnumList::Make(std::move(values));
}
