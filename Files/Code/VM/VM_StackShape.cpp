// A call's stack shape: every path from the call's start followed through
// its instructions' stack effects, as the handlers have them.
#include "Files/Code/VM/VM_StackShape.h"

#include <cstring>
#include <memory>
#include <utility>

#include "Files/Code/Code_Function.h"
#include "Files/Code/VM/VM_Buffer.h"
#include "Files/Code/VM/VM_OperatorKinds.h"

// Named apart: the folder's files are compiled in batches, and the
// operators' file has names like these.
namespace vm_stack_shape {

// Deeper shapes are not followed: no sound code keeps this many entries.
constexpr size_t kDeepestShape = 4096;
constexpr int32_t kStacktop = -9;
constexpr int32_t kArrayStyle = -10;

struct CEntry {
  VMShapeKind kind;
  bool known;  // a constant whose number the code gave (an instance type, a catch's offset)
  int64_t number;
  bool operator==(const CEntry& o) const { return kind == o.kind && known == o.known && (!known || number == o.number); }
};

struct CState {
  bool reached = false;
  bool unknown = false;  // two shapes met here, or one that no instruction fits
  std::vector<CEntry> entries;
};

// The kind of a type's stack entry; false for a type without one.
bool KindOf(uint32_t type, VMShapeKind* kind) {
  switch (type) {
    case VMT_DOUBLE:
    case VMT_LONG: *kind = VMSHAPE_WIDE; return true;
    case VMT_FLOAT:
    case VMT_INT:
    case VMT_BOOL:
    case VMT_SHORT: *kind = VMSHAPE_WORD; return true;
    case VMT_VALUE: *kind = VMSHAPE_VALUE; return true;
    case VMT_STRING:
    case VMT_DEBUG_STRING: *kind = VMSHAPE_STRING; return true;
    default: return false;
  }
}

// The types the operators, conversions and comparisons read as entries.
bool IsOperandType(uint32_t type) { return type <= VMT_STRING; }

using namespace vm_operator;

bool OpOf(uint32_t opcode, Op* op) {
  if (opcode >= VMOP_MUL && opcode <= VMOP_XOR) {
    *op = static_cast<Op>(opcode - VMOP_MUL);
    return true;
  }
  if (opcode == VMOP_SHL || opcode == VMOP_SHR) {
    *op = opcode == VMOP_SHL ? kShl : kShr;
    return true;
  }
  return false;
}

// Follows one path's entries through one instruction.
class CStep {
 public:
  explicit CStep(std::vector<CEntry> entries) : m_entries(std::move(entries)) {}

  bool ok = true;
  int32_t operands = 0;

  bool Pop(VMShapeKind kind, CEntry* out = nullptr) {
    if (m_entries.empty() || m_entries.back().kind != kind) return ok = false;
    if (out) *out = m_entries.back();
    m_entries.pop_back();
    ++operands;
    return true;
  }
  bool PopType(uint32_t type, CEntry* out = nullptr) {
    VMShapeKind kind;
    if (!KindOf(type, &kind)) return true;
    return Pop(kind, out);
  }
  // The entry is changed where it lies.
  bool Change(VMShapeKind kind) {
    if (m_entries.empty() || m_entries.back().kind != kind) return ok = false;
    ++operands;
    return true;
  }
  void Push(VMShapeKind kind, bool known = false, int64_t number = 0) {
    m_entries.push_back({kind, known, number});
    if (m_entries.size() > kDeepestShape) ok = false;
  }
  void PushType(uint32_t type) {
    VMShapeKind kind;
    if (KindOf(type, &kind)) Push(kind);
  }
  bool Fail() { return ok = false; }
  const std::vector<CEntry>& Entries() const { return m_entries; }
  std::vector<CEntry>& MutableEntries() { return m_entries; }

  // The entries of the top `bytes` bytes, which must end on an entry: their
  // count, or -1.
  int32_t EntriesIn(uint32_t bytes) const {
    uint32_t covered = 0;
    int32_t count = 0;
    for (size_t i = m_entries.size(); i > 0 && covered < bytes; --i, ++count) {
      VMShapeKind kind = m_entries[i - 1].kind;
      if (kind == VMSHAPE_WITH) return -1;  // a size only the stack knows
      covered += kind == VMSHAPE_WIDE ? 8 : kind == VMSHAPE_VALUE ? 16 : 4;
    }
    return covered == bytes ? count : -1;
  }

