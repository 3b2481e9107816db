#include "extensions/interpreter/vm/Vm_Handlers.h"

// Every handler acts as the default entry until its family's execution
// replaces its definition here with one in the family's own file. The table
// tells handlers apart by address (the compiler keeps address-taken
// functions distinct).
#define QZ_HANDLER(family, kind)                                                      \
  CEnumValue* vm_group_##family##_on_##kind(vrs_thread* thread, CEnumValue* action) { \
    return vm_v2_vrs_thread_v2_on_unknown(thread, action);                            \
  }
#define QZ_HANDLER_BUILT(family, kind)
#include "extensions/interpreter/vm/Vm_HandlerList.h"
