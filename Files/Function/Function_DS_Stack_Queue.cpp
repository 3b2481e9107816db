// The ds_stack and ds_queue builtins. Main thread only; no lock.
#include "Files/DS/DS_Queue.h"
#include "Files/DS/DS_Stack.h"
#include "Files/DS/DS_TextForm.h"
#include "Files/Function/Function_DS_Common.h"

using namespace ds_builtins;

namespace {
// The legacy flag of the read builtins: an optional third argument.
bool LegacyFlag(int argc, const RValue* args) { return argc > 2 && Arg_GetInt32(args, 2) > 0; }

template <typename T>
void Destroy(DSTable<T>& table, const RValue* args) {
  int32_t id = Arg_GetInt32(args, 0);
  T* structure = table.Get(id);
  if (!structure) {
    DS_ReportBadIndex();
    return;
  }
  table.slots[id] = nullptr;
  delete structure;
}
}  // namespace

// --- stacks ---

void F_ds_stack_create(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) {
  SetReal(result, DSStack_Create());
}

void F_ds_stack_destroy(RValue&, QZObjectBase*, QZObjectBase*, int, RValue* args) { Destroy(g_DSStacks, args); }

void F_ds_stack_clear(RValue&, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  if (CDS_Stack* s = Checked(g_DSStacks, args, 0)) s->Clear();
}

void F_ds_stack_copy(RValue&, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  CDS_Stack* destination = Checked(g_DSStacks, args, 0);
  if (!destination) return;
  if (CDS_Stack* source = Checked(g_DSStacks, args, 1)) destination->Copy(source);
}

void F_ds_stack_size(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  if (CDS_Stack* s = Checked(g_DSStacks, args, 0)) SetReal(result, s->m_count);
}

void F_ds_stack_empty(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  if (CDS_Stack* s = Checked(g_DSStacks, args, 0)) SetReal(result, s->m_count == 0 ? 1.0 : 0.0);
}

void F_ds_stack_push(RValue&, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  CDS_Stack* s = Checked(g_DSStacks, args, 0);
  if (!s) return;
  for (int i = 1; i < argc; ++i)
    if (!s->Push(&args[i])) {
      DS_ReportTooLarge();
      return;
    }
}

void F_ds_stack_pop(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  if (CDS_Stack* s = Checked(g_DSStacks, args, 0)) s->Pop(&result);
}

void F_ds_stack_top(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  if (CDS_Stack* s = Checked(g_DSStacks, args, 0)) s->Top(&result);
}

void F_ds_stack_write(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  if (CDS_Stack* s = Checked(g_DSStacks, args, 0)) SetText(result, DSStack_WriteText(s));
}

void F_ds_stack_read(RValue&, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  CDS_Stack* s = Checked(g_DSStacks, args, 0);
  if (!s) return;
  const char* text = Arg_GetString(args, 1);
  DSStack_ReadText(s, text, LegacyFlag(argc, args));
}

// --- queues ---

void F_ds_queue_create(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) {
  SetReal(result, g_DSQueues.Add(new CDS_Queue()));
}

void F_ds_queue_destroy(RValue&, QZObjectBase*, QZObjectBase*, int, RValue* args) { Destroy(g_DSQueues, args); }

void F_ds_queue_clear(RValue&, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  if (CDS_Queue* q = Checked(g_DSQueues, args, 0)) q->Clear();
}

void F_ds_queue_copy(RValue&, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  CDS_Queue* destination = Checked(g_DSQueues, args, 0);
  if (!destination) return;
  if (CDS_Queue* source = Checked(g_DSQueues, args, 1)) destination->Copy(source);
}

void F_ds_queue_size(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  if (CDS_Queue* q = Checked(g_DSQueues, args, 0)) SetReal(result, q->Size());
}

void F_ds_queue_empty(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  if (CDS_Queue* q = Checked(g_DSQueues, args, 0)) SetReal(result, q->Size() == 0 ? 1.0 : 0.0);
}

