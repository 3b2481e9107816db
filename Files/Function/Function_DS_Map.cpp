// The ds_map builtins. Each holds "DsMutex" from before its id check until
// it returns (the machine-bound file builtins lock in their JSON step).
#include "Files/Code/Array.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/ValueText.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_TextForm.h"
#include "Files/Function/Function_DS_Common.h"

using namespace ds_builtins;

namespace {
// These builtins look up the map named by argument 0 and run one operation on it, with shared
// helpers for the set, marked-value and array variants. Apart from create, they open a DSLockScope
// before the lookup and keep it until they return. That order matters: destroy runs under the same
// lock, so a map found here cannot be destroyed by another thread's ds_map_destroy while it is in
// use. A bad id or an absent key generally leaves result as it came, unless a default was written
// first.
[[gnu::always_inline]] inline CDS_Map* Map(const RValue* args) { return Checked(g_DSMaps, args, 0); }

// Undefined, arrays and objects are accepted as keys alongside numbers and strings. A kind not
// listed falls to the default and is refused, so a new kind must be added here before Set accepts
// it without an error.
bool KeyKindAllowed(const RValue* key) {
  switch (RValue_Kind(key)) {
    case RVK_REAL:
    case RVK_STRING:
    case RVK_ARRAY:
    case RVK_PTR:
    case RVK_UNDEFINED:
    case RVK_OBJECT:
    case RVK_INT32:
    case RVK_INT64:
    case RVK_BOOL:
      return true;
    default:
      return false;
  }
}

// Backs the three set builtins. If key "a" holds 1 and is set to 2, wantOld (post) yields 1 and
// wantGiven (pre) yields 2; plain ds_map_set passes false for both and leaves result alone.
void Set(RValue& result, const RValue* args, bool wantOld, bool wantGiven) {
  DSLockScope lock;
  CDS_Map* map = Map(args);
  if (!map) return;
  if (!KeyKindAllowed(&args[1])) RuntimeError_Show("%s", "Illegal key type for ds_map");
  map->Set(&args[1], &args[2], wantOld ? &result : nullptr);
  if (wantGiven) RValue_Assign(&result, &args[2]);
}

void AddMarked(RValue& result, const RValue* args, uint32_t mark) {
  // A bad id and a refused add both answer 0, so a script cannot tell them apart by the result.
  SetReal(result, 0);
  DSLockScope lock;
  CDS_Map* map = Map(args);
  if (!map) return;
  SetReal(result, DSMap_AddMarked(map, &args[1], &args[2], mark) ? 1.0 : 0.0);
}

void ReplaceMarked(RValue& result, const RValue* args, uint32_t mark) {
  SetReal(result, 0);
  DSLockScope lock;
  // Kept as a number because the self-reference test below compares ids, not map pointers.
  int32_t self = Arg_GetInt32(args, 0);
  CDS_Map* map = Map(args);
  if (!map) return;
  int32_t id = Arg_GetInt32(args, 2);
  bool isList = mark == RVK_MARK_LIST;
  // The id is looked up in the table that the mark names. Plain Get is used instead of Checked so
  // that the message can say the value, not the target map, is at fault.
  bool exists = isList ? g_DSLists.Get(id) != nullptr : g_DSMaps.Get(id) != nullptr;
  if (!exists) {
    RuntimeError_Show("%s", isList ? "Invalid list index for value" : "Invalid map index for value");
    return;
  }
  // Lists and maps are numbered in separate tables: list 3 may go into map 3, but map 3 into map 3
  // would make the map contain itself.
  if (!isList && id == self) {
    RuntimeError_Show("%s", "Unable to use same map for replace");
    return;
  }
  // The mark goes on a local copy, so the caller's argument keeps its kind. The mask keeps the low
  // 28 bits and drops an earlier mark from the top four: 0x40000005 becomes 0x00000005 before the
  // new mark is added.
  RValue value = args[2];
  value.kind = (value.kind & 0x0FFFFFFFu) | mark;
  SetReal(result, map->Replace(&args[1], &value) ? 1.0 : 0.0);
}

void MapMarkQuery(RValue& result, const RValue* args, uint32_t mark) {
  DSLockScope lock;
  CDS_Map* map = Map(args);
  if (!map) return;
  // An absent key leaves result untouched, which keeps it distinct from a present value without
  // the mark, which gives false.
  if (DSMapElement* e = map->Find(&args[1])) SetBool(result, (e->value.kind & mark) != 0);
}

// A null element means there is no such entry; result is then left alone.
void KeyResult(RValue& result, const DSMapElement* e) {
  if (e) DS_CopyOut(&result, &e->key);
}

// The keys (or values) in iteration order, from the array's current length on.
void ToArray(RValue& result, QZObjectBase* self, int argc, RValue* args, bool keys) {
  DSLockScope lock;
  CDS_Map* map = Map(args);
  if (!map) return;
  int32_t from = 0;
  if (argc > 1) {
    if (RValue_Kind(&args[1]) != RVK_ARRAY) {
      RuntimeError_Show("expected array got %s\n", RValue_KindName(&args[1]));
      return;
    }
    RValue_Assign(&result, &args[1]);
    // Read once, before anything is stored, because storing makes the array longer. With a given
    // array of length 2 and a map of three entries, the items land at 2, 3 and 4.
    from = result.arr ? Array_GetLength(result.arr) : 0;
  }
  int32_t k = 0;
  map->ForEach([&](DSMapElement* e) {
    // Scoped to one entry, so the temporary copy is released before the next one is made.
    ScopedRValue item;
    DS_CopyOut(item.value(), keys ? &e->key : &e->value);
    Variable_SetSlotValue(&result, item.value(), self, from + k++);
  });
}

QZ_BUILTIN(F_ds_map_create) {
  // A single argument is a size request that is converted to a bucket count; with any other
  // argument count the default applies.
  int32_t buckets = argc == 1 ? DSMap_BucketCountFor(Arg_GetInt32(args, 0)) : DS_MAP_DEFAULT_BUCKETS;
  SetReal(result, DSMap_Create(buckets));
}

QZ_BUILTIN(F_ds_map_destroy) {
  // Covers the range test and the destruction together, so the id cannot change state under this
  // lock between the two.
  DSLockScope lock;
  int32_t id = Arg_GetInt32(args, 0);
  if (!g_DSMaps.InRange(id)) {
    DS_ReportBadIndex();
    return;
  }
  DSMap_Destroy(id);
}

QZ_BUILTIN(F_ds_map_clear) {
  DSLockScope lock;
  if (CDS_Map* map = Map(args)) map->Clear();
}

QZ_BUILTIN(F_ds_map_copy) {
  // One lock spans both lookups and the copy, so neither map can be altered by another locked
  // builtin halfway through.
  DSLockScope lock;
  CDS_Map* destination = Map(args);
  if (!destination) return;
  if (CDS_Map* source = Checked(g_DSMaps, args, 1)) destination->Copy(source);
}

QZ_BUILTIN(F_ds_map_size) {
  DSLockScope lock;
  if (CDS_Map* map = Map(args)) SetReal(result, map->Size());
}

QZ_BUILTIN(F_ds_map_empty) {
  DSLockScope lock;
  if (CDS_Map* map = Map(args)) SetReal(result, map->Size() == 0 ? 1.0 : 0.0);
}

QZ_BUILTIN(F_ds_map_add) {
  SetReal(result, 0);
  DSLockScope lock;
  if (CDS_Map* map = Map(args)) SetReal(result, map->Add(&args[1], &args[2]) ? 1.0 : 0.0);
}

QZ_BUILTIN(F_ds_map_set) { Set(result, args, false, false); }
QZ_BUILTIN(F_ds_map_set_pre) { Set(result, args, false, true); }
QZ_BUILTIN(F_ds_map_set_post) { Set(result, args, true, false); }

QZ_BUILTIN(F_ds_map_add_list) { AddMarked(result, args, RVK_MARK_LIST); }

QZ_BUILTIN(F_ds_map_add_map) { AddMarked(result, args, RVK_MARK_MAP); }

QZ_BUILTIN(F_ds_map_replace) {
  SetReal(result, 0);
  DSLockScope lock;
  if (CDS_Map* map = Map(args)) SetReal(result, map->Replace(&args[1], &args[2]) ? 1.0 : 0.0);
}

QZ_BUILTIN(F_ds_map_replace_list) { ReplaceMarked(result, args, RVK_MARK_LIST); }

QZ_BUILTIN(F_ds_map_replace_map) { ReplaceMarked(result, args, RVK_MARK_MAP); }

QZ_BUILTIN(F_ds_map_delete) {
  DSLockScope lock;
  if (CDS_Map* map = Map(args)) map->Delete(&args[1]);
}

QZ_BUILTIN(F_ds_map_exists) {
  DSLockScope lock;
  // An absent key answers 0, but a bad id leaves result untouched, as no default is written here.
  if (CDS_Map* map = Map(args)) SetReal(result, map->Find(&args[1]) ? 1.0 : 0.0);
}

QZ_BUILTIN(F_ds_map_keys_to_array) { ToArray(result, self, argc, args, true); }

QZ_BUILTIN(F_ds_map_values_to_array) { ToArray(result, self, argc, args, false); }

QZ_BUILTIN(F_ds_map_find_value) {
  DSLockScope lock;
  CDS_Map* map = Map(args);
  if (!map) return;
  if (DSMapElement* e = map->Find(&args[1])) DS_CopyOut(&result, &e->value);
}

QZ_BUILTIN(F_ds_map_is_map) { MapMarkQuery(result, args, RVK_MARK_MAP); }

QZ_BUILTIN(F_ds_map_is_list) { MapMarkQuery(result, args, RVK_MARK_LIST); }

QZ_BUILTIN(F_ds_map_find_previous) {
  DSLockScope lock;
  if (CDS_Map* map = Map(args)) KeyResult(result, map->Previous(&args[1]));
}

QZ_BUILTIN(F_ds_map_find_next) {
  DSLockScope lock;
  // No cursor is kept: a walk starts at ds_map_find_first and passes the last key back in. The
  // lock is dropped between the steps, so the map may change during such a walk.
  if (CDS_Map* map = Map(args)) KeyResult(result, map->Next(&args[1]));
}

QZ_BUILTIN(F_ds_map_find_first) {
  DSLockScope lock;
  if (CDS_Map* map = Map(args)) KeyResult(result, map->First());
}

QZ_BUILTIN(F_ds_map_find_last) {
  DSLockScope lock;
  if (CDS_Map* map = Map(args)) KeyResult(result, map->Last());
}

QZ_BUILTIN(F_ds_map_write) {
  DSLockScope lock;
  // The text is built under the lock, so it shows the map at one moment.
  if (CDS_Map* map = Map(args)) SetText(result, DSMap_WriteText(map));
}

QZ_BUILTIN(F_ds_map_read) {
  DSLockScope lock;
  CDS_Map* map = Map(args);
  if (!map) return;
  DSMap_ReadText(map, Arg_GetString(args, 1));
}

// The two to_array builtins carry -1 because their array argument may be left out.
const CBuiltinDef kMap[] = {
    {"ds_map_create", F_ds_map_create, 0},
    {"ds_map_destroy", F_ds_map_destroy, 1},
    {"ds_map_clear", F_ds_map_clear, 1},
    {"ds_map_copy", F_ds_map_copy, 2},
    {"ds_map_size", F_ds_map_size, 1},
    {"ds_map_empty", F_ds_map_empty, 1},
    {"ds_map_add", F_ds_map_add, 3},
    {"ds_map_set", F_ds_map_set, 3},
    {"ds_map_set_pre", F_ds_map_set_pre, 3},
    {"ds_map_set_post", F_ds_map_set_post, 3},
    {"ds_map_add_list", F_ds_map_add_list, 3},
    {"ds_map_add_map", F_ds_map_add_map, 3},
    {"ds_map_replace", F_ds_map_replace, 3},
    {"ds_map_replace_list", F_ds_map_replace_list, 3},
    {"ds_map_replace_map", F_ds_map_replace_map, 3},
    {"ds_map_delete", F_ds_map_delete, 2},
    {"ds_map_exists", F_ds_map_exists, 2},
    {"ds_map_keys_to_array", F_ds_map_keys_to_array, -1},
    {"ds_map_values_to_array", F_ds_map_values_to_array, -1},
    {"ds_map_find_value", F_ds_map_find_value, 2},
    {"ds_map_is_map", F_ds_map_is_map, 2},
    {"ds_map_is_list", F_ds_map_is_list, 2},
    {"ds_map_find_previous", F_ds_map_find_previous, 2},
    {"ds_map_find_next", F_ds_map_find_next, 2},
    {"ds_map_find_first", F_ds_map_find_first, 1},
    {"ds_map_find_last", F_ds_map_find_last, 1},
    {"ds_map_write", F_ds_map_write, 1},
    {"ds_map_read", F_ds_map_read, 2},
};
}  // namespace

CBuiltinGroup DSBuiltins_Map() { return Function_MakeGroup(kMap); }
