// JSON text of ds_maps, first form. Objects are maps and arrays are lists;
// a nested one is held by id in a value marked as a map or a list.
// Numbers read as reals, true and false as bools, null as undefined.
#pragma once

#include <cstdint>

// Parses the text and fills the map of the id, or a new map when the id is
// below 0; answers the map's id, or -1 when the text is not a JSON object
// (a new map is then not made).
int32_t JSON_DecodeToMap(const char* text, int32_t mapId);
// Under "DsMutex": replaces *text (a memory-manager text, may be null) with
// the JSON of the map of the id; an id that is not a map leaves it unchanged.
void JSON_EncodeMap(int32_t mapId, char** text);
