#include "extensions/interpreter/hotreload/HotReload_Log.h"

#include "Files/Code/Code_Method.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/hotreload/HotReload_Globals.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/support/Support_Date.h"
#include "extensions/interpreter/support/Support_Stringify.h"

void tess_log(const std::string& text, const RValue& level, QZObjectBase* self, QZObjectBase* other) {
  CTessValue stamp = Tess_CallBuiltin("date_datetime_string", {vrs_std_Date_now().h_date.Get()});
  CTessValue message = CTessValue::String("[tess][" + Tess_ValueText(stamp.Get()) + "] " + text);
  CTessValue sink = tess_global("tess_log_script");
  RValue copies[2] = {message.Get(), level};
  RValue* args[2] = {&copies[0], &copies[1]};
  ScopedRValue result;
  RValue_SetUndefined(result.value());
  Method_Call(self, other, result.value(), 2, sink.Ptr(), args);
}

void tess_log(const std::string& text, double level) { tess_log(text, RValue_MakeReal(level)); }

void tess_log_impl(const RValue& message) { Tess_CallBuiltin("show_debug_message", {message}); }

CTessValue tess_temp_path_init() {
  return CTessValue::String("tesslet-" + vrs_std_Core_stringify(RValue_MakeReal(vrs_std_Date_now().h_getTime())));
}
