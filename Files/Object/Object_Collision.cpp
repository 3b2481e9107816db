// First form: no pairs, no collision events.
#include "Files/Object/Object_Collision.h"

void CreateColPairs() {}
void CollisionPairs_Free() {}
void HandleCollision() {}
