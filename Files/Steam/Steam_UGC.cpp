// Workshop items: creating and updating them, subscriptions, install and
// download state, downloads of user files, and item queries. Install
// folders join the save area's allow list so file operations may use them.
#include "Files/Steam/Steam_UGC.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/IO/IO_File.h"
#include "Files/Steam/Steam_Builtins.h"
#include "Files/Steam/Steam_Main.h"
#include "Files/Steam/Steam_Modules.h"
#include "Linux/Linux_Paths.h"
#include "Linux/Linux_SaveArea.h"

namespace {

// Bits of the mask that GetItemState returns. They are tested with & because several can be set at
// once: 20 is installed (4) and downloading (16). kStateLegacy also decides how
// AllowReportedFolder reads the text it is given.
constexpr uint32_t kStateLegacy = 2, kStateInstalled = 4, kStateNeedsUpdate = 8, kStateDownloading = 16,
                   kStateDownloadPending = 32;

// Fetched anew on each call and null when Steam has no such interface, so every caller tests it
// before use.
ISteamUGC* Ugc() { return Steam_Interfaces().ugc; }

// The ids come from script arguments, so a negative one is refused before the registry is asked.
// The second argument names the kind looked for: 1 for a map, 2 for a list.
bool MapExists(int32_t id) { return id >= 0 && DS_Exists(id, 1); }
bool ListExists(int32_t id) { return id >= 0 && DS_Exists(id, 2); }

// A new event map: "id" first when the event has one, then "event_type".
int32_t NewEventMap(const char* type, int32_t id, bool hasId = true) {
  const int32_t map = DSMap_Create();
  // Request events carry the id the builtin returned, so a script can match the two. Events that
  // no request started pass hasId as false, and their id argument is ignored.
  if (hasId) DSMap_AddReal(map, "id", id);
  DSMap_AddString(map, "event_type", type);
  return map;
}

// Allows a folder the client reported (size: the buffer it was written
// into): a legacy item's text names a file, whose folder is meant.
void AllowReportedFolder(const char* reported, uint32_t size, bool legacy) {
  std::string folder = reported;
  // The size counts the terminator: in a 512-byte buffer a text of 510 characters passes and one
  // of 511 is refused. A path cut short could name a different folder, which would then be opened
  // to file operations.
  if (folder.size() + 1 >= size) return;  // it filled its buffer: possibly cut
  if (legacy) {
    // "/w/12/a.bin" becomes "/w/12". A text without a slash becomes empty, and UGC_AllowFolder
    // drops it.
    const size_t slash = folder.find_last_of('/');
    folder = slash == std::string::npos ? "" : folder.substr(0, slash);
  }
  UGC_AllowFolder(folder.c_str());
}

// Listens for Workshop events that Steam sends unasked, unlike the call results further down,
// which answer one request each. Each handler drops events of other apps, logs the item and posts
// a map holding its file id. One instance lives from Steam_UGC_Init to Steam_UGC_Shutdown.
class CUGCCallbacks {
 public:
  CUGCCallbacks()
      : m_subscribed(1321, this, &CUGCCallbacks::OnItemSubscribed),
        m_unsubscribed(1322, this, &CUGCCallbacks::OnItemUnsubscribed),
        m_installed(3405, this, &CUGCCallbacks::OnItemInstalled) {}
  void Register() {
    Steam_RegisterCallback(&m_subscribed);
    Steam_RegisterCallback(&m_unsubscribed);
    Steam_RegisterCallback(&m_installed);
  }
  // Undoes Register in reverse order. It has to run before the object is deleted, since the three
  // members were built with a pointer to it.
  void Unregister() {
    Steam_UnregisterCallback(&m_installed);
    Steam_UnregisterCallback(&m_unsubscribed);
    Steam_UnregisterCallback(&m_subscribed);
  }

 private:
  static void PostItem(const char* type, PublishedFileId_t file) {
    const int32_t map = NewEventMap(type, 0, false);
    // File ids are 64-bit and go in as integers. A double is exact only up to 2^53, so
    // 9007199254740993 would come back as 9007199254740992 and name another item.
    DSMap_AddInt64(map, "published_file_id", static_cast<int64_t>(file));
    Steam_PostEvent(map);
  }
  void OnItemSubscribed(const RemoteStoragePublishedFileSubscribed_t* r) {
    if (r->appId != Steam_AppId()) return;
    g_DebugConsole->Output("Steam UGC - an item was subscribed (%lld)\n", static_cast<long long>(r->file));
    PostItem("ugc_item_subscribed", r->file);
  }
  void OnItemUnsubscribed(const RemoteStoragePublishedFileUnsubscribed_t* r) {
    if (r->appId != Steam_AppId()) return;
    g_DebugConsole->Output("Steam UGC - an item was unsubscribed (%lld)\n", static_cast<long long>(r->file));
    PostItem("ugc_item_unsubscribed", r->file);
  }
  void OnItemInstalled(const ItemInstalled_t* r) {
    if (r->appId != Steam_AppId()) return;
    g_DebugConsole->Output("SteamUGC - an item was installed (%llx)\n", static_cast<unsigned long long>(r->file));
    // The folder joins the allow list before the event is posted, so a script reacting to the
    // event can already open the item's files.
    UGC_AllowItemFolder(r->file);
    PostItem("ugc_item_installed", r->file);
  }

