#include "Files/Debug/Debug_EvalJS.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/GC/GC.h"
#include "Files/GC/GC_Generation.h"
#include "Files/Javascript/JS_Builtins.h"
#include "Files/Javascript/JS_Call.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Exception.h"
#include "Files/Javascript/JS_GlobalFunctions.h"
#include "Files/Javascript/JS_Globals.h"
#include "Files/Javascript/JS_Library.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Javascript/JS_UTF16.h"
#include "Files/Code/CScriptRef.h"
#include "Files/GC/GCObjectContainer.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Support/UTF8.h"

namespace {

// A value the evaluation owns, released when it goes.
struct Held {
  Held() : v(RValue_MakeUnset()) {}
  ~Held() { RValue_Release(&v); }
  Held(Held&& o) noexcept : v(o.v) { o.v = RValue_MakeUnset(); }
  Held& operator=(Held&& o) noexcept {
    std::swap(v, o.v);
    return *this;
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  RValue v;
};

struct SyntaxFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }
bool IsNameChar(char c) { return IsNameStart(c) || std::isdigit(static_cast<unsigned char>(c)); }

class CEvaluator {
 public:
  explicit CEvaluator(const std::string& text) : m_text(text) {}

  Held Whole() {
    Held value = Expression();
    SkipSpace();
    if (m_at < m_text.size()) Fail("unexpected text");
    return value;
  }

 private:
  static constexpr int kMaxDepth = 200;

