// A stand-in client library for the Steam layer's tests: it exports the
// flat entry points, serves the interfaces from a JSON script named by
// QUILLORY_FAKE_STEAM_SCRIPT and appends every call with its arguments, one
// line each, to the file QUILLORY_FAKE_STEAM_LOG names.
//
// The script (every key optional): "init_safe", "missing_interfaces" (version
// texts), "logged_on", "steam_id", "app_id", "persona", "friends" (persona
// names by decimal id), "pending_users" (ids whose data must be fetched),
// "achievements" (name: unlocked), "stats_int", "stats_float", "store_refusals",
// "boards" (name: {"entries": [{"user", "rank", "score", "details"}] or
// "generate": n}), "upload_changed", "io_failures" (method: how many of its
// first call results fail), "files" (name: text), "quota" [total, free],
// "items" (id: {"state", "folder", "size", "title", "downloaded", "total"}),
// "subscribed" (ids), "query_results" (detail objects), "update_progress"
// [status, processed, total], "warning" (a text the hook gets at once),
// "steps": one list per SteamAPI_RunCallbacks call of callbacks to deliver
// ({"callback": id, fields...}). Call results made before a RunCallbacks call
// are delivered in it.
#include <json-c/json.h>

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Files/Steam/Steam_Api.h"

// C linkage keeps the names unmangled, so they can be looked up by their plain text, and default
// visibility exports them even if the library is built with hidden symbols.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// This holds the one owned reference to the script. Whatever Get returns is borrowed from it and
// ends with it.
json_object* g_script = nullptr;
// Counts the SteamAPI_RunCallbacks calls since the script was loaded and picks the entry of
// "steps" to play, so the first call plays entry 0.
int g_runs = 0;
// Starts at 1 because Steam uses 0 for an invalid call.
SteamAPICall_t g_nextCall = 1;
// LoadScript does not set this back, so query handles keep rising for as long as the library stays
// loaded.
UGCQueryHandle_t g_nextQuery = 500;
int g_storeRefusals = 0;
// The failures still to hand out, by method name; Call counts them down.
std::map<std::string, int> g_ioFailures;
// Kept in the order of registration, which is also the order of delivery. The records belong to
// the caller and must outlive their registration.
std::vector<std::pair<int32_t, CSteamCallbackBase*>> g_callbacks;
// The armed call results. A handle has one target, and the entry is removed just before its result
// is delivered.
std::map<SteamAPICall_t, CSteamCallbackBase*> g_callResults;
// A result on its way. The deliver function hides the result's type, so calls of different kinds
// can wait in one queue; ioFailure is settled when the call is made, not when it is delivered.
struct PendingCall {
  SteamAPICall_t handle;
  std::function<void(CSteamCallbackBase*, bool, SteamAPICall_t)> deliver;
  bool ioFailure;
};
std::vector<PendingCall> g_pending;
// The cloud's files, held in memory only. The script supplies the first ones; FileWrite and
// FileDelete then change the set.
std::map<std::string, std::string> g_files;
std::map<std::string, std::string> g_boardNames;  // by handle text
SteamWarningHook g_hook = nullptr;

// The format attribute makes the compiler check each call's arguments against its format, which is
// why 64-bit values are printed with PRIu64.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) {
  // Looked up for every line, so a test can point the log elsewhere while the library stays
  // loaded. Without a path the call goes unlogged and still works.
  const char* path = std::getenv("QUILLORY_FAKE_STEAM_LOG");
  if (!path) return;
  // Opened for appending and closed again for each line, so a test can read or empty the file
  // between two calls.
  std::FILE* f = std::fopen(path, "a");
  if (!f) return;
  va_list list;
  va_start(list, format);
  std::vfprintf(f, format, list);
  va_end(list);
  std::fputc('\n', f);
  std::fclose(f);
}

// A null object means the root of the script, not "nothing there", so a caller for which a missing
// object matters has to check it first. The result is null for an absent key, for a key set to
// JSON null and when no script is loaded; the helpers below then give their default.
json_object* Get(const char* key, json_object* from = nullptr) {
  json_object* value = nullptr;
  json_object* object = from ? from : g_script;
  return object && json_object_object_get_ex(object, key, &value) ? value : nullptr;
}
// Read as 64 bits, since Steam ids do not fit in 32.
int64_t Int(const char* key, int64_t otherwise, json_object* from = nullptr) {
  json_object* v = Get(key, from);
  return v ? json_object_get_int64(v) : otherwise;
}
double Real(const char* key, double otherwise, json_object* from = nullptr) {
  json_object* v = Get(key, from);
  return v ? json_object_get_double(v) : otherwise;
}
bool Bool(const char* key, bool otherwise, json_object* from = nullptr) {
  json_object* v = Get(key, from);
  return v ? json_object_get_boolean(v) : otherwise;
}
// The text belongs to the script and lasts only until the script is replaced or freed.
const char* Str(const char* key, const char* otherwise, json_object* from = nullptr) {
  json_object* v = Get(key, from);
  return v ? json_object_get_string(v) : otherwise;
}
std::string IdText(uint64_t id) { return std::to_string(id); }

void LoadScript() {
  // The old tree is freed before the pointer is overwritten, so each start begins with a script of
  // its own.
  if (g_script) json_object_put(g_script);
  const char* path = std::getenv("QUILLORY_FAKE_STEAM_SCRIPT");
  // A missing or malformed file gives null, and the client then runs on its defaults.
  g_script = path ? json_object_from_file(path) : nullptr;
  g_runs = 0;
  g_nextCall = 1;
  // Has to follow the loading above, because Int reads from g_script.
  g_storeRefusals = static_cast<int>(Int("store_refusals", 0));
  g_ioFailures.clear();
  if (json_object* io = Get("io_failures")) {
    json_object_object_foreach(io, key, value) g_ioFailures[key] = json_object_get_int(value);
  }
  g_files.clear();
  if (json_object* files = Get("files")) {
    json_object_object_foreach(files, key, value) g_files[key] = json_object_get_string(value);
  }
  // Records registered before this start belong to the caller and may be gone, so they are
  // forgotten without being touched.
  g_callbacks.clear();
  g_callResults.clear();
  g_pending.clear();
  g_hook = nullptr;
}

