// What the code table gives the data file: each object's events, from the
// names of its handlers (vrs_Object_<object>_<event>), the script table
// (every vrs_Script_ entry, constructors marked), the global
// initialisation list (every vrs_GlobalScript_ entry) and the rooms'
// creation code (vrs_Room_<room>_Create).
//
// Event suffixes: PreCreate_0, Create_0, Alarm_n, Step_n, Collision_<object>,
// Other_n, Draw_n and CleanUp_0, as event types 14/0, 0/0, 2/n, 3/n,
// 4/<object index>, 7/n, 8/n and 12/0. Object names are matched against
// the object table, so names holding underscores (obj_init) parse.
#pragma once

#include <string>
#include <vector>

#include "tools/gamedata/GameData.h"
#include "tools/gamedata/GameData_Assets.h"

struct CGameEvent {
  int type, subtype, code;
};

struct CGameCodeTables {
  std::vector<std::vector<CGameEvent>> events;  // per object, by type then subtype
  struct Script {
    std::string name;
    int code;
    bool constructor;
  };
  std::vector<Script> scripts;
  std::vector<int> globals;
  std::vector<int> roomCode;  // per room, the code index or -1
};

// False naming the handler whose suffix or object is not known.
bool Code_Tables(const CGameAssets& assets, const std::vector<CGameCodeEntry>& code, CGameCodeTables* out,
                 std::string* error);

inline constexpr const char* kScriptPrefix = "vrs_Script_";
inline constexpr int kEventTypeCount = 15;
