// Analytics, cloud saving and input playback: nothing is sent or stored
// on this platform, but the arguments are checked and the cloud builtins
// answer the request id counter as it stands.
#include <cstdio>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Function/Kivo_Functions_Groups.h"
#include "Files/IO/IO_File.h"
#include "Files/IO/IO_Recorder.h"
#include "Files/Networking/Async_Event.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {


// Only the kind RVK_REAL passes, so a number held under another kind is refused as malformed.
bool IsReal(const RValue& v) { return RValue_Kind(&v) == RVK_REAL; }

QZ_BUILTIN(F_AnalyticsEvent) {}

QZ_BUILTIN(F_AnalyticsEventExt) {
  // Pairs start at index 1; args[0] is not checked. With argc 4 the pair (1, 2) is tested, then i
  // = 3 has no partner because 4 >= argc, and the error is raised. With argc 1 the loop does not
  // run.
  for (int i = 1; i < argc; i += 2) {
    if (!RValue_IsString(&args[i]) || i + 1 >= argc || !IsReal(args[i + 1])) {
      RuntimeError_Show("malformed analytics parameter must be string, number pair");
      return;
    }
  }
}

// Both cloud saves take two strings.
bool CloudArguments(int argc, RValue* args) {
  // On false the error has already been raised, so callers just return with the 0 they stored
  // beforehand.
  if (argc != 2) {
    RuntimeError_Show("Illegal argument count");
    return false;
  }
  if (!RValue_IsString(&args[0]) || !RValue_IsString(&args[1])) {
    RuntimeError_Show("Illegal argument type");
    return false;
  }
  return true;
}

QZ_BUILTIN(F_CloudFileSave) {
  RValue_SetReal(&result, 0);
  if (!CloudArguments(argc, args)) return;
  const char* name = Arg_GetString(args, 0);
  char path[FILE_BUILTIN_PATH_CAPACITY] = "";
  // The save area is tried before the read path, so a saved file wins over one of the same name
  // there. Each side must both exist and resolve; if the saved one fails to resolve, the read path
  // still gets its turn.
  if (!(File_ExistsInSaveArea(name) && File_ResolveSavePath(path, FILE_BUILTIN_PATH_CAPACITY, name)) &&
      !(File_ExistsAtReadPath(name) && File_ResolveReadPath(path, FILE_BUILTIN_PATH_CAPACITY, name))) {
    g_DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", name);
    return;
  }
  // Opening only proves the file can be read; its contents are not used.
  std::FILE* file = File_OpenUTF8(path, "rb");
  if (!file) {
    g_DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", path);
    return;
  }
  std::fclose(file);  // no cloud takes it on this platform
  // The counter is read, not advanced, so two calls with no other request between them answer the
  // same id.
  RValue_SetReal(&result, g_AsyncRequestId);
}

QZ_BUILTIN(F_CloudStringSave) {
  RValue_SetReal(&result, 0);
  // Only the count and the types matter here; the text of the two strings is not examined.
  if (CloudArguments(argc, args)) RValue_SetReal(&result, g_AsyncRequestId);
}

QZ_BUILTIN(F_CloudSynchronise) { RValue_SetReal(&result, g_AsyncRequestId); }

QZ_BUILTIN(F_InputPlayback) {
  // Loading comes first so that playback starts from the file just named.
  IO_LoadInputPlayback(Arg_GetString(args, 0));
  IO_StartPlayback();
}
QZ_BUILTIN(F_RecordInputPlayback) { IO_StartRecording(Arg_GetInt32(args, 0)); }
QZ_BUILTIN(F_SaveInputPlayback) { IO_SaveRecording(Arg_GetString(args, 0)); }

const CBuiltinDef kServiceRows[] = {
    {"analytics_event", F_AnalyticsEvent, 1},
    {"analytics_event_ext", F_AnalyticsEventExt, -1},
    {"cloud_file_save", F_CloudFileSave, 2},
    {"cloud_string_save", F_CloudStringSave, 2},
    {"cloud_synchronise", F_CloudSynchronise, 0},
    {"vpk_input_playback", F_InputPlayback, 1},
    {"vpk_record_input_playback", F_RecordInputPlayback, 1},
    {"vpk_save_input_playback", F_SaveInputPlayback, 1},
};

}  // namespace

CBuiltinGroup KivoBuiltins_Services() { return Function_MakeGroup(kServiceRows); }
