// JSON text of ds_maps and back: objects are maps, arrays are lists, and a
// nested one is held by index in a number marked as a map (bit 31) or a list
// (bit 30). JSON null is a null pointer inside a map and undefined inside a
// list. Every step that reads or builds data structures holds "DsMutex".
#pragma once

#include <cstdint>

class CDS_Map;
struct json_object;

// A JSON object of the map's entries in its iteration order: string keys by
// their text, other keys by their value text; null when the conversion
// refuses it (see JSON_FromValue).
json_object* JSON_FromMap(const CDS_Map* map);
// Replaces *text (a memory-manager text, may be null) with the JSON text of
// the map of the index; an index that names no map leaves it unchanged.
void JSON_EncodeMap(int32_t mapIndex, char** text);
// Parses the text as a JSON object: with an index below 0 into a new map
// and answers its index; otherwise adds the members to the map of that index
// and answers the index. -1 when the text is not a JSON object (nothing is
// made) or the index names no map.
int32_t JSON_DecodeToMap(const char* text, int32_t mapIndex);

// The index of a new map (list) filled from a JSON object (array).
int32_t JSON_ObjectToNewMap(json_object* object);
int32_t JSON_ArrayToNewList(json_object* array);
// Adds the object's members to the map; a member already there stays.
void JSON_ObjectToMap(json_object* object, CDS_Map* map);
// Appends the array's elements to the list: the array itself, or the member
// of that name of an object (memberName not null).
void JSON_ArrayToList(json_object* json, const char* memberName, int32_t listIndex);
