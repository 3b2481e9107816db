// The bytecode assembler: two passes over the lines (labels and sizes, then
// the words), and the listing that reads back into the same bytes.
#include "tools/pack/Pack_Asm.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "Files/Code/VM/VM_Listing.h"

namespace {

using namespace VMListing;

// One source line that has at least one token. Blank and comment-only lines are dropped in Run, so
// both passes may read tokens[0] without a check; number counts from 1 and includes the dropped
// lines, for the error texts.
struct CLine {
  int number;
  std::vector<std::string> tokens;
};

// Splits a line into tokens: words, and "strings" kept with their quotes.
bool Tokenize(const std::string& text, std::vector<std::string>* tokens, std::string* error) {
  // Commas count as blanks, and a semicolon outside a string ends the line. A string token keeps
  // its opening quote but not its closing one: that first character tells it from a word, and
  // StringIndex cuts it off again.
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == ';') break;
    if (c == ' ' || c == '\t' || c == '\r' || c == ',') {
      ++i;
      continue;
    }
    if (c == '"') {
      std::string s = "\"";
      ++i;
      while (i < text.size() && text[i] != '"') {
        // A backslash followed by n gives a newline; before any other character it gives that
        // character, which is how a quote or a backslash gets into a string.
        if (text[i] == '\\' && i + 1 < text.size()) {
          ++i;
          s += text[i] == 'n' ? '\n' : text[i];
        } else {
          s += text[i];
        }
        ++i;
      }
      if (i >= text.size()) {
        *error = "a string without its closing quote";
        return false;
      }
      ++i;
      tokens->push_back(s);
      continue;
    }
    size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != ';' && text[i] != ',')
      ++i;
    tokens->push_back(text.substr(start, i - start));
  }
  return true;
}

// Base 0 lets the text choose: 0x10 is 16, 010 is octal 8. errno is cleared first because strtoll
// sets it on failure but does not reset it. Trailing characters and values beyond 64 bits are
// refused, and *out then keeps its old value.
bool ParseInt(const std::string& s, int64_t* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 0);
  if (errno || *end) return false;
  *out = v;
  return true;
}

bool ParseReal(const std::string& s, double* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  *out = std::strtod(s.c_str(), &end);
  return *end == 0;
}

// The index in kTypes is the four-bit code put in the instruction word. Unnamed slots are skipped,
// so an empty suffix, as in a head that ends with a dot, matches nothing and gives -1.
int TypeCode(const std::string& suffix) {
  for (int i = 0; i < 16; ++i)
    if (*kTypes[i] && suffix == kTypes[i]) return i;
  return -1;
}

// Named scopes become negative numbers by table position: the first is -1, the second -2. Any
// other word must be an integer that fits the signed low 16 bits of an instruction. Since 0 is
// also a valid scope, failure is told by *ok and not by the result.
int ScopeCode(const std::string& word, bool* ok) {
  *ok = true;
  for (int i = 0; i < 16; ++i)
    if (word == kScopes[i]) return -(i + 1);
  int64_t n;
  if (ParseInt(word, &n) && n >= -32768 && n <= 32767) return static_cast<int>(n);
  *ok = false;
  return 0;
}

// Assembles one text into m_out. Pass 1 fixes the offset of every label and function, so pass 2
// can resolve references that point forward. Both passes must agree on each instruction's size,
// and the maps are not cleared, so an object serves for one Run; m_out must start empty because
// Emit takes its offsets from the code's length.
class CAssembler {
 public:
  CAssembler(const CAsmResolver& resolver, CAsmProgram* out) : m_resolver(resolver), m_out(out) {}

