// The native definition table: finding and loading libraries, binding
// exports, converting script values to native arguments and back.
#include "Files/Extension/Extension_Library.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Extension/Extension_CallShapes.h"
#include "Files/Extension/Extension_Interface.h"
#include "Files/IO/IO_File.h"
#include "Files/Runner/Core/Runner_CommandLine.h"
#include "Linux/Linux_Library.h"

namespace {
// Keeps a table of library exports and calls them for scripts. Defining turns the library name
// into a key, reuses the module open under that key or loads one, binds the export and answers the
// table index later calls use. Calling converts script values into parallel number and text
// arrays, picks a call shape and stores the answer, while exports with the runner's signature get
// the script values directly. Indices hold until DLL_FreeAll, because freeing one library only
// clears module pointers.
constexpr int kLibraryPathCapacity = 1024;

// Owns its records, which DLL_FreeAll deletes. As each is allocated on its own, a record pointer
// held across a native call survives the table growing meanwhile.
std::vector<CLibraryDefinition*> s_definitions;

using RunnerSignature = void (*)(RValue& result, void* self, void* other, int argc, RValue* args);
using RegisterRoutines = void (*)(void*, void*, void*, void*);

// The name's read-location path when a file is there, else the name itself:
// the key definitions are kept and freed under.
std::string LibraryKey(const char* library) {
  char path[kLibraryPathCapacity];
  if (File_ExistsAtReadPath(library) && File_ResolveReadPath(path, sizeof path, library)) return path;
  return library;
}

bool IsBareName(const char* name) { return !std::strchr(name, '/') && !std::strchr(name, '\\'); }

// The name, then its alternatives in the name's folder.
std::vector<std::string> Candidates(const char* library) {
  std::vector<std::string> names{library};
  const char* slash = std::strrchr(library, '/');
  // The later of the two separators ends the folder, so "a/b\c.dll" has the folder "a/b\".
  if (const char* back = std::strrchr(library, '\\'); back && (!slash || back > slash)) slash = back;
  const std::string folder(library, slash ? slash + 1 - library : 0);
  const char* file = library + folder.size();
  // The first dot of the file part ends the base: "libs/foo.x64.dll" gives the base "foo" and the
  // candidates "libs/foo.so", "libs/libfoo.so" and so on.
  const char* dot = std::strchr(file, '.');
  if (!dot) return names;
  const std::string base(file, dot - file);
  static const char* const kForms[] = {"%s.so",     "lib%s.so",     "%s_x64.so",   "lib%s_x64.so",
                                       "%s_arm.so", "lib%s_arm.so", "%s_arm64.so", "lib%s_arm64.so"};
  for (const char* form : kForms) {
    char name[kLibraryPathCapacity];
    // snprintf answers the length it wanted to write, so a name the buffer would cut short is left
    // out.
    if (std::snprintf(name, sizeof name, form, base.c_str()) < static_cast<int>(sizeof name))
      names.push_back(folder + name);
  }
  return names;
}

// Loads the first candidate found at the read location, else, for a bare
// name, the first the system search finds. Null with a console line whose
// code says why: ENOENT nothing found, ENOEXEC a file found did not load,
// EACCES the read location refuses the name.
void* LoadLibrary(const char* library, const std::string& key) {
  const std::vector<std::string> names = Candidates(library);
  char path[kLibraryPathCapacity];
  int code = File_ResolveReadPath(path, sizeof path, library) ? ENOENT : EACCES;
  std::string reason;
  for (const std::string& name : names) {
    if (!File_ExistsAtReadPath(name.c_str()) || !File_ResolveReadPath(path, sizeof path, name.c_str())) continue;
    if (void* module = LinuxLibrary_Open(path)) return module;
    // The search goes on after a file that did not load; the code and the reason only matter when
    // no later candidate loads.
    code = ENOEXEC;
    reason = LinuxLibrary_Error();
  }
  // The system search does not go through the read location, so names with a folder or ".." are
  // kept from it.
  if (IsBareName(library) && !std::strstr(library, "..")) {
    for (const std::string& name : names) {
      if (void* module = LinuxLibrary_Open(name.c_str())) return module;
      // The reason from a file that was found but did not load is kept in preference to the
      // search's own.
      if (reason.empty()) reason = LinuxLibrary_Error();
    }
  }
  g_DebugConsole->Output("LoadLibraryW %s failed with error code %d\n", key.c_str(), code);
  if (!reason.empty()) g_DebugConsole->Output("  %s\n", reason.c_str());
  return nullptr;
}

// The export under its plain name, else under the runner signature's.
bool BindExport(CLibraryDefinition* d) {
  d->address = LinuxLibrary_Find(d->module, d->name.c_str());
  d->exportKind = EXPORT_KIND_PLAIN;
  if (d->address) return true;
  char mangled[kLibraryPathCapacity + 64];
  // The Itanium C++ mangling puts the name's length before it: "jump" becomes
  // _Z4jumpR6RValueP9CInstanceS2_iPS_. S2_ repeats CInstance* and PS_ is RValue*.
  std::snprintf(mangled, sizeof mangled, "_Z%zu%sR6RValueP9CInstanceS2_iPS_", d->name.size(), d->name.c_str());
  d->address = LinuxLibrary_Find(d->module, mangled);
  d->exportKind = EXPORT_KIND_RUNNER;
  return d->address != nullptr;
}

// Null covers both a key never defined and one whose library was freed; DLL_Define loads the
// library in either case.
void* ModuleOf(const std::string& key) {
  for (auto it = s_definitions.rbegin(); it != s_definitions.rend(); ++it)
    if ((*it)->path == key) return (*it)->module;
  return nullptr;
}

int FindDefinition(const std::string& key, const char* entry) {
  for (int i = static_cast<int>(s_definitions.size()) - 1; i >= 0; --i)
    if (s_definitions[i]->path == key && s_definitions[i]->name == entry) return i;
  return -1;
}

// Applies the limits of the call shapes at definition, so a count or mix no shape fits is reported
// here and not met in DLL_Call. Five numbers pass; five arguments with one text do not.
bool TooManyArguments(const char* entry, int argumentCount, const int* textFlags) {
  if (argumentCount > EXTENSION_ARGS_MAX) {
    g_DebugConsole->Output("ERROR :: DLL_Define :: function %s has too many parameters (limit 16) - has %d\n", entry,
                           argumentCount);
    return true;
  }
  if (argumentCount > EXTENSION_MIXED_ARGS_MAX) {
    for (int i = 0; i < argumentCount; ++i) {
      if (textFlags && textFlags[i]) {
        g_DebugConsole->Output(
            "ERROR :: DLL_Define :: function %s has more than 4 parameters and they are not all numbers\n", entry);
        return true;
      }
    }
  }
  return false;
}
}  // namespace

