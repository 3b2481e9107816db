// The package list, the EXTN chunk, preparation, start and end functions,
// and the dispatch of calls by id.
#include "Files/Extension/Extension_Main.h"

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Code/Code_Constant.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Extension/Extension_Class.h"
#include "Files/Extension/Extension_Interface.h"
#include "Files/Extension/Extension_Library.h"
#include "Files/Extension/Extension_RunnerTable.h"
#include "Files/GC/GC.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Main.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Script/Table/Script_Main.h"
#include "Files/Code/Code_Function.h"
#include "Platform/Globals/Globals.h"

namespace {
// Reads extension packages from the game file, binds their functions to native libraries and
// dispatches script calls by function id. Loading fills the package list; preparation must follow,
// as it gives each function with a valid id an entry holding its DLL_Define index. Lookups then
// turn a name into an id, and calls turn the id into that index. The start and end functions named
// by the files run as scripts or through the same dispatch.
std::vector<std::unique_ptr<CExtensionPackage>> s_packages;

// What an id dispatches to; ids with no entry are not callable.
struct CIdEntry {
  // Stays -1 when DLL_Define fails; a call by that id still counts as handled and gives the real
  // 0.
  int definition = -1;
  // Points into s_packages, so the entries are cleared before the packages go.
  CExtensionFunction* function = nullptr;
};
std::unordered_map<int32_t, CIdEntry> s_ids;
int32_t s_largestId = 0;

// ---- reading the chunk ----

class CExtnReader {
 public:
  // Borrows the image, which must outlive the reader; the records copy their texts out of it.
  CExtnReader(const uint8_t* image, size_t size) : m_image(image), m_size(size) {}

  bool Word(uint64_t at, int32_t* out) const {
    if (!Bytes_Fit(m_size, at, 4)) return false;
    *out = static_cast<int32_t>(Bytes_ReadU32(m_image + at));
    return true;
  }
  // A text offset: 0 stores no text; others must name a text in the image.
  bool Text(uint64_t at, std::string* out) const {
    int32_t offset = 0;
    if (!Word(at, &offset)) return false;
    out->clear();
    if (offset == 0) return true;
    const char* text = Bytes_TextAt(m_image, m_size, static_cast<uint32_t>(offset));
    if (!text) return false;
    *out = text;
    return true;
  }
  // A count at `at` whose words follow it inside the image.
  bool List(uint64_t at, int32_t* count) const {
    // The size is computed in 64 bits, so a huge count cannot wrap around and seem to fit. Once
    // this holds, the callers can read the listed words without checking each read.
    return Word(at, count) && *count >= 0 && Bytes_Fit(m_size, at + 4, 4 * static_cast<uint64_t>(*count));
  }

  bool Function(uint32_t at, CExtensionFunction* f) const {
    int32_t count = 0;
    if (!Text(at, &f->name) || !Word(at + 4, &f->id) || !Word(at + 8, &f->kind) || !Word(at + 12, &f->returnKind) ||
        !Text(at + 16, &f->externalName) || !List(at + 20, &count))
      return false;
    f->argumentCount = count;
    // The full count is kept but only 16 kinds: a function with 20 arguments keeps argumentCount
    // 20, which DLL_Define then refuses.
    for (int32_t i = 0; i < count && i < 16; ++i) {
      int32_t kind = 0;
      Word(at + 24 + 4 * static_cast<uint64_t>(i), &kind);
      f->SetArgumentKind(i, kind);
    }
    return true;
  }

  bool File(uint32_t at, CExtensionFile* file) const {
    int32_t count = 0;
    // The final name comes before the init name in the chunk.
    if (!Text(at, &file->fileName) || !Text(at + 4, &file->finalName) || !Text(at + 8, &file->initName) ||
        !Word(at + 12, &file->kind) || !List(at + 16, &count))
      return false;
    // Makes the records first, so the loop has an object to fill for each listed offset.
    Extension_Resize(&file->functions, count);
    for (int32_t k = 0; k < count; ++k) {
      int32_t offset = 0;
      Word(at + 20 + 4 * static_cast<uint64_t>(k), &offset);
      // A zero offset refuses the whole file here, while Package accepts one for a file and leaves
      // that record blank.
      if (offset == 0 || !Function(static_cast<uint32_t>(offset), file->functions[k].get())) return false;
    }
    return true;
  }

