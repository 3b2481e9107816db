#include "Files/Runner/Runner_Options.h"

#include "Files/Code/Text.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
char** s_names = nullptr;
int s_count = 0;
}  // namespace

void Option_SetConstantNames(const char* const* names, int count) {
  Option_FreeConstantNames();
  if (count <= 0) return;
  s_names = static_cast<char**>(QZ_ALLOC(sizeof(char*) * static_cast<size_t>(count)));
  for (int i = 0; i < count; ++i) s_names[i] = String_Duplicate(names[i]);
  s_count = count;
}

int Option_GetConstantCount() { return s_count; }

const char* Option_GetConstantName(int index) { return index >= 0 && index < s_count ? s_names[index] : nullptr; }

void Option_FreeConstantNames() {
  for (int i = 0; i < s_count; ++i) QZ_FREE(s_names[i]);
  QZ_FREE(s_names);
  s_names = nullptr;
  s_count = 0;
}
