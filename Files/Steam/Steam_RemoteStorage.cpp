// Cloud files: direct calls on the remote-storage interface by file name;
// files the runner writes are synced to every platform.
#include <cstdio>
#include <cstring>
#include <vector>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/IO/IO_File.h"
#include "Files/Steam/Steam_Builtins.h"
#include "Files/Steam/Steam_Main.h"
#include "Files/Steam/Steam_Modules.h"

namespace {

// Answers the game's cloud-file calls by handing file names to the remote-storage interface, which
// Storage() looks up afresh on every use. Without that interface the builtins answer 0 or empty
// text. Reading and writing finish within the call, and both write builtins end in WriteCloudFile.
// Sharing alone is asynchronous: its outcome arrives later in CFileShareResultHandler, which only
// logs it.
constexpr int32_t kAllPlatforms = -1;

ISteamRemoteStorage* Storage() { return Steam_Interfaces().remoteStorage; }

// Never armed: the publish result this module would have handled.
class RemoteStorageCallbacks : public CSteamCallResult {
 public:
  RemoteStorageCallbacks() : CSteamCallResult(1309) {}

 protected:
  // True tells Run to delete the record.
  bool Handle(void*, bool) override { return true; }
};

// Created for one share and owned by nobody: it frees itself after its result, or goes with
// FreeAll when the library closes.
class CFileShareResultHandler : public CSteamCallResult {
 public:
  CFileShareResultHandler() : CSteamCallResult(1307) {}

 protected:
  bool Handle(void* data, bool ioFailure) override {
    const auto* r = static_cast<const RemoteStorageFileShareResult_t*>(data);
    // The I/O failure is tested first, so the result data is read only when the call itself came
    // through.
    if (ioFailure) g_DebugConsole->Output("File share failed : IO Failure\n");
    else if (r->result != 1) g_DebugConsole->Output("File share failed with error: %d\n", r->result);
    else g_DebugConsole->Output("File share success\n");
    return true;
  }
};

// Also sits in the list of live call records, so the module's shutdown must delete it before
// FreeAll runs; otherwise it would be freed twice.
RemoteStorageCallbacks* s_publish = nullptr;

// Forgets, writes, and on success syncs the file everywhere.
bool WriteCloudFile(const char* name, const void* bytes, int32_t size) {
  ISteamRemoteStorage* storage = Storage();
  if (!storage) return false;
  // Happens before the write is known to succeed, so a failed write still leaves the file
  // forgotten.
  storage->FileForget(name);
  if (!storage->FileWrite(name, bytes, size)) return false;
  // Sets every platform bit, since -1 is all ones. Its answer is not looked at: the write alone
  // decides the result.
  storage->SetSyncPlatforms(name, kAllPlatforms);
  return true;
}

// A name's path in the save area, else at the read location; false when in neither.
bool FindLocalFile(const char* name, char* path, int capacity) {
  // The save area wins when both places have the file. If its path can't be resolved, the read
  // location is still tried.
  if (File_ExistsInSaveArea(name) && File_ResolveSavePath(path, capacity, name)) return true;
  return File_ExistsAtReadPath(name) && File_ResolveReadPath(path, capacity, name);
}

// The query is a pointer to an interface method, so one body serves the exists, persisted and
// delete builtins; a missing interface gives 0.
void SetFlag(RValue& result, bool (ISteamRemoteStorage::*query)(const char*), const char* name) {
  ISteamRemoteStorage* storage = Storage();
  RValue_SetReal(&result, storage && (storage->*query)(name) ? 1 : 0);
}

}  // namespace

void Steam_RemoteStorage_Init() { s_publish = new RemoteStorageCallbacks; }

void Steam_RemoteStorage_Shutdown() {
  delete s_publish;  // unregisters itself when armed
  s_publish = nullptr;
}

QZ_BUILTIN(F_steam_is_cloud_enabled_for_app) {
  RValue_SetReal(&result, Storage() && Storage()->IsCloudEnabledForApp() ? 1 : 0);
}

QZ_BUILTIN(F_steam_is_cloud_enabled_for_account) {
  RValue_SetReal(&result, Storage() && Storage()->IsCloudEnabledForAccount() ? 1 : 0);
}

QZ_BUILTIN(F_steam_get_quota_total) {
  // Both start at 0, so the answer is 0 when there is no interface to fill them.
  int32_t total = 0, available = 0;
  if (Storage()) Storage()->GetQuota(&total, &available);
  RValue_SetReal(&result, total);
}

