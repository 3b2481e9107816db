// The bytecode machine's calls (builtins, scripts and function values by id
// or on the stack) and with-statements.
#include <cstring>
#include <vector>

#include "Files/Code/Code_Args.h"
#include "Files/Code/Compiled/Code_Compiled.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/VM/VM_Exec.h"
#include "Files/Code/VM/VM_InstructionHandlers.h"
#include "Files/Code/VM/VM_Locals.h"
#include "Files/Code/VM/VM_WithList.h"
#include "Files/Debug/Profiler/Profiler.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Arguments.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_Call.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Exception.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Object/Object_Def.h"
#include "Files/Object/Object_Instances.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Script/Table/Script_Class.h"
#include "Files/Script/Table/Script_Main.h"

namespace {

constexpr int kInlineArguments = 16;
// A code entry whose flags word has this bit gets an Arguments object.
constexpr int32_t kCodeWantsArguments = 1;

RValue UndefinedValue() {
  RValue v{};
  v.kind = RVK_UNDEFINED;
  return v;
}

// The arguments a builtin reads: the stack's own values when they sit at
// 8-byte alignment and cover the declared count, else aligned copies padded
// with unset values.
class CBuiltinArguments {
 public:
  CBuiltinArguments(uint8_t* sp, int argc, int declared) : m_sp(sp), m_argc(argc < 0 ? 0 : argc) {
    int count = m_argc > declared ? m_argc : declared;
    size_t bytes = static_cast<size_t>(m_argc) * 16;
    if (count == m_argc) {
      // Values after 4-byte entries sit 4 bytes off: they move down by 4
      // for the call (the stack has room below) and back after it.
      m_shift = (reinterpret_cast<uintptr_t>(sp) & 7) ? 4 : 0;
      if (m_shift) std::memmove(sp - m_shift, sp, bytes);
      m_values = reinterpret_cast<RValue*>(sp - m_shift);
      return;
    }
    m_copied = true;
    m_values = count <= kInlineArguments ? m_inline : (m_heap.resize(static_cast<size_t>(count)), m_heap.data());
    if (bytes) std::memcpy(static_cast<void*>(m_values), sp, bytes);
    for (int i = m_argc; i < count; ++i) m_values[i] = RValue_MakeUnset();
  }
  // Puts the (possibly changed) values back in their places.
  void Return() {
    size_t bytes = static_cast<size_t>(m_argc) * 16;
    if (m_copied && bytes) std::memcpy(m_sp, static_cast<void*>(m_values), bytes);
    if (m_shift) std::memmove(m_sp, m_sp - m_shift, bytes);
  }
  RValue* Values() { return m_values; }

