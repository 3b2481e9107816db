// Vector sprites, first form: a vector sprite of the game data file keeps
// the size, box and origin of its entry and the texture-page entries of its
// bitmap items, but its shapes and timeline are not read yet, so it has no
// frames and draws nothing. The vector renderer replaces this.
#pragma once

// The shapes and timeline of a vector sprite (none yet).
struct CSWFData;
