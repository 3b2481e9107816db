// Script assets and the script table.
#pragma once

// The index of the script with exactly this name (the last one first), or -1.
int Script_Find(const char* name);
