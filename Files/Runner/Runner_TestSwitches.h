// The runner's test switches, read from the environment as a run starts:
//   QUILLORY_TEST_SEED=n    randomize seeds the generator with n, not the clock.
//   QUILLORY_TEST_FRAMES=n  frames run unpaced on a clock of their own that
//                           moves one frame's time (1,000,000 / game speed
//                           microseconds) per frame; sound goes to the dummy
//                           device (or the WAV device) mixed on that clock by
//                           the frame loop; after n frames the run ends as
//                           game_end ends it (n = 0: no frame limit).
//   QUILLORY_TEST_SHOTS=DIR:F1,F2,...  after each listed frame of the main
//                           loop (counted from 1 at start-up) is drawn, the
//                           picture the window shows is written at window
//                           size as DIR/frame-F.png.
// A switch that is absent, empty or not a whole number of 0 or more is off
// (the shots: not a folder and a list of whole numbers of 1 or more).
#pragma once

#include <cstdint>

// Applies the switches; the frame switch before the audio library opens.
void Runner_ApplyTestSwitches();
// After each frame of the main loop: the shot of the frame is written, the
// frame clock moves on, the sound is mixed up to it, the frame limit is
// tested.
void Runner_TestSwitchesAfterFrame();
// The frame clock of QUILLORY_TEST_FRAMES, in microseconds (0 at the start).
int64_t Runner_TestClock();
// The unpaced frames of QUILLORY_TEST_FRAMES without its limit, for a game
// run inside another program (the game's test harness): installs the frame
// clock (before the audio library opens); after each frame the caller moves
// it on, and the sound is mixed up to it, with Runner_AdvanceFrameClock.
void Runner_RunUnpaced();
void Runner_AdvanceFrameClock();
