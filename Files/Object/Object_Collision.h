// Collision events: which objects take part (object flag 0x08), the pairs
// of objects that have a collision event with each other (kept when
// physics is in use: the physics world reads which pairs report contacts),
// and the per-step collision pass.
#pragma once

#include <cstdint>
#include <functional>

// Marks every object with a collision event and every object named by one
// (flag 0x08); with physics in use also builds the pair set. Logs its time
// and sizes on the output console.
void CreateColPairs();
void CollisionPairs_Free();
// Whether the pair set holds the pair of objects (in either order).
bool CollisionPairs_Has(int32_t a, int32_t b);
int32_t CollisionPairs_GetCount();
// Every pair (smaller index first), in ascending order.
void CollisionPairs_ForEach(const std::function<void(int32_t, int32_t)>& visit);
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