 private:
  std::vector<CEntry> m_entries;
};

// A variable reference's stack operands (Decode in VM_Variables.cpp): the
// index on top, then an instance from the stack, then the targets of the
// stacktop and array-style instance types.
void PopReference(CStep& s, uint32_t word, const uint8_t* operand) {
  uint32_t bits = (word & VM_OPERAND_BIT) ? VM_Load<uint32_t>(operand) : 0xA0000000u | 0x07FFFFFFu;
  bool grow = (bits & 0x90000000u) == 0x90000000u;
  if (!(bits & 0x80000000u) || grow) s.Pop(VMSHAPE_WORD);
  bool known = true;
  int64_t instance = VM_Immediate(word);
  if (!(bits & 0x20000000u)) {
    CEntry e{};
    if (!s.Pop(VMSHAPE_WORD, &e)) return;
    known = e.known;
    instance = e.number;
  }
  if (bits & 0x40000000u) instance += 100000;
  if (!known) return;
  if (instance == kStacktop) s.Pop(VMSHAPE_VALUE);
  if (instance == kArrayStyle) {
    s.Pop(VMSHAPE_VALUE);
    s.Pop(VMSHAPE_VALUE);
  }
}

bool IsStoredType(uint32_t type) {
  return type == VMT_DOUBLE || type == VMT_INT || type == VMT_LONG || type == VMT_BOOL || type == VMT_VALUE ||
         type == VMT_STRING;
}

void Store(CStep& s, uint32_t word, const uint8_t* operand) {
  uint32_t t1 = VM_Type1(word), t2 = VM_Type2(word);
  if (t1 == VMT_INT) {
    if (!IsStoredType(t2)) return (void)s.Fail();
    s.PopType(t2);
    PopReference(s, word, operand);
    return;
  }
  PopReference(s, word, operand);
  if (t2 == VMT_DELETE) {
    s.Push(VMSHAPE_VALUE);
  } else if (t2 != VMT_UNDEFINED) {
    if (!IsStoredType(t2)) return (void)s.Fail();
    s.PopType(t2);
  }
}

// pop.e: the top entry moves below the next k bytes, then the stack top
// moves by a signed count of words.
void StoreSwap(CStep& s, uint32_t word) {
  uint32_t t2 = VM_Type2(word);
  int32_t k = static_cast<int8_t>(word & 0xFF) * 4;
  int32_t move = static_cast<int8_t>((word >> 8) & 0xFF) * 4;
  std::vector<CEntry>& e = s.MutableEntries();
  VMShapeKind kind;
  if (t2 != VMT_SHORT && KindOf(t2, &kind) && k > 0) {
    if (e.empty() || e.back().kind != kind) return (void)s.Fail();
    // The top entry and the whole entries of the k bytes under it.
    int32_t span = s.EntriesIn(static_cast<uint32_t>(k) + VM_EntrySize(t2));
    if (span < 2) return (void)s.Fail();
    CEntry top = e.back();
    e.pop_back();
    e.insert(e.end() - (span - 1), top);
  }
  if (move < 0) return (void)s.Fail();
  int32_t dropped = s.EntriesIn(static_cast<uint32_t>(move));
  if (dropped < 0) return (void)s.Fail();
  e.resize(e.size() - static_cast<size_t>(dropped));
}

void Dup(CStep& s, uint32_t word) {
  uint32_t type = (word >> 16) & 0xFF;
  if (type >= 7) return;
  std::vector<CEntry>& e = s.MutableEntries();
  if (word & 0x8000) {
    uint32_t unit = type == VMT_INT ? 4 : type == VMT_VALUE ? 16 : 0;
    if (unit == 0) return (void)s.Fail();
    uint32_t moved = (word & 0x7FF) * unit, under = ((word >> 11) & 0xF) * unit;
    int32_t top = s.EntriesIn(moved), all = s.EntriesIn(moved + under);
    if (top < 0 || all < 0) return (void)s.Fail();
    if (moved == 0 || under == 0 || moved > 256) return;
    std::vector<CEntry> lifted(e.end() - top, e.end());
    e.resize(e.size() - static_cast<size_t>(top));
    e.insert(e.end() - (all - top), lifted.begin(), lifted.end());
    return;
  }
  uint32_t count = (word & 0x7FFF) + 1;
  VMShapeKind kind;
  if (!KindOf(type, &kind)) return (void)s.Fail();
  int32_t n = s.EntriesIn(count * VM_EntrySize(type));
  if (n < 0) return (void)s.Fail();
  for (size_t i = e.size() - static_cast<size_t>(n); i < e.size(); ++i) {
    // Values and strings are copied one by one; anything else as bytes,
    // which a reference must not be.
    bool fits = kind == VMSHAPE_VALUE || kind == VMSHAPE_STRING ? e[i].kind == kind
                                                                 : e[i].kind == VMSHAPE_WORD || e[i].kind == VMSHAPE_WIDE;
    if (!fits) return (void)s.Fail();
  }
  std::vector<CEntry> copies(e.end() - n, e.end());
  for (const CEntry& c : copies) s.Push(c.kind, c.known, c.number);
}

// The typed read of the object runtime's operators (VM_ReadTypedValue).
void PopRead(CStep& s, uint32_t type) {
  if (type == VMT_UNDEFINED) return;
  if (!IsOperandType(type)) return (void)s.Fail();
  s.PopType(type);
}

void Binary(CStep& s, Op op, uint32_t word) {
  uint32_t right = VM_Type1(word), left = VM_Type2(word);
  if (!IsOperandType(right) || !IsOperandType(left)) return (void)s.Fail();
  s.PopType(right);
  s.PopType(left);
  if (UsesObjectSemantics(op, (word >> 8) & 15)) return s.Push(VMSHAPE_VALUE);
  // A string the operator reads as a number becomes a double in the pair.
  bool keeps = op == kAdd || op == kMul;
  if (right == VMT_STRING && !keeps) right = VMT_DOUBLE;
  if (left == VMT_STRING && !keeps) left = VMT_DOUBLE;
  uint32_t pair = left << 4 | right;
  if (left == VMT_VALUE || right == VMT_VALUE) return s.Push(VMSHAPE_VALUE);
  if (pair == 0x22 || pair == 0x44 || (op == kAdd && (pair == 0x26 || pair == 0x66)) || (op == kMul && pair == 0x66))
    return s.Push(pair == 0x66 ? VMSHAPE_STRING : VMSHAPE_WORD);
  s.Push(VMSHAPE_WIDE);
}

void Unary(CStep& s, uint32_t opcode, uint32_t word) {
  uint32_t type = VM_Type1(word), mode = (word >> 8) & 15;
  if (mode == 1 || mode == 2) {
    PopRead(s, type);
    return s.Push(opcode == VMOP_NOT && mode == 1 ? VMSHAPE_WORD : VMSHAPE_VALUE);
  }
  switch (type) {
    case VMT_DOUBLE:
    case VMT_LONG: s.Change(VMSHAPE_WIDE); return;
    case VMT_FLOAT:
    case VMT_INT:
    case VMT_BOOL: s.Change(VMSHAPE_WORD); return;
    case VMT_VALUE: s.Change(VMSHAPE_VALUE); return;
    case VMT_STRING:
      s.Pop(VMSHAPE_STRING);
      s.Push(VMSHAPE_VALUE);
      return;
    default: return;
  }
}

void Convert(CStep& s, uint32_t word) {
  uint32_t from = VM_Type1(word), to = VM_Type2(word), mode = (word >> 8) & 15;
  if (mode & 3) {
    PopRead(s, from);
    return s.Push(mode & 1 ? VMSHAPE_WORD : VMSHAPE_VALUE);
  }
  if (!IsOperandType(from) || to > VMT_STRING) return (void)s.Fail();
  CEntry e{};
  s.PopType(from, &e);
  VMShapeKind kind;
  if (!KindOf(to, &kind)) return;
  // A known integer stays known as a value (a catch's offset is pushed so).
  s.Push(kind, e.known && kind == VMSHAPE_VALUE, e.number);
}

void Compare(CStep& s, uint32_t word) {
  uint32_t right = VM_Type1(word), left = VM_Type2(word);
  if (!IsOperandType(right) || !IsOperandType(left)) return (void)s.Fail();
  s.PopType(right);
  s.PopType(left);
  s.Push(VMSHAPE_WORD);
}

bool BreakFamily(CStep& s, int32_t subOp) {
  switch (subOp) {
    case 0: return true;  // a break of the code itself (armed breakpoints are taken off first)
    case -1:
      if (s.Entries().empty() || s.Entries().back().kind != VMSHAPE_WORD) s.Fail();
      return true;
    case -2:
    case -4:
      s.Pop(VMSHAPE_WORD);
      s.Pop(VMSHAPE_VALUE);
      s.Push(VMSHAPE_VALUE);
      return true;
    case -3:
      s.Pop(VMSHAPE_WORD);
      s.Pop(VMSHAPE_VALUE);
      s.Pop(VMSHAPE_VALUE);
      return true;
    case -5: s.Pop(VMSHAPE_WORD); return true;
    case -6: s.Push(VMSHAPE_WORD); return true;
    case -7:
    case -8:
    case -9: return true;
    case -10:
      if (s.Entries().empty() || s.Entries().back().kind != VMSHAPE_VALUE) s.Fail();
      s.Push(VMSHAPE_WORD);
      return true;
    default: return s.Fail();
  }
}

class CShaper {
 public:
  CShaper(const uint8_t* code, int32_t size) : m_code(code), m_size(size), m_states(static_cast<size_t>(size / 4) + 1) {
    m_tryHook = Function_Find("@@try_hook@@", &m_tryHookIndex) ? m_tryHookIndex : -1;
  }

