// The debugger link's commands and requests, and the code blocks of
// watches and breakpoint conditions.
#include "Files/Networking/Debug_Packet.h"

#include <cstring>
#include <vector>

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Array.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/VM/VM_Buffer.h"
#include "Files/Code/VM/VM_Exec.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Debug/Debug_Output.h"
#include "Files/Debug/Profiler/Profiler.h"
#include "Files/GC/GC.h"
#include "Files/Networking/Debug_BlockCheck.h"
#include "Files/Networking/Debug_Disassemble.h"
#include "Files/Networking/Debug_Link.h"
#include "Files/Networking/qzSocket.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_IdTable.h"
#include "Files/Run/Run_Commands.h"
#include "Files/Run/Run_State.h"
#include "Files/Debug/DebugInfo.h"
#include "Platform/MemoryManager/MemoryManager.h"

// ---- the bounded reader ----

uint32_t CDebugReader::U32() {
  const uint8_t* p = Bytes(4);
  uint32_t v = 0;
  if (p) std::memcpy(&v, p, 4);
  return v;
}

uint64_t CDebugReader::U64() {
  const uint8_t* p = Bytes(8);
  uint64_t v = 0;
  if (p) std::memcpy(&v, p, 8);
  return v;
}

double CDebugReader::F64() {
  const uint8_t* p = Bytes(8);
  double v = 0;
  if (p) std::memcpy(&v, p, 8);
  return v;
}

const uint8_t* CDebugReader::Bytes(int64_t count) {
  if (count < 0 || count > m_length - m_position) {
    m_short = true;
    m_position = m_length;
    return nullptr;
  }
  const uint8_t* p = m_bytes + m_position;
  m_position += count;
  return p;
}

bool CDebugReader::Text(std::string* out) {
  const uint32_t count = U32();
  const uint8_t* p = Bytes(count);
  if (!p) return false;
  out->assign(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), count));
  return true;
}

uint32_t CDebugReader::Fit(uint32_t count, int64_t itemBytes) const {
  const int64_t most = itemBytes > 0 ? Left() / itemBytes : Left();
  return static_cast<int64_t>(count) > most ? static_cast<uint32_t>(most) : count;
}

// ---- replies ----

void Debug_BeginReply(IBuffer* reply, uint32_t command) {
  reply->Seek(0, 0);
  Debug_WriteU32(reply, DEBUG_REPLY_MAGIC);
  Debug_WriteU32(reply, 0);
  Debug_WriteU32(reply, command);
}

void Debug_SendReply(qzSocket* client, IBuffer* reply) {
  const int32_t end = reply->Position();
  reply->Seek(0, 4);
  Debug_WriteU32(reply, static_cast<uint32_t>(end));
  reply->Seek(0, end);
  Debug_SendBytes(client, reply->Data(), end);
}

// ---- code blocks ----

