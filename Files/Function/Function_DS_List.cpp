// The ds_list builtins. ds_list_create and ds_list_clear hold "DsMutex";
// the others are main-thread only.
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_TextForm.h"
#include "Files/Function/Function_DS_Common.h"

using namespace ds_builtins;

namespace {
// Apart from create, destroy and clear, the builtins here turn the id in argument 0 into a
// CDS_List through this checked lookup and return early when it yields null. The list object does
// the actual work; the builtin reads the arguments, passes them on and puts the answer in result.
// An early return leaves result as it was, so a builtin that must still answer writes its default
// before the lookup. kList binds script names to the functions, and DSBuiltins_List hands that
// table out as a group.
[[gnu::always_inline]] inline CDS_List* List(const RValue* args) { return Checked(g_DSLists, args, 0); }

// The mark of an item as a bool result; undefined outside the list.
void MarkQuery(RValue& result, const RValue* args, uint32_t mark) {
  CDS_List* list = List(args);
  if (!list) return;
  // The mark shares the kind word with the item's kind, so it is tested with a mask, not by
  // comparing the whole word.
  if (RValue* item = list->GetItem(Arg_ReadInt32(args, 1))) SetBool(result, (item->kind & mark) != 0);
}

void Mark(RValue& result, const RValue* args, uint32_t mark) {
  // Stands as the answer for a bad id; with a valid list, SetMark is handed result and can put its
  // own answer there.
  SetReal(result, -1);
  CDS_List* list = List(args);
  if (!list) return;
  list->SetMark(Arg_ReadInt32(args, 1), mark, &result);
}

// The shared set of ds_list_set_pre and ds_list_set_post; false when
// nothing was set.
bool SetChecked(CDS_List* list, int32_t p, const RValue* value, RValue* old) {
  // Tested ahead of Set so that -1 gives the index message and not the "too large" report, which
  // is the only reading of a false from Set below.
  if (p < 0) {
    RuntimeError_Show("DS_LIST index is negative (%d)\n", p);
    return false;
  }
  if (list->Set(p, value, old)) return true;
  DS_ReportTooLarge();
  return false;
}

QZ_BUILTIN(F_ds_list_create) { SetReal(result, DSList_Create()); }

QZ_BUILTIN(F_ds_list_destroy) {
  int32_t id = Arg_ReadInt32(args, 0);
  // This tests the id only, and DSList_Destroy is then given the id, not a list pointer.
  if (!g_DSLists.InRange(id)) {
    DS_ReportBadIndex();
    return;
  }
  DSList_Destroy(id);
}

// Passes the raw id on without the checked lookup, so nothing is reported at this level.
QZ_BUILTIN(F_ds_list_clear) { DSList_Clear(Arg_ReadInt32(args, 0)); }

QZ_BUILTIN(F_ds_list_copy) {
  CDS_List* destination = List(args);
  // With a bad destination the source id is not looked up at all.
  if (!destination) return;
  if (CDS_List* source = Checked(g_DSLists, args, 1)) destination->Copy(source);
}

QZ_BUILTIN(F_ds_list_size) {
  // Makes a bad id answer 0. ds_list_empty has no such default and leaves result untouched.
  SetReal(result, 0);
  if (CDS_List* list = List(args)) SetReal(result, list->Size());
}

QZ_BUILTIN(F_ds_list_empty) {
  if (CDS_List* list = List(args)) SetReal(result, list->Size() == 0 ? 1.0 : 0.0);
}

QZ_BUILTIN(F_ds_list_add) {
  CDS_List* list = List(args);
  if (!list) return;
  // Items start at argument 1: with argc 4, arguments 1 to 3 are added in that order. If the third
  // is refused, the first two stay in the list.
  for (int i = 1; i < argc; ++i)
    if (!list->Add(&args[i])) {
      DS_ReportTooLarge();
      return;
    }
}

QZ_BUILTIN(F_ds_list_insert) {
  if (CDS_List* list = List(args)) list->Insert(Arg_ReadInt32(args, 1), &args[2]);
}

QZ_BUILTIN(F_ds_list_replace) {
  if (CDS_List* list = List(args)) list->Replace(Arg_ReadInt32(args, 1), &args[2]);
}

QZ_BUILTIN(F_ds_list_delete) {
  if (CDS_List* list = List(args)) list->Delete(Arg_ReadInt32(args, 1));
}

QZ_BUILTIN(F_ds_list_find_index) {
  if (CDS_List* list = List(args)) SetReal(result, list->FindIndex(&args[1]));
}

QZ_BUILTIN(F_ds_list_find_value) {
  CDS_List* list = List(args);
  if (!list) return;
  if (RValue* item = list->GetItem(Arg_ReadInt32(args, 1))) DS_CopyOut(&result, item);
}

QZ_BUILTIN(F_ds_list_is_map) { MarkQuery(result, args, RVK_MARK_MAP); }

QZ_BUILTIN(F_ds_list_is_list) { MarkQuery(result, args, RVK_MARK_LIST); }

QZ_BUILTIN(F_ds_list_mark_as_list) { Mark(result, args, RVK_MARK_LIST); }

QZ_BUILTIN(F_ds_list_mark_as_map) { Mark(result, args, RVK_MARK_MAP); }

QZ_BUILTIN(F_ds_list_sort) {
  if (CDS_List* list = List(args)) list->Sort(Arg_GetBool(args, 1));
}

QZ_BUILTIN(F_ds_list_shuffle) {
  if (CDS_List* list = List(args)) list->Shuffle();
}

QZ_BUILTIN(F_ds_list_write) {
  if (CDS_List* list = List(args)) SetText(result, DSList_WriteText(list));
}

QZ_BUILTIN(F_ds_list_read) {
  CDS_List* list = List(args);
  if (!list) return;
  const char* text = Arg_GetString(args, 1);
  // The optional flag is on only above 0, so -1 turns it off just as 0 does.
  DSList_ReadText(list, text, Arg_OptInt32(argc, args, 2) > 0);
}

QZ_BUILTIN(F_ds_list_set) {
  int32_t id = Arg_ReadInt32(args, 0);
  CDS_List* list = List(args);
  if (!list) return;
  int32_t p = Arg_ReadInt32(args, 1);
  // Unlike SetChecked, this writes to the console and names the list: id 3 with position -1 prints
  // "LIST 3 index is negative (-1)".
  if (p < 0) {
    g_OutputConsole->Output("LIST %d index is negative (%d)\n", id, p);
    return;
  }
  if (!list->Set(p, &args[2], nullptr)) DS_ReportTooLarge();
}

QZ_BUILTIN(F_ds_list_set_post) {
  // Result is passed as the place for the old item, like a postfix operator that yields the value
  // before the change.
  if (CDS_List* list = List(args)) SetChecked(list, Arg_ReadInt32(args, 1), &args[2], &result);
}

QZ_BUILTIN(F_ds_list_set_pre) {
  CDS_List* list = List(args);
  if (!list) return;
  // Yields the new value, and only once it has been stored; after a failed set, result stays
  // untouched.
  if (SetChecked(list, Arg_ReadInt32(args, 1), &args[2], nullptr)) RValue_Assign(&result, &args[2]);
}

// ds_list_add carries -1 because it takes as many items as argc allows.
const CBuiltinDef kList[] = {
    {"ds_list_create", F_ds_list_create, 0},
    {"ds_list_destroy", F_ds_list_destroy, 1},
    {"ds_list_clear", F_ds_list_clear, 1},
    {"ds_list_copy", F_ds_list_copy, 2},
    {"ds_list_size", F_ds_list_size, 1},
    {"ds_list_empty", F_ds_list_empty, 1},
    {"ds_list_add", F_ds_list_add, -1},
    {"ds_list_insert", F_ds_list_insert, 3},
    {"ds_list_replace", F_ds_list_replace, 3},
    {"ds_list_delete", F_ds_list_delete, 2},
    {"ds_list_find_index", F_ds_list_find_index, 2},
    {"ds_list_find_value", F_ds_list_find_value, 2},
    {"ds_list_is_map", F_ds_list_is_map, 2},
    {"ds_list_is_list", F_ds_list_is_list, 2},
    {"ds_list_mark_as_list", F_ds_list_mark_as_list, 2},
    {"ds_list_mark_as_map", F_ds_list_mark_as_map, 2},
    {"ds_list_sort", F_ds_list_sort, 2},
    {"ds_list_shuffle", F_ds_list_shuffle, 1},
    {"ds_list_write", F_ds_list_write, 1},
    {"ds_list_read", F_ds_list_read, 2},
    {"ds_list_set", F_ds_list_set, 3},
    {"ds_list_set_post", F_ds_list_set_post, 3},
    {"ds_list_set_pre", F_ds_list_set_pre, 3},
};
}  // namespace

CBuiltinGroup DSBuiltins_List() { return Function_MakeGroup(kList); }
