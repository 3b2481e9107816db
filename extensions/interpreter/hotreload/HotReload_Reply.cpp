// The dispatch of the asynchronous HTTP event to the two reply handlers.
#include "extensions/interpreter/hotreload/HotReload_Reply.h"

#include <string>

#include "Files/Code/Code_Compare.h"
#include "Files/Function/Function_Math.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/hotreload/HotReload_Globals.h"
#include "extensions/interpreter/hotreload/HotReload_Log.h"
#include "extensions/interpreter/hotreload/HotReload_ReplyRead.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/support/Support_Stringify.h"

namespace {
int32_t MapId(const RValue& map) {
  const uint32_t kind = RValue_Kind(&map);
  if (kind != RVK_REAL && kind != RVK_INT32 && kind != RVK_INT64) return -1;
  const double id = kind == RVK_REAL ? map.real : kind == RVK_INT32 ? map.i32 : static_cast<double>(map.i64);
  return id >= 0 && id <= INT32_MAX ? static_cast<int32_t>(id) : -1;
}

CTessValue AsyncLoad() {
  ScopedRValue value;
  const int id = Variable_BuiltIn_Find("async_load");
  if (id < 0 || !Variable_BuiltIn_Get(nullptr, id, ARRAY_INDEX_NONE, value.value())) return CTessValue();
  CTessValue out;
  out.Adopt(value.value());
  return out;
}

// The size a reply is reported with: characters / 1000, as the interpreter
// prints numbers.
std::string Kilobytes(const CTessValue& text) {
  CTessValue length = Tess_CallBuiltin("string_length", {text.Get()});
  const double characters = length.Kind() == RVK_REAL ? length.Get().real : 0;
  return vrs_std_Core_stringify(RValue_MakeReal(characters / 1000));
}

// json_decode's answer when the text is a JSON object, else -1 (the
// decoded map of anything else destroyed).
int32_t DecodeObject(const CTessValue& text) {
  CTessValue decoded = Tess_CallBuiltin("json_decode", {text.Get()});
  const int32_t map = MapId(decoded.Get());
  if (map < 0) return -1;
  if (!Reply_Has(map, "default")) return map;
  Reply_DestroyTree(map);
  return -1;
}

// A body whose object lost its closing brace after a final array bracket.
bool NeedsBrace(const std::string& text) { return !text.empty() && text.front() == '{' && text.back() == ']'; }
}  // namespace

bool tess_async_http_check(const RValue& map) {
  const int32_t id = MapId(map);
  CTessValue request = tess_global("tess_request_id");
  // No request is outstanding: no event is the client's.
  if (request.IsUndefined()) return false;
  if (RValue_Compare(Reply_Get(id, "id").value.Ptr(), request.Ptr(), g_MathEpsilon, false) != 0) return false;
  std::optional<double> status = Reply_AsNumber(Reply_Get(id, "status"));
  return status && *status <= 0;
}

CTessValue tess_async_http(const RValue& given, QZObjectBase* self, QZObjectBase* other) {
  CTessValue map = RValue_Kind(&given) == RVK_UNDEFINED ? AsyncLoad() : CTessValue(given);
  if (!tess_async_http_check(map.Get())) return CTessValue::Real(0);
  tess_global_set("tess_request_id", g_UndefinedValue);
  const int32_t event = MapId(map.Get());
  std::optional<double> status = Reply_AsNumber(Reply_Get(event, "status"));
  CReplyValue body = Reply_Get(event, "result");
  if (*status < 0 || !body.value.IsString()) return CTessValue::Real(0);
  std::string text = body.value.Text();
  if (static_cast<double>(text.size()) > Tess().tess_async_http_reply_limit) {
    tess_log("Reply too large (" + Kilobytes(body.value) + " KB)", RValue_MakeReal(2), self, other);
    return CTessValue::Real(0);
  }
  int32_t reply = DecodeObject(body.value);
  if (reply < 0 && NeedsBrace(text)) reply = DecodeObject(CTessValue::String(text += "}"));
  if (reply < 0) {
    tess_log("Invalid JSON response (" + Kilobytes(CTessValue::String(text)) + " KB)", RValue_MakeReal(2), self, other);
    return CTessValue::Real(0);
  }
  CReplyTree tree(reply);
  if (tess_global("tess_request_guid").IsUndefined()) tess_async_http_0(reply, self, other);
  tess_async_http_1(reply, self, other);
  return CTessValue();
}
