// Steam tests: the layer started against the stand-in client library (a
// link to it in a program folder of the test's own, where steam_appid.txt
// lands), the client's behaviour given as a JSON script, its call log read
// back, the debug and output consoles captured, the shutdown's wait
// recorded instead of slept, and every asynchronous event recorded with a
// copy of its map.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Common/RunnerState.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Map.h"
#include "Files/Event/Event_Dispatch.h"
#include "Files/FilesTestUtil.h"
#include "Files/Networking/Async_Event.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Files/Steam/Steam_Functions.h"
#include "Files/Steam/Steam_Main.h"
#include "Files/Function/Function_Buffer.h"
#include "Linux/Linux_Sleep.h"

namespace steam_test {

using files_test::Arg;
using files_test::Call;
using files_test::Capture;
using files_test::ErrorOf;
using files_test::Result;

// One map value as text: strings as they are, reals and 64-bit integers
// printed ("i:" before an integer), a nested list as "[...]" of its items.
inline std::string ValueText(const RValue* v);

inline std::string ListText(int32_t id) {
  CDS_List* list = DS_Exists(id, 2) ? DSList_Get(id) : nullptr;
  std::string text = "[";
  for (int32_t i = 0; list && i < list->Size(); ++i) text += (i ? "," : "") + ValueText(list->GetItem(i));
  return text + "]";
}

// A copy of a map: key -> value text, and its keys sorted (a map keeps no order).
struct CMapCopy {
  std::map<std::string, std::string> values;
  std::vector<std::string> keys;
  std::string operator[](const std::string& key) const {
    auto it = values.find(key);
    return it == values.end() ? "<none>" : it->second;
  }
};

inline CMapCopy CopyMap(int32_t id) {
  CMapCopy copy;
  const CDS_Map* map = DSMap_Get(id);
  if (!map) return copy;
  map->ForEach([&](const DSMapElement* e) {
    const char* key = RValue_GetCString(&e->key);
    if (!key) return;
    copy.keys.push_back(key);
    copy.values[key] = (e->value.kind & RVK_MARK_LIST) ? ListText(int32_t(e->value.real)) : ValueText(&e->value);
  });
  std::sort(copy.keys.begin(), copy.keys.end());
  return copy;
}

inline std::vector<std::string> Sorted(std::vector<std::string> keys) {
  std::sort(keys.begin(), keys.end());
  return keys;
}

inline std::string ValueText(const RValue* v) {
  if (!v) return "<none>";
  if (v->kind & RVK_MARK_MAP) {
    const CMapCopy nested = CopyMap(int32_t(v->real));
    std::string text = "{";
    for (const std::string& k : nested.keys) text += k + "=" + nested[k] + ";";
    return text + "}";
  }
  switch (RValue_Kind(v)) {
    case RVK_STRING: return RValue_GetCString(v) ? RValue_GetCString(v) : "";
    case RVK_INT64: return "i:" + std::to_string(v->i64);
    case RVK_REAL: {
      std::ostringstream out;
      out.precision(17);
      out << v->real;
      return out.str();
    }
    default: return "<kind " + std::to_string(RValue_Kind(v)) + ">";
  }
}

struct CEvent {
  int32_t number;
  CMapCopy map;
};

inline std::vector<CEvent>& Events() {
  static std::vector<CEvent> events;
  return events;
}

inline void RecordEvent(int32_t number, int32_t map) { Events().push_back({number, CopyMap(map)}); }

inline std::vector<int64_t>& Sleeps() {
  static std::vector<int64_t> sleeps;
  return sleeps;
}

inline void RecordSleep(int64_t microseconds) { Sleeps().push_back(microseconds); }

// The lines of a text.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline size_t CountOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

class SteamTest : public files_test::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    InitBufferFunctions();
    mkdir(Root("prog").c_str(), 0755);
    Steam_Reset();
    Steam_SetProgramFolder(Root("prog").c_str());
    setenv("QUILLORY_FAKE_STEAM_SCRIPT", Root("script.json").c_str(), 1);
    setenv("QUILLORY_FAKE_STEAM_LOG", Root("calls.log").c_str(), 1);
    m_output = new Capture(Capture::OUTPUT);
    m_previousSleep = LinuxSleep_SetBackend(RecordSleep);
    m_previousObserver = Event_SetAsyncObserver(RecordEvent);
    Events().clear();
    Sleeps().clear();
    m_savedInfo = g_GeneralInfo;
  }

  void TearDown() override {
    Steam_Reset();
    Steam_SetProgramFolder(nullptr);
    Http_FreeAllRequests();
    Event_SetAsyncObserver(m_previousObserver);
    LinuxSleep_SetBackend(m_previousSleep);
    delete m_output;
    unsetenv("QUILLORY_FAKE_STEAM_SCRIPT");
    unsetenv("QUILLORY_FAKE_STEAM_LOG");
    m_generalInfo.Set(m_savedInfo);
    Buffer_FreeAll();
    FilesTest::TearDown();
  }

  // Links the stand-in library (of the given build folder) into the program folder.
  void InstallLibrary(const char* folder = QZ_FAKE_STEAM_DIR) {
    const std::string target = std::string(folder) + "/" + STEAM_LIBRARY_NAME;
    ASSERT_EQ(symlink(target.c_str(), Root(std::string("prog/") + STEAM_LIBRARY_NAME).c_str()), 0);
  }

  // The script, then start-up as the builtin registration runs it.
  void Start(const std::string& script, uint32_t appId = 480, bool library = true) {
    Write(Root("script.json"), script);
    if (library) InstallLibrary();
    m_generalInfoSteamAppId.Set(appId);
    InitSteamFunctions();
  }
  // Started with the user's values already arrived (one step).
  void StartReady(const std::string& scriptBody) {
    Start("{\"steps\": [[{\"callback\": 1101, \"result\": 1}]]" + (scriptBody.empty() ? "" : ", " + scriptBody) + "}");
    ASSERT_TRUE(Steam_IsInitialised()) << Console().Text();
    Step();
  }

  // One game step's Steam service and asynchronous pass.
  static void Step() {
    Steam_Update();
    HandleAsyncEvents();
  }
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) Step();
  }

  std::string CallLog() const { return Read(Root("calls.log")); }
  void ClearLog() const { Write(Root("calls.log"), ""); }
  const std::string& Output() const { return m_output->Text(); }

  // The events of a type, in order.
  static std::vector<CMapCopy> EventsOf(const std::string& type) {
    std::vector<CMapCopy> found;
    for (const CEvent& e : Events())
      if (e.map["event_type"] == type) found.push_back(e.map);
    return found;
  }

 private:
  Capture* m_output = nullptr;
  LinuxSleepBackend m_previousSleep = nullptr;
  AsyncEventObserver m_previousObserver = nullptr;
  CGeneralInfo m_savedInfo{};
  ScopedSwitch<CGeneralInfo> m_generalInfo{g_GeneralInfo};
  ScopedSwitch<decltype(g_GeneralInfo.steamAppId)> m_generalInfoSteamAppId{g_GeneralInfo.steamAppId};
};

}  // namespace steam_test
