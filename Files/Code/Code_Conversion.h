// Conversions of script values to plain numbers, booleans and pointers, and
// the text parsers behind them. Their messages are what a script author sees
// when a value of the wrong kind reaches a conversion; where a message is
// raised and run-time errors are suppressed, the routine returns its default.
//
// The runner's scripts were written against a C library whose `long` is 32
// bits and whose float-to-integer conversion gives the "integer indefinite"
// value (the smallest integer of the width) for NaN and out-of-range reals.
// Those results are reproduced here explicitly, with well-defined C++.
#pragma once

#include <cstdint>

struct RValue;

// Truncation toward zero; NaN and reals outside the range give the smallest
// integer of the width (-2147483648, -9223372036854775808).
int32_t Real_TruncToInt32(double d);
int64_t Real_TruncToInt64(double d);
// Narrowing to single precision with IEEE rounding: finite values too large
// for a float become an infinity of their sign.
float Real_ToFloat(double d);

// The standard text-to-double conversion in the C locale: scripts always
// write a point as the decimal separator, whatever the process locale.
double Text_StrToD(const char* text, char** end);

// Text parsing; the text must not be null. The number parsers skip leading
// white space and ignore what follows the number. They answer true when at
// least one character was consumed and write the out value in every case.
bool Text_ToReal(const char* text, double* out);
// Base 10, clamped to the 32-bit range as a 32-bit `long` parser does.
bool Text_ToInt32(const char* text, int32_t* out);
bool Text_ToInt64(const char* text, int64_t* out);
// A leading number gives number > 0.5; else "true" or "false" in any letter
// case. Any other text is rejected and leaves the out value unchanged.
bool Text_ToBool(const char* text, bool* out);

// Parse with an optional conversion message; failed is set when the text
// was rejected.
bool RValue_StringToBool(const char* text, bool report, bool* failed);
double RValue_StringToReal(const char* text, bool report, bool* failed);
int64_t RValue_StringToInt64(const char* text, bool report, bool* failed);

bool RValue_ToBool(const RValue* value);
int32_t RValue_ToInt32(const RValue* value);
int64_t RValue_ToInt64(const RValue* value);
double RValue_ToReal(const RValue* value);
intptr_t RValue_ToPointer(const RValue* value);
