#include "extensions/interpreter/support/Support_Exception.h"

#include "Files/Code/Code_Compare.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Function/Function_Math.h"
#include "Files/Object/QZObjectBase.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/support/Support_Builtin.h"

namespace {
constexpr const char* kRecordClass = "___struct___vrs_std_lyre_Exception_record";

bool IsExceptionStruct(const RValue& v) {
  return RValue_Kind(&v) == RVK_OBJECT && v.obj && v.obj->m_objectKind != OBJECT_KIND_INSTANCE;
}

CTessValue Field(const RValue& object, const char* name) {
  return Tess_CallBuiltin("variable_struct_get", {object, CTessValue::String(name).Get()});
}

void SetField(const RValue& object, const char* name, const RValue& value) {
  Tess_CallBuiltin("variable_struct_set", {object, CTessValue::String(name).Get(), value});
}

bool IsRecord(const RValue& value) {
  if (!IsExceptionStruct(value)) return false;
  CTessValue marker = Field(value, "__exception__");
  RValue yes{{1.0}, 0, RVK_BOOL};
  return RValue_Compare(marker.Ptr(), &yes, g_MathEpsilon, false) == 0;
}

// The engine's call stack as a record keeps it: the texts of the compiled
// frames running now, innermost first, as a script exception's trace holds
// them. The library that makes the record is native code with no frame of
// its own, and the real 0 that closes the builtin's list names no caller:
// neither becomes a "called from" line of an error text.
CTessValue CallStack() {
  ScopedRValue stack;
  RValue_SetUndefined(stack.value());
  F_DebugGetCallstack(*stack.value(), nullptr, nullptr, 0, nullptr);
  const RValue& all = *stack.value();
  int32_t n = RValue_Kind(&all) == RVK_ARRAY && all.arr ? all.arr->m_length : 0;
  if (n > 0 && RValue_Kind(&all.arr->m_items[n - 1]) != RVK_STRING) --n;
  CTessValue out = CTessValue::NewArray(n);
  for (int32_t i = 0; i < n; ++i) RValue_Assign(&out.Get().arr->m_items[i], &all.arr->m_items[i]);
  return out;
}

CTessValue NewRecord(const RValue& value) {
  CTessValue stacktrace = CallStack();
  ScopedRValue made;
  Struct_Create(made.value());
  Object_SetClassNameOnce(made->obj, kRecordClass);
  CTessValue record;
  record.Adopt(made.value());
  const RValue& r = record.Get();
  SetField(r, "value", value);
  SetField(r, "message", CTessValue::String(Tess_ValueText(value)).Get());
  SetField(r, "longMessage", CTessValue::String("").Get());
  SetField(r, "script", CTessValue::String("").Get());
  SetField(r, "stacktrace", stacktrace.Get());
  SetField(r, "__exception__", CTessValue::Bool(true).Get());
  SetField(r, "h_native", r);
  return record;
}
}  // namespace

CTessValue vrs_std_lyre_Exception_thrown(const RValue& value) {
  if (IsRecord(value)) return CTessValue(value);
  return NewRecord(value);
}

CTessValue vrs_std_lyre_Exception_caught(const RValue& value) {
  if (IsRecord(value)) return CTessValue(value);
  return NewRecord(value);
}

CTessValue vrs_std_lyre_Exception(const RValue&, const RValue&, const RValue& native) {
  CTessState& state = Tess();
  if (state.vrs_std_lyre_Exception_statics.IsUndefined()) {
    // The constructor's statics, made on its first run: h_native undefined
    // and the class record (a pointer to the native record).
    ScopedRValue statics;
    Struct_Create(statics.value());
    state.vrs_std_lyre_Exception_statics.Adopt(statics.value());
    const RValue& s = state.vrs_std_lyre_Exception_statics.Get();
    SetField(s, "h_native", g_UndefinedValue);
    RValue record = RValue_MakeUnset();
    RValue_SetPointer(&record, state.mt_vrs_std_lyre_Exception, false);
    SetField(s, "__class__", record);
  }
  ScopedRValue made;
  Struct_Create(made.value());
  Object_SetClassNameOnce(made->obj, "vrs_Script_vrs_std_lyre_Exception");
  Object_SetPrototype(made->obj, state.vrs_std_lyre_Exception_statics.Get().obj);
  CTessValue object;
  object.Adopt(made.value());
  SetField(object.Get(), "h_native", RValue_Kind(&native) == RVK_UNDEFINED ? object.Get() : native);
  return object;
}

void Tess_ThrowValue(const RValue& value) {
  CTessValue record = vrs_std_lyre_Exception_thrown(value);
  CTessValue message = Field(record.Get(), "message");
  throw QZVRSException(record.Get(), message.Text());
}

void Tess_Throw(std::string_view text) { Tess_ThrowValue(CTessValue::String(text).Get()); }

std::string Tess_ExceptionText(const QZVRSException& exception) {
  if (IsRecord(exception.Value())) return Field(exception.Value(), "message").Text();
  return exception.Message();
}
