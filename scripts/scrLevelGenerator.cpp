// The script file scrLevelGenerator, its top-level code and the room
// templates: hand-drawn rectangles of tile codes with the transformations
// each allows. The tables are the game's design data and never change.
#include <string>

#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"
#include "scripts/scrLevelGenerator.h"
#include "scripts/scrLevelGenerator_Template.h"

// Turns the constant template tables into three global lists of RoomTemplate objects and publishes
// the level functions as global method values. The global script stores the constructor first,
// since MakeTemplate reads it back from the global variable for a table row. MakeTable then builds
// a list, and the constructor derives a template's size and binds Place to it. GenerateLevel later
// picks from these lists, so this script must have run before it.
QZ_GLOBAL_SCRIPT(vrs_GlobalScript_scrLevelGenerator);
QZ_CONSTRUCTOR(vrs_Script_RoomTemplate);
QZ_VARIABLE(var_RoomTemplate, "RoomTemplate");
QZ_VARIABLE(var_GenerateLevel, "GenerateLevel");
QZ_VARIABLE(var_ChunkifyWalls, "ChunkifyWalls");

namespace {

// One template: its rows, top first, and its flags (H, V, R).
struct CTemplateRow {
  // Rows may differ in length: "XXX" above "XSXX" makes a template 4 wide, and Place leaves the
  // cell the short row lacks unwritten.
  std::initializer_list<const char*> rows;
  // Letters are matched in upper case, and an empty text turns all three flags off.
  const char* flags;  // "all", or the letters of the flags that are true
};

const CTemplateRow kNormal[] = {
    {{"XXlXX", "mb?bm", "l-b-l", "mb?bm", "XXlXX"}, "all"},
    {{"X-L-X", "X?b-X", "mbbbm", "X-b?X", "X-l-X"}, "all"},
    {{"XLmmmmX", "Xbb-bbX", "mm?X?mm", "Xbb-bbX", "XlmmmmX"}, "all"},
    {{"Xm?X", "XBbm", "mbBX", "X?mX"}, "all"},
    {{"X-lX", "X-vX", "X?-X", "X-lX"}, "all"},
    {{"Sv-v-", "XSssXX", "XSSSXX", "X?h-*X", "XXXXXX"}, "HR"},
    {{"Xl-X", "Xm?X", "X?mX", "X-lX"}, "all"},
    {{"SSSSS", "SSSSS", "SS!SS", "SSSSS", "SSSSS"}, "all"},
    {{"VMMMM", "MMMMM", "MM!MM", "MMMMM", "HMMMM"}, ""},
    {{"Xxxs", "XS-s", "XSXX", "X-?X", "XXXX"}, "all"},
    {{"xsssx", "ss*ss", "xsssx"}, "all"},
    {{"-b-", "b?b", "-b-"}, "all"},
    {{"SSs", "S?X", "sXX"}, "all"},
    {{"XXX", "S*X", "XXX"}, "all"},
    {{"-S-S-", "sXSXs", "sX!Xs", "sXXXs", "-----"}, "all"},
    {{"XSLX", "X-?X", "XSSX", "XSSX", "X?-X", "XSSX"}, "all"},
    {{"XXXXX", "X-!-X", "XSXSX", "XbhLX", "XLvbX", "XSSSX"}, "all"},
    {{"XXXXX", "X!h*X", "XXBXX", "X-hLX"}, "all"},
    {{"XXX", "X!X", "XSXX", "XsSB", "XXXX"}, "all"},
    {{"XXX", "X*X", "XsX", "XbX"}, "all"},
    {{"XBX", "X?X", "X?X", "XBX"}, "all"},
    {{"xXXX", "-sXX", "Xs?X", "XXsX", "-s?X", "xXXX"}, "all"},
    {{"XmmmmX", "XXMMMX", "X!--?X", "XXXXXX"}, "all"},
};
const CTemplateRow kStart[] = {
    {{"XL-B-X", "X-V--X", "X-H--mX", "B---bB", "mm-bmB", "BXXXbb"}, "H"},
};
// GenerateLevel puts the exit at column 1, row 3 of these. Both hold "-" there, and since "H"
// permits just the left-right mirror, column 2 takes its place when mirrored, which is "-" as
// well.
const CTemplateRow kEnd[] = {
    {{"x-?x", "xssx", "xssx", "s---", "s---"}, "H"},
    {{"x-?x", "xmmx", "x--x", "s---", "s---"}, "H"},
};

// new RoomTemplate([rows...]) or new RoomTemplate([rows...], h, v, r).
CLocal MakeTemplate(CGameFrame& g, const CTemplateRow& t) {
  CLocal rows = g.Array();
  int32_t i = 0;
  for (const char* row : t.rows) Game_SetItem(g, rows, i++, row);
  const std::string flags = t.flags;
  // Passing the rows alone leaves the three flags to the constructor, which makes them true.
  if (flags == "all") return g.New(Game_Global(var_RoomTemplate), rows);
  const auto has = [&](char f) { return flags.find(f) != std::string::npos; };
  return g.New(Game_Global(var_RoomTemplate), rows, has('H'), has('V'), has('R'));
}

template <size_t N>
CLocal MakeTable(CGameFrame& g, const CTemplateRow (&table)[N]) {
  CLocal list = g.Array();
  for (size_t i = 0; i < N; ++i) Game_SetItem(g, list, static_cast<int32_t>(i), MakeTemplate(g, table[i]));
  return list;
}

}  // namespace

