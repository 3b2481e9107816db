// The client's log: every message stamped "[tess][" + the current date and
// time (date_datetime_string) + "] " and handed with its level to the sink
// the global tess_log_script holds, read anew on every call; the default
// sink, tess_log_impl, writes the line to the debug output and ignores the
// level. Levels: 0 progress, 1 warning, 2 error. And the prefix of the
// client's temporary files.
#pragma once

#include <string>

#include "Files/Code/RValue.h"
#include "extensions/interpreter/support/Support_Value.h"

class QZObjectBase;

// The sink is called with the caller's self and other; what it raises
// passes through.
void tess_log(const std::string& text, const RValue& level, QZObjectBase* self = nullptr,
              QZObjectBase* other = nullptr);
void tess_log(const std::string& text, double level);
void tess_log_impl(const RValue& message);
// "tesslet-" + the current moment in milliseconds since 1970 as the
// interpreter prints numbers (digits alone for a whole count).
CTessValue tess_temp_path_init();
