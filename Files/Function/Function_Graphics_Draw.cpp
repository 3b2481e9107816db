// The registration of the sprite and surface drawing builtins: the sprite
// file's rows, then the surface file's.
#include "Files/Function/Function_Graphics_Draw.h"

#include "Files/Code/Array.h"
#include "Files/Code/RValue.h"
#include "Files/Function/Function_Graphics_DrawArgs.h"

namespace {
constexpr BuiltinGroupSource kGroups[] = {DrawBuiltins_Sprites, DrawBuiltins_Surfaces};
}  // namespace

void InitDrawFunctions() { Function_AddGroups(kGroups); }

void Graphics_SetResultArray(RValue& result, int32_t count, const double* values) {
  RefDynamicArrayOfRValue* array = Array_Create();
  Array_SetLength(array, count);
  for (int32_t i = 0; i < count; ++i) *Array_GetItem(array, i) = RValue_MakeReal(values[i]);
  RValue_Release(&result);
  RValue_SetArray(&result, array);
}
