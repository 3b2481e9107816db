// Leaderboards: a table of the boards asked for by name, the find call made
// the first time a name is used, uploads and downloads queued until the
// board's handle is known, and their results as Steam events.
#include "Files/Steam/Steam_Leaderboards.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/DS/DS_Map.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Networking/Async_Event.h"
#include "Files/Steam/Steam_Builtins.h"
#include "Files/Steam/Steam_Main.h"
#include "Files/Steam/Steam_Modules.h"
#include "Files/Support/Base64.h"
#include "Files/Support/Mutex.h"

namespace {

// Lets scripts address leaderboards by name although Steam wants handles. Upload and Download ask
// Lookup for the handle: a found board gets its request at once, while for any other the request
// goes on s_queue, and a name not yet in the table also starts a find. When the find is answered,
// CLeaderboardFindHandler takes that name's items off the queue and sends or drops them. Upload
// results are posted as events directly; download results go into an HTTP request record, from
// which Leaderboard_MakeDownloadEvent builds the event. Leaderboard_CreateTable has to run first,
// because AddEntry writes to its slot without a test.
constexpr int kTableGrowth = 64;
constexpr int kDetailBytesMax = 256;

// One board by name. The handle means something only once found is 1.
struct LeaderboardRecord {
  SteamLeaderboard_t handle;
  char name[LEADERBOARD_NAME_MAX + 1];  // always terminated
  // Stays 0 while the find is under way; a failed find removes the whole record.
  uint8_t found;
  // Set once a creating find has been started, so that a repeated create does not start another.
  uint8_t createRequested;
};

// One request waiting for its board's handle. isUpload says which fields count: score, postId,
// force and details for an upload; requestType, start, end and record for a download.
struct LeaderboardQueueItem {
  char name[LEADERBOARD_NAME_MAX + 1];
  bool isUpload;
  int32_t requestType, start, end;
  HTTP_REQ_CONTEXT* record;
  int32_t score, postId;
  bool force;
  int32_t* details;
  int32_t detailCount;
  LeaderboardQueueItem* next;
};

LeaderboardRecord* s_table = nullptr;
int s_count = 0, s_capacity = 0;
LeaderboardQueueItem* s_queue = nullptr;
int32_t s_postId = 1;

ISteamUserStats* Stats() { return Steam_Interfaces().userStats; }

void CopyName(char* to, const char* from) {
  // strncpy adds no end mark when the source fills the limit, hence the explicit zero.
  std::strncpy(to, from ? from : "", LEADERBOARD_NAME_MAX);
  to[LEADERBOARD_NAME_MAX] = '\0';
}

// Compares no more than a stored name can hold, so an overlong script name still matches its cut
// copy.
bool SameName(const char* a, const char* b) { return std::strncmp(a, b, LEADERBOARD_NAME_MAX) == 0; }

int FindRecord(const char* name) {
  for (int i = 0; i < s_count; ++i)
    if (SameName(s_table[i].name, name)) return i;
  return -1;
}

void AddEntry(const char* name, bool create) {
  LeaderboardRecord& r = s_table[s_count++];
  r = LeaderboardRecord{};
  CopyName(r.name, name);
  r.createRequested = create ? 1 : 0;
  // Grows after filling, not before: the 64th entry brings the count to the capacity of 64 and the
  // table goes to 128 at once.
  if (s_count < s_capacity) return;
  auto* grown = new LeaderboardRecord[s_capacity + kTableGrowth];
  std::memcpy(grown, s_table, sizeof(LeaderboardRecord) * s_count);
  // The reference r points into this old array and must not be used from here on.
  delete[] s_table;
  s_table = grown;
  s_capacity += kTableGrowth;
}

void RemoveRecord(int i) {
  // The last record fills the gap, so the order changes and indexes held from before no longer
  // apply.
  s_table[i] = s_table[--s_count];
}

const char* BoardName(SteamLeaderboard_t handle) {
  const char* name = Stats() ? Stats()->GetLeaderboardName(handle) : nullptr;
  return name ? name : "";
}

// ---- call-result handlers ----

class CLeaderboardFindHandler : public CSteamCallResult {
 public:
  CLeaderboardFindHandler(const char* name, bool create, int32_t sortMethod, int32_t displayType)
      : CSteamCallResult(1104), m_create(create), m_sortMethod(sortMethod), m_displayType(displayType) {
    CopyName(m_name, name);
  }
  // Makes the find call and arms this record with it.
  void Start() {
    ISteamUserStats* stats = Stats();
    Arm(!stats ? 0
        : m_create ? stats->FindOrCreateLeaderboard(m_name, m_sortMethod, m_displayType)
                   : stats->FindLeaderboard(m_name));
  }