  [[noreturn]] void Fail(const char* what) {
    throw SyntaxFault(std::string(what) + " at offset " + std::to_string(m_at));
  }
  void SkipSpace() {
    while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at]))) ++m_at;
  }
  bool Accept(char c) {
    SkipSpace();
    if (m_at < m_text.size() && m_text[m_at] == c) {
      ++m_at;
      return true;
    }
    return false;
  }
  void Expect(char c) {
    if (!Accept(c)) Fail((std::string("'") + c + "' expected").c_str());
  }
  std::string Name() {
    SkipSpace();
    size_t start = m_at;
    if (m_at >= m_text.size() || !IsNameStart(m_text[m_at])) Fail("a name expected");
    while (m_at < m_text.size() && IsNameChar(m_text[m_at])) ++m_at;
    return m_text.substr(start, m_at - start);
  }
  bool PeekName(const char* word) {
    SkipSpace();
    const size_t n = std::strlen(word);
    return m_text.compare(m_at, n, word) == 0 && (m_at + n >= m_text.size() || !IsNameChar(m_text[m_at + n]));
  }

  Held Expression() {
    if (++m_depth > kMaxDepth) Fail("nesting too deep");
    struct Leave {
      int& depth;
      ~Leave() { --depth; }
    } leave{m_depth};
    SkipSpace();
    if (Accept('-')) return Negated(Expression(), -1);
    if (Accept('+')) return Negated(Expression(), 1);
    return Postfix(Primary(), true);
  }

  // Unary - and +: the number of the operand (times -1).
  Held Negated(Held operand, double sign) {
    Held out;
    RValue_SetReal(&out.v, 0);
    if (JS_ToNumber(&out.v, &operand.v, false) == JS_STATUS_NOT_CONVERTIBLE) JS_ThrowTypeError("NoMessage");
    const double d = RValue_Kind(&out.v) == RVK_INT64 ? double(out.v.i64) : out.v.real;
    RValue_SetReal(&out.v, sign * d);
    return out;
  }

  // Members, elements and calls after a value; calls only when allowed
  // (the target of new takes its own argument list).
  Held Postfix(Held value, bool calls) {
    Held receiver;
    bool hasReceiver = false;
    for (;;) {
      if (Accept('.')) {
        std::string name = Name();
        receiver = std::move(value);
        value = Member(receiver.v, name);
        hasReceiver = true;
      } else if (Accept('[')) {
        Held key = Expression();
        Expect(']');
        Held text;
        if (JS_ToString(&text.v, &key.v) != JS_STATUS_DONE) JS_ThrowTypeError("NoMessage");
        receiver = std::move(value);
        value = Member(receiver.v, RValue_GetCString(&text.v));
        hasReceiver = true;
      } else if (calls && PeekChar('(')) {
        std::vector<Held> arguments = Arguments();
        value = Call(value.v, hasReceiver ? &receiver.v : nullptr, arguments);
        hasReceiver = false;
      } else {
        return value;
      }
    }
  }

  bool PeekChar(char c) {
    SkipSpace();
    return m_at < m_text.size() && m_text[m_at] == c;
  }

  std::vector<Held> Arguments() {
    Expect('(');
    std::vector<Held> list;
    if (Accept(')')) return list;
    do list.push_back(Expression());
    while (Accept(','));
    Expect(')');
    return list;
  }

  Held Primary() {
    SkipSpace();
    if (m_at >= m_text.size()) Fail("a value is missing");
    const char c = m_text[m_at];
    if (c == '(') {
      ++m_at;
      Held value = Expression();
      Expect(')');
      return value;
    }
    if (c == '"' || c == '\'') return StringLiteral(c);
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') return NumberLiteral();
    if (c == '[') return ArrayLiteral();
    if (c == '{') return ObjectLiteral();
    if (PeekName("new")) return New();
    return Global(Name());
  }

  Held NumberLiteral() {
    const char* start = m_text.c_str() + m_at;
    char* end = nullptr;
    const double d = Text_StrToD(start, &end);
    if (end == start) Fail("bad number");
    m_at += size_t(end - start);
    Held value;
    RValue_SetReal(&value.v, d);
    return value;
  }

  uint32_t Hex(size_t digits) {
    if (m_at + digits > m_text.size()) Fail("bad escape");
    const std::string part = m_text.substr(m_at, digits);
    char* end = nullptr;
    const unsigned long n = std::strtoul(part.c_str(), &end, 16);
    if (*end) Fail("bad escape");
    m_at += digits;
    return uint32_t(n);
  }

  static void PushCodePoint(std::vector<uint16_t>* units, uint32_t cp) {
    if (cp > 0xFFFF) {
      units->push_back(uint16_t(0xD800 + ((cp - 0x10000) >> 10)));
      units->push_back(uint16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      units->push_back(uint16_t(cp));
    }
  }

  // The escape after a backslash, as code units.
  void Escape(std::vector<uint16_t>* units) {
    if (m_at >= m_text.size()) Fail("unterminated string");
    const char e = m_text[m_at++];
    switch (e) {
      case 'n': return units->push_back('\n');
      case 'r': return units->push_back('\r');
      case 't': return units->push_back('\t');
      case 'b': return units->push_back('\b');
      case 'f': return units->push_back('\f');
      case 'v': return units->push_back('\v');
      case '0': return units->push_back(0);
      case 'x': return units->push_back(uint16_t(Hex(2)));
      case 'u': {
        if (m_at < m_text.size() && m_text[m_at] == '{') {
          const size_t close = m_text.find('}', m_at);
          if (close == std::string::npos) Fail("bad escape");
          ++m_at;
          const uint32_t cp = Hex(close - m_at);
          ++m_at;
          return PushCodePoint(units, cp);
        }
        return units->push_back(uint16_t(Hex(4)));
      }
      default:
        return units->push_back(uint16_t(static_cast<unsigned char>(e)));
    }
  }

  Held StringLiteral(char quote) {
    ++m_at;
    std::vector<uint16_t> units;
    for (;;) {
      if (m_at >= m_text.size()) Fail("unterminated string");
      const char c = m_text[m_at];
      if (c == quote) break;
      if (c == '\\') {
        ++m_at;
        Escape(&units);
        continue;
      }
      const char* p = m_text.c_str() + m_at;
      const char* q = p;
      PushCodePoint(&units, UTF8_DecodeChar(&q));
      m_at += size_t(q - p);
    }
    ++m_at;
    Held value;
    RValue_SetString(&value.v, UTF16_ToUTF8(units.data(), int32_t(units.size())).c_str());
    return value;
  }

  // Calls a language builtin with the values as its arguments.
  static Held Literal(BuiltinFunction builtin, std::vector<Held>& items) {
    std::vector<RValue> values;
    for (Held& h : items) values.push_back(h.v);  // borrowed: the items keep them
    Held out;
    builtin(out.v, nullptr, nullptr, int(values.size()), values.data());
    return out;
  }

  Held ArrayLiteral() {
    Expect('[');
    std::vector<Held> items;
    if (!Accept(']')) {
      do items.push_back(Expression());
      while (Accept(','));
      Expect(']');
    }
    return Literal(F_JS_NewArray, items);
  }

  Held ObjectLiteral() {
    Expect('{');
    std::vector<Held> items;
    if (!Accept('}')) {
      do {
        SkipSpace();
        Held key;
        if (PeekChar('"') || PeekChar('\'')) {
          key = StringLiteral(m_text[m_at]);
        } else if (m_at < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_at]))) {
          Held number = NumberLiteral();
          JS_ToString(&key.v, &number.v);
        } else {
          RValue_SetString(&key.v, Name().c_str());
        }
        Expect(':');
        items.push_back(std::move(key));
        items.push_back(Expression());
      } while (Accept(','));
      Expect('}');
    }
    return Literal(F_JS_NewObject, items);
  }

  Held New() {
    Name();  // "new"
    Held target = PeekName("new") ? New() : Postfix(Primary(), false);
    std::vector<Held> arguments;
    if (PeekChar('(')) arguments = Arguments();
    std::vector<RValue> values{target.v};
    for (Held& h : arguments) values.push_back(h.v);
    Held out;
    F_JS_New(out.v, nullptr, nullptr, int(values.size()), values.data());
    return Postfix(std::move(out), true);
  }

  Held Global(const std::string& name) {
    Held value;
    if (name == "true" || name == "false") {
      RValue_SetBool(&value.v, name == "true");
      return value;
    }
    if (name == "null") {
      value.v.bits = 0;
      value.v.flags = 0;
      value.v.kind = RVK_NULL;
      return value;
    }
    for (QZObjectBase* scope : {g_GlobalObject, JS_EngineNamespace()}) {
      if (!scope) continue;
      JS_GetProperty(scope, &value.v, name.c_str());
      if (RValue_Kind(&value.v) != RVK_UNSET) return value;
    }
    JS_ThrowReferenceError((name + " is not defined").c_str());
    RValue_SetUndefined(&value.v);
    return value;
  }

  // [[Get]] of a name on a value; primitives through their objects.
  static Held Member(const RValue& base, const std::string& name) {
    Held object;
    if (F_JS_ToObject(&object.v, &base) != JS_STATUS_DONE || !object.v.obj) JS_ThrowTypeError("NoMessage");
    Held value;
    JS_GetProperty(object.v.obj, &value.v, name.c_str());
    if (RValue_Kind(&value.v) == RVK_UNSET) RValue_SetUndefined(&value.v);
    return value;
  }

  static Held Call(const RValue& callee, const RValue* receiver, std::vector<Held>& arguments) {
    if (RValue_Kind(&callee) != RVK_OBJECT || !JS_IsMethodObject(callee.obj)) JS_ThrowTypeError("not a function");
    Held self;
    const RValue global = JS_ObjectValue(g_GlobalObject);
    if (receiver) {
      if (F_JS_ToObject(&self.v, receiver) != JS_STATUS_DONE) RValue_Assign(&self.v, &global);
    } else {
      RValue_Assign(&self.v, &global);
    }
    std::vector<RValue> values;
    for (Held& h : arguments) values.push_back(h.v);
    Held out;
    RValue_SetUndefined(&out.v);
    JS_Call(self.v.obj, self.v.obj, &out.v, static_cast<CScriptRef*>(callee.obj), int(values.size()), values.data());
    return out;
  }

  const std::string& m_text;
  size_t m_at = 0;
  int m_depth = 0;
};

