// The getters and setters of the instance variables (ids 0-88): the script
// face of the instance record. Each group's file registers its own rows.
#pragma once

#include "Files/Code/RValue.h"
#include "Files/Object/CInstance.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Files/Variable/Variable_BuiltIn_Common.h"

// Gives every instance variable its accessors; the names must already be
// in the table (Variable_BuiltIn_Init does both).
void Variable_BuiltIn_RegisterInstanceAccessors();

void Variable_BuiltIn_RegisterInstanceMotion();
void Variable_BuiltIn_RegisterInstanceIdentity();
void Variable_BuiltIn_RegisterInstanceImage();
void Variable_BuiltIn_RegisterInstancePath();
void Variable_BuiltIn_RegisterInstancePhysics();

namespace BuiltinInstance {

// Enters the accessors under a registered name.
inline void Bind(const char* name, BuiltinVariableGetter getter, BuiltinVariableSetter setter) {
  Variable_BuiltIn_SetAccessors(Variable_BuiltIn_Find(name), getter, setter);
}

// Narrowed to a float first, then to the nearest integer, ties to even.
inline int32_t NarrowedRounded(const RValue* value) {
  RValue narrowed = RValue_MakeReal(BuiltinValue::Narrowed(value));
  return BuiltinValue::Rounded(&narrowed);
}

// A plain float field read back widened.
template <float CInstance::*Field>
bool GetFloat(CInstance* self, int32_t, RValue* out) {
  return BuiltinValue::Real(out, self->*Field);
}

// A plain float field stored narrowed, nothing else.
template <float CInstance::*Field>
bool SetFloat(CInstance* self, int32_t, RValue* value) {
  self->*Field = BuiltinValue::Narrowed(value);
  return true;
}

// A float stored through the record's own setter (which recomputes what
// depends on it).
template <void (CInstance::*Method)(float)>
bool SetThrough(CInstance* self, int32_t, RValue* value) {
  (self->*Method)(BuiltinValue::Narrowed(value));
  return true;
}

template <int32_t CInstance::*Field>
bool GetInt(CInstance* self, int32_t, RValue* out) {
  return BuiltinValue::Real(out, self->*Field);
}

// A flag bit as 1 or 0.
template <uint32_t Bit>
bool GetFlag(CInstance* self, int32_t, RValue* out) {
  return BuiltinValue::Real(out, (self->flags & Bit) ? 1.0 : 0.0);
}

inline void SetFlagBit(CInstance* self, uint32_t bit, bool on) {
  if (on)
    self->flags |= bit;
  else
    self->flags &= ~bit;
}

}  // namespace BuiltinInstance
