// The cameras' record of saved games, field by field in little-endian
// through the buffer's typed writes.
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Script/Script_Reference.h"
#include "Files/Script/Table/Script_Main.h"

namespace {

// Writes every camera of the table to a saved-game buffer and refills the table from such a
// record. Both directions go through the same lookup lists of matrices and float fields, so the
// order in those lists is part of the record's layout. Loading destroys the present cameras first,
// then checks the bytes left before each slot and each camera, and hands every accepted camera to
// the manager under its recorded id.
constexpr int kMatrixCount = 6;
// 448 bytes: the id 4, six matrices 384, nine floats 36, the target 4, three scripts 12, two flags
// 8. It has to change together with WriteCamera and ReadCamera, as the load checks it once per
// camera.
constexpr int64_t kRecordBytes = 4 + kMatrixCount * 16 * 4 + 9 * 4 + 4 + 3 * 4 + 2 * 4;

void WriteS32(IBuffer* buffer, int32_t n) {
  RValue value = RValue_MakeReal(static_cast<double>(n));
  buffer->Write(BUFFER_S32, &value);
}

void WriteF32(IBuffer* buffer, float f) {
  RValue value = RValue_MakeReal(static_cast<double>(f));
  buffer->Write(BUFFER_F32, &value);
}

int32_t ReadS32(IBuffer* buffer) {
  ScopedRValue value;
  buffer->Read(BUFFER_S32, value.value());
  return RValue_ToInt32(value.value());
}

float ReadF32(IBuffer* buffer) {
  ScopedRValue value;
  buffer->Read(BUFFER_F32, value.value());
  return static_cast<float>(RValue_ToReal(value.value()));
}

// A method value has no index to save.
int32_t ScriptIndex(const RValue* script) {
  // An invalid reference is saved as -1 too, so such a script loads as none.
  if (RValue_Kind(script) == RVK_OBJECT || !Script_IsReference(script)) return -1;
  return RValue_ToInt32(script);
}

float* Matrices(CViewCamera* c, int n) {
  float* const all[kMatrixCount] = {c->projection,  c->view,        c->viewProjection,
                                    c->inverseProjection, c->inverseView, c->inverseViewProjection};
  return all[n];
}

float* Fields(CViewCamera* c, int n) {
  float* const all[9] = {&c->viewX, &c->viewY, &c->viewWidth, &c->viewHeight, &c->speedX,
                         &c->speedY, &c->borderX, &c->borderY, &c->angle};
  return all[n];
}

void WriteCamera(IBuffer* buffer, CViewCamera* camera) {
  WriteS32(buffer, camera->id);
  for (int m = 0; m < kMatrixCount; ++m)
    for (int i = 0; i < 16; ++i) WriteF32(buffer, Matrices(camera, m)[i]);
  for (int f = 0; f < 9; ++f) WriteF32(buffer, *Fields(camera, f));
  WriteS32(buffer, camera->target);
  WriteS32(buffer, ScriptIndex(&camera->beginScript));
  WriteS32(buffer, ScriptIndex(&camera->endScript));
  WriteS32(buffer, ScriptIndex(&camera->updateScript));
  WriteS32(buffer, camera->axisAligned ? 1 : 0);
  WriteS32(buffer, camera->dirty ? 1 : 0);
}

// The id is taken as it comes and the caller checks it. The room-copy and keep flags are not in
// the record, so a loaded camera has both false.
void ReadCamera(IBuffer* buffer, CViewCamera* camera) {
  camera->id = ReadS32(buffer);
  for (int m = 0; m < kMatrixCount; ++m)
    for (int i = 0; i < 16; ++i) Matrices(camera, m)[i] = ReadF32(buffer);
  for (int f = 0; f < 9; ++f) *Fields(camera, f) = ReadF32(buffer);
  camera->target = ReadS32(buffer);
  RValue_SetReal(&camera->beginScript, ReadS32(buffer));
  RValue_SetReal(&camera->endScript, ReadS32(buffer));
  RValue_SetReal(&camera->updateScript, ReadS32(buffer));
  camera->axisAligned = ReadS32(buffer) != 0;
  camera->dirty = ReadS32(buffer) != 0;
}

void DestroyAll() {
  for (int32_t slot = 0; slot < CameraManager_Capacity(); ++slot)
    if (CViewCamera* camera = CameraManager_AtSlot(slot)) CameraManager_Destroy(camera->id);
}

}  // namespace

void CameraManager_Serialise(IBuffer* buffer) {
  const int32_t capacity = CameraManager_Capacity();
  WriteS32(buffer, capacity);
  for (int32_t slot = 0; slot < capacity; ++slot) {
    CViewCamera* camera = CameraManager_AtSlot(slot);
    WriteS32(buffer, camera ? 1 : 0);
    if (camera) WriteCamera(buffer, camera);
  }
}

// The record comes from outside: nothing is read that the bytes left cannot
// hold, and a camera is stored only inside the table the record describes.
bool CameraManager_Deserialise(IBuffer* buffer) {
  DestroyAll();
  if (buffer->BytesLeft() < 4) return false;
  const int32_t capacity = ReadS32(buffer);
  // Each slot takes at least 4 bytes, which bounds the count before the loop; the 64-bit product
  // cannot overflow.
  if (capacity < 0 || int64_t{capacity} * 4 > buffer->BytesLeft()) return false;
  for (int32_t slot = 0; slot < capacity; ++slot) {
    if (buffer->BytesLeft() < 4) return false;
    if (ReadS32(buffer) == 0) continue;
    if (buffer->BytesLeft() < kRecordBytes) return false;
    auto* camera = new CViewCamera();
    ReadCamera(buffer, camera);
    // An id of -1 passes and lets the table choose a slot. The camera is not in the table yet, so
    // a refused one is deleted here.
    if (camera->id < -1 || camera->id >= capacity) {
      delete camera;
      return false;
    }
    CameraManager_StoreAt(camera, camera->id);
  }
  return true;
}
