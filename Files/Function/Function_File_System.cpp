// The builtins over whole files, folders and file names: existence,
// deletion, renaming and copying; folders; the file search; attributes; the
// parts of a file name; the command line and the environment. Changes land
// in the save area only; reads look in the save area, then the read location.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Function/Function_File_Groups.h"
#include "Files/IO/IO_File.h"
#include "Files/Runner/Core/Runner_CommandLine.h"
#include "Files/Runner/Core/Runner_Paths.h"
#include "Files/Support/Support_Various.h"
#include "Linux/Linux_Files.h"
#include "Platform/MemoryManager/MemoryManager.h"

// Turns the names scripts pass into paths and answers the builtins over whole files, folders and
// names. FileBuiltins_FindPath hands back the first place where a name exists, or an empty path,
// and copying, attributes and the folder fallback of the name builtins start from it; out must
// hold FILE_BUILTIN_PATH_CAPACITY characters. The file search keeps its state in s_search:
// file_find_first empties and fills it, file_find_next walks it, and file_find_close or
// FileFind_Reset empties it again. FileBuiltins_System offers the rows of kSystem as one group.
FileFound FileBuiltins_FindPath(const char* name, char* out) {
  out[0] = '\0';
  if (File_ResolveSavePath(out, FILE_BUILTIN_PATH_CAPACITY, name) && File_ExistsUTF8(out)) return FileFound::SaveArea;
  if (File_ResolveReadPath(out, FILE_BUILTIN_PATH_CAPACITY, name) && File_ExistsUTF8(out)) return FileFound::ReadLocation;
  out[0] = '\0';
  return FileFound::Nowhere;
}

