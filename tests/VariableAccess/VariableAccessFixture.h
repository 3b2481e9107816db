// A collector as the loader leaves it, with instances: a stand-in for the
// instance module that keeps its room list, object lists and pending lists
// as plain vectors the test fills. Two built-in instance variables are
// registered: "x" (settable) and "speed_ro" (read-only).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Common/ErrorText.h"
#include "Files/Code/Array.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Object/Object_Instances.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RefCountedString.h"
#include "Common/RunnerState.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "GC/GCTestFixture.h"

// An object of the instance kind that, like every kind but the recycled
// ones, deletes itself when the collector frees it.
class TestInstance : public QZObjectBase {
 public:
  TestInstance() : QZObjectBase(0, RVK_UNSET) {
    // The object is created with new, so it enters the collector's table here. That makes the
    // collector responsible for freeing it; tests do not delete instances.
    GCObjectTable_Add(this);
    m_objectKind = OBJECT_KIND_INSTANCE;
  }
  void Free(bool keepMap) override {
    QZObjectBase::Free(keepMap);
    // Must come last, as the object is gone afterwards. It also means a TestInstance has to be
    // created with new, as Make does, and not on the stack or as a member.
    delete this;
  }
};

class FakeInstances : public IInstanceAccess {
 public:
  // The state kept per instance. Both flags start false, and tests flip them directly; doing so
  // takes the instance out of no list.
  struct Info {
    int32_t id;
    int32_t objectIndex;
    bool destroyed;
    bool deactivated;
  };

  // Makes an instance known by id and by its state, but puts it in no list. Tests push the result
  // into changed or activation to get a pending instance.
  QZObjectBase* Make(int32_t id, int32_t objectIndex) {
    QZObjectBase* instance = new TestInstance();
    info[instance] = {id, objectIndex, false, false};
    byId[id] = instance;
    return instance;
  }
  // An instance in the room (appended in walking order) and its object's list.
  QZObjectBase* Add(int32_t id, int32_t objectIndex) {
    QZObjectBase* instance = Make(id, objectIndex);
    room.push_back(instance);
    objectLists[objectIndex].push_back(instance);
    return instance;
  }

  bool HasRoom() override { return hasRoom; }
  void Visit(InstanceListKind list, int32_t objectIndex, InstanceVisitor visit, void* context) override {
    // The walk runs over a copy, so a visitor may change the lists without upsetting it. It ends
    // early when the visitor returns false.
    std::vector<QZObjectBase*> copy = List(list, objectIndex);
    for (QZObjectBase* instance : copy)
      if (!visit(instance, context)) return;
  }
  QZObjectBase* Find(int32_t id) override {
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
  }
  // The state lookups use at(), which throws for an object not created by Make. IdOf is the
  // exception and answers -1, since it may be asked about a struct.
  bool IsActive(QZObjectBase* i) override { return !info.at(i).destroyed && !info.at(i).deactivated; }
  bool IsDestroyed(QZObjectBase* i) override { return info.at(i).destroyed; }
  int32_t ObjectIndexOf(QZObjectBase* i) override { return info.at(i).objectIndex; }
  int32_t IdOf(QZObjectBase* i) override { return info.count(i) ? info.at(i).id : -1; }
  bool IsOfObject(QZObjectBase* i, int32_t objectIndex) override {
    // Climbs from the instance's own object to its parents. With parents[9] = 8, an instance of 9
    // matches 9 first, then 8; an object without an entry gives -1 and ends the loop. The parents
    // map must not contain a cycle.
    for (int32_t o = info.at(i).objectIndex; o >= 0; o = parents.count(o) ? parents[o] : -1)
      if (o == objectIndex) return true;
    return false;
  }
  const char* ObjectName(int32_t objectIndex) override {
    auto it = names.find(objectIndex);
    return it == names.end() ? nullptr : it->second.c_str();
  }
  // A TestInstance is not a CInstance. The cast pointer only carries identity to the callbacks,
  // which cast it back, so nothing may read CInstance members through it.
  CInstance* AsInstance(QZObjectBase* i) override { return reinterpret_cast<CInstance*>(i); }

  std::map<QZObjectBase*, Info> info;
  std::map<int32_t, QZObjectBase*> byId;
  std::vector<QZObjectBase*> room;  // walking order
  std::map<int32_t, std::vector<QZObjectBase*>> objectLists;
  std::vector<QZObjectBase*> changed;
  std::vector<QZObjectBase*> activation;
  std::map<int32_t, std::string> names;
  std::map<int32_t, int32_t> parents;  // object index -> parent object index
  bool hasRoom = true;

 private:
  std::vector<QZObjectBase*> List(InstanceListKind list, int32_t objectIndex) {
    // Room and active lists are the same here and still include destroyed and deactivated
    // instances, so callers have to ask IsActive or IsDestroyed. The changed and activation lists
    // ignore the object index, which leaves the matching to the caller too.
    switch (list) {
      case INSTANCE_LIST_ROOM:
      case INSTANCE_LIST_ACTIVE:
        return room;
      case INSTANCE_LIST_OBJECT:
        return objectLists[objectIndex];
      case INSTANCE_LIST_CHANGED:
        return changed;
      case INSTANCE_LIST_ACTIVATION:
        return activation;
    }
    return {};
  }
};

