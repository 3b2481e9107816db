// Bytecode buffers as outside input: any bytes are verified, and the words
// of a buffer the verifier accepts are prepared into handler tables, listed
// instruction by instruction and given their stack shapes (from the start),
// none reading outside the buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Files/Code/VM/VM_Buffer.h"
#include "Files/Code/VM/VM_Listing.h"
#include "Files/Code/VM/VM_StackShape.h"
#include "Files/Runner/Runner_Hooks.h"

// Every hook the runner's layers reach upward through, as the game's start-up does.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Runner_InstallHooks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A block of its own, exactly as long as the input: the sanitizer sees
  // every read past it.
  size_t length = size & ~size_t{3};
  std::vector<uint8_t> code(data, data + length);
  const uint8_t* bytes = code.empty() ? nullptr : code.data();
  VMBuffer buffer(bytes, static_cast<int32_t>(length), 0, 0, false);
  if (!buffer.Prepare()) return 0;
  for (int64_t at = 0; at < static_cast<int64_t>(length);) {
    uint32_t word;
    std::memcpy(&word, bytes + at, 4);
    (void)VMListing::FormatInstruction(bytes, static_cast<int64_t>(length), at);
    VMStackShape shape;
    (void)VM_StackShapeAt(bytes, static_cast<int32_t>(length), 0, static_cast<int32_t>(at), &shape);
    at += VM_InstructionLength(word);
  }
  return 0;
}
