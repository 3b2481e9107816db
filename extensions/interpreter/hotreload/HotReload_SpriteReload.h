// A sprite of an update reply rebuilt: each frame's Base64 PNG saved as the
// one temporary file (tess_temp_path + ".png" in the save area), loaded as
// a sprite and merged into the first one that loaded (then deleted); the
// game's sprite takes the frames over with the entry's origin and
// collision settings. The file is deleted afterwards, however it ends.
#pragma once

#include <cstdint>

struct CReplyLog;

// The sprites entry at position i of the list (a decoded map).
void tess_reload_sprite(const CReplyLog& log, int32_t i, int32_t entry);
