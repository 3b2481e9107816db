#include "scripts/Game_Code.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "Files/Code/Code_Compare.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Javascript/JS_Builtins.h"
#include "Files/Function/Function_Math.h"
#include "Files/GC/GC.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "extensions/interpreter/hotreload/HotReload_Call.h"

QZ_VARIABLE(var_tess_result, "tess_result");

namespace {

CBuiltinRef s_newObject("@@NewVRSObject@@");
CBuiltinRef s_newArray("@@NewVRSArray@@");

// The argument pointers of a call; small calls stay on the stack.
class CArgPointers {
 public:
  explicit CArgPointers(std::initializer_list<CGameArg> args) {
    m_pointers.reserve(args.size() + 1);
    for (const CGameArg& a : args) m_pointers.push_back(a.get());
  }
  // With one value in front (new's constructor).
  CArgPointers(const RValue& first, std::initializer_list<CGameArg> args) {
    m_pointers.reserve(args.size() + 1);
    m_pointers.push_back(Guard_ArgPointer(first));
    for (const CGameArg& a : args) m_pointers.push_back(a.get());
  }
  int Count() const { return static_cast<int>(m_pointers.size()); }
  RValue** Data() { return m_pointers.empty() ? nullptr : m_pointers.data(); }

 private:
  std::vector<RValue*> m_pointers;
};

}  // namespace

bool Game_IsGlobalBuiltin(int id) {
  return id >= g_BuiltinInstanceVariableCount && id < VARIABLE_ID_USER_BASE && Variable_BuiltIn_GetRecord(id);
}

CGameArg::CGameArg(bool flag) : m_value(m_own.get()) { RValue_SetBool(m_own.get(), flag); }

CLocal Game_Undefined() {
  CLocal v;
  RValue_SetUndefined(v.get());
  return v;
}

bool Game_Equal(const RValue& a, const RValue& b) { return RValue_Compare(&a, &b, g_MathEpsilon, false) == 0; }
bool Game_Less(const RValue& a, const RValue& b) { return RValue_Compare(&a, &b, g_MathEpsilon, true) == -1; }
bool Game_LessEqual(const RValue& a, const RValue& b) {
  const int order = RValue_Compare(&a, &b, g_MathEpsilon, true);
  return order == -1 || order == 0;
}
bool Game_Greater(const RValue& a, const RValue& b) { return RValue_Compare(&a, &b, g_MathEpsilon, true) == 1; }
bool Game_GreaterEqual(const RValue& a, const RValue& b) {
  const int order = RValue_Compare(&a, &b, g_MathEpsilon, true);
  return order == 0 || order == 1;
}
bool Game_True(const RValue& value) { return RValue_ToBool(&value); }
double Game_ToReal(const RValue& value) { return RValue_ToReal(&value); }
int32_t Game_ToInt(const RValue& value) { return RValue_ToInt32(&value); }
bool Game_IsUndefined(const RValue& value) { return RValue_Kind(&value) == RVK_UNDEFINED; }

std::string Game_Text(const RValue& value) {
  static CBuiltinRef string("string");
  CLocal text;
  RValue* args[] = {Guard_ArgPointer(value)};
  string.Call(g_GlobalObject, g_GlobalObject, text.get(), 1, args);
  const char* chars = RValue_GetCString(text.get());
  return chars ? chars : "";
}

int32_t Game_Length(const RValue& array) {
  return RValue_Kind(&array) == RVK_ARRAY && array.arr ? Array_GetLength(array.arr) : 0;
}

CLocal Game_Item(const RValue& array, int32_t i) {
  CLocal v;
  v = *RValue_ArrayItem(const_cast<RValue*>(&array), i);
  return v;
}

void Game_SetItem(CCompiledFrame& frame, RValue& array, int32_t i, const CGameArg& value) {
  Array_SetElement(&array, value.get(), frame.Self(), i);
}

CLocal Game_GetOn(QZObjectBase* holder, const VariableNameRecord& variable) {
  CLocal v;
  if (Game_IsGlobalBuiltin(variable.id)) {
    if (!Variable_BuiltIn_Get(nullptr, variable.id, ARRAY_INDEX_NONE, v.get())) RValue_SetUndefined(v.get());
    return v;
  }
  if (!Variable_GetFromObject(holder, variable.id, ARRAY_INDEX_NONE, v.get(), false, false))
    RValue_SetUndefined(v.get());
  return v;
}

void Game_SetOn(QZObjectBase* holder, const VariableNameRecord& variable, const CGameArg& value) {
  if (Game_IsGlobalBuiltin(variable.id)) {
    if (!Variable_BuiltIn_Set(nullptr, variable.id, ARRAY_INDEX_NONE, value.get()))
      RuntimeError_Show("unable to set built in variable %s\n", Variable_BuiltIn_GetName(variable.id));
    return;
  }
  // The holder is the top of the temporary roots for the write barrier.
  GCRootScope root(holder);
  Variable_SetOnObject(holder, variable.id, ARRAY_INDEX_NONE, value.get());
}

CLocal Game_GetElementOn(QZObjectBase* holder, const VariableNameRecord& variable, int32_t index) {
  CLocal v;
  if (Game_IsGlobalBuiltin(variable.id)) {  // view_camera[0]
    if (!Variable_BuiltIn_Get(nullptr, variable.id, index, v.get())) RValue_SetUndefined(v.get());
    return v;
  }
  if (!Variable_GetFromObject(holder, variable.id, index, v.get(), false, false)) RValue_SetUndefined(v.get());
  return v;
}