namespace {

struct CCodeBlock {
  std::string name;
  std::vector<uint8_t> code;
  std::vector<std::string> strings;
};

bool PatchWord(CCodeBlock* block, uint32_t offset, uint32_t value, uint32_t keepMask) {
  if (static_cast<uint64_t>(offset) + 8 > block->code.size()) return false;
  uint32_t word;
  std::memcpy(&word, block->code.data() + offset + 4, 4);
  word = (word & keepMask) | (value & ~keepMask);
  std::memcpy(block->code.data() + offset + 4, &word, 4);
  return true;
}

// Reads and patches a block; false when any part of it is malformed. A site
// outside the code refuses the block but the rest of it is still read, so
// that the blocks after it in the same request stay in step.
bool ReadCodeBlock(CDebugReader* r, CCodeBlock* block) {
  bool sitesFit = true;
  if (!r->Text(&block->name)) return false;
  const uint32_t size = r->U32();
  const uint8_t* code = r->Bytes(size);
  if (!code) return false;
  block->code.assign(code, code + size);
  const uint32_t variableGroups = r->U32();
  for (uint32_t g = 0; g < variableGroups && !r->Short(); ++g) {
    std::string name;
    if (!r->Text(&name)) return false;
    const uint32_t sites = r->Fit(r->U32(), 8);
    for (uint32_t s = 0; s < sites; ++s) {
      const int kind = r->S32();
      const uint32_t offset = r->U32();
      const int id = Code_Variable_FindIdByKind(name.c_str(), kind);
      sitesFit = PatchWord(block, offset, static_cast<uint32_t>(id), 0xF8000000u) && sitesFit;
    }
  }
  const uint32_t functionGroups = r->U32();
  for (uint32_t g = 0; g < functionGroups && !r->Short(); ++g) {
    std::string name;
    if (!r->Text(&name)) return false;
    const uint32_t sites = r->Fit(r->U32(), 4);
    int index = -1;
    if (!Function_Find(name.c_str(), &index)) index = -1;
    for (uint32_t s = 0; s < sites; ++s) sitesFit = PatchWord(block, r->U32(), static_cast<uint32_t>(index), 0) && sitesFit;
  }
  const uint32_t strings = r->Fit(r->U32(), 4);
  for (uint32_t i = 0; i < strings; ++i) {
    std::string text;
    if (!r->Text(&text)) return false;
    block->strings.push_back(std::move(text));
  }
  const uint32_t uses = r->Fit(r->U32(), 4);
  for (uint32_t i = 0; i < uses; ++i) {
    const uint32_t offset = r->U32();
    if (offset < 4 || static_cast<uint64_t>(offset) + 4 > block->code.size()) {
      sitesFit = false;
      continue;
    }
    const uint32_t push = 0xC0070000u;
    std::memcpy(block->code.data() + offset - 4, &push, 4);
  }
  return sitesFit && !r->Short();
}

void SetUnableToEvaluate(RValue* out) {
  RValue_Release(out);
  RValue_SetString(out, "Unable to evaluate");
}

constexpr int32_t kCodeBlockBranchPeriods = 256;  // of 4096 branches

// Runs the block in the paused script's frame (or on the placeholder).
bool RunCodeBlock(CCodeBlock* block, RValue* out) {
  if (block->code.empty() || block->code.size() % 4 != 0) return false;
  // The machine trusts its stack's types; the IDE's bytes are checked first.
  if (!Debug_BlockStackIsSound(block->code.data(), static_cast<int32_t>(block->code.size()))) return false;
  VMFrame* current = g_VMFrame;
  // Without a paused script an instance of no object stands in for self and
  // other; it is the collector's once the block has run.
  CInstance* placeholder = current ? nullptr : new CInstance(0, 0, 0, -1, false);
  if (placeholder) GC_AddRoot(placeholder);
  struct CUnroot {
    CInstance* p;
    ~CUnroot() {
      if (p) GC_RemoveRoot(p);
    }
  } unroot{placeholder};
  QZObjectBase* self = current ? current->self : placeholder;
  QZObjectBase* other = current ? current->other : placeholder;
  std::vector<const char*> texts;
  for (const std::string& s : block->strings) texts.push_back(s.c_str());
  VM_SetTemporaryStrings(texts.data(), static_cast<int32_t>(texts.size()));
  auto* copy = static_cast<uint8_t*>(QZ_ALLOC(block->code.size()));
  std::memcpy(copy, block->code.data(), block->code.size());
  CCode entry(static_cast<int>(CODE_INDEX_UNLISTED), 0);
  entry.m_name = "watch";
  delete entry.m_bytecode;
  entry.m_bytecode = new VMBuffer(copy, static_cast<int32_t>(block->code.size()), 0, 0, true);
  entry.m_callForm = 0;
  // A block the machine refuses is not run.
  if (!entry.m_bytecode->Prepare()) {
    VM_SetTemporaryStrings(nullptr, 0);
    return false;
  }
  const bool collecting = g_VMCollectErrors, suppressing = g_SuppressRuntimeErrors;
  const bool pending = g_RuntimeErrorPending;
  g_VMCollectErrors = true;
  g_SuppressRuntimeErrors = true;
  g_RuntimeErrorPending = false;
  g_VMErrorOccurred = false;
  const int32_t step = g_DebuggerLink.stepMode;
  g_DebuggerLink.stepMode = -1;
  // A block that loops for ever is cut after about a million branches.
  const int32_t periods = g_VMBranchPeriods;
  g_VMBranchPeriods = kCodeBlockBranchPeriods;
  bool failed = false;
  RValue_Release(out);
  *out = RValue_MakeUnset();
  try {
    // The IDE's block need not leave its stack as it found it.
    CStringHandleMark leftovers;
    VM_ExecScript(&entry, self, other, out, current ? current->locals : nullptr, 0, nullptr, nullptr);
  } catch (const QZVRSException&) {
    failed = true;
  }
  g_VMFrame = current;
  g_DebuggerLink.stepMode = step;
  g_VMBranchPeriods = periods;
  failed = failed || g_VMErrorOccurred || g_RuntimeErrorPending || !entry.m_bytecode->Error().empty();
  g_VMErrorOccurred = false;
  g_VMCollectErrors = collecting;
  g_SuppressRuntimeErrors = suppressing;
  g_RuntimeErrorPending = pending;
  VM_SetTemporaryStrings(nullptr, 0);
  return !failed;
}

}  // namespace

