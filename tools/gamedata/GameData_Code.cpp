/*
 * Sorts the code table's entries by name prefix into scripts, global initialisers, room creation
 * code and object events, each kept by its index in that table. Code_Tables makes one pass: room
 * and handler names are resolved against the asset tables by RoomOfCode and ParseHandler, so the
 * assets must be loaded first. The first name that fits nowhere stops the pass with an error. Once
 * all names are placed, each object's events are put in type and subtype order.
 */
#include "tools/gamedata/GameData_Code.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kObjectPrefix = "vrs_Object_";
constexpr const char* kGlobalPrefix = "vrs_GlobalScript_";
constexpr const char* kRoomPrefix = "vrs_Room_";
constexpr const char* kRoomSuffix = "_Create";

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A number written without leading zeros, of at most `limit` (any when
// limit < 0).
bool WholeNumber(const std::string& text, int limit, int* out) {
  // The cap of six digits keeps the value within an int, so std::stoi cannot throw.
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  // One spelling for each event: Alarm_5 parses, Alarm_05 does not.
  if (text.size() > 1 && text[0] == '0') return false;
  *out = std::stoi(text);
  return limit < 0 || *out <= limit;
}

// An event suffix as its type and subtype.
bool ParseSuffix(const CGameAssets& a, const std::string& suffix, int* type, int* subtype) {
  struct CKind {
    const char* name;
    int type;
    int limit;  // the largest number; 0: only _0
  };
  // Alarm_11 becomes 2/11 and Alarm_12 fails, being over its limit; Draw_64 becomes 8/64, since -1
  // takes any number WholeNumber can read.
  static const CKind kKinds[] = {{"PreCreate_", 14, 0}, {"Create_", 0, 0}, {"Alarm_", 2, 11}, {"Step_", 3, 2},
                                 {"Other_", 7, -1},     {"Draw_", 8, -1},  {"CleanUp_", 12, 0}};
  if (StartsWith(suffix, "Collision_")) {
    *type = 4;
    *subtype = GameAssets_Find(a.objects, suffix.substr(std::strlen("Collision_")));
    return *subtype >= 0;
  }
  for (const CKind& k : kKinds) {
    if (!StartsWith(suffix, k.name)) continue;
    *type = k.type;
    return WholeNumber(suffix.substr(std::strlen(k.name)), k.limit, subtype);
  }
  return false;
}

// The object and event of a handler; false when no object of the table
// names it with a suffix that parses (or two do).
bool ParseHandler(const CGameAssets& a, const std::string& rest, int* object, CGameEvent* event) {
  // One object's name may begin another's, so every object is tried. With obj and obj_init in the
  // table, obj_init_Create_0 leaves obj the suffix init_Create_0, which is no event, and leaves
  // obj_init Create_0, which is: one match, so it is accepted.
  int found = 0;
  for (size_t i = 0; i < a.objects.size(); ++i) {
    const std::string& name = a.objects[i].name;
    if (rest.size() <= name.size() + 1 || rest.compare(0, name.size(), name) != 0 || rest[name.size()] != '_') continue;
    CGameEvent e{};
    if (!ParseSuffix(a, rest.substr(name.size() + 1), &e.type, &e.subtype)) continue;
    *object = static_cast<int>(i);
    *event = e;
    ++found;
  }
  return found == 1;
}

// The room of a room's creation code, or -1.
int RoomOfCode(const CGameAssets& a, const std::string& rest) {
  const size_t suffix = std::strlen(kRoomSuffix);
  if (rest.size() <= suffix || rest.compare(rest.size() - suffix, suffix, kRoomSuffix) != 0) return -1;
  const std::string room = rest.substr(0, rest.size() - suffix);
  for (size_t r = 0; r < a.rooms.size(); ++r)
    if (a.rooms[r].name == room) return static_cast<int>(r);
  return -1;
}

}  // namespace

bool Code_Tables(const CGameAssets& a, const std::vector<CGameCodeEntry>& code, CGameCodeTables* out, std::string* error) {
  *out = CGameCodeTables{};
  out->events.resize(a.objects.size());
  // A room without creation code keeps -1, which Rooms writes out as it stands.
  out->roomCode.assign(a.rooms.size(), -1);
  for (size_t i = 0; i < code.size(); ++i) {
    const std::string& name = code[i].name;
    const int index = static_cast<int>(i);
    if (StartsWith(name, kScriptPrefix)) {
      // Checks_Assets cuts the prefix off by its length, so only names that carry it may enter
      // this list.
      out->scripts.push_back({name, index, code[i].constructor});
    } else if (StartsWith(name, kGlobalPrefix)) {
      out->globals.push_back(index);
    } else if (StartsWith(name, kRoomPrefix)) {
      const int room = RoomOfCode(a, name.substr(std::strlen(kRoomPrefix)));
      if (room < 0) {
        *error = "the room code " + name + " names no room of the table";
        return false;
      }
      out->roomCode[static_cast<size_t>(room)] = index;
    } else if (StartsWith(name, kObjectPrefix)) {
      int object = -1;
      CGameEvent event{};
      if (!ParseHandler(a, name.substr(std::strlen(kObjectPrefix)), &object, &event)) {
        *error = "the handler " + name + " names no object of the table with a known event";
        return false;
      }
      event.code = index;
      out->events[static_cast<size_t>(object)].push_back(event);
    } else {
      *error = "the code table's " + name + " is neither a script, a script file's code nor a handler";
      return false;
    }
  }
  for (std::vector<CGameEvent>& events : out->events)
    std::sort(events.begin(), events.end(), [](const CGameEvent& x, const CGameEvent& y) {
      return x.type != y.type ? x.type < y.type : x.subtype < y.subtype;
    });
  return true;
}
