#include "HotReload/ClientTest.h"

#include <map>

#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Run/Run_Hooks.h"
#include "extensions/interpreter/hotreload/HotReload_Globals.h"

namespace {
std::map<std::string, BuiltinFunction> s_clientReal;
bool s_clientClockPinned = false;
RunLoopHooks s_clientHooks{};
int64_t s_clientClock = 0;

int64_t ClientClock() { return s_clientClock; }

std::vector<QZObjectBase*> s_clientSinkSelves;
RValue* SelfRecordingSink(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue**) {
  s_clientSinkSelves.push_back(self);
  RValue_SetUndefined(result);
  return result;
}
}  // namespace

void ClientTest::RecordSinkSelves() {
  ScopedRValue sink;
  RValue_SetUndefined(sink.value());
  Method_Create(sink.value(), SelfRecordingSink, nullptr);
  tess_global_set("tess_log_script", *sink.value());
  s_clientSinkSelves.clear();
}

const std::vector<QZObjectBase*>& ClientTest::SinkSelves() { return s_clientSinkSelves; }

void ClientTest::TearDown() {
  for (int i = 0; i < g_BuiltinFunctions.count; ++i) {
    auto real = s_clientReal.find(g_BuiltinFunctions.records[i].name);
    if (real != s_clientReal.end()) g_BuiltinFunctions.records[i].function = real->second;
  }
  s_clientReal.clear();
  if (s_clientClockPinned) Run_SetLoopHooks(s_clientHooks);
  s_clientClockPinned = false;
  HotReloadTest::TearDown();
}

std::string ClientTest::Run(CompiledScriptFunction entry, std::vector<RValue> args, RValue* result) {
  std::vector<RValue*> pointers;
  for (RValue& a : args) pointers.push_back(&a);
  ScopedRValue own;
  return Thrown([&] {
    entry(g_GlobalObject, g_GlobalObject, result ? result : own.value(), static_cast<int>(pointers.size()),
          pointers.data());
  });
}

void ClientTest::StandIn(const char* builtin, BuiltinFunction function) {
  for (int i = 0; i < g_BuiltinFunctions.count; ++i) {
    BuiltinFunctionRecord& record = g_BuiltinFunctions.records[i];
    if (std::string(record.name) != builtin) continue;
    s_clientReal.emplace(builtin, record.function);
    record.function = function;
  }
}

void ClientTest::SetClock(double milliseconds) {
  if (!s_clientClockPinned) {
    s_clientHooks = Run_GetLoopHooks();
    RunLoopHooks pinned = s_clientHooks;
    pinned.now = ClientClock;
    Run_SetLoopHooks(pinned);
    s_clientClockPinned = true;
  }
  s_clientClock = static_cast<int64_t>(milliseconds * 1000);
}
