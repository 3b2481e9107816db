// Bytecode buffers: sizes, typed entries, string handles, verification and
// the prepared handler tables.
#include "Files/Code/VM/VM_Buffer.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/VM/VM_InstructionHandlers.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Script/Table/Script_Main.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {


// ---- string handles ----
struct CStringHandles {
  // A slot holds null while its handle is free, so a released handle reads as the null string
  // until VM_StringHandle gives the number out again.
  std::vector<RefCountedString*> records{nullptr};  // handle 0 is the null string
  // Numbers of emptied slots, reused last in, first out, so the table grows only when no slot is
  // free.
  std::vector<uint32_t> free;
  // Goes up in VM_StringHandle and down in VM_TakeString, so it equals the number of filled slots.
  int live = 0;
};
CStringHandles& Handles() {
  static CStringHandles* handles = new CStringHandles;  // lives for the process: runs may end in any order
  return *handles;
}

const char* const* s_stringTable = nullptr;
int s_stringTableCount = 0;
const char* const* s_tempStrings = nullptr;
int32_t s_tempCount = 0;

// Tables by code address: buffers over the same code share them.
std::unordered_map<const uint8_t*, VMBuffer::Tables*>& Registry() {
  // Allocated once and not deleted, so a buffer destroyed late in the process can still look up
  // its tables.
  static auto* registry = new std::unordered_map<const uint8_t*, VMBuffer::Tables*>;
  return *registry;
}

// Types that carry a stack entry (the operators' and conversions' operands).
bool IsEntryType(uint32_t type) { return type <= VMT_STRING || type == VMT_SHORT; }

// Checks code in two passes: the first marks where instructions start, the second checks each
// instruction against those marks. A forward branch could not be judged in a single pass. An empty
// error after Run means that the code passed.
struct CVerifier {
  const uint8_t* code;
  int32_t size;
  // One flag per code word plus one for the end of the code; the words of an operand stay false.
  std::vector<bool> starts;
  std::string error;

