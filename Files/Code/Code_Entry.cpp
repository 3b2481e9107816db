// Code entries, the code list and the code table.
#include "Files/Code/Code_Entry.h"

#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/VM/VM_Buffer.h"
#include "Files/Code/VM/VM_Exec.h"
#include "Platform/MemoryManager/MemoryManager.h"

// Code_Execute tests this before anything else, so while it is set even the pending-error flag and
// the result stay as they were.
bool g_CodeExecutionDisabled = false;

namespace {

// The list does not own its entries: they are chained through m_next, join in the constructor and
// leave in the destructor.
struct CCodeList {
  CCode* head;
  int32_t count;
};
CCodeList s_list = {nullptr, 0};

// The table owns its entries. They are only appended, so a position stays valid until
// Code_FreeTable; a slot may hold null.
struct CCodeTable {
  CCode** entries;
  int32_t count;
  int32_t capacity;
};
CCodeTable s_table = {nullptr, 0, 0};

bool s_hasChunk = false;
// Only the structure is copied. Names and bytecode of the entries point into the loaded image,
// which must outlive them.
CCodeChunk s_chunk = {};
CodeDebugInfoLookup s_debugInfo = nullptr;

void Unlist(CCode* entry) {
  // Walking the links rather than the entries lets the head be removed like any other; an entry
  // that is not found changes nothing.
  for (CCode** link = &s_list.head; *link; link = &(*link)->m_next) {
    if (*link == entry) {
      *link = entry->m_next;
      --s_list.count;
      return;
    }
  }
}

void TakeCompiled(CCode* code, int codeIndex) {
  // An index past the table gives an entry without name or function.
  code->m_compiled = Code_Link_GetEntry(codeIndex);
  code->m_name = code->m_compiled ? code->m_compiled->name : nullptr;
  code->m_callForm = Code_Link_CallForm(code->m_name);
}

// The entry's buffer over its code in the loaded file (verified when it
// first runs), with the description the CODE chunk gives.
void TakeBytecode(CCode* code, int codeIndex) {
  CCodeEntryInfo info;
  // On failure the entry keeps no name or bytecode, and Code_Execute then runs nothing for it.
  if (!Code_ReadEntry(s_hasChunk ? &s_chunk : nullptr, codeIndex, &info)) return;
  // Count and flags are packed again as in the file's argument word: count 2 with flags 1 gives 2
  // | 8192 = 8194.
  code->m_bytecode = new VMBuffer(info.bytecode, static_cast<int32_t>(info.bytecodeLength), info.localsCount,
                                  info.argumentCount | info.flags << 13, false);
  code->m_name = info.name;
  code->m_localsCount = info.localsCount;
  code->m_argumentCount = info.argumentCount;
  code->m_callForm = info.startOffset;
  code->m_flags |= info.flags;
  CCodeDebugInfo debug{};
  if (!s_debugInfo || !s_debugInfo(codeIndex, &debug)) return;
  if (debug.source) code->m_sourceText = code->m_sourceTextCopy = debug.source;
  if (debug.lines && debug.lineCount > 0)
    code->m_lineBuffer = new VMBuffer(debug.lines, debug.lineCount * 8, 0, 0, false);
}

}  // namespace

void Code_SetDebugInfoLookup(CodeDebugInfoLookup lookup) { s_debugInfo = lookup; }

CCode::CCode(int codeIndex, int kind) {
  bool unlisted = (static_cast<uint32_t>(codeIndex) & CODE_INDEX_UNLISTED) != 0;
  // 0x80000005 gives index 5 for an unlisted entry; plain 5 gives the same index for a listed one.
  int index = static_cast<int>(static_cast<uint32_t>(codeIndex) & ~CODE_INDEX_UNLISTED);
  m_value = RValue{};
  m_codeIndex = index;
  // This must come before TakeBytecode, which ors the chunk's flags into the field.
  m_flags = static_cast<int32_t>(static_cast<uint32_t>(codeIndex) & CODE_INDEX_UNLISTED);
  if (g_CompiledCodeFlag)
    TakeCompiled(this, index);
  else
    TakeBytecode(this, index);
  m_kind = kind + 1;
  m_valid = 1;
  m_unlisted = unlisted ? 1 : 0;
  if (!unlisted) {
    m_next = s_list.head;
    s_list.head = this;
    ++s_list.count;
  }
}

CCode::~CCode() {
  // The entry leaves the list before its memory goes, so the list never holds a dead link. Name,
  // source text and link record are borrowed and not freed.
  if (!m_unlisted) Unlist(this);
  delete m_bytecode;
  delete m_lineBuffer;
  RValue_Release(&m_value);
}

CCode* Code_GetListHead() { return s_list.head; }
int Code_GetListCount() { return s_list.count; }

