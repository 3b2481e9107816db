// A system library the runner opens on the first call of one of its
// functions, so that a program that never uses it never maps it (nor what
// it pulls in). The runner defines the library's functions it calls under
// their own names (QZ_LAZY_CALL), each forwarding to the library's symbol;
// the callers keep the library's header and calls as they are. A missing
// library, or a symbol it lacks, makes the call give its failure value and
// the reason (LazyLibrary_Error). Any thread.
#pragma once

#include <atomic>
#include <mutex>

struct CLazyLibrary {
  constexpr explicit CLazyLibrary(const char* name) : soname(name) {}
  const char* soname;
  std::mutex lock;
  std::atomic<void*> handle{nullptr};
  bool tried = false;
  char error[512] = {};
};

// The library's handle, opening it on the first call; null when it cannot
// be opened (then every later call is null too, without trying again).
void* LazyLibrary_Open(CLazyLibrary& library);
// Whether the library is open (never opens it).
bool LazyLibrary_IsOpen(const CLazyLibrary& library);
// The function's address from the library, kept in `cache`; with `open`
// false a library not yet open stays closed and the answer is null.
void* LazyLibrary_Find(CLazyLibrary& library, std::atomic<void*>& cache, const char* name, bool open);
// Why the library or one of its symbols could not be had ("" when nothing
// failed).
const char* LazyLibrary_Error(CLazyLibrary& library);

// Defines the library's function `name` (declared by its header) to call the
// library's own, opening the library first; `fallback` (nothing for a void
// function) is what it gives without the library.
#define QZ_LAZY_CALL(library, fallback, ret, name, params, args) \
  QZ_LAZY_FORWARD(library, true, fallback, ret, name, params, args)
// The same for a function that means nothing before the library is in use
// (shutting down, freeing what it gave, asking what it started): it never
// opens the library.
#define QZ_LAZY_CALL_IF_OPEN(library, fallback, ret, name, params, args) \
  QZ_LAZY_FORWARD(library, false, fallback, ret, name, params, args)

#define QZ_LAZY_FORWARD(library, opens, fallback, ret, name, params, args)                            \
  extern "C" ret name params {                                                                         \
    static std::atomic<void*> s_function{nullptr};                                                     \
    void* found = LazyLibrary_Find(library, s_function, #name, opens);                                 \
    if (!found) return fallback;                                                                       \
    return reinterpret_cast<decltype(&name)>(found) args;                                              \
  }
