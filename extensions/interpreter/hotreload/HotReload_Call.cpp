#include "extensions/interpreter/hotreload/HotReload_Call.h"

#include "Files/Code/RValue.h"
#include "extensions/interpreter/client/Client.h"
#include "extensions/interpreter/support/Support_Value.h"

bool tess_call(QZObjectBase* self, QZObjectBase* other) {
  ScopedRValue result;
  vrs_Script_tess_call(self, other, result.value(), 0, nullptr);
  return Tess_Truth(*result.value());
}
