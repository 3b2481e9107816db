// The runner's table of instances by id: every instance in play, active or
// deactivated, is entered here by the code that puts it in a room, and
// taken out when it leaves play. First form: the room module's instance
// commands will be its callers.
#pragma once

#include <cstdint>

#include "Platform/HashMap/Hash.h"

class CInstance;

// 512 buckets, made before the entry point runs.
extern Hash<CInstance>* g_InstanceIdHash;

// Appends the instance under its id.
void Room_AddToIdTable(CInstance* instance);
// Removes the entry of the instance (not only of its id); false when absent.
bool Room_RemoveFromIdTable(CInstance* instance);
// The instance with that id in any state, or null (negative ids too).
CInstance* Instance_Find(int32_t id);
// Game end: deletes every instance of the table, each unrooted and taken
// out of the current room's lists first, then empties the table.
void Instance_DeleteAll();
// A game load: empties the table; each instance still in it leaves the
// current room and every runner list and is unrooted, so the collector
// frees it once nothing refers to it.
void Instance_ReleaseAll();