  CSteamCallback<CUGCCallbacks, RemoteStoragePublishedFileSubscribed_t> m_subscribed;
  CSteamCallback<CUGCCallbacks, RemoteStoragePublishedFileUnsubscribed_t> m_unsubscribed;
  CSteamCallback<CUGCCallbacks, ItemInstalled_t> m_installed;
};

CUGCCallbacks* s_ugcCallbacks = nullptr;

// ---- call results: each posts its map with the request id ----

// "result": 0 for an IO failure, else Steam's code.
int32_t ResultCode(int32_t code, bool ioFailure) { return ioFailure ? 0 : code; }

// Base of the records that wait for one asynchronous answer. It keeps the request id and turns the
// untyped data into Result for the subclass's Post. The cast is unchecked, so the callback id a
// subclass passes must be the one that delivers exactly that struct.
template <class Result>
class CUGCResultHandler : public CSteamCallResult {
 public:
  CUGCResultHandler(int32_t callbackId, int32_t requestId) : CSteamCallResult(callbackId), m_requestId(requestId) {}

 protected:
  bool Handle(void* data, bool ioFailure) override {
    Post(static_cast<const Result*>(data), ioFailure);
    return true;
  }
  virtual void Post(const Result* r, bool ioFailure) = 0;
  int32_t m_requestId;
};

// Reports a newly created item.
class CCreateItemResultHandler : public CUGCResultHandler<CreateItemResult_t> {
 public:
  explicit CCreateItemResultHandler(int32_t id) : CUGCResultHandler(3403, id) {}
  void Post(const CreateItemResult_t* r, bool io) override {
    const int32_t map = NewEventMap("ugc_create_item", m_requestId);
    DSMap_AddReal(map, "result", ResultCode(r->result, io));
    DSMap_AddReal(map, "legal_agreement_required", r->legalAgreementRequired ? 1 : 0);
    // The new item's id reaches the script only here: F_steam_ugc_create_item returned a request
    // id, while F_steam_ugc_start_item_update needs this file id.
    DSMap_AddInt64(map, "published_file_id", static_cast<int64_t>(r->file));
    Steam_PostEvent(map);
  }
};

// Reports the end of an upload. The map holds no file id, so a script with several updates under
// way tells them apart by the request id.
class CSubmitItemUpdateResultHandler : public CUGCResultHandler<SubmitItemUpdateResult_t> {
 public:
  explicit CSubmitItemUpdateResultHandler(int32_t id) : CUGCResultHandler(3404, id) {}
  void Post(const SubmitItemUpdateResult_t* r, bool io) override {
    const int32_t map = NewEventMap("ugc_update_item", m_requestId);
    DSMap_AddReal(map, "result", ResultCode(r->result, io));
    DSMap_AddReal(map, "legal_agreement_required", r->legalAgreementRequired ? 1 : 0);
    Steam_PostEvent(map);
  }
};

// Serves both subscribing and unsubscribing: the two result structs are different types but share
// the fields result and file. The callback id and the event name come from the builtin that starts
// the request.
template <class Result>
class CSubscriptionResultHandler : public CUGCResultHandler<Result> {
 public:
  CSubscriptionResultHandler(int32_t id, int32_t callbackId, const char* type)
      : CUGCResultHandler<Result>(callbackId, id), m_type(type) {}
  void Post(const Result* r, bool io) override {
    // m_requestId needs "this->" because the base class depends on the template parameter, and the
    // compiler does not look up plain names there.
    const int32_t map = NewEventMap(m_type, this->m_requestId);
    DSMap_AddReal(map, "result", ResultCode(r->result, io));
    DSMap_AddInt64(map, "published_file_id", static_cast<int64_t>(r->file));
    Steam_PostEvent(map);
  }

 private:
  // Only the pointer is kept, so the text must outlive the request. The builtins pass string
  // literals, which do.
  const char* m_type;
};
using CSubscribeItemResultHandler = CSubscriptionResultHandler<RemoteStorageSubscribePublishedFileResult_t>;
using CUnsubscribeItemResultHandler = CSubscriptionResultHandler<RemoteStorageUnsubscribePublishedFileResult_t>;

class CUGCDownloadResultHandler : public CUGCResultHandler<RemoteStorageDownloadUGCResult_t> {
 public:
  CUGCDownloadResultHandler(int32_t id, const char* name) : CUGCResultHandler(1317, id) {
    // The name is copied because the answer comes long after the builtin's own string is gone.
    // F_steam_ugc_download refuses names of 1024 bytes or more, so the longest one, 1023 bytes and
    // a terminator, fits uncut.
    std::snprintf(m_name, sizeof m_name, "%s", name);
  }
  void Post(const RemoteStorageDownloadUGCResult_t* r, bool io) override {
    // One byte longer than the field, so a name that fills the field to its last byte still gets a
    // terminator.
    char original[sizeof r->fileName + 1];
    std::memcpy(original, r->fileName, sizeof r->fileName);
    original[sizeof r->fileName] = '\0';
    const int32_t map = NewEventMap("ugc_download", m_requestId);
    DSMap_AddReal(map, "result", ResultCode(r->result, io));
    DSMap_AddString(map, "original_filename", original);
    DSMap_AddString(map, "dest_filename", m_name);
    DSMap_AddInt64(map, "ugc_handle", static_cast<int64_t>(r->file));
    Steam_PostEvent(map);
  }