// A call result of a method: handed out now, delivered at the next run.
template <class Result>
SteamAPICall_t Call(const char* method, std::function<Result()> make) {
  const SteamAPICall_t handle = g_nextCall++;
  bool io = false;
  // With "io_failures": {"SubscribeItem": 1} the first SubscribeItem call is marked as failed and
  // the second goes through. Methods not named never fail this way.
  auto found = g_ioFailures.find(method);
  if (found != g_ioFailures.end() && found->second > 0) {
    --found->second;
    io = true;
  }
  // The result is built when it is delivered, not now, so what make does, such as recording a
  // board's name, also waits until then. make is captured by value because the caller has returned
  // by that time.
  g_pending.push_back({handle, [make](CSteamCallbackBase* target, bool failure, SteamAPICall_t call) {
                         Result result = make();
                         target->Run(&result, failure, call);
                       }, io});
  // Follows the method's own line in the log and ties the handle to it; "deliver call" later shows
  // the same number.
  Log("  -> call %" PRIu64, handle);
  return handle;
}

// ---- interfaces ----

class FakeUser : public ISteamUser {
 public:
  bool BLoggedOn() override { Log("BLoggedOn()"); return Bool("logged_on", true); }
  // The default id has 1 in its low 32 bits, so its account id is 1.
  uint64_t GetSteamID() override { Log("GetSteamID()"); return static_cast<uint64_t>(Int("steam_id", 76561197960265729LL)); }
};

// The id's decimal text is the key in "friends"; an id that is not found there is called
// "Unknown".
const char* FriendName(uint64_t id) { return Str(IdText(id).c_str(), "Unknown", Get("friends")); }

class FakeFriends : public ISteamFriends {
 public:
  const char* GetPersonaName() override { Log("GetPersonaName()"); return Str("persona", "Player"); }
  const char* GetFriendPersonaName(uint64_t id) override {
    Log("GetFriendPersonaName(%" PRIu64 ")", id);
    return FriendName(id);
  }
  void ActivateGameOverlay(const char* dialog) override { Log("ActivateGameOverlay(%s)", dialog); }
  void ActivateGameOverlayToUser(const char* dialog, uint64_t id) override {
    Log("ActivateGameOverlayToUser(%s, %" PRIu64 ")", dialog, id);
  }
  void ActivateGameOverlayToWebPage(const char* url) override { Log("ActivateGameOverlayToWebPage(%s)", url); }
  void ActivateGameOverlayToStore(uint32_t app, int32_t flag) override {
    Log("ActivateGameOverlayToStore(%u, %d)", app, flag);
  }
  // True tells the caller that the user's data has yet to arrive, false that the name can be read
  // at once. An id in "pending_users" gives true on every call, as nothing takes it off the list.
  bool RequestUserInformation(uint64_t id, bool nameOnly) override {
    Log("RequestUserInformation(%" PRIu64 ", %d)", id, nameOnly ? 1 : 0);
    if (json_object* pending = Get("pending_users"))
      for (size_t i = 0; i < json_object_array_length(pending); ++i)
        if (static_cast<uint64_t>(json_object_get_int64(json_object_array_get_idx(pending, i))) == id) return true;
    return false;
  }
};

class FakeUtils : public ISteamUtils {
 public:
  // Callbacks without an id of their own fall back on the same key and the same 480, so by default
  // they belong to this game.
  uint32_t GetAppID() override {
    Log("GetAppID()");
    return static_cast<uint32_t>(Int("app_id", 480));
  }
  bool IsOverlayEnabled() override { Log("IsOverlayEnabled()"); return Bool("overlay_enabled", true); }
};

json_object* Board(const std::string& name) { return Get(name.c_str(), Get("boards")); }

int32_t BoardCount(json_object* board) {
  // Checked first because a null object would make the Get and Int below read the root of the
  // script.
  if (!board) return 0;
  // Listed entries win over "generate", and a board with neither is empty.
  if (json_object* entries = Get("entries", board)) return static_cast<int32_t>(json_object_array_length(entries));
  return static_cast<int32_t>(Int("generate", 0, board));
}

