// The tables the VM's start-up builds: the with-loops' pools of instance
// lists and the call-with-N and construct-with-N families (0 to 80
// arguments taken from an array slice). The binary-operator table is
// Vm_OpTable.h's.
#pragma once

#include <array>
#include <vector>

#include "extensions/interpreter/core/Core_State.h"

// One call or construction takes at most this many arguments less one.
inline constexpr int VM_CALL_ARGUMENT_LIMIT = 81;

// Five empty pools.
std::array<std::vector<CTessValue>, 5> vm__vrs_with_data_vrs_with_data_impl__init();
// Entry N calls the callee with N arguments.
std::vector<CSliceCall> vm_vrs_thread_exec_slice_init();
// Entry N constructs a struct with the constructor and N arguments.
std::vector<CSliceCall> vm_impl_vrs_thread_construct_init();
