// The time-line builtins: fronts over the time-line table and its time
// lines. A missing time line does nothing, or gives the result each getter
// names.
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Function/Function_Math.h"
#include "Files/Function/Function_Resource_Groups.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/TimeLine/TimeLine_Main.h"

namespace {

// Turns script calls into operations on time lines, which are found by number through TimeLine_Get
// or handled by the table's own functions. Adding answers with the result of TimeLine_Add, and the
// editing builtins then look a time line up again on each call, so no pointer is kept between
// calls. InitTimeLineFunctions registers the whole table directly, not as a group.
CTimeLine* TimeLineArg(const RValue* args, int i) { return TimeLine_Get(Arg_GetInt32(args, i)); }

QZ_BUILTIN(F_timeline_exists) { RValue_SetReal(&result, TimeLine_Exists(Arg_GetInt32(args, 0)) ? 1 : 0); }

QZ_BUILTIN(F_timeline_get_name) { RValue_SetString(&result, TimeLine_GetName(Arg_GetInt32(args, 0))); }

QZ_BUILTIN(F_timeline_add) { RValue_SetReal(&result, TimeLine_Add()); }

QZ_BUILTIN(F_timeline_delete) {
  const int32_t index = Arg_GetInt32(args, 0);
  // The existence test guards the delete: TimeLine_Delete runs only once Resource_Require has
  // accepted it, and result is handed over for the failing case.
  if (Resource_Require(result, TimeLine_Exists(index), "Trying to delete non-existing timeline."))
    RValue_SetReal(&result, TimeLine_Delete(index) ? 1 : 0);
}

QZ_BUILTIN(F_timeline_moment_clear) {
  const int32_t step = Arg_GetInt32(args, 1);
  if (CTimeLine* line = TimeLineArg(args, 0)) line->ClearMoment(step);
}

QZ_BUILTIN(F_timeline_clear) {
  if (CTimeLine* line = TimeLineArg(args, 0)) line->Clear();
}

// The three arguments are ignored and no moment is added; the call just leaves its console line.
QZ_BUILTIN(F_timeline_moment_add) { g_DebugConsole->Output("timeline_moment_add :: deprecated function\n"); }

// The script as a method value or as its number.
QZ_BUILTIN(F_timeline_moment_add_script) {
  CTimeLine* line = TimeLineArg(args, 0);
  if (!line) return;
  const int32_t step = Arg_GetInt32(args, 1);
  // A method value is an object, so it has to be turned into a script index first; anything else
  // is read as the number itself.
  const int32_t script = RValue_Kind(&args[2]) == RVK_OBJECT ? Script_IndexOfMethod(&args[2]) : Arg_GetInt32(args, 2);
  line->AddMoment(step, script);
}

QZ_BUILTIN(F_timeline_size) {
  const CTimeLine* line = TimeLineArg(args, 0);
  // An existing time line without moments gives 0, which keeps it apart from the -1 of a missing
  // one.
  RValue_SetReal(&result, line ? line->GetMomentCount() : -1);
}

QZ_BUILTIN(F_timeline_max_moment) {
  const CTimeLine* line = TimeLineArg(args, 0);
  // Moments count from zero, so with three of them the time at index 2 is returned.
  RValue_SetReal(&result, line ? line->GetMomentTime(line->GetMomentCount() - 1) : -1);
}

const CBuiltinDef kTimeLines[] = {
    {"timeline_exists", F_timeline_exists, 1},
    {"timeline_get_name", F_timeline_get_name, 1},
    {"timeline_add", F_timeline_add, 0},
    {"timeline_delete", F_timeline_delete, 1},
    {"timeline_moment_clear", F_timeline_moment_clear, 2},
    {"timeline_clear", F_timeline_clear, 1},
    {"timeline_moment_add", F_timeline_moment_add, 3},
    {"timeline_moment_add_script", F_timeline_moment_add_script, 3},
    {"timeline_size", F_timeline_size, 1},
    {"timeline_max_moment", F_timeline_max_moment, 1},
};

}  // namespace

void InitTimeLineFunctions() { Function_AddTable(kTimeLines); }