  bool Run(int32_t entry) {
    if (entry < 0 || entry > m_size || entry % 4) return false;
    Reach(entry, {});
    while (!m_work.empty()) {
      int32_t at = m_work.back();
      m_work.pop_back();
      Visit(at);
    }
    return true;
  }
  const CState* At(int32_t offset) const {
    if (offset < 0 || offset > m_size || offset % 4) return nullptr;
    return &m_states[static_cast<size_t>(offset / 4)];
  }
  // The number of entries the instruction at offset takes.
  int32_t OperandsAt(int32_t offset) {
    const CState* state = At(offset);
    if (!state || !state->reached || state->unknown || offset >= m_size) return 0;
    CStep step(state->entries);
    Step(offset, step, nullptr);
    return step.operands;
  }

 private:
  void Reach(int32_t at, const std::vector<CEntry>& entries, bool unknown = false) {
    if (at < 0 || at > m_size || at % 4) return;
    CState& state = m_states[static_cast<size_t>(at / 4)];
    if (!state.reached) {
      state.reached = true;
      state.unknown = unknown;
      state.entries = entries;
      m_work.push_back(at);
      return;
    }
    if (state.unknown) return;
    if (unknown || state.entries.size() != entries.size()) {
      state.unknown = true;
      m_work.push_back(at);
      return;
    }
    bool changed = false;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (state.entries[i].kind != entries[i].kind) {
        state.unknown = true;
        m_work.push_back(at);
        return;
      }
      if (state.entries[i].known && !(state.entries[i] == entries[i])) {
        state.entries[i].known = false;  // two constants met: neither is known
        changed = true;
      }
    }
    if (changed) m_work.push_back(at);
  }

