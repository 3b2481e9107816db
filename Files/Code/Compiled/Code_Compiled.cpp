/*
 * Holds the call-stack list's head, null until a record is linked.
 */
#include "Files/Code/Compiled/Code_Compiled.h"

CallStackRecord* g_CallStackHead = nullptr;
