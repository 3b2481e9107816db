// Type records: one per interpreter class (vrs_std_lyre_class) and per
// script enum (vrs_std_lyre_enum). Every record holds the one shared type
// marker array in h_marker. Only enum records are read back: enum values
// name their kinds through h_constructors and h_name. A field not given
// to the constructor is undefined.
#pragma once

#include "extensions/interpreter/support/Support_Pool.h"
#include "extensions/interpreter/support/Support_Value.h"

class vrs_std_lyre_class : public CTessRecord {
 public:
  // The statics' own __class__ value.
  static constexpr const char* __class__ = "class";

  explicit vrs_std_lyre_class(const CTessValue& marker, CTessValue index = {}, CTessValue name = {})
      : h_marker(marker), h_index(std::move(index)), h_name(std::move(name)) {}
  const char* ClassName() const override { return "vrs_std_lyre_class"; }

  vrs_std_lyre_class* h_superClass = nullptr;
  CTessValue h_marker;
  CTessValue h_index;
  CTessValue h_name;
};

class vrs_std_lyre_enum : public CTessRecord {
 public:
  static constexpr const char* __class__ = "enum";

  // constructors: an array of the kind names in index order (kept, not copied).
  explicit vrs_std_lyre_enum(const CTessValue& marker, CTessValue index = {}, CTessValue name = {},
                             CTessValue constructors = {})
      : h_marker(marker), h_index(std::move(index)), h_name(std::move(name)), h_constructors(std::move(constructors)) {}
  const char* ClassName() const override { return "vrs_std_lyre_enum"; }

  CTessValue h_marker;
  CTessValue h_index;
  CTessValue h_name;
  CTessValue h_constructors;
};
