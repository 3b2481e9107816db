// The physics builtins: worlds, fixture definitions, instance bodies,
// joints, particles and particle groups (98 names).
#pragma once

void InitPhysicsFunctions();
