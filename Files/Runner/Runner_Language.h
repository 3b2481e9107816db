// The language chunk ("LANG"): localised texts by key. Texts point into the
// game file.
#pragma once

#include <cstddef>
#include <cstdint>

// Languages and entries (both 0 without a usable chunk); the current
// language is 0, or -1 when there is none.
int32_t Language_GetCount();
int32_t Language_GetEntryCount();
int32_t Language_GetCurrent();
// Null outside the tables.
const char* Language_GetKey(int32_t entry);
const char* Language_GetName(int32_t language);
const char* Language_GetRegion(int32_t language);
const char* Language_GetText(int32_t language, int32_t entry);

// Fills the table. A chunk with no language or no entry leaves it empty;
// a malformed one (the file is refused) too.
bool Language_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);
void Language_Free();