class FakeUserStats : public ISteamUserStats {
 public:
  // Only accepts the request. The values count as arrived when the script delivers callback 1101,
  // so a test decides when that is, and for which game.
  bool RequestCurrentStats() override { Log("RequestCurrentStats()"); return true; }
  bool GetStat(const char* name, int32_t* value) override {
    Log("GetStat(%s, int)", name);
    json_object* v = Get(name, Get("stats_int"));
    // For an unknown name the caller's variable stays as it was, and false is the only sign. The
    // float version and GetAchievement do the same.
    if (v) *value = json_object_get_int(v);
    return v != nullptr;
  }
  bool GetStat(const char* name, float* value) override {
    Log("GetStat(%s, float)", name);
    json_object* v = Get(name, Get("stats_float"));
    if (v) *value = static_cast<float>(json_object_get_double(v));
    return v != nullptr;
  }
  // Answers whether the name exists in the script, but keeps no value: a later GetStat still
  // returns the scripted one. The other setters work the same way.
  bool SetStat(const char* name, int32_t value) override {
    Log("SetStat(%s, int %d)", name, value);
    return Get(name, Get("stats_int")) != nullptr;
  }
  bool SetStat(const char* name, float value) override {
    // Nine significant digits tell any two floats apart, so the log shows exactly what arrived:
    // 0.1 as a float prints as 0.100000001.
    Log("SetStat(%s, float %.9g)", name, static_cast<double>(value));
    return Get(name, Get("stats_float")) != nullptr;
  }
  bool UpdateAvgRateStat(const char* name, float count, double length) override {
    Log("UpdateAvgRateStat(%s, %.9g, %.17g)", name, static_cast<double>(count), length);
    return Get(name, Get("stats_float")) != nullptr;
  }
  bool GetAchievement(const char* name, bool* achieved) override {
    Log("GetAchievement(%s)", name);
    json_object* v = Get(name, Get("achievements"));
    if (v) *achieved = json_object_get_boolean(v);
    return v != nullptr;
  }
  bool SetAchievement(const char* name) override {
    Log("SetAchievement(%s)", name);
    return Get(name, Get("achievements")) != nullptr;
  }
  bool ClearAchievement(const char* name) override {
    Log("ClearAchievement(%s)", name);
    return Get(name, Get("achievements")) != nullptr;
  }
  bool StoreStats() override {
    Log("StoreStats()");
    // With "store_refusals" at 2 the answers are false, false, then true. A success sends no 1102
    // callback by itself; a test that wants one scripts it.
    if (g_storeRefusals > 0) {
      --g_storeRefusals;
      return false;
    }
    return true;
  }
  bool ResetAllStats(bool achievementsToo) override {
    Log("ResetAllStats(%d)", achievementsToo ? 1 : 0);
    return true;
  }
  SteamAPICall_t FindOrCreateLeaderboard(const char* name, int32_t sort, int32_t display) override {
    Log("FindOrCreateLeaderboard(%s, %d, %d)", name, sort, display);
    return Find(name, true, "FindOrCreateLeaderboard");
  }
  SteamAPICall_t FindLeaderboard(const char* name) override {
    Log("FindLeaderboard(%s)", name);
    return Find(name, false, "FindLeaderboard");
  }
  const char* GetLeaderboardName(SteamLeaderboard_t board) override {
    Log("GetLeaderboardName(%" PRIu64 ")", board);
    return BoardName(board);
  }
  static const char* BoardName(SteamLeaderboard_t board) {
    // An empty name for a handle not yet recorded, so the log lines and lookups that use it never
    // get a null text.
    auto found = g_boardNames.find(IdText(board));
    return found == g_boardNames.end() ? "" : found->second.c_str();
  }
  SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t board, int32_t type, int32_t start,
                                            int32_t end) override {
    Log("DownloadLeaderboardEntries(%s, %d, %d, %d)", BoardName(board), type, start, end);
    // Counts the whole board. Type, start and end are logged but do not narrow it, so a board with
    // "generate": 5 reports 5 for any range.
    const int32_t count = BoardCount(Board(BoardName(board)));
    return Call<LeaderboardScoresDownloaded_t>("DownloadLeaderboardEntries", [board, count] {
      // The board's handle doubles as the handle of the downloaded entries, which is how
      // GetDownloadedLeaderboardEntry finds the board again.
      return LeaderboardScoresDownloaded_t{board, board, count};
    });
  }
  bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t entries, int32_t index, LeaderboardEntry_t* entry,
                                     int32_t* details, int32_t max) override {
    Log("GetDownloadedLeaderboardEntry(%s, %d, %d)", BoardName(entries), index, max);
    json_object* board = Board(BoardName(entries));
    // Without a list the entry is made up from its index: index 3 gives user 1003, rank 4 and
    // score 997. A listed entry replaces these values, and its rank defaults to its position.
    json_object* list = board ? Get("entries", board) : nullptr;
    *entry = LeaderboardEntry_t{1000u + static_cast<uint64_t>(index), index + 1, 1000 - index, 0, 0};
    if (list && index < static_cast<int32_t>(json_object_array_length(list))) {
      json_object* e = json_object_array_get_idx(list, static_cast<size_t>(index));
      entry->steamIdUser = static_cast<uint64_t>(Int("user", 0, e));
      entry->globalRank = static_cast<int32_t>(Int("rank", index + 1, e));
      entry->score = static_cast<int32_t>(Int("score", 0, e));
      if (json_object* d = Get("details", e)) {
        // Reports the full number of details but copies no more than max, so the caller's array is
        // not overrun: three details with a max of 2 report 3 and write two.
        entry->details = static_cast<int32_t>(json_object_array_length(d));
        for (int32_t i = 0; i < entry->details && i < max; ++i)
          details[i] = static_cast<int32_t>(json_object_get_int64(json_object_array_get_idx(d, static_cast<size_t>(i))));
      }
    }
    return true;
  }
  SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t board, int32_t method, int32_t score,
                                        const int32_t* details, int32_t count) override {
    std::string words;
    // Each detail is printed as unsigned, so -1 appears as 4294967295.
    for (int32_t i = 0; i < count; ++i) words += (i ? " " : "") + std::to_string(static_cast<uint32_t>(details[i]));
    Log("UploadLeaderboardScore(%s, %d, %d, [%s], %d)", BoardName(board), method, score, words.c_str(),
        count);
    // Read now and captured, so the result reflects the script at the time of the call.
    const bool changed = Bool("upload_changed", true);
    return Call<LeaderboardScoreUploaded_t>("UploadLeaderboardScore", [board, score, changed] {
      return LeaderboardScoreUploaded_t{1, board, score, static_cast<uint8_t>(changed ? 1 : 0), 1, 2};
    });
  }

 private:
  SteamAPICall_t Find(const char* name, bool create, const char* method) {
    // Copied into a string because the lambda runs at the next SteamAPI_RunCallbacks, when the
    // caller's text may no longer exist.
    const std::string text = name;
    return Call<LeaderboardFindResult_t>(method, [text, create] {
      const bool exists = create || Board(text) != nullptr;
      // Between 7000 and 7999 and never 0, which stands for "not found". The same name gives the
      // same handle each time, so finding a board twice leads to one board.
      const SteamLeaderboard_t handle = 7000 + std::hash<std::string>{}(text) % 1000;
      // The name is recorded when the result is delivered, so the board's other calls can be
      // logged by name from then on.
      if (exists) g_boardNames[IdText(handle)] = text;
      // A missing board is still a delivered result, with handle 0 and the found flag 0; it is not
      // an IO failure.
      return LeaderboardFindResult_t{exists ? handle : 0, static_cast<uint8_t>(exists ? 1 : 0)};
    });
  }
};

