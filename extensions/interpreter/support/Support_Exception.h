// The interpreter's exception record: the one form of every value it
// throws or catches. A record is a plain runner struct with the fields
// value, message, longMessage, script, stacktrace, __exception__ (true: the
// marker) and h_native (the record itself); a value already carrying the
// marker is passed on unchanged. Records travel as QZVRSException.
#pragma once

#include <string>
#include <string_view>

#include "extensions/interpreter/support/Support_Value.h"

class QZVRSException;

// The record for a value about to be thrown, or caught: the value itself
// when it is a record already, else a new record around it.
CTessValue vrs_std_lyre_Exception_thrown(const RValue& value);
CTessValue vrs_std_lyre_Exception_caught(const RValue& value);

// The standard library's exception class (never made by the interpreter
// itself): a struct of class vrs_std_lyre_Exception whose h_native is the
// native value, or the struct itself when that is undefined.
CTessValue vrs_std_lyre_Exception(const RValue& message, const RValue& previous, const RValue& native);

// Throws the record of a message text as a script exception.
[[noreturn]] void Tess_Throw(std::string_view text);
// Throws the record of any value.
[[noreturn]] void Tess_ThrowValue(const RValue& value);

// The message a caught exception carries: a record's message field, else
// the exception's own text.
std::string Tess_ExceptionText(const QZVRSException& exception);
