// The step's collision pass (Object_CollisionPass.cpp).
#pragma once

#include <cstdint>

// The step's collision pass: the instances of the collision-check list
// search the spatial index for partners (each pair of instances once, by
// the collision stamp), then every pair that still collides gets the solid
// response and both sides' collision events.
void HandleCollision();

// What the last pass did: search callbacks made and pairs handled.
struct CCollisionPassStats {
  int32_t callbacks = 0;
  int32_t pairsFound = 0;
  int32_t pairsHandled = 0;
};
const CCollisionPassStats& HandleCollision_GetStats();
// The number of the next pass (each instance's stamp says when it last searched).
int32_t HandleCollision_GetPassNumber();