class FakeApps : public ISteamApps {
 public:
  const char* GetCurrentGameLanguage() override {
    Log("GetCurrentGameLanguage()");
    return Str("language", "english");
  }
  const char* GetAvailableGameLanguages() override {
    Log("GetAvailableGameLanguages()");
    return Str("languages", "english,german");
  }
};

class FakeRemoteStorage : public ISteamRemoteStorage {
 public:
  bool FileWrite(const char* name, const void* data, int32_t size) override {
    Log("FileWrite(%s, %d)", name, size);
    // Refused before the cast below, which would turn -1 into an enormous length.
    if (size < 0) return false;
    // Built from a length, so zero bytes inside the data are kept.
    g_files[name] = std::string(static_cast<const char*>(data), static_cast<size_t>(size));
    return true;
  }
  int32_t FileRead(const char* name, void* data, int32_t size) override {
    Log("FileRead(%s, %d)", name, size);
    auto found = g_files.find(name);
    if (found == g_files.end()) return 0;
    // Copies whichever is smaller: a file of 5 bytes read into 3 gives 3, and into 10 gives 5. A
    // missing file reads as 0 bytes, as an empty one does.
    const int32_t n = std::min<int32_t>(size, static_cast<int32_t>(found->second.size()));
    std::memcpy(data, found->second.data(), static_cast<size_t>(n));
    return n;
  }
  // Leaves the file where it is, so it can still be read; FileDelete is the call that removes it
  // and answers false if there was nothing to remove.
  bool FileForget(const char* name) override { Log("FileForget(%s)", name); return true; }
  bool FileDelete(const char* name) override { Log("FileDelete(%s)", name); return g_files.erase(name) > 0; }
  SteamAPICall_t FileShare(const char* name) override {
    Log("FileShare(%s)", name);
    const int32_t code = static_cast<int32_t>(Int("share_result", 1));
    return Call<RemoteStorageFileShareResult_t>("FileShare", [code] {
      return RemoteStorageFileShareResult_t{code, 0, {}};
    });
  }
  bool SetSyncPlatforms(const char* name, int32_t platforms) override {
    Log("SetSyncPlatforms(%s, %d)", name, platforms);
    return true;
  }
  bool FileExists(const char* name) override { Log("FileExists(%s)", name); return g_files.count(name) > 0; }
  bool FilePersisted(const char* name) override { Log("FilePersisted(%s)", name); return g_files.count(name) > 0; }
  int32_t GetFileSize(const char* name) override {
    Log("GetFileSize(%s)", name);
    auto found = g_files.find(name);
    // 0 for a missing file as well as an empty one; FileExists tells them apart.
    return found == g_files.end() ? 0 : static_cast<int32_t>(found->second.size());
  }
  bool GetQuota(int32_t* total, int32_t* available) override {
    Log("GetQuota()");
    // The total comes first, then the free space. Without the key they are 1000 and 500.
    json_object* quota = Get("quota");
    *total = quota ? json_object_get_int(json_object_array_get_idx(quota, 0)) : 1000;
    *available = quota ? json_object_get_int(json_object_array_get_idx(quota, 1)) : 500;
    return true;
  }
  bool IsCloudEnabledForAccount() override {
    Log("IsCloudEnabledForAccount()");
    return Bool("cloud_account", true);
  }
  bool IsCloudEnabledForApp() override {
    Log("IsCloudEnabledForApp()");
    return Bool("cloud_app", true);
  }
  SteamAPICall_t UGCDownloadToLocation(UGCHandle_t content, const char* location, uint32_t priority) override {
    // The location is only logged. No file is created there, so tests check the path and the
    // event, not any contents.
    Log("UGCDownloadToLocation(%" PRIu64 ", %s, %u)", content, location, priority);
    const uint32_t app = static_cast<uint32_t>(Int("app_id", 480));
    return Call<RemoteStorageDownloadUGCResult_t>("UGCDownloadToLocation", [content, app] {
      RemoteStorageDownloadUGCResult_t r{1, content, app, 3, {}, 5};
      // The name on the cloud's side, which has nothing to do with the location asked for, so a
      // test can tell the two names in the event apart.
      std::snprintf(r.fileName, sizeof r.fileName, "%s", "original.bin");
      return r;
    });
  }
};

class FakeScreenshots : public ISteamScreenshots {
 public:
  uint32_t AddScreenshotToLibrary(const char* file, const char* thumb, int32_t w, int32_t h) override {
    // A thumbnail may be null, which printf's %s must not be given.
    Log("AddScreenshotToLibrary(%s, %s, %d, %d)", file, thumb ? thumb : "null", w, h);
    return 77;
  }
  void HookScreenshots(bool hook) override { Log("HookScreenshots(%d)", hook ? 1 : 0); }
};

json_object* Item(uint64_t id) { return Get(IdText(id).c_str(), Get("items")); }