 private:
  char m_name[1024];
};

class CRequestUGCDetailsResultHandler : public CUGCResultHandler<SteamUGCRequestUGCDetailsResult_t> {
 public:
  explicit CRequestUGCDetailsResultHandler(int32_t id) : CUGCResultHandler(3402, id) {}
  void Post(const SteamUGCRequestUGCDetailsResult_t* r, bool io) override {
    const int32_t result = ResultCode(r->details.result, io);
    const int32_t map = NewEventMap("ugc_item_details", m_requestId);
    DSMap_AddReal(map, "result", result);
    DSMap_AddReal(map, "cached_data", r->cachedData ? 1 : 0);
    // Details are added only for result 1. Otherwise the map holds just the id, the event type,
    // the result and cached_data, so a script has to look at "result" before it reads a title or
    // an owner.
    if (result == 1) UGC_DetailsToMap(&r->details, map);
    Steam_PostEvent(map);
  }
};

// Turns a finished query into one event: the totals in the map itself, and a list with one map per
// item. The items are fetched from Steam by query handle and index while the handle is still
// valid.
class CQueryUGCResultHandler : public CUGCResultHandler<SteamUGCQueryCompleted_t> {
 public:
  explicit CQueryUGCResultHandler(int32_t id) : CUGCResultHandler(3401, id) {}
  void Post(const SteamUGCQueryCompleted_t* r, bool io) override {
    const int32_t result = ResultCode(r->result, io);
    const int32_t map = NewEventMap("ugc_query", m_requestId);
    DSMap_AddReal(map, "result", result);
    DSMap_AddReal(map, "num_results", r->numResultsReturned);
    DSMap_AddReal(map, "total_matching", r->totalMatchingResults);
    DSMap_AddInt64(map, "ugc_query_handle", static_cast<int64_t>(r->handle));
    DSMap_AddReal(map, "cached_data", r->cachedData ? 1 : 0);
    ISteamUGC* ugc = Ugc();
    // "results_list" exists only when the query succeeded and returned at least one item. A script
    // must allow for the key being absent.
    if (result == 1 && r->numResultsReturned > 0 && ugc) {
      const int32_t list = DSList_Create();
      DSMap_AddList(map, "results_list", list);
      auto* details = new SteamUGCDetails_t;
      // One heap struct serves all rounds. It is reset at the start of each, so no text or number
      // of the previous item can show up in the next one.
      for (uint32_t i = 0; i < r->numResultsReturned; ++i) {
        *details = SteamUGCDetails_t{};
        // An item that cannot be read is left out, so the list can be shorter than "num_results":
        // 50 returned with 2 unreadable gives 48 maps.
        if (!ugc->GetQueryUGCResult(r->handle, i, details)) continue;
        const int32_t item = DSMap_Create();
        UGC_DetailsToMap(details, item);
        DSList_AddMap(list, item);
      }
      delete details;
    }
    // Must stay after the loop, because GetQueryUGCResult reads through this handle. The script
    // gets the handle in "ugc_query_handle" when it is already released: good for matching the
    // event to its query, not for sending again.
    if (ugc) ugc->ReleaseQueryUGCRequest(r->handle);
    Steam_PostEvent(map);
  }
};

// The setter results: 1 or 0, 0 without the interface.
void SetCallResult(RValue& result, bool ok) { RValue_SetReal(&result, ok ? 1 : 0); }

const char* StatusName(int32_t status) {
  static const char* const kNames[] = {"Invalid", "PreparingConfig", "PreparingContent", "UploadingContent",
                                       "UploadingPreviewFile", "CommittingChanges"};
  // The range is checked before the table is indexed, so 3 gives "UploadingContent", while -1 or 6
  // gives "unknown". A new name in the table needs the upper bound raised with it.
  return status >= 0 && status <= 5 ? kNames[status] : "unknown";
}

// A download name within the save area: not empty, not absolute, no "..".
bool SafeSaveName(const char* name) {
  if (!name || !*name || name[0] == '/' || name[0] == '\\') return false;
  // Goes through the name part by part, splitting at both kinds of slash. "a/../b" is refused at
  // its second part, while "a..b/c" passes, because only a part of exactly two dots counts.
  for (const char* part = name; *part;) {
    const size_t length = std::strcspn(part, "/\\");
    if (length == 2 && part[0] == '.' && part[1] == '.') return false;
    part += length;
    // Steps over a separator only if there is one. At the end of the text the step would carry the
    // pointer past the terminator.
    if (*part) ++part;
  }
  return true;
}

}  // namespace

// ---- module ----

void Steam_UGC_Init() {
  // Created and registered even if the interface turns out to be missing below. Steam_UGC_Shutdown
  // undoes it either way.
  s_ugcCallbacks = new CUGCCallbacks;
  s_ugcCallbacks->Register();
  if (Steam_LoggedOn())
    g_DebugConsole->Output("Logged in steam user id %lld\n",
                           static_cast<long long>(Steam_Interfaces().user->GetSteamID()));
  ISteamUGC* ugc = Ugc();
  if (!ugc) {
    g_DebugConsole->Output("SteamUGC is NULL, stopping init\n");
    return;
  }
  const uint32_t count = ugc->GetNumSubscribedItems();
  g_DebugConsole->Output("Found %d subscribed items\n", static_cast<int>(count));
  if (count == 0) return;
  // Items installed in an earlier session send no install event now, so their folders are allowed
  // here. Those subscribed to but not yet installed are passed over by UGC_AllowItemFolder and
  // follow through OnItemInstalled.
  std::vector<PublishedFileId_t> files(count);
  const uint32_t got = ugc->GetSubscribedItems(files.data(), count);
  for (uint32_t i = 0; i < got && i < count; ++i) UGC_AllowItemFolder(files[i]);
}

