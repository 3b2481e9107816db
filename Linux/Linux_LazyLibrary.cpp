// System libraries opened on first use.
#include "Linux/Linux_LazyLibrary.h"

#include <cstdio>

#include "Linux/Linux_Library.h"

void* LazyLibrary_Open(CLazyLibrary& library) {
  // Once open, the handle is read without the lock; acquire pairs with the release store below, so
  // the loaded library is visible to this thread.
  if (void* handle = library.handle.load(std::memory_order_acquire)) return handle;
  std::lock_guard<std::mutex> hold(library.lock);
  // Checked under the lock, so threads that arrive together open the library once, and a failure
  // is not retried.
  if (!library.tried) {
    library.tried = true;
    void* handle = LinuxLibrary_Open(library.soname);
    if (!handle)
      std::snprintf(library.error, sizeof library.error, "%s could not be loaded: %s", library.soname,
                    LinuxLibrary_Error());
    library.handle.store(handle, std::memory_order_release);
  }
  return library.handle.load(std::memory_order_acquire);
}

bool LazyLibrary_IsOpen(const CLazyLibrary& library) {
  return library.handle.load(std::memory_order_acquire) != nullptr;
}

void* LazyLibrary_Find(CLazyLibrary& library, std::atomic<void*>& cache, const char* name, bool open) {
  if (void* function = cache.load(std::memory_order_acquire)) return function;
  void* handle = open ? LazyLibrary_Open(library) : library.handle.load(std::memory_order_acquire);
  if (!handle) return nullptr;
  void* function = LinuxLibrary_Find(handle, name);
  // A failed lookup is not cached, so the next call searches again.
  if (!function) {
    // The lock guards the shared error text; the loader's reason is per thread, so it is still
    // this lookup's.
    std::lock_guard<std::mutex> hold(library.lock);
    std::snprintf(library.error, sizeof library.error, "%s has no %s: %s", library.soname, name,
                  LinuxLibrary_Error());
    return nullptr;
  }
  cache.store(function, std::memory_order_release);
  return function;
}

const char* LazyLibrary_Error(CLazyLibrary& library) {
  std::lock_guard<std::mutex> hold(library.lock);
  return library.error;
}
