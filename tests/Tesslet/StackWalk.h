// A walk over every path of an instruction list with the operand-stack
// effect of each kind: what it needs on the stack, takes and leaves, and
// where control goes. It reports the first fault: a path that takes more
// than the stack holds, an index reached with two different depths, a
// target outside the list, a break or continue left in the list, or a run
// that ends (off the end of the list) with another depth than wanted.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Conversion.h"
#include "extensions/interpreter/actions/Actions_Kinds.h"
#include "extensions/interpreter/compiler/Compiler_JumpTable.h"
#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/seek/Seek_Node.h"

namespace stack_walk {
inline double Number(const CEnumValue& a, const char* field) {
  CTessValue v = Seek_Value(a, field);
  uint32_t kind = v.Kind();
  bool numeric = kind == RVK_REAL || kind == RVK_INT32 || kind == RVK_INT64 || kind == RVK_BOOL;
  return numeric ? RValue_ToReal(v.Ptr()) : -1;
}
inline bool Flag(const CEnumValue& a, const char* field) { return Tess_Truth(Seek_Value(a, field).Get()); }
inline int ArrayLength(const CEnumValue& a, const char* field) {
  CTessValue v = Seek_Value(a, field);
  return v.Kind() == RVK_ARRAY && v.Get().arr ? v.Get().arr->m_length : 0;
}

// (needed, taken, left) of a kind that goes on with the next index.
struct CEffect {
  int need, take, leave;
};

inline CEffect Straight(const CEnumValue& a) {
  switch (a.Index()) {
    case VRS_ACTION_DISCARD: return {1, 1, 0};
    case VRS_ACTION_DUP: return {1, 0, 1};
    case VRS_ACTION_DUP2X: return {2, 0, 2};
    case VRS_ACTION_DUP3X: return {3, 0, 3};
    case VRS_ACTION_DUP_IN: return {static_cast<int>(Number(a, "h_z")), 0, 1};
    case VRS_ACTION_ARRAY_DECL: { int n = static_cast<int>(Number(a, "h_size")); return {n, n, 1}; }
    case VRS_ACTION_OBJECT_DECL: { int n = ArrayLength(a, "h_fields"); return {n, n, 1}; }
    case VRS_ACTION_UNDEFINED: case VRS_ACTION_NUMBER: case VRS_ACTION_CSTRING: case VRS_ACTION_CONST:
    case VRS_ACTION_SELF: case VRS_ACTION_OTHER: case VRS_ACTION_LOCAL: case VRS_ACTION_GLOBAL: case VRS_ACTION_ENV:
    case VRS_ACTION_ARG_CONST: case VRS_ACTION_ARG_COUNT: case VRS_ACTION_FUNC_LITERAL: case VRS_ACTION_RESULT:
    case VRS_ACTION_ENSURE_ARRAY_FOR_LOCAL: case VRS_ACTION_ENSURE_ARRAY_FOR_GLOBAL:
      return {0, 0, 1};
    case VRS_ACTION_LOCAL_SET: case VRS_ACTION_LOCAL_AOP: case VRS_ACTION_GLOBAL_SET: case VRS_ACTION_GLOBAL_AOP:
    case VRS_ACTION_ENV_SET: case VRS_ACTION_ENV_AOP: case VRS_ACTION_ARG_CONST_SET: case VRS_ACTION_ARG_CONST_AOP:
    case VRS_ACTION_WITH_PRE: case VRS_ACTION_WAIT:
      return {1, 1, 0};
    case VRS_ACTION_FIELD: case VRS_ACTION_ENV1D: case VRS_ACTION_ARG_INDEX: case VRS_ACTION_UN_OP:
    case VRS_ACTION_ENSURE_ARRAY_FOR_FIELD:
      return {1, 1, 1};
    case VRS_ACTION_ADD_INT: return {1, 0, 0};
    case VRS_ACTION_FIELD_SET: case VRS_ACTION_FIELD_AOP: case VRS_ACTION_ENV1D_SET: case VRS_ACTION_ENV1D_AOP:
    case VRS_ACTION_ARG_INDEX_SET: case VRS_ACTION_ARG_INDEX_AOP:
      return {2, 2, 0};
    case VRS_ACTION_INDEX: case VRS_ACTION_EQU_OP: case VRS_ACTION_NEQ_OP: case VRS_ACTION_CONCAT: case VRS_ACTION_BIN_OP:
    case VRS_ACTION_IN: case VRS_ACTION_ENSURE_ARRAY_FOR_INDEX: case VRS_ACTION_ALARM:
      return {2, 2, 1};
    case VRS_ACTION_INDEX_SET: case VRS_ACTION_INDEX_AOP: case VRS_ACTION_ALARM_SET: case VRS_ACTION_ALARM_AOP:
      return {3, 3, 0};
    case VRS_ACTION_INDEX2D: case VRS_ACTION_ENSURE_ARRAY_FOR_INDEX2D: return {3, 3, 1};
    case VRS_ACTION_INDEX2D_SET: case VRS_ACTION_INDEX2D_AOP: return {4, 4, 0};
    case VRS_ACTION_DS_AOP: case VRS_ACTION_CALL_FUNC: {
      int n = static_cast<int>(Number(a, "h_argc"));
      return {n, n, Flag(a, "h_out") ? 1 : 0};
    }
    case VRS_ACTION_CALL_SCRIPT: { int n = static_cast<int>(Number(a, "h_argc")); return {n, n, 0}; }
    case VRS_ACTION_CALL_SCRIPT_ID: case VRS_ACTION_CALL_FIELD: case VRS_ACTION_CONSTRUCT: {
      int n = static_cast<int>(Number(a, "h_argc")) + 1;
      return {n, n, 0};
    }
    case VRS_ACTION_CALL_SCRIPT_WITH_ARRAY: return {2, 2, 0};
    case VRS_ACTION_FORK: return {0, 0, Flag(a, "h_out") ? 1 : 0};
    default: return {0, 0, 0};  // with_post, catch
  }
}

// "" when every path keeps the rules; else the first fault, with its index.
inline std::string Walk(const CActionList& list, int start_depth, int end_depth) {
  const double size = static_cast<double>(list.size());
  std::map<double, int> seen;
  std::vector<std::pair<double, int>> work{{0, start_depth}};
  std::string fault;
  auto go = [&](double at, int depth, size_t from) {
    if (!(at >= 0 && at <= size) || at != static_cast<double>(static_cast<long long>(at))) {
      fault = fault.empty() ? "target out of the list at " + std::to_string(from) : fault;
      return;
    }
    work.emplace_back(at, depth);
  };
  while (!work.empty() && fault.empty()) {
    const double at = work.back().first;
    const int depth = work.back().second;
    work.pop_back();
    auto [it, fresh] = seen.emplace(at, depth);
    if (!fresh) {
      if (it->second != depth) fault = "depths " + std::to_string(it->second) + " and " + std::to_string(depth) + " at " + std::to_string(static_cast<long long>(at));
      continue;
    }
    if (at == size) {
      if (depth != end_depth) fault = "the run ends with depth " + std::to_string(depth);
      continue;
    }
    size_t i = static_cast<size_t>(at);
    const CEnumValue& a = *list[i];
    auto needs = [&](int n) {
      if (depth >= n) return true;
      fault = "underflow at " + std::to_string(i) + " (" + a.ArgsKind().name + ")";
      return false;
    };
    double p = Number(a, "h_p");
    switch (a.Index()) {
      case VRS_ACTION_BREAK: case VRS_ACTION_CONTINUE: fault = "a break or continue left at " + std::to_string(i); break;
      case VRS_ACTION_JUMP: case VRS_ACTION_FINALLY: go(p, depth, i); break;
      case VRS_ACTION_JUMP_IF: case VRS_ACTION_JUMP_UNLESS:
        if (needs(1)) go(p, depth - 1, i), go(at + 1, depth - 1, i);
        break;
      case VRS_ACTION_BOOL_AND: case VRS_ACTION_BOOL_OR:
        if (needs(1)) go(p, depth, i), go(at + 1, depth - 1, i);
        break;
      case VRS_ACTION_SWITCH: {
        if (!needs(1)) break;
        const CEnumParam* param = a.Field("h_jumptable");
        CTessRecord* const* record = param ? EnumParam_If<CTessRecord*>(param) : nullptr;
        auto* table = record ? dynamic_cast<const vrs_jump_table*>(*record) : nullptr;
        if (!table) {
          fault = "no jump table at " + std::to_string(i);
          break;
        }
        table->ForEach([&](const RValue&, const RValue& target) { go(RValue_ToReal(&target), depth - 1, i); });
        go(p, depth - 1, i);
        break;
      }
      case VRS_ACTION_SWITCH_CASE:
        if (needs(2)) go(p, depth - 2, i), go(at + 1, depth - 1, i);
        break;
      case VRS_ACTION_REPEAT_PRE:
        if (needs(1)) go(p, depth - 1, i), go(at + 1, depth, i);
        break;
      case VRS_ACTION_REPEAT_JUMP:
        if (needs(1)) go(p, depth, i), go(at + 1, depth, i);
        break;
      case VRS_ACTION_WITH_NEXT: go(p, depth, i), go(at + 1, depth, i); break;
      case VRS_ACTION_TRY: go(Number(a, "h_hdl"), depth, i), go(at + 1, depth, i); break;
      case VRS_ACTION_RETURN: case VRS_ACTION_THROW: needs(1); break;
      default: {
        CEffect e = Straight(a);
        if (needs(e.need)) go(at + 1, depth - e.take + e.leave, i);
      }
    }
  }
  return fault;
}
}  // namespace stack_walk
