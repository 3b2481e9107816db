// The runner's run-wide state in tests: run-time errors collected for the
// length of a scope, run-wide switches, environment settings and the longest
// string set for the length of a scope, and the reset of what a run leaves behind. Whatever a test sets through these
// is put back even when an assertion ends the test early.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <type_traits>

#include "Common/HandlerLog.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Runner/Runner_Reset.h"

// Run-time errors only set the pending flag while this lives; none is
// pending when it starts or after it ends, and the suppression is put back.
class CollectedErrors {
 public:
  CollectedErrors() : m_saved(g_SuppressRuntimeErrors) {
    g_SuppressRuntimeErrors = true;
    g_RuntimeErrorPending = false;
  }
  ~CollectedErrors() {
    g_SuppressRuntimeErrors = m_saved;
    g_RuntimeErrorPending = false;
  }
  CollectedErrors(const CollectedErrors&) = delete;
  CollectedErrors& operator=(const CollectedErrors&) = delete;

  // Whether an error was collected since the start or the last Clear.
  bool Raised() const { return g_RuntimeErrorPending; }
  void Clear() { g_RuntimeErrorPending = false; }
  // As if an error had been collected.
  void MarkPending() { g_RuntimeErrorPending = true; }

 private:
  bool m_saved;
};

// One run-wide switch (g_DataVersion2, g_ScriptObjectMode, g_Headless ...)
// holds the value for the length of a scope, then its old one again.
template <typename T>
class ScopedSwitch {
 public:
  // The type is the switch's own (a literal or null converts to it).
  ScopedSwitch(T& value, std::type_identity_t<T> set) : m_value(value), m_saved(value) { m_value = set; }
  // Keeps the value as it is, for code under test that changes it.
  explicit ScopedSwitch(T& value) : m_value(value), m_saved(value) {}
  ~ScopedSwitch() { m_value = m_saved; }
  ScopedSwitch(const ScopedSwitch&) = delete;
  ScopedSwitch& operator=(const ScopedSwitch&) = delete;

  // A new value within the same scope (a table of cases).
  void Set(T set) { m_value = set; }

 private:
  T& m_value;
  T m_saved;
};

// One environment setting holds the value (null: unset) for the length of a
// scope, then its old one (or none) again.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_saved = old;
    Set(value);
  }
  ~ScopedEnvironment() { Set(m_saved ? m_saved->c_str() : nullptr); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  // A new value within the same scope (a table of cases).
  void Set(const char* value) {
    if (value) setenv(m_name.c_str(), value, 1);
    else unsetenv(m_name.c_str());
  }

 private:
  std::string m_name;
  std::optional<std::string> m_saved;
};

// The longest string a script may make, lowered for the length of a scope,
// so that a test reaches the bound without gigabytes of text.
class ScopedStringLimit {
 public:
  explicit ScopedStringLimit(int64_t bytes) : m_saved(RefCountedString_SetMaxBytes(bytes)) {}
  ~ScopedStringLimit() { RefCountedString_SetMaxBytes(m_saved); }
  ScopedStringLimit(const ScopedStringLimit&) = delete;
  ScopedStringLimit& operator=(const ScopedStringLimit&) = delete;

 private:
  int64_t m_saved;
};

// What a run leaves behind, in the runner's order (Runner_ResetRunState),
// and the logged handler calls with their hooks.
inline void ResetRunState() {
  Runner_ResetRunState();
  Handlers_Reset();
}
