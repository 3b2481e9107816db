// The assignment-target pass.
//
// (No search for an earlier store to the same array is made before an
// indexed store: nothing would read what it found, and its outward walk
// refuses to climb over try/catch, which would fail valid code.)
#include <cmath>

#include "Files/Code/Code_Conversion.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/node_tools/NodeTools_Shape.h"
#include "extensions/interpreter/seek/Seek_Node.h"
#include "extensions/interpreter/seek/Seek_Passes.h"
#include "extensions/interpreter/support/Support_EnumTools.h"

namespace {
// A built-in name's flag bits; a name without an entry counts as 0.
int64_t Flags(const std::string& name) {
  // A NaN or infinite entry also counts as 0, because casting such a double to an integer is
  // undefined.
  const double* flags = Tess().vrs_var_flags.Find(name);
  return flags && std::isfinite(*flags) ? static_cast<int64_t>(*flags) : 0;
}

// Parameter 0 is taken by index rather than by field name; null comes back when it holds no
// position.
vrs_pos* PositionOf(const CEnumValue& node) {
  CEnumParam d = vrs_std_lyre_enum_tools_getParameter(node, 0);
  const auto* pos = EnumParam_If<vrs_pos*>(&d);
  return pos ? *pos : nullptr;
}

// The arrays a store writes through are made when missing: the chain of
// array expressions under it becomes the ensure-array kinds.
void PrepareArrays(CEnumRef u) {
  // Works from the outermost array expression inwards. For a[i][j] = v with a local a, it starts
  // at a[i], which becomes ensure-array-for-index, then moves to a, which becomes
  // ensure-array-for-local and ends the loop.
  while (u) {
    CNodePos d = u->NodePos();
    switch (u->Index()) {
      case VRS_NODE_LOCAL:
        Seek_Replace(*u, vrs_node_ensure_array_for_local(d, Seek_Value(*u, "h_id")));
        return;
      case VRS_NODE_GLOBAL:
        Seek_Replace(*u, vrs_node_ensure_array_for_global(d, Seek_Value(*u, "h_id")));
        return;
      case VRS_NODE_FIELD:
        Seek_Replace(*u, vrs_node_ensure_array_for_field(d, Seek_Node(*u, "h_x"), Seek_Value(*u, "h_fd")));
        return;
      case VRS_NODE_INDEX: {
        // The inner array is fetched before the replacement overwrites u's fields. The new node
        // holds the same child, so rewriting that child in the next round shows up in the tree
        // too.
        CEnumRef x = Seek_Node(*u, "h_x");
        Seek_Replace(*u, vrs_node_ensure_array_for_index(d, x, Seek_Node(*u, "h_id")));
        u = x;
        break;
      }
      case VRS_NODE_INDEX2D: {
        CEnumRef x = Seek_Node(*u, "h_x");
        Seek_Replace(*u, vrs_node_ensure_array_for_index2d(d, x, Seek_Node(*u, "h_i1"), Seek_Node(*u, "h_i2")));
        u = x;
        break;
      }
      // Any other base expression is left as it is and ends the chain; only the levels above it
      // have been converted.
      default: return;
    }
  }
}

// One assignment taken apart: d is its position, o its operator value, v the node of the assigned
// value. With plain set, o is not used and the set kinds are built; otherwise o goes into the
// compound (aop) kinds.
struct CStore {
  CNodePos d;
  CTessValue o;
  bool plain;
  CEnumRef v;
};

// The store for target t, or null for a target that stays a set_op (an
// argument); *failed once an error has been reported.
CEnumRef Store(const CStore& s, const CEnumValue& a, CEnumValue& t, bool* failed) {
  // N and V read children and values of the target t. The store is built around the target's
  // existing child nodes, and neither t nor the assignment is changed here; the caller puts the
  // result in place.
  auto N = [&](const char* f) { return Seek_Node(t, f); };
  auto V = [&](const char* f) { return Seek_Value(t, f); };
  const CTessValue& o = s.o;
  CNodePos d = s.d;
  switch (t.Index()) {
    case VRS_NODE_LOCAL:
      return s.plain ? vrs_node_local_set(d, V("h_id"), s.v) : vrs_node_local_aop(d, V("h_id"), o, s.v);
    case VRS_NODE_GLOBAL:
      return s.plain ? vrs_node_global_set(d, V("h_id"), s.v) : vrs_node_global_aop(d, V("h_id"), o, s.v);
    // An empty result with *failed still false tells the caller to keep the set_op node, which
    // differs from the empty results below that come with an error.
    case VRS_NODE_ARG_CONST:
    case VRS_NODE_ARG_INDEX: return {};
    case VRS_NODE_FIELD:
      return s.plain ? vrs_node_field_set(d, N("h_x"), V("h_fd"), s.v)
                     : vrs_node_field_aop(d, N("h_x"), V("h_fd"), o, s.v);
    case VRS_NODE_ALARM:
      return s.plain ? vrs_node_alarm_set(d, N("h_x"), N("h_i"), s.v)
                     : vrs_node_alarm_aop(d, N("h_x"), N("h_i"), o, s.v);
    case VRS_NODE_INDEX: {
      // Array element stores carry the position of the target expression, not that of the
      // assignment as the other kinds do.
      CNodePos at = t.NodePos();
      return s.plain ? vrs_node_index_set(at, N("h_x"), N("h_id"), s.v)
                     : vrs_node_index_aop(at, N("h_x"), N("h_id"), o, s.v);
    }
    case VRS_NODE_INDEX2D: {
      CNodePos at = t.NodePos();
      return s.plain ? vrs_node_index2d_set(at, N("h_x"), N("h_i1"), N("h_i2"), s.v)
                     : vrs_node_index2d_aop(at, N("h_x"), N("h_i1"), N("h_i2"), o, s.v);
    }
    case VRS_NODE_ENV:
    case VRS_NODE_ENV_FD:
    case VRS_NODE_ENV1D: {
      // The instance form keeps the variable's name in h_fd, while the other two keep it in h_id.
      bool instance = t.Index() == VRS_NODE_ENV_FD;
      CTessValue name = V(instance ? "h_fd" : "h_id");
      int64_t flags = Flags(name.Text());
      // Bit 1 marks a read-only name and bit 2 an indexed one, so flags of 3 are refused here
      // before the index matters. Seek_Error answers true, which sets *failed.
      if (flags & 1) {
        *failed = Seek_Error("`" + std::string(name.Text()) + "` is read-only", t.Position());
        return {};
      }
      if (instance)
        return s.plain ? vrs_node_env_fd_set(d, N("h_x"), name, s.v) : vrs_node_env_fd_aop(d, N("h_x"), name, o, s.v);
      // An indexed built-in written without an index is written at 0.
      CEnumRef k = t.Index() == VRS_NODE_ENV1D ? N("h_k") : (flags & 2) ? Seek_Number(d, 0) : CEnumRef();
      // Without an index node the store is a simple one. A bare name with flags 2 has been given
      // the literal 0 above and goes on to the env1d kinds, while one with flags 0 ends here.
      if (!k) return s.plain ? vrs_node_env_set(d, name, s.v) : vrs_node_env_aop(d, name, o, s.v);
      return s.plain ? vrs_node_env1d_set(d, name, k, s.v) : vrs_node_env1d_aop(d, name, k, o, s.v);
    }
    case VRS_NODE_DS_LIST:
      return s.plain ? vrs_node_ds_list_set(d, N("h_lx"), N("h_id"), s.v)
                     : vrs_node_ds_list_aop(d, N("h_lx"), N("h_id"), o, s.v);
    case VRS_NODE_DS_MAP:
      return s.plain ? vrs_node_ds_map_set(d, N("h_lx"), N("h_id"), s.v)
                     : vrs_node_ds_map_aop(d, N("h_lx"), N("h_id"), o, s.v);
    case VRS_NODE_DS_GRID:
      return s.plain ? vrs_node_ds_grid_set(d, N("h_lx"), N("h_i1"), N("h_i2"), s.v)
                     : vrs_node_ds_grid_aop(d, N("h_lx"), N("h_i1"), N("h_i2"), o, s.v);
    case VRS_NODE_RAW_ID:
      return s.plain ? vrs_node_raw_id_set(d, N("h_x"), N("h_id"), s.v)
                     : vrs_node_raw_id_aop(d, N("h_x"), N("h_id"), o, s.v);
    case VRS_NODE_RAW_ID2D:
      return s.plain ? vrs_node_raw_id2d_set(d, N("h_x"), N("h_i1"), N("h_i2"), s.v)
                     : vrs_node_raw_id2d_aop(d, N("h_x"), N("h_i1"), N("h_i2"), o, s.v);
    case VRS_NODE_KEY_ID:
      return s.plain ? vrs_node_key_id_set(d, N("h_x"), N("h_id"), s.v)
                     : vrs_node_key_id_aop(d, N("h_x"), N("h_id"), o, s.v);
    default:
      *failed = Seek_Error("Expression is not settable", PositionOf(a));
      return {};
  }
}
}  // namespace

