// Camera scripts: who they run as, what event object they see, the proxy
// that keeps method values alive, and cameras their own scripts destroy.
#include "Cameras/CameraFixture.h"
#include "Common/RunnerState.h"
#include "Files/Code/Code_Method.h"
#include "Files/Event/Event_State.h"
#include "Files/Room/Room_CameraProxy.h"

namespace {

// Loads the scripts after the base fixture is up, so that a plain number such as 1 can name a
// script in these tests.
class CameraScriptTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    LoadScripts();
  }
  // Each call creates a separate method object around the recording script. Stored in a camera, it
  // takes the object path, unlike a script index, which is only a number.
  static RValue Method() {
    RValue method = RValue_MakeUnset();
    Method_Create(&method, vrs_Script_CameraNote, nullptr);
    return method;
  }
};

TEST_F(CameraScriptTest, ScriptsRunAsTheScriptInstanceWithTheCameraAsEventObject) {
  ScopedSwitch currentEventObject(g_CurrentEventObject);
  // The instance has to exist before any script runs. Without it scripts run as the global object,
  // as the next test shows.
  CameraManager_EnsureScriptInstance();
  CInstance* instance = CameraManager_GetScriptInstance();
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->x, 0.0f);
  CameraManager_Create();
  CViewCamera* camera = CameraManager_Create();  // an id that is not 0
  RValue index = RValue_MakeReal(1);
  RValue method = Method();
  Camera_SetBeginScript(camera, &index);
  Camera_SetEndScript(camera, &method);
  // A value that is not the camera's id, so the test can tell the id set during the call from the
  // value put back after it.
  currentEventObject.Set(7);
  EXPECT_TRUE(Camera_RunBeginScript(camera));
  EXPECT_TRUE(Camera_RunEndScript(camera));
  EXPECT_EQ(g_CurrentEventObject, 7) << "restored";
  ASSERT_EQ(g_CameraScriptCalls.size(), 2u);
  for (const CameraScriptCall& call : g_CameraScriptCalls) {
    EXPECT_EQ(call.self, instance);
    EXPECT_EQ(call.eventObject, camera->id);
  }
  EXPECT_EQ(g_CameraScriptCalls[0].other, instance) << "a script index runs with the instance as other too";

  {
    // The mode lasts for this block only, and the switch restores it at the closing brace.
    const ScopedSwitch scriptObjects(g_ScriptObjectMode, true);
    EXPECT_TRUE(Camera_RunBeginScript(camera));
    EXPECT_EQ(g_CameraScriptCalls.back().self, g_GlobalObject)
        << "script-object mode runs indices as the global object";
    EXPECT_TRUE(Camera_RunEndScript(camera));
    EXPECT_EQ(g_CameraScriptCalls.back().self, instance) << "methods still run as the instance";
  }

  // No script, a null script and a null camera each answer false without calling anything, so the
  // count stays at the four calls made above.
  RValue none = RValue_MakeReal(-1);
  Camera_SetBeginScript(camera, &none);
  EXPECT_FALSE(Camera_RunBeginScript(camera));
  EXPECT_FALSE(Camera_RunScript(camera, nullptr));
  EXPECT_FALSE(Camera_RunBeginScript(nullptr));
  EXPECT_EQ(g_CameraScriptCalls.size(), 4u);
}

TEST_F(CameraScriptTest, BeforeTheFirstRoomScriptsRunAsTheGlobalObject) {
  CViewCamera* camera = CameraManager_Create();
  RValue index = RValue_MakeReal(1);
  Camera_SetUpdateScript(camera, &index);
  Camera_Update(camera);
  ASSERT_EQ(g_CameraScriptCalls.size(), 1u);
  EXPECT_EQ(g_CameraScriptCalls[0].self, g_GlobalObject);
}

TEST_F(CameraScriptTest, TheProxyKeepsAStoredMethodAliveWhileTheCameraHoldsIt) {
  CViewCamera* camera = CameraManager_Create();
  RValue index = RValue_MakeReal(1);
  Camera_SetUpdateScript(camera, &index);
  EXPECT_EQ(camera->proxy, nullptr) << "numbers need no proxy";
  RValue method = Method();
  // Kept as a bare address to look up in the collector's register. It holds no reference and is
  // not dereferenced, so it may be asked about after the object has gone.
  QZObjectBase* function = method.obj;
  Camera_SetUpdateScript(camera, &method);
  Camera_GCProxy* proxy = camera->proxy;
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(proxy->m_camera, camera);
  // The local method value does not protect its object from the collector. If the proxy failed to
  // report it, the function would be gone after this pass.
  GC_Collect(4);
  EXPECT_TRUE(Registered(function)) << "held by the camera only";

  CViewCamera* copy = CameraManager_Duplicate(camera->id);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->updateScript.obj, function);
  EXPECT_NE(copy->proxy, nullptr) << "the copy keeps the method alive on its own";
  Camera_GCProxy* copyProxy = copy->proxy;
  // Destroying the camera detaches its proxy but does not free it. The proxy can therefore still
  // be read on the next line, before the collection that removes it.
  CameraManager_Destroy(camera->id);
  EXPECT_EQ(proxy->m_camera, nullptr) << "detached";
  GC_Collect(4);
  EXPECT_FALSE(Registered(proxy));
  // The copy's own proxy is now the only thing keeping the function alive.
  EXPECT_TRUE(Registered(function));

  RValue none = RValue_MakeReal(-1);
  // Replacing the script drops the last hold on the function, so the next collection may take it.
  Camera_SetUpdateScript(copy, &none);
  GC_Collect(4);
  EXPECT_FALSE(Registered(function));
  EXPECT_TRUE(Registered(copyProxy)) << "the proxy stays with its camera";
}

TEST_F(CameraScriptTest, ACameraItsOwnScriptDestroysIsLeftAlone) {
  CameraManager_EnsureScriptInstance();
  CViewCamera* camera = CameraManager_Create();
  // The id is copied out because the camera pointer is dead once the script has run.
  const int32_t id = camera->id;
  RValue method = Method();
  Camera_SetUpdateScript(camera, &method);
  // Asks for a rebuild, so an update that carried on after its script would have work to do on a
  // destroyed camera.
  camera->dirty = true;
  g_CameraScriptHook = [id] { CameraManager_Destroy(id); };
  Camera_Update(camera);
  EXPECT_EQ(CameraManager_GetCamera(id), nullptr);
  EXPECT_EQ(g_CameraScriptCalls.size(), 1u);

  camera = CameraManager_Create();
  RValue index = RValue_MakeReal(1);
  Camera_SetBeginScript(camera, &index);
  // The same destruction by way of the script function camera_destroy instead of a direct call to
  // the manager. The id is captured by value, so the hook does not touch the camera.
  g_CameraScriptHook = [id = camera->id] { Real("camera_destroy(" + std::to_string(id) + ")"); };
  // The answer tells whether a script ran, so it is true even though the camera no longer exists.
  EXPECT_TRUE(Camera_RunBeginScript(camera));
  EXPECT_EQ(CameraManager_Count(), 0);
}

}  // namespace
