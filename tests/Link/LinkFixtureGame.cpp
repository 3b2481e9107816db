// A small "game" written the way compiled game code is: each function listed
// next to it, opened with the shared frame, builtins and scripts called by
// the indices the runner writes into the link record at load (and one
// builtin by its own name), run-time errors raised and caught as the script
// exception.
#include "Link/LinkFixtureGame.h"

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Guard.h"
#include "Files/Code/Code_Listing.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Object/QZObjectBase.h"

// Plays the part of a compiled game for the link tests: name records whose numbers are filled in
// at load, and functions that use those numbers when they run. Each function opens a
// CCompiledFrame and reaches other scripts and builtins through Method_Call or
// Function_CallBuiltin with a record's index, not by a direct C++ call. Values travel as RValue
// pointers, results through the caller's result slot, and variables through self by id. The step
// event leads through Quadruple to Double and a builtin. The alarm event leads to Hurt, whose
// error is caught in TryHurt or outside the game's code.
QZ_FUNCTION(fn_add, "fixture_add");
QZ_FUNCTION(fn_note, "fixture_note");
QZ_FUNCTION(fn_double, "vrs_Script_Double");
QZ_FUNCTION(fn_quadruple, "vrs_Script_Quadruple");
QZ_FUNCTION(fn_hurt, "vrs_Script_Hurt");
QZ_FUNCTION(fn_missing, "fixture_no_such_function");

QZ_VARIABLE(var_score, "score");
QZ_VARIABLE(var_hp, "hp");
QZ_VARIABLE(var_count, "count");
QZ_VARIABLE(var_calls, "calls");
QZ_VARIABLE(var_message, "message");
QZ_VARIABLE(var_script, "script");
QZ_VARIABLE(var_line, "line");
// The test setup registers x as a built-in variable but not fixture_speed, so x takes its built-in
// index 1 and fixture_speed the next id after the fixed ones, 100007.
QZ_BUILTIN_VARIABLE(var_x, "x");
QZ_BUILTIN_VARIABLE(var_speed, "fixture_speed");

QZ_SCRIPT(vrs_Script_Double);
QZ_SCRIPT(vrs_Script_Quadruple);
QZ_SCRIPT(vrs_Script_Counter_Bump);
QZ_SCRIPT(vrs_Script_CallMissing);
QZ_SCRIPT(vrs_Script_Hurt);
QZ_SCRIPT(vrs_Script_TryHurt);
QZ_SCRIPT(vrs_Script_OnUnhandled);
QZ_EVENT(vrs_Object_objPlayer_Step_0);
QZ_EVENT(vrs_Object_objPlayer_Alarm_0);
QZ_GLOBAL_SCRIPT(vrs_GlobalScript_Setup);

namespace {

// self.<id> into out; undefined when self has no such variable.
void ReadSelf(CCompiledFrame& frame, int id, CLocal& out) {
  // The output is set on failure too, because callers get no return value that tells them the read
  // failed.
  if (!Variable_GetFromObject(frame.Self(), id, ARRAY_INDEX_NONE, out.get(), false, false))
    RValue_SetUndefined(out.get());
}

void WriteSelf(CCompiledFrame& frame, int id, CLocal& value) {
  Variable_SetOnObject(frame.Self(), id, ARRAY_INDEX_NONE, value.get());
}

// Anything but a real counts as 0, so a counter that does not exist yet starts from 0 and a self
// without hp has 0 to take from.
double RealOf(const CLocal& v) { return RValue_Kind(v.get()) == RVK_REAL ? v.get()->real : 0.0; }

}  // namespace

// return fixture_add(argument0, argument0); counts its calls in a static.
RValue* vrs_Script_Double(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_Double", self, other, result, argc, args);
  // The count lives on the script's function object, not on self, so calls with different selves
  // share it. QZ_SELF gives this function's own number, which the binding rewrites to the script
  // id.
  QZObjectBase* statics = Code_GetFunctionObject(QZ_SELF(vrs_Script_Double));
  CLocal calls;
  frame.Line(2);
  Variable_GetFromObject(statics, var_calls.id, ARRAY_INDEX_NONE, calls.get(), false, false);
  // On the first call the read finds no variable, RealOf gives 0 and 1 is stored.
  calls = RealOf(calls) + 1;
  Variable_SetOnObject(statics, var_calls.id, ARRAY_INDEX_NONE, calls.get());
  frame.Line(3);
  // Both entries point at the same argument: with 3, fixture_add sees 3 and 3 and returns 6.
  RValue* pair[] = {Guard_ArgPointer(frame.Arg(0)), Guard_ArgPointer(frame.Arg(0))};
  return Function_CallBuiltin(frame.Self(), frame.Other(), result, 2, fn_add.index, pair);
}

// return Double(Double(argument0));
RValue* vrs_Script_Quadruple(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_Quadruple", self, other, result, argc, args);
  CLocal callee, twice;
  frame.Line(2);
  callee = fn_double.index;
  RValue* first[] = {Guard_ArgPointer(frame.Arg(0))};
  // The inner result goes to a local and only the outer call writes to result. With 3, twice
  // becomes 6 and result 12, and the static in Double goes up by 2.
  Method_Call(frame.Self(), frame.Other(), twice.get(), 1, callee.get(), first);
  RValue* second[] = {twice.get()};
  return Method_Call(frame.Self(), frame.Other(), result, 1, callee.get(), second);
}

