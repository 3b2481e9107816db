#include "extensions/interpreter/hotreload/HotReload_Log.h"

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/support/Support_Date.h"

void tess_log(const std::string& text, const RValue& level) {
  CTessValue stamp = Tess_CallBuiltin("date_datetime_string", {vrs_std_Date_now().h_date.Get()});
  const std::string message = "[tess][" + Tess_ValueText(stamp.Get()) + "] " + text;
  CTessState& state = Tess();
  if (state.tess_log_script) {
    state.tess_log_script(message, level);
  } else {
    tess_log_impl(message, level);
  }
}

void tess_log_impl(const std::string& message, const RValue&) {
  Tess_CallBuiltin("show_debug_message", {CTessValue::String(message).Get()});
}
