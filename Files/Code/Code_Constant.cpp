/*
 * Keeps a growing table of named constants and answers lookups by name or position.
 * Code_Constant_Init fills it from the built-in list and then the platform hook;
 * Code_Constant_Prepare and the extension call go through AddNamedZero, and every addition ends in
 * Code_Constant_Add. Searches run backwards through FindLatest, and Code_Constant_Resolve asks the
 * replaceable asset lookup before it looks in the table. Code_Constant_Free empties the table but
 * leaves the hook and the lookup installed.
 */
#include "Files/Code/Code_Constant.h"

#include <cstdio>

#include "Files/Code/RValue.h"
#include "Files/Code/Text.h"
#include "Files/GC/GC.h"
#include "Files/Runner/Core/Runner_Message.h"
#include "Files/Runner/Core/Runner_Options.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Script/Table/Script_Main.h"
#include "Files/Support/Support_Ascii.h"
#include "Files/Support/Support_Strings.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
using PlatformConstantsFn = void (*)();
// Constant initialization makes this null before any static object is constructed, so a hook
// installed by such a constructor is not overwritten afterwards.
constinit PlatformConstantsFn s_platformConstants = nullptr;
// Two parallel arrays, each exactly s_count long.
char** s_names = nullptr;
RValue* s_values = nullptr;
int s_count = 0;

int ScriptAssetLookup(const char* name) { return Script_FindId(name); }

ConstantAssetLookup s_assetLookup = ScriptAssetLookup;

bool ConditionHolds(EConstantCondition condition) {
  switch (condition) {
    case CONSTANT_V2:
      return g_DataVersion2;
    case CONSTANT_NOT_V2:
      return !g_DataVersion2;
    case CONSTANT_NO_STEAM:
      return !g_SteamEnabled;
    case CONSTANT_ALWAYS:
      break;
  }
  return true;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The loop stops at the end of a or at the first difference, and the final comparison decides:
// "Ab" against "abc" ends with the terminator against 'c' and is unequal.
bool EqualIgnoringCase(const char* a, const char* b) {
  for (; *a && AsciiLower(*a) == AsciiLower(*b); ++a, ++b) {
  }
  return AsciiLower(*a) == AsciiLower(*b);
}

// Bytes of value 32 or less are blanks (those of UTF-8 characters are not).
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// A new text without the leading and trailing blanks.
char* TrimmedCopy(const char* text) {
  const char* begin = text;
  while (*begin && IsBlank(*begin)) ++begin;
  const char* end = begin;
  // end moves only past non-blank bytes, so inner blanks stay: "  a b " gives the length 3. Text
  // of blanks alone leaves end at begin and gives an empty copy, which the caller must still free.
  for (const char* p = begin; *p; ++p) {
    if (!IsBlank(*p)) end = p + 1;
  }
  const size_t length = static_cast<size_t>(end - begin);
  char* copy = static_cast<char*>(QZ_ALLOC(length + 1));
  for (size_t i = 0; i < length; ++i) copy[i] = begin[i];
  copy[length] = '\0';
  return copy;
}

bool IsValidName(const char* name) {
  // Empty text fails here on its terminator, so the loop below never starts past the end of the
  // string.
  if (!Ascii_IsLetter(name[0]) && name[0] != '_') return false;
  for (const char* p = name + 1; *p; ++p) {
    if (!Ascii_IsLetter(*p) && !Ascii_IsDigit(*p) && *p != '_') return false;
  }
  return true;
}

// Trims and checks the name; a valid one is appended with the value 0.
bool AddNamedZero(const char* name) {
  char* trimmed = TrimmedCopy(name ? name : "");
  const bool valid = IsValidName(trimmed);
  if (valid) {
    Code_Constant_AddReal(trimmed, 0.0);
  } else {
    char message[1024];
    std::snprintf(message, sizeof(message), "Constant name %s  is not valid.", trimmed);
    ShowMessage(message);
  }
  // The table made its own copy of the name, so the trimmed text is freed on both paths.
  QZ_FREE(trimmed);
  return valid;
}

int FindLatest(const char* name, bool (*equal)(const char*, const char*)) {
  for (int i = s_count - 1; i >= 0; --i) {
    if (equal(s_names[i], name)) return i;
  }
  return -1;
}

bool EqualExactly(const char* a, const char* b) { return StringEqual(a, b); }
}  // namespace

