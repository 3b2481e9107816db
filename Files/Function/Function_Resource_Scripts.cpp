// The script builtins: whether a script exists, the name of a script,
// builtin or method, and calls of a script or builtin by index (or of a
// method value) with the caller's arguments or an array's. Builtins are
// called through the builtin table's own entry, so a builtin handed fewer
// values than it takes reads the rest as unset.
#include <algorithm>
#include <vector>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Function/Function_Resource_Groups.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/Javascript/JS_Call.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Script/Table/Script_Main.h"

namespace {

// Turns a function index or a method value into a call. Indices below FUNCTION_INDEX_SCRIPT_BASE
// belong to builtins and those from it upward to scripts, and both execute builtins test the two
// ranges in that order before they report kNoScript. Builtins take an array of pointers to values
// while scripts take the values in one block, which is why CValueCopies keeps both forms. Script
// calls also pass through RunScript, which sets the shared argument count for the call and moves
// the script's result over the caller's.
constexpr const char* kNoScript = "Trying to execute non-existing script.";

// All three bounds matter: a negative index, one in the script range and one past the end of the
// table would each read outside the builtin records.
bool IsBuiltinIndex(int32_t index) {
  return index >= 0 && index < FUNCTION_INDEX_SCRIPT_BASE && index < g_BuiltinFunctions.count;
}

// Script ids carry the base, while Script_Get wants the bare table index: the id
// FUNCTION_INDEX_SCRIPT_BASE + 3 looks up script 3.
bool IsScriptId(int32_t index) {
  return index >= FUNCTION_INDEX_SCRIPT_BASE && Script_Get(index - FUNCTION_INDEX_SCRIPT_BASE) != nullptr;
}

// Copies of values, references taken, released however the call ends.
class CValueCopies {
 public:
  // A negative count becomes 0, as converting it to size_t directly would ask for an enormous
  // vector.
  CValueCopies(const RValue* values, int32_t count) : m_values(static_cast<size_t>(count > 0 ? count : 0)) {
    for (size_t i = 0; i < m_values.size(); ++i) RValue_CopyConstruct(&m_values[i], &values[i]);
    // Pointers are taken after the vector has its final size. m_values must not grow later, or
    // they would dangle.
    for (RValue& v : m_values) m_pointers.push_back(&v);
  }
  ~CValueCopies() {
    for (RValue& v : m_values) RValue_Release(&v);
  }
  // A copied object would release the same references a second time and point into the other's
  // vector, so copying is ruled out.
  CValueCopies(const CValueCopies&) = delete;
  CValueCopies& operator=(const CValueCopies&) = delete;
  int32_t Count() const { return static_cast<int32_t>(m_values.size()); }
  RValue* Values() { return m_values.data(); }
  RValue** Pointers() { return m_pointers.data(); }

 private:
  std::vector<RValue> m_values;
  std::vector<RValue*> m_pointers;
};

// The argument count scripts read, set for the call and restored after it.
class CArgumentCountScope {
 public:
  // The old count is saved in the initialiser before the body overwrites it. Nested calls
  // therefore restore in reverse order, each giving back the count it found.
  explicit CArgumentCountScope(int32_t count) : m_saved(g_CurrentArguments.count) { g_CurrentArguments.count = count; }
  ~CArgumentCountScope() { g_CurrentArguments.count = m_saved; }
  CArgumentCountScope(const CArgumentCountScope&) = delete;
  CArgumentCountScope& operator=(const CArgumentCountScope&) = delete;

