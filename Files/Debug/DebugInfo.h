// The debug-information file beside the game file (".qzdebug"): a "FORM"
// container whose DBGI chunk indexes a debug record per code entry, with
// the scripts' and instances' debug names in SCPT and INST.
#pragma once

#include <cstddef>
#include <cstdint>

struct CCodeDebugInfo;

// The debug-information file: the record of a code entry, or null.
const uint8_t* DebugInfo_GetForCode(int32_t codeIndex);
// Reads a debug-information file ("FORM" chunks DBGI, SCPT, INST); false
// when there is none or it is not one.
bool DebugInfo_Load(const char* path);
void DebugInfo_Free();
// The whole file as loaded (null and 0 without one).
const uint8_t* DebugInfo_GetFile(size_t* size);
// A code entry's source text and line table from its record (both checked
// against the file); false without a record.
bool DebugInfo_GetCodeInfo(int32_t codeIndex, CCodeDebugInfo* out);
// The n-th name of the instance creation codes (over all rooms), or null.
const char* DebugInfo_GetInstanceCodeName(int32_t n);