RValue* vrs_GlobalScript_scrLevelGenerator(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                           RValue** args) {
  CGameFrame g("vrs_GlobalScript_scrLevelGenerator", self, other, result, argc, args);
  g.Line(1);
  Game_SetGlobal(var_RoomTemplate, g.Method(vrs_Script_RoomTemplate, nullptr));
  g.Line(20);
  Game_SetGlobal(var_roomTemplates, MakeTable(g, kNormal));
  Game_SetGlobal(var_roomTemplatesStart, MakeTable(g, kStart));
  Game_SetGlobal(var_roomTemplatesEnd, MakeTable(g, kEnd));
  g.Line(200);
  Game_SetGlobal(var_GenerateLevel, g.Method(vrs_Script_GenerateLevel, g_GlobalObject));
  Game_SetGlobal(var_ChunkifyWalls, g.Method(vrs_Script_ChunkifyWalls, g_GlobalObject));
  return g.Return();
}

// function RoomTemplate(stringRows, canMirrorHorizontally = true,
//                       canMirrorVertically = true, canRotate = true) constructor
RValue* vrs_Script_RoomTemplate(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_RoomTemplate", self, other, result, argc, args);
  g.BeginConstructor("vrs_Script_RoomTemplate", QZ_SELF(vrs_Script_RoomTemplate));
  g.Line(3);
  CLocal flags[3];
  for (int i = 0; i < 3; ++i) {
    flags[i] = g.Arg(i + 1);
    // Undefined and unset both count as an omitted argument. An explicit false is neither and
    // stays, so "HR" arrives as true, false, true.
    if (Game_IsUndefined(flags[i]) || RValue_Kind(flags[i].get()) == RVK_UNSET) flags[i] = Game_Bool(true);
  }
  g.Line(6);
  g.Set(var_stringRows, g.Arg(0));
  g.Set(var_canMirrorHorizontally, flags[0]);
  g.Set(var_canMirrorVertically, flags[1]);
  g.Set(var_canRotate, flags[2]);
  g.Line(10);
  // The longest row sets the width, so lengths 3, 3, 4, 4, 4 give 4; with no rows it stays 0.
  g.Set(var_width, 0);
  const CLocal rows = g.Get(var_stringRows);
  for (int32_t i = 0; i < g.Real(fn_array_length, rows); ++i)
    g.Set(var_width, g.Call(fn_max, g.Get(var_width), g.Call(fn_string_length, Game_Item(rows, i))));
  g.Line(13);
  g.Set(var_height, g.Call(fn_array_length, rows));
  g.Line(14);
  // Bound to the new object, so Place reads this template's rows, size and flags when called.
  g.Set(var_Place, g.Method(vrs_Script_RoomTemplate_Place, g.Self()));
  return g.Return();
}