  bool Package(uint32_t at, CExtensionPackage* package) const {
    int32_t count = 0;
    if (!Text(at, &package->name) || !Text(at + 4, &package->second) || !Text(at + 8, &package->third) ||
        !List(at + 12, &count))
      return false;
    Extension_Resize(&package->files, count);
    for (int32_t j = 0; j < count; ++j) {
      int32_t offset = 0;
      Word(at + 16 + 4 * static_cast<uint64_t>(j), &offset);
      if (offset != 0 && !File(static_cast<uint32_t>(offset), package->files[j].get())) return false;
    }
    return true;
  }

 private:
  const uint8_t* m_image;
  size_t m_size;
};

bool IdInRange(int32_t id) { return id >= 1 && id <= EXTENSION_ID_MAX; }

// ---- preparation ----

void DefineFunction(CExtensionPackage* package, const CExtensionFile& file, CExtensionFunction* f) {
  // Set before the id check, so a function that cannot be called still knows its package.
  f->owner = package;
  if (!IdInRange(f->id)) {
    g_DebugConsole->Output("Extension function %s has the id %d, outside 1..%d: it cannot be called\n", f->name.c_str(),
                           f->id, EXTENSION_ID_MAX);
    return;
  }
  int textFlags[17] = {};
  const int count = f->argumentCount < 0 ? 0 : f->argumentCount;
  // ArgumentKind answers number for index 16, so the last flag is 0.
  for (int l = 0; l < 17; ++l) textFlags[l] = f->ArgumentKind(l) == EXTENSION_KIND_TEXT ? 1 : 0;
  const int convention = f->kind == 12 ? 0 : 1;
  // With a duplicate id the function defined last takes the entry, and calls by that id reach it
  // whichever name was looked up.
  CIdEntry& entry = s_ids[f->id];
  entry.function = f;
  entry.definition = DLL_Define(file.fileName.c_str(), f->externalName.c_str(), convention, count, textFlags,
                                f->returnKind == EXTENSION_KIND_TEXT);
}

// Hands the runner's function table to a library that exports RegisterCallbacks. The export is
// called twice: DLL_Define calls it with the four routines, then this calls it with the table, the
// table's size carried as a pointer, and two nulls. Without the export the index is -1 and nothing
// more happens.
void HandOutTable(const CExtensionFile& file) {
  const int index = DLL_Define(file.fileName.c_str(), "RegisterCallbacks", 0, 0, nullptr, false);
  const CLibraryDefinition* d = DLL_GetDefinition(index);
  if (!d || !d->module || !d->address) return;
  using Register = void (*)(void*, void*, void*, void*);
  auto registerCallbacks = reinterpret_cast<Register>(d->address);
  RunnerInterface* table = ExtInterface_GetTable();
  ExtInterface_CallGuarded([&] {
    registerCallbacks(table, reinterpret_cast<void*>(static_cast<intptr_t>(sizeof(RunnerInterface))), nullptr, nullptr);
  });
}

// ---- start and end ----

enum class EStage { Initialize, Finalize };

// Self and other of one start or end function; the collector takes it after.
class CTemporaryInstance {
 public:
  CTemporaryInstance() : m_instance(new CInstance(0, 0, 0, Object_GetInternalIndex(), false)) {
    // Rooted so that a collection during the function does not take the instance.
    GC_AddRoot(m_instance);
  }
  ~CTemporaryInstance() { GC_RemoveRoot(m_instance); }
  // A copy would remove the same root a second time.
  CTemporaryInstance(const CTemporaryInstance&) = delete;
  CTemporaryInstance& operator=(const CTemporaryInstance&) = delete;
  CInstance* get() const { return m_instance; }

 private:
  CInstance* m_instance;
};

bool RunStageFunction(CExtensionPackage* package, const std::string& name, EStage stage) {
  CTemporaryInstance instance;
  const std::string scriptName = "vrs_Script_" + name;
  // A script wins over a native function of the same name: "Init" is first looked for as
  // "vrs_Script_Init".
  if (const int script = Script_Find(scriptName.c_str()); script >= 0) {
    RValue result = RValue_MakeReal(0);
    const bool ran = Script_Perform(script, instance.get(), instance.get(), 0, &result, nullptr);
    RValue_Release(&result);
    return ran;
  }
  if (CExtensionFunction* f = package->Find(name.c_str())) {
    RValue result = RValue_MakeReal(0);
    // The answer is not looked at: finding the function is enough for the stage to go on.
    Extension_CallFunction(instance.get(), instance.get(), f->id, 0, nullptr, &result);
    RValue_Release(&result);
    return true;
  }
  // The precision caps the name at 1000 bytes in the message.
  RuntimeError_Show(stage == EStage::Initialize ? "Could not locate initialization function %.1000s"
                                                : "Could not locate finalization function %.1000s",
                    name.c_str());
  return false;
}

bool RunStage(EStage stage) {
  for (const auto& package : s_packages) {
    if (!package) continue;
    for (const auto& file : package->files) {
      const std::string& name = stage == EStage::Initialize ? file->initName : file->finalName;
      // An empty name means the file has no such function. The first failure ends the stage, so
      // later files and packages are not run.
      if (!name.empty() && !RunStageFunction(package.get(), name, stage)) return false;
    }
  }
  return true;
}
}  // namespace

