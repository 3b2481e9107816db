// The signature is read byte by byte: its delimiters and white space are
// ASCII, so slicing at them gives what slicing by characters gives, and the
// prefix before the name is ASCII, so its byte offset is its character
// position.
#include "extensions/interpreter/core/Core_Signature.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "extensions/interpreter/support/Support_Exception.h"

namespace {
bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }
// The white space of the library's trim.
bool IsSpace(char c) { return (c > 8 && c < 14) || c == ' '; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  return text;
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::vector<std::string_view> Split(std::string_view text, char delimiter) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (size_t at = text.find(delimiter); at != std::string_view::npos; at = text.find(delimiter, start)) {
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

// The byte offset of a 0-based character position, or npos past the end.
size_t ByteOffset(std::string_view text, int position) {
  size_t at = 0;
  for (int i = 0; i < position && at < text.size(); ++i) {
    unsigned char lead = static_cast<unsigned char>(text[at]);
    at += lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : (lead & 0x20) ? 3 : 2;
  }
  return at < text.size() ? at : std::string_view::npos;
}

constexpr long kToEnd = -2;

struct CArgumentText {
  std::string_view args;
  std::string_view tail;
};

// The library's substring: a negative position counts as 0, a start past
// the end is swapped with it, and kToEnd runs to the end of the text.
std::string_view SignatureSubstring(std::string_view text, long start, long end) {
  const long size = static_cast<long>(text.size());
  start = std::clamp(start, 0L, size);
  end = end == kToEnd ? size : std::clamp(end, 0L, size);
  if (start > end) std::swap(start, end);
  return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

long FirstAt(std::string_view text, char c) {
  size_t at = text.find(c);
  return at == std::string_view::npos ? -1 : static_cast<long>(at);
}

// The arguments lie between the first "(" and the first ")" of the whole
// text, cut by the substring rule: a signature without ")" reads the text
// up to its "(" as its list and the whole text as its tail.
CArgumentText SplitAtParentheses(std::string_view signature) {
  const long open = FirstAt(signature, '('), close = FirstAt(signature, ')');
  return {Trim(SignatureSubstring(signature, open + 1, close)), SignatureSubstring(signature, close + 1, kToEnd)};
}

const CTypeChecker* Checker(std::string_view type, size_t index, std::string_view piece, std::string_view signature) {
  if (const CTypeChecker* const* checker = Tess().vrs_type_check_map.Find(type)) return *checker;
  Tess_Throw("\"" + std::string(type) + "\" is not a known type (in argument[" + std::to_string(index) + "] \"" +
             std::string(piece) + "\" in \"" + std::string(signature) + "\")");
}

void ReadArguments(std::string_view signature, std::string_view args, CFunctionSignature& out) {
  double least = -1, count = 0;
  auto checkers = std::make_shared<std::vector<const CTypeChecker*>>();
  if (!args.empty()) {
    std::vector<std::string_view> pieces = Split(args, ',');
    count = static_cast<double>(pieces.size());
    out.most = count;
    checkers->resize(pieces.size(), &vrs_type_check_any);
    for (size_t i = 0; i < pieces.size(); ++i) {
      std::string_view piece = pieces[i];
      bool optional = false;
      if (size_t eq = piece.find('='); eq != std::string_view::npos) {
        optional = true;
        piece = piece.substr(0, eq);
      } else if (Contains(piece, "...")) {
        out.most = VRS_FUNC_REST_MOST;
        count = -1;
        optional = true;
      }
      if (size_t colon = piece.find(':'); colon != std::string_view::npos) {
        if (Contains(piece.substr(0, colon), "?")) optional = true;
        const CTypeChecker* checker = Checker(Trim(piece.substr(colon + 1)), i, piece, signature);
        if (Contains(piece, "...")) out.rest = checker;
        (*checkers)[i] = checker;
      }
      if (optional && least < 0) least = static_cast<double>(i);
    }
    if (Contains(args, "...") || Contains(args, "?") || Contains(args, "=")) count = -1;
  }
  if (count >= 0) {
    out.most = count;
    least = count;
  } else if (least < 0) {
    least = 0;
  }
  out.least = least;
  out.args = std::move(checkers);
}

// The instance colons and the meta; answers where the name starts.
size_t ReadPrefix(std::string_view signature, CFunctionSignature& out) {
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    if (at < signature.size() && signature[at] == ':') {
      ++at;
      out.marker += 1;
    }
  }
  if (at + 1 < signature.size() && signature[at] == '$' && signature[at + 1] == '{') {
    size_t close = signature.find('}', at + 2);
    if (close == std::string_view::npos) Tess_Throw("Unclosed $(meta)");
    std::string_view meta = signature.substr(at + 2, close - at - 2);
    if (meta != "raw") Tess_Throw("Unknown meta $(" + std::string(meta) + ")");
    out.marker = VRS_INST_RAW;
    at = close + 1;
  }
  return at;
}
}  // namespace

std::string vrs_parse_name(std::string_view text, int position) {
  size_t start = ByteOffset(text, position < 0 ? 0 : position);
  if (start == std::string_view::npos || !IsNameStart(text[start]))
    Tess_Throw("API.parseName: wrong format in " + std::string(text));
  size_t end = start + 1;
  while (end < text.size() && IsNameChar(text[end])) ++end;
  return std::string(text.substr(start, end - start));
}

CFunctionSignature vrs_func_parse(std::string_view signature) {
  CFunctionSignature out;
  out.rest = &vrs_type_check_any;
  CArgumentText parts = SplitAtParentheses(signature);
  ReadArguments(signature, parts.args, out);
  size_t nameAt = ReadPrefix(signature, out);
  out.name = vrs_parse_name(signature, static_cast<int>(nameAt));
  out.eval = Contains(parts.tail, "#");
  return out;
}

void vrs_func_add(std::string_view signature, const RValue& callable) {
  vrs_func_add_parsed(vrs_func_parse(signature), signature, callable);
}

// The registry's other maps hold the callable map's copy of the name (its
// names stay put while the state lives): thousands of builtin names are
// kept once, not eight times.
void vrs_func_add_parsed(const CFunctionSignature& entry, std::string_view signature, const RValue& callable) {
  CTessState& state = Tess();
  state.vrs_func_script.Set(entry.name, CTessValue(callable));
  const std::string_view name = state.vrs_func_script.KeptName(entry.name);
  if (entry.marker != 0) state.vrs_inst_data.SetBorrowingName(name, entry.marker);
  state.vrs_func_eval.SetBorrowingName(name, entry.eval);
  state.vrs_func_args.SetBorrowingName(name, entry.args);
  state.vrs_func_rest.SetBorrowingName(name, entry.rest);
  state.vrs_func_arg0.SetBorrowingName(name, entry.least);
  state.vrs_func_arg1.SetBorrowingName(name, entry.most);
  state.vrs_func_sig.SetBorrowingName(name, std::string(signature));
}
