// The thin layer every game script and object handler is written on, over
// the runner's compiled-code interface (Code_Guard): calls by name, the
// variables of self, of a struct or instance, of another object and of the
// global object, with-statements, method calls through a value, new and
// array literals, and the script comparisons, so that a handler reads like
// the behaviour it implements:
//
//   RValue* vrs_Script_GetSpikeChance(...) {
//     CGameFrame g("vrs_Script_GetSpikeChance", self, other, result, argc, args);
//     CLocal level = g.ObjectGet(objRun, var_level);
//     return g.Return(g.Call(fn_clamp, g.Real(fn_power, level, 0.65) / 10, 0.05, 0.75));
//   }
//
// Literals are script values: numbers are reals (whole ones too), text is a
// string, true and false are booleans.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Guard.h"
#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Listing.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Function/Function_Misc_Event.h"
#include "Game_AssetIndex.h"

class QZObjectBase;

// One argument of a call: a value as it stands, or a literal made a value.
class CGameArg {
 public:
  CGameArg(const RValue& value) : m_value(&value) {}
  CGameArg(const CLocal& value) : m_value(value.get()) {}
  CGameArg(double number) : m_value(m_own.get()) { m_own = number; }
  CGameArg(int number) : CGameArg(static_cast<double>(number)) {}
  CGameArg(bool flag);
  CGameArg(const char* text) : m_value(m_own.get()) { m_own = text; }
  CGameArg(const CGameArg&) = delete;
  CGameArg& operator=(const CGameArg&) = delete;
  RValue* get() const { return Guard_ArgPointer(m_value); }

 private:
  CLocal m_own;
  const RValue* m_value;
};

// --- values ---
inline CLocal Game_Real(double number) { return Guard_LocalReal(number); }
inline CLocal Game_Bool(bool flag) { return Guard_LocalBool(flag); }
CLocal Game_Undefined();
// Script equality (numbers within the math epsilon, strings by content,
// structs, arrays and instances by identity) and the ordered tests.
bool Game_Equal(const RValue& a, const RValue& b);
bool Game_Less(const RValue& a, const RValue& b);
bool Game_LessEqual(const RValue& a, const RValue& b);
bool Game_Greater(const RValue& a, const RValue& b);
bool Game_GreaterEqual(const RValue& a, const RValue& b);
// A condition's truth: a number above 0.5, true, a true text.
bool Game_True(const RValue& value);
double Game_ToReal(const RValue& value);
int32_t Game_ToInt(const RValue& value);
bool Game_IsUndefined(const RValue& value);
// The text of a value as string() writes it.
std::string Game_Text(const RValue& value);

// --- arrays (element reads and in-place writes; the rest are builtins) ---
int32_t Game_Length(const RValue& array);
// array[i]: raises the array index error outside the array.
CLocal Game_Item(const RValue& array, int32_t i);
// array[i] := value in the caller's own array (no copy on write).
void Game_SetItem(CCompiledFrame& frame, RValue& array, int32_t i, const CGameArg& value);

// --- variables by holder ---
// A built-in variable of the runner rather than of an instance (room_width,
// score): every holder reads and writes the same one.
bool Game_IsGlobalBuiltin(int id);
CLocal Game_GetOn(QZObjectBase* holder, const VariableNameRecord& variable);
void Game_SetOn(QZObjectBase* holder, const VariableNameRecord& variable, const CGameArg& value);
// holder[variable][index] (alarm[1]; a global built-in such as view_camera[0]
// from the runner); undefined when there is none.
CLocal Game_GetElementOn(QZObjectBase* holder, const VariableNameRecord& variable, int32_t index);
// holder[variable][index] := value, growing the array (copying it first
// when another owner stamped it).
void Game_SetElementOn(QZObjectBase* holder, const VariableNameRecord& variable, int32_t index,
                       const CGameArg& value);
// A struct's or instance's variable; a number is a target (object index or
// instance id), read from its first instance.
CLocal Game_GetOf(const RValue& holder, const VariableNameRecord& variable);
inline double Game_RealOf(const RValue& holder, const VariableNameRecord& variable) {
  return Game_ToReal(Game_GetOf(holder, variable));
}
void Game_SetOf(const RValue& holder, const VariableNameRecord& variable, const CGameArg& value);
CLocal Game_Global(const VariableNameRecord& variable);
void Game_SetGlobal(const VariableNameRecord& variable, const CGameArg& value);

