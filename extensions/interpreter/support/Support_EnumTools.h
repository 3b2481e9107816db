// Reflection on enum values: the two methods every kind has, reading and
// writing parameters by position, the in-place rewrite, and the kind index,
// kind name and kind names of a type.
//
// Besides enum values (the interpreter's tokens, nodes, instructions and
// proc results) the tools take runner arrays in the array encoding:
// element 0 the kind index, elements 1 to n the parameters (the thread
// statuses are such arrays). Anything else makes the tools throw the
// exception record of "Not an EnumValue"; a position outside the
// parameters raises the runner's array-index error.
#pragma once

#include <string>
#include <vector>

#include "extensions/interpreter/support/Support_Enum.h"

class vrs_std_lyre_enum;

// The static methods of every kind.
std::string vrs_std_enum_toString(const CEnumValue& self);
double vrs_std_enum_getIndex(const CEnumValue& self);

int vrs_std_lyre_enum_tools_getParameterCount(const CEnumValue& value);
CEnumParam vrs_std_lyre_enum_tools_getParameter(const CEnumValue& value, int index);
void vrs_std_lyre_enum_tools_setParameter(CEnumValue& value, int index, CEnumParam parameter);
void vrs_std_lyre_enum_tools_setTo(CEnumValue& target, const CEnumValue& source);

// The array encoding (and the refusal of everything else).
double vrs_std_lyre_enum_tools_getParameterCount(const RValue& value);
CTessValue vrs_std_lyre_enum_tools_getParameter(const RValue& value, int index);
void vrs_std_lyre_enum_tools_setParameter(const RValue& value, int index, const RValue& parameter);
void vrs_std_lyre_enum_tools_setTo(const RValue& target, const RValue& source);

// The kind index: an enum value's, element 0 of an array, else the value itself.
double vrs_std_Kind_enumIndex(const CEnumValue& value);
CTessValue vrs_std_Kind_enumIndex(const RValue& value);
// The kind name: the record's kind name at the value's index, else the name
// the class name gives; of anything that is no enum value, its text.
std::string vrs_std_Kind_enumConstructor(const CEnumValue& value);
std::string vrs_std_Kind_enumConstructor(const RValue& value);
// A new runner array of the record's kind names (changing it leaves the
// record alone), and the same as native texts.
CTessValue vrs_std_Kind_getEnumConstructs(const vrs_std_lyre_enum* record);
std::vector<std::string> vrs_std_Kind_getEnumConstructNames(const vrs_std_lyre_enum* record);
