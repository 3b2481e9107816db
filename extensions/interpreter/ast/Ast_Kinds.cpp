#include "extensions/interpreter/ast/Ast_Kinds.h"

#include "extensions/interpreter/core/Core_State.h"

namespace {
#define QZ_KIND(index, UPPER, name, ...) \
  constexpr CEnumParamDef kParams_##name[] = {{"h_d", EEnumMode::Position} QZ_ENUM_DEFS(__VA_ARGS__)};
#include "extensions/interpreter/ast/Ast_KindList.h"

const CEnumKindDef kKinds[] = {
#define QZ_KIND(index, UPPER, name, ...) {#name, kParams_##name},
#include "extensions/interpreter/ast/Ast_KindList.h"
};

constexpr int kIndices[] = {
#define QZ_KIND(index, ...) index,
#include "extensions/interpreter/ast/Ast_KindList.h"
};
static_assert(Enum_ListInOrder(kIndices), "the node kinds are listed in index order");

vrs_std_lyre_enum* Record() { return Tess().mt_vrs_node; }
}  // namespace

const CEnumType g_vrs_node_type("vrs_node", kKinds, Record);

#define QZ_KIND(index, UPPER, name, ...)                                         \
  CEnumRef vrs_node_##name(CNodePos h_d QZ_ENUM_PARAMS(__VA_ARGS__)) {         \
    return Enum_Make(g_vrs_node_type.Kind(index), h_d.Param() QZ_ENUM_ARGS(__VA_ARGS__)); \
  }
#include "extensions/interpreter/ast/Ast_KindList.h"
