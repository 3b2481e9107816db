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
#include "Files/Debug/Debug_Console.h"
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
class FakeInstances : public IInstanceSource {
 public:
  FakeInstances() : m_saved(Instances_SetSource(this)) {}
  ~FakeInstances() override { Instances_SetSource(m_saved); }

  std::vector<QZObjectBase*> active;                     // the room's active list, in order
  std::map<int, std::vector<QZObjectBase*>> objects;     // object index -> its candidates
  std::map<int, QZObjectBase*> ids;                      // active instances by id
  std::set<std::pair<QZObjectBase*, int>> setVariables;  // (instance, id) that read as set

  void ForEachActive(InstanceVisitor visit, void* user) override {
    for (QZObjectBase* i : active) visit(i, user);
  }
  bool ForEachOfObject(int objectIndex, InstanceVisitor visit, void* user) override {
    auto it = objects.find(objectIndex);
    if (it == objects.end()) return false;
    for (QZObjectBase* i : it->second) visit(i, user);
    return true;
  }
  QZObjectBase* FindActive(int id) override {
    auto it = ids.find(id);
    return it == ids.end() ? nullptr : it->second;
  }
  bool HasVariable(QZObjectBase* instance, int id) override { return setVariables.count({instance, id}) != 0; }

 private:
  IInstanceSource* m_saved;
};

}  // namespace runtime_test