 protected:
  bool Handle(void* data, bool ioFailure) override;

 private:
  char m_name[LEADERBOARD_NAME_MAX + 1];
  bool m_create;
  int32_t m_sortMethod, m_displayType;
};

class CLeaderboardUploadHandler : public CSteamCallResult {
 public:
  explicit CLeaderboardUploadHandler(int32_t postId) : CSteamCallResult(1106), m_postId(postId) {}

 protected:
  bool Handle(void* data, bool ioFailure) override {
    const auto* r = static_cast<const LeaderboardScoreUploaded_t*>(data);
    const std::string name = BoardName(r->leaderboard);
    // An I/O error and a refusal both leave these at 0; success 1 with updated 0 means that Steam
    // took the upload but kept the old score.
    int success = 0, updated = 0;
    if (ioFailure) {
      g_DebugConsole->Output("IO Error uploading score %d to \"%s\"\n", r->score, name.c_str());
    } else if (r->success) {
      g_DebugConsole->Output(r->scoreChanged ? "uploaded score %d to lb %s - score was updated\n"
                                             : "uploaded score %d to lb %s - score was not updated\n",
                             r->score, name.c_str());
      success = 1;
      updated = r->scoreChanged ? 1 : 0;
    } else {
      g_DebugConsole->Output("Failed to upload score %d to \"%s\"\n", r->score, name.c_str());
    }
    const int32_t map = DSMap_Create();
    DSMap_AddString(map, "event_type", "leaderboard_upload");
    DSMap_AddString(map, "lb_name", name.c_str());
    DSMap_AddReal(map, "success", success);
    DSMap_AddReal(map, "updated", updated);
    DSMap_AddReal(map, "post_id", m_postId);
    DSMap_AddReal(map, "score", r->score);
    Steam_PostEvent(map);
    return true;
  }

 private:
  int32_t m_postId;
};

// The request record of a download by its id (hold "HttpMutex").
HTTP_REQ_CONTEXT* FindRequest(int32_t id) {
  for (HTTP_REQ_CONTEXT* r = Http_GetRequestList(); r; r = r->m_next)
    if (r->m_id == id) return r;
  return nullptr;
}

void CompleteFailed(HTTP_REQ_CONTEXT* record) {
  record->m_httpStatus = -1;
  record->m_state = HTTP_REQ_COMPLETE;
}

class CLeaderboardDownloadHandler : public CSteamCallResult {
 public:
  explicit CLeaderboardDownloadHandler(int32_t requestId) : CSteamCallResult(1105), m_requestId(requestId) {}

 protected:
  bool Handle(void* data, bool ioFailure) override {
    const auto* r = static_cast<const LeaderboardScoresDownloaded_t*>(data);
    // Held until the block is filled, so that no other holder of the mutex can change or remove
    // the record meanwhile.
    MutexLock hold(*Http_GetMutex());
    // Found by id and not by a kept pointer, since the record may be gone by the time Steam
    // answers.
    HTTP_REQ_CONTEXT* record = FindRequest(m_requestId);
    if (!record) {
      g_DebugConsole->Output("ERROR: failed to identify context for leaderboard download result\n");
      return true;
    }
    if (ioFailure) {
      record->m_httpStatus = -1;
      g_DebugConsole->Output("Download leaderboard scores: IO Failure\n");
    } else {
      record->m_httpStatus = 1;
      Fill(reinterpret_cast<LeaderboardScoresBlock*>(record->m_data), r);
    }
    // Set only after status and scores are in place, as it marks the record complete.
    record->m_state = HTTP_REQ_COMPLETE;
    return true;
  }