  // Where control goes after the instruction, with the entries it leaves.
  struct CNext {
    int32_t at;
    std::vector<CEntry> entries;
  };

  void Visit(int32_t at) {
    const CState state = m_states[static_cast<size_t>(at / 4)];
    if (at >= m_size) return;  // the end of the code
    uint32_t word = VM_Load<uint32_t>(m_code + at);
    int32_t length = static_cast<int32_t>(VM_InstructionLength(word));
    if (length > m_size - at) return;
    if (state.unknown) {
      for (int32_t next : Successors(at, word, length)) Reach(next, {}, true);
      return;
    }
    CStep step(state.entries);
    std::vector<CNext> extra;
    Step(at, step, &extra);
    std::vector<int32_t> nexts = Successors(at, word, length);
    if (!step.ok) {
      for (int32_t next : nexts) Reach(next, {}, true);
      return;
    }
    if (VM_Opcode(word) == VMOP_POPENV && !LeavesWith(word)) {
      // The loop goes round with the record kept, or ends with it gone.
      Reach(at + 4 * VM_BranchOffset(word), state.entries);
      Reach(at + length, step.Entries());
    } else {
      for (int32_t next : nexts) Reach(next, step.Entries());
    }
    for (const CNext& n : extra) Reach(n.at, n.entries);
  }

