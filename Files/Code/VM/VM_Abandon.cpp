// What a call that an error or a thrown value abandons still holds on the
// machine's stack: found by the call's stack shape and released.
#include <cstring>
#include <vector>

#include "Files/Code/Code_Entry.h"
#include "Files/Code/VM/VM_Debugger.h"
#include "Files/Code/VM/VM_InstructionHandlers.h"
#include "Files/Code/VM/VM_StackShape.h"

bool g_VMCheckStackShapes = false;

namespace vm_abandon {

// One of the call's entries and where it lies.
struct CPlaced {
  VMShapeKind kind;
  uint8_t* at;
};

// The code as written: armed breakpoints show their saved words.
std::vector<uint8_t> CodeAsWritten(const uint8_t* code, int32_t size) {
  std::vector<uint8_t> copy(code, code + size);
  if (VM_Debugger().restoreWords) VM_Debugger().restoreWords(copy.data(), code, size);
  return copy;
}

// The innermost call's stack shape before the instruction at offset.
bool ShapeAt(const VMFrame* frame, int32_t offset, VMStackShape* shape) {
  if (!frame->bytecode || frame->codeEnd <= 0) return false;
  std::vector<uint8_t> code = CodeAsWritten(frame->bytecode, frame->codeEnd);
  int32_t entry = frame->code ? frame->code->m_callForm : 0;
  return VM_StackShapeAt(code.data(), frame->codeEnd, entry, offset, shape);
}

// The shape's entries from the top one down, placed on the stack from top,
// the first `skipped` left out; false unless they cover the stack from top
// to the call's record exactly.
bool Place(const VMFrame* frame, const std::vector<VMShapeKind>& entries, uint8_t* top, size_t skipped,
           std::vector<CPlaced>* out) {
  auto* record = reinterpret_cast<uint8_t*>(frame->record);
  if (!top || !record || frame->record->magic != VM_FRAME_RECORD_MAGIC || skipped > entries.size()) return false;
  uint8_t* at = top;
  for (size_t i = entries.size(); i > 0; --i) {
    if (at >= record) return false;
    VMShapeKind kind = entries[i - 1];
    if (entries.size() - i >= skipped) out->push_back({kind, at});
    at += VM_ShapeEntrySize(kind, at);
  }
  return at == record;
}

// What the innermost call holds below its abandoned instruction's own
// entries (the handler's), or below its left callee's arguments (the call's
// result is not there yet).
bool PlaceAbandoned(const VMFrame* frame, std::vector<CPlaced>* out) {
  VMStackShape shape;
  if (!frame->instructionTop || !ShapeAt(frame, frame->afterCall ? frame->pc : frame->currentOffset, &shape))
    return false;
  if (!frame->afterCall) return Place(frame, shape.entries, frame->instructionTop, static_cast<size_t>(shape.operands), out);
  if (shape.entries.empty() || shape.entries.back() != VMSHAPE_VALUE) return false;
  shape.entries.pop_back();
  return Place(frame, shape.entries, frame->instructionTop, 0, out);
}

}  // namespace vm_abandon

void VM_ReleaseAbandoned(VMFrame* frame, const uint8_t* floor) {
  using namespace vm_abandon;
  std::vector<CPlaced> entries;
  bool placed = PlaceAbandoned(frame, &entries);
  frame->instructionTop = nullptr;  // whatever happens, once
  if (!placed) return;
  for (const CPlaced& e : entries) {
    if (e.at + VM_ShapeEntrySize(e.kind, e.at) > floor) continue;  // still the call's after a catch
    switch (e.kind) {
      case VMSHAPE_VALUE: VM_ReleaseEntry(VMT_VALUE, e.at); break;
      case VMSHAPE_STRING: VM_ReleaseEntry(VMT_STRING, e.at); break;
      case VMSHAPE_WITH: VM_ReleaseWithRecord(e.at); break;
      default: break;
    }
  }
}

void VM_CheckStackShape(VMFrame* frame, uint8_t* sp) {
  using namespace vm_abandon;
  VMStackShape shape;
  std::vector<CPlaced> placed;
  if (!ShapeAt(frame, frame->currentOffset, &shape)) return;  // code no shape is known for
  if (!Place(frame, shape.entries, sp, 0, &placed))
    VM_Error(frame, "the stack of %s does not have its shape at offset %d", frame->name ? frame->name : "<unknown>",
             frame->currentOffset);
}
