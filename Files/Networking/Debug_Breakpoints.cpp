/*
 * Keeps a table of code addresses and swaps the instruction word at each for a break word and
 * back. Setting an entry only saves the word; the bytecode changes at the next arming. Disarming
 * restores the saved words, and must come before entries are dropped. A null address marks a free
 * entry, so lookups and counts simply scan the table.
 */
#include "Files/Networking/Debug_Breakpoints.h"

#include <cstring>

#include "Files/Code/Code_Entry.h"
#include "Files/Code/VM/VM_Buffer.h"
#include "Files/Networking/Debug_Link.h"
#include "Platform/MemoryManager/MemoryManager.h"

CBreakpoint g_Breakpoints[DEBUG_BREAKPOINT_COUNT] = {};

namespace {
void FreeEntry(CBreakpoint& b) {
  if (b.condition) QZ_FREE(b.condition);
  b = CBreakpoint{};
}
}  // namespace

void VMDebug_ResetBreakpoints() {
  VMDebug_ClearBreakpoints();
  g_DebuggerLink.instructionCount = 0;
}

void VMDebug_ClearBreakpoints() {
  VMDebug_DisarmBreakpoints();  // an entry freed while armed would leave its break word behind
  for (CBreakpoint& b : g_Breakpoints) FreeEntry(b);
}

void VMDebug_SetBreakpoint(uint8_t* address, int32_t conditionSize, uint8_t* condition) {
  if (!address || VMDebug_FindBreakpoint(address)) {
    if (condition) QZ_FREE(condition);
    return;
  }
  for (CBreakpoint& b : g_Breakpoints) {
    if (b.address) continue;
    b.address = address;
    // The code's own word is saved here, before arming can overwrite it; disarming and the
    // instruction walk both depend on it.
    std::memcpy(&b.savedWord, address, 4);
    b.conditionSize = condition ? conditionSize : 0;
    b.condition = condition;
    return;
  }
  if (condition) QZ_FREE(condition);
}

void VMDebug_ClearBreakpoint(const uint8_t* address) {
  if (CBreakpoint* b = VMDebug_FindBreakpoint(address)) {
    std::memcpy(b->address, &b->savedWord, 4);  // never leave a break word without its entry
    FreeEntry(*b);
  }
}

void VMDebug_ArmBreakpoints() {
  if (g_DebuggerLink.breakpointsSuspended) return;
  for (CBreakpoint& b : g_Breakpoints)
    if (b.address) std::memcpy(b.address, &DEBUG_BREAKPOINT_WORD, 4);
}

// Ignores the suspended flag: putting a saved word back where no break word was written changes
// nothing.
void VMDebug_DisarmBreakpoints() {
  for (int i = DEBUG_BREAKPOINT_COUNT - 1; i >= 0; --i)
    if (g_Breakpoints[i].address) std::memcpy(g_Breakpoints[i].address, &g_Breakpoints[i].savedWord, 4);
}

CBreakpoint* VMDebug_FindBreakpoint(const uint8_t* address) {
  if (!address) return nullptr;
  for (CBreakpoint& b : g_Breakpoints)
    if (b.address == address) return &b;
  return nullptr;
}

int32_t VMDebug_BreakpointCount() {
  int32_t n = 0;
  for (const CBreakpoint& b : g_Breakpoints) n += b.address != nullptr;
  return n;
}

uint8_t* Debug_FindInstructionStart(uint64_t address) {
  for (CCode* code = Code_GetListHead(); code; code = code->m_next) {
    const VMBuffer* block = code->m_bytecode;
    if (!block || !block->m_code || block->m_size <= 0) continue;
    const auto start = reinterpret_cast<uintptr_t>(block->m_code);
    if (address < start || address >= start + static_cast<uint32_t>(block->m_size)) continue;
    const uint64_t wanted = address - start;
    int64_t offset = 0;
    // Instructions differ in length, so the start can only be found by walking from the block's
    // beginning. With instructions at 0, 8 and 12, a wanted offset of 8 is found, while 4 is
    // stepped over and gives null.
    while (offset + 4 <= block->m_size && static_cast<uint64_t>(offset) < wanted) {
      uint32_t word = VM_Load<uint32_t>(block->m_code + offset);
      // A break word may cover the instruction, so its length is taken from the saved word.
      if (const CBreakpoint* b = VMDebug_FindBreakpoint(block->m_code + offset)) word = b->savedWord;
      offset += VM_InstructionLength(word);
    }
    if (static_cast<uint64_t>(offset) != wanted || offset + 4 > block->m_size) return nullptr;
    return const_cast<uint8_t*>(block->m_code + offset);
  }
  return nullptr;
}
