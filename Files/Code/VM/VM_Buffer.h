// Bytecode buffers: the instruction encoding, operand types and their sizes
// on the machine's stack, the string entries of the stack, and VMBuffer with
// its preparation into per-instruction handler tables.
//
// Bytecode is outside input: a buffer is verified once, when its tables are
// built, and a buffer that fails the check is never run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct RValue;
struct RefCountedString;
struct VMFrame;

// Every instruction handler: (instruction word, stack pointer, pointer to the
// operand, frame) -> the new stack pointer. The stack grows down.
using VMHandler = uint8_t* (*)(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);

enum VMType : uint32_t {
  VMT_DOUBLE = 0,
  VMT_FLOAT = 1,
  VMT_INT = 2,
  VMT_LONG = 3,
  VMT_BOOL = 4,
  VMT_VALUE = 5,
  VMT_STRING = 6,
  VMT_DEBUG_STRING = 7,
  VMT_DELETE = 8,
  VMT_UNDEFINED = 9,
  VMT_SHORT = 15,
};

enum VMOpcode : uint32_t {
  VMOP_PUSH = 0,
  VMOP_PUSHLOC = 1,
  VMOP_PUSHGLB = 2,
  VMOP_PUSHBLTN = 3,
  VMOP_PUSHI = 4,
  VMOP_POP = 5,
  VMOP_DUP = 6,
  VMOP_CONV = 7,
  VMOP_MUL = 8,
  VMOP_DIV = 9,
  VMOP_REM = 10,
  VMOP_MOD = 11,
  VMOP_ADD = 12,
  VMOP_SUB = 13,
  VMOP_AND = 14,
  VMOP_OR = 15,
  VMOP_XOR = 16,
  VMOP_NEG = 17,
  VMOP_NOT = 18,
  VMOP_SHL = 19,
  VMOP_SHR = 20,
  VMOP_SET = 21,
  VMOP_B = 22,
  VMOP_BT = 23,
  VMOP_BF = 24,
  VMOP_CALL = 25,
  VMOP_PUSHENV = 26,
  VMOP_POPENV = 27,
  VMOP_RET = 28,
  VMOP_EXIT = 29,
  VMOP_POPZ = 30,
  VMOP_BREAK = 31,
};

inline constexpr uint32_t VM_OPERAND_BIT = 1u << 30;
inline constexpr uint32_t VM_SINGLE_TYPE_BIT = 1u << 31;
inline constexpr uint32_t VM_BRANCH_BIT = 1u << 29;
inline constexpr int32_t VM_NO_INDEX = static_cast<int32_t>(0x80000000u);

