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
//   QUILLORY_TEST_PACED=1   with QUILLORY_TEST_FRAMES, the frames still move
//                           the frame clock by one frame's time, but wait
//                           for the real clock too, so that a person can
//                           play a -record run at the game's speed.
//   QUILLORY_TEST_WINDOW_DIVISOR=n  every window size the game asks for
//                           (window_set_size) is divided by n, and so is
//                           every mouse position -playback reads: a run
//                           recorded in the full window plays the same in
//                           one with an n-th of its width and height, drawn
//                           the same way at that size (1 to 64; 1 is off).
// With QUILLORY_TEST_FRAMES, every room start writes "test room R frame F"
// (F frames of the main loop run before it), and the run's end (the limit,
// game_end or a closed window) "test end frame F room R score S state H":
// H the SHA-1 of the instances and the generator after every frame and at
// the end (Runner_TestState.h);
// QUILLORY_TEST_INSTANCES=FILE then lists the instances into FILE too.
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
// After the main loop, while the instances are still in play: the "test
// end" line.
void Runner_TestSwitchesAtEnd();
// The frame clock of QUILLORY_TEST_FRAMES, in microseconds (0 at the start).
int64_t Runner_TestClock();
// The unpaced frames of QUILLORY_TEST_FRAMES without its limit, for a game
// run inside another program (the game's test harness): installs the frame
// clock (before the audio library opens); after each frame the caller moves
// it on, and the sound is mixed up to it, with Runner_AdvanceFrameClock.
void Runner_RunUnpaced();
void Runner_AdvanceFrameClock();
