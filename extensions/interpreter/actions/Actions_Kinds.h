// The instruction set: the 86 instruction kinds (vrs_action values) in
// index order, and the handler dispatch table built from their names.
// Kinds whose parameters are not given here hold their position alone
// until the instruction set defines them.
#pragma once

#include <string_view>
#include <vector>

#include "extensions/interpreter/support/Support_Enum.h"
#include "extensions/interpreter/support/Support_Map.h"

struct vrs_thread;

extern const CEnumType g_vrs_action_type;

// The kinds other modules name by index.
inline constexpr int VRS_ACTION_SWITCH = 61;  // h_d, h_jumptable (a ds_map id), h_p

// An instruction handler: runs one instruction on the thread and answers
// one of the four proc-result singletons.
using CActionHandler = CEnumValue* (*)(vrs_thread* thread, CEnumValue* action);

// The default entry: the thread fails with "Can't execute <kind>".
CEnumValue* vm_v2_vrs_thread_v2_on_unknown(vrs_thread* thread, CEnumValue* action);

// A table with one handler per kind of mt_vrs_action's kind names, every
// kind bound to its handler, kinds without one to the default entry.
std::vector<CActionHandler> vm_v2_vrs_thread_v2_handlers_init();
// Stores handler at the index map gives the name; raises "Can't find <name>"
// when the name is not a kind name.
void vm_v2_vrs_thread_v2_handlers_init_set(std::vector<CActionHandler>& table, const lyre_ds_string_map<double>& map,
                                          std::string_view name, CActionHandler handler);
