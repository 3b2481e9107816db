// Builtin calls written as text with literal arguments, evaluated against
// the builtin table: numbers, strings ("..." or '...', with \n \r \t and
// \-escapes), true, false, undefined, arrays [a, b] and nested calls. The
// developer tool quillory-eval and the tests of the builtins use it.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct RValue;
class QZObjectBase;

struct EvalNode {
  enum Kind { NUMBER, STRING, BOOL, UNDEFINED, ARRAY, CALL } kind = UNDEFINED;
  double number = 0;
  std::string text;  // a string's bytes, or a call's name
  std::vector<std::unique_ptr<EvalNode>> items;  // array elements or call arguments
};

// The expression the whole text holds; null with error set when it does not parse.
std::unique_ptr<EvalNode> Debug_ParseCall(const std::string& source, std::string* error);

// Parses and evaluates the text into out (released first; fresh storage is
// fine when it holds no reference). Builtins are called with no self or
// other. False with error set when the text does not parse or names no
// builtin, or when a run-time error was raised.
bool Debug_Evaluate(const std::string& source, RValue* out, std::string* error);
// The same with the builtins called for that self and other.
bool Debug_Evaluate(const std::string& source, RValue* out, std::string* error, QZObjectBase* self,
                    QZObjectBase* other);
