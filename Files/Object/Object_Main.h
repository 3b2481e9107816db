// The object table: object definitions by object index in a 512-bucket
// hash, filled from the game data's object chunk, grown by object_add, with
// one internal object that runs room creation code outside script-object
// mode. After loading it links every object to its parent and gives it its
// inherited and expanded collision events.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Files/Object/Object_Def.h"

inline constexpr int32_t OBJECT_HASH_BUCKETS = 512;
inline constexpr const char* OBJECT_INTERNAL_NAME = "__QZInternalObject__";

// A new empty table; the count goes to 0. Definitions the table made are
// destroyed; registered ones are only forgotten.
void Object_Init();
// The object chunk: u32 count C, C u32 absolute offsets of object records
// (0 leaves the index without an object). Then the links and the internal
// object with index C. A malformed chunk refuses the file.
bool Object_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);
// object_add: a new definition "__QZInternalObject__<count>" at index count.
int32_t Object_Add();
// object_delete: the definition goes (its events leave the objects that
// inherited them, its children lose their parent). A missing index does
// nothing.
bool Object_Delete(int32_t objectIndex);
// Links parents and children (by parent index, below 100000), then every
// object inherits and expands its events; logs the time taken.
void ObjectTable_Link();

// The definition with that index, or null.
CObjectDef* Object_Get(int32_t objectIndex);
// Enters a definition the caller owns under its index (replacing the one
// there), or with null removes the index; the count covers the index.
void Object_Register(int32_t objectIndex, CObjectDef* def);

// A definition with that index exists.
bool Object_Exists(int32_t objectIndex);
// The first object in bucket order with exactly that name, or -1.
int32_t Object_Find(const char* name);
// The object's name, or "<undefined>".
const char* Object_GetName(int32_t objectIndex);
// The object indices handed out so far (loaded, internal, added).
int32_t Object_GetCount();
// The internal object's index (-1 before a load).
int32_t Object_GetInternalIndex();
// Whether the ancestor index is met walking up from the object's parent.
bool Object_IsDescendant(int32_t objectIndex, int32_t ancestorIndex);
// Logs "Preparing %d objects:" on the trace console.
bool Object_Prepare();
// Empties both instance lists of every object (the game load).
void ObjectTable_ClearInstanceLists();
// Shutdown: every definition the table made destroyed, the table freed.
void ObjectTable_Free();

// Every definition in bucket order: start with a zeroed iterator.
struct ObjectHash_Iterator {
  int32_t bucket = 0;
  const void* node = nullptr;
};
CObjectDef* ObjectHash_Next(ObjectHash_Iterator* iterator);
