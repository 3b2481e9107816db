// Numbers as the object runtime writes them: the fewest significant digits
// that read back as the same double (of equally short ones the nearest, a
// tie ending on an even digit), laid out in fixed or exponential notation.
#pragma once

// Room for the significant digits of any double, with a NUL.
inline constexpr int DTOA_MAX_DIGITS = 40;
// The most digits a positive digit count gives; larger counts give these.
inline constexpr int DTOA_MAX_COUNTED_DIGITS = 30;

// Writes the text of *value into buffer (size bytes) and answers its
// terminating NUL, or null when the buffer is too small (size below the
// digit count plus 10, or a text that does not fit). digitCount 0 or less
// asks for the shortest text, a positive count for that many significant
// digits. NaN gives "NaN", the infinities "Infinity" and "-Infinity", the
// zeros "0" and "-0".
char* Dtoa_FormatDouble(char* buffer, const double* value, int digitCount, int size);

// The significant digits of a finite magnitude above zero, without leading
// or trailing zeros, into digits (DTOA_MAX_DIGITS bytes): the shortest that
// reads back (mode 0) or digitCount correctly rounded digits (mode 2). The
// number is 0.d1d2...dn times 10 to the power *decpt. Answers the end of
// the digits.
char* Dtoa_ShortestDigits(double magnitude, int mode, int digitCount, char* digits, int* decpt);

// Lays n = end - digits digits out as text: exponential when decpt is -6
// or less or above n + 20 ("1e+21", "1.5e-7"), else fixed ("0.000001",
// "1500000000000000000000"). Null when the buffer is too small.
char* Dtoa_LayoutDigits(char* buffer, const char* digits, const char* end, int decpt, bool negative, int size);