bool Extension_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  // A second load starts from an empty list, and a failed one leaves it empty.
  Extension_Free();
  CEntryList list;
  if (!GameFile_OpenEntryList(&list, payload, length, "the extension list runs past its chunk")) return false;
  const CExtnReader reader(image, imageSize);
  s_packages.resize(list.count);
  for (uint32_t i = 0; i < list.count; ++i) {
    const uint32_t at = list.At(i);
    // The slot stays null so that package indices match the file's list; this is why the loops
    // over packages test for null.
    if (at == 0) continue;
    s_packages[i] = std::make_unique<CExtensionPackage>();
    if (!reader.Package(at, s_packages[i].get())) {
      // Drops the packages already read too, so no half-filled list remains.
      Extension_Free();
      return GameFile_Refused("extension package %u does not lie inside the file", i);
    }
  }
  return true;
}

bool Extension_Prepare() {
  // Starting from no entries lets preparation run again without stale ids.
  s_ids.clear();
  s_largestId = 0;
  for (auto& package : s_packages) {
    if (!package) continue;
    // A package of this name is dropped here, before the later passes, so its functions get no ids
    // and its libraries are not loaded.
    if (package->name == "KivoGames") {
      package.reset();
      continue;
    }
    for (const auto& file : package->files)
      for (const auto& constant : file->constants)
        Code_Constant_AddExtensionConstant(constant->name.c_str(), constant->value.c_str());
  }
  for (const auto& package : s_packages) {
    if (!package) continue;
    for (const auto& file : package->files)
      for (const auto& f : file->functions)
        if (IdInRange(f->id) && f->id > s_largestId) s_largestId = f->id;
  }
  for (const auto& package : s_packages) {
    if (!package) continue;
    for (const auto& file : package->files) {
      for (const auto& f : file->functions) DefineFunction(package.get(), *file, f.get());
      // Comes after the file's functions, so a library they loaded is reused and not opened again.
      HandOutTable(*file);
    }
  }
  return true;
}

// Needs Extension_Prepare first: until then no id has an entry, so a native start function would
// be found by name but not called.
bool Extension_Initialize() { return RunStage(EStage::Initialize); }
bool Extension_Finalize() { return RunStage(EStage::Finalize); }

int Extension_FindFunction(const char* name) {
  for (const auto& package : s_packages) {
    if (!package) continue;
    // The first package that has the name decides: if its id is out of range the answer is -1,
    // even when a later package has a callable function of that name.
    if (const CExtensionFunction* f = package->Find(name)) {
      if (IdInRange(f->id)) return f->id;
      g_DebugConsole->Output("Extension function %s has the id %d, outside 1..%d\n", name, f->id, EXTENSION_ID_MAX);
      return -1;
    }
  }
  return -1;
}

bool Extension_CallFunction(QZObjectBase* self, QZObjectBase* other, int id, int argc, RValue* args, RValue* result) {
  if (id < 0 || id > s_largestId) return false;
  const auto found = s_ids.find(id);
  // False means the id has no entry. True means only that it was dispatched, as DLL_Call may still
  // call nothing and leave the real 0.
  if (found == s_ids.end()) return false;
  DLL_Call(self, other, found->second.definition, argc, args, result);
  return true;
}

const CExtensionPackage* Extension_GetPackage(int index) {
  // Null also for a slot whose package is absent or was dropped.
  return index >= 0 && index < static_cast<int>(s_packages.size()) ? s_packages[index].get() : nullptr;
}

int Extension_GetPackageCount() { return static_cast<int>(s_packages.size()); }

// Library definitions are not touched here; they stay bound until DLL_Free or DLL_FreeAll.
void Extension_Free() {
  s_ids.clear();
  s_largestId = 0;
  s_packages.clear();
}

// The code lies below the packages: it finds and calls their functions
// through what is installed here.
void Extension_InstallHooks() {
  Code_SetExtensionCalls({&Extension_FindFunction, &Extension_CallFunction});
}