// The assignment is rewritten before the walk goes below it, so assignments nested in its value or
// index expressions are met afterwards as children of the new store.
bool vrs_seek_set_op_proc(CEnumValue* node, CSeekStack* stack) {
  if (!node) return false;  // an absent child: nothing to resolve
  if (node->Index() != VRS_NODE_SET_OP) return Seek_Continue(node, stack);
  CStore s{node->NodePos(), Seek_Value(*node, "h_o"), false, Seek_Node(*node, "h_b")};
  // An operator value of -1 stands for plain assignment; any other value makes a compound one.
  s.plain = RValue_ToReal(s.o.Ptr()) == -1;
  CEnumRef a = Seek_Node(*node, "h_a");
  if (!a) return Seek_Error("Expression is not settable", s.d.Record());
  // The store kind is chosen by the unpacked target, while a refusal for an unsettable kind is
  // reported at a, the target as it stands in the assignment.
  CEnumRef t(vrs_node_tools_unpack(a.get()));
  bool failed = false;
  CEnumRef store = Store(s, *a, *t, &failed);
  // Returning here leaves the node unchanged and stops the walk, since the error is already
  // reported.
  if (failed) return true;
  if (store) {
    int kind = t->Index();
    Seek_Replace(*node, store);
    // Only element stores write through an array. After the replacement h_x is the expression
    // yielding that array, such as a[i] in a[i][j] = v, so the chain to prepare starts there.
    if (kind == VRS_NODE_INDEX || kind == VRS_NODE_INDEX2D) PrepareArrays(Seek_Node(*node, "h_x"));
  }
  return Seek_Continue(node, stack);
}
