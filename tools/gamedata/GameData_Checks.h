// What the builder refuses in the tables before it makes anything, each
// for what the game's code does with it.
#pragma once

#include <string>

#include "tools/gamedata/GameData_Assets.h"
#include "tools/gamedata/GameData_Code.h"

// False with the reason for the first rule a table breaks.
bool Checks_Assets(const CGameAssets& assets, const CGameCodeTables& code, std::string* error);