void FillDetails(SteamUGCDetails_t* d, json_object* item, uint64_t id) {
  *d = SteamUGCDetails_t{};
  // An item's own "id" wins over the argument. Query results are filled with 0 as the argument, so
  // each needs an "id" in the script, while a details request falls back on the file it asked
  // about.
  d->publishedFileId = static_cast<uint64_t>(Int("id", static_cast<int64_t>(id), item));
  // An item the script does not have gets a result other than 1, so the call itself arrives but
  // reports a failure.
  d->result = item ? 1 : 9;
  d->consumerAppId = static_cast<uint32_t>(Int("app_id", 480));
  // Cut to the field's size and always terminated, however long the scripted title is.
  std::snprintf(d->title, sizeof d->title, "%s", Str("title", "", item));
  std::snprintf(d->tags, sizeof d->tags, "%s", Str("tags", "", item));
  d->steamIdOwner = static_cast<uint64_t>(Int("owner", 0, item));
  d->score = static_cast<float>(Real("score", 0, item));
  d->votesUp = static_cast<uint32_t>(Int("votes_up", 0, item));
}

class FakeUGC : public ISteamUGC {
 public:
  UGCQueryHandle_t CreateQueryUserUGCRequest(uint32_t account, int32_t list, int32_t matching, int32_t sort,
                                             uint32_t creator, uint32_t consumer, uint32_t page) override {
    Log("CreateQueryUserUGCRequest(%u, %d, %d, %d, %u, %u, %u)", account, list, matching, sort, creator, consumer,
        page);
    // No list or filter is stored with the handle: each query returns the script's
    // "query_results". What was asked for shows only in the log.
    return g_nextQuery++;
  }
  UGCQueryHandle_t CreateQueryAllUGCRequest(int32_t type, int32_t matching, uint32_t creator, uint32_t consumer,
                                            uint32_t page) override {
    Log("CreateQueryAllUGCRequest(%d, %d, %u, %u, %u)", type, matching, creator, consumer, page);
    return g_nextQuery++;
  }
  SteamAPICall_t SendQueryUGCRequest(UGCQueryHandle_t query) override {
    Log("SendQueryUGCRequest(%" PRIu64 ")", query);
    json_object* results = Get("query_results");
    const uint32_t n = results ? static_cast<uint32_t>(json_object_array_length(results)) : 0;
    const int32_t code = static_cast<int32_t>(Int("query_result", 1));
    return Call<SteamUGCQueryCompleted_t>("SendQueryUGCRequest", [query, n, code] {
      // The total of matches is 10 more than the results returned, so that mixing up the two
      // numbers shows: two results give 2 and 12.
      return SteamUGCQueryCompleted_t{query, code, n, n + 10, 0};
    });
  }
  bool GetQueryUGCResult(UGCQueryHandle_t query, uint32_t index, SteamUGCDetails_t* details) override {
    Log("GetQueryUGCResult(%" PRIu64 ", %u)", query, index);
    json_object* results = Get("query_results");
    // An index past the end is refused before the details are touched.
    if (!results || index >= json_object_array_length(results)) return false;
    FillDetails(details, json_object_array_get_idx(results, index), 0);
    return true;
  }
  bool ReleaseQueryUGCRequest(UGCQueryHandle_t query) override {
    Log("ReleaseQueryUGCRequest(%" PRIu64 ")", query);
    return true;
  }
  bool AddRequiredTag(UGCQueryHandle_t q, const char* tag) override { return Set("AddRequiredTag", q, tag); }
  bool AddExcludedTag(UGCQueryHandle_t q, const char* tag) override { return Set("AddExcludedTag", q, tag); }
  bool SetReturnLongDescription(UGCQueryHandle_t q, bool on) override { return Set("SetReturnLongDescription", q, on); }
  bool SetReturnTotalOnly(UGCQueryHandle_t q, bool on) override { return Set("SetReturnTotalOnly", q, on); }
  bool SetAllowCachedResponse(UGCQueryHandle_t q, uint32_t age) override { return Set("SetAllowCachedResponse", q, age); }
  bool SetCloudFileNameFilter(UGCQueryHandle_t q, const char* name) override { return Set("SetCloudFileNameFilter", q, name); }
  bool SetMatchAnyTag(UGCQueryHandle_t q, bool on) override { return Set("SetMatchAnyTag", q, on); }
  bool SetSearchText(UGCQueryHandle_t q, const char* text) override { return Set("SetSearchText", q, text); }
  bool SetRankedByTrendDays(UGCQueryHandle_t q, uint32_t days) override { return Set("SetRankedByTrendDays", q, days); }
  SteamAPICall_t RequestUGCDetails(PublishedFileId_t file, uint32_t age) override {
    Log("RequestUGCDetails(%" PRIu64 ", %u)", file, age);
    return Call<SteamUGCRequestUGCDetailsResult_t>("RequestUGCDetails", [file] {
      // The item is looked up at delivery, and its details are zeroed before they are filled.
      SteamUGCRequestUGCDetailsResult_t r{};
      FillDetails(&r.details, Item(file), file);
      return r;
    });
  }
  SteamAPICall_t CreateItem(uint32_t app, int32_t type) override {
    Log("CreateItem(%u, %d)", app, type);
    // The new item's id is 1001 whatever was asked for, so tests can expect it.
    return Call<CreateItemResult_t>("CreateItem", [] { return CreateItemResult_t{1, 1001, 1}; });
  }
  UGCUpdateHandle_t StartItemUpdate(uint32_t app, PublishedFileId_t file) override {
    Log("StartItemUpdate(%u, %" PRIu64 ")", app, file);
    // Above 32 bits on purpose of the sum: file 12 gives 4294967308, and a handle cut to 32 bits
    // on its way would show as 12 in the log.
    return 0x100000000ULL + file;
  }
  bool SetItemTitle(UGCUpdateHandle_t u, const char* text) override { return Set("SetItemTitle", u, text); }
  bool SetItemDescription(UGCUpdateHandle_t u, const char* text) override { return Set("SetItemDescription", u, text); }
  bool SetItemVisibility(UGCUpdateHandle_t u, int32_t v) override { return Set("SetItemVisibility", u, v); }
  bool SetItemTags(UGCUpdateHandle_t u, const SteamParamStringArray_t* tags) override {
    std::string joined;
    // Joined with commas to make one log line: "a" and "b" become "a,b".
    for (int32_t i = 0; i < tags->count; ++i) joined += (i ? "," : "") + std::string(tags->strings[i]);
    return Set("SetItemTags", u, joined.c_str());
  }
  bool SetItemContent(UGCUpdateHandle_t u, const char* folder) override { return Set("SetItemContent", u, folder); }
  bool SetItemPreview(UGCUpdateHandle_t u, const char* file) override { return Set("SetItemPreview", u, file); }
  SteamAPICall_t SubmitItemUpdate(UGCUpdateHandle_t u, const char* note) override {
    Log("SubmitItemUpdate(%" PRIu64 ", %s)", u, note);
    return Call<SubmitItemUpdateResult_t>("SubmitItemUpdate", [] { return SubmitItemUpdateResult_t{1, 0}; });
  }
  int32_t GetItemUpdateProgress(UGCUpdateHandle_t u, uint64_t* processed, uint64_t* total) override {
    Log("GetItemUpdateProgress(%" PRIu64 ")", u);
    // The key holds status, processed and total, in that order. Without it the status is 0 and
    // neither counter is written.
    json_object* p = Get("update_progress");
    if (!p) return 0;
    *processed = static_cast<uint64_t>(json_object_get_int64(json_object_array_get_idx(p, 1)));
    *total = static_cast<uint64_t>(json_object_get_int64(json_object_array_get_idx(p, 2)));
    return json_object_get_int(json_object_array_get_idx(p, 0));
  }
  SteamAPICall_t SubscribeItem(PublishedFileId_t file) override {
    Log("SubscribeItem(%" PRIu64 ")", file);
    // Reports success without changing the "subscribed" list, so the number of subscribed items
    // stays as scripted. UnsubscribeItem behaves alike.
    return Call<RemoteStorageSubscribePublishedFileResult_t>("SubscribeItem", [file] {
      return RemoteStorageSubscribePublishedFileResult_t{1, file};
    });
  }
  SteamAPICall_t UnsubscribeItem(PublishedFileId_t file) override {
    Log("UnsubscribeItem(%" PRIu64 ")", file);
    return Call<RemoteStorageUnsubscribePublishedFileResult_t>("UnsubscribeItem", [file] {
      return RemoteStorageUnsubscribePublishedFileResult_t{1, file};
    });
  }
  uint32_t GetNumSubscribedItems() override {
    Log("GetNumSubscribedItems()");
    json_object* s = Get("subscribed");
    return s ? static_cast<uint32_t>(json_object_array_length(s)) : 0;
  }
  uint32_t GetSubscribedItems(PublishedFileId_t* files, uint32_t max) override {
    Log("GetSubscribedItems(%u)", max);
    json_object* s = Get("subscribed");
    uint32_t n = 0;
    // Stops at the smaller of the caller's room and the list, and returns how many were written:
    // three items with room for two give 2.
    for (; s && n < max && n < json_object_array_length(s); ++n)
      files[n] = static_cast<uint64_t>(json_object_get_int64(json_object_array_get_idx(s, n)));
    return n;
  }
  uint32_t GetItemState(PublishedFileId_t file) override {
    Log("GetItemState(%" PRIu64 ")", file);
    return static_cast<uint32_t>(Int("state", 0, Item(file)));
  }
  bool GetItemInstallInfo(PublishedFileId_t file, uint64_t* size, char* folder, uint32_t folderSize,
                          uint32_t* stamp) override {
    Log("GetItemInstallInfo(%" PRIu64 ", %u)", file, folderSize);
    json_object* item = Item(file);
    // An item without a "folder" counts as not installed, and then none of the outputs are
    // written. An empty folder text is a different case, which succeeds.
    if (!item || !Get("folder", item)) return false;
    *size = static_cast<uint64_t>(Int("size", 0, item));
    *stamp = 1;
    std::snprintf(folder, folderSize, "%s", Str("folder", "", item));  // cut like the client would
    return true;
  }
  bool GetItemDownloadInfo(PublishedFileId_t file, uint64_t* downloaded, uint64_t* total) override {
    Log("GetItemDownloadInfo(%" PRIu64 ")", file);
    json_object* item = Item(file);
    // Download info needs a "downloaded" key on the item, so leaving it out scripts an item with
    // no download under way.
    if (!item || !Get("downloaded", item)) return false;
    *downloaded = static_cast<uint64_t>(Int("downloaded", 0, item));
    *total = static_cast<uint64_t>(Int("total", 0, item));
    return true;
  }

