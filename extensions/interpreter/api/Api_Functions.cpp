#include "extensions/interpreter/api/Api_Functions.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Files/Code/Compiled/Code_Compiled.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Javascript/JS_Function.h"
#include "extensions/interpreter/api/Api_BooleanArguments.h"
#include "extensions/interpreter/api/Api_FunctionList.h"
#include "extensions/interpreter/core/Core_Signature.h"
#include "extensions/interpreter/core/Core_Functions.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/support/Support_MapStore.h"
#include "extensions/interpreter/support/Support_Value.h"

namespace {
// Past the last builtin the runner names an index "<unknown>"; the walk
// also ends here if it never does.
constexpr int kBuiltinIndexLimit = 10000;
constexpr size_t kBuiltinNameLimit = 64;

// A builtin while the binding runs: its name (in the runner's table), the
// function value that calls it, and whether a line of the list named it.
struct CBuiltinEntry {
  std::string_view name;
  CTessValue func;
  bool used = false;
};

// A line of the list as it is registered: the name before its "=", and
// the signature with the name put in front of the first "(", after any
// instance mark ("place_free=:(x:number, y:number):bool" registers
// ":place_free(x:number, y:number):bool").
struct CSignatureLine {
  std::string_view name;
  std::string signature;
};

CSignatureLine ReadLine(std::string_view line) {
  const size_t eq = line.find('=');
  const std::string_view name = eq == std::string_view::npos ? std::string_view() : line.substr(0, eq);
  const std::string_view rest = eq == std::string_view::npos ? line : line.substr(eq + 1);
  size_t open = rest.find('(');
  if (open == std::string_view::npos) open = 0;
  std::string signature;
  signature.reserve(rest.size() + name.size());
  signature.append(rest.substr(0, open)).append(name).append(rest.substr(open));
  return {name, std::move(signature)};
}

// The list is the same in every start-up, so its lines are split once a
// process, and what each signature says is read once too and registered
// again by each start whose type table is the one it was read with (any
// other start reads every line anew, raising where the reading fails).
struct CLineCache {
  std::vector<CSignatureLine> lines;
  std::vector<CFunctionSignature> entries;  // one per line once every line was read
  std::vector<std::pair<std::string, const CTypeChecker*>> types;
};

CLineCache& LineCache() {
  static CLineCache cache;
  if (!cache.lines.empty()) return cache;
  cache.lines.reserve(TESS_API_FUNCTION_LINE_COUNT);
  std::string_view text = tess_api_functions_text;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    cache.lines.push_back(ReadLine(text.substr(0, end)));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return cache;
}

std::vector<std::pair<std::string, const CTypeChecker*>> TypeTable() {
  std::vector<std::pair<std::string, const CTypeChecker*>> types;
  Tess().vrs_type_check_map.h_obj->ForEach(
      [&types](std::string_view name, const CTypeChecker* checker) { types.emplace_back(name, checker); });
  return types;
}

RValue* PragmaIgnored(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) {
  RValue_SetUndefined(result);
  return result;
}

void BindPragma() {
  ScopedRValue pragma;
  Method_Create(pragma.value(), PragmaIgnored, nullptr);
  vrs_func_add("vrs_pragma(setting, ...)", *pragma.value());
}

bool IsBindableName(std::string_view name) {
  const char c = name.empty() ? '\0' : name[0];
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// What method(undefined, index) gives for a builtin: an unbound function
// value that calls it and carries its argument count as "length" (through
// the boolean binding for a builtin that takes a boolean or a function).
CTessValue BuiltinFunctionValue(int index) {
  const BuiltinFunctionRecord& record = g_BuiltinFunctions.records[index];
  RValue made{};
  made.obj = JS_NewFunction(tess_api_boolean_argument_binding(record.name, record.function), record.argumentCount,
                            false);
  made.kind = RVK_OBJECT;
  return CTessValue(made);
}

// The registry's callable for the builtin: its stand-in, whose function
// value is made when the registry is first asked for it.
CTessValue BuiltinCallable(int index) {
  RValue standIn{};
  return vrs_func_builtin_stand_in(index, &standIn) ? CTessValue(standIn) : BuiltinFunctionValue(index);
}

std::vector<CBuiltinEntry> RunnerBuiltins() {
  std::vector<CBuiltinEntry> entries;
  const int count = g_BuiltinFunctions.count;
  entries.reserve(static_cast<size_t>(count));
  for (int i = 0; i < kBuiltinIndexLimit && i < count; ++i) {
    const std::string_view name = g_BuiltinFunctions.records[i].name;
    if (!name.empty() && name[0] == '<') break;
    if (IsBindableName(name)) entries.push_back({name.substr(0, kBuiltinNameLimit), BuiltinCallable(i)});
  }
  return entries;
}

void ReportMissing(std::string_view name) {
  const CTessValue text = CTessValue::String("Function missing: " + std::string(name));
  ShowDebugMessage(text.Ptr());
}

bool IsPlainName(std::string_view name) {
  for (char c : name)
    if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// ":::NAME(...):": instance mark 3, 0 to 81 arguments of any type. The
// signature is written into the caller's buffer.
void BindOpen(const CBuiltinEntry& entry, std::string& signature) {
  static const CFunctionSignature kOpen = vrs_func_parse(":::open(...):");
  signature.assign(":::").append(entry.name).append("(...):");
  if (!IsPlainName(entry.name)) {
    vrs_func_add(signature, entry.func.Get());
    return;
  }
  CFunctionSignature open = kOpen;
  open.name = entry.name;
  vrs_func_add_parsed(open, signature, entry.func.Get());
}

using CBuiltinNames = CTessMapStore<CBuiltinEntry*>;

void BindReadLines(const CLineCache& cache, const CBuiltinNames& byName) {
  for (size_t i = 0; i < cache.lines.size(); ++i) {
    CBuiltinEntry* const* found = byName.Find(cache.lines[i].name);
    if (!found) {
      ReportMissing(cache.lines[i].name);
      continue;
    }
    (*found)->used = true;
    vrs_func_add_parsed(cache.entries[i], cache.lines[i].signature, (*found)->func.Get());
  }
}

// Each line read and registered in turn; what was read is kept when every
// line could be read, a line of a builtin the runner lacks included.
void ReadAndBindLines(CLineCache& cache, const CBuiltinNames& byName) {
  std::vector<CFunctionSignature> entries(cache.lines.size());
  bool complete = true;
  for (size_t i = 0; i < cache.lines.size(); ++i) {
    const CSignatureLine& line = cache.lines[i];
    CBuiltinEntry* const* found = byName.Find(line.name);
    if (!found) {
      ReportMissing(line.name);
      try {
        entries[i] = vrs_func_parse(line.signature);
      } catch (const QZVRSException&) {
        complete = false;
      }
      continue;
    }
    (*found)->used = true;
    entries[i] = vrs_func_parse(line.signature);
    vrs_func_add_parsed(entries[i], line.signature, (*found)->func.Get());
  }
  if (!complete) return;
  cache.entries = std::move(entries);
  cache.types = TypeTable();
}
}  // namespace

void tess_preinit_init_funcs() {
  vrs_func_set_builtin_maker(BuiltinFunctionValue);
  BindPragma();
  std::vector<CBuiltinEntry> entries = RunnerBuiltins();
  CBuiltinNames byName;
  for (CBuiltinEntry& entry : entries) byName.Set(entry.name, &entry);
  CLineCache& cache = LineCache();
  if (!cache.entries.empty() && cache.types == TypeTable())
    BindReadLines(cache, byName);
  else
    ReadAndBindLines(cache, byName);
  std::string signature;
  for (const CBuiltinEntry& entry : entries)
    if (!entry.used) BindOpen(entry, signature);
}
