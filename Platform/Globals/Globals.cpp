#include "Platform/Globals/Globals.h"

#include <cstdio>
#include <cstdlib>

bool CGlobalTable::Add(const CGlobalEntry& entry) {
  if (m_count == kCapacity) {
    std::fprintf(stderr, "Too many runner globals (adding %s)\n", entry.name);
    std::abort();
  }
  // Once the table has run, a later library's entry (the program's own,
  // when the runner is a shared library) runs at once, after the others.
  if (m_ran) {
    m_entries[m_count++] = entry;
    if (entry.init) entry.init();
    m_initialised = m_count;
    return true;
  }
  // Insert after every entry of the same or an earlier order (a stable sort).
  int at = m_count;
  while (at > 0 && static_cast<int>(m_entries[at - 1].order) > static_cast<int>(entry.order)) {
    m_entries[at] = m_entries[at - 1];
    --at;
  }
  m_entries[at] = entry;
  ++m_count;
  return true;
}

void CGlobalTable::RunInitialisers() {
  m_ran = true;
  for (; m_initialised < m_count; ++m_initialised)
    if (m_entries[m_initialised].init) m_entries[m_initialised].init();
}

void CGlobalTable::RunReleases() {
  while (m_initialised > 0) {
    const CGlobalEntry& e = m_entries[--m_initialised];
    if (e.release) e.release();
  }
}

CGlobalTable& Globals_Table() {
  // Constant-initialised storage: valid however early the first registrar runs.
  static CGlobalTable table;
  return table;
}

namespace {
void ReleaseGlobalsAtExit() { Globals_Table().RunReleases(); }

struct CGlobalStarter {
  CGlobalStarter() {
    Globals_Table().RunInitialisers();
    std::atexit(ReleaseGlobalsAtExit);
  }
};
CGlobalStarter s_globalStarter __attribute__((init_priority(1002)));
}  // namespace
