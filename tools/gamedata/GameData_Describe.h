// What the description's parts share with the other outputs of the
// builder: the tables read, the code table applied and checked.
#pragma once

#include <string>
#include <vector>

#include "tools/gamedata/GameData.h"
#include "tools/gamedata/GameData_Assets.h"
#include "tools/gamedata/GameData_Code.h"

bool GameData_Assemble(const CGameDataOptions& options, const std::vector<CGameCodeEntry>& code, CGameAssets* assets,
                       CGameCodeTables* tables, std::string* error);
