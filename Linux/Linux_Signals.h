// The game's stop signals when a frame never ends. SDL turns SIGINT and
// SIGTERM into a quit event that the window pump reads between frames, so a
// frame stuck in a script that never returns would leave the game deaf to
// them. The guard sits in front of SDL's handlers: the first signal still
// becomes the quit event; a second one, or the first left unanswered (its
// quit event not read) for LINUX_SIGNAL_GRACE_SECONDS on the platform clock,
// ends the process at once, killed by that signal as its default action
// would (the conventional status 128 + N), without exit handlers that could
// touch state a stuck frame left half made. What the game saved stays whole:
// its writers replace files in one step.
#pragma once

#include <cstdint>

// Long enough for a slow frame, a long save or the shut-down that follows
// the quit event (a tenth of a second as a rule); short enough to end well
// before a supervisor gives up and sends SIGKILL (ten seconds is common).
inline constexpr int64_t LINUX_SIGNAL_GRACE_SECONDS = 5;

// Puts the guard in front of the handlers SDL installed for SIGINT and
// SIGTERM (nothing for a signal SDL does not handle). Main thread only.
void LinuxSignals_Guard();
// Takes the guard away again, handing SDL back its handlers (so that SDL's
// own shut-down restores the default actions).
void LinuxSignals_Unguard();
// The quit event was read: a signal sent before no longer ends the process
// when its grace runs out (a second signal still does).
void LinuxSignals_QuitAnswered();
// How many times the watchdog has looked at the clock since the first
// signal (for tests, which wait for it to have looked past the grace).
int64_t LinuxSignals_GetWatchdogLooks();