bool Debug_ReadCodeBlock(CDebugReader* r, std::vector<uint8_t>* code, std::vector<std::string>* strings) {
  CCodeBlock block;
  const bool ok = ReadCodeBlock(r, &block);
  *code = std::move(block.code);
  *strings = std::move(block.strings);
  return ok;
}

bool Debug_EvaluateCodeBlock(CDebugReader* r, RValue* out) {
  CCodeBlock block;
  const bool ok = ReadCodeBlock(r, &block) && RunCodeBlock(&block, out);
  if (!ok) SetUnableToEvaluate(out);
  return ok;
}

bool Debug_RunCodeBuffer(const uint8_t* code, int32_t size, RValue* out) {
  if (!code || size <= 0) return true;
  CDebugReader r(code, size);
  return !Debug_EvaluateCodeBlock(&r, out);
}

// ---- breakpoints ----

void Debug_SetBreakpoints(const uint8_t* bytes, int64_t length) {
  CDebugReader r(bytes, length);
  r.Bytes(16);
  const uint32_t count = r.U32();
  g_DebuggerLink.breakpointsReceived = true;
  for (uint32_t i = 0; i < count && !r.Short(); ++i) {
    const uint64_t address = r.U64();
    const uint32_t set = r.U32();
    uint8_t* condition = nullptr;
    int32_t conditionSize = 0;
    if (g_BreakpointConditions) {
      const uint32_t size = r.U32();
      const uint8_t* p = r.Bytes(size);
      if (!p) break;
      if (size > 0) {
        condition = static_cast<uint8_t*>(QZ_ALLOC(size));
        std::memcpy(condition, p, size);
        conditionSize = static_cast<int32_t>(size);
      }
    }
    uint8_t* at = Debug_FindInstructionStart(address);
    if (set == 1 && at) {
      VMDebug_SetBreakpoint(at, conditionSize, condition);
    } else {
      if (condition) QZ_FREE(condition);
      if (set == 0 && at) VMDebug_ClearBreakpoint(at);
    }
  }
}

// ---- requests ----

