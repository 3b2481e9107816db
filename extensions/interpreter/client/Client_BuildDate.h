// The game's build moment in the runner's day count (days since
// 1899-12-30, the fraction the time of day): fixed when the game is built.
#pragma once

double Client_BuildDay();