 private:
  static bool Set(const char* method, uint64_t handle, const char* text) {
    Log("%s(%" PRIu64 ", %s)", method, handle, text);
    return true;
  }
  static bool Set(const char* method, uint64_t handle, int64_t value) {
    Log("%s(%" PRIu64 ", %" PRId64 ")", method, handle, value);
    return true;
  }
  // The conversion to int64_t selects the overload above, so these three forward to it and do not
  // call themselves. They are all needed: with a bool overload present, a 32-bit number would
  // convert equally well to bool and to int64_t, and the call would be ambiguous. A bool is logged
  // as 0 or 1.
  static bool Set(const char* method, uint64_t handle, bool value) { return Set(method, handle, int64_t{value}); }
  static bool Set(const char* method, uint64_t handle, uint32_t value) { return Set(method, handle, int64_t{value}); }
  static bool Set(const char* method, uint64_t handle, int32_t value) { return Set(method, handle, int64_t{value}); }
};

// One object per interface for the life of the library, so the pointers given out stay valid until
// it is unloaded. What they serve comes from the script and the globals above, not from members.
FakeUser g_user;
FakeFriends g_friends;
FakeUtils g_utils;
FakeUserStats g_userStats;
FakeApps g_apps;
FakeRemoteStorage g_storage;
FakeScreenshots g_screenshots;
FakeUGC g_ugc;
// Shared by all the interfaces for which nothing is scripted; they only need to be present or
// missing.
ISteamUnused g_unused;

