// The physics module's entry: a room's world (PhysicsWorld_Class.h), fixture
// definitions (PhysicsFixture_Class.h), contacts (PhysicsContactStack.h)
// and the runner's particles (PhysicsParticles.h), over the Box2D library.
#pragma once

#include "Files/Physics/PhysicsWorld_Class.h"
