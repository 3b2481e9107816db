// The debugger link's first form: the breakpoint table and the link's
// state exist; no debugger connects, so nothing waits and nothing updates.
#include "Files/Networking/Debug_Link.h"

#include <cstdio>
#include <cstring>

#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RValue.h"
#include "Files/Code/VM_Buffer.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Code/VM_Listing.h"
#include "Platform/MemoryManager/MemoryManager.h"

CBreakpoint g_Breakpoints[DEBUG_BREAKPOINT_COUNT] = {};
CDebuggerLink g_DebuggerLink;
bool g_BreakpointConditions = false;

void Debug_ArmBreakpoints() {
  if (g_DebuggerLink.breakpointsSuspended) return;
  for (CBreakpoint& b : g_Breakpoints)
    if (b.address) std::memcpy(b.address, &DEBUG_BREAKPOINT_WORD, 4);
}

void Debug_DisarmBreakpoints() {
  for (CBreakpoint& b : g_Breakpoints)
    if (b.address) std::memcpy(b.address, &b.savedWord, 4);
}

void Debug_Update() {}

void Debug_PausedLoop() {}

bool Debug_RunCodeBuffer(const uint8_t* code, int32_t size, RValue* out) {
  if (!code || size <= 0 || size % 4 != 0) return true;
  // The block is copied: the buffer owns its code, and a condition's run
  // never sees the breakpoint words written over the game's code.
  auto* copy = static_cast<uint8_t*>(MemoryManager_Alloc(static_cast<size_t>(size), __FILE__, __LINE__, false));
  std::memcpy(copy, code, static_cast<size_t>(size));
  CCode entry(static_cast<int>(CODE_INDEX_UNLISTED), 0);
  entry.m_name = "[debug condition]";
  delete entry.m_bytecode;
  entry.m_bytecode = new VMBuffer(copy, size, 0, 0, true);
  entry.m_callForm = 0;
  bool collecting = g_VMCollectErrors;
  bool occurred = g_VMErrorOccurred;
  g_VMCollectErrors = true;
  g_VMErrorOccurred = false;
  bool failed = false;
  try {
    VM_ExecScript(&entry, nullptr, nullptr, out, nullptr, 0, nullptr, nullptr);
  } catch (const QZVRSException&) {
    failed = true;
  }
  failed = failed || g_VMErrorOccurred || !entry.m_bytecode->Error().empty();
  g_VMCollectErrors = collecting;
  g_VMErrorOccurred = occurred || failed;
  return failed;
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
  if (low == 0) return -1;
  int32_t line;
  std::memcpy(&line, lineBuffer->m_code + 8 * (low - 1) + 4, 4);
  return line;
}

int32_t Code_FindSourceLine(const char* source, int32_t lineEntry) {
  (void)source;
  return lineEntry < 0 ? -1 : lineEntry;
}

std::string Code_SourceLineText(const char* source, int32_t line) {
  if (!source || line < 1) return "";
  const char* p = source;
  for (int32_t n = 1; n < line; ++n) {
    p = std::strchr(p, '\n');
    if (!p) return "";
    ++p;
  }
  size_t length = std::strcspn(p, "\r\n");
  return std::string(p, length);
}

std::string VM_FormatInstruction(const uint8_t* code, int32_t size, int32_t offset) {
  VMListing::CNames names;
  names.function = [](void*, int32_t id) -> const char* {
    return id >= 0 && id < g_BuiltinFunctions.count ? g_BuiltinFunctions.records[id].name : nullptr;
  };
  names.string = [](void*, int32_t index) { return VM_StringTableText(index); };
  return VMListing::FormatInstruction(code, size, offset, names);
}
