/*
 * Walks a bytecode block without running it, to show that each entry is popped as the type it was
 * pushed as. Debug_BlockStackIsSound first marks where instructions start, then follows the paths
 * from offset 0 with a work list, while Step applies each instruction to a list of types. Paths
 * that meet must bring equal stacks, so an instruction is walked once and loops come to an end.
 * The first mismatch or unknown form makes the whole answer false.
 */
#include "Files/Networking/Debug_BlockCheck.h"

#include <optional>
#include <vector>

#include "Files/Code/VM/VM_Buffer.h"

namespace {

// Bounds the modelled stack; a block that would go deeper is refused.
constexpr size_t kMostEntries = 64;

// The entries on the stack by their types (VM type numbers), the top last.
using CStack = std::vector<uint8_t>;

bool Pop(CStack* s, uint32_t type) {
  if (s->empty() || s->back() != type) return false;
  s->pop_back();
  return true;
}

bool Push(CStack* s, uint32_t type) {
  if (s->size() >= kMostEntries) return false;
  s->push_back(static_cast<uint8_t>(type));
  return true;
}

// A variable read of a fixed scope (self, other, global, builtin, local),
// no reference, optionally with an int index on the stack.
bool VariableRead(uint32_t word, uint32_t bits, CStack* s) {
  // Of bits 28 to 30 in the operand word, only bit 29 may be set; other forms are refused.
  if (!(word & VM_OPERAND_BIT) || (bits & 0x70000000u) != 0x20000000u) return false;
  const int32_t scope = VM_Immediate(word);
  if (scope != -1 && scope != -2 && scope != -5 && scope != -6 && scope != -7) return false;
  // A clear top bit means that an int index is on the stack, to be popped before the result is
  // pushed.
  if (!(bits & 0x80000000u) && !Pop(s, VMT_INT)) return false;
  return Push(s, VMT_VALUE);
}

// Relies on the order of the type numbers. The push case turns debug strings and shorts into
// strings and ints before it gets here.
bool IsStackType(uint32_t type) { return type <= VMT_STRING; }

// The stack after one instruction; *ends when the run ends there.
bool Step(uint32_t word, uint32_t operandWord, CStack* s, bool* ends) {
  const uint32_t op = VM_Opcode(word), t1 = VM_Type1(word), t2 = VM_Type2(word);
  switch (op) {
    case VMOP_PUSH:
      if (t1 == VMT_VALUE) return VariableRead(word, operandWord, s);
      if (t1 == VMT_DEBUG_STRING) return Push(s, VMT_STRING);
      if (t1 == VMT_SHORT) return Push(s, VMT_INT);
      return IsStackType(t1) && Push(s, t1);
    case VMOP_PUSHI:
      return Push(s, VMT_INT);
    case VMOP_CONV:
      // The top entry must already have the first type; it is replaced by one of the second.
      return (word & 0xFFFF) == 0 && IsStackType(t1) && IsStackType(t2) && Pop(s, t1) && Push(s, t2);
    case VMOP_MUL:
    case VMOP_DIV:
    case VMOP_REM:
    case VMOP_MOD:
    case VMOP_ADD:
    case VMOP_SUB:
    case VMOP_AND:
    case VMOP_OR:
    case VMOP_XOR:
    case VMOP_SHL:
    case VMOP_SHR:
      return (word & 0xFFFF) == 0 && t1 == VMT_VALUE && t2 == VMT_VALUE && Pop(s, VMT_VALUE) &&
             Pop(s, VMT_VALUE) && Push(s, VMT_VALUE);
    case VMOP_NEG:
    case VMOP_NOT:
      return (word & 0xFFFF) == 0 && t1 == VMT_VALUE && Pop(s, VMT_VALUE) && Push(s, VMT_VALUE);
    case VMOP_SET: {
      // The comparison kind sits in bits 8 to 15. The result is a bool, which a conditional branch
      // can pop directly.
      const uint32_t kind = (word >> 8) & 0xFF;
      return kind >= 1 && kind <= 6 && t1 == VMT_VALUE && t2 == VMT_VALUE && Pop(s, VMT_VALUE) &&
             Pop(s, VMT_VALUE) && Push(s, VMT_BOOL);
    }
    case VMOP_B:
      return true;
    case VMOP_BT:
    case VMOP_BF:
      return Pop(s, VMT_BOOL);
    case VMOP_CALL: {
      if (t1 != VMT_INT) return false;
      // Every argument must be a value, so an int has to go through a conversion first. A count of
      // 0 pops nothing, and the result is a value in any case.
      for (int32_t i = VM_Immediate(word); i > 0; --i)
        if (!Pop(s, VMT_VALUE)) return false;
      return Push(s, VMT_VALUE);
    }
    case VMOP_POPZ:
      return IsStackType(t1) && Pop(s, t1);
    case VMOP_RET:
      *ends = true;
      return t1 == VMT_VALUE && s->size() == 1 && s->back() == VMT_VALUE;
    case VMOP_EXIT:
      *ends = true;
      return s->empty();
    default:
      return false;
  }
}

}  // namespace

