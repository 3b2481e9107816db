// The client's state that game code sees: global variables of the runner's
// global object (tess_request_id, tess_blank_room, the watch maps and
// lists, the hooks ...), read and written by name, so that compiled game
// code and the client share one value. The start-up gives each its first
// value; a hook's first value is the script id of the client's own default
// when the game's script table lists it, else a method value of the same
// compiled function (hosts without a game: tools, benchmarks, tests).
#pragma once

#include <initializer_list>
#include <span>

#include "Files/Code/Compiled/Code_Compiled.h"
#include "extensions/interpreter/support/Support_Value.h"

// A script file's top-level code: each compiled function, as a method
// bound to the global object, in the global of its name, in list order.
struct CTessScriptGlobal {
  const char* global;
  CompiledScriptFunction function;
};
void tess_global_set_scripts(std::span<const CTessScriptGlobal> scripts);

// The global's value (undefined when it was never set).
CTessValue tess_global(const char* name);
void tess_global_set(const char* name, const RValue& value);
// The global as a number, for the ds ids and asset indices it holds; -1
// when it holds no number.
double tess_global_number(const char* name);

// Calls the callable the global holds now (a hook) with the arguments,
// under that self and other; its result is dropped, what it raises passes.
void tess_call_hook(const char* name, std::initializer_list<RValue> args, QZObjectBase* self = nullptr,
                    QZObjectBase* other = nullptr);

// The callable a hook holds for the compiled script of that name.
CTessValue tess_script_callable(const char* name, CompiledScriptFunction function);

// The start-up's part: the watch maps and lists made anew (the previous
// start's destroyed), the -1s and undefineds, tess_result "", the hooks
// at their defaults.
void tess_client_globals_init();
