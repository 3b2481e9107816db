// The global values and functions of script-object mode: "undefined",
// "NaN", "Infinity", "isNaN", "isFinite", "parseInt", "parseFloat", the
// four URI functions and "global" (the global object itself).
//
// First form: "parseInt", "parseFloat" and the URI functions answer
// "unimplemented"; the engine namespace "cv" comes with the library.
#pragma once

void JS_InitGlobalFunctions();