bool Debug_BlockStackIsSound(const uint8_t* code, int32_t size) {
  if (!code || size <= 0 || size % 4 != 0) return false;
  const size_t words = static_cast<size_t>(size / 4);
  // One slot more than there are words, because the end of the code is a legal place to arrive at.
  std::vector<bool> starts(words + 1, false);
  starts[words] = true;  // the end of the code
  for (int32_t at = 0; at < size;) {
    const uint32_t length = VM_InstructionLength(VM_Load<uint32_t>(code + at));
    if (length > static_cast<uint32_t>(size - at)) return false;
    starts[static_cast<size_t>(at / 4)] = true;
    at += static_cast<int32_t>(length);
  }
  // The stack each reached instruction starts with; every path to it must agree.
  std::vector<std::optional<CStack>> before(words + 1);
  before[0] = CStack{};
  std::vector<int32_t> work{0};
  while (!work.empty()) {
    const int32_t at = work.back();
    work.pop_back();
    // A copy, since the stored stack must stay as it was on arrival for later paths to be compared
    // with.
    CStack s = *before[static_cast<size_t>(at / 4)];
    if (at == size) {
      if (!s.empty()) return false;  // the run's result would be read from raw entries
      continue;
    }
    const uint32_t word = VM_Load<uint32_t>(code + at);
    const uint32_t operandWord = (word & VM_OPERAND_BIT) && at + 8 <= size ? VM_Load<uint32_t>(code + at + 4) : 0;
    bool ends = false;
    if (!Step(word, operandWord, &s, &ends)) return false;
    if (ends) continue;
    const uint32_t op = VM_Opcode(word);
    int32_t next[2] = {at + static_cast<int32_t>(VM_InstructionLength(word)), -1};
    if (op == VMOP_B || op == VMOP_BT || op == VMOP_BF) {
      // Offsets count words from the branch itself: at 8, an offset of 3 leads to 20. The 64-bit
      // sum keeps a far offset from overflowing before the range check.
      const int64_t target = static_cast<int64_t>(at) + 4 * static_cast<int64_t>(VM_BranchOffset(word));
      if (target < 0 || target > size) return false;
      // An unconditional branch replaces the fall-through; a conditional one keeps both ways open.
      next[op == VMOP_B ? 0 : 1] = static_cast<int32_t>(target);
    }
    for (int32_t to : next) {
      if (to < 0) continue;
      // A branch onto an operand word lands on no instruction start and is refused.
      if (!starts[static_cast<size_t>(to / 4)] || to % 4 != 0) return false;
      std::optional<CStack>& known = before[static_cast<size_t>(to / 4)];
      if (!known) {
        known = s;
        work.push_back(to);
      } else if (*known != s) {
        return false;
      }
    }
  }
  return true;
}
