/*
 * Gives the shared switches their storage and starting values.
 */
#include "Files/Code/Code_VMSwitches.h"

// Positional values: keep them in the struct's field order.
VMSwitches g_VMSwitches = {false, VM_BADREFS_CRASH, false, false};
