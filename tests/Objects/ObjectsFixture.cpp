// The handlers this binary lists and the fixture around them.
#include "Objects/ObjectsFixture.h"

#include "Common/RunnerState.h"
#include "Files/GC/GC.h"
#include "Files/Networking/Async_Event.h"
#include "Files/Room/Room_State.h"

// Lists the compiled event handlers of this binary and surrounds each test with a fresh state.
// SetUp resets the handler records and makes the fixture's own room current; a test then builds
// its objects with LoadObjects and puts instances into that room with Place. Handler names turn
// into code indices through Code, and Event and Events wrap those as the JSON that LoadObjects
// takes. TearDown empties the room and resets the run state before the loader's own teardown.
QZ_LOGGED_HANDLER(vrs_Object_objA_Create_0)
QZ_LOGGED_HANDLER(vrs_Object_objB_Create_0)
QZ_LOGGED_HANDLER(vrs_Object_objC_Create_0)
QZ_LOGGED_HANDLER(vrs_Object_objA_Destroy_0)
QZ_LOGGED_HANDLER(vrs_Object_objA_CleanUp_0)
QZ_LOGGED_HANDLER(vrs_Object_objA_Alarm_0)
QZ_LOGGED_HANDLER(vrs_Object_objA_Alarm_3)
QZ_LOGGED_HANDLER(vrs_Object_objA_Step_0)
QZ_LOGGED_HANDLER(vrs_Object_objA_Step_1)
QZ_LOGGED_HANDLER(vrs_Object_objB_Step_0)
QZ_LOGGED_HANDLER(vrs_Object_objA_Collision_objB)
QZ_LOGGED_HANDLER(vrs_Object_objA_Collision_objC)
QZ_LOGGED_HANDLER(vrs_Object_objA_Other_0)
QZ_LOGGED_HANDLER(vrs_Object_objA_Other_1)
QZ_LOGGED_HANDLER(vrs_Object_objA_Other_5)
QZ_LOGGED_HANDLER(vrs_Object_objA_Other_10)
QZ_LOGGED_HANDLER(vrs_Object_objA_Other_13)
QZ_LOGGED_HANDLER(vrs_Object_objA_Other_40)
QZ_LOGGED_HANDLER(vrs_Object_objA_Other_41)
QZ_LOGGED_HANDLER(vrs_Object_objA_Other_50)
QZ_LOGGED_HANDLER(vrs_Object_objA_Other_62)
QZ_LOGGED_HANDLER(vrs_Object_objA_Other_65)
QZ_LOGGED_HANDLER(vrs_Object_objA_Other_75)
QZ_LOGGED_HANDLER(vrs_Object_objA_Other_76)

void ObjectsTest::SetUp() {
  LoaderTest::SetUp();
  Handlers_Reset();
  Common_SetCurrentRoom(&room);
}

// The instances go with the collector's shutdown, after the table (or a
// test deleted them); the room forgets them, so that its teardown does not
// walk them.
void ObjectsTest::TearDown() {
  Http_FreeAllRequests();
  room.active = CRoomInstanceList{};
  room.deactivated = CRoomInstanceList{};
  ResetRunState();  // no room current, none pending, no event, no error
  LoaderTest::TearDown();
}

int32_t ObjectsTest::Code(const char* handler) { return GameJson_Code(handler); }

std::string ObjectsTest::Event(int32_t subtype, const char* handler) { return GameJson_Event(subtype, handler); }

std::string ObjectsTest::Events(const std::vector<std::pair<int32_t, std::string>>& events) {
  return GameJson_Events(events);
}

bool ObjectsTest::LoadObjects(const std::string& objectsJson, int version, const std::string& gen8Members) {
  // gen8Members goes in straight after the version number, so a non-empty value has to begin with
  // a comma, as in: , "key": 1.
  const bool loaded = Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "version": )" + std::to_string(version) +
                           gen8Members + R"(}, {"tag": "OBJT", "objects": )" + objectsJson + "}]}");
  // A failed load skips the build, and the caller gets false.
  if (loaded) ObjectLists_Build();
  return loaded;
}

CInstance* ObjectsTest::Place(int32_t objectIndex, float x, float y, float depth) {
  // Ids count up from 100000, so two instances of one test do not share an id.
  auto* instance = new CInstance(x, y, nextId++, objectIndex, true);
  GC_AddRoot(instance);
  // Both depths are set before the insertion, so the instance agrees with the depth it is sorted
  // by.
  instance->depth = instance->sortedDepth = depth;
  Room_InsertByDepth(&room.active, instance, depth);
  return instance;
}
