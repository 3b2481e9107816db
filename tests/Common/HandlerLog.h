// Compiled event handlers for tests: each records its call (with the room
// and the current-event values as it sees them) and then runs the hook a
// test installed for it; and the JSON of object and room records that name
// them. A test binary lists its handlers with QZ_LOGGED_HANDLER.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Files/Code/Code_Listing.h"
#include "Files/Event/Event_Perform.h"
#include "Files/Event/Event_State.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_State.h"

struct HandlerCall {
  std::string handler;  // without the "vrs_Object_" prefix
  int32_t self;         // instance id, -1 for none
  int32_t other;
  int32_t room;
  QZObjectBase* selfObject;
  int32_t type;
  int32_t number;
  int32_t object;  // event_object
  int32_t depth;
};

inline std::vector<HandlerCall> g_HandlerCalls;
using HandlerHook = std::function<void(CInstance* self, CInstance* other)>;

inline std::map<std::string, HandlerHook>& Handlers_Hooks() {
  static std::map<std::string, HandlerHook> hooks;
  return hooks;
}

// The hook runs after the call is recorded; short names ("objA_Create_0").
inline void Handlers_SetHook(const std::string& handler, HandlerHook hook) { Handlers_Hooks()[handler] = std::move(hook); }

inline void Handlers_Reset() {
  Handlers_Hooks().clear();
  g_HandlerCalls.clear();
}

// The short names of the calls so far, in order.
inline std::vector<std::string> Handlers_Names() {
  std::vector<std::string> names;
  for (const HandlerCall& c : g_HandlerCalls) names.push_back(c.handler);
  return names;
}

inline CInstance* Handlers_AsInstance(QZObjectBase* object) {
  return object && object->m_objectKind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(object) : nullptr;
}

inline void Handlers_Record(const char* function, QZObjectBase* self, QZObjectBase* other) {
  const std::string handler = function + std::strlen("vrs_Object_");
  CInstance* me = Handlers_AsInstance(self);
  CInstance* them = Handlers_AsInstance(other);
  g_HandlerCalls.push_back({handler, me ? me->id : -1, them ? them->id : -1, g_RoomIndex, self, g_CurrentEventType,
                            g_CurrentEventNumber, g_CurrentEventObject, g_EventDepth});
  auto hook = Handlers_Hooks().find(handler);
  if (hook != Handlers_Hooks().end()) hook->second(me, them);
}

#define QZ_LOGGED_HANDLER(fn) \
  QZ_EVENT(fn);               \
  void fn(QZObjectBase* self, QZObjectBase* other) { Handlers_Record(#fn, self, other); }

// --- the JSON of records that name handlers ---

// The code index of a listed handler ("objA_Create_0").
inline int32_t GameJson_Code(const char* handler) {
  return Code_Listing_Find((std::string("vrs_Object_") + handler).c_str());
}

// {"subtype": s, "code": <index of the handler>}
inline std::string GameJson_Event(int32_t subtype, const char* handler) {
  return R"({"subtype": )" + std::to_string(subtype) + R"(, "code": )" + std::to_string(GameJson_Code(handler)) + "}";
}

// "events": one list per type up to the highest type given, from (type,
// event JSON) pairs in order.
inline std::string GameJson_Events(const std::vector<std::pair<int32_t, std::string>>& events) {
  int32_t highest = -1;
  for (const auto& e : events) highest = std::max(highest, e.first);
  std::string text = R"("events": [)";
  for (int32_t type = 0; type <= highest; ++type) {
    text += type ? ", [" : "[";
    bool first = true;
    for (const auto& [t, e] : events) {
      if (t != type) continue;
      text += (first ? "" : ", ") + e;
      first = false;
    }
    text += "]";
  }
  return text + "]";
}

// A room's instance record; extra members follow the id.
inline std::string GameJson_Instance(int32_t object, int32_t id, const std::string& extra = "") {
  return R"({"object": )" + std::to_string(object) + R"(, "id": )" + std::to_string(id) + extra + "}";
}
