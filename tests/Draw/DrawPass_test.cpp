// The room pass and the draw-event passes: the layer walk from the farthest
// layer with each layer's scripts around its instances, the shortcut of a
// pass with no candidate or a single one, the forced depth, the passes of
// every view, and the legacy draw of rooms without layers.
#include <algorithm>

#include "Draw/DrawFixture.h"

namespace {

// The calls of one event number (handlers and layer scripts).
std::vector<std::string> CallsOf(int32_t number) {
  std::vector<std::string> out;
  for (const HandlerCall& c : g_HandlerCalls) {
    if (c.type == EV_DRAW && c.number == number) out.push_back(c.handler);
  }
  return out;
}

// Three layers: a background at 300, the instance 100001 at 100 and the
// instance 100002 at 0; ids 12, 10, 11.
std::string ThreeLayers(int32_t second = kObjDrawn) {
  return R"("instances": [)" + GameJson_Instance(kObjDrawn, 100001) + ", " + GameJson_Instance(second, 100002) +
         R"(], "layers": [
      {"name": "Near", "id": 11, "type": "instances", "depth": 0, "instances": [100002]},
      {"name": "Middle", "id": 10, "type": "instances", "depth": 100, "instances": [100001]},
      {"name": "Far", "id": 12, "type": "background", "depth": 300, "background": {"colour": 255}}])";
}

class DrawPassTest : public DrawTest {
 protected:
  void GiveAllScripts() {
    for (int32_t id : {10, 11, 12}) GiveScripts(Layer(id));
  }
};

TEST_F(DrawPassTest, LayersDrawFromTheFarthestWithTheirScriptsAroundThem) {
  Start(ThreeLayers());
  GiveAllScripts();
  Frame();
  EXPECT_EQ(CallsOf(EV_DRAW_NORMAL), (std::vector<std::string>{"begin@12", "end@12", "begin@10", "objDrawn_Draw_0",
                                                               "end@10", "begin@11", "objDrawn_Draw_0", "end@11"}));
  std::vector<int32_t> drawn, layerOfScriptSelf;
  for (const HandlerCall& c : g_HandlerCalls) {
    if (c.number != EV_DRAW_NORMAL) continue;
    if (c.handler == "objDrawn_Draw_0") drawn.push_back(c.self);
    // A script runs as the layer-script instance, which carries the layer.
    if (c.handler.rfind("begin@", 0) == 0) layerOfScriptSelf.push_back(c.other);
  }
  EXPECT_EQ(drawn, (std::vector<int32_t>{100001, 100002}));
  EXPECT_EQ(layerOfScriptSelf, (std::vector<int32_t>{12, 10, 11}));
  ASSERT_NE(Layer_GetScriptInstance(), nullptr);
  EXPECT_EQ(Layer_GetScriptInstance()->layerId, -1) << "the layer id goes back after the script";
}

TEST_F(DrawPassTest, APassWithoutCandidatesOrWithOneRunsOnlyWhatItMust) {
  // The second instance has no draw event: objDrawn's only instance is
  // the single candidate.
  Start(ThreeLayers(kObjPlain));
  GiveAllScripts();
  Layer_DiscardScriptInstance();
  Frame();
  // No object has a pre-draw event: the pass runs nothing at all.
  EXPECT_TRUE(CallsOf(EV_DRAW_PRE).empty());
  // Draw begin comes before any layer script made the script instance:
  // only the candidate's layer runs its scripts.
  EXPECT_EQ(CallsOf(EV_DRAW_BEGIN), (std::vector<std::string>{"begin@10", "objDrawn_Draw_72", "end@10"}));
  // From the layer walk on, the script instance exists: every visible
  // layer's scripts run.
  EXPECT_EQ(CallsOf(EV_DRAW_END), (std::vector<std::string>{"begin@12", "end@12", "begin@10", "objDrawn_Draw_73",
                                                            "end@10", "begin@11", "end@11"}));
  // An invisible layer runs nothing.
  Layer(10)->visible = false;
  g_HandlerCalls.clear();
  Frame();
  EXPECT_EQ(CallsOf(EV_DRAW_END), (std::vector<std::string>{"begin@12", "end@12", "begin@11", "end@11"}));
}

TEST_F(DrawPassTest, TheForcedDepthDrawsEveryLayerAtItInTheSameOrder) {
  Start(ThreeLayers());
  std::vector<std::pair<int32_t, float>> depths;
  // The GUI events are recorded with negated ids.
  Handlers_SetHook("objDrawn_Draw_0",
                   [&](CInstance* self, CInstance*) { depths.push_back({self->id, Draw_GetDepth()}); });
  Handlers_SetHook("objDrawn_Draw_64",
                   [&](CInstance* self, CInstance*) { depths.push_back({-self->id, Draw_GetDepth()}); });
  Frame();
  EXPECT_EQ(depths, (std::vector<std::pair<int32_t, float>>{{100001, 100}, {100002, 0}, {-100001, 100}, {-100002, 0}}));
  depths.clear();
  Layer_SetForcedDepth(true, 500);
  Frame();
  EXPECT_EQ(depths,
            (std::vector<std::pair<int32_t, float>>{{100001, 500}, {100002, 500}, {-100001, 500}, {-100002, 500}}));
}