inline uint32_t VM_Opcode(uint32_t word) { return (word >> 24) & 31; }
inline uint32_t VM_Type1(uint32_t word) { return (word >> 16) & 15; }
inline uint32_t VM_Type2(uint32_t word) { return (word >> 20) & 15; }
inline int32_t VM_Immediate(uint32_t word) { return static_cast<int16_t>(word & 0xFFFF); }
// The branch offset in words: bits 0-22, signed.
inline int32_t VM_BranchOffset(uint32_t word) { return static_cast<int32_t>(word << 9) >> 9; }
inline constexpr uint8_t kVMOperandSizes[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
inline constexpr uint8_t kVMEntrySizes[16] = {8, 4, 4, 8, 4, 16, 4, 4, 0, 0, 0, 0, 0, 0, 0, 4};
// Size of a type's operand in the code (0, 4 or 8).
inline uint32_t VM_OperandSize(uint32_t type) { return kVMOperandSizes[type & 15]; }
// Size of a type's entry on the stack (16 for a value, 4 for a string).
inline uint32_t VM_EntrySize(uint32_t type) { return kVMEntrySizes[type & 15]; }
// The loader's operand size: as VM_OperandSize, but 0 for debugger strings.
uint32_t VM_GetTypeSize(uint32_t type);
// The instruction's length in bytes (the word and its operand).
inline uint32_t VM_InstructionLength(uint32_t word) {
  return 4 + ((word & VM_OPERAND_BIT) ? VM_OperandSize(VM_Type1(word)) : 0);
}

// Unaligned-safe reads and writes of stack entries and operands.
template <typename T>
inline T VM_Load(const void* p) {
  T v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}
template <typename T>
inline void VM_Store(void* p, T v) {
  __builtin_memcpy(p, &v, sizeof v);
}

// ---- string entries ----
// A string on the stack is a 4-byte handle (the format counts entries), never
// a cut pointer: 0 is the null string, any other handle names a record in
// the machine's handle table, which the entry owns one reference of.
uint32_t VM_StringHandle(RefCountedString* record);  // takes the record's reference
RefCountedString* VM_StringRecord(uint32_t handle);  // borrowed; null for 0 or a stale handle
RefCountedString* VM_TakeString(uint32_t handle);    // the entry's reference moves to the caller
void VM_ReleaseString(uint32_t handle);
// Live handles, for tests of ownership.
int VM_StringHandleCount();
// A run over code from outside (a debugger code block) may end with string
// entries left on its stack: the handles made while the mark lives and
// still live when it goes are released then.
class CStringHandleMark {
 public:
  CStringHandleMark();
  ~CStringHandleMark();
  CStringHandleMark(const CStringHandleMark&) = delete;
  CStringHandleMark& operator=(const CStringHandleMark&) = delete;

 private:
  std::vector<bool> m_live;  // by handle, at the mark
};

// The table type-6 operands index (the game file's strings, or an
// assembler's). The pointers stay the caller's; count 0 clears it.
void VM_SetStringTable(const char* const* texts, int count);
int VM_StringTableCount();
const char* VM_StringTableText(int index);  // null outside the table
// The temporary string table of a debugger code block while it is
// evaluated: type-7 operands index it (a string entry like type 6).
// The pointers stay the caller's; count 0 clears it.
void VM_SetTemporaryStrings(const char* const* texts, int32_t count);
int32_t VM_TemporaryStringCount();
const char* VM_TemporaryString(int32_t index);  // null outside the table

// out := the value of a typed stack entry; returns the pointer past the
// entry. A string entry is shared without a new reference; codes without an
// entry read nothing and leave out untouched (undefined for 9).
const uint8_t* VM_ReadTypedValue(RValue* out, uint32_t type, const uint8_t* entry);

// The most frequent instruction forms, which the fast loop runs without a
// handler call while their operands are reals (anything else: the handler).
// Each has one length: forms whose operand bit would change it are not used.
enum VMFastOp : uint8_t {
  VMFAST_CALL,
  VMFAST_PUSH_DOUBLE,
  VMFAST_PUSH_LOCAL_REAL,
  VMFAST_POP_LOCAL,
  VMFAST_ADD,
  VMFAST_SUB,
  VMFAST_MUL,
  VMFAST_BRANCH,
  VMFAST_BRANCH_TRUE,
  VMFAST_BRANCH_FALSE,
  VMFAST_COMPARE,  // set, kinds 1-6
  VMFAST_PUSH_ARGUMENT,
  VMFAST_CONV_INT_TO_VALUE,
  VMFAST_CONV_VALUE_TO_INT,
  VMFAST_PUSH_LOCAL_ELEMENT,
  VMFAST_RETURN_VALUE,  // ret.v
  VMFAST_CALL_SCRIPT,   // call.i of a script by id
  // A real argument or local with a double constant, run as one when the
  // next instructions are a comparison (set.d.v, kinds 1-6) and a bt/bf, or
  // an add, sub or mul of the two (.d.v); each goes back to its first
  // instruction's own form when its operand is no real.
  VMFAST_ARGUMENT_TEST,
  VMFAST_LOCAL_TEST,
  VMFAST_ARGUMENT_ARITHMETIC,
  VMFAST_LOCAL_ARITHMETIC,
  VMFAST_END,           // the entry one past the last instruction: the end of the code
  VMFAST_FORM_COUNT,
};

// One code entry's bytecode, or a debugger code block's.
class VMBuffer {
 public:
  // code is borrowed unless owned (then freed with the buffer).
  VMBuffer(const uint8_t* code, int32_t size, int32_t localsCount, int32_t argumentWord, bool owned);
  virtual ~VMBuffer();
  VMBuffer(const VMBuffer&) = delete;
  VMBuffer& operator=(const VMBuffer&) = delete;

  // Builds (after verifying the code) or shares the handler tables. False
  // with the reason in Error() when the code is malformed.
  bool Prepare() { return m_tables || PrepareTables(); }
  // Frees the tables when this buffer owns them.
  void Release();
  const std::string& Error() const { return m_error; }

  int32_t m_size;
  int32_t m_localsCount;
  int32_t m_argumentWord;
  const uint8_t* m_code;
  // Shared by every buffer over the same code address; freed with the last.
  struct Tables {
    VMHandler* handlers;        // per instruction
    uint8_t* fastOps;           // per instruction: a VMFastOp the fast loop runs in place, or VMFAST_CALL
    int32_t* instructionIndex;  // per code word (and one past the end): its instruction's number, or -1
    int32_t count;
    int32_t size;   // of the code they were built for
    int32_t users;  // buffers, and the registry while it names them
  };
  Tables* m_tables = nullptr;

 private:
  bool PrepareTables();
  bool m_owned;
  std::string m_error;
};

// The handler of each opcode, and the specialised forms Prepare picks.
extern const VMHandler g_VMHandlers[32];
// Checks a code block: opcodes, types, operands, branch targets on
// instruction starts, call ids, string indices. Empty when sound, else the
// fault and its offset.
std::string VM_VerifyCode(const uint8_t* code, int32_t size);

// The line entry of a code offset in a line buffer (-1 none): the line of
// the last {code offset, line} pair (two int32 each, rising offsets) at or
// before the offset.
int32_t VM_FindLineEntry(const VMBuffer* lineBuffer, int32_t offset);
