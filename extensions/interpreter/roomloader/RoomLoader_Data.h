// The room data of a rebuild as json_decode made it: JSON objects as maps,
// arrays as lists, both by their ids. It is read here directly, not through
// the builtins: a room's tile layers alone hold tens of thousands of words.
// Reads hand back copies without the structures' marks, as the builtins
// do; an id that names no map or list raises the data structures' own
// error ("Data structure with index does not exist."), which the rebuild
// takes as bad room data.
#pragma once

#include <cstdint>
#include <string>

#include "Files/Code/Code_Guard.h"

// The value under key; undefined when the map lacks it.
CLocal RoomData_Find(const RValue& map, const char* key);
CLocal RoomData_FindValue(const RValue& map, const RValue& key);
// key := value in the map (a new entry, or the earlier value replaced).
void RoomData_Set(const RValue& map, const RValue& key, const RValue& value);
void RoomData_Clear(const RValue& map);
// Whether the id names a map (a decode that failed gives -1).
bool RoomData_IsMap(const RValue& map);
// Destroys the decoded map and every map and list marked inside it, at any
// depth (ds_map_destroy leaves the nested ones, which a rebuild would leak
// by the thousand). Nothing for an id that names no map.
void RoomData_Release(const RValue& map);
int32_t RoomData_Size(const RValue& list);
// The item at the position; undefined outside the list.
CLocal RoomData_Item(const RValue& list, int32_t position);

// "Present" in the data: anything but undefined (a JSON null is present).
bool RoomData_Present(const RValue& value);
// The pointer_null a JSON null decodes to.
bool RoomData_IsNull(const RValue& value);
// A string whose text is exactly text.
bool RoomData_IsText(const RValue& value, const char* text);
// The value as a number, as arithmetic takes it (a text that holds no
// number raises).
double RoomData_Number(const RValue& value);
// value == number as the script's == compares: a number by value, a text
// by the number it holds (none: unequal), anything else unequal.
bool RoomData_Equals(const RValue& value, double number);
// The interpreter's display text (undefined reads "null").
std::string RoomData_Text(const RValue& value);
