// Method and function values (object kind 3): a compiled script function,
// a native builtin or a bytecode script, with the values and objects they
// carry. Freed at once, never on the collector's worker.
#pragma once

#include <cstdint>

#include "Files/Code/Compiled/Code_Compiled.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/RValue.h"
#include "Files/Object/QZObjectBase.h"

class CScript;
class CScriptRef;

inline constexpr uint32_t SCRIPTREF_FLAG_CONSTRUCTOR = 4;  // in m_flags: usable with new

// The instanceof test of a function: 0 false, 1 true, 2 the function's
// prototype (slot 0) is not an object.
using HasInstanceHook = int (*)(CScriptRef* function, const RValue* value);
// Makes the this-object of a construction: (result, function, other,
// argument count, arguments).
using ConstructHook = void (*)(RValue& result, QZObjectBase* function, QZObjectBase* other, int argc, RValue* args);

class CScriptRef : public QZObjectBase {
 public:
  CScriptRef(uint32_t slotCount, uint32_t defaultSlotKind);
  // Releases the tag, bound-self and scope values.
  ~CScriptRef() override;
  // As the base, then marks the three values and queues the static object.
  bool Mark(uint32_t* bitmap, int bits) override;

  // The object calls use as self, or null when the function is unbound.
  QZObjectBase* BoundSelf() const {
    return RValue_Kind(&m_boundSelf) == RVK_OBJECT ? m_boundSelf.obj : nullptr;
  }

  uint32_t m_callFlags = 0;
  uint32_t m_callWord = 0;
  CompiledScriptFunction m_function = nullptr;  // compiled script code, or null
  RValue m_tag = RValue_MakeUnset();
  RValue m_boundSelf = RValue_MakeUnset();  // unset, or the object calls use as self
  QZObjectBase* m_staticObject = nullptr;   // what constructed objects inherit
  CScript* m_script = nullptr;              // a bytecode script, or null
  BuiltinFunction m_nativeFunction = nullptr;
  RValue m_scope = RValue_MakeUnset();  // an object recorded in the locals of bytecode calls
  HasInstanceHook m_hasInstance = nullptr;
  ConstructHook m_construct = nullptr;
};
