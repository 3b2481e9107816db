// The entities' move along one axis: by the whole speed when the
// destination is free of the obstacle, else by whole pixels up to it. The
// entity base's default movement, the solid entities and the metal planks
// all move this way, each against its own obstacle.
#pragma once

#include <cstdint>

#include "scripts/Game_Code.h"

enum class EGameAxis { Horizontal, Vertical };

// Self moves on the axis by its speed there (xSpeed or ySpeed), unless that
// speed is zero (within the math epsilon). The destination is tested with
// instance_place when findContact is set, else with place_meeting; a free
// destination takes the whole move, fraction included; a blocked one makes
// at most 10 one-pixel moves, stopping where one more would meet the
// obstacle. The speed itself is left alone. Answers the destination test's
// result: the instance met (noone when free or not tested) or a truth.
CLocal Game_MoveAxis(CGameFrame& g, EGameAxis axis, int32_t obstacle, bool findContact);

// Self's default movement against the obstacle: the horizontal axis, then
// the vertical one from where the first left it.
void Game_MoveAgainst(CGameFrame& g, int32_t obstacle);

// Self back at its start position, on the ground and at rest.
void Game_HoldAtStart(CGameFrame& g);
