// The compiled entries of the script file Tesslet_http and its top-level
// code, which binds each to the global of its name.
#include <cmath>

#include "Files/Code/Code_Runtime.h"
#include "extensions/interpreter/hotreload/HotReload_Entries.h"
#include "extensions/interpreter/hotreload/HotReload_EntryArgs.h"
#include "extensions/interpreter/hotreload/HotReload_Globals.h"
#include "extensions/interpreter/hotreload/HotReload_Reply.h"

namespace {
// A reply map's id; -1 (no map) for anything else.
int32_t ReplyId(const RValue& value) {
  if (RValue_Kind(&value) != RVK_REAL || value.real < 0 || value.real > INT32_MAX) return -1;
  return static_cast<int32_t>(std::floor(value.real));
}

// In the file's order.
constexpr CTessScriptGlobal kHttpBindings[] = {
    {"tess_async_http_0", vrs_Script_tess_async_http_0},
    {"tess_async_http_1", vrs_Script_tess_async_http_1},
    {"tess_async_http_check", vrs_Script_tess_async_http_check},
    {"tess_async_http", vrs_Script_tess_async_http},
};
}  // namespace

RValue* vrs_Script_tess_async_http_0(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                     RValue** args) {
  tess_async_http_0(ReplyId(Entry_Arg(argc, args, 0)), self, other);
  return Entry_Give(result, CTessValue());
}

RValue* vrs_Script_tess_async_http_1(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                     RValue** args) {
  tess_async_http_1(ReplyId(Entry_Arg(argc, args, 0)), self, other);
  return Entry_Give(result, CTessValue());
}

RValue* vrs_Script_tess_async_http_check(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args) {
  return Entry_Give(result, CTessValue::Real(tess_async_http_check(Entry_Arg(argc, args, 0)) ? 1 : 0));
}

RValue* vrs_Script_tess_async_http(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                   RValue** args) {
  return Entry_Give(result, tess_async_http(Entry_Arg(argc, args, 0), self, other));
}

RValue* vrs_GlobalScript_Tesslet_http(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) {
  tess_global_set_scripts(kHttpBindings);
  return Entry_Give(result, CTessValue());
}

