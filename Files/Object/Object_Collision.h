// Collision events: the pairs of objects that have a collision event with
// each other, and the per-step collision dispatch.
#pragma once

// Builds the collision pairs from the object table and marks the objects
// that take part (object flag 0x08).
void CreateColPairs();
void CollisionPairs_Free();
// The step's collision events.
void HandleCollision();
