// Kind lists written once: an enum type's kinds are a list file of rows
//
//   QZ_KIND(index, UPPER_NAME, name, params...)
//
// included several times, each time with QZ_KIND defined to make one thing
// from the rows (the kind constants, the parameter tables, the factories'
// declarations and definitions). Every kind's first parameter is the
// position h_d, which the rows leave out; the others are written by mode:
//
//   V(x) a value   N(x) a node   O(x) a node or undefined   L(x) a node list
//   K(x) a key list   C(x) a case list   R(x) a record
//
// Each gives the parameter h_x. A list file begins by including
// Support_EnumListBegin.h and ends by including Support_EnumListEnd.h, so
// the one-letter macros live only inside it.
#pragma once

#include "extensions/interpreter/support/Support_Enum.h"

// A parameter as (mode, factory argument type, name).
#define QZ_ENUM_V(n) (Value, CTessValue, n)
#define QZ_ENUM_N(n) (Node, CEnumRef, n)
#define QZ_ENUM_O(n) (OptNode, CEnumRef, n)
#define QZ_ENUM_L(n) (NodeList, CEnumListRef, n)
#define QZ_ENUM_K(n) (KeyList, CKeyListRef, n)
#define QZ_ENUM_C(n) (CaseList, CCaseListRef, n)
#define QZ_ENUM_R(n) (Record, CTessRecord*, n)

// f applied to each of up to six parameters, comma-separated.
#define QZ_ENUM_MAP1(f, a) f(a)
#define QZ_ENUM_MAP2(f, a, ...) f(a), QZ_ENUM_MAP1(f, __VA_ARGS__)
#define QZ_ENUM_MAP3(f, a, ...) f(a), QZ_ENUM_MAP2(f, __VA_ARGS__)
#define QZ_ENUM_MAP4(f, a, ...) f(a), QZ_ENUM_MAP3(f, __VA_ARGS__)
#define QZ_ENUM_MAP5(f, a, ...) f(a), QZ_ENUM_MAP4(f, __VA_ARGS__)
#define QZ_ENUM_MAP6(f, a, ...) f(a), QZ_ENUM_MAP5(f, __VA_ARGS__)
#define QZ_ENUM_PICK(_1, _2, _3, _4, _5, _6, chosen, ...) chosen
#define QZ_ENUM_MAP(f, ...)                                                                                   \
  QZ_ENUM_PICK(__VA_ARGS__, QZ_ENUM_MAP6, QZ_ENUM_MAP5, QZ_ENUM_MAP4, QZ_ENUM_MAP3, QZ_ENUM_MAP2, QZ_ENUM_MAP1) \
  (f, __VA_ARGS__)

#define QZ_ENUM_DEF_(mode, type, n) {"h_" #n, EEnumMode::mode}
#define QZ_ENUM_DEF(p) QZ_ENUM_DEF_ p
#define QZ_ENUM_OPTIONAL_(mode, type, n) type h_##n = {}
#define QZ_ENUM_OPTIONAL(p) QZ_ENUM_OPTIONAL_ p
#define QZ_ENUM_PARAM_(mode, type, n) type h_##n
#define QZ_ENUM_PARAM(p) QZ_ENUM_PARAM_ p
#define QZ_ENUM_ARG_(mode, type, n) std::move(h_##n)
#define QZ_ENUM_ARG(p) QZ_ENUM_ARG_ p

// After h_d: the parameter table rows, the factory's parameters with and
// without their defaults (undefined), and the arguments handed on.
#define QZ_ENUM_DEFS(...) __VA_OPT__(, QZ_ENUM_MAP(QZ_ENUM_DEF, __VA_ARGS__))
#define QZ_ENUM_DECLS(...) __VA_OPT__(, QZ_ENUM_MAP(QZ_ENUM_OPTIONAL, __VA_ARGS__))
#define QZ_ENUM_PARAMS(...) __VA_OPT__(, QZ_ENUM_MAP(QZ_ENUM_PARAM, __VA_ARGS__))
#define QZ_ENUM_ARGS(...) __VA_OPT__(, QZ_ENUM_MAP(QZ_ENUM_ARG, __VA_ARGS__))

// Whether a list's indices run 0, 1, 2 ... in its order.
template <size_t Count>
constexpr bool Enum_ListInOrder(const int (&indices)[Count]) {
  for (size_t i = 0; i < Count; ++i)
    if (indices[i] != static_cast<int>(i)) return false;
  return true;
}
