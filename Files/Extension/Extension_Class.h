// The records of extension packages: a package holds files (native
// libraries), a file holds functions and constants. Each owns its texts and
// children.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CExtensionPackage;

class CExtensionConstant {
 public:
  virtual ~CExtensionConstant() = default;
  std::string name;
  std::string value;
};

inline constexpr int EXTENSION_KIND_TEXT = 1;
inline constexpr int EXTENSION_KIND_NUMBER = 2;

class CExtensionFunction {
 public:
  virtual ~CExtensionFunction() = default;
  // Kinds of arguments 0..15; an index above reads as a number and a write
  // above is ignored.
  int32_t ArgumentKind(int i) const { return i >= 0 && i < 16 ? m_argumentKinds[i] : EXTENSION_KIND_NUMBER; }
  void SetArgumentKind(int i, int32_t kind) {
    if (i >= 0 && i < 16) m_argumentKinds[i] = kind;
  }

  std::string name;          // script-visible
  std::string externalName;  // the entry point
  int32_t kind = 0;
  int32_t id = 0;
  int32_t argumentCount = -1;
  int32_t returnKind = EXTENSION_KIND_NUMBER;
  CExtensionPackage* owner = nullptr;

 private:
  int32_t m_argumentKinds[16] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
};

// Resizing a list destroys the records from the new count on and makes
// empty ones for new slots.
template <typename Record>
void Extension_Resize(std::vector<std::unique_ptr<Record>>* list, int count) {
  const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
  const size_t old = list->size();
  list->resize(n);
  for (size_t i = old; i < n; ++i) (*list)[i] = std::make_unique<Record>();
}

class CExtensionFile {
 public:
  virtual ~CExtensionFile() = default;
  std::string fileName;
  int32_t kind = 0;  // kept; every file is a native library
  std::string initName;
  std::string finalName;
  std::vector<std::unique_ptr<CExtensionFunction>> functions;
  std::vector<std::unique_ptr<CExtensionConstant>> constants;
};

class CExtensionPackage {
 public:
  // Named "temp%d" with a random number 0..998 until the chunk names it.
  CExtensionPackage();
  virtual ~CExtensionPackage() = default;
  // The first function of that script name, files in order (exact bytes).
  CExtensionFunction* Find(const char* name) const;

  std::string name;
  std::string second;  // kept, never read
  std::string third;
  std::vector<std::unique_ptr<CExtensionFile>> files;
};
