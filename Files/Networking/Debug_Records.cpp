// The records of the debugger link's replies: values, instances, structs,
// globals, the room's instances, data structures, buffers and surfaces.
#include <cstring>

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/DS/DS_Grid.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Priority.h"
#include "Files/DS/DS_Queue.h"
#include "Files/DS/DS_Registry.h"
#include "Files/DS/DS_Stack.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/GC/GC_State.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_FunctionsM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Networking/Debug_Link.h"
#include "Files/Networking/Debug_Packet.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_IdTable.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// The stream write grows a buffer to the exact end: a reply grown that way
// field by field would copy itself once per field. It doubles instead.
void Reserve(IBuffer* b, int64_t n) {
  const int64_t end = int64_t(b->Position()) + n;
  if (end <= b->Size()) return;
  int64_t grown = b->Size() > 0 ? b->Size() : 64;
  while (grown < end) grown *= 2;
  if (grown > 0x7FFFFFF0) grown = end;
  b->Resize(static_cast<int32_t>(grown));
}

template <typename T>
void Put(IBuffer* b, T v) {
  Reserve(b, sizeof v);
  b->WriteBytes(&v, sizeof v, 1);
}

// A u32 placeholder whose count is written once it is known.
class CCountPatch {
 public:
  explicit CCountPatch(IBuffer* b) : m_buffer(b), m_at(b->Position()) { Put<uint32_t>(b, 0); }
  void Write(uint32_t count) {
    const int32_t end = m_buffer->Position();
    m_buffer->Seek(0, m_at);
    Put<uint32_t>(m_buffer, count);
    m_buffer->Seek(0, end);
  }

 private:
  IBuffer* m_buffer;
  int32_t m_at;
};

bool Skipped(const RValue* v) { return RValue_Kind(v) == RVK_UNSET; }

// The prototype all instances share and method structs hold no variables of
// the struct's own for the IDE.
bool IsSkippedPrototype(const QZObjectBase* o) {
  if (!o->m_className) return false;
  return std::strcmp(o->m_className, "[[Method]]") == 0 || std::strcmp(o->m_className, "[[Instance]]") == 0;
}

}  // namespace

void Debug_WriteU16(IBuffer* b, uint32_t v) { Put<uint16_t>(b, static_cast<uint16_t>(v)); }
void Debug_WriteU32(IBuffer* b, uint32_t v) { Put<uint32_t>(b, v); }
void Debug_WriteS32(IBuffer* b, int32_t v) { Put<int32_t>(b, v); }
void Debug_WriteU64(IBuffer* b, uint64_t v) { Put<uint64_t>(b, v); }
void Debug_WriteF32(IBuffer* b, float v) { Put<float>(b, v); }
void Debug_WriteF64(IBuffer* b, double v) { Put<double>(b, v); }

void Debug_WriteString(IBuffer* b, const char* text) {
  if (!text) text = "<null>";
  const size_t length = std::strlen(text) + 1;
  Put<uint32_t>(b, static_cast<uint32_t>(length));
  Reserve(b, static_cast<int64_t>(length));
  b->WriteBytes(text, 1, static_cast<int64_t>(length));
}

void Debug_WriteRValue(const RValue* value, IBuffer* b) {
  Put<uint32_t>(b, value->kind);
  switch (value->kind & 0x0FFFFFFFu) {
    case RVK_REAL:
    case RVK_BOOL: Put<double>(b, value->real); break;
    case RVK_STRING: Debug_WriteString(b, value->str ? value->str->text : nullptr); break;
    case RVK_ARRAY:
    case RVK_PTR: Put<uint64_t>(b, reinterpret_cast<uintptr_t>(value->ptr)); break;
    case RVK_OBJECT:
      Put<uint64_t>(b, reinterpret_cast<uintptr_t>(value->obj));
      Put<int32_t>(b, value->obj ? static_cast<int32_t>(value->obj->m_objectKind) : 0);
      break;
    case RVK_INT32: Put<int32_t>(b, value->i32); break;
    case RVK_INT64: Put<uint64_t>(b, static_cast<uint64_t>(value->i64)); break;
    default: break;
  }
}

QZObjectBase* Debug_FindLiveObject(uint64_t address) {
  if (address == 0) return nullptr;
  const GCObjectTable& table = g_GCTable;
  for (int32_t i = 0; i < table.capacity; ++i)
    if (table.objects[i] && reinterpret_cast<uintptr_t>(table.objects[i]) == address) return table.objects[i];
  return nullptr;
}