  bool Run(const std::string& text, std::string* error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      CLine l{number, {}};
      std::string reason;
      if (!Tokenize(line, &l.tokens, &reason)) return Fail(number, reason, error);
      if (!l.tokens.empty()) m_lines.push_back(l);
    }
    // Pass 1: sizes, labels and functions.
    int64_t offset = 0;
    for (CLine& l : m_lines) {
      std::string reason;
      const std::string& head = l.tokens[0];
      if (head.back() == ':' && l.tokens.size() == 1) {
        std::string name = head.substr(0, head.size() - 1);
        if (m_labels.count(name)) return Fail(l.number, "the label " + name + " is defined twice", error);
        // A label takes no bytes; it names the offset of whatever instruction follows, or the end
        // of the code.
        m_labels[name] = offset;
        continue;
      }
      if (head == ".function") {
        CAsmFunction f;
        if (!ParseFunction(l, offset, &f, &reason)) return Fail(l.number, reason, error);
        // Functions of this text are numbered from 100000 in order of appearance: the first is
        // 100000, the second 100001. Asm_List turns these ids back into names by subtracting the
        // same base, so the two must change together.
        m_functionIds[f.name] = 100000 + static_cast<int32_t>(m_out->functions.size());
        m_out->functions.push_back(f);
        continue;
      }
      if (head == ".line") {
        int64_t line = 0;
        if (l.tokens.size() != 2 || !ParseInt(l.tokens[1], &line) || line < 0 || line > INT32_MAX)
          return Fail(l.number, ".line needs a line number", error);
        if (m_out->functions.empty()) return Fail(l.number, ".line before any .function", error);
        // The recorded offset counts from the start of the whole code, not from the start of the
        // function that owns the line.
        m_out->functions.back().lines.emplace_back(static_cast<int32_t>(offset), static_cast<int32_t>(line));
        continue;
      }
      uint32_t size = 0;
      if (!Size(l, &size, &reason)) return Fail(l.number, reason, error);
      offset += size;
    }
    // Pass 2: the words.
    for (CLine& l : m_lines) {
      // The same lines that took no bytes in pass 1 are skipped here; a new directive has to be
      // added to both passes.
      const std::string& head = l.tokens[0];
      if ((head.back() == ':' && l.tokens.size() == 1) || head == ".function" || head == ".line") continue;
      std::string reason;
      if (!Emit(l, &reason)) return Fail(l.number, reason, error);
    }
    return true;
  }

 private:
  bool Fail(int line, const std::string& reason, std::string* error) {
    *error = "line " + std::to_string(line) + ": " + reason;
    return false;
  }

  bool ParseFunction(const CLine& l, int64_t offset, CAsmFunction* f, std::string* reason) {
    // The comma operator stores the reason and then yields false; the parsers below use this form
    // for their errors, and also to store a result and yield true.
    if (l.tokens.size() < 2) return *reason = ".function needs a name", false;
    f->name = l.tokens[1];
    f->offset = static_cast<int32_t>(offset);
    for (size_t i = 2; i < l.tokens.size(); ++i) {
      const std::string& t = l.tokens[i];
      size_t eq = t.find('=');
      int64_t v;
      // Fields are KEY=NUMBER in any order. With no equals sign, find gives npos and the first
      // test stops the line before substr is used.
      if (eq == std::string::npos || !ParseInt(t.substr(eq + 1), &v)) return *reason = "bad field " + t, false;
      std::string key = t.substr(0, eq);
      if (key == "args")
        f->args = static_cast<int32_t>(v);
      else if (key == "locals")
        f->locals = static_cast<int32_t>(v);
      else if (key == "flags")
        f->flags = static_cast<int32_t>(v);
      else
        return *reason = "unknown field " + key, false;
    }
    return true;
  }

  // The mnemonic and its type suffixes.
  struct CHead {
    uint32_t op = 0;
    int breakOp = 1;  // a break-family sub-operation (0 to -10), or 1
    bool pushv = false;
    // -1 means the suffix was not written. Emit then uses type 0, except that the first type of a
    // break-family instruction becomes 15.
    int types[2] = {-1, -1};
  };

  bool ParseHead(const std::string& head, CHead* h, std::string* reason) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The loop runs one step past the end so that the last part, which has no dot after it, is
    // pushed too; parts therefore has at least one element.
    for (size_t i = 0; i <= head.size(); ++i)
      if (i == head.size() || head[i] == '.') {
        parts.push_back(head.substr(start, i - start));
        start = i + 1;
      }
    const std::string& m = parts[0];
    bool found = false;
    // The position in kBreaks gives the sub-operation, negated: index 3 becomes -3. These names
    // share operation 31, which is why the kOpcodes search below stops at 30.
    for (int i = 0; i < 11; ++i)
      if (m == kBreaks[i]) {
        h->op = 31;
        h->breakOp = -i;
        found = true;
      }
    if (m == "pushv") {
      h->op = 0;
      h->pushv = true;
      found = true;
    }
    for (uint32_t i = 0; i < 31 && !found; ++i)
      if (m == kOpcodes[i]) {
        h->op = i;
        found = true;
      }
    if (!found) return *reason = "unknown instruction " + m, false;
    // types has room for two, so this test must come before the loop that fills it.
    if (parts.size() > 3) return *reason = "more than two types on " + head, false;
    for (size_t i = 1; i < parts.size(); ++i) {
      h->types[i - 1] = TypeCode(parts[i]);
      if (h->types[i - 1] < 0) return *reason = "unknown type ." + parts[i], false;
    }
    return true;
  }

  bool Size(const CLine& l, uint32_t* size, std::string* reason) {
    if (l.tokens[0] == ".word") return *size = 4, true;
    CHead h;
    if (!ParseHead(l.tokens[0], &h, reason)) return false;
    *size = 4 + (HasOperand(h, l) ? kVMOperandSizes[h.types[0] < 0 ? 0 : h.types[0]] : 0);
    return true;
  }

  // Decides whether a separate operand follows the instruction word. Size and Emit both ask here,
  // which keeps them in step. A push with no type, or with one above 7, keeps its value in the
  // word's low 16 bits, and a call has an operand just for type 2.
  static bool HasOperand(const CHead& h, const CLine& l) {
    if (h.op == 31 || h.pushv) return false;
    int t1 = h.types[0];
    switch (h.op) {
      case 0:
        return t1 >= 0 && t1 <= 7 && l.tokens.size() > 1;
      case 1:
      case 2:
      case 3:
        return true;
      case 5:
        return t1 != 15 && l.tokens.size() > 1;
      case 25:
        return t1 == 2;
      default:
        return false;
    }
  }

  // A label stands for its byte offset from the start of the code. The number is tried first, so a
  // label spelled like a number cannot be reached through here.
  bool Number(const std::string& t, int64_t* v, std::string* reason) {
    if (ParseInt(t, v)) return true;
    auto label = m_labels.find(t);
    if (label != m_labels.end()) return *v = label->second, true;
    return *reason = "not a number or label: " + t, false;
  }

  // Equal texts share one index, given in order of first use. substr(1) removes the opening quote
  // left by Tokenize.
  int32_t StringIndex(const std::string& quoted) {
    std::string text = quoted.substr(1);
    for (size_t i = 0; i < m_out->strings.size(); ++i)
      if (m_out->strings[i] == text) return static_cast<int32_t>(i);
    m_out->strings.push_back(text);
    return static_cast<int32_t>(m_out->strings.size() - 1);
  }

  // SCOPE.ID[]&+! or *.ID...: the reference word, and the instance type
  // for the instruction's low bits.
  bool VariableRef(const std::string& t, uint32_t* ref, int32_t* instance, std::string* reason) {
    std::string s = t;
    uint32_t bits = 0x80000000u | 0x20000000u;
    // Takes the suffix off and changes the flag bits if it is there. The size test is strict, so a
    // token made of nothing but the suffix is left alone.
    auto strip = [&](const char* suffix, uint32_t set, uint32_t clear) {
      size_t n = std::strlen(suffix);
      if (s.size() > n && s.compare(s.size() - n, n, suffix) == 0) {
        s.resize(s.size() - n);
        bits = (bits | set) & ~clear;
        return true;
      }
      return false;
    };
    bool index = false, grow = false;
    // Suffixes may come in any order, so all are tried again until a round removes none.
    for (bool more = true; more;) {
      more = false;
      if (strip("!", 0, 0)) more = grow = true;
      if (strip("+", 0x40000000u, 0)) more = true;
      if (strip("&", 0x10000000u, 0)) more = true;
      if (strip("[]", 0, 0)) more = index = true;
    }
    // Brackets clear the top bit unless "!" is there too. Thus -1.5 gives the reference
    // 0xA0000005, -1.5[] gives 0x20000005 and -1.5[]! gives 0xA0000005, each with instance -1.
    if (index && !grow) bits &= ~0x80000000u;
    size_t dot = s.find('.');
    if (dot == std::string::npos) return *reason = "a variable needs SCOPE.ID: " + t, false;
    std::string scope = s.substr(0, dot), id = s.substr(dot + 1);
    *instance = 0;
    if (scope == "*") {
      bits &= ~0x20000000u;
    } else {
      bool ok;
      *instance = ScopeCode(scope, &ok);
      if (!ok) return *reason = "unknown scope " + scope, false;
    }
    int64_t n;
    if (!ParseInt(id, &n)) {
      n = m_resolver.variable ? m_resolver.variable(*instance, id) : -1;
      // The loader's mark is tested before the test for a negative id. The name, scope and offset
      // of the instruction itself are noted, and the reference is written with id 0.
      if (n == ASM_LOADER_RESOLVES) {
        m_out->loaderVariables.push_back({id, *instance, static_cast<int32_t>(m_instructionAt)});
        n = 0;
      }
      if (n < 0) return *reason = "unknown variable " + id, false;
    }
    // The id has the low 27 bits to itself; a larger one would run into the flag bits above.
    if (n < 0 || n > 0x07FFFFFF) return *reason = "a variable id out of range: " + id, false;
    *ref = bits | static_cast<uint32_t>(n);
    return true;
  }

  void Word(uint32_t w) {
    for (int i = 0; i < 4; ++i) m_out->code.push_back(static_cast<uint8_t>(w >> (8 * i)));
  }
  template <typename T>
  void Bytes(T v) {
    // The number of bytes comes from the argument's type, so the cast at each call decides the
    // operand's width: a float adds four, a double or int64_t eight.
    uint8_t b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    m_out->code.insert(m_out->code.end(), b, b + sizeof v);
  }

  // Trailing options: mode=N, u, imm=N.
  bool Options(const CLine& l, size_t from, uint32_t* w, std::string* reason) {
    // Options only set bits, on top of what the word already holds: mode=3 adds 0x300, and imm=-1
    // adds 0xFFFF.
    for (size_t i = from; i < l.tokens.size(); ++i) {
      const std::string& t = l.tokens[i];
      int64_t v;
      if (t == "u") {
        *w |= 0x8000u;
      } else if (t.rfind("mode=", 0) == 0 && ParseInt(t.substr(5), &v) && v >= 0 && v < 16) {
        *w |= static_cast<uint32_t>(v) << 8;
      } else if (t.rfind("imm=", 0) == 0 && ParseInt(t.substr(4), &v)) {
        *w |= static_cast<uint32_t>(v) & 0xFFFFu;
      } else {
        return *reason = "unexpected " + t, false;
      }
    }
    return true;
  }

  bool Emit(const CLine& l, std::string* reason) {
    const std::vector<std::string>& t = l.tokens;
    int64_t offset = static_cast<int64_t>(m_out->code.size());
    // VariableRef needs this offset for its loader entries but is not passed it.
    m_instructionAt = offset;
    if (t[0] == ".word") {
      int64_t v;
      if (t.size() != 2 || !ParseInt(t[1], &v)) return *reason = ".word needs one number", false;
      Word(static_cast<uint32_t>(v));
      return true;
    }
    CHead h;
    if (!ParseHead(t[0], &h, reason)) return false;
    if (h.op == 31) {
      // The sub-operation goes in the low half as a 16-bit two's complement number: sub-operation
      // -5 without types gives 0xFF0FFFFB.
      uint32_t w = 0xFF000000u | static_cast<uint32_t>(h.types[0] < 0 ? 15 : h.types[0]) << 16 |
                   static_cast<uint32_t>(h.types[1] < 0 ? 0 : h.types[1]) << 20 |
                   (static_cast<uint32_t>(h.breakOp) & 0xFFFFu);
      Word(w);
      return true;
    }
    int t1 = h.types[0] < 0 ? 0 : h.types[0], t2 = h.types[1] < 0 ? 0 : h.types[1];
    bool operand = HasOperand(h, l);
    // The word's top byte is the operation, with 0x40 set when an operand follows; the first type
    // is in bits 16 to 19 and the second in bits 20 to 23. The low 16 bits are left zero for the
    // cases below to fill.
    uint32_t w = static_cast<uint32_t>(kTopBytes[h.op] | (operand ? 0x40 : 0)) << 24 | static_cast<uint32_t>(t1) << 16 |
                 static_cast<uint32_t>(t2) << 20;
    int64_t v = 0;
    switch (h.op) {
      case 0: {
        if (h.pushv || (!operand && t1 == 5)) {
          bool ok;
          // This form carries a scope and no variable; without a second token the scope is -1,
          // stored as 0xFFFF.
          int scope = t.size() > 1 ? ScopeCode(t[1], &ok) : -1;
          w = (w & 0xFFFF0000u) | (static_cast<uint32_t>(scope) & 0xFFFFu);
          Word(w | 0x00050000u);
          return true;
        }
        if (!operand) {
          if (t.size() > 1) {
            if (!Number(t[1], &v, reason)) return false;
            w |= static_cast<uint32_t>(v) & 0xFFFFu;
          }
          Word(w);
          return true;
        }
        Word(w);
        const std::string& x = t[1];
        switch (t1) {
          case 0: {
            double d;
            if (!ParseReal(x, &d)) return *reason = "not a real: " + x, false;
            Bytes(d);
            return true;
          }
          case 1: {
            double d;
            if (!ParseReal(x, &d)) return *reason = "not a real: " + x, false;
            Bytes(static_cast<float>(d));
            return true;
          }
          case 3:
            if (!Number(x, &v, reason)) return false;
            Bytes(static_cast<int64_t>(v));
            return true;
          case 5: {
            uint32_t ref;
            int32_t instance;
            if (!VariableRef(x, &ref, &instance, reason)) return false;
            // The word went out before the variable was parsed, so its scope is filled in now, low
            // byte first: -5 becomes FB FF. The two bytes above, with the types and operation,
            // stay as written.
            m_out->code[static_cast<size_t>(offset)] = static_cast<uint8_t>(instance & 0xFF);
            m_out->code[static_cast<size_t>(offset) + 1] = static_cast<uint8_t>((instance >> 8) & 0xFF);
            Bytes(ref);
            return true;
          }
          case 6:
            if (x.empty() || x[0] != '"') return *reason = "a string push needs a \"string\"", false;
            // The operand written is an index into strings. Its place, just past the four-byte
            // word, is recorded so that the index can be found and replaced later.
            m_out->stringOperands.emplace_back(static_cast<int32_t>(offset + 4), StringIndex(x));
            Bytes(m_out->stringOperands.back().second);
            return true;
          default:
            if (!Number(x, &v, reason)) return false;
            Bytes(static_cast<int32_t>(v));
            return true;
        }
      }
      case 1:
      case 2:
      case 3:
      case 5: {
        // Two small numbers share the low half, one byte each and 0 when absent: 2 and 1 give
        // 0x0102.
        if (h.op == 5 && t1 == 15) {
          int64_t k = 0, m = 0;
          if (t.size() > 1 && !Number(t[1], &k, reason)) return false;
          if (t.size() > 2 && !Number(t[2], &m, reason)) return false;
          Word(w | (static_cast<uint32_t>(k) & 0xFF) | (static_cast<uint32_t>(m) & 0xFF) << 8);
          return true;
        }
        // Operations 1 to 3 have an operand in every form, so what arrives here is operation 5
        // with no second token, and the scope stored is -1.
        if (!operand) {
          bool ok;
          int scope = t.size() > 1 ? ScopeCode(t[1], &ok) : -1;
          Word(w | (static_cast<uint32_t>(scope) & 0xFFFFu));
          return true;
        }
        if (t.size() < 2) return *reason = "a variable instruction needs its variable", false;
        uint32_t ref;
        int32_t instance;
        // A bare number is a variable id without a scope; the scope then follows from the
        // operation. Operation 1 with id 3 gives -7 in the low half and the reference 0xA0000003.
        if (ParseInt(t[1], &v)) {
          ref = 0xA0000000u | (static_cast<uint32_t>(v) & 0x07FFFFFFu);
          instance = h.op == 1 ? -7 : h.op == 2 ? -5 : -6;
        } else if (!VariableRef(t[1], &ref, &instance, reason)) {
          return false;
        }
        Word(w | (static_cast<uint32_t>(instance) & 0xFFFFu));
        Bytes(ref);
        return true;
      }
      case 4:
      case 6:
        if (t.size() > 1) {
          if (!Number(t[1], &v, reason)) return false;
          w |= static_cast<uint32_t>(v) & 0xFFFFu;
        }
        if (!Options(l, 2, &w, reason)) return false;
        Word(w);
        return true;
      case 21: {
        if (t.size() < 2) return *reason = "set needs its comparison", false;
        int kind = -1;
        // A comparison is written by name or as a number from 0 to 15, and lands in bits 8 to 11.
        for (int i = 1; i <= 6; ++i)
          if (t[1] == kComparisons[i]) kind = i;
        if (kind < 0 && ParseInt(t[1], &v) && v >= 0 && v <= 15) kind = static_cast<int>(v);
        if (kind < 0) return *reason = "unknown comparison " + t[1], false;
        Word(w | static_cast<uint32_t>(kind) << 8);
        return true;
      }
      case 22:
      case 23:
      case 24:
      case 26:
      case 27: {
        if (t.size() < 2) return *reason = "a branch needs its label", false;
        auto label = m_labels.find(t[1]);
        if (label == m_labels.end()) return *reason = "unknown label " + t[1], false;
        // The distance is in four-byte words from the branch itself, not from the instruction
        // after it. From offset 8 to a label at 20 it is 3; the way back is -3, stored as
        // 0x7FFFFD. The field is a signed 23-bit number, hence the limits of 1 << 22.
        int64_t words = (label->second - offset) / 4;
        if (words < -(1 << 22) || words >= (1 << 22)) return *reason = "a branch too far", false;
        Word(w | (static_cast<uint32_t>(words) & 0x7FFFFFu));
        return true;
      }
      case 25: {
        if (t1 == 2) {
          if (t.size() < 3) return *reason = "call.i needs NAME COUNT", false;
          int64_t id;
          // A function of this text wins over a number, and a number over the resolver. Ids were
          // given in pass 1, so a call may stand before the function it names.
          auto local = m_functionIds.find(t[1]);
          if (local != m_functionIds.end())
            id = local->second;
          else if (!ParseInt(t[1], &id)) {
            id = m_resolver.function ? m_resolver.function(t[1]) : -1;
            if (id == ASM_LOADER_RESOLVES) {
              // For a call the place noted is that of the operand, four bytes into the
              // instruction, unlike a loader variable, which notes the instruction's start.
              m_out->loaderCalls.emplace_back(t[1], static_cast<int32_t>(offset + 4));
              id = 0;
            }
            if (id < 0) return *reason = "unknown function " + t[1], false;
          }
          if (!Number(t[2], &v, reason)) return false;
          if (v < 0 || v > 32767) return *reason = "a call's argument count out of range", false;
          Word(w | static_cast<uint32_t>(v));
          Bytes(static_cast<int32_t>(id));
          return true;
        }
        if (t.size() < 2 || !Number(t[1], &v, reason)) return *reason = "call.v needs COUNT", false;
        Word(w | (static_cast<uint32_t>(v) & 0xFFFFu));
        return true;
      }
      default:
        if (!Options(l, 1, &w, reason)) return false;
        Word(w);
        return true;
    }
  }

  // Held by reference, so the caller's resolver must outlive the assembler.
  const CAsmResolver& m_resolver;
  int64_t m_instructionAt = 0;  // the offset of the instruction being assembled
  CAsmProgram* m_out;
  std::vector<CLine> m_lines;
  std::map<std::string, int64_t> m_labels;
  std::map<std::string, int32_t> m_functionIds;
};

}  // namespace

