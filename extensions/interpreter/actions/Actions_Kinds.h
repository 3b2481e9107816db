// The instruction set: the 86 instruction kinds (vrs_action values) in
// index order with their factories vrs_action_<kind>(h_d, parameters...):
// missing trailing parameters are undefined, nothing is checked, and an
// instruction never changes after its factory. The handler dispatch table
// is built from the kinds' names (Vm_Handlers.h holds the handlers).
#pragma once

#include <string_view>
#include <vector>

#include "extensions/interpreter/support/Support_Enum.h"
#include "extensions/interpreter/support/Support_EnumList.h"
#include "extensions/interpreter/support/Support_Map.h"

struct vrs_thread;

extern const CEnumType g_vrs_action_type;

#define QZ_KIND(index, UPPER, name, ...) inline constexpr int VRS_ACTION_##UPPER = index;
#include "extensions/interpreter/actions/Actions_KindList.h"

#define QZ_KIND(index, UPPER, name, ...) \
  CEnumRef vrs_action_##name(CNodePos h_d = {} QZ_ENUM_DECLS(__VA_ARGS__));
#include "extensions/interpreter/actions/Actions_KindList.h"

// An instruction handler: runs one instruction on the thread and answers
// one of the four proc-result singletons.
using CActionHandler = CEnumValue* (*)(vrs_thread* thread, CEnumValue* action);

// The default entry: the thread fails with "Can't execute <kind>" and the
// result is error.
CEnumValue* vm_v2_vrs_thread_v2_on_unknown(vrs_thread* thread, CEnumValue* action);

// A table with one handler per kind of mt_vrs_action's kind names: every
// entry first the default, then the 86 bindings in family order.
std::vector<CActionHandler> vm_v2_vrs_thread_v2_handlers_init();
// Stores handler at the index map gives the name; raises "Can't find <name>"
// and stores nothing when the name is not a kind name.
void vm_v2_vrs_thread_v2_handlers_init_set(std::vector<CActionHandler>& table, const lyre_ds_string_map<double>& map,
                                          std::string_view name, CActionHandler handler);
// Builds a fresh table into the interpreter's vm_v2_vrs_thread_v2_handlers.
void vm_v2_vrs_thread_v2_ready();
// The name a table entry's handler goes by ("vm_group_stack_on_discard",
// "vm_v2_vrs_thread_v2_on_unknown"), or "" for a function of no such name.
std::string_view vm_v2_vrs_thread_v2_handler_name(CActionHandler handler);
