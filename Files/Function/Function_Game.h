// The game builtins: instances, collisions, motion, motion planning, rooms
// and the game, geometry.
#pragma once

#include <cstdint>

struct RValue;
class QZObjectBase;

void InitGameFunctions();

// The entries compiled scripts call directly: instance_change on self,
// instance_destroy with its arguments.
void Instance_ChangeSelf(QZObjectBase* self, int32_t object, bool performEvents);
void Instance_DestroyTarget(QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
// instance_exists; and for -1 and -2 whether self or other is an active
// instance, otherwise whether instance_number would count any.
bool Instance_ExistsTarget(QZObjectBase* self, QZObjectBase* other, int32_t target);
bool Instance_TestTarget(QZObjectBase* self, QZObjectBase* other, int32_t target);

// sleep's wait in microseconds, computed in 64 bits: none for a negative or
// NaN number of milliseconds.
int64_t Game_SleepMicroseconds(double milliseconds);