 private:
  int32_t m_saved;
};

void CallBuiltin(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t index, int32_t count,
                 RValue** values) {
  Function_CallBuiltin(self, other, &result, count, index, values);
}

// The script's result replaces the builtin's.
void RunScript(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t id, int32_t count, RValue* values) {
  // The script writes into a temporary, so the caller's result is left alone until the call has
  // ended.
  ScopedRValue scriptResult;
  scriptResult->kind = RVK_UNDEFINED;
  {
    // The inner block restores the argument count as soon as the script returns, before the result
    // is moved.
    CArgumentCountScope counted(count);
    Script_Perform(id, self, other, count, scriptResult.value(), values);
  }
  // The old result is cleared first because the next line is a plain copy. The temporary is then
  // marked unset, so the value has one owner and is not released twice.
  RValue_SetUndefined(&result);
  result = *scriptResult.value();
  *scriptResult.value() = RValue_MakeUnset();
}

QZ_BUILTIN(F_script_exists) { RValue_SetReal(&result, Script_Exists(Arg_GetInt32(args, 0)) ? 1 : 0); }

// A method's name is cached in it once found.
void SetMethodName(RValue& result, CScriptRef* method) {
  // The search by function runs only while m_tag holds no string. If no script matches, nothing is
  // cached, the result is left as it was, and the next call searches again.
  if (!RValue_IsString(&method->m_tag) && method->m_function) {
    if (const CScript* script = Script_FindByFunction(method->m_function))
      RValue_SetString(&method->m_tag, Script_GetName(FUNCTION_INDEX_SCRIPT_BASE + Script_IndexOf(script)));
  }
  if (RValue_IsString(&method->m_tag)) RValue_Assign(&result, &method->m_tag);
}

QZ_BUILTIN(F_script_get_name) {
  const RValue* value = &args[0];
  if (RValue_Kind(value) == RVK_OBJECT) {
    // An object that cannot be called leaves the result unset here, without an error.
    if (JS_IsCallable(value)) SetMethodName(result, static_cast<CScriptRef*>(value->obj));
    return;
  }
  const int32_t index = Arg_GetInt32(args, 0);
  if (index >= FUNCTION_INDEX_SCRIPT_BASE)
    RValue_SetString(&result, Script_GetName(index));
  else if (index >= 0 && index < g_BuiltinFunctions.count)
    RValue_SetString(&result, g_BuiltinFunctions.records[index].name);
  else
    RValue_SetString(&result, "<unknown>");
}

// script_execute(index, arguments...).
QZ_BUILTIN(F_script_execute) {
  // The table gives -1 for the argument count, so this builtin checks for itself that there is a
  // function to call.
  if (argc < 1) return;
  const int32_t index = Arg_GetInt32(args, 0);
  const int32_t count = std::max(argc - 1, 0);
  if (IsBuiltinIndex(index)) {
    std::vector<RValue*> values;
    // Pointers to the caller's own values are passed, without copies. For script_execute(f, 10,
    // 20), argc is 3, count is 2 and the pointers are to args[1] and args[2].
    for (int32_t i = 1; i < argc; ++i) values.push_back(&args[i]);
    CallBuiltin(result, self, other, index, count, values.data());
    return;
  }
  if (!IsScriptId(index)) {
    RuntimeError_Show("%s", kNoScript);
    return;
  }
  RunScript(result, self, other, index, count, args + 1);
}

// script_execute_ext(function, [array], [offset], [count]).
QZ_BUILTIN(F_script_execute_ext) {
  if (argc < 1) return;
  const RValue* items = nullptr;
  int32_t length = 0;
  // A second argument that is not an array, or an array without items, leaves length at 0, so the
  // function is called without arguments.
  if (argc > 1 && RValue_Kind(&args[1]) == RVK_ARRAY && args[1].arr && args[1].arr->m_items) {
    items = args[1].arr->m_items;
    length = args[1].arr->m_length;
  }
  if (argc > 2) {
    const int32_t offset = Arg_GetInt32(args, 2);
    // An offset equal to the length is allowed and leaves no arguments; the error message's range
    // includes it.
    if (offset < 0 || offset > length) {
      RuntimeError_Show("array base offset %d is out of range 0..%d", offset, length);
      return;
    }
    if (items) items += offset;
    length -= offset;
  }
  // The count is cut to what is left after the offset, and a negative one becomes 0. For 5 items,
  // offset 2 and count 10, length is 3 by now and stays 3.
  if (argc > 3) length = std::max(std::min(Arg_GetInt32(args, 3), length), 0);
  // The call works on copies that hold their own references, so the called function may change or
  // drop the array while it runs.
  CValueCopies values(items, items ? length : 0);
  // This test comes before the first argument is read as an index, since a method value is an
  // object and is called through its own route.
  if (g_ScriptObjectMode && RValue_Kind(&args[0]) == RVK_OBJECT && JS_IsMethodObject(args[0].obj)) {
    JS_CallMethodValue(self, &result, &args[0], values.Count(), values.Values());
    return;
  }
  const int32_t index = Arg_GetInt32(args, 0);
  if (IsBuiltinIndex(index)) {
    CallBuiltin(result, self, other, index, values.Count(), values.Pointers());
    return;
  }
  if (!IsScriptId(index)) {
    RuntimeError_Show("%s", kNoScript);
    return;
  }
  RunScript(result, self, other, index, values.Count(), values.Values());
}

const CBuiltinDef kScripts[] = {
    {"script_exists", F_script_exists, 1},
    {"script_get_name", F_script_get_name, 1},
    {"script_execute", F_script_execute, -1},
    {"script_execute_ext", F_script_execute_ext, -1},
};

}  // namespace

CBuiltinGroup ResourceBuiltins_Scripts() { return Function_MakeGroup(kScripts); }
