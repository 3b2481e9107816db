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
