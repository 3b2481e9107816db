// The shape of a call's own stack: which entries its code keeps on the
// machine's stack below the call's record at an instruction, worked out from
// the code alone (each instruction's types say what it takes and leaves).
// The machine's stack holds bare bytes; when an error or a thrown value
// abandons a call, its shape tells which of those bytes are values, strings
// and with-statement records whose references must be released.
#pragma once

#include <cstdint>
#include <vector>

enum VMShapeKind : uint8_t {
  VMSHAPE_WORD,    // a 4-byte scalar: int32, float, bool, 16-bit immediate
  VMSHAPE_WIDE,    // an 8-byte scalar: double, int64
  VMSHAPE_VALUE,   // a 16-byte value
  VMSHAPE_STRING,  // a 4-byte string handle
  VMSHAPE_WITH,    // a with-statement's record: 3, 4 or 5 native words, its first word telling which
};

struct VMStackShape {
  std::vector<VMShapeKind> entries;  // the bottom one (nearest the record) first
  int32_t operands = 0;              // how many of the top entries the instruction takes
};

// The shape before the instruction at offset of the code whose call starts
// at entry (offset may be the code's end). False where the code does not
// give one shape: not reached from entry, reached with two shapes, or past
// an instruction whose types the entries below it do not fit.
bool VM_StackShapeAt(const uint8_t* code, int32_t size, int32_t entry, int32_t offset, VMStackShape* out);

// The size of a shape's entry on the stack; a with-statement's record is
// read from its first word, at entry.
uint32_t VM_ShapeEntrySize(VMShapeKind kind, const uint8_t* entry);
