// The builtins that turn text or files into data and back: JSON of ds_maps
// and of script values, CSV files into ds_grids, zip archives into the
// save area.
#include <json-c/json.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Function/Function_File_Groups.h"
#include "Files/IO/IO_File.h"
#include "Files/IO/JSON/IO_JSON.h"
#include "Files/IO/JSON/IO_JSON_Map.h"
#include "Files/Run/Run_Unzip.h"
#include "Files/Support/Formats/Support_CSV.h"

namespace {

// --- JSON of ds_maps ---

QZ_BUILTIN(F_json_encode) {
  // Set first, so an index without a map answers an empty string.
  RValue_SetString(&result, "");
  const int32_t index = Arg_GetInt32(args, 0);
  // Taken before the lookup and held to the end of the function, so the map stays locked while it
  // is found and walked.
  DSLockScope lock;
  const CDS_Map* map = g_DSMaps.Get(index);
  if (!map) return;
  json_object* json = JSON_FromMap(map);
  RValue_SetString(&result, JSON_ToText(json).c_str());
  // Drops the reference held here, which is possible because the result has already been set from
  // the text.
  json_object_put(json);
}

// The text json_decode parses: an object as it is; an array, or any other
// text as one escaped string, under the key "default".
std::string DecodableText(const char* text) {
  // Skips a UTF-8 byte order mark. strncmp stops at the terminator, so a text shorter than three
  // bytes is not read past its end.
  if (std::strncmp(text, "\xEF\xBB\xBF", 3) == 0) text += 3;
  const char* first = text;
  while (*first && std::isspace(static_cast<unsigned char>(*first))) ++first;
  const char* last = first + std::strlen(first);
  while (last > first && std::isspace(static_cast<unsigned char>(last[-1]))) --last;
  // Only the outermost non-blank characters are looked at. A text such as {oops} therefore counts
  // as an object here and is left for the parser to reject. The test last > first keeps last[-1]
  // off an empty or blank text.
  const bool object = last > first && *first == '{' && last[-1] == '}';
  const bool array = last > first && *first == '[' && last[-1] == ']';
  if (object) return text;
  // For example [1,2] becomes { "default" : [1,2] }, so the parser still sees an object at the
  // top.
  if (array) return std::string("{ \"default\" : ") + text + " }";
  std::string wrapped = "{ \"default\" : ";
  JSON_AppendQuoted(&wrapped, text, std::strlen(text));
  return wrapped + " }";
}

// The text as the one string of "default".
std::string WrappedAsString(const char* text) {
  if (std::strncmp(text, "\xEF\xBB\xBF", 3) == 0) text += 3;
  std::string wrapped = "{ \"default\" : ";
  JSON_AppendQuoted(&wrapped, text, std::strlen(text));
  return wrapped + " }";
}

// Answers the id of a new map, or -1 when no object could be parsed. A text that only looked like
// an object or array gets a second try as a plain string, so it ends up under "default" instead of
// failing.
QZ_BUILTIN(F_json_decode) {
  RValue_SetReal(&result, -1);
  std::string source;
  if (RValue_Kind(&args[0]) == RVK_STRING) {
    const char* text = RValue_GetCString(&args[0]);
    if (!text) return;
    source = text;
  } else {
    // A number is wrapped as a string with two decimals: 5 gives "5.00". The largest double needs
    // 309 digits before the point, which fits with the wrapper in 512 bytes.
    char number[512];
    std::snprintf(number, sizeof number, "{ \"default\" : \"%.2f\" }", Arg_GetReal(args, 0));
    source = number;
  }
  json_object* json = JSON_Parse(DecodableText(source.c_str()).c_str());
  // json-c reports a null object as json_type_null and json_object_put accepts null, so a null
  // json takes this path without a test of its own.
  if (json_object_get_type(json) != json_type_object) {
    json_object_put(json);
    json = JSON_Parse(WrappedAsString(source.c_str()).c_str());
  }
  if (json_object_get_type(json) == json_type_object) RValue_SetReal(&result, JSON_ObjectToNewMap(json));
  json_object_put(json);
}

// --- JSON of script values ---

QZ_BUILTIN(F_json_stringify) {
  if (argc < 1) {
    RuntimeError_ShowText("json_stringify expects a parameter");
    return;
  }
  RValue_SetString(&result, JSON_TextOfValue(&args[0]).c_str());
}

QZ_BUILTIN(F_json_parse) {
  if (argc < 1 || RValue_Kind(&args[0]) != RVK_STRING) {
    RuntimeError_ShowText("json_parse : expects a string argument");
    return;
  }
  // Set before parsing, so a parse that fails without writing a value answers undefined.
  RValue_SetUndefined(&result);
  if (!JSON_ParseToValue(&result, RValue_GetCString(&args[0]))) RuntimeError_ShowText("JSON parse error");
}

// --- files into data ---

QZ_BUILTIN(F_zip_unzip) {
  RValue_SetReal(&result, 0);
  const char* archive = Arg_GetString(args, 0);
  const char* destination = Arg_GetString(args, 1);
  char archivePath[FILE_BUILTIN_PATH_CAPACITY], destinationPath[FILE_BUILTIN_PATH_CAPACITY];
  // FileBuiltins_FindPath leaves the path empty when the archive is nowhere; the save path then
  // takes its place, so the unzip step is given a named file to fail on.
  if (FileBuiltins_FindPath(archive, archivePath) == FileFound::Nowhere)
    File_ResolveSavePath(archivePath, sizeof archivePath, archive);
  File_ResolveSavePath(destinationPath, sizeof destinationPath, destination);
  RValue_SetReal(&result, Command_UnzipFile(archivePath, destinationPath));
}

// A non-string argument is an error and answers -1. A string value with a null text is loaded as
// the empty name.
QZ_BUILTIN(F_load_csv) {
  RValue_SetReal(&result, -1);
  if (RValue_Kind(&args[0]) != RVK_STRING) {
    RuntimeError_ShowText("load_csv - parameter should be a filename");
    return;
  }
  const char* name = RValue_GetCString(&args[0]);
  RValue_SetReal(&result, Support_LoadCSV(name ? name : ""));
}

const CBuiltinDef kFormats[] = {
    {"json_encode", F_json_encode, 1},
    {"json_decode", F_json_decode, 1},
    {"json_stringify", F_json_stringify, 1},
    {"json_parse", F_json_parse, 1},
    {"zip_unzip", F_zip_unzip, 2},
    {"load_csv", F_load_csv, 1},
};

}  // namespace

CBuiltinGroup FileBuiltins_Formats() { return Function_MakeGroup(kFormats); }
