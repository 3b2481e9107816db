// Method and function values (object kind 3): a compiled script function or
// native builtin, with the values and object it carries. Freed at once,
// never on the collector's worker.
#pragma once

#include <cstdint>

#include "Files/Code/Code_Compiled.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/RValue.h"
#include "Files/Object/QZObjectBase.h"

inline constexpr uint32_t SCRIPTREF_FLAG_CONSTRUCTOR = 4;  // usable with new

class CScriptRef : public QZObjectBase {
 public:
  CScriptRef(uint32_t slotCount, uint32_t defaultSlotKind);
  // Releases the tag and bound-self values.
  ~CScriptRef() override;
  // As the base, then marks the two values and queues the static object.
  bool Mark(uint32_t* bitmap, int bits) override;

  uint32_t m_callFlags = 0;
  uint32_t m_callWord = 0;
  CompiledScriptFunction m_function = nullptr;
  RValue m_tag = RValue_MakeUnset();
  RValue m_boundSelf = RValue_MakeUnset();  // unset, or the object calls use as self
  QZObjectBase* m_staticObject = nullptr;   // what constructed objects inherit
  BuiltinFunction m_builtin = nullptr;      // a function object of a builtin: that builtin
};
