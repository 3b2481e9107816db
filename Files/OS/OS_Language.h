// The runner's table of language codes: each language has a primary
// language id, and the code the runner reports for it is the one its id's
// first pair holds (Lower and Upper Sorbian share an id and both read
// "dsb").
#pragma once

inline constexpr const char* OS_LANGUAGE_UNKNOWN = "--";

struct COSLanguagePair {
  int id;
  const char* code;
};
extern const COSLanguagePair g_OSLanguages[];
extern const int g_OSLanguageCount;

// The code of the first pair with the id, or "--".
const char* OS_LanguageOfId(int id);
// The code the runner reports for a lower-case language code of a locale
// name ("da", "hsb", "km", "nb" ...), or "--" for a language the table
// does not hold.
const char* OS_LanguageCode(const char* language);
