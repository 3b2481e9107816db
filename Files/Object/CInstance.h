// The game instance: one placed copy of an object definition, which moves,
// draws and collides, and is at the same time a collected script object
// whose user variables live in the base's variable map.
#pragma once

#include <cstdint>

#include "Files/Object/QZObjectBase.h"

class IBuffer;
struct CObjectDef;
struct CObjectDefNode;
class CInstance;
class CSkeletonInstance;
class CSprite;
class CMotionPath;
struct CRoomDef;
struct QuadPoint;

enum InstanceFlags : uint32_t {
  INSTANCE_DESTROYED = 0x1,
  INSTANCE_DEACTIVATED = 0x2,
  INSTANCE_CREATED = 0x4,
  INSTANCE_BBOX_DIRTY = 0x8,
  INSTANCE_VISIBLE = 0x10,
  INSTANCE_SOLID = 0x20,
  INSTANCE_PERSISTENT = 0x40,
  INSTANCE_DESTROYING = 0x80,
  INSTANCE_PRECISE = 0x200,
  INSTANCE_ON_LAYER = 0x400,
  INSTANCE_TIMELINE_RUNNING = 0x800,
  INSTANCE_TIMELINE_LOOP = 0x1000,
  INSTANCE_WAS_OUTSIDE = 0x2000,  // outside the room at the last outside-room check
  INSTANCE_DEFAULT_TRANSFORM = 0x4000,
  INSTANCE_IN_TREE = 0x8000,
  INSTANCE_CREATED_BY_SEQUENCE = 0x10000,
  INSTANCE_IN_SEQUENCE = 0x20000,
  INSTANCE_OBJECT_CHANGED = 0x40000,
  INSTANCE_IN_DEACTIVATED_LIST = 0x80000,
};

inline constexpr int kInstanceAlarmCount = 12;

// Path and time-line state, made by the first setter that needs it.
struct InstancePath {
  int32_t pathIndex = -1;
  float position = 0;
  float positionPrevious = 0;
  float speed = 0;
  float scale = 0;
  float orientation = 0;  // degrees
  int32_t endAction = 0;
  float startX = 0;
  float startY = 0;
  int32_t timelineIndex = -1;
  float timelinePositionPrevious = 0;
  float timelinePosition = 0;
  float timelineSpeed = 1.0f;
};

// An intrusive list node: {next, prev, owning list}; a free node points at itself.
struct CInstanceLink {
  CInstanceLink* next;
  CInstanceLink* prev;
  void* list;
  void Reset() {
    next = prev = this;
    list = nullptr;
  }
};

// A growable array of instance pointers that doubles when full.
struct CInstanceList {
  CInstance** items = nullptr;
  int32_t capacity = 0;
  int32_t count = 0;
};

class CInstance : public QZObjectBase {
 public:
  CInstance(float x, float y, int32_t id, int32_t objectIndex, bool joinLists);
  ~CInstance() override;

  // --- collector operations ---
  bool Mark(uint32_t* bitmap, int bits) override;
  void Free(bool keepMap) override;
  void FreeDeferred(bool keepMap, GCDeferralRecord* record) override;
  void PreFree() override;

  // --- lists and object binding ---
  void UnlinkFromLists();
  void BindObject(int32_t objectIndex, bool joinLists);
  void ChangeObject(int32_t objectIndex);
  // End of step: leaves the previous object's lists and joins the current
  // one's, and re-files the instance in the room's active list by depth.
  void RelinkAfterObjectChange();

  // --- activation ---
  void Activate();
  void Deactivate();
  void SetDeactivated(bool deactivated);

  // --- copy and save record ---
  void CopyFrom(CInstance* other, bool joinLists);
  void SaveToBuffer(IBuffer* buffer);
  // False when the record is cut short or malformed.
  bool LoadFromBuffer(IBuffer* buffer, bool joinLists);

  // --- alarms and time line ---
  void SetAlarm(int n, int32_t value);
  int32_t GetAlarm(int n) const;
  void SetTimelineIndex(int32_t index);

  // --- geometry and motion ---
  void SetPosition(float x, float y);
  void SetImageXScale(float value);
  void SetImageYScale(float value);
  void SetImageAngle(float value);
  void SetMaskIndex(int32_t value);
  void SetSpriteIndex(int32_t value);
  void SetSpeed(float value);
  void SetDirection(float value);
  void SetHSpeed(float value);
  void SetVSpeed(float value);
  void AddMotion(float direction, float speed);
  void UpdateDefaultTransformFlag();
  void ComputeSpeedDirection();
  void ComputeHVSpeed();
  void ApplyFrictionAndGravity();
  void MarkDirty();
  float GetImageIndex();
  int32_t GetImageNumber();

  // --- path record setters (made on demand) ---
  InstancePath* Path();
  void SetPathIndex(int32_t value);
  void SetPathPosition(float value);  // clamped to 0..1
  void SetPathPositionPrevious(float value);
  void SetPathSpeed(float value);
  void SetPathScale(float value);
  void SetPathOrientation(float value);
  void SetPathEndAction(int32_t value);
  void SetPathStartX(float value);
  void SetPathStartY(float value);
  // A negative index, a missing or empty path, or a negative scale leaves
  // path following off.
  void StartPath(int32_t index, float speed, float scale, float orientation, bool startHere, int32_t endAction);
  // One step along the path; true when an end was reached while moving.
  bool AdvancePath();

