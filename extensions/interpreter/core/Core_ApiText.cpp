/*
 * Turns one line of text into a registry change. The first word selects the action; functions and
 * variables hand the whole remainder to the signature parser, while constants and assets split it
 * into a name and a literal. Each branch that accepts a line writes to the interpreter's shared
 * registries, so later lines can replace or remove what earlier ones added.
 */
#include "extensions/interpreter/core/Core_ApiText.h"

#include <cstdlib>
#include <optional>

#include "Files/Code/Code_Function.h"
#include "extensions/interpreter/core/Core_Functions.h"
#include "extensions/interpreter/core/Core_Signature.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/core/Core_Variables.h"

namespace {
// A literal of an API line: a number, "text", true, false or undefined.
std::optional<CTessValue> ApiLiteral(const std::string& text) {
  if (text == "true") return CTessValue::Bool(true);
  if (text == "false") return CTessValue::Bool(false);
  if (text == "undefined") return CTessValue();
  // The length check keeps a single quote mark from counting as both ends; the inner text is taken
  // as it stands, without escapes.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    return CTessValue::String(text.substr(1, text.size() - 2));
  char* end = nullptr;
  double d = std::strtod(text.c_str(), &end);
  // The number must use up the whole text, so 12x is refused.
  if (text.empty() || *end) return std::nullopt;
  return CTessValue::Real(d);
}
}  // namespace

bool vrs_api_add_line(const std::string& line) {
  if (line.empty() || line[0] == '#') return true;
  size_t space = line.find(' ');
  std::string what = line.substr(0, space);
  std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
  // Only the first space splits, so a quoted value may contain spaces.
  size_t split = rest.find(' ');
  std::string name = rest.substr(0, split);
  std::string value = split == std::string::npos ? "" : rest.substr(split + 1);
  if (what == "function") {
    const std::string function = vrs_func_parse(rest).name;
    int index = -1;
    // A failed search may have touched index, so it is reset.
    if (!Function_Find(function.c_str(), &index)) index = -1;
    vrs_api_remove_function(function);  // the line says all there is, the instance marker too
    vrs_func_add(rest, RValue_MakeReal(index));
  } else if (what == "without" && !name.empty() && value.empty()) {
    vrs_api_remove_function(name);
  } else if (what == "variable") {
    vrs_var_add(rest, g_UndefinedValue);
  } else if (std::optional<CTessValue> literal = ApiLiteral(value); literal && what == "constant") {
    vrs_const_add(name, literal->Get());
  } else if (literal && what == "asset") {
    vrs_asset_add(name, literal->Get());
  } else {
    return false;
  }
  return true;
}

void vrs_api_remove_function(const std::string& name) {
  vrs_remove_func(name);
  Tess().vrs_inst_data.h_obj->Remove(name);
}
