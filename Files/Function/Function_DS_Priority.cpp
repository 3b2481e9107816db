// The ds_priority builtins. Main thread only; no lock.
#include "Files/DS/DS_Priority.h"
#include "Files/DS/DS_TextForm.h"
#include "Files/Function/Function_DS_Common.h"

using namespace ds_builtins;

namespace {
// Priority queue builtins that resolve argument 0 to a CDS_Priority and stop when the lookup
// yields null. Finding and deleting the minimum or maximum both go through ExtremeIndex, so they
// choose their entry by the same rule; finding copies the value out, while deleting also removes
// the entry. The queue objects are created and deleted directly here, with g_DSPriorities holding
// the pointer in between.
[[gnu::always_inline]] inline CDS_Priority* Priority(const RValue* args) { return Checked(g_DSPriorities, args, 0); }

void FindExtreme(RValue& result, const RValue* args, bool maximum) {
  CDS_Priority* p = Priority(args);
  if (!p) return;
  int32_t i = p->ExtremeIndex(maximum);
  // A negative index means there is no entry to give, and result stays as it was. DeleteExtreme
  // answers 0 in that case instead.
  if (i >= 0) RValue_Assign(&result, &p->m_values[i]);
}

void DeleteExtreme(RValue& result, const RValue* args, bool maximum) {
  CDS_Priority* p = Priority(args);
  if (!p) return;
  int32_t i = p->ExtremeIndex(maximum);
  if (i < 0) {
    SetReal(result, 0);
    return;
  }
  // Result is handed to RemoveAt because the value must be taken out before its entry goes.
  p->RemoveAt(i, &result);
}

// The table's slot holds the only pointer kept to the new queue, until ds_priority_destroy deletes
// it.
QZ_BUILTIN(F_ds_priority_create) { SetReal(result, g_DSPriorities.Add(new CDS_Priority())); }

QZ_BUILTIN(F_ds_priority_destroy) {
  int32_t id = Arg_GetInt32(args, 0);
  CDS_Priority* p = Priority(args);
  if (!p) return;
  // Indexing with id relies on the checked lookup above having accepted it. The slot is emptied
  // before the delete, so the table does not keep a pointer to a freed queue.
  g_DSPriorities.slots[id] = nullptr;
  delete p;
}

QZ_BUILTIN(F_ds_priority_clear) {
  if (CDS_Priority* p = Priority(args)) p->Clear();
}

QZ_BUILTIN(F_ds_priority_copy) {
  CDS_Priority* destination = Priority(args);
  if (!destination) return;
  if (CDS_Priority* source = Checked(g_DSPriorities, args, 1)) destination->Copy(source);
}

QZ_BUILTIN(F_ds_priority_size) {
  // A bad id leaves result untouched, unlike ds_list_size, which answers 0.
  if (CDS_Priority* p = Priority(args)) SetReal(result, p->m_count);
}

QZ_BUILTIN(F_ds_priority_empty) {
  if (CDS_Priority* p = Priority(args)) SetReal(result, p->m_count == 0 ? 1.0 : 0.0);
}

QZ_BUILTIN(F_ds_priority_add) {
  CDS_Priority* p = Priority(args);
  // The null test comes first, so a bad id is not reported a second time as a queue that is too
  // large. Argument 1 is the value and argument 2 its priority.
  if (p && !p->Add(&args[1], &args[2])) DS_ReportTooLarge();
}

QZ_BUILTIN(F_ds_priority_change_priority) {
  // The value in argument 1 picks the entry; argument 2 is its new priority.
  if (CDS_Priority* p = Priority(args)) p->ChangePriority(&args[1], &args[2]);
}

QZ_BUILTIN(F_ds_priority_find_priority) {
  if (CDS_Priority* p = Priority(args)) p->FindPriority(&args[1], &result);
}

QZ_BUILTIN(F_ds_priority_delete_value) {
  if (CDS_Priority* p = Priority(args)) p->DeleteValue(&args[1]);
}

QZ_BUILTIN(F_ds_priority_delete_min) { DeleteExtreme(result, args, false); }

QZ_BUILTIN(F_ds_priority_find_min) { FindExtreme(result, args, false); }

QZ_BUILTIN(F_ds_priority_delete_max) { DeleteExtreme(result, args, true); }

QZ_BUILTIN(F_ds_priority_find_max) { FindExtreme(result, args, true); }

QZ_BUILTIN(F_ds_priority_write) {
  if (CDS_Priority* p = Priority(args)) SetText(result, DSPriority_WriteText(p));
}

QZ_BUILTIN(F_ds_priority_read) {
  CDS_Priority* p = Priority(args);
  if (!p) return;
  const char* text = Arg_GetString(args, 1);
  // The optional flag is read as a bool and is false when left out.
  DSPriority_ReadText(p, text, Arg_OptBool(argc, args, 2, false));
}

// A builtin needs a row here as well as its function; without one, the group returned below does
// not include it.
const CBuiltinDef kPriority[] = {
    {"ds_priority_create", F_ds_priority_create, 0},
    {"ds_priority_destroy", F_ds_priority_destroy, 1},
    {"ds_priority_clear", F_ds_priority_clear, 1},
    {"ds_priority_copy", F_ds_priority_copy, 2},
    {"ds_priority_size", F_ds_priority_size, 1},
    {"ds_priority_empty", F_ds_priority_empty, 1},
    {"ds_priority_add", F_ds_priority_add, 3},
    {"ds_priority_change_priority", F_ds_priority_change_priority, 3},
    {"ds_priority_find_priority", F_ds_priority_find_priority, 2},
    {"ds_priority_delete_value", F_ds_priority_delete_value, 2},
    {"ds_priority_delete_min", F_ds_priority_delete_min, 1},
    {"ds_priority_find_min", F_ds_priority_find_min, 1},
    {"ds_priority_delete_max", F_ds_priority_delete_max, 1},
    {"ds_priority_find_max", F_ds_priority_find_max, 1},
    {"ds_priority_write", F_ds_priority_write, 1},
    {"ds_priority_read", F_ds_priority_read, 2},
};
}  // namespace

CBuiltinGroup DSBuiltins_Priority() { return Function_MakeGroup(kPriority); }
