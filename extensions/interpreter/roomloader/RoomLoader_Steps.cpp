#include "extensions/interpreter/roomloader/RoomLoader_Steps.h"

#include <vector>

#include "extensions/interpreter/hotreload/HotReload_Log.h"

const char* const kRoomLoaderNoBlankObject =
    "Please add a blank object and set tess_blank_object to point at it in obj_tesslet's create event.";

CLocal RoomLoader_Run(CCompiledFrame& frame, CompiledScriptFunction script, std::initializer_list<RValue> args) {
  std::vector<RValue*> pointers;
  for (const RValue& a : args) pointers.push_back(const_cast<RValue*>(&a));  // scripts read their arguments only
  CLocal result;
  script(frame.Self(), frame.Other(), result.get(), static_cast<int>(pointers.size()), pointers.data());
  return result;
}

namespace {
QZObjectBase* s_loggingSelf = nullptr;
QZObjectBase* s_loggingOther = nullptr;
}  // namespace

void RoomLoader_Log(const std::string& text, int level) {
  tess_log(text, RValue_MakeReal(level), s_loggingSelf, s_loggingOther);
}

CRoomLoaderCaller::CRoomLoaderCaller(CCompiledFrame& frame) : m_self(s_loggingSelf), m_other(s_loggingOther) {
  s_loggingSelf = frame.Self();
  s_loggingOther = frame.Other();
}

CRoomLoaderCaller::~CRoomLoaderCaller() {
  s_loggingSelf = m_self;
  s_loggingOther = m_other;
}
