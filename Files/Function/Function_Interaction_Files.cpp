// The open and save dialogs through the dialog back ends: the filter text
// ("description|patterns|..."), a default name cut to the 260-byte result,
// a starting folder and a title; the save dialog proposes the first
// pattern's extension. A chosen path goes on the read or the write allow
// list, so that the file builtins may use it outside the save area; the
// working folder is the same afterwards.
#include <cstring>
#include <string>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/Function/Function_Interaction_Groups.h"
#include "Files/IO/IO_File.h"
#include "Files/IO/IO_Main.h"
#include "Files/Support/StringList.h"
#include "Linux/Linux_InputDialogs.h"
#include "Linux/Linux_Paths.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

constexpr size_t kResultBytes = 260;  // with the terminator

struct CFileDialog {
  bool save;
  const char* filter;
  const char* defaultName;
  const char* folder;  // null for none
  const char* title;   // null for none
};

// At most max bytes of the text, never inside a character.
std::string CutText(const char* text, size_t max) {
  size_t length = std::strlen(text);
  if (length <= max) return text;
  length = max;
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  return std::string(text, length);
}

std::vector<CFileFilter> Filters(const std::string& filter) {
  std::vector<CFileFilter> filters;
  size_t start = 0;
  while (start < filter.size()) {
    const size_t bar = filter.find('|', start);
    if (bar == std::string::npos) break;  // a description without patterns offers nothing
    size_t end = filter.find('|', bar + 1);
    if (end == std::string::npos) end = filter.size();
    filters.push_back({filter.substr(start, bar - start), filter.substr(bar + 1, end - bar - 1)});
    start = end + 1;
  }
  return filters;
}

// The path as the system's dialog would return it, with the proposed
// extension added to a name typed without one.
std::string Finished(const CFileDialog& d, std::string path) {
  if (!d.save) return path;
  const std::string extension = Dialog_DefaultExtension(d.filter);
  const size_t slash = path.rfind('/');
  const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  if (!extension.empty() && !name.empty() && name.find('.') == std::string::npos) path += "." + extension;
  return path;
}

// The chosen path, or "" when the dialog was cancelled or the path does
// not fit the result.
std::string Choose(const CFileDialog& d) {
  CInputDialogRequest request;
  request.kind = d.save ? INPUT_DIALOG_SAVE_FILE : INPUT_DIALOG_OPEN_FILE;
  request.caption = d.title ? d.title : "";
  request.defaultText = CutText(d.defaultName ? d.defaultName : "", kResultBytes - 1);
  request.filters = Filters(d.filter ? d.filter : "");
  request.folder = d.folder ? d.folder : "";
  char* working = GetWorkingDirectory();
  const CInputDialogAnswer answer = InputDialogs_Get()->Ask(request);
  SetWorkingDirectory(working);
  QZ_FREE(working);
  if (!answer.confirmed || answer.text.empty()) return "";
  const std::string path = Finished(d, answer.text);
  return path.size() < kResultBytes ? path : "";
}

void Run(RValue& result, const CFileDialog& d) {
  const std::string path = Choose(d);
  if (!path.empty()) StringList_Push(d.save ? &g_SaveAllowList : &g_ReadAllowList, path.c_str(), 0);
  RValue_SetString(&result, path.c_str());
  IO_Clear();
}

QZ_BUILTIN(F_get_open_filename) {
  Run(result, {false, Arg_GetString(args, 0), Arg_GetString(args, 1), nullptr, nullptr});
}
QZ_BUILTIN(F_get_save_filename) {
  Run(result, {true, Arg_GetString(args, 0), Arg_GetString(args, 1), nullptr, nullptr});
}
QZ_BUILTIN(F_get_open_filename_ext) {
  Run(result, {false, Arg_GetString(args, 0), Arg_GetString(args, 1), Arg_GetString(args, 2), Arg_GetString(args, 3)});
}
QZ_BUILTIN(F_get_save_filename_ext) {
  Run(result, {true, Arg_GetString(args, 0), Arg_GetString(args, 1), Arg_GetString(args, 2), Arg_GetString(args, 3)});
}

const CBuiltinDef kFileRows[] = {
    {"get_open_filename", F_get_open_filename, 2},
    {"get_save_filename", F_get_save_filename, 2},
    {"get_open_filename_ext", F_get_open_filename_ext, 4},
    {"get_save_filename_ext", F_get_save_filename_ext, 4},
};

}  // namespace

CBuiltinGroup InteractionBuiltins_Files() { return Function_MakeGroup(kFileRows); }

// What follows the first "." after the first "|", up to the next "|" or
// ";" (the system's dialog appends no more than the first pattern's
// extension); "" when there is no such ".". A first pattern without one
// leaves the "." of a later pattern.
std::string Dialog_DefaultExtension(const char* filter) {
  const std::string text = filter ? filter : "";
  const size_t bar = text.find('|');
  if (bar == std::string::npos) return "";
  const size_t dot = text.find('.', bar + 1);
  if (dot == std::string::npos) return "";
  const size_t stop = text.find_first_of("|;", dot + 1);
  return text.substr(dot + 1, (stop == std::string::npos ? text.size() : stop) - dot - 1);
}