void Debug_WriteObjectVariables(IBuffer* b, QZObjectBase* object, bool asked) {
  CCountPatch count(b);
  if (!asked || !object || !object->m_variableMap) return;
  uint32_t n = 0;
  int32_t it = 0;
  int32_t id = 0;
  while (auto* e = object->m_variableMap->NextEntry(&it, &id)) {
    Put<int32_t>(b, id);
    Debug_WriteRValue(e->value, b);
    ++n;
  }
  count.Write(n);
}

void Debug_WriteObjectList(IBuffer* b, QZObjectBase* object, bool asked) {
  CCountPatch count(b);
  if (!asked) return;
  uint32_t n = 0;
  int guard = 0;
  for (QZObjectBase* o = object; o && guard < 256; o = o->m_prototype, ++guard) {
    if (!o->m_variableMap || IsSkippedPrototype(o)) continue;
    int32_t it = 0, id = 0;
    while (auto* e = o->m_variableMap->NextEntry(&it, &id)) {
      if (Skipped(e->value)) continue;
      Debug_WriteString(b, Code_Variable_GetName(o, -1, id));
      Debug_WriteRValue(e->value, b);
      ++n;
    }
  }
  count.Write(n);
}

void Debug_WriteGlobals(IBuffer* b, bool asked) {
  CCountPatch count(b);
  QZObjectBase* global = g_GlobalObject;
  if (!asked || !global || !global->m_variableMap) return;
  uint32_t n = 0;
  int32_t it = 0, id = 0;
  while (auto* e = global->m_variableMap->NextEntry(&it, &id)) {
    const RValue* v = e->value;
    if (Skipped(v) || id < 100000) continue;
    if (RValue_Kind(v) == RVK_OBJECT && v->obj && (v->obj->m_objectKind == 3 || v->obj->m_objectKind == 7)) continue;
    Put<int32_t>(b, id - 100000);
    Debug_WriteRValue(v, b);
    ++n;
  }
  count.Write(n);
}

void Debug_WriteRoomInstances(IBuffer* b, bool asked) {
  CCountPatch count(b);
  if (!asked || !g_CurrentRoom) return;
  uint32_t n = 0;
  for (CInstance* i = g_CurrentRoom->active.head; i; i = i->roomNext, ++n) {
    Put<uint32_t>(b, static_cast<uint32_t>(i->id));
    Put<uint32_t>(b, static_cast<uint32_t>(i->object_index));
  }
  count.Write(n);
}

namespace {

// The instance's physics body as the physics variables read it, in the
// record's order; 18 zero words without a body. Rows that need the room's
// world read 0 without one.
void WritePhysicsBody(IBuffer* b, const CInstance* in) {
  const PhysicsObject* o = Physics_ObjectOf(in);
  if (!o || !o->body) {
    for (int n = 0; n < 18; ++n) Put<uint32_t>(b, 0);
    return;
  }
  const b2Body* body = o->body;
  const CPhysicsWorld* world = g_CurrentRoom ? g_CurrentRoom->physicsWorld : nullptr;
  const float scale = world ? world->pixelToMetreScale : 0.0f;
  const auto pixels = [scale](float metres) { return scale != 0.0f ? metres / scale : 0.0f; };
  const float fps = static_cast<float>(Physics_FrameRate());
  const auto perStep = [&](float metres) { return fps != 0.0f ? pixels(metres) / fps : 0.0f; };
  const b2Vec2 velocity = body->GetLinearVelocity(), position = body->GetPosition(), centre = body->GetWorldCenter();
  Put<uint32_t>(b, body->IsEnabled() ? 1 : 0);
  Put<uint32_t>(b, body->IsFixedRotation() ? 1 : 0);
  Put<float>(b, body->GetAngularVelocity() * 180.0f / kPhysicsPi);
  Put<float>(b, pixels(velocity.x));
  Put<float>(b, pixels(velocity.y));
  Put<float>(b, perStep(velocity.x));
  Put<float>(b, perStep(velocity.y));
  Put<float>(b, pixels(position.x));
  Put<float>(b, pixels(position.y));
  Put<float>(b, body->GetAngle() * 180.0f / kPhysicsPi);
  Put<uint32_t>(b, body->IsBullet() ? 1 : 0);
  Put<float>(b, pixels(centre.x));
  Put<float>(b, pixels(centre.y));
  Put<uint32_t>(b, body->GetType() == b2_dynamicBody ? 1 : 0);
  Put<uint32_t>(b, body->GetType() == b2_kinematicBody ? 1 : 0);
  Put<float>(b, body->GetInertia());  // about the body's origin: the centre's inertia moved there
  Put<float>(b, body->GetMass());
  Put<uint32_t>(b, body->IsAwake() ? 0 : 1);
}

}  // namespace