// A method: count += 1; return count;
RValue* vrs_Script_Counter_Bump(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_Counter_Bump", self, other, result, argc, args);
  CLocal count;
  frame.Line(2);
  ReadSelf(frame, var_count.id, count);
  // An absent count reads as 0, so the first call returns 1. Self is the bound struct for a bound
  // method, or the caller's self when the script is called by its plain id.
  count = RealOf(count) + 1;
  WriteSelf(frame, var_count.id, count);
  return frame.Return(count);
}

// fixture_no_such_function(); the name resolves to nothing.
RValue* vrs_Script_CallMissing(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_CallMissing", self, other, result, argc, args);
  CLocal callee;
  frame.Line(7);
  callee = fn_missing.index;
  // The binding stores -1 for the unresolved name, and Method_Call answers that index by raising a
  // QZVRSException. The frame is a local, so unwinding takes it off the call stack.
  return Method_Call(frame.Self(), frame.Other(), result, 0, callee.get(), nullptr);
}

// function Hurt(amount) {
//   if (amount > hp) <run-time error> "cannot take %g of %g hp";
//   hp -= amount; return hp;
// }
RValue* vrs_Script_Hurt(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_Hurt", self, other, result, argc, args);
  CLocal hp;
  frame.Line(2);
  ReadSelf(frame, var_hp.id, hp);
  const double amount = RValue_ToReal(&frame.Arg(0));
  // Raising leaves by exception before hp is written: with amount 10 and hp 3 the message is
  // "cannot take 10 of 3 hp" and hp stays 3. An amount equal to hp passes and leaves 0. The line
  // marked last, 2, is the one the exception carries.
  if (amount > RealOf(hp)) RuntimeError_Show("cannot take %g of %g hp", amount, RealOf(hp));
  frame.Line(3);
  hp = RealOf(hp) - amount;
  WriteSelf(frame, var_hp.id, hp);
  return frame.Return(hp);
}

// function TryHurt(amount) {
//   try { return Hurt(amount); }
//   catch (e) { return { message: e.message, script: e.script, line: e.line }; }
// }
RValue* vrs_Script_TryHurt(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_TryHurt", self, other, result, argc, args);
  CLocal callee, caught, copy, member;
  // The frame is opened outside the try, so it is still alive in the catch block, which marks its
  // own line on it and returns through it.
  try {
    frame.Line(2);
    callee = fn_hurt.index;
    RValue* pass[] = {Guard_ArgPointer(frame.Arg(0))};
    return Method_Call(frame.Self(), frame.Other(), result, 1, callee.get(), pass);
  } catch (const QZVRSException& e) {
    frame.Line(3);
    caught = e.Value();
    Struct_Create(copy.get());
    // Each member is read from the exception value and set on the new struct under the same id, so
    // the script gets an ordinary struct with three members and not the exception itself.
    for (int id : {var_message.id, var_script.id, var_line.id}) {
      Variable_GetFromValue(caught.get(), id, ARRAY_INDEX_NONE, member.get(), false, false);
      Variable_SetOnObject(copy->obj, id, ARRAY_INDEX_NONE, member.get());
    }
    return frame.Return(copy);
  }
}

// The unhandled-exception handler: return fixture_add(e.line, 40);
RValue* vrs_Script_OnUnhandled(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_OnUnhandled", self, other, result, argc, args);
  CLocal line, forty;
  frame.Line(2);
  Variable_GetFromValue(&frame.Arg(0), var_line.id, ARRAY_INDEX_NONE, line.get(), false, false);
  forty = 40;
  RValue* pair[] = {line.get(), forty.get()};
  return Function_CallBuiltin(frame.Self(), frame.Other(), result, 2, fn_add.index, pair);
}

// score = Quadruple(hp); fixture_note(x, fixture_speed);
void vrs_Object_objPlayer_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CCompiledFrame frame("vrs_Object_objPlayer_Step_0", self, other);
  // Built once, on the first run of the event; this call goes by the builtin's name and not
  // through a linked record.
  static CBuiltinRef fixture_note("fixture_note");
  CLocal callee, hp, score, x, speed, ignored;
  frame.Line(2);
  callee = fn_quadruple.index;
  ReadSelf(frame, var_hp.id, hp);
  RValue* args[] = {hp.get()};
  Method_Call(frame.Self(), frame.Other(), score.get(), 1, callee.get(), args);
  WriteSelf(frame, var_score.id, score);
  frame.Line(3);
  // The ids themselves are passed as numbers, not the variables' values, so fixture_note records 1
  // and 100007.
  x = var_x.id;
  speed = var_speed.id;
  fixture_note(frame, ignored, x, speed);
}

// Hurt(10);
void vrs_Object_objPlayer_Alarm_0(QZObjectBase* self, QZObjectBase* other) {
  CCompiledFrame frame("vrs_Object_objPlayer_Alarm_0", self, other);
  CLocal callee, amount, ignored;
  frame.Line(5);
  callee = fn_hurt.index;
  amount = 10;
  RValue* args[] = {amount.get()};
  Method_Call(frame.Self(), frame.Other(), ignored.get(), 1, callee.get(), args);
}

// The file's top-level code: fixture_note();
RValue* vrs_GlobalScript_Setup(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_GlobalScript_Setup", self, other, result, argc, args);
  return Function_CallBuiltin(frame.Self(), frame.Other(), result, 0, fn_note.index, nullptr);
}
