#include "extensions/interpreter/support/Support_Shared.h"

#include <cstddef>

namespace {
// Main thread only, like all interpreter code.
int s_delays = 0;
// The objects kept for the delay's end, each once (its kept bit set).
std::vector<CTessShared*> s_kept;
// The work list of a release, reused.
std::vector<CTessShared*> s_pending;
bool s_freeing = false;
}  // namespace

void CTessShared::Unreferenced() {
  if (s_delays > 0) {
    if (!(m_refs & kKept)) {
      m_refs |= kKept;
      s_kept.push_back(this);
    }
    return;
  }
  if (m_refs & kKept) return;  // the delay's end frees it in its turn
  Free(this);
}

// Frees object and what only it kept, on the work list given.
void CTessShared::FreeOn(CTessShared* object, std::vector<CTessShared*>& pending) {
  pending.push_back(object);
  while (!pending.empty()) {
    CTessShared* next = pending.back();
    pending.pop_back();
    size_t before = pending.size();
    next->TakeChildren(pending);
    delete next;
    // Children still held elsewhere only lose one reference; one kept for
    // the delay's end is freed there.
    size_t kept = before;
    for (size_t i = before; i < pending.size(); ++i) {
      CTessShared* child = pending[i];
      if ((--child->m_refs & kCount) <= 0 && !(child->m_refs & kKept)) pending[kept++] = child;
    }
    pending.resize(kept);
  }
}

void CTessShared::Free(CTessShared* object) {
  if (s_freeing) {
    // A release from inside a release (a destructor's) gets a list of its own.
    std::vector<CTessShared*> pending;
    FreeOn(object, pending);
    return;
  }
  s_freeing = true;
  FreeOn(object, s_pending);
  s_freeing = false;
}

CTessReleaseDelay::CTessReleaseDelay() { ++s_delays; }

CTessReleaseDelay::~CTessReleaseDelay() {
  if (--s_delays > 0) return;
  // Freeing one may free others of the list; those still listed wait for
  // their turn (their kept bit), so each goes once.
  for (size_t i = 0; i < s_kept.size(); ++i) {
    CTessShared* object = s_kept[i];
    object->m_refs &= CTessShared::kCount;
    if (object->m_refs <= 0) CTessShared::Free(object);
  }
  s_kept.clear();
}
