#include "Files/Object/Object_Prepare.h"

bool Object_Prepare() { return true; }
