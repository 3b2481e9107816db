// Objects loaded from a writer-made object chunk through the real loader,
// with compiled event handlers listed by this binary. Every handler records
// its call (with the current-event values as it sees them) and then runs
// the hook a test installed for it. Instances live in a test-owned room.
#pragma once

#include <string>
#include <vector>

#include "Files/Event/Event_Dispatch.h"
#include "Files/Event/Event_Perform.h"
#include "Files/Event/Event_State.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Room_State.h"
#include "Common/HandlerLog.h"
#include "Runner/RunnerTest.h"

class ObjectsTest : public LoaderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The code index of a listed handler ("objA_Create_0").
  static int32_t Code(const char* handler);
  // {"subtype": s, "code": <index of the handler>} as JSON.
  static std::string Event(int32_t subtype, const char* handler);

  // "events": one list per type up to the highest type given, from
  // (type, event JSON) pairs in order.
  static std::string Events(const std::vector<std::pair<int32_t, std::string>>& events);

  // Loads a file of a GEN8 chunk of that format version (with the extra
  // members given) and an OBJT chunk whose "objects" member is the JSON
  // text given; builds the event lists.
  bool LoadObjects(const std::string& objectsJson, int version = 15, const std::string& gen8Members = "");

  // A rooted instance of the object in the test room at the depth.
  CInstance* Place(int32_t objectIndex, float x = 0, float y = 0, float depth = 0);

  CRoomDef room;
  int32_t nextId = 100000;
};