  // Returns false whatever the fault, so that a check can report and stop in one return statement.
  bool Fail(int32_t at, const char* what) {
    char text[160];
    std::snprintf(text, sizeof text, "%s at offset %d", what, at);
    error = text;
    return false;
  }
  bool Target(int32_t at, uint32_t word) {
    // Branches count in words from the branch instruction itself: at offset 8, a branch of -2
    // gives 8 + 4 * -2 = 0. The sum is made in 64 bits because a large offset added to a large
    // position could overflow 32.
    int64_t target = static_cast<int64_t>(at) + 4 * static_cast<int64_t>(VM_BranchOffset(word));
    if (target < 0 || target > size || !starts[static_cast<size_t>(target / 4)])
      return Fail(at, "a branch target that starts no instruction");
    return true;
  }
  bool CallId(int32_t at, int32_t id) {
    if (id >= 0 && id < g_BuiltinFunctions.count) return true;
    // The script's real id lies on the stack as the first argument and is read by CallById, so
    // there is nothing to look up yet.
    if (id == 499999) return true;
    if (id >= FUNCTION_INDEX_SCRIPT_BASE && id < FUNCTION_INDEX_EXTENSION_BASE &&
        Script_Get(id - FUNCTION_INDEX_SCRIPT_BASE))
      return true;
    // Extension functions are bound at preparation, after the code is read:
    // a number that names none is reported when the call runs.
    if (id > FUNCTION_INDEX_EXTENSION_BASE) return true;
    return Fail(at, "a call of an id that names no function");
  }
  // One instruction, with its operand (length checked by the caller).
  bool Instruction(int32_t at, uint32_t word) {
    uint32_t op = VM_Opcode(word), t1 = VM_Type1(word), t2 = VM_Type2(word);
    bool hasOperand = (word & VM_OPERAND_BIT) != 0;
    const uint8_t* operand = code + at + 4;
    switch (op) {
      case VMOP_PUSH:
        // These codes have no size in either size table, so neither an operand nor an entry could
        // be measured for them.
        if (t1 >= 10 && t1 <= 14) return Fail(at, "a push of an unknown type");
        // A typed push reads its value from the operand; without one it would read the next instruction.
        if (VM_OperandSize(t1) > 0 && !hasOperand) return Fail(at, "a push without its value");
        if (t1 == VMT_STRING) {
          if (!hasOperand) return Fail(at, "a string push without its index");
          uint32_t index = VM_Load<uint32_t>(operand);
          // The index is compared as unsigned, against the table in force at the time of the
          // check.
          if (index >= static_cast<uint32_t>(VM_StringTableCount())) return Fail(at, "a string index outside the table");
        }
        // A debugger code block's own strings; outside an evaluation the table is empty.
        if (t1 == VMT_DEBUG_STRING &&
            VM_Load<uint32_t>(operand) >= static_cast<uint32_t>(VM_TemporaryStringCount()))
          return Fail(at, "a temporary string outside the code block's table");
        return true;
      case VMOP_PUSHLOC:
      case VMOP_PUSHGLB:
      case VMOP_PUSHBLTN:
        if (t1 != VMT_VALUE || !hasOperand) return Fail(at, "a variable push without its reference");
        return true;
      case VMOP_PUSHI:
        return true;
      case VMOP_POP:
        if (t1 != VMT_INT && t1 != VMT_VALUE && t1 != VMT_SHORT) return Fail(at, "a store of an unknown form");
        // The short form is let through without a reference, and its second type is not looked at
        // either.
        if (t1 != VMT_SHORT && !hasOperand) return Fail(at, "a store without its reference");
        if (t1 != VMT_SHORT && !IsEntryType(t2) && t2 != VMT_DELETE && t2 != VMT_UNDEFINED)
          return Fail(at, "a store of an unknown type");
        return true;
      case VMOP_DUP:
        return true;
      case VMOP_B:
      case VMOP_BT:
      case VMOP_BF:
      case VMOP_PUSHENV:
      case VMOP_POPENV:
        return Target(at, word);
      case VMOP_CALL:
        // The call handlers find the end of the arguments at sp + 16 * argc, which a negative
        // count would put below sp.
        if (VM_Immediate(word) < 0) return Fail(at, "a call with a negative argument count");
        if (t1 == VMT_INT) {
          if (!hasOperand) return Fail(at, "a call by id without its id");
          return CallId(at, VM_Load<int32_t>(operand));
        }
        if (t1 != VMT_VALUE) return Fail(at, "a call of an unknown form");
        return true;
      case VMOP_BREAK:
        // Only words whose top byte is 0xFF form the break family; one whose
        // sub-operation the family lacks stops the run when it is reached.
        if ((word >> 24) != 0xFF) return Fail(at, "an unknown break operation");
        return true;
      default:
        // Both type fields are checked for all remaining opcodes, even where an instruction has
        // use for one or none.
        if (!IsEntryType(t1) || !IsEntryType(t2)) return Fail(at, "an operand of an unknown type");
        return true;
    }
  }
  bool Run() {
    // Whole words keep the four-byte loads below inside the code. Empty code passes: both loops
    // are skipped.
    if (size < 0 || size % 4 != 0) return Fail(0, "code whose length is not whole words");
    starts.assign(static_cast<size_t>(size / 4) + 1, false);
    // A branch may land exactly at size, which ends the run, so the end counts as a start.
    starts[static_cast<size_t>(size / 4)] = true;  // the end of the code
    for (int32_t at = 0; at < size;) {
      uint32_t word = VM_Load<uint32_t>(code + at);
      uint32_t length = VM_InstructionLength(word);
      // This must come before the second pass, which loads operands without looking at the size
      // again. A push of a double takes 4 + 8 = 12 bytes and fails if 8 are left.
      if (length > static_cast<uint32_t>(size - at)) return Fail(at, "an operand past the end of the code");
      starts[static_cast<size_t>(at / 4)] = true;
      at += static_cast<int32_t>(length);
    }
    // Runs once the starts are complete, and stops at the first fault, so error describes the
    // lowest faulty offset of this pass.
    for (int32_t at = 0; at < size;) {
      uint32_t word = VM_Load<uint32_t>(code + at);
      if (!Instruction(at, word)) return false;
      at += static_cast<int32_t>(VM_InstructionLength(word));
    }
    return true;
  }
};

