// The compact form of a compiled script's instruction list, the form the
// thread loop runs (Vm_CodeRun.h). It is made from the records when the
// script first runs, and made again whenever the script's list is another
// than the one it was made from (a replaced list, one that grew). One
// entry per record, in the records' order (entry i starts at record i),
// and one more at the list's length, which ends it. Each entry holds its
// record, an operation and the record's operands decoded: slots and counts
// as integers, jump targets as entry indices, the value a literal pushes.
// An entry whose record has no direct form, or whose operands are not the
// plain form the compiler writes (a fractional target, an unknown operator
// code), runs the record through its handler as the record loop does.
// Some entries join their record with those after it (a push with the
// operator that takes it, an operator with the jump that takes its
// result); such an entry runs its first record alone when the values are
// not the plain ones the join is made for. The records stay what listings,
// traces and errors show.
#pragma once

#include <cstdint>
#include <vector>

#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/vm/Vm_FieldCache.h"

enum EVmOp : uint8_t {
  VM_OP_RECORD,        // the record through the handler table
  VM_OP_END,           // the entry past the last record
  VM_OP_PUSH_REAL,     // d
  VM_OP_PUSH_VALUE,    // *p, an RValue of the record
  VM_OP_UNDEFINED,
  VM_OP_SELF,
  VM_OP_OTHER,
  VM_OP_RESULT,
  VM_OP_LOCAL,         // slot a
  VM_OP_LOCAL_SET,     // slot a
  VM_OP_LOCAL_AOP,     // operator code, slot a
  VM_OP_ARG,           // argument a
  VM_OP_ARG_AOP,       // operator code on argument a
  VM_OP_BIN_OP,        // operator code
  VM_OP_JUMP,          // target a
  VM_OP_JUMP_IF,       // target a
  VM_OP_JUMP_UNLESS,   // target a
  VM_OP_RETURN,
  VM_OP_DISCARD,
  VM_OP_INDEX,
  VM_OP_INDEX_SET,
  VM_OP_CALL_SCRIPT,   // script p with a arguments, the callee's code run on
  VM_OP_FIELD,         // field of name p (a string value) through its cache
  VM_OP_FIELD_SET,     // the same for field_set
  VM_OP_FIELD_AOP,     // field_aop of operator code and name p
  VM_OP_CALL_FIELD,    // call_field of name p with a arguments
  // Joined entries (span records each).
  VM_OP_PAIR_OP,       // two pushes (x from a, y from b: locals, arguments, the real d) and bin_op code: the result pushed
  VM_OP_PAIR_OP_JUMP,  // the same, then a jump (when) to c on the result
  VM_OP_ELEMENT,       // an array (from a) and an index (from b) pushed, then index: the element pushed
  VM_OP_OP_AOP,        // bin_op code, then local_aop code2 on slot b taking its result
  VM_OP_REAL_OP,       // number d, then bin_op code taking it as its right operand
  VM_OP_REAL_OP_JUMP,  // the same, then a jump (when) to b on the result
  VM_OP_OP_JUMP,       // bin_op code, then a jump (when) to b on the result
  VM_OP_REAL_AOP,      // number d, then local_aop code on slot b
  VM_OP_LOCAL_AOP_LOCAL,  // local a, then local_aop code on slot b
  // Single entries again.
  VM_OP_EQUALITY,      // equ_op (when 1) or neq_op (when 0): a bool
  VM_OP_SHORT_CIRCUIT,  // bool_or (when 1) or bool_and (when 0): to target a when the top's truth is when
  VM_OP_CALL_BUILTIN,  // call_func of the builtin value at p with a arguments, checked when 1, its value pushed when code 1
  VM_OP_COUNT
};

struct CVmOp {
  EVmOp op = VM_OP_RECORD;
  EVmOp single = VM_OP_RECORD;  // the first record's own form (op itself unless joined)
  uint8_t code = 0;             // an operator code
  uint8_t when = 0;             // a joined jump's sense: 1 jump_if, 0 jump_unless
  int32_t span = 1;             // records the entry covers
  int32_t a = 0;                // slot, argument index, jump target
  int32_t b = 0;                // a second slot, a joined jump's target
  int32_t c = 0;                // a pair's joined jump's target
  EVmOp x = VM_OP_RECORD;       // a pair's first push: VM_OP_LOCAL, VM_OP_ARG or VM_OP_PUSH_REAL
  EVmOp y = VM_OP_RECORD;       // its second
  uint8_t code2 = 0;            // a second operator code
  double d = 0;                 // the real a joined push pushes
  const void* p = nullptr;      // the value pushed (const RValue*), the script called, a field's name
  CVmFieldCache* field = nullptr;  // a field instruction's cache
  CEnumValue* action = nullptr;  // the record: its handler, its errors
};

class CVmCode final : public CActionCode {
 public:
  explicit CVmCode(const CActionList& list);
  // Whether the code was made from this list as it stands.
  [[gnu::always_inline]] bool Fits(const CActionList* list) const {
    return list == m_list && list->data() == m_data && list->size() == m_size;
  }
  const CVmOp* Ops() const { return m_ops.data(); }
  int32_t Size() const { return static_cast<int32_t>(m_size); }

 private:
  std::vector<CVmOp> m_ops;
  std::vector<CVmFieldCache> m_fields;  // the field entries' caches, one each
  const CActionList* m_list;
  const CEnumRef* m_data;
  size_t m_size;
};

// The script's compact code, made (again) when it has none that fits its
// list; null for a script without instructions.
const CVmCode* vm_code_make(const vrs_script& script);
[[gnu::always_inline]] inline const CVmCode* vm_code_of(const vrs_script& script) {
  const auto* code = static_cast<const CVmCode*>(script.h_code.get());
  return code && code->Fits(script.h_actions.get()) ? code : vm_code_make(script);
}
