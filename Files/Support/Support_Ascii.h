// ASCII character classes, independent of the process locale: names,
// numbers and filters see the same bytes whatever the user's settings.
#pragma once

inline bool Ascii_IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool Ascii_IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool Ascii_IsLetterOrDigit(char c) { return Ascii_IsLetter(c) || Ascii_IsDigit(c); }