 private:
  static void Fill(LeaderboardScoresBlock* block, const LeaderboardScoresDownloaded_t* r) {
    // Clamped to the block's room: -1 becomes 0 and anything above LEADERBOARD_ENTRIES_MAX becomes
    // that limit, so the loop below stays inside entries.
    block->count = r->entryCount < 0 ? 0 : r->entryCount > LEADERBOARD_ENTRIES_MAX ? LEADERBOARD_ENTRIES_MAX : r->entryCount;
    block->handle = r->leaderboard;
    CopyName(block->name, BoardName(r->leaderboard));
    g_DebugConsole->Output("got scores for lb:%s %d entries\n", block->name, block->count);
    for (int32_t i = 0; i < block->count; ++i) {
      LeaderboardEntry_t& entry = block->entries[i];
      entry = LeaderboardEntry_t{};
      // Word 0 of each row holds the detail count and the words themselves start at 1, so a row
      // needs LEADERBOARD_DETAILS_MAX + 1 places.
      int32_t* details = block->details[i];
      Stats()->GetDownloadedLeaderboardEntry(r->entries, i, &entry, details + 1, LEADERBOARD_DETAILS_MAX);
      details[0] = entry.details < 0 ? 0 : entry.details > LEADERBOARD_DETAILS_MAX ? LEADERBOARD_DETAILS_MAX : entry.details;
    }
  }
  int32_t m_requestId;
};

// ---- sending ----

void SendUpload(SteamLeaderboard_t handle, bool force, int32_t score, const int32_t* details, int32_t count,
                int32_t postId) {
  auto* handler = new CLeaderboardUploadHandler(postId);
  // 2 has Steam replace the stored score even by a worse one, while 1 keeps the better of the two.
  handler->Arm(Stats()->UploadLeaderboardScore(handle, force ? 2 : 1, score, details, count));
}

void SendDownload(SteamLeaderboard_t handle, int32_t type, int32_t start, int32_t end, int32_t requestId) {
  auto* handler = new CLeaderboardDownloadHandler(requestId);
  handler->Arm(Stats()->DownloadLeaderboardEntries(handle, type, start, end));
}

void FreeItem(LeaderboardQueueItem* item) {
  delete[] item->details;
  delete item;
}

void Leaderboard_SendQueued(const LeaderboardQueueItem* item, SteamLeaderboard_t handle) {
  if (item->isUpload) {
    g_DebugConsole->Output("Sending queued LB post: %s, %d \n", BoardName(handle), item->score);
    SendUpload(handle, item->force, item->score, item->details, item->detailCount, item->postId);
  } else {
    g_DebugConsole->Output("Sending queued LB get: %s, %d, %d, %d, %d \n", BoardName(handle), item->record->m_id,
                           item->requestType, item->start, item->end);
    SendDownload(handle, item->requestType, item->start, item->end, item->record->m_id);
  }
}

// Takes every queued item of the name out, newest first, and hands it on.
template <class Each>
void TakeQueued(const char* name, Each each) {
  // link is the pointer that leads to the current item, so taking out the head needs no special
  // case; it moves on only past items that stay.
  for (LeaderboardQueueItem** link = &s_queue; *link;) {
    LeaderboardQueueItem* item = *link;
    if (!SameName(item->name, name)) {
      link = &item->next;
      continue;
    }
    *link = item->next;
    each(item);
    FreeItem(item);
  }
}

bool CLeaderboardFindHandler::Handle(void* data, bool ioFailure) {
  const auto* r = static_cast<const LeaderboardFindResult_t*>(data);
  // Looked up again because RemoveRecord may have moved the entry while the call was out.
  const int index = FindRecord(m_name);
  if (index < 0) {
    g_DebugConsole->Output("ERROR: failed to find entry for leaderboard: %s\n", m_name);
    return true;
  }
  if (ioFailure) {
    g_DebugConsole->Output("IO Error finding leaderboard \"%s\" - retrying\n", m_name);
    Start();  // kept: the same record waits for the new call
    return false;
  }
  if (r->found) {
    g_DebugConsole->Output("found leaderboard: %s\n", m_name);
    s_table[index].found = 1;
    s_table[index].handle = r->leaderboard;
    const SteamLeaderboard_t handle = r->leaderboard;
    TakeQueued(m_name, [handle](LeaderboardQueueItem* item) { Leaderboard_SendQueued(item, handle); });
    return true;
  }
  g_DebugConsole->Output("Failed to find leaderboard \"%s\"\n", m_name);
  TakeQueued(m_name, [](LeaderboardQueueItem* item) {
    // Only a download has a request record to finish; it is marked failed so that the script still
    // hears of it.
    if (item->isUpload) return;
    MutexLock hold(*Http_GetMutex());
    CompleteFailed(item->record);
  });
  // With the entry gone, the next use of the name starts a fresh find.
  RemoveRecord(index);
  return true;
}

// True with the handle when the board is found; an unknown name starts its find.
bool Lookup(const char* name, SteamLeaderboard_t* handle) {
  const int index = FindRecord(name);
  // A pending board also lands here and gives false, so two uploads in a row to a new name start
  // one find and queue two items.
  if (index >= 0) {
    *handle = s_table[index].handle;
    return s_table[index].found != 0;
  }
  // The entry has to exist before the find, since the handler looks for it when the answer comes.
  AddEntry(name, false);
  (new CLeaderboardFindHandler(name, false, 0, 0))->Start();
  return false;
}

LeaderboardQueueItem* NewItem(const char* name, bool upload) {
  auto* item = new LeaderboardQueueItem{};
  CopyName(item->name, name);
  item->isUpload = upload;
  item->next = s_queue;
  s_queue = item;
  return item;
}

// The detail words of a buffer: its bytes up to the position, at most 256,
// padded with zero bytes to whole words. Answers the word count.
int32_t DetailWords(int32_t bufferIndex, int32_t words[kDetailBytesMax / 4]) {
  IBuffer* buffer = Buffer_Get(bufferIndex);
  if (!buffer) {
    g_DebugConsole->Output("buffer index %d does not exist - no data will be uploaded\n", bufferIndex);
    return 0;
  }
  int32_t bytes = buffer->Position();
  if (bytes < 1) return 0;
  if (bytes > buffer->Size()) bytes = buffer->Size();
  if (bytes > kDetailBytesMax) {
    g_DebugConsole->Output(
        "steam_upload_score_buffer: requested upload of %d bytes was truncated to max of 256 bytes\n", bytes);
    bytes = kDetailBytesMax;
  }
  // Going through a zeroed area pads the last word: position 10 copies 10 bytes, leaves 2 zero
  // bytes and gives (10 + 3) / 4 = 3 words.
  uint8_t area[kDetailBytesMax] = {};
  std::memcpy(area, buffer->Data(), static_cast<size_t>(bytes));
  std::memcpy(words, area, sizeof area);
  return (bytes + 3) / 4;
}

void Upload(RValue& result, const char* name, int32_t score, int32_t bufferIndex, bool force) {
  if (!Steam_LoggedOn() || !Stats()) {
    g_DebugConsole->Output("Upload score failed: must be logged on\n");
    return RValue_SetReal(&result, -1);
  }
  int32_t words[kDetailBytesMax / 4] = {};
  // A negative index means no details; the builtins without a buffer pass -1.
  const int32_t count = bufferIndex >= 0 ? DetailWords(bufferIndex, words) : 0;
  SteamLeaderboard_t handle = 0;
  if (Lookup(name, &handle)) {
    SendUpload(handle, force, score, count ? words : nullptr, count, s_postId);
  } else {
    LeaderboardQueueItem* item = NewItem(name, true);
    item->score = score;
    item->postId = s_postId;
    item->force = force;
    // words lies on the stack and the find outlasts this call, so the item needs a copy of its
    // own.
    if (count > 0) {
      item->details = new int32_t[count];
      std::memcpy(item->details, words, sizeof(int32_t) * count);
      item->detailCount = count;
    }
  }
  // Raised only here, so the sent upload or queued item carries the same number as the result, and
  // a call refused above uses none up.
  RValue_SetReal(&result, s_postId++);
}

void Download(RValue& result, const char* name, int32_t type, int32_t start, int32_t end) {
  if (!Steam_LoggedOn() || !Stats()) {
    g_DebugConsole->Output("Download scores failed: must be logged on\n");
    return RValue_SetReal(&result, -1);
  }
  // Made before the lookup because the script gets its id either way. Its data area has room for a
  // whole scores block, which the download handler fills later.
  auto* record = new HTTP_REQ_CONTEXT(nullptr, sizeof(LeaderboardScoresBlock), Leaderboard_MakeDownloadEvent, nullptr,
                                      nullptr, false);
  const int32_t id = record->m_id;
  SteamLeaderboard_t handle = 0;
  if (Lookup(name, &handle)) {
    SendDownload(handle, type, start, end, id);
  } else {
    LeaderboardQueueItem* item = NewItem(name, false);
    item->requestType = type;
    item->start = start;
    item->end = end;
    item->record = record;
  }
  RValue_SetReal(&result, id);
}

}  // namespace