void Debug_WriteInstance(IBuffer* b, CInstance* in) {
  Put<uint32_t>(b, static_cast<uint32_t>(in->id));
  Put<uint32_t>(b, static_cast<uint32_t>(in->object_index));
  for (float f : {in->x, in->y, in->direction, in->friction, in->gravity, in->gravity_direction, in->hspeed,
                  in->vspeed, in->speed, in->xprevious, in->yprevious})
    Put<float>(b, f);
  Put<uint32_t>(b, static_cast<uint32_t>(in->sprite_index));
  Put<float>(b, in->image_alpha);
  Put<float>(b, in->image_angle);
  Put<uint32_t>(b, in->image_blend);
  Put<float>(b, in->GetImageIndex());
  Put<uint32_t>(b, static_cast<uint32_t>(in->GetImageNumber()));
  Put<float>(b, in->image_speed);
  Put<float>(b, in->image_xscale);
  Put<float>(b, in->image_yscale);
  for (int n = 0; n < kInstanceAlarmCount; ++n) Put<uint32_t>(b, static_cast<uint32_t>(in->GetAlarm(n)));
  const InstancePath* p = in->pathRec;
  Put<uint32_t>(b, p ? static_cast<uint32_t>(p->pathIndex) : 0xFFFFFFFFu);
  Put<float>(b, p ? p->position : 0);
  Put<float>(b, p ? p->positionPrevious : 0);
  Put<uint32_t>(b, p ? static_cast<uint32_t>(p->endAction) : 0);
  Put<float>(b, p ? p->scale : 0);
  Put<float>(b, p ? p->speed : 0);
  Put<float>(b, p ? p->orientation : 0);
  Put<float>(b, in->xstart);
  Put<float>(b, in->ystart);
  Put<uint32_t>(b, (in->flags & INSTANCE_PERSISTENT) ? 1 : 0);
  Put<float>(b, in->depth);
  Put<uint32_t>(b, (in->flags & INSTANCE_VISIBLE) ? 1 : 0);
  Put<int32_t>(b, in->mask_index);
  Put<uint32_t>(b, (in->flags & INSTANCE_SOLID) ? 1 : 0);
  if (in->flags & INSTANCE_BBOX_DIRTY) Compute_BoundingBox(in, false);
  for (int32_t v : {in->bbox_top, in->bbox_bottom, in->bbox_left, in->bbox_right}) Put<int32_t>(b, v);
  const CSprite* sprite = Sprite_Get(in->sprite_index);
  Put<float>(b, sprite ? static_cast<float>(sprite->width) * in->image_xscale : 0);
  Put<float>(b, sprite ? static_cast<float>(sprite->height) * in->image_yscale : 0);
  Put<float>(b, sprite ? static_cast<float>(sprite->xOrigin) * in->image_xscale : 0);
  Put<float>(b, sprite ? static_cast<float>(sprite->yOrigin) * in->image_yscale : 0);
  WritePhysicsBody(b, in);
  const bool timeline = p != nullptr;
  Put<uint32_t>(b, timeline ? static_cast<uint32_t>(p->timelineIndex) : 0xFFFFFFFFu);
  Put<uint32_t>(b, (in->flags & INSTANCE_TIMELINE_RUNNING) ? 1 : 0);
  Put<float>(b, timeline ? p->timelineSpeed : -1.0f);
  Put<float>(b, timeline ? p->timelinePosition : -1.0f);
  Put<uint32_t>(b, (in->flags & INSTANCE_TIMELINE_LOOP) ? 1 : 0);
  if (g_BreakpointConditions) Put<float>(b, static_cast<float>(in->layerId));
  CCountPatch count(b);
  if (!in->m_variableMap) return;
  uint32_t n = 0;
  int32_t it = 0, id = 0;
  while (auto* e = in->m_variableMap->NextEntry(&it, &id)) {
    if (Skipped(e->value)) continue;
    Put<int32_t>(b, id);
    Debug_WriteRValue(e->value, b);
    ++n;
  }
  count.Write(n);
}