namespace {

void WriteArrays(IBuffer* reply, CDebugReader* r) {
  const uint32_t n = r->Fit(r->U32(), 12);
  Debug_WriteU32(reply, n);
  for (uint32_t i = 0; i < n; ++i) {
    const uint64_t address = r->U64();
    r->S32();  // the start: the whole array is sent
    Debug_WriteU64(reply, address);
    auto* array = dynamic_cast<RefDynamicArrayOfRValue*>(Debug_FindLiveObject(address));
    const int32_t length = array && array->m_items ? array->m_length : 0;
    Debug_WriteU32(reply, static_cast<uint32_t>(length));
    Debug_WriteU32(reply, 0);
    Debug_WriteU32(reply, static_cast<uint32_t>(length));
    for (int32_t k = 0; k < length; ++k) Debug_WriteRValue(&array->m_items[k], reply);
  }
}

void WriteWatches(IBuffer* reply, CDebugReader* r) {
  const uint32_t n = r->Fit(r->U32(), 8);
  Debug_WriteU32(reply, n);
  for (uint32_t i = 0; i < n && !r->Short(); ++i) {
    const uint32_t id = r->U32();
    RValue value = RValue_MakeUnset();
    Debug_EvaluateCodeBlock(r, &value);
    Debug_WriteU32(reply, id);
    Debug_WriteRValue(&value, reply);
    RValue_Release(&value);
  }
}

void SetElement(IBuffer* reply, CDebugReader* r) {
  const int32_t kind = r->S32(), id = r->S32(), index = r->S32(), index2 = r->S32();
  const uint32_t valueKind = r->U32();
  RValue value = RValue_MakeUnset();
  if (valueKind == 1) {
    std::string text;
    if (r->Text(&text)) RValue_SetString(&value, text.c_str());
  } else {
    const double d = r->F64();
    RValue_SetReal(&value, d);
  }
  const bool set = !r->Short() && Debug_SetDSValue(kind, id, index, index2, &value);
  RValue_Release(&value);
  Debug_WriteU32(reply, set ? 1 : 0);
}

}  // namespace

void Debug_ReadCommand(int32_t kind, IBuffer* reply, CDebugReader* r) {
  switch (kind) {
    case 1: {
      const uint32_t sequence = r->U32();
      const int32_t flags = r->S32();
      return Debug_WriteGameStatus(reply, sequence, flags);
    }
    case 7: {
      const uint32_t n = r->Fit(r->U32(), 4);
      Debug_WriteU32(reply, n);
      for (uint32_t i = 0; i < n; ++i) {
        const int32_t id = r->S32();
        Debug_WriteU32(reply, static_cast<uint32_t>(id));
        CInstance* instance = id >= 0 ? Instance_Find(id) : nullptr;
        Debug_WriteU32(reply, instance ? 1 : 0);
        if (instance) Debug_WriteInstance(reply, instance);
      }
      return;
    }
    case 8: {
      const uint32_t n = r->Fit(r->U32(), 8);
      Debug_WriteU32(reply, n);
      for (uint32_t i = 0; i < n; ++i) {
        const uint64_t address = r->U64();
        Debug_WriteU64(reply, address);
        QZObjectBase* object = Debug_FindLiveObject(address);
        if (dynamic_cast<RefDynamicArrayOfRValue*>(object)) object = nullptr;
        Debug_WriteU32(reply, object ? 1 : 0);
        if (object) Debug_WriteObjectList(reply, object, true);
      }
      return;
    }
    case 10: return WriteWatches(reply, r);
    case 11: {
      const int32_t flags = r->S32();
      const bool paused = g_DebuggerLink.paused;
      Debug_WriteU32(reply, paused ? 1 : 0);
      if (!paused) return Debug_WriteGlobalData(reply, flags);
      Debug_WriteMemoryFigures(reply);
      return Debug_WriteCurrentFrame(reply, flags);
    }
    case 12: return WriteArrays(reply, r);
    case 13: {
      const uint32_t n = r->Fit(r->U32(), 12);
      Debug_WriteU32(reply, n);
      for (uint32_t i = 0; i < n; ++i) {
        const int32_t structure = r->S32(), id = r->S32(), start = r->S32();
        Debug_WriteU32(reply, static_cast<uint32_t>(structure));
        Debug_WriteU32(reply, static_cast<uint32_t>(id));
        Debug_WriteU32(reply, static_cast<uint32_t>(start < 0 ? 0 : start));
        Debug_WriteDSContents(reply, structure, id, start);
      }
      return;
    }
    case 15: return Debug_WriteU32(reply, static_cast<uint32_t>(g_DebuggerLink.instanceUnderCursor));
    case 16: {
      const uint32_t n = r->Fit(r->U32(), 8);
      Debug_WriteU32(reply, n);
      for (uint32_t i = 0; i < n; ++i) {
        const int32_t id = r->S32();
        const uint32_t page = r->U32();
        Debug_WriteBufferPage(reply, id, page);
      }
      return;
    }
    case 17: return SetElement(reply, r);
    case 18: {
      const uint32_t n = r->Fit(r->U32(), 8);
      Debug_WriteU32(reply, n);
      for (uint32_t i = 0; i < n; ++i) {
        const int32_t id = r->S32();
        const bool texture = r->U32() != 0;
        Debug_WriteSurfacePixels(reply, id, texture);
      }
      return;
    }
    default: g_DebugConsole->Output("Debug_ReadCommand: unknown command %d\n", kind);
  }
}