void Leaderboard_CreateTable() {
  Leaderboard_FreeAll();
  s_capacity = kTableGrowth;
  s_table = new LeaderboardRecord[s_capacity];
  s_count = 0;
  s_postId = 1;
}

void Leaderboard_FreeAll() {
  delete[] s_table;
  s_table = nullptr;
  // With no capacity nothing can be added until Leaderboard_CreateTable runs again.
  s_count = s_capacity = 0;
  while (s_queue) {
    LeaderboardQueueItem* next = s_queue->next;
    FreeItem(s_queue);  // a queued download's record stays in the request list
    s_queue = next;
  }
}

int Leaderboard_TableCount() { return s_count; }
int Leaderboard_TableCapacity() { return s_capacity; }

void Leaderboard_AppendPersonaName(std::string* text, const char* name) {
  for (const char* p = name ? name : ""; *p; ++p) {
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and fall into the
    // control-character branch.
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\') {
      text->push_back('\\');
      text->push_back(static_cast<char>(c));
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      text->append(escaped);
    } else {
      text->push_back(static_cast<char>(c));
    }
  }
}

std::string Leaderboard_EntriesText(const LeaderboardScoresBlock* block) {
  std::string text = "{\n\"entries\": [\n";
  ISteamFriends* friends = Steam_Interfaces().friends;
  for (int32_t i = 0; i < block->count; ++i) {
    const LeaderboardEntry_t& entry = block->entries[i];
    std::string name;
    Leaderboard_AppendPersonaName(&name, friends ? friends->GetFriendPersonaName(entry.steamIdUser) : "");
    const int32_t details = block->details[i][0];
    text += "{ \"name\":\"" + name + "\" , \"score\":" + std::to_string(entry.score) +
            " , \"rank\":" + std::to_string(entry.globalRank);
    if (details < 1) {
      text += " }";
    } else {
      // Base64 makes 4 characters of 3 bytes, so a 4-byte word takes about 5.3; at 6 a full row
      // leaves room for padding and the end mark.
      char data[LEADERBOARD_DETAILS_MAX * 6];
      Base64_Encode(block->details[i] + 1, int64_t(details) * 4, data);
      text += std::string(", \"data\":\"") + data + "\" }";
    }
    text += i + 1 < block->count ? ",\n" : "\n";
  }
  return text + "]}";
}

