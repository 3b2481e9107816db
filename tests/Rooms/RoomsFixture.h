// Rooms under test: files the writer makes, read by the real loader, with
// rooms in play copied from their definitions; and rooms built in memory
// over the collector fixture. Rooms in play go before the collector, their
// instances with them.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "Common/HandlerLog.h"
#include "Common/RunnerState.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Room/Room_IdTable.h"
#include "Files/Room/Room_Instances.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Room_RTree.h"
#include "Files/Room/Room_State.h"
#include "Files/Run/Run_Commands.h"
#include "Files/Run/Frame/Run_Loop.h"
#include "Files/Run/Run_Room.h"
#include "Instance/InstanceFixture.h"
#include "Runner/RunnerTest.h"

// The general-information chunk a room file starts with.
inline constexpr const char* kHeader = R"({"tag": "GEN8", "name": "T", "major": 2})";

// A script that does nothing.
inline RValue* Nothing(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) { return result; }

// The instances of a list, head first.
inline std::vector<CInstance*> ListOrder(const CRoomInstanceList& list) {
  std::vector<CInstance*> order;
  for (CInstance* at = list.head; at; at = at->roomNext) order.push_back(at);
  return order;
}

// The filed instances whose boxes overlap the rectangle, in the order the
// spatial index visits them.
inline std::vector<CInstance*> Index_Found(int left, int top, int right, int bottom) {
  std::vector<CInstance*> found;
  RTree_Search(left, top, right, bottom,
               [](CInstance* i, void* c) {
                 static_cast<std::vector<CInstance*>*>(c)->push_back(i);
                 return true;
               },
               &found);
  return found;
}

// The element order of a layer.
inline std::vector<CRoomLayerElement*> ElementOrder(const CRoomLayer* layer) {
  std::vector<CRoomLayerElement*> order;
  for (CRoomLayerElement* e = layer->elements.first; e; e = e->next) order.push_back(e);
  return order;
}

inline std::vector<CRoomLayer*> LayerOrder(const CRoomDef* room) {
  std::vector<CRoomLayer*> order;
  for (CRoomLayer* l = room->layers.first; l; l = l->next) order.push_back(l);
  return order;
}

// The runner-wide instance state every room test leaves as it found it.
inline void ResetInstanceState() {
  Common_SetCurrentRoom(nullptr);
  InstanceList_Clear(&g_ActivationQueue);
  InstanceList_Clear(&g_ObjectChangeList);
  InstanceList_Clear(&g_DepthChangedInstances);
  g_ActiveListsDirty = g_InactiveListsDirty = false;
  g_AllInstancesInTree = false;
  g_RoomPendingPurgeCount = 0;
  RTree_Destroy();
}

// Rooms read from writer-made files.
class RoomFileTest : public LoaderTest {
 protected:
  void TearDown() override {
    for (CRoomDef* room : m_play) delete room;
    m_play.clear();
    ResetInstanceState();
    LoaderTest::TearDown();
    for (CObjectDef& def : m_objects) Object_Register(def.objectIndex, nullptr);
    Instance_ResetPrototype();
    Layer_ResetIds();
  }

  // A file of a general-information chunk and a room chunk.
  bool LoadRooms(const std::string& rooms, const std::string& header = R"("major": 2)") {
    return Load(R"({"chunks": [{"tag": "GEN8", "name": "T", )" + header + R"(}, {"tag": "ROOM", "rooms": [)" + rooms +
                "]}]}");
  }

  // The room in play copied from the definition, made current.
  CRoomDef* Enter(int32_t index) {
    auto* room = new CRoomDef();
    m_play.push_back(room);
    Common_SetCurrentRoom(room);
    Room_CopyFrom(room, Room_Get(index), false, true);
    return room;
  }

  CObjectDef& NewObject(int32_t index, uint32_t flags = OBJECTDEF_DEFAULT_FLAGS) {
    CObjectDef& def = m_objects.emplace_back();
    def.objectIndex = index;
    def.flags = flags;
    Object_Register(index, &def);
    return def;
  }

  std::vector<CRoomDef*> m_play;
  std::deque<CObjectDef> m_objects;
};

// Rooms built in memory, over the collector.
class RoomMemoryTest : public InstanceTest {
 protected:
  void SetUp() override {
    InstanceTest::SetUp();
    room = new CRoomDef();
    Common_SetCurrentRoom(room);
  }
  void TearDown() override {
    delete room;
    ResetInstanceState();
    Layer_ResetIds();
    m_dataVersion2.Set(false);
    InstanceTest::TearDown();
  }

  // A new instance in play at that depth.
  CInstance* Add(int32_t objectIndex, int32_t depth, float x = 0, float y = 0) {
    return Room_AddInstanceAtDepth(room, x, y, depth, objectIndex);
  }

  CRoomDef* room = nullptr;
  ScopedSwitch<bool> m_dataVersion2{g_DataVersion2};
};
