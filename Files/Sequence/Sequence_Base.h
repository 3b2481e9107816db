// What every object of the sequence family shares: the collector's object
// base with two change stamps. A stamp is a value of g_ChangeCounter; a
// cache compares stamps to learn cheaply whether anything below an object
// changed since it was built.
//
// Objects of the family are owned by the collector, never by each other:
// owners queue their children when marked, every stored reference goes
// through the write barrier, and destructors free only plain memory.
#pragma once

#include <cstdint>

#include "Files/Object/QZObjectBase.h"

// The object kinds of the family (the object-kind word).
enum SequenceObjectKind : uint32_t {
  OBJECT_KIND_SEQUENCE = 8,
  OBJECT_KIND_SEQUENCE_INSTANCE = 9,
  OBJECT_KIND_SEQUENCE_TRACK = 10,
  OBJECT_KIND_ANIMCURVE = 11,
  OBJECT_KIND_ANIMCURVE_CHANNEL = 12,
  OBJECT_KIND_ANIMCURVE_POINT = 13,
  OBJECT_KIND_KEYFRAME_STORE = 14,
  OBJECT_KIND_KEYFRAME = 15,
  OBJECT_KIND_KEY_PAYLOAD = 16,
  OBJECT_KIND_EVAL_NODE = 18,
};

// Starts at 1; grows by one with every object made and every change marked.
extern int32_t g_ChangeCounter;

class CSequenceBaseClass : public QZObjectBase {
 public:
  // No slots; entered in the collector's table and creation generation;
  // both stamps take the counter, which then grows.
  CSequenceBaseClass();
  // Leaves the collector's table when it is still there.
  ~CSequenceBaseClass() override;

  // PreFree, the contents, then the object itself.
  void Free(bool keepMap) override;
  // The contents (handed to the record), then the object; PreFree has run.
  void FreeDeferred(bool keepMap, GCDeferralRecord* record) override;

  // Raises changeStamp to the newest stamp of the children; nothing here.
  virtual void CollectChildChanges() {}
  // Refreshes from the children at most once per counter value; true when
  // the object changed after `stamp`.
  bool ChangedSince(int32_t stamp);
  // Stamps the object now; the counter's new value.
  int32_t MarkChanged();

  // Raises changeStamp from a child that changed after `entry`.
  void TakeChildChange(CSequenceBaseClass* child, int32_t entry);

  int32_t changeStamp = 0;
  int32_t refreshStamp = 0;
};

// Keeps an object reachable for a scope (an extra collector root): scripts
// run inside the scope may drop every other reference and collect.
class CSequenceKeepAlive {
 public:
  explicit CSequenceKeepAlive(QZObjectBase* object);
  ~CSequenceKeepAlive();
  CSequenceKeepAlive(const CSequenceKeepAlive&) = delete;
  CSequenceKeepAlive& operator=(const CSequenceKeepAlive&) = delete;

 private:
  QZObjectBase* m_object;
};

// The object kind of a value holding an object, or -1.
int32_t Sequence_ObjectKindOf(const QZObjectBase* object);
