// The instruction handlers the dispatch table binds, one per kind, named
// vm_group_<family>_on_<kind> (Vm_HandlerList.h gives the families). Each
// takes (thread, instruction), works on the thread's current scope and
// answers one of the four proc-result singletons; each family's file
// defines its handlers.
#pragma once

#include "extensions/interpreter/actions/Actions_Kinds.h"

#define QZ_HANDLER(family, kind) CEnumValue* vm_group_##family##_on_##kind(vrs_thread* thread, CEnumValue* action);
#include "extensions/interpreter/vm/Vm_HandlerList.h"
