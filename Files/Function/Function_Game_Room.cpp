// The game builtins of saved games, transitions, sleeping and the timer
// period.
#include <cmath>
#include <cstdint>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Function/Function_Game.h"
#include "Files/Function/Function_Game_Builtins.h"
#include "Files/Run/Run_GameSave.h"
#include "Files/Runner/Core/Runner_Scheduler.h"
#include "Files/Support/Timing.h"

// Most builtins here are thin entries to the save, load and scheduler routines; sleeping alone
// does arithmetic, turning milliseconds into whole microseconds, so 1.5 becomes 1500.
int64_t Game_SleepMicroseconds(double milliseconds) {
  // The negated comparison also catches NaN, which fails every ordered comparison.
  if (!(milliseconds > 0)) return 0;
  const double microseconds = milliseconds * 1000;
  // The limit lies just below 2^63, because casting a double outside the int64 range is undefined.
  return microseconds >= 9.2e18 ? INT64_MAX : int64_t(microseconds);
}

QZ_BUILTIN(F_game_load) { GameLoad_Request(Arg_GetString(args, 0)); }
QZ_BUILTIN(F_game_save) { GameSave_ToFile(Arg_GetString(args, 0)); }
QZ_BUILTIN(F_game_save_buffer) { GameSave_ToBuffer(Arg_GetInt32(args, 0)); }
QZ_BUILTIN(F_game_load_buffer) { GameLoad_QueueBuffer(Arg_GetInt32(args, 0)); }

// Transitions are gone: both answer -1 and do nothing.
QZ_BUILTIN(F_transition_define) { RValue_SetReal(&result, -1); }
QZ_BUILTIN(F_transition_exists) { RValue_SetReal(&result, -1); }

QZ_BUILTIN(F_sleep) {
  const int64_t microseconds = Game_SleepMicroseconds(Arg_GetReal(args, 0));
  // Zero, negative and tiny requests return at once: 0.0005 ms is half a microsecond and truncates
  // to 0.
  if (microseconds > 0) Timing_Sleep(microseconds, false);
}

QZ_BUILTIN(F_scheduler_resolution_set) { SchedulerResolution_Set(Arg_GetInt32(args, 0)); }
QZ_BUILTIN(F_scheduler_resolution_get) { RValue_SetReal(&result, SchedulerResolution_Get()); }
