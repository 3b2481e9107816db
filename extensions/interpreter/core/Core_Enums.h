// Records of the enums and macros interpreted code declares (vrs_enum,
// vrs_enum_ctr, vrs_macro), and the built-in enums that exist without a
// declaration, kept in vrs_enum_map.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "extensions/interpreter/support/Support_Enum.h"
#include "extensions/interpreter/support/Support_Map.h"
#include "extensions/interpreter/support/Support_Pool.h"

class vrs_pos;
class vrs_enum_ctr;

class vrs_enum : public CTessRecord {
 public:
  static vrs_enum* Make(std::string_view name, vrs_pos* pos);
  const char* ClassName() const override { return "vrs_enum"; }
  void AppendText(std::string& out) const override { out += h_print(); }

  // Appends a member whose value is known: a number node of the value at
  // the enum's position; the map keeps the latest member of a name.
  void h_add(std::string_view name, const RValue& value);
  // (enum Name { A = 1, B = null })
  std::string h_print() const;

  std::string h_name;
  vrs_pos* h_pos = nullptr;
  std::vector<vrs_enum_ctr*> h_ctr_list;
  lyre_ds_string_map<vrs_enum_ctr*> h_ctr_map;
  bool h_has_values = false;
};

class vrs_enum_ctr : public CTessRecord {
 public:
  static vrs_enum_ctr* Make(std::string_view name, vrs_pos* pos, CEnumRef node = {});
  const char* ClassName() const override { return "vrs_enum_ctr"; }

  std::string h_name;
  vrs_pos* h_pos = nullptr;
  CEnumRef h_node;     // the value expression, or undefined
  CTessValue h_value;  // undefined until known
};

class vrs_macro : public CTessRecord {
 public:
  static vrs_macro* Make(std::string_view name, CEnumRef node, bool isExpr, bool isStat);
  const char* ClassName() const override { return "vrs_macro"; }

  std::string h_name;
  CEnumRef h_node;
  bool h_is_expr = false;
  bool h_is_stat = false;
};

// A new built-in enum (its own "built-in" source, row 0, column 0, in the
// state's pool), stored in vrs_enum_map under name.
vrs_enum* vrs_enum_create_builtin(std::string_view name);
