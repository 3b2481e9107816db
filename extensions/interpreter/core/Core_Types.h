// The twenty type records of the interpreter's classes and script enums,
// made once by the start-up in their fixed order, after the shared type
// marker: each class record with index -1 and its name, each enum record
// also with a new array of its kind names in index order.
#pragma once

#include "extensions/interpreter/support/Support_Value.h"

struct CTessState;
class CEnumType;

// Phase 1 of the start-up: the marker, the twenty records, and the one
// super class (lyre_ds_string_map's is lyre_ds_basic_map's record).
void Tess_MakeTypeRecords(CTessState& state);

// A new runner array of the type's kind names in index order.
CTessValue Enum_KindNamesArray(const CEnumType& type);