void Steam_UGC_Shutdown() {
  // Unregistering comes before the delete, so that Steam is not left with pointers into a freed
  // object. The null test and the reset below make a second call, or one without Steam_UGC_Init,
  // do nothing.
  if (s_ugcCallbacks) s_ugcCallbacks->Unregister();
  delete s_ugcCallbacks;
  s_ugcCallbacks = nullptr;
}

void UGC_AllowFolder(const char* folder) {
  if (!folder || folder[0] != '/' || folder[1] == '\0') return;  // empty, relative or the root
  // Trailing slashes are stripped and exactly one is put back, so "/w/12", "/w/12/" and "/w/12//"
  // all give the entry "/w/12/".
  std::string entry = folder;
  while (entry.size() > 1 && entry.back() == '/') entry.pop_back();
  // "//" gets past the first test, as its second character is not the end, but strips down to the
  // root. As a prefix that would match every absolute path.
  if (entry == "/") return;
  entry += '/';  // "/w/12" must not open "/w/123"
  // Keeps the list from growing when the same item comes by again, as it does on every successful
  // F_steam_ugc_get_item_install_info call.
  if (StringList_MatchPrefix(g_SaveAllowList, entry.c_str())) return;
  g_DebugConsole->Output("Adding Workshop Item to whitelist: %s\n", folder);
  File_AllowPath(&g_SaveAllowList, entry.c_str(), true);
}

void UGC_AllowItemFolder(PublishedFileId_t file) {
  ISteamUGC* ugc = Ugc();
  if (!ugc) return;
  // Needed for the legacy bit alone, which says whether the text below names a file or a folder.
  const uint32_t state = ugc->GetItemState(file);
  char folder[1024] = {};
  uint64_t size = 0;
  uint32_t stamp = 0;
  // Fails for an item that is not installed, and then nothing is allowed.
  if (!ugc->GetItemInstallInfo(file, &size, folder, sizeof folder, &stamp)) return;
  // Guarantees an end to the text. If the client filled the whole buffer, the length is now 1023,
  // which AllowReportedFolder refuses as possibly cut.
  folder[sizeof folder - 1] = '\0';
  AllowReportedFolder(folder, sizeof folder, (state & kStateLegacy) != 0);
}

// Writes one item's details into a map the caller made, for both the details event and each entry
// of a query's list. 64-bit ids and handles go in as integers, everything else as reals or texts.
void UGC_DetailsToMap(const SteamUGCDetails_t* d, int32_t map) {
  // The client's texts, each cut at its field's end.
  auto text = [](const char* field, size_t size) { return std::string(field, strnlen(field, size)); };
  DSMap_AddInt64(map, "published_file_id", static_cast<int64_t>(d->publishedFileId));
  DSMap_AddReal(map, "result", d->result);
  DSMap_AddReal(map, "file_type", d->fileType);
  DSMap_AddReal(map, "creator_app_id", d->creatorAppId);
  DSMap_AddReal(map, "consumer_app_id", d->consumerAppId);
  DSMap_AddString(map, "title", text(d->title, sizeof d->title).c_str());
  DSMap_AddString(map, "description", text(d->description, sizeof d->description).c_str());
  DSMap_AddInt64(map, "steam_id_owner", static_cast<int64_t>(d->steamIdOwner));
  DSMap_AddReal(map, "time_created", d->timeCreated);
  DSMap_AddReal(map, "time_updated", d->timeUpdated);
  DSMap_AddReal(map, "time_added_to_user_list", d->timeAddedToUserList);
  DSMap_AddReal(map, "visibility", d->visibility);
  DSMap_AddReal(map, "banned", d->banned ? 1 : 0);
  DSMap_AddReal(map, "accepted_for_use", d->acceptedForUse ? 1 : 0);
  DSMap_AddReal(map, "tags_truncated", d->tagsTruncated ? 1 : 0);
  DSMap_AddString(map, "tags", text(d->tags, sizeof d->tags).c_str());
  DSMap_AddInt64(map, "handle_file", static_cast<int64_t>(d->file));
  DSMap_AddInt64(map, "handle_preview_file", static_cast<int64_t>(d->previewFile));
  DSMap_AddString(map, "filename", text(d->fileName, sizeof d->fileName).c_str());
  DSMap_AddReal(map, "file_size", d->fileSize);
  DSMap_AddReal(map, "preview_file_size", d->previewFileSize);
  DSMap_AddString(map, "url", text(d->url, sizeof d->url).c_str());
  DSMap_AddReal(map, "votes_up", d->votesUp);
  DSMap_AddReal(map, "votes_down", d->votesDown);
  DSMap_AddReal(map, "score", d->score);
  DSMap_AddReal(map, "num_children", d->numChildren);
  // The low 32 bits of a Steam id are the account number: 76561197960265729 gives 1. This is the
  // form F_steam_ugc_create_query_user_ex takes as its account argument.
  DSMap_AddReal(map, "account_id_owner", static_cast<uint32_t>(d->steamIdOwner));
}

// ---- builtins ----

