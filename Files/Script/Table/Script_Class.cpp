// One script asset.
#include "Files/Script/Table/Script_Class.h"

#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Code/Code_Entry.h"

CScript::CScript(const char* name) : m_name(name) {}

CScript::~CScript() { delete m_code; }

bool CScript::Load(const uint8_t* entry, size_t bytesLeft, const uint8_t* image, size_t imageSize) {
  if (!entry || bytesLeft < 8) return false;
  const char* name = Bytes_TextAt(image, imageSize, Bytes_ReadU32(entry));
  if (!name) return false;
  m_name = name;
  m_code = nullptr;
  m_codeIndex = Bytes_ReadU32(entry + 4);
  return true;
}

bool CScript::Prepare() {
  if (g_CompiledCodeFlag) {
    // A script runs with the script signature: an index past the table or
    // naming an event function would call something else.
    const CompiledCodeEntry* entry = Code_Link_GetEntry(CodeIndex());
    if (!entry || !entry->function || Code_Link_CallForm(entry->name) != 1) return false;
    m_compiled = entry;
    return true;
  }
  if (!Code_HasChunk()) return false;
  // The whole word: bit 31 travels into the entry's flags.
  if (!m_code) m_code = new CCode(static_cast<int>(m_codeIndex), 0);
  return true;
}
