// Helpers of the runtime-interface tests: a console that keeps what it is
// given, a builtin table filled for one test, and an instance source whose
// instances the test lists itself.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Object/Object_Instances.h"

namespace runtime_test {

// Takes the debug console's place while it lives.
class CaptureConsole : public tagIConsole {
 public:
  CaptureConsole() : m_saved(Console_SetDebug(this)) {}
  ~CaptureConsole() override { Console_SetDebug(m_saved); }
  void Write(const char* text) override { m_text += text; }
  const std::string& Text() const { return m_text; }

 private:
  tagIConsole* m_saved;
  std::string m_text;
};

// The builtins registered by a test, freed again when it ends.
class BuiltinTable {
 public:
  BuiltinTable(std::initializer_list<std::pair<const char*, BuiltinFunction>> builtins) {
    Function_Free();
    for (const auto& [name, function] : builtins) Function_Add(name, function, -1, 0);
  }
  ~BuiltinTable() { Function_Free(); }
  BuiltinTable(const BuiltinTable&) = delete;
  BuiltinTable& operator=(const BuiltinTable&) = delete;
};

// Instances as the test lays them out, installed while this lives.
class FakeInstances : public IInstanceAccess {
 public:
  FakeInstances() : m_saved(InstanceAccess_Set(this)) {}
  ~FakeInstances() override { InstanceAccess_Set(m_saved); }

  std::vector<QZObjectBase*> active;                  // the active-instance list, in order
  std::map<int, std::vector<QZObjectBase*>> objects;  // object index -> its instance list
  std::vector<QZObjectBase*> changed;                 // object changed this step
  std::vector<QZObjectBase*> activation;              // waiting for activation
  std::map<int, QZObjectBase*> ids;                   // instances by id
  std::map<QZObjectBase*, int> objectOf;              // instance -> object index
  std::set<QZObjectBase*> inactive;                   // destroyed or deactivated

  // An active instance of the object, findable by its id.
  void Add(QZObjectBase* instance, int object, int id) {
    active.push_back(instance);
    objects[object].push_back(instance);
    ids[id] = instance;
    objectOf[instance] = object;
  }

  bool HasRoom() override { return true; }
  void Visit(InstanceListKind list, int32_t objectIndex, InstanceVisitor visit, void* context) override {
    std::vector<QZObjectBase*> copy = List(list, objectIndex);
    for (QZObjectBase* i : copy)
      if (!visit(i, context)) return;
  }
  QZObjectBase* Find(int32_t id) override {
    auto it = ids.find(id);
    return it == ids.end() ? nullptr : it->second;
  }
  bool IsActive(QZObjectBase* i) override { return inactive.count(i) == 0; }
  bool IsDestroyed(QZObjectBase* i) override { return inactive.count(i) != 0; }
  int32_t ObjectIndexOf(QZObjectBase* i) override { return objectOf.count(i) ? objectOf[i] : -1; }
  int32_t IdOf(QZObjectBase* i) override {
    for (const auto& [id, instance] : ids)
      if (instance == i) return id;
    return -1;
  }
  bool IsOfObject(QZObjectBase* i, int32_t objectIndex) override { return ObjectIndexOf(i) == objectIndex; }
  const char* ObjectName(int32_t objectIndex) override { return objects.count(objectIndex) ? "obj" : nullptr; }
  CInstance* AsInstance(QZObjectBase* i) override { return reinterpret_cast<CInstance*>(i); }

 private:
  std::vector<QZObjectBase*> List(InstanceListKind list, int32_t objectIndex) {
    switch (list) {
      case INSTANCE_LIST_ROOM:
      case INSTANCE_LIST_ACTIVE:
        return active;
      case INSTANCE_LIST_OBJECT:
        return objects.count(objectIndex) ? objects[objectIndex] : std::vector<QZObjectBase*>{};
      case INSTANCE_LIST_CHANGED:
        return changed;
      case INSTANCE_LIST_ACTIVATION:
        return activation;
    }
    return {};
  }

  IInstanceAccess* m_saved;
};

}  // namespace runtime_test