namespace {

// An asynchronous call: the id, then the call armed on a new record.
template <class Record, class Call, class... Extra>
void Async(RValue& result, Call call, Extra... extra) {
  // Without the interface the script gets -1 and no request id is used up. Otherwise the record is
  // built with the same id the script receives, which is what ties the later event to this call.
  // The call runs before Async returns, so the builtins' lambdas may capture their locals by
  // reference.
  ISteamUGC* ugc = Ugc();
  if (!ugc) return RValue_SetReal(&result, -1);
  const int32_t id = Steam_NextRequestId();
  (new Record(id, extra...))->Arm(call(ugc));
  RValue_SetReal(&result, id);
}

// A query setter: (query handle, value) -> 1 or 0.
template <class Read, class Call>
void QuerySetter(RValue& result, const RValue* args, Read read, Call call) {
  // The item setters use this as well, with an update handle in place of a query handle, both
  // being 64-bit numbers. Read decides how the second argument is taken, as text or as an integer,
  // and thereby the type that Call receives.
  const UGCQueryHandle_t query = static_cast<UGCQueryHandle_t>(Arg_GetInt64(args, 0));
  const auto value = read(args, 1);
  ISteamUGC* ugc = Ugc();
  SetCallResult(result, ugc && call(ugc, query, value));
}

// The bits are kept while the sign changes, so UINT64_MAX, Steam's invalid handle, reaches the
// script as -1. Reading it back with Arg_GetInt64 and a cast gives the same handle again.
void SetQueryHandle(RValue& result, UGCQueryHandle_t handle) { RValue_SetInt64(&result, static_cast<int64_t>(handle)); }

}  // namespace

QZ_BUILTIN(F_steam_ugc_create_item) {
  const uint32_t app = static_cast<uint32_t>(Arg_GetInt32(args, 0));
  const int32_t type = Arg_GetInt32(args, 1);
  Async<CCreateItemResultHandler>(result, [&](ISteamUGC* u) { return u->CreateItem(app, type); });
}

// Opens an update and returns its handle at once, not a request id, so no event follows. The item
// setters take this handle, and F_steam_ugc_submit_item_update sends what they collected.
QZ_BUILTIN(F_steam_ugc_start_item_update) {
  const uint32_t app = static_cast<uint32_t>(Arg_GetInt32(args, 0));
  const PublishedFileId_t file = static_cast<PublishedFileId_t>(Arg_GetInt64(args, 1));
  ISteamUGC* ugc = Ugc();
  RValue_SetInt64(&result, ugc ? static_cast<int64_t>(ugc->StartItemUpdate(app, file)) : -1);
}

// Like the other item setters, this only records the value on the update handle. Nothing changes
// on the Workshop until the update is submitted, and 1 means no more than that Steam accepted the
// value.
QZ_BUILTIN(F_steam_ugc_set_item_title) {
  QuerySetter(result, args, Arg_GetString,
              [](ISteamUGC* u, UGCUpdateHandle_t h, const char* v) { return u->SetItemTitle(h, v); });
}

QZ_BUILTIN(F_steam_ugc_set_item_description) {
  QuerySetter(result, args, Arg_GetString,
              [](ISteamUGC* u, UGCUpdateHandle_t h, const char* v) { return u->SetItemDescription(h, v); });
}

QZ_BUILTIN(F_steam_ugc_set_item_visibility) {
  QuerySetter(result, args, Arg_GetInt32,
              [](ISteamUGC* u, UGCUpdateHandle_t h, int32_t v) { return u->SetItemVisibility(h, v); });
}

// The texts of the array's string items; no call for a non-array or no text.
QZ_BUILTIN(F_steam_ugc_set_item_tags) {
  const UGCUpdateHandle_t update = static_cast<UGCUpdateHandle_t>(Arg_GetInt64(args, 0));
  // Set in advance, so every early return below answers 0.
  RValue_SetReal(&result, 0);
  if (RValue_Kind(&args[1]) != RVK_ARRAY || !args[1].arr) return;
  RefDynamicArrayOfRValue* array = args[1].arr;
  std::vector<std::string> texts;
  for (int32_t i = 0; i < Array_GetLength(array); ++i)
    if (const char* text = RValue_GetCString(Array_GetItem(array, i))) texts.emplace_back(text);
  ISteamUGC* ugc = Ugc();
  if (texts.empty() || !ugc) return;
  // The pointers are taken only once texts is complete. Growing that vector moves its strings, and
  // a short string keeps its characters inside itself, so earlier pointers would be left dangling.
  std::vector<const char*> pointers;
  for (const std::string& t : texts) pointers.push_back(t.c_str());
  // Holds only a pointer into the vector above, which therefore has to live until SetItemTags has
  // returned.
  const SteamParamStringArray_t tags{pointers.data(), static_cast<int32_t>(pointers.size())};
  SetCallResult(result, ugc->SetItemTags(update, &tags));
}

QZ_BUILTIN(F_steam_ugc_set_item_content) {
  const UGCUpdateHandle_t update = static_cast<UGCUpdateHandle_t>(Arg_GetInt64(args, 0));
  const char* name = Arg_GetString(args, 1);
  RValue_SetReal(&result, 0);
  char path[FILE_BUILTIN_PATH_CAPACITY];
  // The save area is tried first, so a folder there hides one of the same name at the read path.
  // Each attempt writes into path, which ends up holding the one that was found. Steam gets this
  // resolved path, since it knows nothing of the script's names.
  const bool found = (File_ResolveSavePath(path, sizeof path, name) && DirectoryExists(path)) ||
                     (File_ResolveReadPath(path, sizeof path, name) && DirectoryExists(path));
  if (!found) {
    g_DebugConsole->Output("ERROR:failed to find content directory %s\n", name);
    return;
  }
  ISteamUGC* ugc = Ugc();
  if (!ugc) return;
  g_DebugConsole->Output("Found content directory: %s\n", path);
  const bool ok = ugc->SetItemContent(update, path);
  g_DebugConsole->Output("SetItemContent result=%d\n", ok ? 1 : 0);
  SetCallResult(result, ok);
}