// Picks the narrowest handler that fits the word and falls back to the opcode's general one. The
// code must have been verified first, since operands are loaded here on the strength of that
// check.
VMHandler ChooseHandler(uint32_t word, const uint8_t* operand) {
  uint32_t op = VM_Opcode(word);
  if (op == VMOP_POP && VM_Type1(word) == VMT_VALUE && VM_Type2(word) == VMT_VALUE && (word & VM_OPERAND_BIT) &&
      VM_Immediate(word) == -7)
    return DoPopLocal;
  // The type byte holds type 2 in its high half and type 1 in its low half, so 0x52 is int to
  // value and 0x25 further down is value to int.
  if (op == VMOP_CONV && (word & 0x0F00) == 0 && ((word >> 16) & 0xFF) == 0x52) return DoConvIntToValue;
  // An argument of the current call: no index, the scope in the word, no
  // reference, depth 0.
  if (op == VMOP_PUSH && VM_Type1(word) == VMT_VALUE && (word & VM_OPERAND_BIT) && VM_Immediate(word) == -13 &&
      (VM_Load<uint32_t>(operand) & 0xF800FF00u) == 0xA0000000u)
    return DoPushArgument;
  // The operand bit is tested before the load, because without it the operand pointer already
  // stands on the next instruction or the end of the code. The mask compares the top five bits of
  // the reference; the patterns of this test and the next differ in the highest bit, so no
  // reference fits both.
  if (op == VMOP_PUSH && VM_Type1(word) == VMT_VALUE && (word & VM_OPERAND_BIT) && VM_Immediate(word) == -7 &&
      (VM_Load<uint32_t>(operand) & 0xF8000000u) == 0xA0000000u)
    return DoPushLocalReal;
  if (op == VMOP_PUSH && VM_Type1(word) == VMT_VALUE && (word & VM_OPERAND_BIT) && VM_Immediate(word) == -7 &&
      (VM_Load<uint32_t>(operand) & 0xF8000000u) == 0x20000000u)
    return DoPushLocalElement;
  // The typed operators without the object runtime's modes.
  if ((word & 0x0F00) == 0) {
    uint32_t types = (word >> 16) & 0xFF;
    if (op == VMOP_CONV && types == 0x25) return DoConvValueToInt;
    // 0x55 is value with value, 0x50 a double (type 1) with a value (type 2). Other pairings, such
    // as 0x05, keep the general handler.
    if (types == 0x55 || types == 0x50) {
      if (op == VMOP_ADD) return DoAddReals;
      if (op == VMOP_SUB) return DoSubReals;
      if (op == VMOP_MUL) return DoMulReals;
    }
  }
  if (op == VMOP_CALL && VM_Type1(word) == VMT_INT) {
    int32_t id = VM_Load<int32_t>(operand);
    // DoCallBuiltin indexes the function table without a range check; it relies on CallId having
    // refused ids outside it.
    if (id < FUNCTION_INDEX_SCRIPT_BASE) return DoCallBuiltin;
    // 499999 has to reach DoCall, which takes the script's id from the stack; DoCallScript would
    // look up the operand itself.
    if (id <= FUNCTION_INDEX_EXTENSION_BASE && id != 499999) return DoCallScript;
    return DoCall;
  }
  return g_VMHandlers[op];
}