// Whatever *out held is discarded first. When the result is false, *out may hold the functions and
// code gathered up to the error.
bool Asm_Assemble(const std::string& text, const CAsmResolver& resolver, CAsmProgram* out, std::string* error) {
  *out = CAsmProgram{};
  CAssembler assembler(resolver, out);
  return assembler.Run(text, error);
}

std::string Asm_List(const CAsmProgram& program, const std::function<const char*(int32_t id)>& functionName) {
  const uint8_t* code = program.code.data();
  int64_t size = static_cast<int64_t>(program.code.size());
  std::set<int64_t> targets;
  // Branch targets are gathered in a first walk, since a backward branch comes after the place
  // where its label has to be printed. Words with top byte 0xFF have no target and are left out.
  for (int64_t at = 0; at + 4 <= size;) {
    uint32_t w = Load<uint32_t>(code + at);
    if (HasTarget(Opcode(w)) && (w >> 24) != 0xFF) targets.insert(at + 4 * static_cast<int64_t>(BranchOffset(w)));
    at += Length(w);
  }
  // The name callbacks take a plain void pointer and cannot capture, so this carries both things
  // they need; it lives until the listing is done.
  struct CUser {
    const CAsmProgram* program;
    const std::function<const char*(int32_t)>* functionName;
  } user{&program, &functionName};
  CNames names;
  names.user = &user;
  names.string = [](void* u, int32_t index) -> const char* {
    auto* p = static_cast<CUser*>(u)->program;
    return index >= 0 && static_cast<size_t>(index) < p->strings.size() ? p->strings[static_cast<size_t>(index)].c_str()
                                                                       : nullptr;
  };
  names.function = [](void* u, int32_t id) -> const char* {
    auto* c = static_cast<CUser*>(u);
    int32_t local = id - 100000;
    if (local >= 0 && static_cast<size_t>(local) < c->program->functions.size())
      return c->program->functions[static_cast<size_t>(local)].name.c_str();
    // An empty std::function is allowed and gives a null name.
    return *c->functionName ? (*c->functionName)(id) : nullptr;
  };
  std::string out;
  size_t next = 0;
  for (int64_t at = 0; at < size;) {
    // A loop and not a single test, because several functions may start at the same offset. It
    // relies on the functions being in ascending offset order, as the assembler leaves them.
    while (next < program.functions.size() && program.functions[next].offset <= at) {
      const CAsmFunction& f = program.functions[next++];
      out += ".function " + f.name + " args=" + std::to_string(f.args) + " locals=" + std::to_string(f.locals);
      if (f.flags) out += " flags=" + std::to_string(f.flags);
      out += "\n";
    }
    if (targets.count(at)) out += Label(at) + ":\n";
    uint32_t w = Load<uint32_t>(code + at);
    out += "  " + FormatInstruction(code, size, at, names) + "\n";
    // When an instruction claims more bytes than remain, the walk moves on by one word, so the
    // remaining words are still listed.
    at += Length(w) <= static_cast<uint64_t>(size - at) ? Length(w) : 4;
  }
  // A branch may lead just past the last instruction, where the loop above prints no label.
  if (targets.count(size)) out += Label(size) + ":\n";
  return out;
}