QZ_BUILTIN(F_steam_get_quota_free) {
  int32_t total = 0, available = 0;
  if (Storage()) Storage()->GetQuota(&total, &available);
  RValue_SetReal(&result, available);
}

QZ_BUILTIN(F_steam_file_exists) { SetFlag(result, &ISteamRemoteStorage::FileExists, Arg_GetString(args, 0)); }
QZ_BUILTIN(F_steam_file_persisted) { SetFlag(result, &ISteamRemoteStorage::FilePersisted, Arg_GetString(args, 0)); }
QZ_BUILTIN(F_steam_file_delete) { SetFlag(result, &ISteamRemoteStorage::FileDelete, Arg_GetString(args, 0)); }

QZ_BUILTIN(F_steam_file_size) {
  const char* name = Arg_GetString(args, 0);
  RValue_SetReal(&result, Storage() ? Storage()->GetFileSize(name) : 0);
}

QZ_BUILTIN(F_steam_file_read) {
  const char* name = Arg_GetString(args, 0);
  // Set first, so each early return below answers with empty text.
  RValue_SetString(&result, "");
  ISteamRemoteStorage* storage = Storage();
  if (!storage) return;
  if (!storage->FileExists(name)) {
    g_DebugConsole->Output("File read failed: file does not exist\n");
    return;
  }
  const int32_t size = storage->GetFileSize(name);
  if (size <= 0) return;
  // One byte more than the file for the terminator: a 5-byte file gets a 6-byte block with the
  // zero at index 5. The result is passed on as a C string, so text after a zero byte in the file
  // is lost.
  std::vector<char> block(static_cast<size_t>(size) + 1);
  if (storage->FileRead(name, block.data(), size) != size) return;
  block[static_cast<size_t>(size)] = '\0';
  RValue_SetString(&result, block.data());
}

// The size is cut to the text's bytes; a negative one writes nothing.
QZ_BUILTIN(F_steam_file_write) {
  const char* name = Arg_GetString(args, 0);
  const char* data = Arg_GetString(args, 1);
  int32_t size = Arg_GetInt32(args, 2);
  const size_t length = std::strlen(data);
  // Must come before the cast below: -1 as size_t is huge and would be cut to the whole text
  // instead of refused. With "hello", size 10 writes 5 bytes and size 3 writes "hel".
  if (size < 0) return RValue_SetReal(&result, 0);
  if (static_cast<size_t>(size) > length) size = static_cast<int32_t>(length);
  RValue_SetReal(&result, WriteCloudFile(name, data, size) ? 1 : 0);
}

QZ_BUILTIN(F_steam_file_write_file) {
  const char* cloudName = Arg_GetString(args, 0);
  const char* localName = Arg_GetString(args, 1);
  RValue_SetReal(&result, 0);
  char path[FILE_BUILTIN_PATH_CAPACITY];
  if (!FindLocalFile(localName, path, sizeof path)) {
    g_DebugConsole->Output("Failed to find local file %s\n", localName);
    return;
  }
  std::FILE* file = File_OpenUTF8(path, "rb");
  if (!file) {
    g_DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", path);
    return;
  }
  std::fseek(file, 0, SEEK_END);
  const long length = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  // A failed ftell gives -1 and an empty block here, and is refused after the file is closed.
  std::vector<char> block(length > 0 ? static_cast<size_t>(length) : 0);
  const size_t read = block.empty() ? 0 : std::fread(block.data(), 1, block.size(), file);
  std::fclose(file);
  // The interface takes a 32-bit size, and a short read must not replace the cloud copy with part
  // of the file. An empty file passes, with 0 equal to 0, and is written as 0 bytes.
  if (length < 0 || length > INT32_MAX || read != block.size()) return;
  RValue_SetReal(&result, WriteCloudFile(cloudName, block.data(), static_cast<int32_t>(block.size())) ? 1 : 0);
}

QZ_BUILTIN(F_steam_file_share) {
  const char* name = Arg_GetString(args, 0);
  RValue_SetReal(&result, 0);
  ISteamRemoteStorage* storage = Storage();
  if (!Steam_LoggedOn()) {
    g_DebugConsole->Output("File share failed: must be logged on\n");
    return;
  }
  if (!storage || !storage->FileExists(name)) {
    g_DebugConsole->Output("File share failed: \"%s\" does not exist, must write first\n", name);
    return;
  }
  g_DebugConsole->Output("Uploading %s to cloud...\n", name);
  (new CFileShareResultHandler)->Arm(storage->FileShare(name));
  // Says only that the upload was requested; success or failure shows up later in the console.
  RValue_SetReal(&result, 1);
}