 private:
  uint8_t* m_sp;
  int m_argc;
  int m_shift = 0;
  bool m_copied = false;
  RValue* m_values = nullptr;
  RValue m_inline[kInlineArguments];
  std::vector<RValue> m_heap;
};

// Restores what a builtin call changes, however it ends.
struct CBuiltinCallScope {
  CallStackRecord record;
  int64_t owner;
  const BuiltinFunctionRecord* builtin;
  VMFrame* frame;
  uint8_t* callEnd;
  const CallStackRecord* callStackTop;
  CBuiltinCallScope(const BuiltinFunctionRecord* callee, VMFrame* f, uint8_t* end)
      : record{g_CallStackHead, callee->name, -1}, owner(g_ArrayOwner), builtin(g_CurrentBuiltin), frame(f),
        callEnd(f->callEnd), callStackTop(f->callStackTop) {
    g_CallStackHead = &record;
    g_CurrentBuiltin = callee;
    f->callEnd = end;
    f->callStackTop = &record;  // a builtin's errors are reported at the bytecode's place
  }
  ~CBuiltinCallScope() {
    g_VMFrame = frame;
    frame->callEnd = callEnd;
    frame->callStackTop = callStackTop;
    g_CurrentBuiltin = builtin;
    ArgString_ResetPool();
    g_CallStackHead = record.previous;
    g_ArrayOwner = owner;
  }
};

// Releases the arguments and leaves them undefined.
void ReleaseArguments(uint8_t* sp, int argc) {
  for (int i = 0; i < argc; ++i) VM_ReleaseEntry(VMT_VALUE, sp + 16 * i);
}

uint8_t* ReplaceArguments(uint8_t* sp, int argc, const RValue& result) {
  ReleaseArguments(sp, argc);
  uint8_t* at = sp + 16 * argc - 16;
  VM_StoreValue(at, result);
  return at;
}

uint8_t* CallBuiltin(int32_t id, int argc, uint8_t* sp, VMFrame* frame) {
  const BuiltinFunctionRecord* callee = &g_BuiltinFunctions.records[id];
  if (Profiler::g_PerCall) Profiler::Push(0, id);
  RValue result = UndefinedValue();
  {
    CBuiltinCallScope scope(callee, frame, sp + 16 * argc);
    CBuiltinArguments arguments(sp, argc, callee->argumentCount);
    GCRootScope root(nullptr);
    try {
      callee->function(result, frame->self, frame->other, argc, arguments.Values());
    } catch (...) {
      // A mend: the stack is abandoned up to the catch, so the arguments'
      // references would be lost with it.
      arguments.Return();
      ReleaseArguments(sp, argc);
      RValue_Release(&result);
      throw;
    }
    arguments.Return();
  }
  if (Profiler::g_PerCall) Profiler::Pop();
  if (g_VMUnwinding) {
    ReleaseArguments(sp, argc);  // the same mend; the stack keeps its shape
    RValue_Release(&result);
    return sp;
  }
  return ReplaceArguments(sp, argc, result);
}

// An extension function (id 500000 + its number): its result replaces the
// arguments as a builtin's does. A number that names none is reported as an
// invalid function.
uint8_t* CallExtension(int32_t id, int argc, uint8_t* sp, VMFrame* frame) {
  RValue result = UndefinedValue();
  {
    CBuiltinArguments arguments(sp, argc, 0);
    std::vector<RValue*> pointers(static_cast<size_t>(argc > 0 ? argc : 0));
    for (int i = 0; i < argc; ++i) pointers[static_cast<size_t>(i)] = &arguments.Values()[i];
    GCRootScope root(nullptr);
    try {
      Function_CallBuiltin(frame->self, frame->other, &result, argc, id, pointers.data());
    } catch (...) {
      arguments.Return();
      ReleaseArguments(sp, argc);
      RValue_Release(&result);
      throw;
    }
    arguments.Return();
    g_VMFrame = frame;
  }
  if (g_VMUnwinding) {
    ReleaseArguments(sp, argc);
    RValue_Release(&result);
    return sp;
  }
  return ReplaceArguments(sp, argc, result);
}

uint8_t* CallById(int32_t id, int argc, uint8_t* sp, VMFrame* frame) {
  if (id >= 0 && id < FUNCTION_INDEX_SCRIPT_BASE) {
    if (id >= g_BuiltinFunctions.count) {
      ReleaseArguments(sp, argc);
      VM_Error(frame, "attempting to call invalid function with script index %d", id);
    }
    return CallBuiltin(id, argc, sp, frame);
  }
  if (id > FUNCTION_INDEX_EXTENSION_BASE) return CallExtension(id, argc, sp, frame);
  if (id == 499999) {
    if (argc < 1) VM_Error(frame, "call of a script by value without the script");
    RValue first = VM_LoadValue(sp);
    id = RValue_ToInt32(&first);
    RValue_Release(&first);
    sp += 16;
    --argc;
  }
  CScript* script = Script_Get(id - FUNCTION_INDEX_SCRIPT_BASE);
  return VM_CallScript(script, argc, sp, frame, nullptr, nullptr);
}

// ---- calls of values ----

// The arguments of a call of a script function: a bound function's
// "[[BoundArgs]]" first (in the places of the function and this values and
// below them), then the call's own, padded with undefined values up to the
// function's "length". Returns the new start; argc grows to match.
uint8_t* SpreadArguments(VMFrame* frame, CScriptRef* callee, uint8_t* args, uint8_t* end, int* argc) {
  const RValue* member = (callee->m_callFlags & JS_CALL_FLAG_BOUND_ARGUMENTS)
                             ? Struct_FindMember(callee, JS_BOUND_ARGUMENTS_MEMBER)
                             : nullptr;
  QZObjectBase* store =
      member && RValue_Kind(member) == RVK_OBJECT && member->obj ? JS_ArrayStore(member->obj) : nullptr;
  int bound = store && store->m_slots ? static_cast<int>(store->m_slotCount) : 0;
  int own = *argc;
  int length = JS_FunctionDeclaredLength(callee);
  int total = bound + own > length ? bound + own : length;
  if (total == own) return args;
  uint8_t* start = end - 16 * static_cast<size_t>(total);
  if (start - frame->stack < 1024) {
    ReleaseArguments(args, own);
    VM_Error(frame, "stack overflow in %s: %d arguments", frame->name ? frame->name : "<unknown>", total);
  }
  std::memmove(start + 16 * bound, args, static_cast<size_t>(own) * 16);
  for (int i = 0; i < bound; ++i) {
    RValue value;
    RValue_CopyConstruct(&value, RValue_Kind(&store->m_slots[i]) == RVK_UNSET ? &g_UndefinedValue : &store->m_slots[i]);
    VM_StoreValue(start + 16 * i, value);
  }
  for (int i = bound + own; i < total; ++i) VM_StoreValue(start + 16 * i, UndefinedValue());
  *argc = total;
  return start;
}

bool IsNumberKind(uint32_t kind) {
  return kind == RVK_REAL || kind == RVK_INT32 || kind == RVK_INT64 || kind == RVK_BOOL;
}

// What a call's this value names: a struct or pointer its object; a value
// of any other kind is read as an object index or instance id, a text as
// the number it spells (the conversion reports one that is none).
struct CThisTarget {
  QZObjectBase* object;
  bool byIndex;
  int32_t index;
};

CThisTarget ThisObject(VMFrame* frame, const RValue& thisValue) {
  uint32_t kind = RValue_Kind(&thisValue);
  if (kind == RVK_OBJECT || kind == RVK_PTR) return {thisValue.obj, false, 0};
  const int32_t index = RValue_ToInt32(&thisValue);
  return {Target_GetFirstInstance(frame->self, frame->other, index), true, index};
}

uint8_t* CallValue(uint32_t word, uint8_t* sp, VMFrame* frame) {
  int argc = VM_Immediate(word);
  RValue function = VM_LoadValue(sp);
  RValue thisValue = VM_LoadValue(sp + 16);
  uint8_t* args = sp + 32;
  uint32_t kind = RValue_Kind(&function);
  // A refused call releases its this value and arguments: they are the
  // call's own, whatever stops the run.
  auto refuse = [&] {
    ReleaseArguments(sp + 16, argc + 1);
    thisValue = UndefinedValue();
  };
  if (IsNumberKind(kind)) {
    int32_t index = RValue_ToInt32(&function);
    bool valid = index >= 0 && (index < g_BuiltinFunctions.count ||
                                (index >= FUNCTION_INDEX_SCRIPT_BASE && Script_Get(index - FUNCTION_INDEX_SCRIPT_BASE)));
    if (!valid) {
      refuse();
      VM_Error(frame, "attempting to call invalid function with script index %d", index);
    }
    Method_CreateFromIndex(&function, index, frame->self);
    kind = RValue_Kind(&function);
    VM_StoreValue(sp, function);
  }
  if (kind == RVK_UNSET) {
    refuse();
    JS_ThrowReferenceError("Invalid callv target");
    return sp + 16;
  }
  if (kind != RVK_OBJECT || !function.obj || function.obj->m_objectKind != OBJECT_KIND_SCRIPTREF) {
    if (g_VMBadRefsIgnore) {
      RValue_Release(&function);
      return sp + 16;
    }
    VM_ReleaseEntry(VMT_VALUE, sp);
    refuse();
    JS_ThrowTypeError("Invalid callv target #2");
    return sp + 16;
  }
  auto* callee = static_cast<CScriptRef*>(function.obj);
  GCRootScope keep(callee);
  // A function object with nothing to run.
  if (!callee->m_nativeFunction && !callee->m_function && !callee->m_script) {
    RValue_Release(&function);
    RValue_Release(&thisValue);
    JS_ThrowTypeError("Invalid callv target #1");
    return sp + 16;
  }
  CThisTarget target{callee->BoundSelf(), false, 0};
  if (!target.object) {
    try {
      target = ThisObject(frame, thisValue);
    } catch (...) {
      RValue_Release(&function);
      refuse();
      throw;
    }
  }
  QZObjectBase* self = target.object;
  // A native runs for the instance its this names, which must exist.
  if (!self && callee->m_nativeFunction && target.byIndex) {
    RValue_Release(&function);
    RValue_SetUndefined(&thisValue);  // a text this is the call's own, whatever the error does
    RuntimeError_Show("Unable to get object for index %d", target.index);
  }
  uint8_t* resultEnd = args + 16 * argc;
  RValue_Release(&thisValue);
  CCode* bytecode = callee->m_script ? callee->m_script->GetCode() : nullptr;
  if (!bytecode || !bytecode->m_bytecode) {
    // Natives, compiled methods and bound functions go through the object
    // runtime's call.
    RValue result = UndefinedValue();
    int status;
    {
      GCRootScope root(nullptr);
      CBuiltinArguments arguments(args, argc, 0);
      try {
        status = JS_Call(self ? self : frame->self, frame->other, &result, callee, argc, arguments.Values());
      } catch (...) {
        // As a builtin's call: the arguments back in place, then released.
        arguments.Return();
        ReleaseArguments(args, argc);
        RValue_Release(&result);
        RValue_Release(&function);
        g_VMFrame = frame;
        throw;
      }
      arguments.Return();
      g_VMFrame = frame;
    }
    RValue_Release(&function);
    if (status == 2 || g_VMUnwinding) {
      RValue_Release(&result);
      ReleaseArguments(args, argc);
      return sp;
    }
    for (int i = 0; i < argc; ++i) VM_ReleaseEntry(VMT_VALUE, args + 16 * i);
    VM_StoreValue(resultEnd - 16, result);
    return resultEnd - 16;
  }
  // A script function: the call's record takes the place of the function
  // and this values, and its result ends where the arguments end.
  CScript* script = callee->m_script;
  CCode* code = script->GetCode();
  args = SpreadArguments(frame, callee, args, resultEnd, &argc);
  QZObjectBase* locals = nullptr;
  if (code && !(code->m_flags & 4)) {
    locals = VM_NewLocals(code->m_localsCount);
    if (RValue_Kind(&callee->m_scope) == RVK_OBJECT && callee->m_scope.obj)
      Locals_SetParentScope(locals, callee->m_scope.obj);
  }
  RValue_Release(&function);
  uint8_t* newSp = VM_CallScript(script, argc, args, frame, locals, nullptr, self);
  if (locals && frame->locals == locals && !(code->m_flags & 2)) frame->localsBorrowed = 0;
  if (code && (code->m_flags & kCodeWantsArguments) && frame->locals == locals && locals) {
    // The call's own Arguments object, over the arguments as the callee
    // sees them (bound ones first, padded to its length).
    RValue* slot = VM_LocalSlot(locals, 0, true);
    if (!slot) return newSp;
    RValue_Release(slot);
    JS_CreateArgumentsObject(slot, callee, frame->argCount, frame->args, false);
    slot->flags = 5;
    if (RValue_Kind(slot) == RVK_OBJECT) GC_WriteBarrier(locals, slot->obj);
  }
  return newSp;
}

// ---- with-statements ----
// Records on the machine's stack, in native words from the lowest address:
// one instance [0, other, self]; two [second, 0, other, self]; three or more
// [-1, cursor, list, other, self].

using Word = uintptr_t;
constexpr Word kListRecord = ~Word{0};

Word LoadWord(const uint8_t* sp, int i) { return VM_Load<Word>(sp + sizeof(Word) * static_cast<size_t>(i)); }
void StoreWord(uint8_t* sp, int i, Word w) { VM_Store<Word>(sp + sizeof(Word) * static_cast<size_t>(i), w); }
Word W(const void* p) { return reinterpret_cast<Word>(p); }

uint8_t* PushOneRecord(uint8_t* sp, VMFrame* frame, QZObjectBase* savedSelf, QZObjectBase* savedOther) {
  sp -= 3 * sizeof(Word);
  StoreWord(sp, 0, 0);
  StoreWord(sp, 1, W(savedOther));
  StoreWord(sp, 2, W(savedSelf));
  (void)frame;
  return sp;
}

// Skips the body: the one-instance record, and a jump to the matching popenv.
uint8_t* Skip(uint32_t word, uint8_t* sp, VMFrame* frame) {
  sp = PushOneRecord(sp, frame, frame->self, frame->other);
  VM_Jump(frame, frame->currentOffset + 4 * VM_BranchOffset(word));
  return sp;
}

bool CollectInstance(QZObjectBase* instance, void* user) {
  static_cast<std::vector<QZObjectBase*>*>(user)->push_back(instance);
  return true;
}

// An object's instances: its active ones, then the active pending ones
// (object changed, waiting for activation) of exactly this object, each
// once in the order last added. False when no object has the index.
bool ObjectCandidates(int32_t objectIndex, std::vector<QZObjectBase*>* out) {
  IInstanceAccess* access = InstanceAccess_Get();
  if (!access->ObjectName(objectIndex)) return false;
  WithList_Clear();
  InstanceAccess_Visit(INSTANCE_LIST_OBJECT, objectIndex, [&](QZObjectBase* i) {
    if (access->IsActive(i)) WithList_Append(i);
    return true;
  });
  for (InstanceListKind pending : {INSTANCE_LIST_CHANGED, INSTANCE_LIST_ACTIVATION}) {
    InstanceAccess_Visit(pending, -1, [&](QZObjectBase* i) {
      if (access->IsActive(i) && access->ObjectIndexOf(i) == objectIndex) WithList_AddInstance(i);
      return true;
    });
  }
  *out = WithList_Instances();
  WithList_Clear();
  return true;
}

uint8_t* BeginCandidates(uint32_t word, uint8_t* sp, VMFrame* frame, std::vector<QZObjectBase*>& c) {
  QZObjectBase* savedSelf = frame->self;
  QZObjectBase* savedOther = frame->other;
  size_t n = c.size();
  if (n == 0) return Skip(word, sp, frame);
  frame->other = savedSelf;
  if (n == 1) {
    frame->self = c[0];
    return PushOneRecord(sp, frame, savedSelf, savedOther);
  }
  if (n == 2) {
    frame->self = c[0];
    sp -= 4 * sizeof(Word);
    StoreWord(sp, 0, W(c[1]));
    StoreWord(sp, 1, 0);
    StoreWord(sp, 2, W(savedOther));
    StoreWord(sp, 3, W(savedSelf));
    return sp;
  }
  auto** list = static_cast<QZObjectBase**>(MemoryManager_Alloc(sizeof(QZObjectBase*) * n, __FILE__, __LINE__, false));
  list[0] = nullptr;
  for (size_t i = 0; i + 1 < n; ++i) list[i + 1] = c[i];
  frame->self = c[n - 1];
  sp -= 5 * sizeof(Word);
  StoreWord(sp, 0, kListRecord);
  StoreWord(sp, 1, W(list + n));  // one past the last filled entry
  StoreWord(sp, 2, W(list));
  StoreWord(sp, 3, W(savedOther));
  StoreWord(sp, 4, W(savedSelf));
  return sp;
}

}  // namespace

