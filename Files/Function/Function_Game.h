// The game builtins: instances, collisions, motion, motion planning, rooms
// and the game, geometry. The entries whose services are not built yet
// stand in with F_NotYetAvailable.
#pragma once

#include <cstdint>

struct RValue;
class QZObjectBase;

void InitGameFunctions();

// The entries compiled scripts call directly: instance_change on self,
// instance_destroy with its arguments.
void Instance_ChangeSelf(QZObjectBase* self, int32_t object, bool performEvents);
void Instance_DestroyTarget(QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
