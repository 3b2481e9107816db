// Release mode (vrs_release_mode): some builtins have unchecked variants
// that release mode binds in place of their checked ones. Their owners enter
// each pair once; SetReleaseMode rebinds every pair by name.
#pragma once

struct RValue;
class QZObjectBase;

// A builtin's signature (BuiltinFunction, Files/Code/Code_Function.h).
using ReleaseModeBuiltin = void (*)(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void ReleaseMode_AddPair(const char* name, ReleaseModeBuiltin checked, ReleaseModeBuiltin unchecked);
void SetReleaseMode(bool release);
bool GetReleaseMode();