// Decides from the handler already chosen, so that a form and its handler stand for the same
// operation. Whatever has no form of its own becomes VMFAST_CALL and runs through the handler.
VMFastOp ChooseFastOp(uint32_t word, VMHandler handler) {
  // Forms of their fixed lengths: a variable push or store, a script call
  // and a typed push carry a verified operand; the rest none.
  if (handler == DoPushLocalReal) return VMFAST_PUSH_LOCAL_REAL;
  if (handler == DoPopLocal) return VMFAST_POP_LOCAL;
  if (handler == DoPushArgument) return VMFAST_PUSH_ARGUMENT;
  if (handler == DoPushLocalElement) return VMFAST_PUSH_LOCAL_ELEMENT;
  if (handler == DoCallScript) return VMFAST_CALL_SCRIPT;
  if (VM_Opcode(word) == VMOP_PUSH && VM_Type1(word) == VMT_DOUBLE && (word & VM_OPERAND_BIT))
    return VMFAST_PUSH_DOUBLE;
  // The forms below are four bytes long. An add with this bit set and type 1 double would be 12
  // bytes long, so it has to go through its handler.
  if (word & VM_OPERAND_BIT) return VMFAST_CALL;
  if (handler == DoAddReals) return VMFAST_ADD;
  if (handler == DoSubReals) return VMFAST_SUB;
  if (handler == DoMulReals) return VMFAST_MUL;
  if (handler == DoConvIntToValue) return VMFAST_CONV_INT_TO_VALUE;
  if (handler == DoConvValueToInt) return VMFAST_CONV_VALUE_TO_INT;
  if (handler == DoBranch) return VMFAST_BRANCH;
  if (handler == DoBranchTrue) return VMFAST_BRANCH_TRUE;
  if (handler == DoBranchFalse) return VMFAST_BRANCH_FALSE;
  // Bits 8 to 11 hold the comparison's kind; a kind outside 1 to 6 is left to DoSet.
  if (handler == DoSet && ((word >> 8) & 0xF) >= 1 && ((word >> 8) & 0xF) <= 6) return VMFAST_COMPARE;
  if (handler == DoRet && VM_Type1(word) == VMT_VALUE) return VMFAST_RETURN_VALUE;
  return VMFAST_CALL;
}

// The forms of a value and a double constant run as one (see VMFastOp):
// the first instruction's form becomes the pair's when the next ones fit.
void FuseConstantPairs(uint8_t* forms, const int32_t* starts, int32_t count, const uint8_t* code) {
  // Only the first instruction's form changes. With an argument push, a double push, a compare and
  // a branch, entry n becomes VMFAST_ARGUMENT_TEST while the three after it keep their own forms,
  // so a branch into the middle still runs them one at a time.
  for (int32_t n = 0; n + 2 < count; ++n) {
    bool argument = forms[n] == VMFAST_PUSH_ARGUMENT;
    if ((!argument && forms[n] != VMFAST_PUSH_LOCAL_REAL) || forms[n + 1] != VMFAST_PUSH_DOUBLE) continue;
    // The forms alone do not tell the operand types: VMFAST_COMPARE is chosen without looking at
    // them, and VMFAST_ADD also covers value with value.
    uint32_t third = VM_Load<uint32_t>(code + starts[n + 2]);
    bool doubleOnValue = ((third >> 16) & 0xFF) == 0x50;  // type 1 double, type 2 value
    if (!doubleOnValue) continue;
    if (forms[n + 2] == VMFAST_COMPARE && n + 3 < count &&
        (forms[n + 3] == VMFAST_BRANCH_TRUE || forms[n + 3] == VMFAST_BRANCH_FALSE))
      forms[n] = argument ? VMFAST_ARGUMENT_TEST : VMFAST_LOCAL_TEST;
    else if (forms[n + 2] == VMFAST_ADD || forms[n + 2] == VMFAST_SUB || forms[n + 2] == VMFAST_MUL)
      forms[n] = argument ? VMFAST_ARGUMENT_ARITHMETIC : VMFAST_LOCAL_ARITHMETIC;
  }
}

