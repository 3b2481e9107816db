// Running source text through the interpreter from game code: once
// (tess_execute_string: compiled, run on a new thread inside the call, and
// destroyed on every way out), or compiled once and run many times
// (snippets). Both answer a boolean and leave the payload in the global
// tess_result: the returned value, or an error text. The code's argument k
// is the call's argument k + 1; the caller's self and other become
// tess_custom_self and tess_custom_other.
#pragma once

#include <span>

#include "extensions/interpreter/support/Support_Value.h"

class QZObjectBase;

CTessValue tess_execute_string(QZObjectBase* self, QZObjectBase* other, const RValue& code,
                               std::span<RValue* const> arguments);
// Raises the value as an interpreter exception record (a record as it is).
[[noreturn]] void tess_throw_error(const RValue& value);

// A snippet is a struct naming its program; undefined (tess_result: the
// error text) when the code does not compile. name: the source's name,
// "snippet" when undefined; its main script is always "snippet".
CTessValue tess_snippet_create(const RValue& code, const RValue& name);
// A snippet whose program is gone (destroyed, or no snippet at all)
// answers false with "(script missing)".
CTessValue tess_snippet_call(QZObjectBase* self, QZObjectBase* other, const RValue& snippet,
                             std::span<RValue* const> arguments);
// Raises "This snippet is already destroyed" for a destroyed snippet.
void tess_snippet_destroy(const RValue& snippet);
