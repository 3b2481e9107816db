// A small "game" written the way compiled game code is: each function listed
// next to it, builtins and scripts called by the indices the runner writes
// into the link record at load.
//
// At merge: FixtureFrame gives way to the shared entry guard of compiled
// functions, and CallBuiltin to Function_CallBuiltin.
#include "Link/LinkFixtureGame.h"

#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Listing.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Array.h"
#include "Files/Object/QZObjectBase.h"

QZ_FUNCTION(fn_add, "fixture_add");
QZ_FUNCTION(fn_note, "fixture_note");
QZ_FUNCTION(fn_double, "vrs_Script_Double");
QZ_FUNCTION(fn_quadruple, "vrs_Script_Quadruple");
QZ_FUNCTION(fn_missing, "fixture_no_such_function");

QZ_VARIABLE(var_score, "score");
QZ_VARIABLE(var_hp, "hp");
QZ_VARIABLE(var_count, "count");
QZ_VARIABLE(var_calls, "calls");
QZ_BUILTIN_VARIABLE(var_x, "x");
QZ_BUILTIN_VARIABLE(var_speed, "fixture_speed");

namespace {

// The entry steps of a compiled function: owner stamp, call-stack record,
// undefined result; the record is unlinked on every exit.
class FixtureFrame {
 public:
  FixtureFrame(const char* name, QZObjectBase* self, RValue* result) : m_record{g_CallStackHead, name, -1} {
    g_ArrayOwner = reinterpret_cast<int64_t>(self);
    g_CallStackHead = &m_record;
    result->bits = 0;
    result->flags = 0;
    result->kind = RVK_UNDEFINED;
  }
  ~FixtureFrame() { g_CallStackHead = m_record.previous; }
  FixtureFrame(const FixtureFrame&) = delete;
  FixtureFrame& operator=(const FixtureFrame&) = delete;
  void Line(int line) { m_record.line = line; }

 private:
  CallStackRecord m_record;
};

RValue* Argument(int argc, RValue** args, int i) {
  return i < argc ? args[i] : const_cast<RValue*>(&g_UndefinedValue);
}

RValue* CallBuiltin(int index, QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue* argv) {
  RValue_SetUndefined(result);
  g_BuiltinFunctions.records[index].function(*result, self, other, argc, argv);
  return result;
}

double RealOf(const RValue* v) { return v && RValue_Kind(v) == RVK_REAL ? v->real : 0.0; }

}  // namespace

QZ_SCRIPT(vrs_Script_Double);
QZ_SCRIPT(vrs_Script_Quadruple);
QZ_SCRIPT(vrs_Script_Counter_Bump);
QZ_SCRIPT(vrs_Script_CallMissing);
QZ_EVENT(vrs_Object_objPlayer_Step_0);
QZ_GLOBAL_SCRIPT(vrs_GlobalScript_Setup);

// return fixture_add(argument0, argument0); counts its calls in a static.
RValue* vrs_Script_Double(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  FixtureFrame frame("vrs_Script_Double", self, result);
  QZObjectBase* statics = Code_GetFunctionObject(QZ_SELF(vrs_Script_Double));
  frame.Line(2);
  RValue* calls = statics->FindOrAllocSlot(var_calls.id);
  RValue_SetReal(calls, RealOf(calls) + 1);
  frame.Line(3);
  RValue pair[2] = {*Argument(argc, args, 0), *Argument(argc, args, 0)};
  return CallBuiltin(fn_add.index, self, other, result, 2, pair);
}

// return Double(Double(argument0));
RValue* vrs_Script_Quadruple(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  FixtureFrame frame("vrs_Script_Quadruple", self, result);
  RValue callee = RValue_MakeReal(fn_double.index);
  ScopedRValue twice;
  RValue* first[] = {Argument(argc, args, 0)};
  Method_Call(self, other, twice.value(), 1, &callee, first);
  RValue* second[] = {twice.value()};
  return Method_Call(self, other, result, 1, &callee, second);
}

// A method: count += 1; return count;
RValue* vrs_Script_Counter_Bump(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue**) {
  FixtureFrame frame("vrs_Script_Counter_Bump", self, result);
  RValue* count = self->FindOrAllocSlot(var_count.id);
  RValue_SetReal(count, RealOf(count) + 1);
  RValue_SetReal(result, count->real);
  return result;
}

// fixture_no_such_function(); the name resolves to nothing.
RValue* vrs_Script_CallMissing(QZObjectBase* self, QZObjectBase* other, RValue* result, int, RValue**) {
  FixtureFrame frame("vrs_Script_CallMissing", self, result);
  frame.Line(7);
  RValue callee = RValue_MakeReal(fn_missing.index);
  return Method_Call(self, other, result, 0, &callee, nullptr);
}

// score = Quadruple(hp); fixture_note(x, fixture_speed);
void vrs_Object_objPlayer_Step_0(QZObjectBase* self, QZObjectBase* other) {
  ScopedRValue result;
  FixtureFrame frame("vrs_Object_objPlayer_Step_0", self, result.value());
  RValue callee = RValue_MakeReal(fn_quadruple.index);
  RValue* args[] = {self->FindOrAllocSlot(var_hp.id)};
  ScopedRValue score;
  Method_Call(self, other, score.value(), 1, &callee, args);
  RValue_Assign(self->FindOrAllocSlot(var_score.id), score.value());
  RValue ids[2] = {RValue_MakeReal(var_x.id), RValue_MakeReal(var_speed.id)};
  ScopedRValue ignored;
  CallBuiltin(fn_note.index, self, other, ignored.value(), 2, ids);
}

// The file's top-level code: fixture_note();
RValue* vrs_GlobalScript_Setup(QZObjectBase* self, QZObjectBase* other, RValue* result, int, RValue**) {
  FixtureFrame frame("vrs_GlobalScript_Setup", self, result);
  return CallBuiltin(fn_note.index, self, other, result, 0, nullptr);
}
