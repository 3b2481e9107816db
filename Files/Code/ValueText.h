// The printable text of any value: what printing, string concatenation and
// error messages show. Arrays and structs nest; a visited list stops the
// recursion of a container that holds itself.
#pragma once

// Arrays and structs nested deeper than this (the JSON conversions' limit)
// print as one that holds itself does: the recursion warning in quotes.
inline constexpr int VALUE_TEXT_MAX_DEPTH = 256;

struct RValue;
struct TextAccumulator;

void RValue_AppendText(TextAccumulator* acc, const RValue* value);
// Whether a walk writing into acc is to stop: the text reached the longest
// string (or memory ran out), or an error is pending while errors are
// suppressed. A container shared many times over would otherwise be
// written out once per path to it however long the text already is.
bool ValueText_Stopped(const TextAccumulator* acc);
// The kind name messages print ("number", "string", "struct", "method" ...).
const char* RValue_KindName(const RValue* value);

// The visited list: object pointers kept in ascending address order.
int RecursionGuard_Push(const void* object);
bool RecursionGuard_Contains(const void* object);
void RecursionGuard_Pop(int index, const void* object);
int ComparePointers(const void* a, const void* b);