// The text of the pending thrown value, or of the run-time error.
std::string ThrownText(const QZVRSException& e) {
  std::string text = e.Message();
  if (g_VMExceptionPending) {
    Held copy;
    RValue_Assign(&copy.v, &g_VMException);
    JS_ResetExceptionState();
    try {
      Held printed;
      if (JS_ToString(&printed.v, &copy.v) == JS_STATUS_DONE && RValue_GetCString(&printed.v))
        text = RValue_GetCString(&printed.v);
    } catch (const QZVRSException&) {
      JS_ResetExceptionState();
    }
  }
  return text;
}

}  // namespace

bool Debug_EvaluateJS(const std::string& source, RValue* out, std::string* error) {
  try {
    Held value = CEvaluator(source).Whole();
    RValue_Assign(out, &value.v);
    return true;
  } catch (const SyntaxFault& e) {
    if (error) *error = e.what();
  } catch (const QZVRSException& e) {
    const std::string text = ThrownText(e);
    if (error) *error = text;
  }
  JS_ResetExceptionState();
  return false;
}

bool Debug_EvaluateJSText(const std::string& source, std::string* text, std::string* error) {
  Held value;
  if (!Debug_EvaluateJS(source, &value.v, error)) return false;
  try {
    Held printed;
    if (JS_ToString(&printed.v, &value.v) != JS_STATUS_DONE) {
      if (error) *error = "the result has no text";
      return false;
    }
    const char* t = RValue_GetCString(&printed.v);
    *text = t ? t : "";
    return true;
  } catch (const QZVRSException& e) {
    const std::string thrown = ThrownText(e);
    if (error) *error = thrown;
  }
  JS_ResetExceptionState();
  return false;
}

void Debug_StartScriptObjects() {
  g_ScriptObjectMode = true;
  g_BytecodeV15 = true;  // member names come from the instance-variable table
  GlobalObject_Create(0, true);
  GC_SetCreationGeneration(0);
  JS_InitGlobals();
}

void Debug_EndScriptObjects() {
  JS_ResetGlobals();
  GC_FreeAll();
  g_ScriptObjectMode = false;
}