// --- calls ---
// A function index (a builtin, or 100000 + a script) with prepared arguments.
RValue* Game_CallIndex(CCompiledFrame& frame, int index, RValue* result, int argc, RValue** args);

// A builtin or a script by its name (a script by its entry name,
// vrs_Script_...), run with the global object as self: for programs that
// drive the game from outside (the level tool, the tests). Throws
// std::invalid_argument for an unknown name; a run-time error throws as the
// runner's errors do.
CLocal Game_CallByName(const char* name, std::initializer_list<CGameArg> args = {});

// --- the frame of one compiled function ---
class CGameFrame : public CCompiledFrame {
 public:
  using CCompiledFrame::CCompiledFrame;

  // fn(values...): a builtin, script or extension function by its record.
  template <typename... Values>
  CLocal Call(const FunctionNameRecord& fn, const Values&... values) {
    CLocal result;
    CallInto(result, fn.index, {values...});
    return result;
  }
  // fn(values...) as a number, or as a truth.
  template <typename... Values>
  double Real(const FunctionNameRecord& fn, const Values&... values) {
    return Game_ToReal(Call(fn, values...));
  }
  template <typename... Values>
  bool Test(const FunctionNameRecord& fn, const Values&... values) {
    return Game_True(Call(fn, values...));
  }
  // callee(values...) for a method value (its bound self, or ours).
  template <typename... Values>
  CLocal CallMethod(const RValue& callee, const Values&... values) {
    CLocal result;
    CallValue(result, callee, {values...});
    return result;
  }
  // holder.method(values...): the method read from a struct or instance,
  // run with the holder as self (a bound self replaces it) and ours as other.
  template <typename... Values>
  CLocal CallMember(const RValue& holder, const VariableNameRecord& method, const Values&... values) {
    CLocal result;
    MemberInto(result, holder, Game_GetOf(holder, method), {values...});
    return result;
  }
  // new constructor(values...), the constructor a method value.
  template <typename... Values>
  CLocal New(const RValue& constructor, const Values&... values) {
    CLocal result;
    NewInto(result, constructor, {values...});
    return result;
  }
  // [values...]
  template <typename... Values>
  CLocal Array(const Values&... values) {
    CLocal result;
    ArrayInto(result, {values...});
    return result;
  }

  // The hot-reload hook a reloadable script opens with: true when a newer
  // version of the script ran in its place, whose result (tess_result) is
  // then this frame's; the script returns at once.
  bool Hook();

  // self's variables.
  CLocal Get(const VariableNameRecord& variable) { return Game_GetOn(Self(), variable); }
  void Set(const VariableNameRecord& variable, const CGameArg& value) { Game_SetOn(Self(), variable, value); }
  // self's variable as a number.
  double GetReal(const VariableNameRecord& variable) { return Game_ToReal(Get(variable)); }
  // objRun.level: read on the object's first instance (raising when it has
  // none); a write goes to every instance and does nothing without one.
  CLocal ObjectGet(int32_t object, const VariableNameRecord& variable);
  void ObjectSet(int32_t object, const VariableNameRecord& variable, const CGameArg& value);

  // A method value of a compiled function bound to holder (null: unbound).
  CLocal Method(CompiledScriptFunction function, QZObjectBase* holder);
  // The constructor's prologue on the new struct (self): its class name
  // once, the constructor's function object as its prototype; answers the
  // function object, which holds the statics.
  QZObjectBase* BeginConstructor(const char* className, int selfId);
  // The static variables of the compiled function with this id (its
  // function object), and whether their initialisers are still to run: true
  // once, on the first ask of the run, which marks them as run.
  QZObjectBase* Statics(int selfId);
  static bool FirstStaticsRun(QZObjectBase* statics);

 private:
  void CallInto(CLocal& result, int index, std::initializer_list<CGameArg> args);
  void CallValue(CLocal& result, const RValue& callee, std::initializer_list<CGameArg> args);
  void MemberInto(CLocal& result, const RValue& holder, const RValue& callee, std::initializer_list<CGameArg> args);
  void NewInto(CLocal& result, const RValue& constructor, std::initializer_list<CGameArg> args);
  void ArrayInto(CLocal& result, std::initializer_list<CGameArg> args);
};

// An event handler that only runs the parent object's handler of its event
// (event_inherited), listed and defined in one line.
#define QZ_INHERITED_EVENT(fn)                       \
  QZ_EVENT(fn);                                      \
  void fn(QZObjectBase* self, QZObjectBase* other) { \
    CGameFrame g(#fn, self, other);                  \
    Event_Inherited(g.Self(), g.Other());            \
  }