namespace {

void SetSystemReal(RValue& result, double d) { RValue_SetReal(&result, d); }

// An owned memory-manager text as the result.
void SetOwnedText(RValue& result, char* text) {
  // A null text gives an empty string. The text is freed only after the result has been set from
  // it.
  RValue_SetString(&result, text ? text : "");
  MemoryManager_Free(text);
}

// --- files ---

QZ_BUILTIN(F_file_exists) {
  const char* name = Arg_GetString(args, 0);
  SetSystemReal(result, File_ExistsAtReadPath(name) || File_ExistsInSaveArea(name) ? 1 : 0);
}

QZ_BUILTIN(F_file_delete) {
  const char* name = Arg_GetString(args, 0);
  // The check in the save area comes first, so a file that exists only in the read location gives
  // 0.
  SetSystemReal(result, File_ExistsInSaveArea(name) && File_DeleteInSaveArea(name) ? 1 : 0);
}

QZ_BUILTIN(F_file_rename) {
  const char* from = Arg_GetString(args, 0);
  const char* to = Arg_GetString(args, 1);
  // A source outside the save area returns with result untouched, whereas a failed resolve or
  // rename sets it to 0.
  if (!File_ExistsInSaveArea(from)) return;
  char oldPath[FILE_PATH_CAPACITY], newPath[FILE_PATH_CAPACITY];
  // Both buffers are filled only when resolved is true, and the && below keeps File_Rename from
  // reading them otherwise.
  const bool resolved =
      File_ResolveSavePath(oldPath, sizeof oldPath, from) && File_ResolveSaveFilePath(newPath, sizeof newPath, to);
  SetSystemReal(result, resolved && File_Rename(oldPath, newPath) == 0 ? 1 : 0);
}

// Copies an open stream in blocks; false when a read or a write failed.
bool CopyStream(std::FILE* from, CFileReplacement* to) {
  char block[4096];
  size_t n;
  // A 10000-byte file goes through as blocks of 4096, 4096 and 1808 bytes, and the next read gives
  // 0 and ends the loop.
  while ((n = std::fread(block, 1, sizeof block, from)) > 0)
    if (!to->Write(block, n)) return false;
  // fread gives 0 both at the end and on an error, so ferror has to tell a whole copy from a
  // broken one.
  return !std::ferror(from);
}

// The destination is written beside its place and renamed over it once
// whole, so an interrupted copy leaves the old destination as it was.
QZ_BUILTIN(F_file_copy) {
  // Failure is the result from the start, so each early return below reports -1; 0 is set only
  // after the commit.
  SetSystemReal(result, -1);
  const char* source = Arg_GetString(args, 0);
  const char* destination = Arg_GetString(args, 1);
  char from[FILE_BUILTIN_PATH_CAPACITY], to[FILE_BUILTIN_PATH_CAPACITY];
  // The answer is not tested here: a name found nowhere leaves from empty, and when no stream
  // opens the loader below is tried with the script's own name.
  FileBuiltins_FindPath(source, from);
  if (File_ResolveSaveFilePath(to, sizeof to, destination)) File_CreateFolderFor(to);
  std::FILE* in = File_OpenUTF8(from, "rb");
  int64_t size = 0;
  // Past the next check exactly one of in and loaded is set, and size has a meaning only with
  // loaded.
  uint8_t* loaded = in ? nullptr : File_LoadFromReadPath(source, &size);
  if (!in && !loaded) {
    g_DebugConsole->Output("Unable to open source file %s\n", source);
    return;
  }
  CFileReplacement out(to);
  bool copied = false;
  if (out.IsOpen()) copied = in ? CopyStream(in, &out) : out.Write(loaded, size_t(size));
  // The source is released here, before the checks that may return, so no failure path below has
  // to free it.
  if (in) std::fclose(in);
  MemoryManager_Free(loaded);
  if (!out.IsOpen()) {
    g_DebugConsole->Output("Unable to open destination file %s\n", destination);
    return;
  }
  // Commit runs only after a complete copy; a partial one must not take the destination's place.
  if (!copied || !out.Commit()) {
    g_DebugConsole->Output("Failed to save file %s\n", to);
    return;
  }
  SetSystemReal(result, 0);
}

// --- folders ---

QZ_BUILTIN(F_directory_exists) {
  const char* name = Arg_GetString(args, 0);
  char path[FILE_BUILTIN_PATH_CAPACITY];
  bool found = File_ResolveSaveFolder(path, sizeof path, name) && DirectoryExists(path);
  // The read location is asked only when the save area has no such folder, so path can be used
  // again.
  if (!found) found = File_ResolveReadFolder(path, sizeof path, name) && DirectoryExists(path);
  SetSystemReal(result, found ? 1 : 0);
}

QZ_BUILTIN(F_directory_create) {
  char path[FILE_BUILTIN_PATH_CAPACITY];
  const bool made = File_ResolveSavePath(path, sizeof path, Arg_GetString(args, 0)) && Directory_Create(path);
  SetSystemReal(result, made ? 1 : 0);
}

QZ_BUILTIN(F_directory_destroy) {
  char path[FILE_BUILTIN_PATH_CAPACITY];
  // A name that does not resolve is ignored, and no result is set either way.
  if (File_ResolveSavePath(path, sizeof path, Arg_GetString(args, 0))) Directory_Destroy(path);
}

// --- the file search ---

struct FileSearch {
  // Unique names in the order found, those of the save area first.
  std::vector<std::string> names;
  // The index of the name last handed out; it equals names.size() once the search has run out.
  size_t cursor = 0;
  // Set when file_find_first had a match, and kept until the next reset even after the last name.
  bool found = false;
};
// The one search there is: a new file_find_first discards whatever an earlier one had left.
FileSearch s_search;

// Only A to Z are folded; other bytes, those of multi-byte characters included, pass unchanged.
uint8_t FoldCase(char c) { return uint8_t(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

// "*" any run, "?" one character, letters of either case alike.
bool MatchesMask(const char* name, const char* mask) {
  // star remembers the last "*" and resume the place in the name where its run currently ends. On
  // a mismatch the run grows by one character and the rest of the mask is tried again. With
  // "*.txt" and "a.b.txt" the first dot fails at "b", the run grows to "a.b", and ".txt" then
  // matches.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*mask == '*') {
      star = mask++;
      resume = name;
    } else if (*mask == '?' || (*mask && FoldCase(*mask) == FoldCase(*name))) {
      ++mask;
      ++name;
    } else if (star) {
      mask = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*mask == '*') ++mask;
  // Stars left at the end match an empty run, so "a*" takes "a"; any other rest fails, so "ab?"
  // does not take "ab".
  return *mask == '\0';
}

bool Listed(uint32_t found, uint32_t wanted) {
  const uint32_t bits = found & 0x37;
  // A folder is listed only when folders were asked for. A file is listed when no other attribute
  // was asked for, or when it has at least one of those asked for; so 0 gives every file and no
  // folder, and FILE_ATTR_FOLDER alone gives the folders as well as every file.
  if (bits & FILE_ATTR_FOLDER) return (wanted & FILE_ATTR_FOLDER) != 0;
  return (wanted & ~FILE_ATTR_FOLDER) == 0 || (wanted & bits) != 0;
}

void FileFind_AddName(const std::string& name) {
  if (name == "." || name == "..") return;
  // The comparison is exact, unlike the mask's, so "A.txt" and "a.txt" both stay in the list.
  for (const std::string& n : s_search.names)
    if (n == name) return;
  s_search.names.push_back(name);
}

// The entries of one resolved mask's folder that match its last part.
void CollectFrom(const char* path, uint32_t wanted) {
  const char* slash = std::strrchr(path, '/');
  const std::string folder = slash ? std::string(path, size_t(slash - path) + 1) : std::string("./");
  const char* mask = slash ? slash + 1 : path;
  if (!*mask) return;
  // "*.*" means every entry here; MatchesMask would insist on a dot and miss a name such as
  // "readme".
  const bool any = std::strcmp(mask, "*.*") == 0;
  for (const DirectoryEntry& entry : Directory_List(folder.c_str()))
    if ((any || MatchesMask(entry.name.c_str(), mask)) && Listed(entry.attributes, wanted)) FileFind_AddName(entry.name);
}

void FileFind_Collect(const char* mask, uint32_t wanted) {
  char path[FILE_BUILTIN_PATH_CAPACITY];
  // Both places are searched, not just the first with a match. The order decides which names come
  // first, and FileFind_AddName drops those the second place repeats.
  if (File_ResolveSavePath(path, sizeof path, mask)) CollectFrom(path, wanted);
  if (File_ResolveReadPath(path, sizeof path, mask)) CollectFrom(path, wanted);
}

QZ_BUILTIN(F_file_find_first) {
  RValue_SetString(&result, "");
  FileFind_Reset();
  const char* mask = Arg_GetString(args, 0);
  const uint32_t wanted = Arg_GetUInt32(args, 1);
  FileFind_Collect(mask, wanted);
  if (s_search.names.empty()) return;
  // The cursor stays at 0, on the name returned here, so file_find_next must step before it reads.
  s_search.found = true;
  RValue_SetString(&result, s_search.names[0].c_str());
}

QZ_BUILTIN(F_file_find_next) {
  RValue_SetString(&result, "");
  if (!s_search.found) return;
  // The cursor stops at the size: with two names the first call gives the second name, and further
  // calls leave it at 2 and give "".
  if (s_search.cursor < s_search.names.size()) ++s_search.cursor;
  if (s_search.cursor < s_search.names.size()) RValue_SetString(&result, s_search.names[s_search.cursor].c_str());
}

QZ_BUILTIN(F_file_find_close) { FileFind_Reset(); }

QZ_BUILTIN(F_file_attributes) {
  char path[FILE_BUILTIN_PATH_CAPACITY];
  const bool found = FileBuiltins_FindPath(Arg_GetString(args, 0), path) != FileFound::Nowhere;
  // The same bits that Listed considers; a file with none of them gives 0, as a missing one does.
  SetSystemReal(result, found ? double(File_GetAttributes(path) & 0x37) : 0);
}

// --- file names ---

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The folder part of where the named file exists, or "" when it is nowhere.
std::string ExistingFolder(const char* name, bool keepSeparator) {
  char full[FILE_BUILTIN_PATH_CAPACITY];
  if (FileBuiltins_FindPath(name, full) == FileFound::Nowhere) return std::string();
  char* part = Support_ExtractFilePath(full, keepSeparator);
  std::string folder = part;
  MemoryManager_Free(part);
  return folder;
}

QZ_BUILTIN(F_filename_name) { SetOwnedText(result, Filename_Name(Arg_GetString(args, 0))); }

QZ_BUILTIN(F_filename_path) {
  const char* path = Arg_GetString(args, 0);
  char* part = Support_ExtractFilePath(path, true);
  std::string folder = part;
  MemoryManager_Free(part);
  // A bare name such as "a.txt" has no folder part, so the folder where that file exists is used,
  // if there is one.
  if (folder.empty()) {
    folder = ExistingFolder(path, true);
    if (!folder.empty() && !IsSeparator(folder.back())) folder += '/';
  }
  RValue_SetString(&result, folder.c_str());
}

QZ_BUILTIN(F_filename_dir) {
  const char* path = Arg_GetString(args, 0);
  char* part = Support_ExtractFilePath(path, false);
  std::string folder = part;
  MemoryManager_Free(part);
  if (folder.empty()) folder = ExistingFolder(path, false);
  // The length test keeps a root "/" from becoming empty.
  if (folder.size() > 1 && IsSeparator(folder.back())) folder.pop_back();
  RValue_SetString(&result, folder.c_str());
}

QZ_BUILTIN(F_filename_drive) { SetOwnedText(result, Filename_Drive(Arg_GetString(args, 0))); }

// The extension of the name part: a dot in a folder name is no extension.
QZ_BUILTIN(F_filename_ext) { SetOwnedText(result, Filename_Ext(Arg_GetString(args, 0))); }

QZ_BUILTIN(F_filename_change_ext) {
  const std::string path = Arg_GetString(args, 0);
  const std::string extension = Arg_GetString(args, 1);
  const size_t separator = path.find_last_of("/\\");
  const size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  const size_t dot = path.rfind('.');
  std::string changed;
  // The dot must lie in the name part. "a/b.txt" with ".png" has its dot at 3 and its name at 2,
  // giving "a/b.png"; in "a.b/c" the dot at 1 lies before the name at 4, so "ini" is appended as
  // "a.b/c.ini". An old extension goes together with its dot, so the new one must bring its own.
  if (dot != std::string::npos && dot >= nameStart)
    changed = path.substr(0, dot) + extension;
  else if (!extension.empty() && extension[0] != '.')
    changed = path + "." + extension;
  else
    changed = path + extension;
  RValue_SetString(&result, changed.c_str());
}

// --- the command line and the environment ---

QZ_BUILTIN(F_parameter_count) { SetSystemReal(result, CommandLine_GetParameterCount()); }

QZ_BUILTIN(F_parameter_string) {
  const int32_t index = Arg_GetInt32(args, 0);
  // The range is checked before the lookup, and an index outside it gives "".
  const char* parameter =
      index >= 0 && index < CommandLine_GetParameterCount() ? CommandLine_GetParameter(index) : nullptr;
  RValue_SetString(&result, parameter ? parameter : "");
}

QZ_BUILTIN(F_environment_get_variable) { SetOwnedText(result, Support_GetEnv(Arg_GetString(args, 0))); }

const CBuiltinDef kSystem[] = {
    {"file_exists", F_file_exists, 1},
    {"file_delete", F_file_delete, 1},
    {"file_rename", F_file_rename, 2},
    {"file_copy", F_file_copy, 2},
    {"directory_exists", F_directory_exists, 1},
    {"directory_create", F_directory_create, 1},
    {"directory_destroy", F_directory_destroy, 1},
    {"file_find_first", F_file_find_first, 2},
    {"file_find_next", F_file_find_next, 0},
    {"file_find_close", F_file_find_close, 0},
    {"file_attributes", F_file_attributes, 2},
    {"filename_name", F_filename_name, 1},
    {"filename_path", F_filename_path, 1},
    {"filename_dir", F_filename_dir, 1},
    {"filename_drive", F_filename_drive, 1},
    {"filename_ext", F_filename_ext, 1},
    {"filename_change_ext", F_filename_change_ext, 2},
    {"parameter_count", F_parameter_count, 0},
    {"parameter_string", F_parameter_string, 1},
    {"environment_get_variable", F_environment_get_variable, 1},
};

}  // namespace

CBuiltinGroup FileBuiltins_System() { return Function_MakeGroup(kSystem); }

// Replacing the whole object clears the names, the cursor and the found flag together, so a
// following file_find_next gives "".
void FileFind_Reset() { s_search = FileSearch{}; }