void VM_ReleaseWithRecord(uint8_t* record) {
  if (LoadWord(record, 0) == kListRecord) MemoryManager_Free(reinterpret_cast<void*>(LoadWord(record, 2)));
}

QZ_VM_HANDLER(DoCall) {
  if (VM_Type1(word) == VMT_INT) return CallById(VM_Load<int32_t>(operand), VM_Immediate(word), sp, frame);
  if (VM_Type1(word) == VMT_VALUE) return CallValue(word, sp, frame);
  VM_Error(frame, "DoCall :: Execution Engine type error");
}

QZ_VM_HANDLER(DoCallBuiltin) { return CallBuiltin(VM_Load<int32_t>(operand), VM_Immediate(word), sp, frame); }

QZ_VM_HANDLER(DoCallScript) {
  CScript* script = Script_Get(VM_Load<int32_t>(operand) - FUNCTION_INDEX_SCRIPT_BASE);
  return VM_CallScript(script, VM_Immediate(word), sp, frame, nullptr, nullptr);
}

QZ_VM_HANDLER(DoPushEnv) {
  (void)operand;
  if (word & (1u << 23)) {
    RValue target = VM_LoadValue(sp);
    sp += 16;
    if (RValue_Kind(&target) != RVK_OBJECT || !target.obj) {
      RValue_Release(&target);
      VM_Error(frame, "FOo");
    }
    QZObjectBase* savedSelf = frame->self;
    sp = PushOneRecord(sp, frame, savedSelf, frame->other);
    frame->other = savedSelf;
    frame->self = target.obj;
    RValue_Release(&target);
    return sp;
  }
  int32_t target = VM_Load<int32_t>(sp);
  sp += 4;
  QZObjectBase* structTarget = nullptr;
  if (target == -9) {
    RValue value = VM_LoadValue(sp);
    sp += 16;
    uint32_t kind = RValue_Kind(&value);
    if (kind == RVK_OBJECT && value.obj) {
      structTarget = value.obj;
    } else if (IsNumberKind(kind) || kind == RVK_STRING) {
      target = RValue_ToInt32(&value);
    } else {
      RValue_Release(&value);
      RuntimeError_Show("invalid with reference");
      return Skip(word, sp, frame);
    }
    RValue_Release(&value);
  }
  QZObjectBase* savedSelf = frame->self;
  QZObjectBase* savedOther = frame->other;
  if (structTarget) {
    sp = PushOneRecord(sp, frame, savedSelf, savedOther);
    frame->other = savedSelf;
    frame->self = structTarget;
    return sp;
  }
  switch (target) {
    case -1:
    case -6:
      sp = PushOneRecord(sp, frame, savedSelf, savedOther);
      frame->other = savedSelf;
      return sp;
    case -2:
      sp = PushOneRecord(sp, frame, savedSelf, savedOther);
      frame->self = savedOther;
      frame->other = savedSelf;
      return sp;
    case -5:
      VM_Error(frame, "Cannot use global in with statement");
    case -7:
      VM_Error(frame, "Cannot use local in with statement");
    default:
      break;
  }
  std::vector<QZObjectBase*> candidates;
  if (target >= FIRST_INSTANCE_ID) {
    if (QZObjectBase* instance = Instances_FindActive(target)) candidates.push_back(instance);
  } else if (target == -3) {
    Instances_ForEachActive(CollectInstance, &candidates);
  } else if (target >= 0) {
    if (!ObjectCandidates(target, &candidates)) return Skip(word, sp, frame);
  }
  return BeginCandidates(word, sp, frame, candidates);
}

