// The timer widget at the top centre of the GUI, drawn by the level HUD
// and by the level-end screen alike: the frame centred by its width, the
// bar (mirrored, so it grows leftwards from +114) as long as the fraction
// of the time left, the low-time bar over it more opaque the less is left,
// and the clock icon pulsing once every 2 seconds of the time shown.
#pragma once

class CGameFrame;

void Game_DrawTimerWidget(CGameFrame& g, double guiWidth, double seconds, double fullSeconds);
