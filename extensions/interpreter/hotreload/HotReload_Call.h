// The hook at the top of every hot-reloadable game script, as compiled
// game code calls it: tess_call with no arguments (client/Client.h), run
// with the caller's self and other. True when a reloaded version of the
// calling script ran in its place (its result in the global tess_result):
// the caller then returns tess_result and skips its own body.
#pragma once

class QZObjectBase;

bool tess_call(QZObjectBase* self, QZObjectBase* other);
