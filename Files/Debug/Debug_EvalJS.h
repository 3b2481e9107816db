// Expressions of the object runtime written as text, evaluated against the
// standard objects: literals (numbers, strings in either quote with the
// usual escapes, true, false, null, undefined, [a, b] as "@@NewArray@@"
// makes it, {k: v} as "@@NewObject@@" does), global names (the global
// object, then the engine namespace "cv"), ( ), unary - and +, a.b, a[b],
// calls (this the receiver, primitives as their objects; the global object
// for a plain call) and new F(...), chained. quillory-eval --js and the
// tests that compare the runtime with node use it.
#pragma once

#include <string>

struct RValue;

// Parses and evaluates the text into out (released first). False with
// error set when it does not parse, or when it throws: then error is the
// thrown value's text (JS_ToString), or a run-time error's message.
bool Debug_EvaluateJS(const std::string& source, RValue* out, std::string* error);
// The same, giving JS_ToString of the result.
bool Debug_EvaluateJSText(const std::string& source, std::string* text, std::string* error);

// Script-object mode without a game, as the loader would leave it: the
// collector with the global object and the root container, then the
// standard objects over the builtins registered so far. The end takes it
// all down again.
void Debug_StartScriptObjects();
void Debug_EndScriptObjects();
