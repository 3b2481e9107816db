#include "extensions/interpreter/support/Support_Pool.h"

#include <cstdint>
#include <stdexcept>

namespace {
CTessPool* s_default = nullptr;
CTessPool* s_current = nullptr;
}  // namespace

void CTessRecord::AppendText(std::string& out) const {
  out += "{ ";
  out += ClassName();
  out += " }";
}

CTessPool::~CTessPool() {
  for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) (*it)->~CTessRecord();
}

void* CTessPool::Place(size_t size, size_t align) {
  // The free part's start moves on to the alignment asked for; a block
  // starts at the largest.
  const size_t skip = static_cast<size_t>(-reinterpret_cast<uintptr_t>(m_free)) & (align - 1);
  if (skip <= m_left) {
    m_free += skip;
    m_left -= skip;
  }
  size = (size + align - 1) / align * align;
  if (size > m_left) {
    size_t bytes = size > kBlockBytes ? size : kBlockBytes;
    m_blocks.push_back(std::make_unique_for_overwrite<unsigned char[]>(bytes));
    m_free = m_blocks.back().get();
    m_left = bytes;
  }
  void* place = m_free;
  m_free += size;
  m_left -= size;
  return place;
}

CTessPool& Tess_CurrentPool() {
  if (s_current) return *s_current;
  if (s_default) return *s_default;
  throw std::logic_error("Tesslet: a record was made with no pool in force (the interpreter is not started)");
}

void TessPool_SetDefault(CTessPool* pool) { s_default = pool; }

CTessPoolScope::CTessPoolScope(CTessPool& pool) : m_saved(s_current) { s_current = &pool; }
CTessPoolScope::~CTessPoolScope() { s_current = m_saved; }
