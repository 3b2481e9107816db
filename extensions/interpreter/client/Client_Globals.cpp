/*
 * Passes values between the client's globals and the locals its compiled-style code works with,
 * and gives those globals their first values.
 */
#include "extensions/interpreter/client/Client_Globals.h"

#include "extensions/interpreter/hotreload/HotReload_Globals.h"
#include "extensions/interpreter/roomloader/RoomLoader_Globals.h"
#include "extensions/interpreter/support/Support_Value.h"

CLocal Client_Global(const char* name) {
  CLocal value;
  value = tess_global(name).Get();
  return value;
}

void Client_SetGlobal(const char* name, const RValue& value) { tess_global_set(name, value); }

bool Client_Switch(const char* name) { return Tess_Truth(tess_global(name).Get()); }

// Overwrites without looking, so it must run before tess_init stores the real settings. With the
// time at 0, tess_update may send as soon as current_time is above 0.
void Client_GlobalsInit() {
  tess_global_set("tess_request_password", CTessValue::String("").Get());
  tess_global_set("tess_request_rate", RValue_MakeReal(1));
  tess_global_set("tess_request_time", RValue_MakeReal(0));
  tess_global_set("tess_config", g_UndefinedValue);
  tess_global_set("tess_runtime_version", CTessValue::String("").Get());
  tess_global_set("tess_build_date", RValue_MakeReal(0));
  tess_room_loader_globals_init();
}
