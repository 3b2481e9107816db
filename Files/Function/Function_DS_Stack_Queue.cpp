// The ds_stack and ds_queue builtins. Main thread only; no lock.
#include "Files/DS/DS_Queue.h"
#include "Files/DS/DS_Stack.h"
#include "Files/DS/DS_TextForm.h"
#include "Files/Function/Function_DS_Common.h"

using namespace ds_builtins;

namespace {
// The legacy flag of the read builtins: an optional third argument.
bool LegacyFlag(int argc, const RValue* args) { return Arg_OptInt32(argc, args, 2) > 0; }

// Shared by both destroy builtins, which differ just in the table they pass. An id for which
// table.Get yields null is reported and changes nothing.
template <typename T>
void Destroy(DSTable<T>& table, const RValue* args) {
  int32_t id = Arg_GetInt32(args, 0);
  T* structure = table.Get(id);
  if (!structure) {
    DS_ReportBadIndex();
    return;
  }
  // The slot is emptied but not removed, so the other ids keep their positions. Clearing it before
  // the delete means the table holds no pointer to the freed structure.
  table.slots[id] = nullptr;
  delete structure;
}

// --- stacks ---

QZ_BUILTIN(F_ds_stack_create) { SetReal(result, DSStack_Create()); }

QZ_BUILTIN(F_ds_stack_destroy) { Destroy(g_DSStacks, args); }

QZ_BUILTIN(F_ds_stack_clear) {
  if (CDS_Stack* s = Checked(g_DSStacks, args, 0)) s->Clear();
}

// The source id is looked up only once the destination has proved good. If a script passes one id
// twice, Copy receives its own object as the source.
QZ_BUILTIN(F_ds_stack_copy) {
  CDS_Stack* destination = Checked(g_DSStacks, args, 0);
  if (!destination) return;
  if (CDS_Stack* source = Checked(g_DSStacks, args, 1)) destination->Copy(source);
}

// As in the other queries here, a failed lookup leaves result as the caller prepared it.
QZ_BUILTIN(F_ds_stack_size) {
  if (CDS_Stack* s = Checked(g_DSStacks, args, 0)) SetReal(result, s->m_count);
}

QZ_BUILTIN(F_ds_stack_empty) {
  if (CDS_Stack* s = Checked(g_DSStacks, args, 0)) SetReal(result, s->m_count == 0 ? 1.0 : 0.0);
}

// Takes any number of values after the id and pushes them left to right, so the last argument ends
// on top: pushing 1, 2, 3 in one call leaves 3 to be popped first.
QZ_BUILTIN(F_ds_stack_push) {
  CDS_Stack* s = Checked(g_DSStacks, args, 0);
  if (!s) return;
  // args[0] is the id, so values start at 1, and a call with the id alone pushes nothing. When a
  // push fails, the values before it stay on the stack and those after it are not tried.
  for (int i = 1; i < argc; ++i)
    if (!s->Push(&args[i])) {
      DS_ReportTooLarge();
      return;
    }
}

QZ_BUILTIN(F_ds_stack_pop) {
  if (CDS_Stack* s = Checked(g_DSStacks, args, 0)) s->Pop(&result);
}

QZ_BUILTIN(F_ds_stack_top) {
  if (CDS_Stack* s = Checked(g_DSStacks, args, 0)) s->Top(&result);
}

// SetText frees the text it is given, so DSStack_WriteText has to return a block that QZ_FREE can
// release and that nobody else keeps.
QZ_BUILTIN(F_ds_stack_write) {
  if (CDS_Stack* s = Checked(g_DSStacks, args, 0)) SetText(result, DSStack_WriteText(s));
}

QZ_BUILTIN(F_ds_stack_read) {
  CDS_Stack* s = Checked(g_DSStacks, args, 0);
  if (!s) return;
  const char* text = Arg_GetString(args, 1);
  // The flag is on just for a third argument above 0; 0 and negative numbers count as off.
  DSStack_ReadText(s, text, LegacyFlag(argc, args));
}

// --- queues ---

QZ_BUILTIN(F_ds_queue_create) { SetReal(result, g_DSQueues.Add(new CDS_Queue())); }

QZ_BUILTIN(F_ds_queue_destroy) { Destroy(g_DSQueues, args); }

QZ_BUILTIN(F_ds_queue_clear) {
  if (CDS_Queue* q = Checked(g_DSQueues, args, 0)) q->Clear();
}

QZ_BUILTIN(F_ds_queue_copy) {
  CDS_Queue* destination = Checked(g_DSQueues, args, 0);
  if (!destination) return;
  if (CDS_Queue* source = Checked(g_DSQueues, args, 1)) destination->Copy(source);
}

// The queue's count comes from Size(), where the stack builtins read m_count directly.
QZ_BUILTIN(F_ds_queue_size) {
  if (CDS_Queue* q = Checked(g_DSQueues, args, 0)) SetReal(result, q->Size());
}

QZ_BUILTIN(F_ds_queue_empty) {
  if (CDS_Queue* q = Checked(g_DSQueues, args, 0)) SetReal(result, q->Size() == 0 ? 1.0 : 0.0);
}

// Values are added left to right, so the first argument is also the first of them to be dequeued:
// adding 1, 2, 3 to an empty queue makes 1 the head and 3 the tail. A failure keeps the values
// already added.
QZ_BUILTIN(F_ds_queue_enqueue) {
  CDS_Queue* q = Checked(g_DSQueues, args, 0);
  if (!q) return;
  for (int i = 1; i < argc; ++i)
    if (!q->Enqueue(&args[i])) {
      DS_ReportTooLarge();
      return;
    }
}

QZ_BUILTIN(F_ds_queue_dequeue) {
  if (CDS_Queue* q = Checked(g_DSQueues, args, 0)) q->Dequeue(&result);
}

QZ_BUILTIN(F_ds_queue_head) {
  if (CDS_Queue* q = Checked(g_DSQueues, args, 0)) q->Head(&result);
}

QZ_BUILTIN(F_ds_queue_tail) {
  if (CDS_Queue* q = Checked(g_DSQueues, args, 0)) q->Tail(&result);
}

QZ_BUILTIN(F_ds_queue_write) {
  if (CDS_Queue* q = Checked(g_DSQueues, args, 0)) SetText(result, DSQueue_WriteText(q));
}

QZ_BUILTIN(F_ds_queue_read) {
  CDS_Queue* q = Checked(g_DSQueues, args, 0);
  if (!q) return;
  const char* text = Arg_GetString(args, 1);
  DSQueue_ReadText(q, text, LegacyFlag(argc, args));
}

// The number in each row is the argument count; -1 marks a builtin that takes a varying number and
// must go by argc itself.
const CBuiltinDef kStack[] = {
    {"ds_stack_create", F_ds_stack_create, 0},
    {"ds_stack_destroy", F_ds_stack_destroy, 1},
    {"ds_stack_clear", F_ds_stack_clear, 1},
    {"ds_stack_copy", F_ds_stack_copy, 2},
    {"ds_stack_size", F_ds_stack_size, 1},
    {"ds_stack_empty", F_ds_stack_empty, 1},
    {"ds_stack_push", F_ds_stack_push, -1},
    {"ds_stack_pop", F_ds_stack_pop, 1},
    {"ds_stack_top", F_ds_stack_top, 1},
    {"ds_stack_write", F_ds_stack_write, 1},
    {"ds_stack_read", F_ds_stack_read, 2},
};

const CBuiltinDef kQueue[] = {
    {"ds_queue_create", F_ds_queue_create, 0},
    {"ds_queue_destroy", F_ds_queue_destroy, 1},
    {"ds_queue_clear", F_ds_queue_clear, 1},
    {"ds_queue_copy", F_ds_queue_copy, 2},
    {"ds_queue_size", F_ds_queue_size, 1},
    {"ds_queue_empty", F_ds_queue_empty, 1},
    {"ds_queue_enqueue", F_ds_queue_enqueue, -1},
    {"ds_queue_dequeue", F_ds_queue_dequeue, 1},
    {"ds_queue_head", F_ds_queue_head, 1},
    {"ds_queue_tail", F_ds_queue_tail, 1},
    {"ds_queue_write", F_ds_queue_write, 1},
    {"ds_queue_read", F_ds_queue_read, 2},
};
}  // namespace

// The rows have internal linkage, so other files reach them through this function and the next.
CBuiltinGroup DSBuiltins_Stack() { return Function_MakeGroup(kStack); }
CBuiltinGroup DSBuiltins_Queue() { return Function_MakeGroup(kQueue); }