QZ_BUILTIN(F_steam_ugc_set_item_preview) {
  const UGCUpdateHandle_t update = static_cast<UGCUpdateHandle_t>(Arg_GetInt64(args, 0));
  const char* name = Arg_GetString(args, 1);
  RValue_SetReal(&result, 0);
  char path[FILE_BUILTIN_PATH_CAPACITY];
  // Same order as for the content folder, but existence is asked by name first and only a file
  // that exists is resolved.
  const bool found = (File_ExistsInSaveArea(name) && File_ResolveSavePath(path, sizeof path, name)) ||
                     (File_ExistsAtReadPath(name) && File_ResolveReadPath(path, sizeof path, name));
  if (!found) {
    g_DebugConsole->Output("ERROR:failed to find preview file %s\n", name);
    return;
  }
  ISteamUGC* ugc = Ugc();
  if (!ugc) return;
  g_DebugConsole->Output("found preview file: %s\n", path);
  const bool ok = ugc->SetItemPreview(update, path);
  g_DebugConsole->Output("SetItemPreview result=%d\n", ok ? 1 : 0);
  SetCallResult(result, ok);
}

QZ_BUILTIN(F_steam_ugc_submit_item_update) {
  const UGCUpdateHandle_t update = static_cast<UGCUpdateHandle_t>(Arg_GetInt64(args, 0));
  const std::string note = Arg_GetString(args, 1);
  // Sends all that was set on the handle. The outcome comes as a "ugc_update_item" event, and
  // until then F_steam_ugc_get_item_update_progress can be polled with the same handle.
  Async<CSubmitItemUpdateResultHandler>(result,
                                        [&](ISteamUGC* u) { return u->SubmitItemUpdate(update, note.c_str()); });
}

QZ_BUILTIN(F_steam_ugc_get_item_update_progress) {
  const UGCUpdateHandle_t update = static_cast<UGCUpdateHandle_t>(Arg_GetInt64(args, 0));
  const int32_t map = Arg_GetInt32(args, 1);
  RValue_SetReal(&result, 1);
  ISteamUGC* ugc = Ugc();
  if (!ugc) return;
  // Both stay 0 if Steam fills in nothing, so a script must test the total before it divides by it
  // for a percentage.
  uint64_t processed = 0, total = 0;
  const int32_t status = ugc->GetItemUpdateProgress(update, &processed, &total);
  if (!MapExists(map)) return;
  // Emptied first, so that polling with one map in every step replaces the old values.
  DSMap_Clear(map);
  DSMap_AddReal(map, "status_code", status);
  DSMap_AddString(map, "status_string", StatusName(status));
  DSMap_AddReal(map, "bytes_processed", static_cast<double>(processed));
  DSMap_AddReal(map, "bytes_total", static_cast<double>(total));
}

QZ_BUILTIN(F_steam_ugc_subscribe_item) {
  const PublishedFileId_t file = static_cast<PublishedFileId_t>(Arg_GetInt64(args, 0));
  // The two trailing arguments go to the record's constructor after the id. The number must belong
  // to the result struct the record was declared with, here and in the unsubscribe call.
  Async<CSubscribeItemResultHandler>(result, [&](ISteamUGC* u) { return u->SubscribeItem(file); }, 1313,
                                     "ugc_subscribe_item");
}

QZ_BUILTIN(F_steam_ugc_unsubscribe_item) {
  const PublishedFileId_t file = static_cast<PublishedFileId_t>(Arg_GetInt64(args, 0));
  Async<CUnsubscribeItemResultHandler>(result, [&](ISteamUGC* u) { return u->UnsubscribeItem(file); }, 1315,
                                       "ugc_unsubscribe_item");
}

QZ_BUILTIN(F_steam_ugc_num_subscribed_items) {
  RValue_SetReal(&result, Ugc() ? Ugc()->GetNumSubscribedItems() : 0);
}

QZ_BUILTIN(F_steam_ugc_get_subscribed_items) {
  const int32_t list = Arg_GetInt32(args, 0);
  RValue_SetReal(&result, 0);
  ISteamUGC* ugc = Ugc();
  if (!ugc) return;
  const uint32_t count = ugc->GetNumSubscribedItems();
  if (!ListExists(list)) return;
  // Cleared before the count is looked at, so with no subscriptions the script finds an empty list
  // and not the one from last time.
  DSList_Clear(list);
  if (count == 0) return;
  std::vector<PublishedFileId_t> files(count);
  uint32_t got = ugc->GetSubscribedItems(files.data(), count);
  // files has room for count entries, and the loop below must not read past them.
  if (got > count) got = count;
  for (uint32_t i = 0; i < got; ++i) DSList_AddInt64(list, static_cast<int64_t>(files[i]));
  RValue_SetReal(&result, got);
}

