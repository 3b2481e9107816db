// The asset builtins of paths and time lines (Function_Resource_Paths,
// Function_Resource_TimeLines), each with its registration routine; the
// asset builtin file's own routine calls them in their place among its
// groups.
#pragma once

// path_exists ... path_shift.
void InitPathFunctions();
// timeline_exists ... timeline_max_moment.
void InitTimeLineFunctions();