  // --- collision tests (precise counts only when it equals 1) ---
  bool CollisionPoint(float px, float py, int precise);
  bool CollisionLine(float x1, float y1, float x2, float y2, int precise);
  bool CollisionRectangle(float x1, float y1, float x2, float y2, int precise);
  // The ellipse inscribed in the rectangle.
  bool CollisionEllipse(float x1, float y1, float x2, float y2, int precise);
  // The mask's rotated rectangle as four corners (x, y pairs).
  void GetOrientedBox(QuadPoint* out);

  // --- physics body from the object's settings ---
  void CreatePhysicsObject(CRoomDef* room);
  void RebuildPhysicsObject(CRoomDef* room);
  // Its body, fixtures and joints go (main thread only).
  void DestroyPhysicsObject();

  // The skeleton of a skeleton sprite, made (or remade after a sprite
  // change) on first use; null for other sprites.
  CSkeletonInstance* GetSkeletonInstance();

  bool IsActive() const { return (flags & (INSTANCE_DESTROYED | INSTANCE_DEACTIVATED)) == 0; }

  // --- fields, in the record's order ---
  int64_t eventStamp;
  CObjectDef* objectDef = nullptr;
  void* physicsObject = nullptr;
  CSkeletonInstance* skeleton = nullptr;  // skeleton sprites' pose, made on first use; owned
  QZObjectBase* sequenceInstance = nullptr;
  uint32_t flags = 0;
  int32_t id = 0;
  int32_t object_index = 0;
  int32_t sprite_index = -1;
  float seqHeadPos = 0;
  float seqHeadPrev = 0;
  float seqHeadDir = 1.0f;
  float image_index = 0;
  float image_speed = 1;
  float image_xscale = 1, image_yscale = 1;
  float image_angle = 0;
  float image_alpha = 1;
  uint32_t image_blend = 0xFFFFFF;
  float x = 0, y = 0;
  float xstart = 0, ystart = 0;
  float xprevious = 0, yprevious = 0;
  float direction = 0;
  float speed = 0;
  float friction = 0;
  float gravity_direction = 270;
  float gravity = 0;
  float hspeed = 0, vspeed = 0;
  int32_t bbox_left = 0, bbox_top = 0, bbox_right = 0, bbox_bottom = 0;
  int32_t alarm[kInstanceAlarmCount];
  InstancePath* pathRec = nullptr;
  void* reserved[2] = {nullptr, nullptr};
  CObjectDef* prevObjectDef = nullptr;
  int32_t layerId = -1;
  int32_t mask_index = -1;
  uint16_t mouseState = 2;
  CInstance* roomPrev = nullptr;
  CInstance* roomNext = nullptr;
  CInstanceLink collisionLink;
  CInstanceLink dirtyLink;
  CInstanceLink withLink;
  float depth = 0;
  float sortedDepth = 0;
  float frameCountCache = -1;
  int32_t collisionStamp = -1;
  // While filed in the spatial index: the rectangle it is filed under.
  int32_t treeBox[4] = {0, 0, 0, 0};
  bool treeFiled = false;
  CObjectDefNode* objectNodes = nullptr;  // the object-list nodes that hold it

 private:
  void TakeObjectSettings(CObjectDef* def);
  void LeaveRunnerLists();
  bool ApplyPathEnd(const CMotionPath* path, float c, float s);
  bool m_unlinked = false;  // PreFree took it out of every runner list
};

// Incremented at the start of every instance event pass.
extern int64_t g_EventPassCounter;
extern CInstanceList g_ActivationQueue;
extern CInstanceList g_ObjectChangeList;
extern CInstanceList g_DepthChangedInstances;
extern bool g_ActiveListsDirty;
extern bool g_InactiveListsDirty;
extern bool g_AllInstancesInTree;

// Appends when absent; answers false when it was already there.
bool InstanceList_Add(CInstanceList* list, CInstance* instance);
// Removes keeping the order; true when it was present.
bool InstanceList_Remove(CInstanceList* list, CInstance* instance);
bool InstanceList_Contains(const CInstanceList* list, CInstance* instance);
void InstanceList_Clear(CInstanceList* list);

// Truncated depth of an instance; of any other object the draw depth.
int32_t Instance_GetDepth(QZObjectBase* object);
// Forgets the shared "[[Instance]]" prototype (the collector's shutdown frees it).
void Instance_ResetPrototype();
// The current graphics draw depth (the drawing code sets it).
extern float g_CurrentDrawDepth;

// Two instances' masks overlap; never an instance with itself. With refresh
// dirty boxes are recomputed first.
bool Collision_Instance(CInstance* self, CInstance* other, int precise, bool refreshBoxes);

// Recomputes the box from the mask sprite; with refresh the spatial index moves it.
void Compute_BoundingBox(CInstance* instance, bool refresh);
// A skeleton sprite's box from its posed bounding polygons (no mask set):
// false, the box unchanged, when the skeleton has none.
bool Instance_SkeletonBox(CInstance* instance);
// The instance has a sprite or a mask, so region tests use its box rather
// than its position.
bool Instance_HasShape(const CInstance* instance);
// The mask's box relative to the instance position under its scales, right
// and bottom one past the last pixel (the rotated box's corners).
void CInstance_LocalBox(const CInstance* instance, const CSprite* sprite, float* xmin, float* xmax, float* ymin,
                        float* ymax);

// The object as an instance, or null for null and any other kind of object.
inline CInstance* Instance_FromObject(QZObjectBase* object) {
  return object && object->m_objectKind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(object) : nullptr;
}
