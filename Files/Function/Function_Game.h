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
// instance_exists; and the count instance_number gives (for -1 and -2, 1
// when self or other is an active instance, else 0), non-zero meaning true.
bool Instance_ExistsTarget(QZObjectBase* self, QZObjectBase* other, int32_t target);
int32_t Instance_TestTarget(QZObjectBase* self, QZObjectBase* other, int32_t target);

// sleep's wait in microseconds, computed in 64 bits: none for a negative or
// NaN number of milliseconds.
int64_t Game_SleepMicroseconds(double milliseconds);