int Code_Add(int codeIndex, int kind) {
  CCodeTable& t = s_table;
  if (t.count >= t.capacity) {
    // Growth is by half, rounded up: 10 becomes 15 and 1 becomes 2. An empty table stays at 0 here
    // and takes its first size from the link record if there is one.
    int32_t capacity = (t.capacity * 3 + 1) / 2;
    if (capacity == 0 && g_CompiledCodeInfo) capacity = g_CompiledCodeInfo->compiledFunctionCount;
    if (capacity <= t.count) capacity = t.count + 1;  // never a table that cannot take the entry
    auto* grown = static_cast<CCode**>(
        MemoryManager_Realloc(t.entries, static_cast<size_t>(capacity) * sizeof(CCode*), __FILE__, __LINE__));
    if (!grown) return 0;
    t.entries = grown;
    t.capacity = capacity;
  }
  // Index -1 takes up a position without an entry, so later positions still line up; Code_GetEntry
  // gives null for it.
  t.entries[t.count] = codeIndex != -1 ? new CCode(codeIndex, kind) : nullptr;
  return t.count++;
}

CCode* Code_GetEntry(int position) {
  return position >= 0 && position < s_table.count ? s_table.entries[position] : nullptr;
}

int Code_GetTableCount() { return s_table.count; }

void Code_FreeTable() {
  for (int32_t i = 0; i < s_table.count; ++i) delete s_table.entries[i];
  MemoryManager_Free(s_table.entries);
  s_table = {nullptr, 0, 0};
}

void Code_Finish() {}

bool Code_Execute(QZObjectBase* self, QZObjectBase* other, CCode* code, RValue* result, int argc) {
  if (g_CodeExecutionDisabled) return true;
  // An error left pending by earlier code is cleared, even when there is no entry to run.
  g_RuntimeErrorPending = false;
  if (!code) return true;
  if (code->m_kind == CODE_KIND_CONSTANT) {
    RValue_Assign(result, &code->m_value);
    return true;
  }
  if (code->m_compiled && code->m_compiled->function) {
    CompiledFunction function = code->m_compiled->function;
    // Only the script form is given result; an event call leaves it untouched.
    if (code->m_callForm == 1)
      CompiledFunction_AsScript(function)(self, other, result, 0, nullptr);
    else
      CompiledFunction_AsEvent(function)(self, other);
  }
  // Bytecode takes on the arguments of the code that is running (what a
  // script run by Script_Perform is given).
  if (code->m_bytecode) VM_ExecScript(code, self, other, result, nullptr, g_VMArgCount, g_VMArgs, nullptr);
  return true;
}

bool Code_ExecuteChecked(QZObjectBase* self, QZObjectBase* other, CCode* code, RValue* result, int argc) {
  return Code_Execute(self, other, code, result, argc);
}

bool Code_ExecuteForValue(QZObjectBase* self, QZObjectBase* other, CCode* code, RValue* result, int argc) {
  return Code_Execute(self, other, code, result, argc);
}

void Code_SetChunk(const CCodeChunk* chunk) {
  // Entries read the chunk while they are constructed, so it must be set before they are made, and
  // a later change does not reach them.
  s_hasChunk = chunk != nullptr;
  s_chunk = chunk ? *chunk : CCodeChunk{};
}

bool Code_HasChunk() { return s_hasChunk; }

bool Code_ReadEntry(const CCodeChunk* chunk, int codeIndex, CCodeEntryInfo* out) {
  if (!chunk || !chunk->image || !chunk->entryOffsets || codeIndex < 0 || codeIndex >= chunk->entryCount) return false;
  const uint8_t* image = chunk->image;
  size_t size = chunk->imageSize;
  uint32_t at = Bytes_ReadU32(chunk->entryOffsets + 4 * static_cast<size_t>(codeIndex));
  // Newer entries have a 20-byte header; older ones have only name and length, with the bytecode
  // straight after those 8 bytes.
  size_t header = chunk->newFormat ? 20 : 8;
  if (!Bytes_Fit(size, at, header)) return false;
  const uint8_t* entry = image + at;
  *out = CCodeEntryInfo{};
  out->name = Bytes_TextAt(image, size, Bytes_ReadU32(entry));
  out->bytecodeLength = Bytes_ReadU32(entry + 4);
  uint64_t start = static_cast<uint64_t>(at) + 8;
  if (chunk->newFormat) {
    uint16_t argumentWord = Bytes_ReadU16(entry + 10);
    out->localsCount = Bytes_ReadU16(entry + 8);
    out->argumentCount = argumentWord & 0x1FFF;
    out->flags = argumentWord >> 13;
    out->startOffset = static_cast<int32_t>(Bytes_ReadU32(entry + 16));
    // The bytecode's offset counts from the offset field's own position.
    int64_t from = static_cast<int64_t>(at) + 12 + static_cast<int32_t>(Bytes_ReadU32(entry + 12));
    // The offset is signed and may point backwards: an entry at 1000 with offset -512 starts at
    // 1000 + 12 - 512 = 500. A negative position must be caught before the unsigned conversion
    // makes it huge.
    if (from < 0) return false;
    start = static_cast<uint64_t>(from);
  }
  // out is already partly filled when this fails, so its contents count only after a true answer.
  if (!out->name || !Bytes_Fit(size, start, out->bytecodeLength)) return false;
  out->bytecode = image + start;
  return true;
}
