// Shared libraries through the dynamic loader.
#include "Linux/Linux_Library.h"

#include <dlfcn.h>

#include <cstdio>

namespace {
thread_local char t_libraryError[512];
}

void* LinuxLibrary_Open(const char* path) {
  t_libraryError[0] = '\0';
  // dlopen would take null as the main program, so it is refused here, with an empty reason.
  if (!path || !*path) return nullptr;
  // Drops an older error so that the text read below belongs to this call.
  dlerror();
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* reason = dlerror();
    std::snprintf(t_libraryError, sizeof t_libraryError, "%s", reason ? reason : "");
  }
  return library;
}

void* LinuxLibrary_Find(void* library, const char* name) {
  // This early return leaves the thread's earlier reason in place.
  if (!library || !name) return nullptr;
  dlerror();
  void* symbol = dlsym(library, name);
  if (!symbol) {
    const char* reason = dlerror();
    std::snprintf(t_libraryError, sizeof t_libraryError, "%s", reason ? reason : "");
  }
  return symbol;
}

void LinuxLibrary_Close(void* library) {
  if (library) dlclose(library);
}

const char* LinuxLibrary_Error() { return t_libraryError; }
