// The client's log: every message stamped "[tess][" + the current date and
// time + "] " and handed with its level to the sink in tess_log_script; the
// default sink, tess_log_impl, writes the line to the debug output and
// ignores the level.
#pragma once

#include <string>

#include "Files/Code/RValue.h"

void tess_log(const std::string& text, const RValue& level);
void tess_log_impl(const std::string& message, const RValue& level);
