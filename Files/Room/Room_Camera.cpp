// The camera manager: the table of cameras by slot, the free-slot search,
// the cameras bound to the current room's views, the copies rooms make,
// the room-start clean-up and the instance camera scripts run as.
#include "Files/Room/Room_Camera.h"

#include <algorithm>
#include <vector>

#include "Files/GC/GC.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_CameraProxy.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Record.h"

int32_t g_DefaultCameraId = -1;

namespace {
using ResetHookFn = void (*)();
// Constant-initialised, so a hook set while other files' globals are still being constructed is
// not overwritten later.
constinit ResetHookFn s_resetHook = nullptr;

constexpr int kBoundCount = 1 + ROOM_VIEW_COUNT;

// The table owns the cameras; active and bound only borrow them, so Unbind clears both when a
// single camera is destroyed. Store makes a camera's id equal to its slot, and cached is the slot
// last stored or found by a table scan.
struct CViewCameraManager {
  CViewCamera* active = nullptr;
  CInstance* scriptInstance = nullptr;
  std::vector<CViewCamera*> table;  // capacity starts at 1 and doubles
  CViewCamera* bound[kBoundCount] = {};  // [0] the default camera, [1 + i] view i's
  int32_t firstSearched = 0;
  int32_t cached = -1;
};

CViewCameraManager s_manager;

// The slot must already exist in the table; what it held is overwritten without being deleted.
void Store(CViewCamera* camera, size_t slot) {
  s_manager.table[slot] = camera;
  camera->id = static_cast<int32_t>(slot);
  s_manager.cached = camera->id;
}

// The first empty slot from the first searched slot on, the table doubled
// when there is none.
size_t FreeSlot() {
  std::vector<CViewCamera*>& table = s_manager.table;
  const size_t first = static_cast<size_t>(s_manager.firstSearched);
  for (size_t i = first; i < table.size(); ++i)
    if (!table[i]) return i;
  const size_t slot = table.size() > first ? table.size() : first;
  // With a full table of 4 searched from 0, slot 4 is taken and the table grows to 8. If the
  // search starts beyond the end, say at 5 in a table of 2, the capacity goes from 4 to 8 so that
  // slot 5 fits.
  size_t capacity = table.empty() ? 1 : table.size() * 2;
  while (capacity <= slot) capacity *= 2;
  table.resize(capacity, nullptr);
  return slot;
}

void ReleaseScriptInstance() {
  GC_RemoveRoot(s_manager.scriptInstance);
  s_manager.scriptInstance = nullptr;
}

void Unbind(const CViewCamera* camera) {
  if (s_manager.active == camera) s_manager.active = nullptr;
  for (CViewCamera*& bound : s_manager.bound)
    if (bound == camera) bound = nullptr;
}

void Delete(CViewCamera* camera) {
  Camera_ReleaseScripts(camera);
  delete camera;
}

}  // namespace

CViewCamera* CameraManager_GetActiveCamera() { return s_manager.active; }

CViewCamera* CameraManager_GetCamera(int32_t id) {
  const int32_t cached = s_manager.cached;
  if (cached >= 0 && static_cast<size_t>(cached) < s_manager.table.size()) {
    CViewCamera* camera = s_manager.table[static_cast<size_t>(cached)];
    // The id is checked because the cached slot may hold another camera than the one asked for; on
    // a mismatch the bound cameras are tried, and the scan of the whole table comes last.
    if (camera && camera->id == id) return camera;
  }
  for (CViewCamera* camera : s_manager.bound)
    if (camera && camera->id == id) return camera;
  const int32_t slot = CameraManager_IndexOf(id);
  if (slot < 0) return nullptr;
  s_manager.cached = slot;
  return s_manager.table[static_cast<size_t>(slot)];
}

int32_t CameraManager_IndexOf(int32_t id) {
  if (id == -1) return -1;
  for (size_t i = 0; i < s_manager.table.size(); ++i)
    if (s_manager.table[i] && s_manager.table[i]->id == id) return static_cast<int32_t>(i);
  return -1;
}

CViewCamera* CameraManager_SetActive(int32_t id) {
  // An unknown id leaves no camera active.
  s_manager.active = CameraManager_GetCamera(id);
  return s_manager.active;
}

CViewCamera* CameraManager_Create() {
  auto* camera = new CViewCamera();
  Store(camera, FreeSlot());
  return camera;
}

CViewCamera* CameraManager_CreateFromRoomView(const uint8_t* e) {
  CViewCamera* camera = CameraManager_Create();
  camera->viewX = static_cast<float>(RoomRecord_I32(e, 4));
  camera->viewY = static_cast<float>(RoomRecord_I32(e, 8));
  camera->viewWidth = static_cast<float>(RoomRecord_I32(e, 12));
  camera->viewHeight = static_cast<float>(RoomRecord_I32(e, 16));
  camera->borderX = static_cast<float>(RoomRecord_I32(e, 36));
  camera->borderY = static_cast<float>(RoomRecord_I32(e, 40));
  camera->speedX = static_cast<float>(RoomRecord_I32(e, 44));
  camera->speedY = static_cast<float>(RoomRecord_I32(e, 48));
  camera->angle = 0;
  camera->target = RoomRecord_I32(e, 52);
  // The matrices are built around the centre of the view, not its corner: x 100 and width 640 give
  // 420.
  Camera_BuildOrthoMatrices(camera, camera->viewX + camera->viewWidth / 2, camera->viewY + camera->viewHeight / 2);
  return camera;
}