namespace {

void SetU32(std::vector<uint8_t>* b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*b)[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// Returns where the value was put, for the tables that refer to it.
size_t AppendU32(std::vector<uint8_t>* b, uint32_t v) {
  size_t at = b->size();
  b->resize(at + 4);
  SetU32(b, at, v);
  return at;
}

// The text ends with a zero byte and is filled up to a multiple of four, which keeps the words
// after it aligned: "abc" takes 4 bytes, "abcd" takes 8. The result is the offset of the first
// character.
size_t AppendText(std::vector<uint8_t>* b, const std::string& text) {
  size_t at = b->size();
  b->insert(b->end(), text.begin(), text.end());
  b->push_back(0);
  while (b->size() % 4) b->push_back(0);
  return at;
}

}  // namespace

// Lays out names and strings, then the code entries, their offset table, and the script records
// with their list. Each part comes after the parts it points to, so its offsets are known when it
// is written. The new format holds the code once, ahead of the entries; the other format holds a
// slice in each entry.
void Asm_BuildImage(const CAsmProgram& program, bool newFormat, CAsmImage* out) {
  *out = CAsmImage{};
  std::vector<uint8_t>& b = out->bytes;
  AppendU32(&b, 0);  // offset 0 means "none" in the file's tables
  std::vector<size_t> names;
  for (const CAsmFunction& f : program.functions) names.push_back(AppendText(&b, f.name));
  for (const std::string& s : program.strings) out->strings.push_back(AppendText(&b, s));
  size_t shared = b.size();
  if (newFormat) b.insert(b.end(), program.code.begin(), program.code.end());
  std::vector<size_t> entries;
  for (size_t i = 0; i < program.functions.size(); ++i) {
    const CAsmFunction& f = program.functions[i];
    // A function's code runs to the start of the next one, or to the end for the last; this too
    // needs ascending offsets.
    uint32_t end = i + 1 < program.functions.size() ? static_cast<uint32_t>(program.functions[i + 1].offset)
                                                    : static_cast<uint32_t>(program.code.size());
    // The argument count has the low 13 bits and the flags the top 3: args=2 flags=1 gives 0x2002.
    uint16_t argumentWord = static_cast<uint16_t>((f.args & 0x1FFF) | (f.flags & 7) << 13);
    size_t at = AppendU32(&b, static_cast<uint32_t>(names[i]));
    entries.push_back(at);
    if (newFormat) {
      // Each entry gives the size of the whole shared block, and its own starting point follows as
      // the last field. The block lies before the entries, so the relative offset between them is
      // negative and is stored in two's complement.
      AppendU32(&b, static_cast<uint32_t>(program.code.size()));
      AppendU32(&b, static_cast<uint32_t>(f.locals & 0xFFFF) | static_cast<uint32_t>(argumentWord) << 16);
      // The code's offset counts from this field's own position.
      AppendU32(&b, static_cast<uint32_t>(static_cast<int64_t>(shared) - static_cast<int64_t>(b.size())));
      AppendU32(&b, static_cast<uint32_t>(f.offset));
    } else {
      AppendU32(&b, end - static_cast<uint32_t>(f.offset));
      b.insert(b.end(), program.code.begin() + f.offset, program.code.begin() + end);
    }
  }
  out->codeTable = b.size();
  for (size_t at : entries) AppendU32(&b, static_cast<uint32_t>(at));
  std::vector<size_t> scripts;
  // Each function also gets a script record: its name's offset and its index in the code table.
  for (size_t i = 0; i < program.functions.size(); ++i) {
    scripts.push_back(AppendU32(&b, static_cast<uint32_t>(names[i])));
    AppendU32(&b, static_cast<uint32_t>(i));
  }
  out->scriptList = AppendU32(&b, static_cast<uint32_t>(scripts.size()));
  for (size_t at : scripts) AppendU32(&b, static_cast<uint32_t>(at));
  // The size covers the count and the offsets, not the records: two functions make 12 bytes.
  out->scriptListSize = b.size() - out->scriptList;
}
