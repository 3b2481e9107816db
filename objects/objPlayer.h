// The pieces of the player's step that live beside it: the tractor beam's
// control and the ingredients the player carries. Each runs with the player
// as self.
#pragma once

#include "scripts/Game_Code.h"

// Targeting under the pointer, the grab on a press and the release when the
// button is up; with inactive controls the beam holds nothing.
void PlayerBeam_TargetAndRelease(CGameFrame& g);
// The held entity drawn towards the pointer, its speed capped and lifted.
void PlayerBeam_Pull(CGameFrame& g);

// Ingredients within reach become collected.
void PlayerIngredients_PickUp(CGameFrame& g);
// The run's inventory: the collected count of every ingredient type.
void PlayerIngredients_Count(CGameFrame& g);
// The collected ingredients ease round their slots on a ring about the player.
void PlayerIngredients_Orbit(CGameFrame& g);
