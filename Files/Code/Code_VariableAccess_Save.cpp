// The globals record of saved games.
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Serialise.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Code/Code_VariableAccess_Slots.h"
#include "Files/Code/RuntimeError.h"

namespace {

// Each s32 takes four bytes, and so does each value at the least (its kind).
constexpr int64_t kWordBytes = 4;

void WriteS32(IBuffer* buffer, int32_t n) {
  RValue value = RValue_MakeReal(static_cast<double>(n));
  buffer->Write(BUFFER_S32, &value);
}

int32_t ReadS32(IBuffer* buffer) {
  ScopedRValue value;
  buffer->Read(BUFFER_S32, value.value());
  return RValue_ToInt32(value.value());
}

bool Fits(IBuffer* buffer, int64_t words) { return words >= 0 && words * kWordBytes <= buffer->BytesLeft(); }

// Reads one global into its slot; false when the value could not be read.
bool LoadGlobal(IBuffer* buffer, QZObjectBase* global, int slotNumber) {
  if (!Fits(buffer, 1)) return false;
  RValue read;
  bool whole = RValue_ReadFromBuffer(&read, buffer);
  read.flags = 0;
  if (global) {
    GCRootScope root(global);
    RValue_Assign(VariableSlot_Own(global, slotNumber, true), &read);
  }
  RValue_Release(&read);
  return whole;
}

bool LoadFlags(IBuffer* buffer) {
  if (!Fits(buffer, 1)) return false;
  const int32_t count = ReadS32(buffer);
  if (!Fits(buffer, count)) return false;
  VariableAccess_ResizeGlobalVarFlags(count);
  uint8_t* flags = VariableAccess_GlobalVarFlags();
  for (int32_t i = 0; i < count; ++i) {
    ScopedRValue value;
    buffer->Read(BUFFER_S32, value.value());
    flags[i] = RValue_ToBool(value.value()) ? 1 : 0;
  }
  return true;
}

}  // namespace

void Variable_SaveGlobals(IBuffer* buffer) {
  WriteS32(buffer, g_GlobalCount);
  for (int32_t i = 0; i < g_GlobalCount; ++i) {
    RValue unset = RValue_MakeUnset();
    const RValue* slot = g_GlobalObject ? VariableSlot_Own(g_GlobalObject, i, true) : &unset;
    RValue_WriteToBuffer(slot, buffer);
  }
  const int32_t count = Variable_GlobalVarFlagCount();
  WriteS32(buffer, count);
  const uint8_t* flags = VariableAccess_GlobalVarFlags();
  for (int32_t i = 0; i < count; ++i) WriteS32(buffer, flags[i]);
}

bool Variable_LoadGlobals(IBuffer* buffer) {
  const int32_t count = ReadS32(buffer);
  if (count != g_GlobalCount) {
    RuntimeError_Show("Save game format has changed");
    return false;
  }
  // The record comes from outside: nothing is read that the bytes left
  // cannot hold.
  if (!Fits(buffer, count)) return false;
  for (int32_t i = 0; i < count; ++i)
    if (!LoadGlobal(buffer, g_GlobalObject, i)) return false;
  return LoadFlags(buffer);
}
