// First form: extension packages are bound later.
#include "Files/Extension/Extension_Functions.h"

int Extension_FindFunction(const char*) { return -1; }