QZ_BUILTIN(F_steam_ugc_get_item_install_info) {
  const PublishedFileId_t file = static_cast<PublishedFileId_t>(Arg_GetInt64(args, 0));
  const int32_t map = Arg_GetInt32(args, 1);
  RValue_SetReal(&result, 0);
  ISteamUGC* ugc = Ugc();
  if (!ugc) return;
  const uint32_t state = ugc->GetItemState(file);
  char folder[512] = {};
  uint64_t size = 0;
  uint32_t stamp = 0;
  const bool ok = ugc->GetItemInstallInfo(file, &size, folder, sizeof folder, &stamp);
  folder[sizeof folder - 1] = '\0';
  // The map is emptied even when the item has no install info. A script thus sees an empty map
  // together with the result 0.
  if (MapExists(map)) {
    DSMap_Clear(map);
    if (ok) {
      DSMap_AddReal(map, "size_on_disk", static_cast<double>(size));
      DSMap_AddReal(map, "legacy_item", (state & kStateLegacy) ? 1 : 0);
      DSMap_AddString(map, "folder", folder);
    }
  }
  if (!ok) return;
  // Happens with or without a valid map. For a legacy item the map's "folder" holds the file's
  // path as reported, while the allow list gets the folder around it.
  AllowReportedFolder(folder, sizeof folder, (state & kStateLegacy) != 0);
  RValue_SetReal(&result, 1);
}

QZ_BUILTIN(F_steam_ugc_get_item_update_info) {
  const PublishedFileId_t file = static_cast<PublishedFileId_t>(Arg_GetInt64(args, 0));
  const int32_t map = Arg_GetInt32(args, 1);
  RValue_SetReal(&result, 0);
  ISteamUGC* ugc = Ugc();
  if (!ugc) return;
  uint64_t downloaded = 0, total = 0;
  const bool ok = ugc->GetItemDownloadInfo(file, &downloaded, &total);
  const uint32_t state = ugc->GetItemState(file);
  if (MapExists(map)) {
    DSMap_Clear(map);
    // Without download info the map stays empty, the state flags included.
    if (ok) {
      // Turns one bit of the state into 1 or 0: a state of 12 gives 1 for needs_update (8) and
      // is_installed (4), and 0 for the other three.
      auto bit = [state](uint32_t b) { return (state & b) ? 1.0 : 0.0; };
      DSMap_AddReal(map, "needs_update", bit(kStateNeedsUpdate));
      DSMap_AddReal(map, "is_downloading", bit(kStateDownloading));
      DSMap_AddReal(map, "bytes_downloaded", static_cast<double>(downloaded));
      DSMap_AddReal(map, "bytes_total", static_cast<double>(total));
      DSMap_AddReal(map, "is_legacy", bit(kStateLegacy));
      DSMap_AddReal(map, "is_download_pending", bit(kStateDownloadPending));
      DSMap_AddReal(map, "is_installed", bit(kStateInstalled));
    }
  }
  RValue_SetReal(&result, ok ? 1 : 0);
}

// The name goes through the save area's rules: a refused one calls nothing,
// nor does one that a link stands in (the client writes the path itself).
QZ_BUILTIN(F_steam_ugc_download) {
  const UGCHandle_t content = static_cast<UGCHandle_t>(Arg_GetInt64(args, 0));
  const std::string name = Arg_GetString(args, 1);
  // This call belongs to the remote storage interface, so Async, which hands out ISteamUGC, cannot
  // be used and its steps are repeated here.
  ISteamRemoteStorage* storage = Steam_Interfaces().remoteStorage;
  char path[FILE_PATH_CAPACITY];
  // The order matters: the name is checked before it is resolved, and path is filled by
  // File_ResolveSavePath before SaveArea_Writable looks at it. Any refusal gives -1 and uses up no
  // request id.
  if (!storage || name.size() >= 1024 || !SafeSaveName(name.c_str()) ||
      !File_ResolveSavePath(path, sizeof path, name.c_str()) || !SaveArea_Writable(path))
    return RValue_SetReal(&result, -1);
  // The record keeps the name as the script wrote it, so "dest_filename" in the event can be
  // compared with the argument, while Steam gets the resolved path.
  const int32_t id = Steam_NextRequestId();
  (new CUGCDownloadResultHandler(id, name.c_str()))->Arm(storage->UGCDownloadToLocation(content, path, 0));
  RValue_SetReal(&result, id);
}

QZ_BUILTIN(F_steam_ugc_request_item_details) {
  const PublishedFileId_t file = static_cast<PublishedFileId_t>(Arg_GetInt64(args, 0));
  // The oldest cached answer the caller accepts, in seconds. The event's "cached_data" tells
  // whether the answer came from the cache.
  const uint32_t maxAge = static_cast<uint32_t>(Arg_GetInt32(args, 1));
  Async<CRequestUGCDetailsResultHandler>(result, [&](ISteamUGC* u) { return u->RequestUGCDetails(file, maxAge); });
}

QZ_BUILTIN(F_steam_ugc_create_query_user) {
  const auto v = Arg_GetRun<4>(args, 0, Arg_GetInt32);
  ISteamUGC* ugc = Ugc();
  ISteamUser* user = Steam_Interfaces().user;
  if (!ugc || !user) return SetQueryHandle(result, UINT64_MAX);
  const uint32_t account = static_cast<uint32_t>(user->GetSteamID());
  // The four script values are the list, the matching type, the sort order and the page. The
  // creator app is left open with 0, and the consumer app is this game.
  SetQueryHandle(result, ugc->CreateQueryUserUGCRequest(account, v[0], v[1], v[2], 0, Steam_AppId(),
                                                        static_cast<uint32_t>(v[3])));
}