// The interface unless the script lists its version as missing.
template <class T>
T* Serve(T* iface, const char* version) {
  // Logged before the check, so a version that is then refused also shows up in the log.
  Log("GetInterface(%s)", version);
  if (json_object* missing = Get("missing_interfaces"))
    for (size_t i = 0; i < json_object_array_length(missing); ++i)
      if (std::strcmp(json_object_get_string(json_object_array_get_idx(missing, i)), version) == 0) return nullptr;
  return iface;
}

class FakeClient : public ISteamClient {
 public:
  // User and pipe are ignored throughout; the version text alone decides whether an interface is
  // served.
  ISteamUser* GetISteamUser(HSteamUser, HSteamPipe, const char* v) override { return Serve(&g_user, v); }
  ISteamFriends* GetISteamFriends(HSteamUser, HSteamPipe, const char* v) override { return Serve(&g_friends, v); }
  ISteamUtils* GetISteamUtils(HSteamPipe, const char* v) override { return Serve(&g_utils, v); }
  ISteamUnused* GetISteamMatchmaking(HSteamUser, HSteamPipe, const char* v) override { return Serve(&g_unused, v); }
  ISteamUnused* GetISteamMatchmakingServers(HSteamUser, HSteamPipe, const char* v) override {
    return Serve(&g_unused, v);
  }
  ISteamUserStats* GetISteamUserStats(HSteamUser, HSteamPipe, const char* v) override {
    return Serve(&g_userStats, v);
  }
  ISteamApps* GetISteamApps(HSteamUser, HSteamPipe, const char* v) override { return Serve(&g_apps, v); }
  ISteamUnused* GetISteamNetworking(HSteamUser, HSteamPipe, const char* v) override { return Serve(&g_unused, v); }
  ISteamRemoteStorage* GetISteamRemoteStorage(HSteamUser, HSteamPipe, const char* v) override {
    return Serve(&g_storage, v);
  }
  ISteamScreenshots* GetISteamScreenshots(HSteamUser, HSteamPipe, const char* v) override {
    return Serve(&g_screenshots, v);
  }
  ISteamUnused* GetISteamHTTP(HSteamUser, HSteamPipe, const char* v) override { return Serve(&g_unused, v); }
  ISteamUnused* GetISteamUnifiedMessages(HSteamUser, HSteamPipe, const char* v) override {
    return Serve(&g_unused, v);
  }
  ISteamUnused* GetISteamController(HSteamUser, HSteamPipe, const char* v) override { return Serve(&g_unused, v); }
  ISteamUGC* GetISteamUGC(HSteamUser, HSteamPipe, const char* v) override { return Serve(&g_ugc, v); }
  ISteamUnused* GetISteamAppList(HSteamUser, HSteamPipe, const char* v) override { return Serve(&g_unused, v); }
  ISteamUnused* GetISteamMusic(HSteamUser, HSteamPipe, const char* v) override { return Serve(&g_unused, v); }
  ISteamUnused* GetISteamMusicRemote(HSteamUser, HSteamPipe, const char* v) override { return Serve(&g_unused, v); }
  ISteamUnused* GetISteamHTMLSurface(HSteamUser, HSteamPipe, const char* v) override { return Serve(&g_unused, v); }
  ISteamUnused* GetISteamInventory(HSteamUser, HSteamPipe, const char* v) override { return Serve(&g_unused, v); }
  ISteamUnused* GetISteamVideo(HSteamUser, HSteamPipe, const char* v) override { return Serve(&g_unused, v); }
  void SetWarningMessageHook(SteamWarningHook hook) override {
    Log("SetWarningMessageHook()");
    g_hook = hook;
    // Called from inside the registration, so the hook must be ready to work before this function
    // returns.
    if (const char* warning = Str("warning", nullptr)) hook(1, warning);
  }
};

FakeClient g_client;

// ---- scripted callbacks ----

template <class Result>
void Deliver(int32_t id, Result result) {
  const auto targets = g_callbacks;  // a handler may unregister itself
  // Every target registered for the id receives the same result object, with no failure and call
  // handle 0, since a callback answers no particular call.
  for (const auto& [callbackId, target] : targets)
    if (callbackId == id) target->Run(&result, false, 0);
}

void DeliverScripted(json_object* c) {
  const int32_t id = static_cast<int32_t>(Int("callback", 0, c));
  // The callback's own game_id comes first, then the script's app_id, then 480. Only an id given
  // on the callback itself can therefore make it another game's.
  const uint64_t game = static_cast<uint64_t>(Int("game_id", Int("app_id", 480), c));
  const uint32_t app = static_cast<uint32_t>(Int("app_id", Int("app_id", 480), c));
  const uint64_t file = static_cast<uint64_t>(Int("file", 0, c));
  // Success unless stated, so {"callback": 1101} alone is a good receipt.
  const int32_t result = static_cast<int32_t>(Int("result", 1, c));
  switch (id) {
    case 1101: return Deliver(id, UserStatsReceived_t{game, result, 0});
    case 1102: return Deliver(id, UserStatsStored_t{game, result});
    case 1103: return Deliver(id, UserAchievementStored_t{game, 0, {}, 0, 0});
    case 331: return Deliver(id, GameOverlayActivated_t{static_cast<uint8_t>(Int("active", 1, c))});
    case 2302: return Deliver(id, ScreenshotRequested_t{0});
    case 1321: return Deliver(id, RemoteStoragePublishedFileSubscribed_t{file, app});
    case 1322: return Deliver(id, RemoteStoragePublishedFileUnsubscribed_t{file, app});
    case 3405: return Deliver(id, ItemInstalled_t{app, file});
    // An id without a case here is logged, so a mistyped script can be seen in the call log.
    default: Log("unknown callback %d", id);
  }
}

}  // namespace

