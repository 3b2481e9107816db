#include "extensions/interpreter/support/Support_Shared.h"

#include <cstddef>

void CTessShared::Release() {
  if (--m_refs > 0) return;
  std::vector<CTessShared*> pending{this};
  while (!pending.empty()) {
    CTessShared* object = pending.back();
    pending.pop_back();
    size_t before = pending.size();
    object->TakeChildren(pending);
    delete object;
    // Children still held elsewhere only lose one reference.
    size_t kept = before;
    for (size_t i = before; i < pending.size(); ++i)
      if (--pending[i]->m_refs <= 0) pending[kept++] = pending[i];
    pending.resize(kept);
  }
}
