// The hook at the top of every hot-reloadable game script. The calling
// script is named by the innermost record of the call stack; when the
// client talks to a development server (the global tess_request_guid is
// set) and holds a finished version of that script, the version runs with
// the caller's self and other, its result goes to the global tess_result
// and the hook answers true: the caller then returns tess_result and skips
// its own body.
//
// First form: the client reaches no server. Versions are held only as
// native stand-ins given by HotReload_HoldVersion; with none held, or while
// tess_request_guid is undefined, the hook answers false.
#pragma once

struct RValue;
class QZObjectBase;

// A finished version of a script: writes its result.
using HotReloadVersion = void (*)(RValue& result, QZObjectBase* self, QZObjectBase* other);

bool tess_call(QZObjectBase* self, QZObjectBase* other);
// Holds (or, with null, drops) the version of the script with this entry
// name (vrs_Script_...).
void HotReload_HoldVersion(const char* script, HotReloadVersion version);