void Debug_WriteDSCounts(IBuffer* b) {
  for (int32_t n : {g_DSLists.count, g_DSStacks.count, g_DSMaps.count, g_DSQueues.count, g_DSPriorities.count,
                    g_DSGrids.count})
    Put<uint32_t>(b, static_cast<uint32_t>(n));
}

int32_t Debug_WriteRange(IBuffer* b, int32_t size, int32_t* start) {
  Put<uint32_t>(b, static_cast<uint32_t>(size));
  int32_t count;
  if (*start >= 0) {
    count = size - *start;
    if (count > 50) count = 50;
  } else {
    *start = 0;
    count = size <= 50 ? size : 0;
  }
  Put<uint32_t>(b, static_cast<uint32_t>(count));
  return count;
}

namespace {

template <typename T>
T* Structure(const DSTable<T>& table, int32_t id) {
  return table.Get(id);
}

void WriteMap(IBuffer* b, int32_t id, int32_t start) {
  DSLockScope lock;
  CDS_Map* map = g_DSMaps.Get(id);
  if (!map) return Put<uint32_t>(b, 0xFFFFFFFFu);
  const int32_t size = map->Size();
  const int32_t count = Debug_WriteRange(b, size, &start);
  if (count <= 0) return;
  int32_t seen = 0, written = 0;
  map->ForEach([&](const DSMapElement* e) {
    if (seen++ < start || written >= count) return;
    Debug_WriteRValue(&e->key, b);
    Debug_WriteRValue(&e->value, b);
    ++written;
  });
  for (; written < count; ++written)
    g_DebugConsole->Output("GetDSMap ERROR: mapSize=%d startIndex=%d count=%d\n", size, start, count);
}

}  // namespace

void Debug_WriteDSGrid(IBuffer* b, int32_t id, int32_t startColumn) {
  const CDS_Grid* grid = g_DSGrids.Get(id);
  if (!grid) return Put<uint32_t>(b, 0xFFFFFFFFu);
  const int32_t width = grid->m_cells ? grid->m_width : 0, height = grid->m_cells ? grid->m_height : 0;
  Put<uint32_t>(b, static_cast<uint32_t>(width));
  Put<uint32_t>(b, static_cast<uint32_t>(height));
  int32_t columns = 1;
  if (startColumn < 0) {
    startColumn = 0;
    columns = int64_t(width) * height <= 400 ? width : 0;
  }
  // A column at or past the width holds no cells: it is counted and empty.
  Put<uint32_t>(b, static_cast<uint32_t>(columns));
  for (int64_t x = startColumn; x < int64_t(startColumn) + columns && x < width; ++x)
    for (int32_t y = 0; y < height; ++y) Debug_WriteRValue(grid->Cell(static_cast<int32_t>(x), y), b);
}

void Debug_WriteDSContents(IBuffer* b, int32_t kind, int32_t id, int32_t start) {
  switch (kind) {
    case 0: {
      CDS_List* list = g_DSLists.Get(id);
      if (!list) return Put<uint32_t>(b, 0xFFFFFFFFu);
      const int32_t count = Debug_WriteRange(b, list->Size(), &start);
      for (int32_t i = 0; i < count; ++i) Debug_WriteRValue(&list->m_items[start + i], b);
      return;
    }
    case 1: return WriteMap(b, id, start);
    case 2: {
      CDS_Stack* stack = g_DSStacks.Get(id);
      if (!stack) return Put<uint32_t>(b, 0xFFFFFFFFu);
      const int32_t count = Debug_WriteRange(b, stack->m_count, &start);
      for (int32_t i = 0; i < count; ++i) Debug_WriteRValue(&stack->m_items[stack->m_count - 1 - start - i], b);
      return;
    }
    case 3: {
      CDS_Queue* queue = g_DSQueues.Get(id);
      if (!queue) return Put<uint32_t>(b, 0xFFFFFFFFu);
      const int32_t count = Debug_WriteRange(b, queue->Size(), &start);
      for (int32_t i = 0; i < count; ++i) Debug_WriteRValue(&queue->m_items[queue->m_head + start + i], b);
      return;
    }
    case 4: {
      CDS_Priority* priority = g_DSPriorities.Get(id);
      if (!priority) return Put<uint32_t>(b, 0xFFFFFFFFu);
      const int32_t count = Debug_WriteRange(b, priority->m_count, &start);
      for (int32_t i = 0; i < count; ++i) {
        Debug_WriteRValue(&priority->m_values[start + i], b);
        Put<double>(b, RValue_ToReal(&priority->m_priorities[start + i]));
      }
      return;
    }
    case 5: return Debug_WriteDSGrid(b, id, start);
    default: return;
  }
}