// Gives up one use and frees the tables with the last one, so the caller must not touch them
// afterwards.
void DropUse(VMBuffer::Tables* tables) {
  if (--tables->users > 0) return;
  delete[] tables->fastOps;
  delete[] tables->handlers;
  delete[] tables->instructionIndex;
  delete tables;
}

}  // namespace

uint32_t VM_GetTypeSize(uint32_t type) { return type == VMT_DEBUG_STRING ? 0 : VM_OperandSize(type); }

uint32_t VM_StringHandle(RefCountedString* record) {
  // Null takes no slot and does not count as live; it is handle 0.
  if (!record) return 0;
  CStringHandles& h = Handles();
  uint32_t handle;
  if (!h.free.empty()) {
    handle = h.free.back();
    h.free.pop_back();
    h.records[handle] = record;
  } else {
    // The null string fills slot 0 from the start, so the first record ever added gets handle 1.
    handle = static_cast<uint32_t>(h.records.size());
    h.records.push_back(record);
  }
  ++h.live;
  return handle;
}

RefCountedString* VM_StringRecord(uint32_t handle) {
  CStringHandles& h = Handles();
  return handle < h.records.size() ? h.records[handle] : nullptr;
}

RefCountedString* VM_TakeString(uint32_t handle) {
  CStringHandles& h = Handles();
  // A handle that was already taken finds an empty slot and gives null, so taking it again neither
  // lowers the live count nor lists the number as free twice.
  if (handle == 0 || handle >= h.records.size() || !h.records[handle]) return nullptr;
  RefCountedString* record = h.records[handle];
  h.records[handle] = nullptr;
  h.free.push_back(handle);
  --h.live;
  return record;
}

void VM_ReleaseString(uint32_t handle) {
  if (RefCountedString* record = VM_TakeString(handle)) RefCountedString_Release(record);
}

int VM_StringHandleCount() { return Handles().live; }

CStringHandleMark::CStringHandleMark() {
  const CStringHandles& h = Handles();
  // One flag per handle known now; handles past this length can only have been made later.
  m_live.resize(h.records.size());
  for (size_t i = 0; i < h.records.size(); ++i) m_live[i] = h.records[i] != nullptr;
}

CStringHandleMark::~CStringHandleMark() {
  const CStringHandles& h = Handles();
  // Slot 0 is skipped as the null string. Releasing inside the loop is fine because VM_TakeString
  // empties a slot without resizing the records.
  for (size_t i = 1; i < h.records.size(); ++i)
    if (h.records[i] && (i >= m_live.size() || !m_live[i])) VM_ReleaseString(static_cast<uint32_t>(i));
}

void VM_SetStringTable(const char* const* texts, int count) {
  // A count of zero or less drops the pointer too, and the null pointer is what sends later
  // lookups back to the game file.
  s_stringTable = count > 0 ? texts : nullptr;
  s_stringTableCount = count > 0 ? count : 0;
}

// Without a table of its own the machine reads the game file's strings.
int VM_StringTableCount() { return s_stringTable ? s_stringTableCount : GameFile_GetStringCount(); }

const char* VM_StringTableText(int index) {
  if (!s_stringTable) return GameFile_GetString(index);
  return index >= 0 && index < s_stringTableCount ? s_stringTable[index] : nullptr;
}

void VM_SetTemporaryStrings(const char* const* texts, int32_t count) {
  // Unlike the main table, this one has nothing to fall back on: once cleared, its count is 0 and
  // every lookup gives null.
  s_tempStrings = count > 0 ? texts : nullptr;
  s_tempCount = count > 0 ? count : 0;
}

int32_t VM_TemporaryStringCount() { return s_tempCount; }