class VariableAccessTest : public GCTest {
 protected:
  // The two built-in ids have to match the order in which SetUp registers the names. kA, kB and kC
  // lie far above the built-in count, and kC has no name bound to it.
  static constexpr int kX = 0;        // built-in "x"
  static constexpr int kSpeedRo = 1;  // built-in "speed_ro"
  static constexpr int kA = 100001;
  static constexpr int kB = 100002;
  static constexpr int kC = 100003;
  static constexpr int32_t kNone = ARRAY_INDEX_NONE;

  void SetUp() override {
    GCTest::SetUp();
    InstanceAccess_Set(&instances);
    Variable_BuiltIn_Add("x", GetX, SetX);
    Variable_BuiltIn_Add("speed_ro", GetX, nullptr);
    // Must equal the number of built-ins registered above, as it separates built-in ids from
    // ordinary ones.
    m_builtinInstanceVariableCount.Set(2);
    Code_Variable_BindName("alpha", kA);
    Code_Variable_BindName("beta", kB);
    m_arrayIndexError.Set({0, 0, 0, 0, -1});
    s_builtinSelf = nullptr;
    // No test writes -1 to a built-in, so this value shows that SetX has not run.
    s_builtinValue = -1.0;
  }

  void TearDown() override {
    // Takes the scope chain apart link by link, saving the next pointer before clearing it, so
    // that no scope refers to another when the base class tears the collector down.
    for (QZObjectBase* scope = g_ScopeChainHead; scope;) {
      QZObjectBase* next = scope->m_next;
      scope->m_next = nullptr;
      scope = next;
    }
    m_scopeChainHead.Set(nullptr);
    m_globalCount.Set(0);
    Variable_FreeGlobalVarFlags();
    // The fake is a member of this fixture, so the global access pointer must be dropped before
    // the fixture is destroyed.
    InstanceAccess_Set(nullptr);
    Variable_BuiltIn_Free();
    m_builtinInstanceVariableCount.Set(0);
    GCTest::TearDown();
    Code_Variable_FreeAll();
  }

  static RValue Real(double d) { return RValue_MakeReal(d); }
  static RValue Object(QZObjectBase* o) {
    RValue v{};
    v.obj = o;
    v.kind = RVK_OBJECT;
    return v;
  }

  // The real held by the object's own slot for id, or -999 when none.
  static double OwnReal(QZObjectBase* o, int id) {
    // The map may be missing on an object that stored nothing. A slot of another kind, such as an
    // array, also gives -999, so tests must not store that number.
    RValue* slot = o->m_variableMap ? o->FindSlot(id) : nullptr;
    return slot && RValue_Kind(slot) == RVK_REAL ? slot->real : -999.0;
  }
  static void SetReal(QZObjectBase* o, int id, double d) { RValue_SetReal(o->FindOrAllocSlot(id), d); }
  // Makes the own slot an array of the reals.
  static void SetArray(QZObjectBase* o, int id, std::initializer_list<double> items) {
    RefDynamicArrayOfRValue* a = Array_Create();
    RValue_SetArray(o->FindOrAllocSlot(id), a);
    // The array is attached to its owner and announced to the collector before it is filled.
    GC_WriteBarrier(o, a);
    // The length is set first because the loop writes through the item pointers: for {1, 2} the
    // array gets length 2, then items 0 and 1.
    Array_SetLength(a, static_cast<int32_t>(items.size()));
    int32_t i = 0;
    for (double d : items) *Array_GetItem(a, i++) = Real(d);
  }

  // Serves as getter for both built-ins. The recorded self tells a test whether, and for which
  // object, it was called.
  static bool GetX(CInstance* self, int32_t, RValue* out) {
    s_builtinSelf = reinterpret_cast<QZObjectBase*>(self);
    RValue_SetReal(out, 42.0);
    return true;
  }
  static bool SetX(CInstance* self, int32_t, RValue* value) {
    s_builtinSelf = reinterpret_cast<QZObjectBase*>(self);
    s_builtinValue = value->real;
    return true;
  }

  FakeInstances instances;
  // Static because the getter and setter are plain functions without a fixture to refer to; SetUp
  // therefore has to reset both for each test.
  static inline QZObjectBase* s_builtinSelf = nullptr;
  static inline double s_builtinValue = 0.0;
  // These members live until the fixture is destroyed, which is after TearDown, so TearDown can
  // still set the globals through them.
  ScopedSwitch<int> m_builtinInstanceVariableCount{g_BuiltinInstanceVariableCount};
  ScopedSwitch<CArrayIndexError> m_arrayIndexError{g_ArrayIndexError};
  ScopedSwitch<QZObjectBase*> m_scopeChainHead{g_ScopeChainHead};
  ScopedSwitch<int> m_globalCount{g_GlobalCount};
};
