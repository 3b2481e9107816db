// The script table, read from the game data's SCPT chunk: a slot per script
// (null for an empty one) and an owned copy of each name. Script ids seen by
// scripts are 100000 + the slot index.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Files/Code/Code_Link.h"
#include "Files/Script/Table/Script_Class.h"

struct RValue;
class QZObjectBase;

// The SCPT payload (payloadSize bytes): a u32 slot count, then a u32 offset
// per slot into the image (0: an empty slot) of an 8-byte entry. False, with
// the table left empty, when a count, offset or name lies outside the bytes.
bool Script_Load(const uint8_t* payload, size_t payloadSize, const uint8_t* image, size_t imageSize);
// Destroys the table before a load.
void Script_Init();
// Destroys the table and the global initialisation entries at shutdown.
void Script_Free();

// The global initialisation list (the GLOB chunk's code indices), copied.
void Script_SetGlobalInit(const int32_t* codeIndices, int count);
int Script_GetGlobalInitCount();
// Prepares every script, then makes and runs the global initialisation
// entries with the global object as self and other, until one of them ends
// the game. False when a script cannot be prepared.
bool Script_Prepare();
// What preparing waits for and stops at, from the layers above: a connected
// IDE gets the game's information (which lists the scripts' code) before
// the global initialisation runs, and a game_end among the entries stops
// it. The debugger link and the frame loop install them while static
// objects are constructed; without them nothing waits and nothing stops.
void Script_SetDebuggerWait(void (*wait)());
void Script_SetGameEndedQuery(bool (*ended)());
// Runs script id (or index) with argc values of args; false when there is
// no such script. A compiled script gets pointers to the given values.
bool Script_Perform(int id, QZObjectBase* self, QZObjectBase* other, int argc, RValue* result, RValue* args);

CScript* Script_Get(int index);  // null outside the table and for empty slots
bool Script_Exists(int id);
int Script_Count();
// The index of the script with exactly this name (the last slot first), or -1.
int Script_Find(const char* name);
// 100000 + the index of the script named name or "vrs_Script_" + name, or -1.
int Script_FindId(const char* name);
// The name without its "vrs_Script_" prefix, "<undefined>" for no script.
const char* Script_GetName(int id);
const char* Script_GetFullName(int index);
CScript* Script_FindByFunction(CompiledScriptFunction function);
CScript* Script_FindByCodeIndex(int codeIndex);
// The slot index of a script in the table, or -1.
int Script_IndexOf(const CScript* script);