int32_t Leaderboard_MakeDownloadEvent(HTTP_REQ_CONTEXT* record, void*, int32_t* map) {
  const auto* block = reinterpret_cast<const LeaderboardScoresBlock*>(record->m_data);
  const bool ok = record->m_httpStatus >= 0 && block;
  const int32_t m = DSMap_Create();
  DSMap_AddString(m, "event_type", "leaderboard_download");
  DSMap_AddReal(m, "id", record->m_id);
  DSMap_AddReal(m, "status", ok ? 0 : -1);
  if (ok) {
    DSMap_AddString(m, "lb_name", block->name);
    DSMap_AddReal(m, "num_entries", block->count);
    DSMap_AddString(m, "entries", Leaderboard_EntriesText(block).c_str());
  } else {
    // The keys exist on failure too, as real zeros, so a script can read them without testing
    // first.
    DSMap_AddReal(m, "lb_name", 0);
    DSMap_AddReal(m, "num_entries", 0);
    DSMap_AddReal(m, "entries", 0);
  }
  *map = m;
  return STEAM_ASYNC_EVENT;
}

QZ_BUILTIN(F_steam_create_leaderboard) {
  const char* name = Arg_GetString(args, 0);
  const int32_t sortMethod = Arg_GetInt32(args, 1);
  const int32_t displayType = Arg_GetInt32(args, 2);
  if (!Steam_LoggedOn() || !Stats()) {
    g_DebugConsole->Output("Create leaderboard failed: must be logged on\n");
    return RValue_SetReal(&result, 0);
  }
  // Set before the early return below. 1 means that the board is known or a find is on its way,
  // not that it exists.
  RValue_SetReal(&result, 1);
  const int index = FindRecord(name);
  if (index >= 0) {
    if (s_table[index].found || s_table[index].createRequested) return;
    // An entry made by an upload or download had only a plain find, so a creating one is still
    // started for it.
    s_table[index].createRequested = 1;
  } else {
    AddEntry(name, true);
  }
  (new CLeaderboardFindHandler(name, true, sortMethod, displayType))->Start();
}

