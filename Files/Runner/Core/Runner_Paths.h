// The folders the runner works with: the program's own path, the game's
// folder, the save-area prefix and the temporary folder. The platform layer
// provides them (Linux/Linux_Paths.h).
#pragma once

#include "Linux/Linux_Paths.h"