  // popenv's form that leaves the statement (break, exit) without a jump.
  static bool LeavesWith(uint32_t word) { return ((word >> 16) & 0xFF) == 0xF0; }

  std::vector<int32_t> Successors(int32_t at, uint32_t word, int32_t length) const {
    uint32_t op = VM_Opcode(word);
    int32_t target = at + 4 * VM_BranchOffset(word);
    switch (op) {
      case VMOP_B: return {target};
      case VMOP_POPENV:
        if (LeavesWith(word)) return {at + length};
        return {at + length, target};
      case VMOP_BT:
      case VMOP_BF:
      case VMOP_PUSHENV: return {at + length, target};
      case VMOP_RET:
      case VMOP_EXIT: return {};
      default: return {at + length};
    }
  }

  // The instruction's effect on the step's entries; the try hook's catch
  // and finally entries go to extra.
  bool Step(int32_t at, CStep& s, std::vector<CNext>* extra) {
    uint32_t word = VM_Load<uint32_t>(m_code + at);
    const uint8_t* operand = m_code + at + 4;
    bool hasOperand = (word & VM_OPERAND_BIT) != 0;
    uint32_t op = VM_Opcode(word), t1 = VM_Type1(word);
    Op binary;
    switch (op) {
      case VMOP_PUSH:
        if (t1 == VMT_VALUE) {
          PopReference(s, word, operand);
          s.Push(VMSHAPE_VALUE);
        } else if (t1 == VMT_SHORT) {
          s.Push(VMSHAPE_WORD, true, VM_Immediate(word));
        } else if (t1 == VMT_INT && hasOperand) {
          s.Push(VMSHAPE_WORD, true, VM_Load<int32_t>(operand));
        } else {
          s.PushType(t1);
        }
        return true;
      case VMOP_PUSHLOC:
      case VMOP_PUSHGLB:
      case VMOP_PUSHBLTN: s.Push(VMSHAPE_VALUE); return true;
      case VMOP_PUSHI: s.Push(VMSHAPE_WORD, true, VM_Immediate(word)); return true;
      case VMOP_POP:
        if (t1 == VMT_SHORT) StoreSwap(s, word);
        else if (t1 == VMT_INT || t1 == VMT_VALUE) Store(s, word, operand);
        else s.Fail();
        return true;
      case VMOP_DUP: Dup(s, word); return true;
      case VMOP_CONV: Convert(s, word); return true;
      case VMOP_NEG:
      case VMOP_NOT: Unary(s, op, word); return true;
      case VMOP_SET: Compare(s, word); return true;
      case VMOP_B: return true;
      case VMOP_BT:
      case VMOP_BF: s.Pop(VMSHAPE_WORD); return true;
      case VMOP_CALL: Call(at, s, word, operand, extra); return true;
      case VMOP_PUSHENV:
        if (word & (1u << 23)) {
          s.Pop(VMSHAPE_VALUE);
        } else {
          CEntry target{};
          if (s.Pop(VMSHAPE_WORD, &target) && target.known && target.number == kStacktop) s.Pop(VMSHAPE_VALUE);
        }
        s.Push(VMSHAPE_WITH);
        return true;
      case VMOP_POPENV: s.Pop(VMSHAPE_WITH); return true;
      case VMOP_RET:
      case VMOP_EXIT: return false;
      case VMOP_POPZ: s.PopType(t1); return true;
      case VMOP_BREAK: return BreakFamily(s, VM_Immediate(word));
      default:
        if (OpOf(op, &binary)) Binary(s, binary, word);
        else s.Fail();
        return true;
    }
  }