QZ_BUILTIN(F_steam_upload_score) {
  const char* name = Arg_GetString(args, 0);
  // C++ does not fix the order in which call arguments are evaluated, so these builtins convert at
  // most one inside the call and the rest beforehand, in script order.
  Upload(result, name, Arg_GetInt32(args, 1), -1, false);
}

QZ_BUILTIN(F_steam_upload_score_ext) {
  const char* name = Arg_GetString(args, 0);
  const int32_t score = Arg_GetInt32(args, 1);
  Upload(result, name, score, -1, Arg_GetBool(args, 2));
}

QZ_BUILTIN(F_steam_upload_score_buffer) {
  const char* name = Arg_GetString(args, 0);
  const int32_t score = Arg_GetInt32(args, 1);
  Upload(result, name, score, Arg_GetInt32(args, 2), false);
}

QZ_BUILTIN(F_steam_upload_score_buffer_ext) {
  const char* name = Arg_GetString(args, 0);
  const int32_t score = Arg_GetInt32(args, 1);
  const int32_t buffer = Arg_GetInt32(args, 2);
  Upload(result, name, score, buffer, Arg_GetBool(args, 3));
}

QZ_BUILTIN(F_steam_download_scores) {
  const char* name = Arg_GetString(args, 0);
  const int32_t start = Arg_GetInt32(args, 1);
  Download(result, name, 0, start, Arg_GetInt32(args, 2));
}

QZ_BUILTIN(F_steam_download_scores_around_user) {
  const char* name = Arg_GetString(args, 0);
  const int32_t start = Arg_GetInt32(args, 1);
  // For type 1 the range counts from the user's own rank, so a start of -4 with an end of 5 asks
  // for ten entries.
  Download(result, name, 1, start, Arg_GetInt32(args, 2));
}

// Steam ignores the range for a friends request, so both ends are 0.
QZ_BUILTIN(F_steam_download_friends_scores) { Download(result, Arg_GetString(args, 0), 2, 0, 0); }
