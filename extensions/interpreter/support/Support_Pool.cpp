#include "extensions/interpreter/support/Support_Pool.h"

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
  while (!m_records.empty()) m_records.pop_back();
}

CTessPool& Tess_CurrentPool() {
  if (s_current) return *s_current;
  if (s_default) return *s_default;
  throw std::logic_error("Tesslet: a record was made with no pool in force (the interpreter is not started)");
}

void TessPool_SetDefault(CTessPool* pool) { s_default = pool; }

CTessPoolScope::CTessPoolScope(CTessPool& pool) : m_saved(s_current) { s_current = &pool; }
CTessPoolScope::~CTessPoolScope() { s_current = m_saved; }
