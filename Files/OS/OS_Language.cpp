#include "Files/OS/OS_Language.h"

#include <cstring>

// (primary language id, code) in lookup order: the first pair of an id
// gives its code, so the second pairs of 46 and 3 are never answered.
const COSLanguagePair g_OSLanguages[] = {
    {54, "af"}, {28, "sq"}, {132, "gsw"}, {94, "am"}, {1, "ar"}, {43, "hy"}, {77, "as"}, {44, "az"}, {109, "ba"},
    {45, "eu"}, {35, "be"}, {69, "bn"}, {126, "br"}, {2, "bg"}, {146, "ku"}, {92, "chr"}, {3, "ca"}, {4, "zh"},
    {131, "co"}, {26, "hr"}, {5, "cs"}, {6, "da"}, {140, "prs"}, {101, "dv"}, {19, "nl"}, {9, "en"}, {37, "et"},
    {56, "fo"}, {100, "fil"}, {11, "fi"}, {12, "fr"}, {98, "fy"}, {86, "gl"}, {55, "ka"}, {7, "de"}, {8, "el"},
    {111, "kl"}, {71, "gu"}, {104, "ha"}, {117, "haw"}, {13, "he"}, {57, "hi"}, {14, "hu"}, {15, "is"}, {112, "ig"},
    {33, "id"}, {93, "iu"}, {60, "ga"}, {52, "xh"}, {53, "zu"}, {16, "it"}, {17, "ja"}, {75, "kn"}, {63, "kk"},
    {83, "kh"}, {134, "qut"}, {135, "rw"}, {87, "kok"}, {18, "ko"}, {64, "ky"}, {84, "lo"}, {38, "lv"}, {39, "lt"},
    {46, "dsb"}, {110, "lb"}, {47, "mk"}, {62, "ms"}, {76, "ml"}, {58, "mt"}, {129, "mi"}, {122, "arn"}, {78, "mr"},
    {124, "moh"}, {80, "mn"}, {97, "ne"}, {20, "no"}, {130, "oc"}, {72, "or"}, {99, "ps"}, {21, "pl"}, {22, "pt"},
    {103, "ff"}, {70, "pa"}, {107, "quz"}, {24, "ro"}, {23, "rm"}, {25, "ru"}, {133, "sah"}, {59, "smn"}, {79, "sa"},
    {108, "nso"}, {50, "tn"}, {91, "si"}, {27, "sk"}, {36, "sl"}, {10, "es"}, {65, "sw"}, {29, "sv"}, {90, "syr"},
    {40, "tg"}, {95, "tzm"}, {73, "ta"}, {68, "tt"}, {74, "te"}, {30, "th"}, {81, "bo"}, {115, "ti"}, {31, "tr"},
    {66, "tk"}, {34, "uk"}, {46, "hsb"}, {32, "ur"}, {128, "ug"}, {67, "uz"}, {3, "ca"}, {42, "vi"}, {82, "cy"},
    {136, "wo"}, {120, "ii"}, {106, "yo"},
};
const int g_OSLanguageCount = static_cast<int>(sizeof g_OSLanguages / sizeof g_OSLanguages[0]);

namespace {

// Locale languages that the table writes under another code.
struct CAlias {
  const char* locale;
  const char* code;
};
constexpr CAlias kAliases[] = {{"km", "kh"}, {"nb", "no"}, {"nn", "no"}};

int IdOfCode(const char* code) {
  for (int i = 0; i < g_OSLanguageCount; ++i)
    if (std::strcmp(g_OSLanguages[i].code, code) == 0) return g_OSLanguages[i].id;
  return -1;
}

}  // namespace

const char* OS_LanguageOfId(int id) {
  for (int i = 0; i < g_OSLanguageCount; ++i)
    if (g_OSLanguages[i].id == id) return g_OSLanguages[i].code;
  return OS_LANGUAGE_UNKNOWN;
}

const char* OS_LanguageCode(const char* language) {
  if (!language) return OS_LANGUAGE_UNKNOWN;
  for (const CAlias& alias : kAliases)
    if (std::strcmp(alias.locale, language) == 0) language = alias.code;
  const int id = IdOfCode(language);
  return id < 0 ? OS_LANGUAGE_UNKNOWN : OS_LanguageOfId(id);
}