int DLL_Define(const char* library, const char* entry, int /*convention*/, int argumentCount, const int* textFlags,
               bool resultIsText) {
  if (!library || !entry) return -1;
  // Checked before the library is touched, so a refused definition loads nothing.
  if (TooManyArguments(entry, argumentCount, textFlags)) return -1;
  if (argumentCount < 0) argumentCount = 0;
  const std::string key = LibraryKey(library);
  void* module = ModuleOf(key);
  const bool loadedNow = !module;
  if (loadedNow && !(module = LoadLibrary(library, key))) return -1;
  int index = FindDefinition(key, entry);
  CLibraryDefinition* d = index >= 0 ? s_definitions[index] : nullptr;
  // A record that is still bound skips this and only gets its new argument and result kinds below.
  if (!d || !d->module) {
    // Bound in a local copy first, so a missing export leaves the table as it was.
    CLibraryDefinition bound{key, module, entry, nullptr, EXPORT_KIND_PLAIN, 0, {}, 0};
    if (!BindExport(&bound)) {
      // Only a module opened by this very call is closed; one found through ModuleOf is in use by
      // other definitions.
      if (loadedNow) LinuxLibrary_Close(module);
      return -1;
    }
    if (!d) {
      index = static_cast<int>(s_definitions.size());
      d = s_definitions.emplace_back(new CLibraryDefinition(bound));
    } else {
      *d = bound;
    }
  }
  d->argumentCount = argumentCount;
  // Goes over all 16 slots to clear flags left by an earlier definition with more arguments. The
  // caller's array is read only below the count.
  for (int i = 0; i < EXTENSION_ARGS_MAX; ++i) d->textFlags[i] = textFlags && i < argumentCount && textFlags[i] ? 1 : 0;
  d->resultIsText = resultIsText ? 1 : 0;
  // Runs on each such definition, also when the record was already bound. The record is complete
  // and in the table by then.
  if (std::strstr(entry, "RegisterCallbacks")) {
    void* routines[4];
    ExtInterface_GetCallbackRoutines(routines);
    ExtInterface_CallGuarded(
        [&] { reinterpret_cast<RegisterRoutines>(d->address)(routines[0], routines[1], routines[2], routines[3]); });
  }
  return index;
}