QZ_BUILTIN(F_steam_ugc_create_query_user_ex) {
  const auto v = Arg_GetRun<7>(args, 0, Arg_GetInt32);
  ISteamUGC* ugc = Ugc();
  if (!ugc) return SetQueryHandle(result, UINT64_MAX);
  // The script gives the page fourth, followed by account, creator app and consumer app. Steam
  // wants the account first and the page last, hence the changed order of indices.
  SetQueryHandle(result,
                 ugc->CreateQueryUserUGCRequest(static_cast<uint32_t>(v[4]), v[0], v[1], v[2],
                                                static_cast<uint32_t>(v[5]), static_cast<uint32_t>(v[6]),
                                                static_cast<uint32_t>(v[3])));
}

QZ_BUILTIN(F_steam_ugc_create_query_all) {
  const auto v = Arg_GetRun<3>(args, 0, Arg_GetInt32);
  ISteamUGC* ugc = Ugc();
  if (!ugc) return SetQueryHandle(result, UINT64_MAX);
  // Steam counts pages from 1 and returns at most 50 items on each, so 120 matches take three
  // queries, with pages 1, 2 and 3.
  SetQueryHandle(result, ugc->CreateQueryAllUGCRequest(v[0], v[1], 0, Steam_AppId(), static_cast<uint32_t>(v[2])));
}

QZ_BUILTIN(F_steam_ugc_create_query_all_ex) {
  const auto v = Arg_GetRun<5>(args, 0, Arg_GetInt32);
  ISteamUGC* ugc = Ugc();
  if (!ugc) return SetQueryHandle(result, UINT64_MAX);
  // Here too the page is the script's third value but Steam's last, with the creator and consumer
  // apps from the fourth and fifth in between.
  SetQueryHandle(result, ugc->CreateQueryAllUGCRequest(v[0], v[1], static_cast<uint32_t>(v[3]),
                                                       static_cast<uint32_t>(v[4]), static_cast<uint32_t>(v[2])));
}

// This and the setters below shape a query that has been created but not yet sent, so they belong
// between a create call and F_steam_ugc_send_query.
QZ_BUILTIN(F_steam_ugc_query_add_required_tag) {
  QuerySetter(result, args, Arg_GetString,
              [](ISteamUGC* u, UGCQueryHandle_t q, const char* v) { return u->AddRequiredTag(q, v); });
}

QZ_BUILTIN(F_steam_ugc_query_add_excluded_tag) {
  QuerySetter(result, args, Arg_GetString,
              [](ISteamUGC* u, UGCQueryHandle_t q, const char* v) { return u->AddExcludedTag(q, v); });
}

QZ_BUILTIN(F_steam_ugc_query_set_return_long_description) {
  QuerySetter(result, args, Arg_GetInt32,
              [](ISteamUGC* u, UGCQueryHandle_t q, int32_t v) { return u->SetReturnLongDescription(q, v != 0); });
}

QZ_BUILTIN(F_steam_ugc_query_set_return_total_only) {
  QuerySetter(result, args, Arg_GetInt32,
              [](ISteamUGC* u, UGCQueryHandle_t q, int32_t v) { return u->SetReturnTotalOnly(q, v != 0); });
}

// The value is the greatest age in seconds that a cached answer may have.
QZ_BUILTIN(F_steam_ugc_query_set_allow_cached_response) {
  QuerySetter(result, args, Arg_GetInt32, [](ISteamUGC* u, UGCQueryHandle_t q, int32_t v) {
    return u->SetAllowCachedResponse(q, static_cast<uint32_t>(v));
  });
}

QZ_BUILTIN(F_steam_ugc_query_set_cloud_filename_filter) {
  QuerySetter(result, args, Arg_GetString,
              [](ISteamUGC* u, UGCQueryHandle_t q, const char* v) { return u->SetCloudFileNameFilter(q, v); });
}

// With two required tags, a nonzero value lets an item with either one match, where otherwise it
// needs both.
QZ_BUILTIN(F_steam_ugc_query_set_match_any_tag) {
  QuerySetter(result, args, Arg_GetInt32,
              [](ISteamUGC* u, UGCQueryHandle_t q, int32_t v) { return u->SetMatchAnyTag(q, v != 0); });
}

QZ_BUILTIN(F_steam_ugc_query_set_search_text) {
  QuerySetter(result, args, Arg_GetString,
              [](ISteamUGC* u, UGCQueryHandle_t q, const char* v) { return u->SetSearchText(q, v); });
}

QZ_BUILTIN(F_steam_ugc_query_set_ranked_by_trend_days) {
  QuerySetter(result, args, Arg_GetInt32, [](ISteamUGC* u, UGCQueryHandle_t q, int32_t v) {
    return u->SetRankedByTrendDays(q, static_cast<uint32_t>(v));
  });
}

QZ_BUILTIN(F_steam_ugc_send_query) {
  const UGCQueryHandle_t query = static_cast<UGCQueryHandle_t>(Arg_GetInt64(args, 0));
  // A handle is good for one send, as CQueryUGCResultHandler releases it once the answer is in.
  // The next page needs a newly created query with its filters set again.
  Async<CQueryUGCResultHandler>(result, [&](ISteamUGC* u) { return u->SendQueryUGCRequest(query); });
}