namespace {

void ProcessRequest(uint32_t command, qzSocket* client, IBuffer* reply, const uint8_t* bytes, int64_t length) {
  CDebugReader r(bytes, length);
  r.Bytes(16);
  Debug_BeginReply(reply, command);
  if (command == 19) {
    const uint32_t n = r.Fit(r.U32(), 4);
    Debug_WriteU32(reply, n);
    for (uint32_t i = 0; i < n && !r.Short(); ++i) {
      const int32_t kind = r.S32();
      Debug_WriteU32(reply, static_cast<uint32_t>(kind));
      if (kind == 19) break;  // a batch inside a batch is no request
      Debug_ReadCommand(kind, reply, &r);
    }
  } else {
    Debug_ReadCommand(static_cast<int32_t>(command), reply, &r);
  }
  Debug_SendReply(client, reply);
}

void Restart() {
  CDebuggerLink& link = g_DebuggerLink;
  link.breakpointsSuspended = true;
  VMDebug_DisarmBreakpoints();
  Command_GameRestart();
  if (link.paused) Debug_Continue(false);
}

void SendDebugInformation(qzSocket* client, IBuffer* reply) {
  reply->Seek(0, 0);
  Debug_WriteU32(reply, DEBUG_REPLY_MAGIC);
  Debug_WriteU32(reply, 0);
  size_t size = 0;
  const uint8_t* file = DebugInfo_GetFile(&size);
  if (file && size > 0)
    reply->WriteBytes(file, 1, static_cast<int64_t>(size));
  else
    Debug_WriteU32(reply, 0);
  g_DebugConsole->Output("Debug_SendQZDebug: packet size %d\n", reply->Position());
  Debug_SendReply(client, reply);
}

}  // namespace

void ProcessDebugPacket(qzSocket* client, IBuffer* reply, const uint8_t* bytes, int64_t length) {
  if (!bytes || length < 16 || !reply) return;
  uint32_t command, parameter = 0;
  std::memcpy(&command, bytes + 12, 4);
  if (length >= 20) std::memcpy(&parameter, bytes + 16, 4);
  switch (command) {
    case 2: return Debug_SendGameInfo(client, reply);
    case 3: return Debug_Pause();
    case 4: return Debug_Continue(false);
    case 6: return Debug_Step(static_cast<int32_t>(parameter));
    case 9: return Debug_SetBreakpoints(bytes, length);
    case 14: return Restart();
    case 15:
      Debug_BeginReply(reply, 15);
      Debug_WriteU32(reply, static_cast<uint32_t>(g_DebuggerLink.instanceUnderCursor));
      return Debug_SendReply(client, reply);
    case 20:
      g_DebuggerLink.quitRequested = true;
      g_DebugConsole->Output("Got Debugger quit command\n");
      return;
    case 21: return SendDebugInformation(client, reply);
    case 1:
    case 7:
    case 8:
    case 10:
    case 11:
    case 12:
    case 13:
    case 16:
    case 17:
    case 18:
    case 19: return ProcessRequest(command, client, reply, bytes, length);
    default: g_DebugConsole->Output("ProcessDebugPacket called with unknown command %d\n", static_cast<int>(command));
  }
}
