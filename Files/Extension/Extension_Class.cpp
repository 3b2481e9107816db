// Extension package records.
#include "Files/Extension/Extension_Class.h"

#include <cstdio>

#include "Files/Base/Random.h"

// Gives a new package a placeholder name and looks up functions by script name across its files.
CExtensionPackage::CExtensionPackage() {
  char text[32];
  std::snprintf(text, sizeof text, "temp%d", static_cast<int>(Random_Int(999)));
  name = text;
}

// The file keeps ownership of the function, so the pointer must not outlive the package.
CExtensionFunction* CExtensionPackage::Find(const char* wanted) const {
  if (!wanted) return nullptr;
  for (const auto& file : files)
    for (const auto& function : file->functions)
      if (function->name == wanted) return function.get();
  return nullptr;
}
