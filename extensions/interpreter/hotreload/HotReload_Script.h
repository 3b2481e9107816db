// Script replacement: a changed script file's new source compiled through
// the patcher and, when it is ready, made the current program of its
// identity in tess_tess_map (the previous one released); a failed compile
// leaves the identity's program as it was.
#pragma once

#include <string>
#include <string_view>

#include "extensions/interpreter/support/Support_Value.h"

class QZObjectBase;

// Logs "Error in NAME:" and the patcher's text (level 2) and answers false
// (the real 0) after a failed compile; else logs the warnings (level 2),
// then "Reloaded NAME." (level 0), and answers undefined. The identity's
// cell exists afterwards either way.
CTessValue tess_update_script_impl(const std::string& name, std::string_view ident, std::string_view code,
                                   QZObjectBase* self = nullptr, QZObjectBase* other = nullptr);
// asset_get_index(name): an asset's index, -1 for none.
CTessValue tess_script_get_index(const RValue& name);