void Game_SetElementOn(QZObjectBase* holder, const VariableNameRecord& variable, int32_t index,
                       const CGameArg& value) {
  GCRootScope root(holder);
  Variable_SetOnObject(holder, variable.id, index, value.get());
}

CLocal Game_GetOf(const RValue& holder, const VariableNameRecord& variable) {
  CLocal v;
  RValue_SetUndefined(v.get());
  Variable_ReadFromValue(&holder, variable.id, ARRAY_INDEX_NONE, v.get());
  return v;
}

void Game_SetOf(const RValue& holder, const VariableNameRecord& variable, const CGameArg& value) {
  if (RValue_Kind(&holder) == RVK_OBJECT && holder.obj) {
    Game_SetOn(holder.obj, variable, value);
    return;
  }
  Variable_SetOnValueOrError(&holder, variable.id, ARRAY_INDEX_NONE, value.get());
}

CLocal Game_Global(const VariableNameRecord& variable) { return Game_GetOn(g_GlobalObject, variable); }

void Game_SetGlobal(const VariableNameRecord& variable, const CGameArg& value) {
  Game_SetOn(g_GlobalObject, variable, value);
}

RValue* Game_CallIndex(CCompiledFrame& frame, int index, RValue* result, int argc, RValue** args) {
  if (index >= 0 && index < FUNCTION_INDEX_SCRIPT_BASE)
    return Function_CallBuiltin(frame.Self(), frame.Other(), result, argc, index, args);
  CLocal callee;
  callee = static_cast<double>(index);
  return Method_Call(frame.Self(), frame.Other(), result, argc, callee.get(), args);
}

CLocal Game_CallByName(const char* name, std::initializer_list<CGameArg> args) {
  int index = -1;
  if (!Function_Find(name, &index)) throw std::invalid_argument(std::string(name) + ": no builtin or script of that name");
  CLocal result;
  CArgPointers pointers(args);
  CCompiledFrame frame(name, g_GlobalObject, g_GlobalObject, result.get(), 0, nullptr);
  Game_CallIndex(frame, index, result.get(), pointers.Count(), pointers.Data());
  return result;
}

bool CGameFrame::Hook() {
  if (!tess_call(Self(), Other())) return false;
  Return(Game_Global(var_tess_result));
  return true;
}

CLocal CGameFrame::ObjectGet(int32_t object, const VariableNameRecord& variable) {
  CLocal v;
  Variable_GetFromTargetOrError(object, variable.id, ARRAY_INDEX_NONE, v.get());
  return v;
}

void CGameFrame::ObjectSet(int32_t object, const VariableNameRecord& variable, const CGameArg& value) {
  for (CWith with(*this, object); with.Pass();) Set(variable, value);
}

CLocal CGameFrame::Method(CompiledScriptFunction function, QZObjectBase* holder) {
  CLocal v;
  RValue_SetUndefined(v.get());
  Method_Create(v.get(), function, holder);
  return v;
}

QZObjectBase* CGameFrame::BeginConstructor(const char* className, int selfId) {
  QZObjectBase* statics = Code_GetFunctionObject(selfId);
  Object_SetClassNameOnce(Self(), className);
  Object_SetPrototype(Self(), statics);
  return statics;
}

QZObjectBase* CGameFrame::Statics(int selfId) { return Code_GetFunctionObject(selfId); }

bool CGameFrame::FirstStaticsRun(QZObjectBase* statics) {
  if (statics->m_variableMap && statics->m_variableMap->Find(JS_STATICS_INITIALISED_ID)) return false;
  RValue marker = RValue_MakeReal(1);
  RValue_Assign(statics->FindOrAllocSlot(JS_STATICS_INITIALISED_ID), &marker);
  return true;
}

void CGameFrame::CallInto(CLocal& result, int index, std::initializer_list<CGameArg> args) {
  CArgPointers pointers(args);
  Game_CallIndex(*this, index, result.get(), pointers.Count(), pointers.Data());
}

void CGameFrame::CallValue(CLocal& result, const RValue& callee, std::initializer_list<CGameArg> args) {
  CArgPointers pointers(args);
  Method_Call(Self(), Other(), result.get(), pointers.Count(), &callee, pointers.Data());
}

void CGameFrame::MemberInto(CLocal& result, const RValue& holder, const RValue& callee,
                            std::initializer_list<CGameArg> args) {
  CArgPointers pointers(args);
  QZObjectBase* self = RValue_Kind(&holder) == RVK_OBJECT && holder.obj ? holder.obj : Self();
  Method_Call(self, Self(), result.get(), pointers.Count(), &callee, pointers.Data());
}

void CGameFrame::NewInto(CLocal& result, const RValue& constructor, std::initializer_list<CGameArg> args) {
  CArgPointers pointers(constructor, args);
  s_newObject.Call(Self(), Other(), result.get(), pointers.Count(), pointers.Data());
}

void CGameFrame::ArrayInto(CLocal& result, std::initializer_list<CGameArg> args) {
  CArgPointers pointers(args);
  s_newArray.Call(Self(), Other(), result.get(), pointers.Count(), pointers.Data());
}
