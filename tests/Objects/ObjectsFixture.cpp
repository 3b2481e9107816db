// The handlers this binary lists and the fixture around them.
#include "Objects/ObjectsFixture.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "Files/Code/Code_Listing.h"
#include "Files/Code/RuntimeError.h"
#include "Files/GC/GC.h"
#include "Files/Networking/Async_Event.h"
#include "Files/Run/Run_Loop.h"
#include "Files/Room/Room_State.h"

std::vector<HandlerCall> g_HandlerCalls;

namespace {

std::map<std::string, HandlerHook> s_hooks;

int32_t IdOf(QZObjectBase* object) {
  return object && object->m_objectKind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(object)->id : -1;
}

CInstance* InstanceOf(QZObjectBase* object) {
  return object && object->m_objectKind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(object) : nullptr;
}

void Record(const char* name, QZObjectBase* self, QZObjectBase* other) {
  const std::string handler = name + std::strlen("vrs_Object_");
  g_HandlerCalls.push_back({handler, IdOf(self), IdOf(other), g_CurrentEventType, g_CurrentEventNumber,
                            g_CurrentEventObject, g_EventDepth});
  auto hook = s_hooks.find(handler);
  if (hook != s_hooks.end()) hook->second(InstanceOf(self), InstanceOf(other));
}

}  // namespace

#define QZ_TEST_HANDLER(fn) \
  QZ_EVENT(fn);             \
  void fn(QZObjectBase* self, QZObjectBase* other) { Record(#fn, self, other); }

QZ_TEST_HANDLER(vrs_Object_objA_Create_0)
QZ_TEST_HANDLER(vrs_Object_objB_Create_0)
QZ_TEST_HANDLER(vrs_Object_objC_Create_0)
QZ_TEST_HANDLER(vrs_Object_objA_Destroy_0)
QZ_TEST_HANDLER(vrs_Object_objA_CleanUp_0)
QZ_TEST_HANDLER(vrs_Object_objA_Alarm_0)
QZ_TEST_HANDLER(vrs_Object_objA_Alarm_3)
QZ_TEST_HANDLER(vrs_Object_objA_Step_0)
QZ_TEST_HANDLER(vrs_Object_objA_Step_1)
QZ_TEST_HANDLER(vrs_Object_objB_Step_0)
QZ_TEST_HANDLER(vrs_Object_objA_Collision_objB)
QZ_TEST_HANDLER(vrs_Object_objA_Collision_objC)
QZ_TEST_HANDLER(vrs_Object_objA_Other_0)
QZ_TEST_HANDLER(vrs_Object_objA_Other_1)
QZ_TEST_HANDLER(vrs_Object_objA_Other_5)
QZ_TEST_HANDLER(vrs_Object_objA_Other_10)
QZ_TEST_HANDLER(vrs_Object_objA_Other_13)
QZ_TEST_HANDLER(vrs_Object_objA_Other_40)
QZ_TEST_HANDLER(vrs_Object_objA_Other_41)
QZ_TEST_HANDLER(vrs_Object_objA_Other_50)
QZ_TEST_HANDLER(vrs_Object_objA_Other_62)
QZ_TEST_HANDLER(vrs_Object_objA_Other_65)
QZ_TEST_HANDLER(vrs_Object_objA_Other_75)
QZ_TEST_HANDLER(vrs_Object_objA_Other_76)

void Handlers_SetHook(const std::string& handler, HandlerHook hook) { s_hooks[handler] = std::move(hook); }

void Handlers_Reset() {
  s_hooks.clear();
  g_HandlerCalls.clear();
}

std::vector<std::string> Handlers_Names() {
  std::vector<std::string> names;
  for (const HandlerCall& c : g_HandlerCalls) names.push_back(c.handler);
  return names;
}

void ObjectsTest::SetUp() {
  LoaderTest::SetUp();
  Handlers_Reset();
  Common_SetCurrentRoom(&room);
}

// The instances go with the collector's shutdown, after the table (or a
// test deleted them); the room forgets them, so that its teardown does not
// walk them.
void ObjectsTest::TearDown() {
  Handlers_Reset();
  Http_FreeAllRequests();
  room.active = CRoomInstanceList{};
  room.deactivated = CRoomInstanceList{};
  Common_SetCurrentRoom(nullptr);
  g_PendingRoom = ROOM_PENDING_NONE;
  g_CurrentEventType = g_CurrentEventNumber = g_CurrentEventObject = -1;
  g_AsyncLoadMapId = -1;
  g_SuppressRuntimeErrors = g_RuntimeErrorPending = false;
  LoaderTest::TearDown();
}

int32_t ObjectsTest::Code(const char* handler) {
  return Code_Listing_Find((std::string("vrs_Object_") + handler).c_str());
}

std::string ObjectsTest::Event(int32_t subtype, const char* handler) {
  return "{\"subtype\": " + std::to_string(subtype) + ", \"code\": " + std::to_string(Code(handler)) + "}";
}

std::string ObjectsTest::Events(const std::vector<std::pair<int32_t, std::string>>& events) {
  int32_t highest = -1;
  for (const auto& e : events) highest = std::max(highest, e.first);
  std::string text = "\"events\": [";
  for (int32_t type = 0; type <= highest; ++type) {
    text += type ? ", [" : "[";
    bool first = true;
    for (const auto& e : events) {
      if (e.first != type) continue;
      text += (first ? "" : ", ") + e.second;
      first = false;
    }
    text += "]";
  }
  return text + "]";
}

bool ObjectsTest::LoadObjects(const std::string& objectsJson, int version, const std::string& gen8Members) {
  const bool loaded = Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "version": )" + std::to_string(version) +
                           gen8Members + R"(}, {"tag": "OBJT", "objects": )" + objectsJson + "}]}");
  if (loaded) ObjectLists_Build();
  return loaded;
}

CInstance* ObjectsTest::Place(int32_t objectIndex, float x, float y, float depth) {
  auto* instance = new CInstance(x, y, nextId++, objectIndex, true);
  GC_AddRoot(instance);
  instance->depth = instance->sortedDepth = depth;
  Room_InsertByDepth(&room.active, instance, depth);
  return instance;
}
