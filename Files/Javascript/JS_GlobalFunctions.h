// The global values and functions of script-object mode: "undefined",
// "NaN", "Infinity", "isNaN", "isFinite", "parseInt", "parseFloat", the
// four URI functions (unimplemented), "global" (the global object itself)
// and "cv", the engine namespace: every builtin as a function object,
// every built-in constant but "global", and the global-style built-in
// variables that instances do not expose as accessors. The namespace
// follows the global object in the global scope chain.
#pragma once

#include <cstdint>

struct RValue;
class QZObjectBase;

void JS_InitGlobalFunctions();
// The namespace object, or null before the set-up.
QZObjectBase* JS_EngineNamespace();
// Unlinks the namespace from the scope chain (a new game, tests).
void JS_ResetGlobalFunctions();

// parseInt (text, radix): the 32-bit wrapping digits of a radix 2 .. 36
// (0 or no radix: 10, or 16 after "0x"), NaN when none lead.
void JS_ParseInt(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
// parseFloat (text): the C library's reading of the text in the C locale;
// NaN when nothing was read or it overflowed.
void JS_ParseFloat(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);

// Whether the character is one of the first radix digits of 0-9 then a-z
// (either case).
bool JS_IsRadixDigit(uint32_t character, int radix);