void Code_Constant_Init() {
  for (int i = 0; i < g_BuiltinConstantCount; ++i) {
    const CConstantDef& def = g_BuiltinConstants[i];
    if (ConditionHolds(def.condition)) Code_Constant_AddReal(def.name, def.value);
  }
  if (s_platformConstants) s_platformConstants();
}

void Code_Constant_SetPlatformHook(void (*add)()) { s_platformConstants = add; }

// Both arrays grow by one slot per call and may move, so a pointer got from Code_Constant_Find or
// Code_Constant_GetValue must not be kept across an addition.
void Code_Constant_Add(const char* name, const RValue* value) {
  const size_t count = static_cast<size_t>(s_count) + 1;
  s_names = static_cast<char**>(QZ_REALLOC(s_names, count * sizeof(char*)));
  s_values = static_cast<RValue*>(QZ_REALLOC(s_values, count * sizeof(RValue)));
  s_names[s_count] = String_Duplicate(name);
  // No holder: the table keeps its values outside every script object.
  GC_PushRoot(nullptr);
  RValue_CopyConstruct(&s_values[s_count], value);
  GC_PopRoots(1);
  s_count = static_cast<int>(count);
}

void Code_Constant_AddReal(const char* name, double value) {
  const RValue real = RValue_MakeReal(value);
  Code_Constant_Add(name, &real);
}

bool Code_Constant_AddExtensionConstant(const char* name, const char* /*valueText*/) { return AddNamedZero(name); }

bool Code_Constant_Prepare() {
  const int count = Option_GetConstantCount();
  for (int i = 0; i < count; ++i) {
    if (!AddNamedZero(Option_GetConstantName(i))) return false;
  }
  return true;
}

const RValue* Code_Constant_Find(const char* name) {
  const int index = name ? FindLatest(name, EqualIgnoringCase) : -1;
  return index >= 0 ? &s_values[index] : nullptr;
}

bool Code_Constant_Resolve(const char* name, RValue* out) {
  RValue_SetReal(out, -1.0);
  if (!name) return false;
  const int asset = s_assetLookup(name);
  // Index 0 is a valid asset, so only a negative answer falls through to the constants; an asset
  // therefore hides a constant of the same name.
  if (asset >= 0) {
    RValue_SetReal(out, static_cast<double>(asset));
    return true;
  }
  const int index = FindLatest(name, EqualExactly);
  if (index < 0) return false;
  RValue_Assign(out, &s_values[index]);
  return true;
}

void Code_Constant_Free() {
  for (int i = 0; i < s_count; ++i) {
    QZ_FREE(s_names[i]);
    // Each value is set to undefined first, since freeing the array alone would not drop a
    // reference it holds.
    RValue_SetUndefined(&s_values[i]);
  }
  QZ_FREE(s_names);
  QZ_FREE(s_values);
  s_names = nullptr;
  s_values = nullptr;
  s_count = 0;
}

int Code_Constant_Count() { return s_count; }

const char* Code_Constant_GetName(int index) { return index >= 0 && index < s_count ? s_names[index] : nullptr; }

const RValue* Code_Constant_GetValue(int index) { return index >= 0 && index < s_count ? &s_values[index] : nullptr; }

ConstantAssetLookup Code_Constant_SetAssetLookup(ConstantAssetLookup lookup) {
  const ConstantAssetLookup old = s_assetLookup;
  // s_assetLookup is never null, so Code_Constant_Resolve can call it unchecked.
  s_assetLookup = lookup ? lookup : ScriptAssetLookup;
  return old;
}