TEST_F(DrawPassTest, TheRoomPassRunsOncePerViewAndTheWindowPassesOnce) {
  Start(ThreeLayers() + R"(, "flags": 1, "views": [
      {"visible": 1, "width": 160, "height": 120, "port_width": 160, "port_height": 120},
      {"visible": 1, "x": 160, "width": 160, "height": 120, "port_x": 160, "port_width": 160, "port_height": 120},
      {"visible": 0}])");
  Frame();
  const std::vector<std::string> calls = Calls();
  for (const auto& [handler, times] : std::vector<std::pair<std::string, long>>{
           {"objDrawn_Draw_72", 4}, {"objDrawn_Draw_0", 4}, {"objDrawn_Draw_73", 4}, {"objDrawn_Draw_77", 2},
           {"objDrawn_Draw_74", 2}, {"objDrawn_Draw_64", 2}, {"objDrawn_Draw_75", 2}}) {
    EXPECT_EQ(std::count(calls.begin(), calls.end(), handler), times) << handler;
  }
  // The GUI events come in their three passes, each over every instance.
  std::vector<std::string> gui;
  for (const std::string& c : calls) {
    if (c == "objDrawn_Draw_74" || c == "objDrawn_Draw_64" || c == "objDrawn_Draw_75") gui.push_back(c);
  }
  EXPECT_EQ(gui, (std::vector<std::string>{"objDrawn_Draw_74", "objDrawn_Draw_74", "objDrawn_Draw_64",
                                           "objDrawn_Draw_64", "objDrawn_Draw_75", "objDrawn_Draw_75"}));
  EXPECT_EQ(g_ViewCurrent, 0);
}

TEST_F(DrawPassTest, DepthChangesMoveInstancesBetweenDynamicLayers) {
  Start(ThreeLayers());
  Frame();
  CInstance* first = Instance_Find(100001);
  ASSERT_NE(first, nullptr);
  // Nearer than the near layer: a dynamic layer of its own, drawn last.
  first->depth = -50;
  InstanceList_Add(&g_DepthChangedInstances, first);
  UpdateActiveLists();
  ASSERT_NE(first->layerId, 10);
  const CRoomLayer* dynamic = Layer(first->layerId);
  ASSERT_NE(dynamic, nullptr);
  EXPECT_TRUE(dynamic->dynamic);
  EXPECT_EQ(dynamic->depth, -50);
  g_HandlerCalls.clear();
  Frame();
  std::vector<int32_t> drawn;
  for (const HandlerCall& c : g_HandlerCalls) {
    if (c.handler == "objDrawn_Draw_0") drawn.push_back(c.self);
  }
  EXPECT_EQ(drawn, (std::vector<int32_t>{100002, 100001}));
}

// Rooms of older game data have no layers: backgrounds, then instances and
// tiles merged by depth (an instance first at equal depths), foregrounds.
TEST_F(DrawPassTest, ARoomWithoutLayersMergesInstancesAndTilesByDepth) {
  const std::vector<uint32_t> white(16 * 16, 0xFFFFFFFFu);
  const int32_t page = GR_Texture_CreateFromBitmap(16, 16, white.data(), 16 * 16 * 4);
  const std::string tiles = R"(, {"tag": "TPAG", "entries": [{"w": 16, "h": 16, "tw": 16, "th": 16, "fw": 16, "fh": 16,
      "page": )" + std::to_string(page) + R"(}]}, {"tag": "BGND", "backgrounds": [{"name": "b", "page": 0}]})";
  Start(R"("instances": [)" + GameJson_Instance(kObjDrawn, 100001) + R"(], "tiles": [
      {"x": 0, "y": 0, "background": 0, "width": 8, "height": 8, "depth": 20, "id": 10000001},
      {"x": 8, "y": 0, "background": 0, "width": 8, "height": 8, "depth": 10, "id": 10000002},
      {"x": 16, "y": 0, "background": 0, "width": 8, "height": 8, "depth": 5, "id": 10000003}])",
        R"("major": 1)", tiles, R"(, "depth": 10)");
  // The handler's quad goes with no texture: the batch keeps the order.
  Handlers_SetHook("objDrawn_Draw_0", [](CInstance*, CInstance*) {
    auto* v = static_cast<float*>(GR_Batch_Alloc(PR_TRIANGLELIST, nullptr, 16, 3));
    for (int i = 0; i < 12; ++i) v[i] = 0;
    GR_Batch_Flush();
  });
  device().ClearLog();
  Frame();
  // Draws of the tiles' page and of the handler, in order, from the room
  // pass (the application surface's draw onto the window comes after).
  std::vector<std::string> order;
  TextureD3D* tilePage = GR_Texture_Get(page);
  for (const GPUDrawRecord& d : device().draws) {
    if (d.stride == 16) order.push_back("instance");
    if (d.stride == 24 && tilePage && tilePage->device && d.textures[0] == tilePage->device->texture) {
      order.push_back("tiles x" + std::to_string(d.count / 6));
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"tiles x1", "instance", "tiles x2"}));
}

}  // namespace