namespace {
void CallRunnerSignature(const CLibraryDefinition& d, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args,
                         RValue* result) {
  // Padded with unset values, as builtins see a call's missing arguments.
  RValue padded[EXTENSION_ARGS_MAX];
  const int given = argc < 0 ? 0 : argc;
  RValue* passed = args;
  if (given < EXTENSION_ARGS_MAX) {
    // The function still gets the real count: with 2 arguments it sees argc 2, while entries 2..15
    // read as unset. With 16 or more the caller's array is passed on unpadded.
    for (int i = 0; i < EXTENSION_ARGS_MAX; ++i) padded[i] = i < given ? args[i] : RValue_MakeUnset();
    passed = padded;
  }
  auto function = reinterpret_cast<RunnerSignature>(d.address);
  ExtInterface_CallGuarded([&] { function(*result, self, other, given, passed); });
}

void StoreText(RValue* result, const char* text) {
  // The scan stops one byte past the limit, so an overlong text is not read to its end and one of
  // exactly the limit is accepted. A null text skips the check.
  if (text && strnlen(text, STRING_MAX_BYTES + 1) > STRING_MAX_BYTES) {
    g_DebugConsole->Output("DLL_Call :: a text result is longer than %lld bytes\n",
                           static_cast<long long>(STRING_MAX_BYTES));
    text = "";
  }
  RValue_SetString(result, text);
}
}  // namespace

void DLL_Call(QZObjectBase* self, QZObjectBase* other, int index, int argc, RValue* args, RValue* result) {
  // The old value is released before it is overwritten; the real 0 set next is what each early
  // return leaves behind.
  RValue_Release(result);
  RValue_SetReal(result, 0.0);
  const CLibraryDefinition* d = DLL_GetDefinition(index);
  if (!d || !d->module || g_CommandLine.extensionCallsOff) return;
  // Branches off before the count check: such an export takes any number of arguments.
  if (d->exportKind == EXPORT_KIND_RUNNER) return CallRunnerSignature(*d, self, other, argc, args, result);
  // Definitions hold counts of 0..16 only, so equality also keeps the loop inside the 16-entry
  // arrays.
  if (argc != d->argumentCount) return;
  // A shape reads the first argc entries only, so only they are filled.
  double numbers[EXTENSION_ARGS_MAX];
  const char* texts[EXTENSION_ARGS_MAX];
  uint32_t textMask = 0;
  for (int i = 0; i < argc; ++i) {
    const uint32_t kind = RValue_Kind(&args[i]);
    // A value that does not match its declared kind arrives as a default: a text given for a
    // number as 0.0, a number given for a text as null.
    numbers[i] = 0.0;
    texts[i] = nullptr;
    if (kind == RVK_REAL)
      numbers[i] = args[i].real;
    else if (RValue_IsIntegerKind(kind) || kind == RVK_BOOL)
      numbers[i] = Arg_GetReal(args, i);
    if (kind == RVK_STRING) texts[i] = RValue_GetCString(&args[i]);
    if (kind == RVK_PTR) texts[i] = static_cast<const char*>(args[i].ptr);
    // The definition, not the value, decides which array the shape reads: flags 1, 0, 1 give the
    // mask 0b101.
    if (d->textFlags[i]) textMask |= 1u << i;
  }
  NativeCallShape shape = Extension_FindCallShape(argc, textMask, d->resultIsText != 0);
  if (!shape) return;
  CNativeResult answer{};
  ExtInterface_CallGuarded([&] { answer = shape(d->address, numbers, texts); });
  if (d->resultIsText)
    StoreText(result, answer.text);
  else
    RValue_SetReal(result, answer.number);
}

int DLL_Free(const char* library) {
  if (!library) return 0;
  const std::string key = LibraryKey(library);
  int unbound = 0;
  for (CLibraryDefinition* d : s_definitions) {
    if (d->path != key || !d->module) continue;
    // Definitions under one key share a module, so only the first one met closes it.
    if (unbound++ == 0) LinuxLibrary_Close(d->module);
    d->module = nullptr;
  }
  return unbound;
}

const CLibraryDefinition* DLL_GetDefinition(int index) {
  // The -1 of a failed DLL_Define ends here and gives null.
  if (index < 0 || index >= static_cast<int>(s_definitions.size())) return nullptr;
  return s_definitions[index];
}

int DLL_GetDefinitionCount() { return static_cast<int>(s_definitions.size()); }

void DLL_FreeAll() {
  for (CLibraryDefinition* d : s_definitions) {
    void* module = d->module;
    if (!module) continue;
    // One open per library key, as DLL_Free closes it.
    LinuxLibrary_Close(module);
    // Clears the closed module from every record that shares it, this one included, so the outer
    // loop does not close it twice.
    for (CLibraryDefinition* other : s_definitions)
      if (other->module == module && other->path == d->path) other->module = nullptr;
  }
  // A pass of its own, since the loop above reads all records until its last turn.
  for (CLibraryDefinition* d : s_definitions) delete d;
  s_definitions.clear();
}