void F_ds_queue_enqueue(RValue&, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  CDS_Queue* q = Checked(g_DSQueues, args, 0);
  if (!q) return;
  for (int i = 1; i < argc; ++i)
    if (!q->Enqueue(&args[i])) {
      DS_ReportTooLarge();
      return;
    }
}

void F_ds_queue_dequeue(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  if (CDS_Queue* q = Checked(g_DSQueues, args, 0)) q->Dequeue(&result);
}

void F_ds_queue_head(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  if (CDS_Queue* q = Checked(g_DSQueues, args, 0)) q->Head(&result);
}

void F_ds_queue_tail(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  if (CDS_Queue* q = Checked(g_DSQueues, args, 0)) q->Tail(&result);
}

void F_ds_queue_write(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  if (CDS_Queue* q = Checked(g_DSQueues, args, 0)) SetText(result, DSQueue_WriteText(q));
}

void F_ds_queue_read(RValue&, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  CDS_Queue* q = Checked(g_DSQueues, args, 0);
  if (!q) return;
  const char* text = Arg_GetString(args, 1);
  DSQueue_ReadText(q, text, LegacyFlag(argc, args));
}

namespace {
const CBuiltinDef kStack[] = {
    {"ds_stack_create", F_ds_stack_create, 0, BUILTIN_ALWAYS},
    {"ds_stack_destroy", F_ds_stack_destroy, 1, BUILTIN_ALWAYS},
    {"ds_stack_clear", F_ds_stack_clear, 1, BUILTIN_ALWAYS},
    {"ds_stack_copy", F_ds_stack_copy, 2, BUILTIN_ALWAYS},
    {"ds_stack_size", F_ds_stack_size, 1, BUILTIN_ALWAYS},
    {"ds_stack_empty", F_ds_stack_empty, 1, BUILTIN_ALWAYS},
    {"ds_stack_push", F_ds_stack_push, -1, BUILTIN_ALWAYS},
    {"ds_stack_pop", F_ds_stack_pop, 1, BUILTIN_ALWAYS},
    {"ds_stack_top", F_ds_stack_top, 1, BUILTIN_ALWAYS},
    {"ds_stack_write", F_ds_stack_write, 1, BUILTIN_ALWAYS},
    {"ds_stack_read", F_ds_stack_read, 2, BUILTIN_ALWAYS},
};

const CBuiltinDef kQueue[] = {
    {"ds_queue_create", F_ds_queue_create, 0, BUILTIN_ALWAYS},
    {"ds_queue_destroy", F_ds_queue_destroy, 1, BUILTIN_ALWAYS},
    {"ds_queue_clear", F_ds_queue_clear, 1, BUILTIN_ALWAYS},
    {"ds_queue_copy", F_ds_queue_copy, 2, BUILTIN_ALWAYS},
    {"ds_queue_size", F_ds_queue_size, 1, BUILTIN_ALWAYS},
    {"ds_queue_empty", F_ds_queue_empty, 1, BUILTIN_ALWAYS},
    {"ds_queue_enqueue", F_ds_queue_enqueue, -1, BUILTIN_ALWAYS},
    {"ds_queue_dequeue", F_ds_queue_dequeue, 1, BUILTIN_ALWAYS},
    {"ds_queue_head", F_ds_queue_head, 1, BUILTIN_ALWAYS},
    {"ds_queue_tail", F_ds_queue_tail, 1, BUILTIN_ALWAYS},
    {"ds_queue_write", F_ds_queue_write, 1, BUILTIN_ALWAYS},
    {"ds_queue_read", F_ds_queue_read, 2, BUILTIN_ALWAYS},
};
}  // namespace

DSBuiltinGroup DSBuiltins_Stack() { return {kStack, int(sizeof kStack / sizeof kStack[0])}; }
DSBuiltinGroup DSBuiltins_Queue() { return {kQueue, int(sizeof kQueue / sizeof kQueue[0])}; }
