#include "Files/Debug/Debug_Eval.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"

namespace {
class CParser {
 public:
  explicit CParser(const std::string& text) : m_text(text) {}

  std::unique_ptr<EvalNode> Whole() {
    auto node = Value();
    SkipSpace();
    if (node && m_at < m_text.size()) Fail("unexpected text");
    return m_error.empty() ? std::move(node) : nullptr;
  }
  const std::string& Error() const { return m_error; }

 private:
  static constexpr int kMaxDepth = 200;

  void SkipSpace() {
    while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at]))) ++m_at;
  }
  bool Peek(char c) {
    SkipSpace();
    return m_at < m_text.size() && m_text[m_at] == c;
  }
  std::unique_ptr<EvalNode> Fail(const char* what) {
    if (m_error.empty()) m_error = std::string(what) + " at offset " + std::to_string(m_at);
    return nullptr;
  }

  std::unique_ptr<EvalNode> Value() {
    if (++m_depth > kMaxDepth) return Fail("nesting too deep");
    struct Leave {
      int& depth;
      ~Leave() { --depth; }
    } leave{m_depth};
    SkipSpace();
    if (m_at >= m_text.size()) return Fail("a value is missing");
    char c = m_text[m_at];
    if (c == '"' || c == '\'') return String(c);
    if (c == '[') return List(']', EvalNode::ARRAY);
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') return Number();
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '@') return Name();
    return Fail("unexpected character");
  }

  std::unique_ptr<EvalNode> Number() {
    const char* start = m_text.c_str() + m_at;
    char* end = nullptr;
    double d = std::strtod(start, &end);
    if (end == start) return Fail("bad number");
    m_at += static_cast<size_t>(end - start);
    auto node = std::make_unique<EvalNode>();
    node->kind = EvalNode::NUMBER;
    node->number = d;
    return node;
  }

  std::unique_ptr<EvalNode> String(char quote) {
    auto node = std::make_unique<EvalNode>();
    node->kind = EvalNode::STRING;
    ++m_at;
    while (m_at < m_text.size() && m_text[m_at] != quote) {
      char c = m_text[m_at++];
      if (c == '\\' && m_at < m_text.size()) {
        char e = m_text[m_at++];
        switch (e) {
          case 'n': c = '\n'; break;
          case 'r': c = '\r'; break;
          case 't': c = '\t'; break;
          default: c = e; break;
        }
      }
      node->text += c;
    }
    if (m_at >= m_text.size()) return Fail("unterminated string");
    ++m_at;
    return node;
  }

  // [a, b] or (a, b): items up to the closing character.
  std::unique_ptr<EvalNode> List(char close, EvalNode::Kind kind, std::unique_ptr<EvalNode> node = nullptr) {
    if (!node) node = std::make_unique<EvalNode>();
    node->kind = kind;
    ++m_at;
    if (Peek(close)) {
      ++m_at;
      return node;
    }
    for (;;) {
      auto item = Value();
      if (!item) return nullptr;
      node->items.push_back(std::move(item));
      if (Peek(',')) {
        ++m_at;
        continue;
      }
      if (Peek(close)) {
        ++m_at;
        return node;
      }
      return Fail("',' or closing bracket expected");
    }
  }

  std::unique_ptr<EvalNode> Name() {
    size_t start = m_at;
    while (m_at < m_text.size() &&
           (std::isalnum(static_cast<unsigned char>(m_text[m_at])) || m_text[m_at] == '_' || m_text[m_at] == '@'))
      ++m_at;
    std::string name = m_text.substr(start, m_at - start);
    auto node = std::make_unique<EvalNode>();
    if (Peek('(')) {
      node->text = name;
      return List(')', EvalNode::CALL, std::move(node));
    }
    if (name == "true" || name == "false") {
      node->kind = EvalNode::BOOL;
      node->number = name == "true" ? 1 : 0;
    } else if (name == "undefined") {
      node->kind = EvalNode::UNDEFINED;
    } else {
      m_at = start;
      return Fail("unknown name");
    }
    return node;
  }

  const std::string& m_text;
  size_t m_at = 0;
  int m_depth = 0;
  std::string m_error;
};
}  // namespace

std::unique_ptr<EvalNode> Debug_ParseCall(const std::string& source, std::string* error) {
  CParser parser(source);
  auto node = parser.Whole();
  if (!node && error) *error = parser.Error();
  return node;
}

namespace {
// Values made while one text is evaluated; released when it is done.
class CValues {
 public:
  CValues() = default;
  ~CValues() {
    for (RValue* v : m_values) {
      RValue_Release(v);
      delete v;
    }
  }
  CValues(const CValues&) = delete;
  CValues& operator=(const CValues&) = delete;
  RValue* New() {
    auto* v = new RValue(RValue_MakeUnset());
    m_values.push_back(v);
    return v;
  }

 private:
  std::vector<RValue*> m_values;
};

// The self and other the calls are made with.
struct CEvalContext {
  CValues& values;
  QZObjectBase* self;
  QZObjectBase* other;
};

RValue* Evaluate(const EvalNode& node, CEvalContext& context) {
  CValues& values = context.values;
  RValue* out = values.New();
  switch (node.kind) {
    case EvalNode::NUMBER:
      RValue_SetReal(out, node.number);
      break;
    case EvalNode::STRING:
      RValue_SetString(out, node.text.c_str());
      break;
    case EvalNode::BOOL:
      RValue_SetBool(out, node.number != 0);
      break;
    case EvalNode::UNDEFINED:
      RValue_SetUndefined(out);
      break;
    case EvalNode::ARRAY: {
      RefDynamicArrayOfRValue* array = Array_Create();
      RValue_SetArray(out, array);
      Array_SetLength(array, static_cast<int32_t>(node.items.size()));
      for (size_t i = 0; i < node.items.size(); ++i)
        RValue_Assign(Array_GetItem(array, static_cast<int32_t>(i)), Evaluate(*node.items[i], context));
      break;
    }
    case EvalNode::CALL: {
      int index = -1;
      if (!Function_Find(node.text.c_str(), &index) || index >= FUNCTION_INDEX_SCRIPT_BASE)
        throw std::runtime_error("unknown builtin " + node.text);
      std::vector<RValue*> arguments;
      for (const auto& item : node.items) arguments.push_back(Evaluate(*item, context));
      Function_CallBuiltin(context.self, context.other, out, static_cast<int>(arguments.size()), index,
                          arguments.data());
      break;
    }
  }
  return out;
}
}  // namespace

bool Debug_Evaluate(const std::string& source, RValue* out, std::string* error) {
  return Debug_Evaluate(source, out, error, nullptr, nullptr);
}

bool Debug_Evaluate(const std::string& source, RValue* out, std::string* error, QZObjectBase* self,
                    QZObjectBase* other) {
  auto node = Debug_ParseCall(source, error);
  if (!node) return false;
  try {
    CValues values;
    CEvalContext context{values, self, other};
    RValue_Assign(out, Evaluate(*node, context));
    return true;
  } catch (const QZVRSException& e) {
    if (error) *error = e.Message();
  } catch (const std::runtime_error& e) {
    if (error) *error = e.what();
  }
  return false;
}
