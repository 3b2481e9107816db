// A switch instruction's jump table: the case labels' constants to the
// indices where their bodies begin, in a map of the instruction list's own
// (keys compare as ds_map keys do) that game code cannot reach by id. A
// record of the pool the program is compiled in, so it lasts as long as
// the instructions that hold it.
#pragma once

#include <memory>
#include <string>

#include "Files/DS/DS_Map.h"
#include "extensions/interpreter/support/Support_Pool.h"

class vrs_jump_table : public CTessRecord {
 public:
  static vrs_jump_table* Make();
  const char* ClassName() const override { return "vrs_jump_table"; }
  // "{key:index, ...}" in the map's iteration order.
  void AppendText(std::string& out) const override;

  // The last label of a key decides where it goes.
  void Set(const RValue& key, double index);
  // The index stored for the key, or null.
  const RValue* Find(const RValue& key) const;
  int32_t Count() const { return m_map->Size(); }
  // visit(key, index) for every entry in the map's iteration order.
  template <typename Visit>
  void ForEach(Visit visit) const {
    m_map->ForEach([&](const DSMapElement* e) { visit(e->key, e->value); });
  }

 private:
  std::unique_ptr<CDS_Map> m_map = std::make_unique<CDS_Map>(16);
};