QZ_VM_HANDLER(DoPopEnv) {
  (void)operand;
  Word first = LoadWord(sp, 0);
  bool leaving = ((word >> 16) & 0xFF) == 0xF0;
  if (first == kListRecord) {
    auto** list = reinterpret_cast<QZObjectBase**>(LoadWord(sp, 2));
    auto** cursor = reinterpret_cast<QZObjectBase**>(LoadWord(sp, 1));
    if (!leaving) {
      --cursor;
      if (*cursor) {
        StoreWord(sp, 1, W(cursor));
        frame->self = *cursor;
        VM_Jump(frame, frame->currentOffset + 4 * VM_BranchOffset(word));
        return sp;
      }
    }
    MemoryManager_Free(list);
    frame->other = reinterpret_cast<QZObjectBase*>(LoadWord(sp, 3));
    frame->self = reinterpret_cast<QZObjectBase*>(LoadWord(sp, 4));
    return sp + 5 * sizeof(Word);
  }
  if (first != 0) {
    if (!leaving) {
      frame->self = reinterpret_cast<QZObjectBase*>(first);
      VM_Jump(frame, frame->currentOffset + 4 * VM_BranchOffset(word));
      return sp + sizeof(Word);
    }
    sp += sizeof(Word);
  }
  frame->other = reinterpret_cast<QZObjectBase*>(LoadWord(sp, 1));
  frame->self = reinterpret_cast<QZObjectBase*>(LoadWord(sp, 2));
  return sp + 3 * sizeof(Word);
}
