#include "Files/Code/Code_Compiled.h"

CallStackRecord* g_CallStackHead = nullptr;
