// First form: the script table is filled with the game data's scripts.
#include "Files/Script/Script_Main.h"

int Script_Find(const char*) { return -1; }