const char* VM_TemporaryString(int32_t index) {
  return index >= 0 && index < s_tempCount ? s_tempStrings[index] : nullptr;
}

// Numbers of all widths come out as reals, so an int entry of 7 gives 7.0 with kind RVK_REAL. The
// returned pointer has moved on by the size of what was read, which lets a caller walk over
// successive entries.
const uint8_t* VM_ReadTypedValue(RValue* out, uint32_t type, const uint8_t* entry) {
  switch (type) {
    case VMT_DOUBLE:
      out->real = VM_Load<double>(entry);
      out->kind = RVK_REAL;
      return entry + 8;
    case VMT_FLOAT:
      out->real = VM_Load<float>(entry);
      out->kind = RVK_REAL;
      return entry + 4;
    case VMT_INT:
      out->real = VM_Load<int32_t>(entry);
      out->kind = RVK_REAL;
      return entry + 4;
    case VMT_LONG:
      // A double holds whole numbers exactly up to 2^53; larger longs may be rounded.
      out->real = static_cast<double>(VM_Load<int64_t>(entry));
      out->kind = RVK_REAL;
      return entry + 8;
    case VMT_BOOL:
      // Any nonzero word counts as true and is normalised to 1.0.
      out->real = VM_Load<int32_t>(entry) != 0 ? 1.0 : 0.0;
      out->kind = RVK_BOOL;
      return entry + 4;
    case VMT_VALUE:
      *out = VM_LoadValue(entry);
      return entry + 16;
    case VMT_STRING:
      out->str = VM_StringRecord(VM_Load<uint32_t>(entry));
      out->kind = RVK_STRING;
      return entry + 4;
    case VMT_UNDEFINED:
      out->bits = 0;
      out->kind = RVK_UNDEFINED;
      return entry;
    default:
      return entry;
  }
}

void VM_ReleaseEntry(uint32_t type, uint8_t* entry) {
  if (type == VMT_STRING) {
    // The entry's bytes keep the old number, but its slot is now empty, so another release finds
    // no record as long as the number has not been reused.
    VM_ReleaseString(VM_Load<uint32_t>(entry));
  } else if (type == VMT_VALUE) {
    RValue v = VM_LoadValue(entry);
    RValue_Release(&v);
    // The entry is overwritten with undefined, so the stack keeps its shape and releasing the same
    // entry again finds no reference to give up.
    v.bits = 0;
    v.kind = RVK_UNDEFINED;
    VM_StoreValue(entry, v);
  }
}

std::string VM_VerifyCode(const uint8_t* code, int32_t size) {
  CVerifier verifier{code, size, {}, {}};
  // The result can be dropped because each failing path goes through Fail, which fills error.
  verifier.Run();
  return verifier.error;
}

VMBuffer::VMBuffer(const uint8_t* code, int32_t size, int32_t localsCount, int32_t argumentWord, bool owned)
    : m_size(size), m_localsCount(localsCount), m_argumentWord(argumentWord), m_code(code), m_owned(owned) {}

VMBuffer::~VMBuffer() {
  // Must come before the code is freed: the registry finds tables by this address, and the
  // allocator may hand the address out again.
  Release();
  if (m_owned) MemoryManager_Free(const_cast<uint8_t*>(m_code));
}