CViewCamera* CameraManager_Duplicate(int32_t id) {
  const CViewCamera* source = CameraManager_GetCamera(id);
  if (!source) return nullptr;
  // Creating may enlarge the table, but that moves pointers and not cameras, so source stays
  // valid.
  CViewCamera* camera = CameraManager_Create();
  camera->viewX = source->viewX, camera->viewY = source->viewY;
  camera->viewWidth = source->viewWidth, camera->viewHeight = source->viewHeight;
  camera->speedX = source->speedX, camera->speedY = source->speedY;
  camera->borderX = source->borderX, camera->borderY = source->borderY;
  camera->angle = source->angle;
  camera->target = source->target;
  Camera_SetBeginScript(camera, &source->beginScript);
  Camera_SetEndScript(camera, &source->endScript);
  Camera_SetUpdateScript(camera, &source->updateScript);
  // The matrices are copied, not rebuilt from the view fields, so ones set directly carry over.
  Camera_SetViewMatrix(camera, source->view);
  Camera_SetProjMatrix(camera, source->projection);
  // Set whatever the source says; with keep false, CameraManager_RoomStart destroys the copy if
  // its slot is in the searched range.
  camera->roomCopy = true;
  camera->keep = source->keep;
  return camera;
}

void CameraManager_Destroy(int32_t id) {
  const int32_t slot = CameraManager_IndexOf(id);
  if (slot < 0) return;
  CViewCamera* camera = s_manager.table[static_cast<size_t>(slot)];
  // The camera leaves the bindings, the table and the cache before it is deleted, so a lookup
  // cannot return it; the rebinding at the end then gives null to a view that still names its id.
  Unbind(camera);
  s_manager.table[static_cast<size_t>(slot)] = nullptr;
  if (s_manager.cached == slot) s_manager.cached = -1;
  Delete(camera);
  CameraManager_BindViews();
}

void CameraManager_StoreAt(CViewCamera* camera, int32_t slot) {
  if (!camera) return;
  if (slot < 0) {
    Store(camera, FreeSlot());
    return;
  }
  std::vector<CViewCamera*>& table = s_manager.table;
  const size_t at = static_cast<size_t>(slot);
  // Makes room for the slot and some after it: slot 10 in a table of 4 gives max(8, 26) = 26
  // slots.
  if (at >= table.size()) table.resize(std::max(2 * table.size(), at + 16), nullptr);
  if (CViewCamera* existing = table[at]; existing && existing != camera) CameraManager_Destroy(existing->id);
  Store(camera, at);
}

// FreeSlot and CameraManager_RoomStart both begin at this mark, so gaps below it are not refilled
// and cameras in lower slots survive the room-start clean-up.
void CameraManager_SearchFromCached() { s_manager.firstSearched = s_manager.cached < 0 ? 0 : s_manager.cached; }

void CameraManager_BindViews() {
  if (!g_CurrentRoom) return;
  s_manager.bound[0] = CameraManager_GetCamera(g_DefaultCameraId);
  for (int i = 0; i < ROOM_VIEW_COUNT; ++i) s_manager.bound[1 + i] = CameraManager_GetCamera(g_CurrentRoom->views[i].camera);
}

void CameraManager_RoomStart() {
  ReleaseScriptInstance();
  std::vector<CViewCamera*>& table = s_manager.table;
  // Destroying empties slots but does not resize the table, so the loop can go on by index.
  for (size_t i = static_cast<size_t>(s_manager.firstSearched); i < table.size(); ++i)
    if (table[i] && table[i]->roomCopy && !table[i]->keep) CameraManager_Destroy(table[i]->id);
  // Comes after the loop, because each CameraManager_Destroy binds the views again.
  for (CViewCamera*& bound : s_manager.bound) bound = nullptr;
}

void CameraManager_EnsureScriptInstance() {
  if (!s_manager.scriptInstance) {
    s_manager.scriptInstance = new CInstance(0, 0, 0, Object_GetInternalIndex(), false);
    GC_AddRoot(s_manager.scriptInstance);
  }
  CameraManager_BindViews();
}

CInstance* CameraManager_GetScriptInstance() { return s_manager.scriptInstance; }

void CameraManager_SetResetHook(void (*reset)()) { s_resetHook = reset; }

void CameraManager_Reset() {
  // Deleted directly rather than through CameraManager_Destroy, which would bind the views again
  // for each camera.
  for (CViewCamera*& camera : s_manager.table) {
    if (camera) Delete(camera);
    camera = nullptr;
  }
  s_manager.table.clear();
  for (CViewCamera*& bound : s_manager.bound) bound = nullptr;
  s_manager.active = nullptr;
  ReleaseScriptInstance();
  s_manager.cached = -1;
  s_manager.firstSearched = 0;
  g_DefaultCameraId = -1;
  // Last, so the hook finds the manager already empty.
  if (s_resetHook) s_resetHook();
}

int32_t CameraManager_Count() {
  int32_t count = 0;
  for (CViewCamera* camera : s_manager.table) count += camera ? 1 : 0;
  return count;
}

// Counts empty slots too: five cameras created from an empty table give 8 here and 5 from
// CameraManager_Count.
int32_t CameraManager_Capacity() { return static_cast<int32_t>(s_manager.table.size()); }

CViewCamera* CameraManager_AtSlot(int32_t slot) {
  return slot >= 0 && static_cast<size_t>(slot) < s_manager.table.size() ? s_manager.table[static_cast<size_t>(slot)]
                                                                          : nullptr;
}
