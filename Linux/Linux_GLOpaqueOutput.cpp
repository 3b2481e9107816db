#include "Linux/Linux_GLOpaqueOutput.h"

#include <cctype>
#include <cstring>
#include <string>

// The scan knows one shape: the output is named only in its declaration and
// in one statement, the last of main, that sets it to a vec4 constructor
// whose last argument is the literal 1. main has no return and no discard,
// so every pixel that runs reaches that statement; the source has no
// preprocessor lines but #version and no layout qualifiers, so nothing
// renames the output or moves it off colour attachment 0; and it is the
// only output, since blending is off for every attachment at once.

namespace {

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string WithoutComments(const char* source) {
  std::string out;
  for (const char* p = source; *p;) {
    if (p[0] == '/' && p[1] == '/') {
      while (*p && *p != '\n') ++p;
    } else if (p[0] == '/' && p[1] == '*') {
      const char* end = std::strstr(p + 2, "*/");
      if (!end) return {};
      out += ' ';
      p = end + 2;
    } else {
      out += *p++;
    }
  }
  return out;
}

// Each place where `name` stands as a whole word.
template <typename F>
void ForEachWord(const std::string& s, const std::string& name, F f) {
  for (size_t at = s.find(name); at != std::string::npos; at = s.find(name, at + 1)) {
    const bool before = at > 0 && IsNameChar(s[at - 1]);
    const bool after = at + name.size() < s.size() && IsNameChar(s[at + name.size()]);
    if (!before && !after) f(at);
  }
}

size_t CountWords(const std::string& s, const std::string& name) {
  size_t n = 0;
  ForEachWord(s, name, [&](size_t) { ++n; });
  return n;
}

bool OnlyVersionDirective(const std::string& s) {
  size_t line = 0;
  while (line < s.size()) {
    size_t end = s.find('\n', line);
    if (end == std::string::npos) end = s.size();
    size_t first = s.find_first_not_of(" \t\r", line);
    if (first < end && s[first] == '#' && s.compare(first, 8, "#version") != 0) return false;
    line = end + 1;
  }
  return true;
}

// The body of `void main()` between its braces, or an empty answer.
bool MainBody(const std::string& s, size_t* open, size_t* close) {
  size_t found = std::string::npos;
  ForEachWord(s, "main", [&](size_t at) {
    if (found == std::string::npos) found = at;
  });
  if (found == std::string::npos) return false;
  size_t brace = s.find('{', found);
  if (brace == std::string::npos || s.find(';', found) < brace) return false;
  int depth = 0;
  for (size_t i = brace; i < s.size(); ++i) {
    if (s[i] == '{') ++depth;
    if (s[i] == '}' && --depth == 0) {
      *open = brace;
      *close = i;
      return true;
    }
  }
  return false;
}

std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

bool IsLiteralOne(const std::string& s) {
  if (s == "1") return true;
  if (s.size() < 2 || s[0] != '1' || s[1] != '.') return false;
  size_t i = 2;
  while (i < s.size() && s[i] == '0') ++i;
  return i == s.size() || (i + 1 == s.size() && (s[i] == 'f' || s[i] == 'F'));
}

// `vec4( ... , 1.0 )` from `at`, up to the `;` that must follow it; the
// index past that `;`, or npos.
size_t OpaqueConstructorEnd(const std::string& s, size_t at) {
  at = s.find_first_not_of(" \t\r\n", at);
  if (at == std::string::npos || s.compare(at, 4, "vec4") != 0) return std::string::npos;
  at = s.find_first_not_of(" \t\r\n", at + 4);
  if (at == std::string::npos || s[at] != '(') return std::string::npos;
  int depth = 0;
  size_t lastArgument = at + 1;
  for (size_t i = at; i < s.size(); ++i) {
    if (s[i] == '(') ++depth;
    if (s[i] == ',' && depth == 1) lastArgument = i + 1;
    if (s[i] == ')' && --depth == 0) {
      if (lastArgument == at + 1 || !IsLiteralOne(Trimmed(s.substr(lastArgument, i - lastArgument))))
        return std::string::npos;
      const size_t semicolon = s.find_first_not_of(" \t\r\n", i + 1);
      return semicolon != std::string::npos && s[semicolon] == ';' ? semicolon + 1 : std::string::npos;
    }
  }
  return std::string::npos;
}

}  // namespace

bool LinuxGL_WritesOpaqueColour(const char* source, const char* output) {
  if (!source || !output || !*output) return false;
  const std::string s = WithoutComments(source), name = output;
  if (s.empty() || !OnlyVersionDirective(s) || CountWords(s, "layout") || CountWords(s, "discard") ||
      CountWords(s, "gl_FragColor") || CountWords(s, "gl_FragData") || CountWords(s, "gl_SampleMask") ||
      CountWords(s, name) != 2 || CountWords(s, "out") != 1) {
    return false;
  }
  size_t open = 0, close = 0;
  if (!MainBody(s, &open, &close)) return false;
  const std::string body = s.substr(open + 1, close - open - 1);
  if (CountWords(body, "return") != 0) return false;
  // The declaration comes first and stands outside main; the write is in it.
  size_t declaration = std::string::npos, write = std::string::npos;
  ForEachWord(s, name, [&](size_t at) { (declaration == std::string::npos ? declaration : write) = at; });
  if (declaration > open || write < open || write > close) return false;
  const size_t before = s.find_last_not_of(" \t\r\n", declaration - 1);
  if (before == std::string::npos || before < 3 || s.compare(before - 3, 4, "vec4") != 0) return false;
  const size_t out = before < 4 ? std::string::npos : s.find_last_not_of(" \t\r\n", before - 4);
  if (out == std::string::npos || out < 2 || s.compare(out - 2, 3, "out") != 0 ||
      (out >= 3 && IsNameChar(s[out - 3]))) {
    return false;
  }
  // A statement of its own at the top of main: after `{`, `;` or `}`.
  const size_t previous = s.find_last_not_of(" \t\r\n", write - 1);
  if (previous == std::string::npos || previous < open) return false;
  if (s[previous] != '{' && s[previous] != ';' && s[previous] != '}') return false;
  const size_t assign = s.find_first_not_of(" \t\r\n", write + name.size());
  if (assign == std::string::npos || s[assign] != '=' || s[assign + 1] == '=') return false;
  const size_t end = OpaqueConstructorEnd(s, assign + 1);
  if (end == std::string::npos) return false;
  // The last statement: nothing but the closing brace follows.
  return s.find_first_not_of(" \t\r\n", end) == close;
}
