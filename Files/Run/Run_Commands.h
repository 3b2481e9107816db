// The instance and room commands behind the builtins: creating, changing,
// copying, destroying, deactivating and activating instances, and asking
// for a room change, a restart or the end of the game. They decide which
// events run around each command; the list surgery is the room's, and a
// room change only records the request that the frame carries out.
#pragma once

#include <cstdint>
#include <vector>

struct RValue;
class QZObjectBase;
class CInstance;

// --- creation (nothing without a current room) ---
// Pre-create and create run before these return; null when the object (or
// the layer) does not exist. The owner is the sequence instance that made
// the instance, or null.
CInstance* Command_InstanceCreateDepth(int32_t object, float x, float y, int32_t depth, QZObjectBase* owner);
CInstance* Command_InstanceCreateLayer(int32_t object, float x, float y, int32_t layerId, QZObjectBase* owner);
CInstance* Command_InstanceCreateLayerName(int32_t object, float x, float y, const char* layerName, QZObjectBase* owner);
// A copy of self with a new id, optionally with its creation events; the
// copy's id, or -1 without a room.
int32_t Command_InstanceCopy(QZObjectBase* self, bool performEvents);

// --- change ---
void Command_InstanceChange(QZObjectBase* instance, int32_t object, bool performEvents);
// Every active instance whose precise shape contains the point.
void Command_PositionChange(float x, float y, int32_t object, bool performEvents);

// --- destruction: the instance stays listed until the end-of-step purge ---
void Command_InstanceDestroy(QZObjectBase* instance);
void Instance_Destroy(QZObjectBase* self, QZObjectBase* other, int32_t target, bool performDestroyEvent);
void Command_PositionDestroy(float x, float y);

// --- activation ---
struct CInstanceList;
using InstanceCallback = void (*)(CInstance* instance, void* context);
// The current room's instances that are neither destroyed nor deactivated,
// rebuilt when stale; with a callback, the callback sees each instead.
const CInstanceList& Instance_CollectActive(InstanceCallback callback = nullptr, void* context = nullptr);
// The deactivated, not destroyed instances; a callback sees each as well.
const CInstanceList& Instance_CollectDeactivated(InstanceCallback callback = nullptr, void* context = nullptr);
void Instance_DeactivateAll(QZObjectBase* self, bool notMe);
void Instance_DeactivateObject(QZObjectBase* self, QZObjectBase* other, int32_t target);
void Instance_DeactivateRegion(QZObjectBase* self, float left, float top, float width, float height, bool inside,
                               bool notMe);
void Instance_ActivateAll();
void Instance_ActivateObject(QZObjectBase* self, QZObjectBase* other, int32_t target);
void Instance_ActivateRegion(float left, float top, float width, float height, bool inside);
// Frees the collections' arrays (shutdown).
void Instance_FreeCollections();

// --- rooms and the game ---
void Command_RoomGoto(int32_t room);
void Command_RoomGotoNext();
void Command_RoomGotoPrevious();
void Command_RoomRestart();
void Command_GameRestart();
// Runs the game-end scripts (once per run) and asks for the end of the game.
void Command_GameEnd();
// game_end: an argument sets the exit code.
void Game_EndWithCode(int argc, RValue* args);

// The game-end scripts' code ids (the CVEN chunk's, set by the loader), run
// once by game_end: once marked run, the count is -1 until the reset (a
// restart, tests).
void GameEnd_SetCodes(const std::vector<int32_t>& codes);
void GameEnd_Reset();
int32_t GameEnd_GetCount();
void GameEnd_MarkRun();
int32_t GameEnd_GetCode(int32_t i);