  void Call(int32_t at, CStep& s, uint32_t word, const uint8_t* operand, std::vector<CNext>* extra) {
    int32_t argc = VM_Immediate(word);
    if (argc < 0) return (void)s.Fail();
    uint32_t t1 = VM_Type1(word);
    if (t1 == VMT_VALUE) {
      s.Pop(VMSHAPE_VALUE);  // the function
      s.Pop(VMSHAPE_VALUE);  // its this
    } else if (t1 != VMT_INT || !(word & VM_OPERAND_BIT)) {
      return (void)s.Fail();
    }
    CEntry first{}, second{};
    for (int32_t i = 0; i < argc; ++i) s.Pop(VMSHAPE_VALUE, i == 0 ? &first : i == 1 ? &second : nullptr);
    if (!s.ok) return;
    bool tryHook = t1 == VMT_INT && argc == 2 && m_tryHook >= 0 && VM_Load<int32_t>(operand) == m_tryHook;
    if (tryHook && extra) {
      // A thrown value resumes at the catch (or the finally) with the stack
      // as it was before the hook's arguments, and the value on it.
      for (const CEntry* target : {&first, &second}) {
        if (!target->known || target->number == -1) continue;
        std::vector<CEntry> entries = s.Entries();
        entries.push_back({VMSHAPE_VALUE, false, 0});
        extra->push_back({static_cast<int32_t>(target->number), std::move(entries)});
      }
    }
    s.Push(VMSHAPE_VALUE);
    (void)at;
  }

  const uint8_t* m_code;
  int32_t m_size;
  std::vector<CState> m_states;  // by code word
  std::vector<int32_t> m_work;
  int m_tryHookIndex = -1;
  int32_t m_tryHook = -1;
};

}  // namespace vm_stack_shape

namespace vm_stack_shape {
// The last code worked through, by its bytes and its call's start: a loop
// whose every turn throws and catches asks for the same code again.
struct CLastShapes {
  std::vector<uint8_t> code;
  int32_t entry = -1;
  std::unique_ptr<CShaper> shaper;
};

CShaper* ShaperFor(const uint8_t* code, int32_t size, int32_t entry) {
  static CLastShapes* last = new CLastShapes;
  if (last->shaper && last->entry == entry && last->code.size() == static_cast<size_t>(size) &&
      std::memcmp(last->code.data(), code, static_cast<size_t>(size)) == 0)
    return last->shaper.get();
  last->code.assign(code, code + size);
  last->entry = entry;
  last->shaper = std::make_unique<CShaper>(last->code.data(), size);
  if (!last->shaper->Run(entry)) last->shaper.reset();
  return last->shaper.get();
}
}  // namespace vm_stack_shape

bool VM_StackShapeAt(const uint8_t* code, int32_t size, int32_t entry, int32_t offset, VMStackShape* out) {
  using namespace vm_stack_shape;
  if (!code || size < 0 || size % 4) return false;
  CShaper* shaper = ShaperFor(code, size, entry);
  const CState* state = shaper ? shaper->At(offset) : nullptr;
  if (!state || !state->reached || state->unknown) return false;
  out->entries.clear();
  for (const CEntry& e : state->entries) out->entries.push_back(e.kind);
  out->operands = shaper->OperandsAt(offset);
  return true;
}

uint32_t VM_ShapeEntrySize(VMShapeKind kind, const uint8_t* entry) {
  switch (kind) {
    case VMSHAPE_WIDE: return 8;
    case VMSHAPE_VALUE: return 16;
    case VMSHAPE_WITH: {
      // [-1, cursor, list, other, self], [second, 0, other, self] or [0, other, self].
      uintptr_t first = VM_Load<uintptr_t>(entry);
      size_t words = first == ~uintptr_t{0} ? 5 : first != 0 ? 4 : 3;
      return static_cast<uint32_t>(words * sizeof(uintptr_t));
    }
    default: return 4;
  }
}
