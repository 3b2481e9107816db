// Fuzz target: any bytes as the text of an INI file, of both JSON families
// and of a CSV file. Nothing may crash or trip a sanitizer; a text that does
// not parse simply gives nothing.
#include <json-c/json.h>

#include <cstdint>
#include <string>

#include "Files/Code/RValue.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/DS/DS_Registry.h"
#include "Files/GC/GC.h"
#include "Files/IO/JSON/IO_JSON.h"
#include "Files/IO/JSON/IO_JSON_Map.h"
#include "Files/Runner/Runner_Hooks.h"
#include "Files/Support/Formats/IniFile.h"
#include "Files/Support/Formats/Support_CSV.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

DummyConsole s_quiet;

void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  Console_SetDebug(&s_quiet);
  Console_SetTrace(&s_quiet);
  Console_SetOutput(&s_quiet);
  GC_SetMultithreaded(false);
  GC_SetEnabled(true);
}

// Parses, saves and parses the save again.
void Ini(const std::string& text) {
  IniFile ini = IniFile::FromText(text.c_str());
  ini.WriteString("fuzz", "key", text.c_str());
  const std::string saved = ini.Save();
  IniFile again = IniFile::FromText(saved.c_str());
  (void)again.ReadInt("fuzz", "key", 0);
}

// Both families, each written back as text; json_parse's own reader
// accepts what the library's path accepts.
void Json(const std::string& text) {
  const int32_t map = JSON_DecodeToMap(text.c_str(), -1);
  char* encoded = nullptr;
  JSON_EncodeMap(map, &encoded);
  MemoryManager_Free(encoded);
  json_object* json = JSON_Parse(text.c_str());
  ScopedRValue read;
  if (JSON_ParseToValue(read.value(), text.c_str()) != (json != nullptr)) __builtin_trap();
  if (json) {
    ScopedRValue value;
    JSON_ToValue(value.value(), json);
    json_object_put(json);
    json_object* back = JSON_FromValue(value.value());
    (void)JSON_ToText(back);
    json_object_put(back);
  }
}

void TearDown() {
  DS_FreeAll();
  GC_FreeAll();
}

}  // namespace

// Every hook the runner's layers reach upward through, as the game's start-up does.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Runner_InstallHooks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetUpOnce();
  const std::string text(reinterpret_cast<const char*>(data), size);
  Ini(text);
  Json(text);
  (void)Support_CSVToGrid(text.data(), int64_t(text.size()));
  TearDown();
  return 0;
}
