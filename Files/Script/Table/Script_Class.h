// One script of the game: a named script function, a constructor or a method
// declared in a script file. Its id is 100000 + its index in the script table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Files/Code/Code_Link.h"

class CCode;
class QZObjectBase;

inline constexpr uint32_t SCRIPT_CODE_CONSTRUCTOR = 0x80000000u;  // bit 31 of the code index

class CScript {
 public:
  explicit CScript(const char* name);
  // Deletes the bytecode code entry.
  virtual ~CScript();
  CScript(const CScript&) = delete;
  CScript& operator=(const CScript&) = delete;

  // Reads the 8-byte entry at entry (bytesLeft readable): the name's offset
  // in the image and the code index. False when either does not fit.
  bool Load(const uint8_t* entry, size_t bytesLeft, const uint8_t* image, size_t imageSize);
  // Compiled: takes its entry from the link record (false when the code
  // index has no script-form entry). Bytecode: a code entry of its own.
  bool Prepare();
  CCode* GetCode() const { return m_code; }
  bool IsConstructor() const { return (m_codeIndex & SCRIPT_CODE_CONSTRUCTOR) != 0; }
  int CodeIndex() const { return static_cast<int>(m_codeIndex & ~SCRIPT_CODE_CONSTRUCTOR); }

  CCode* m_code = nullptr;                        // bytecode mode only
  const CompiledCodeEntry* m_compiled = nullptr;  // compiled mode
  QZObjectBase* m_functionObject = nullptr;       // made on first use
  uint32_t m_codeIndex = 0;
  const char* m_name;                             // inside the loaded game data
};