bool VMBuffer::PrepareTables() {
  // A failure is remembered, so a buffer that was refused once is not verified again.
  if (!m_error.empty()) return false;
  auto& registry = Registry();
  auto found = registry.find(m_code);
  // The same address with another size is different code, so its tables are not shared but built
  // anew.
  if (found != registry.end() && found->second->size == m_size) {
    m_tables = found->second;
    ++m_tables->users;
    return true;
  }
  // Has to precede everything below, which steps by instruction length and loads operands without
  // checking bounds.
  m_error = VM_VerifyCode(m_code, m_size);
  if (!m_error.empty()) return false;
  // Starts with this buffer's own use; the registry's is added at the end, so fresh tables have
  // two users.
  auto* tables = new Tables{nullptr, nullptr, nullptr, 0, m_size, 1};
  int32_t words = m_size / 4;
  for (int32_t at = 0; at < m_size; at += static_cast<int32_t>(VM_InstructionLength(VM_Load<uint32_t>(m_code + at))))
    ++tables->count;
  // The extra entry stands for the end of the code.
  tables->handlers = new VMHandler[static_cast<size_t>(tables->count) + 1];
  tables->fastOps = new uint8_t[static_cast<size_t>(tables->count) + 1];
  tables->instructionIndex = new int32_t[static_cast<size_t>(words) + 1];
  // Words that stay -1 are operands. A 12-byte push followed by a 4-byte instruction gives 0, -1,
  // -1, 1 and then 2 for the end.
  for (int32_t i = 0; i < words; ++i) tables->instructionIndex[i] = -1;
  int32_t n = 0;
  std::vector<int32_t> starts(static_cast<size_t>(tables->count));
  for (int32_t at = 0; at < m_size; ++n) {
    uint32_t word = VM_Load<uint32_t>(m_code + at);
    tables->instructionIndex[at / 4] = n;
    starts[static_cast<size_t>(n)] = at;
    tables->handlers[n] = ChooseHandler(word, m_code + at + 4);
    tables->fastOps[n] = ChooseFastOp(word, tables->handlers[n]);
    at += static_cast<int32_t>(VM_InstructionLength(word));
  }
  // Waits until all forms are filled in, because it looks up to three instructions ahead.
  FuseConstantPairs(tables->fastOps, starts.data(), n, m_code);
  tables->handlers[n] = nullptr;
  tables->fastOps[n] = VMFAST_END;
  // A branch to the very end thus maps to entry n, whose form is VMFAST_END.
  tables->instructionIndex[words] = n;  // the end of the code
  m_tables = tables;
  // The registry names the newest tables of an address.
  if (found != registry.end()) DropUse(found->second);
  // Replaces tables of another size, whose registry use was just dropped; buffers that still hold
  // them keep them alive.
  registry[m_code] = tables;
  ++tables->users;
  return true;
}

void VMBuffer::Release() {
  // Makes a second call harmless, such as the destructor's after an explicit one.
  if (!m_tables) return;
  Tables* tables = m_tables;
  m_tables = nullptr;
  auto& registry = Registry();
  auto found = registry.find(m_code);
  bool registered = found != registry.end() && found->second == tables;
  // The last buffer over the code takes the registry's use with it, so a
  // later buffer at this address builds its own tables.
  int32_t uses = 1;
  // Two users on registered tables are this buffer and the registry itself.
  if (registered && tables->users == 2) {
    registry.erase(found);
    uses = 2;
  }
  // With two users, one is taken off here and DropUse takes the last, freeing the tables. With
  // three, nothing comes off here and DropUse leaves two.
  tables->users -= uses - 1;
  DropUse(tables);
}

int32_t VM_FindLineEntry(const VMBuffer* lineBuffer, int32_t offset) {
  if (!lineBuffer || !lineBuffer->m_code || lineBuffer->m_size < 8) return -1;
  // Pairs {code offset, line} in rising offset order: the last one at or
  // before the offset.
  const int32_t count = lineBuffer->m_size / 8;
  int32_t low = 0, high = count;
  while (low < high) {
    int32_t mid = low + (high - low) / 2;
    int32_t at;
    std::memcpy(&at, lineBuffer->m_code + 8 * mid, 4);
    if (at <= offset)
      low = mid + 1;
    else
      high = mid;
  }
  // The offset lies before the first pair, so no line covers it.
  if (low == 0) return -1;
  int32_t line;
  // The line is the second half of the pair, four bytes in.
  std::memcpy(&line, lineBuffer->m_code + 8 * (low - 1) + 4, 4);
  return line;
}
