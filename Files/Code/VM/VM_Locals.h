// The locals objects of bytecode calls, addressed by slot index: a call the
// machine starts gets a flat slot array; an object made elsewhere (a closure's
// scope, JS_Call's) keeps its variable map. Every access is range-checked.
#pragma once

#include "Files/Code/RValue.h"
#include "Files/Object/QZObjectBase.h"

// A "Locals" object with count unset flat slots.
QZObjectBase* VM_NewLocals(int count);
// The frame's locals, made (owned by the call) when it has none yet.
QZObjectBase* VM_FrameLocals(struct VMFrame* frame);

// The slot of a local: null when the object has none for it (a flat array
// too short, or a map without the cell unless create).
inline RValue* VM_LocalSlot(QZObjectBase* locals, int id, bool create) {
  if (!locals || id < 0) return nullptr;
  if (locals->m_slots) return static_cast<uint32_t>(id) < locals->m_slotCount ? &locals->m_slots[id] : nullptr;
  return create ? locals->FindOrAllocSlot(id) : locals->FindSlot(id);
}