bool Debug_SetDSValue(int32_t kind, int32_t id, int32_t index, int32_t index2, const RValue* value) {
  RValue* cell = nullptr;
  DSLockScope lock;  // the map's order is read under it; the others take it harmlessly
  switch (kind) {
    case 0: {
      CDS_List* list = g_DSLists.Get(id);
      if (list && index >= 0 && index < list->Size()) cell = &list->m_items[index];
      break;
    }
    case 1: {
      CDS_Map* map = g_DSMaps.Get(id);
      if (!map || index < 0 || index >= map->Size()) break;
      int32_t seen = 0;
      map->ForEach([&](const DSMapElement* e) {
        if (seen++ == index) cell = const_cast<RValue*>(&e->value);
      });
      break;
    }
    case 2: {
      CDS_Stack* stack = g_DSStacks.Get(id);
      if (stack && index >= 0 && index < stack->m_count) cell = &stack->m_items[stack->m_count - 1 - index];
      break;
    }
    case 3: {
      CDS_Queue* queue = g_DSQueues.Get(id);
      if (queue && index >= 0 && index < queue->Size()) cell = &queue->m_items[queue->m_head + index];
      break;
    }
    case 4: {
      CDS_Priority* priority = g_DSPriorities.Get(id);
      if (priority && index >= 0 && index < priority->m_count) cell = &priority->m_values[index];
      break;
    }
    case 5: {
      CDS_Grid* grid = g_DSGrids.Get(id);
      if (grid && grid->Inside(index, index2)) cell = grid->Cell(index, index2);
      break;
    }
    default: break;
  }
  if (!cell) return false;
  // Only texts and reals arrive here: no collector proxy is needed for them.
  RValue_Assign(cell, value);
  return true;
}

void Debug_WriteBufferPage(IBuffer* b, int32_t id, uint32_t page) {
  IBuffer* buffer = Buffer_Get(id);
  if (!buffer || buffer == b) return Put<uint32_t>(b, 0xFFFFFFFFu);
  const int64_t size = buffer->Size() > 0 ? buffer->Size() : 0;
  Put<uint32_t>(b, static_cast<uint32_t>(size));
  Put<uint32_t>(b, static_cast<uint32_t>(buffer->Kind()));
  Put<uint32_t>(b, static_cast<uint32_t>(buffer->Alignment()));
  Put<uint32_t>(b, static_cast<uint32_t>(buffer->Position()));
  int64_t start = static_cast<int64_t>(page) * 1024;
  if (start >= size) start = size > 0 ? ((size - 1) / 1024) * 1024 : 0;
  int64_t count = size - start;
  if (count > 1024) count = 1024;
  if (count < 0) count = 0;
  Put<uint32_t>(b, static_cast<uint32_t>(start));
  Put<uint32_t>(b, static_cast<uint32_t>(count));
  if (count > 0) b->WriteBytes(buffer->Data() + start, 1, count);
}

void Debug_WriteSurfacePixels(IBuffer* b, int32_t id, bool texture) {
  const int32_t textureIndex = texture ? id : (GR_Surface_Exists(id) ? GR_Surface_GetTexture(id) : -1);
  const TextureEntry* entry = GR_D3D_HasDevice() && textureIndex >= 0 ? GR_Texture_GetEntry(textureIndex) : nullptr;
  TextureD3D* t = entry ? entry->texture : nullptr;
  uint8_t* pixels = nullptr;
  int32_t width = 0, height = 0;
  if (t) {
    GR_Batch_Flush();
    width = entry->width;
    height = entry->height;
    pixels = width > 0 && height > 0 ? GR_D3D_ReadTexture(t, 0, 0, width, height) : nullptr;
  }
  if (!pixels) return Put<int32_t>(b, -1);
  Put<int32_t>(b, textureIndex);
  Put<int32_t>(b, texture ? -1 : id);
  Put<uint32_t>(b, static_cast<uint32_t>(width));
  Put<uint32_t>(b, static_cast<uint32_t>(height));
  const int64_t bytes = int64_t(width) * height * 4;
  Put<uint32_t>(b, static_cast<uint32_t>(bytes));
  b->WriteBytes(pixels, 1, bytes);
  QZ_FREE(pixels);
}
