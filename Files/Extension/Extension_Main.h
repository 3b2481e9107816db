// Extension packages: read from the game file's EXTN chunk, bound to native
// entry points at preparation, initialised at the game's start and
// finalised at the run's end, and called by function id (scripts see
// 500000 + id). Ids lie in 1..EXTENSION_ID_MAX; others are neither found
// nor callable.
#pragma once

#include <cstddef>
#include <cstdint>

struct RValue;
class QZObjectBase;
class CExtensionPackage;

inline constexpr int32_t EXTENSION_ID_MAX = 2147483647 - 500000;

// The EXTN chunk; false (the file is refused) when a count, offset or text
// lies outside the image, or a function offset is 0.
bool Extension_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);
// Binds every function and hands each library its interface table.
bool Extension_Prepare();
// Each file's initialisation (finalisation) function, packages and files in
// order; false at the first missing or failing one, its message shown.
bool Extension_Initialize();
bool Extension_Finalize();
// The id of the first package's function of that name, or -1.
int Extension_FindFunction(const char* name);
// False (result untouched) for an id that is not callable.
bool Extension_CallFunction(QZObjectBase* self, QZObjectBase* other, int id, int argc, RValue* args, RValue* result);
// Null outside the list and for an empty slot.
const CExtensionPackage* Extension_GetPackage(int index);
int Extension_GetPackageCount();
// Forgets every package and id (a new game file, tests).
void Extension_Free();
// Installed at start-up (Runner_InstallHooks): Finding and calling extension
// functions for the code (Code_SetExtensionCalls).
void Extension_InstallHooks();