// Does not load the script; SteamAPI_InitSafe does that.
FAKE_EXPORT bool SteamAPI_Init() {
  Log("SteamAPI_Init()");
  return true;
}

FAKE_EXPORT bool SteamAPI_InitSafe() {
  // Each start reads the script afresh and resets the counters, so a test must write the file
  // before it starts the layer.
  LoadScript();
  Log("SteamAPI_InitSafe()");
  return Bool("init_safe", true);
}

FAKE_EXPORT ISteamClient* SteamClient() {
  Log("SteamClient()");
  return &g_client;
}

FAKE_EXPORT void SteamAPI_RunCallbacks() {
  Log("SteamAPI_RunCallbacks()");
  json_object* steps = Get("steps");
  // Once the list is used up, or without one, a run delivers no callbacks but still delivers call
  // results.
  if (steps && g_runs < static_cast<int>(json_object_array_length(steps))) {
    json_object* step = json_object_array_get_idx(steps, static_cast<size_t>(g_runs));
    for (size_t i = 0; i < json_object_array_length(step); ++i) DeliverScripted(json_object_array_get_idx(step, i));
  }
  // Counted on every run, so an empty list inside "steps" is a step in which nothing arrives.
  ++g_runs;
  // Calls made by the handlers below wait for the next run.
  std::vector<PendingCall> due;
  // Swapping leaves an empty queue for new calls and keeps this loop's list from changing under
  // it. Calls made by the scripted callbacks above are already queued, so they are delivered in
  // this same run.
  due.swap(g_pending);
  for (PendingCall& call : due) {
    auto target = g_callResults.find(call.handle);
    // The result is dropped for good, since it has already left the queue.
    if (target == g_callResults.end()) continue;  // never armed or already unregistered
    CSteamCallbackBase* record = target->second;
    // Removed before delivery, because a call result fires once and its handler may arm the same
    // record for a new call.
    g_callResults.erase(target);
    Log("deliver call %" PRIu64 "%s", call.handle, call.ioFailure ? " (IO failure)" : "");
    call.deliver(record, call.ioFailure, call.handle);
  }
}

// Only logged: registrations and the script stay until the next SteamAPI_InitSafe or until the
// library is unloaded.
FAKE_EXPORT void SteamAPI_Shutdown() { Log("SteamAPI_Shutdown()"); }
FAKE_EXPORT HSteamUser SteamAPI_GetHSteamUser() {
  Log("SteamAPI_GetHSteamUser()");
  return 1;
}

#ifndef FAKE_STEAM_OMIT_PIPE
// A build with FAKE_STEAM_OMIT_PIPE lacks this one entry point, which lets a test load a library
// with an incomplete set.
FAKE_EXPORT HSteamPipe SteamAPI_GetHSteamPipe() {
  Log("SteamAPI_GetHSteamPipe()");
  return 2;
}
#endif

FAKE_EXPORT void SteamAPI_RegisterCallback(CSteamCallbackBase* callback, int32_t id) {
  Log("SteamAPI_RegisterCallback(%d)", id);
  // The flag lives in the caller's record and is set here and cleared on unregistering, so the
  // record itself shows its state.
  callback->m_flags |= CSteamCallbackBase::kRegistered;
  g_callbacks.emplace_back(id, callback);
}

FAKE_EXPORT void SteamAPI_UnregisterCallback(CSteamCallbackBase* callback) {
  Log("SteamAPI_UnregisterCallback(%d)", callback->m_callbackId);
  callback->m_flags &= static_cast<uint8_t>(~CSteamCallbackBase::kRegistered);
  // Removes the first entry for this record and stops, as erasing invalidates the iterator. A
  // record registered under two ids needs two calls.
  for (auto i = g_callbacks.begin(); i != g_callbacks.end(); ++i)
    if (i->second == callback) {
      g_callbacks.erase(i);
      break;
    }
}

FAKE_EXPORT void SteamAPI_RegisterCallResult(CSteamCallbackBase* callback, SteamAPICall_t call) {
  Log("SteamAPI_RegisterCallResult(%d, %" PRIu64 ")", callback->m_callbackId, call);
  // Arming a handle again replaces its earlier target. It has to happen before the run that
  // delivers the call, or the result is lost.
  g_callResults[call] = callback;
}

FAKE_EXPORT void SteamAPI_UnregisterCallResult(CSteamCallbackBase* callback, SteamAPICall_t call) {
  Log("SteamAPI_UnregisterCallResult(%d, %" PRIu64 ")", callback->m_callbackId, call);
  auto found = g_callResults.find(call);
  // The record is compared too, so unregistering one cannot disarm a handle that now belongs to
  // another. A handle already delivered is no longer found, and nothing happens.
  if (found != g_callResults.end() && found->second == callback) g_callResults.erase(found);
}

// The script goes with the library.
__attribute__((destructor)) static void FakeSteam_Unload() {
  if (g_script) json_object_put(g_script);
  // Cleared so that a later lookup finds no script and falls back on the defaults, not on freed
  // memory.
  g_script = nullptr;
}
