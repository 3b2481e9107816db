// What an instruction handler tells the thread loop: the four kinds of
// vrs_thread_proc_result (no parameters), whose one value each the start-up
// makes and every reader compares by identity.
#pragma once

#include "extensions/interpreter/support/Support_Enum.h"

extern const CEnumType g_vrs_thread_proc_result_type;

enum EVrsProcResult : int {
  VRS_PROC_RESULT_OK = 0,
  VRS_PROC_RESULT_ERROR = 1,
  VRS_PROC_RESULT_SYNC_POS = 2,
  VRS_PROC_RESULT_SYNC_SCOPE = 3,
};

// A new value of the kind (the start-up's singletons).
CEnumRef mc_vrs_thread_proc_result(EVrsProcResult kind);
