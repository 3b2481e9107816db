// The bytecode's binary operators as the machine and the stack-shape check
// both number them (the opcodes from multiply to exclusive or, then the
// two shifts), and which mode word makes an operator work on its operands
// as objects, so that the check follows the machine's own choice.
#pragma once

#include <cstdint>

namespace vm_operator {

enum Op { kMul, kDiv, kRem, kMod, kAdd, kSub, kAnd, kOr, kXor, kShl, kShr };

// The mode is the instruction's bits 8 to 11.
inline bool UsesObjectSemantics(Op op, uint32_t mode) {
  switch (op) {
    case kRem: return false;
    case kAdd: return mode == 1 || mode == 2;
    case kSub:
    case kMul:
    case kDiv:
    case kMod: return mode == 1;
    default: return mode != 0;
  }
}

}  // namespace vm_operator
