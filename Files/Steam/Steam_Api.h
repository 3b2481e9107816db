// The Steam client library as the runner sees it: the flat entry points it
// resolves at run time, the interfaces it obtains by version text with the
// methods it calls, the result structures with the fields it reads, and the
// bases of callbacks and call results. The runner's own declarations: the
// test library in tests/Steam implements them from this same header, so it
// includes nothing of the project. No binary compatibility with any other
// library of that name is claimed.
#pragma once

#include <cstdint>

using SteamAPICall_t = uint64_t;   // 0: the call could not be made
using SteamLeaderboard_t = uint64_t;
using SteamLeaderboardEntries_t = uint64_t;
using UGCHandle_t = uint64_t;
using UGCQueryHandle_t = uint64_t;
using UGCUpdateHandle_t = uint64_t;
using PublishedFileId_t = uint64_t;
using HSteamUser = int32_t;
using HSteamPipe = int32_t;

// What callbacks and call results share: the library runs the object with
// the result structure (and, for a call result, the IO-failure flag and the
// call handle). The library sets and clears the registered flag.
class CSteamCallbackBase {
 public:
  static constexpr uint8_t kRegistered = 0x01;
  // Construction stores the id but registers nothing; the object must still be handed to a
  // register entry point.
  explicit CSteamCallbackBase(int32_t callbackId) : m_callbackId(callbackId) {}
  // Destruction does not unregister. The library holds a plain pointer to the object, so the owner
  // unregisters it before it goes.
  virtual ~CSteamCallbackBase() = default;
  // The untyped result has to be cast to the structure that belongs to this object's callback id.
  // When ioFailure is set the call itself failed, and the structure's fields should not be relied
  // on.
  virtual void Run(void* result, bool ioFailure, SteamAPICall_t call) = 0;
  bool IsRegistered() const { return (m_flags & kRegistered) != 0; }

  uint8_t m_flags = 0;
  // Registration takes the id again as a separate argument, so the two have to agree.
  int32_t m_callbackId;
};

// ---- result structures (callback ids) ----
struct UserStatsReceived_t { uint64_t gameId; int32_t result; uint64_t steamIdUser; };         // 1101
struct UserStatsStored_t { uint64_t gameId; int32_t result; };                                 // 1102
// Both progress fields are 0 when the achievement was unlocked outright rather than moved forward.
struct UserAchievementStored_t { uint64_t gameId; uint8_t groupAchievement; char name[128];
                                 uint32_t curProgress, maxProgress; };                         // 1103
// The handle is of use only when found is non-zero; a completed call may still have found no
// leaderboard.
struct LeaderboardFindResult_t { SteamLeaderboard_t leaderboard; uint8_t found; };             // 1104
// The entries handle goes to GetDownloadedLeaderboardEntry with indices from 0 to entryCount - 1.
struct LeaderboardScoresDownloaded_t { SteamLeaderboard_t leaderboard;
                                       SteamLeaderboardEntries_t entries; int32_t entryCount; };  // 1105
// success and scoreChanged are separate answers: an upload can succeed and still leave a better
// stored score in place.
struct LeaderboardScoreUploaded_t { uint8_t success; SteamLeaderboard_t leaderboard; int32_t score;
                                    uint8_t scoreChanged; int32_t globalRankNew, globalRankPrevious; };  // 1106
// Not a callback result but the record GetDownloadedLeaderboardEntry fills. Here details is a
// count; the values themselves go to the caller's array.
struct LeaderboardEntry_t { uint64_t steamIdUser; int32_t globalRank; int32_t score; int32_t details;
                            UGCHandle_t ugc; };
struct GameOverlayActivated_t { uint8_t active; };                                             // 331
// The event carries no data. It arrives when screenshots are hooked, and the game is then expected
// to take the picture itself.
struct ScreenshotRequested_t { uint8_t unused; };                                              // 2302
struct RemoteStorageFileShareResult_t { int32_t result; UGCHandle_t file; char filename[260]; };  // 1307
struct RemoteStoragePublishFileResult_t { int32_t result; PublishedFileId_t file; uint8_t legal; };  // 1309
// Answers a SubscribeItem call, unlike RemoteStoragePublishedFileSubscribed_t, which reports the
// event and has no result code.
struct RemoteStorageSubscribePublishedFileResult_t { int32_t result; PublishedFileId_t file; };  // 1313
struct RemoteStorageUnsubscribePublishedFileResult_t { int32_t result; PublishedFileId_t file; };  // 1315
struct RemoteStorageDownloadUGCResult_t { int32_t result; UGCHandle_t file; uint32_t appId; int32_t sizeInBytes;
                                          char fileName[260]; uint64_t steamIdOwner; };          // 1317
struct RemoteStoragePublishedFileSubscribed_t { PublishedFileId_t file; uint32_t appId; };    // 1321
struct RemoteStoragePublishedFileUnsubscribed_t { PublishedFileId_t file; uint32_t appId; };  // 1322
// Installs for other applications are reported as well, so appId must be compared with the game's
// own.
struct ItemInstalled_t { uint32_t appId; PublishedFileId_t file; };                           // 3405
// numResultsReturned counts this page, totalMatchingResults all pages: 120 matches at 50 a page
// give 50 and 120 for the first page, then 20 and 120 for the third.
struct SteamUGCQueryCompleted_t { UGCQueryHandle_t handle; int32_t result; uint32_t numResultsReturned;
                                  uint32_t totalMatchingResults; uint8_t cachedData; };         // 3401
// The texts are stored inline and take 9670 bytes by themselves, so pass this structure by pointer
// and mind the stack when holding several.
struct SteamUGCDetails_t {
  PublishedFileId_t publishedFileId;
  int32_t result;
  int32_t fileType;
  // The application an item was made with and the one that uses it can differ, as with a separate
  // editor; the query calls take both in this order.
  uint32_t creatorAppId;
  uint32_t consumerAppId;
  char title[129];
  char description[8000];
  uint64_t steamIdOwner;
  // The times are in seconds since the Unix epoch.
  uint32_t timeCreated;
  uint32_t timeUpdated;
  uint32_t timeAddedToUserList;
  int32_t visibility;
  uint8_t banned;
  uint8_t acceptedForUse;
  // Non-zero when the comma-separated list in tags was cut to fit its array.
  uint8_t tagsTruncated;
  char tags[1025];
  UGCHandle_t file;
  UGCHandle_t previewFile;
  char fileName[260];
  int32_t fileSize;
  int32_t previewFileSize;
  char url[256];
  uint32_t votesUp;
  uint32_t votesDown;
  float score;
  uint32_t numChildren;
};
// There is no result code beside the details; the one to check is details.result.
struct SteamUGCRequestUGCDetailsResult_t { SteamUGCDetails_t details; uint8_t cachedData; };  // 3402
// The file id is what StartItemUpdate needs next: a new item has no title or content until an
// update is submitted.
struct CreateItemResult_t { int32_t result; PublishedFileId_t file; uint8_t legalAgreementRequired; };  // 3403
struct SubmitItemUpdateResult_t { int32_t result; uint8_t legalAgreementRequired; };        // 3404

// A list of texts handed to the library.
struct SteamParamStringArray_t { const char** strings; int32_t count; };

// ---- interfaces ----
class ISteamUser {
 public:
  // Tells whether there is a live connection to the Steam servers; it can be false while the
  // client runs offline.
  virtual bool BLoggedOn() = 0;
  // The low 32 bits of this id are the account id that CreateQueryUserUGCRequest takes.
  virtual uint64_t GetSteamID() = 0;
};

// Persona names and the overlay. The overlay calls return nothing; that it opened or closed is
// learnt from GameOverlayActivated_t.
class ISteamFriends {
 public:
  virtual const char* GetPersonaName() = 0;
  virtual const char* GetFriendPersonaName(uint64_t steamId) = 0;
  virtual void ActivateGameOverlay(const char* dialog) = 0;
  virtual void ActivateGameOverlayToUser(const char* dialog, uint64_t steamId) = 0;
  virtual void ActivateGameOverlayToWebPage(const char* url) = 0;
  virtual void ActivateGameOverlayToStore(uint32_t appId, int32_t flag) = 0;
  // True means the data is being fetched and will come later; false means it is already at hand,
  // not that the request failed.
  virtual bool RequestUserInformation(uint64_t steamId, bool nameOnly) = 0;
};

class ISteamUtils {
 public:
  virtual uint32_t GetAppID() = 0;
  // Can be false for a while after start-up, until the overlay has hooked the renderer, so one
  // early answer should not be kept.
  virtual bool IsOverlayEnabled() = 0;
};

// Stats and achievements are read and changed in a local copy, which is filled after
// RequestCurrentStats and sent by StoreStats. Leaderboard calls instead return a call handle whose
// answer arrives through a registered call result.
class ISteamUserStats {
 public:
  virtual bool RequestCurrentStats() = 0;
  // The pointer type picks the overload and has to match the type the stat was defined with, or
  // the call fails.
  virtual bool GetStat(const char* name, int32_t* value) = 0;
  virtual bool GetStat(const char* name, float* value) = 0;
  virtual bool SetStat(const char* name, int32_t value) = 0;
  // A double argument is ambiguous between the two SetStat overloads and does not compile; cast it
  // to float.
  virtual bool SetStat(const char* name, float value) = 0;
  virtual bool UpdateAvgRateStat(const char* name, float count, double length) = 0;
  // The return value tells whether the lookup worked; whether the achievement is unlocked is in
  // *achieved.
  virtual bool GetAchievement(const char* name, bool* achieved) = 0;
  virtual bool SetAchievement(const char* name) = 0;
  virtual bool ClearAchievement(const char* name) = 0;
  // A true return means the upload was started. The outcome comes in UserStatsStored_t, with
  // UserAchievementStored_t for achievements.
  virtual bool StoreStats() = 0;
  virtual bool ResetAllStats(bool achievementsToo) = 0;
  // The sort method and display type matter only when the leaderboard is created; an existing one
  // keeps its own.
  virtual SteamAPICall_t FindOrCreateLeaderboard(const char* name, int32_t sortMethod, int32_t displayType) = 0;
  virtual SteamAPICall_t FindLeaderboard(const char* name) = 0;
  virtual const char* GetLeaderboardName(SteamLeaderboard_t leaderboard) = 0;
  // The range includes both ends. For a request around the user it is relative to the user's rank,
  // so -3 to 3 asks for seven entries.
  virtual SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t leaderboard, int32_t requestType,
                                                    int32_t start, int32_t end) = 0;
  // At most detailsMax values are written to details, so it must match the size of the caller's
  // array.
  virtual bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t entries, int32_t index,
                                             LeaderboardEntry_t* entry, int32_t* details, int32_t detailsMax) = 0;
  virtual SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t leaderboard, int32_t method, int32_t score,
                                                const int32_t* details, int32_t detailCount) = 0;
};

class ISteamApps {
 public:
  virtual const char* GetCurrentGameLanguage() = 0;
  // One text with the languages separated by commas.
  virtual const char* GetAvailableGameLanguages() = 0;
};

// Files are addressed by name in the user's cloud storage. Reading and writing are immediate,
// while sharing and downloading return call handles.
class ISteamRemoteStorage {
 public:
  virtual bool FileWrite(const char* name, const void* data, int32_t size) = 0;
  // Returns the number of bytes read, 0 on failure; size the buffer with GetFileSize first.
  virtual int32_t FileRead(const char* name, void* data, int32_t size) = 0;
  // Drops the file from the cloud but keeps the local copy, whereas FileDelete removes both.
  virtual bool FileForget(const char* name) = 0;
  virtual bool FileDelete(const char* name) = 0;
  // The content handle arrives in RemoteStorageFileShareResult_t.
  virtual SteamAPICall_t FileShare(const char* name) = 0;
  virtual bool SetSyncPlatforms(const char* name, int32_t platforms) = 0;
  virtual bool FileExists(const char* name) = 0;
  virtual bool FilePersisted(const char* name) = 0;
  virtual int32_t GetFileSize(const char* name) = 0;
  virtual bool GetQuota(int32_t* total, int32_t* available) = 0;
  // The account's switch and the application's are independent; files are synchronised when both
  // are on.
  virtual bool IsCloudEnabledForAccount() = 0;
  virtual bool IsCloudEnabledForApp() = 0;
  // A lower priority number is served sooner, 0 at once.
  virtual SteamAPICall_t UGCDownloadToLocation(UGCHandle_t content, const char* location, uint32_t priority) = 0;
};

class ISteamScreenshots {
 public:
  virtual uint32_t AddScreenshotToLibrary(const char* file, const char* thumbnail, int32_t width, int32_t height) = 0;
  // While hooked, the overlay's screenshot key sends ScreenshotRequested_t instead of taking a
  // picture.
  virtual void HookScreenshots(bool hook) = 0;
};

// A query is created, given its filters, sent, read once SteamUGCQueryCompleted_t has come, and
// released. An item is changed through an update handle: started, given the fields to change, then
// submitted. Filters and fields have to be set before the send or submit.
class ISteamUGC {
 public:
  // Pages count from 1.
  virtual UGCQueryHandle_t CreateQueryUserUGCRequest(uint32_t accountId, int32_t listType, int32_t matchingType,
                                                     int32_t sortOrder, uint32_t creatorAppId,
                                                     uint32_t consumerAppId, uint32_t page) = 0;
  virtual UGCQueryHandle_t CreateQueryAllUGCRequest(int32_t queryType, int32_t matchingType, uint32_t creatorAppId,
                                                    uint32_t consumerAppId, uint32_t page) = 0;
  virtual SteamAPICall_t SendQueryUGCRequest(UGCQueryHandle_t query) = 0;
  // The index runs below numResultsReturned of the completed query, and the handle must not have
  // been released yet.
  virtual bool GetQueryUGCResult(UGCQueryHandle_t query, uint32_t index, SteamUGCDetails_t* details) = 0;
  // Frees the results too, so each created query needs this call, also when sending it failed.
  virtual bool ReleaseQueryUGCRequest(UGCQueryHandle_t query) = 0;
  virtual bool AddRequiredTag(UGCQueryHandle_t query, const char* tag) = 0;
  virtual bool AddExcludedTag(UGCQueryHandle_t query, const char* tag) = 0;
  virtual bool SetReturnLongDescription(UGCQueryHandle_t query, bool on) = 0;
  virtual bool SetReturnTotalOnly(UGCQueryHandle_t query, bool on) = 0;
  virtual bool SetAllowCachedResponse(UGCQueryHandle_t query, uint32_t maxAgeSeconds) = 0;
  virtual bool SetCloudFileNameFilter(UGCQueryHandle_t query, const char* name) = 0;
  // On, an item needs one of the required tags; off, it needs all of them.
  virtual bool SetMatchAnyTag(UGCQueryHandle_t query, bool on) = 0;
  virtual bool SetSearchText(UGCQueryHandle_t query, const char* text) = 0;
  virtual bool SetRankedByTrendDays(UGCQueryHandle_t query, uint32_t days) = 0;
  virtual SteamAPICall_t RequestUGCDetails(PublishedFileId_t file, uint32_t maxAgeSeconds) = 0;
  virtual SteamAPICall_t CreateItem(uint32_t consumerAppId, int32_t fileType) = 0;
  virtual UGCUpdateHandle_t StartItemUpdate(uint32_t consumerAppId, PublishedFileId_t file) = 0;
  virtual bool SetItemTitle(UGCUpdateHandle_t update, const char* title) = 0;
  virtual bool SetItemDescription(UGCUpdateHandle_t update, const char* description) = 0;
  virtual bool SetItemVisibility(UGCUpdateHandle_t update, int32_t visibility) = 0;
  virtual bool SetItemTags(UGCUpdateHandle_t update, const SteamParamStringArray_t* tags) = 0;
  virtual bool SetItemContent(UGCUpdateHandle_t update, const char* folder) = 0;
  virtual bool SetItemPreview(UGCUpdateHandle_t update, const char* file) = 0;
  // Fields that were not set on the handle keep their present values. The answer is
  // SubmitItemUpdateResult_t.
  virtual SteamAPICall_t SubmitItemUpdate(UGCUpdateHandle_t update, const char* changeNote) = 0;
  virtual int32_t GetItemUpdateProgress(UGCUpdateHandle_t update, uint64_t* processed, uint64_t* total) = 0;
  virtual SteamAPICall_t SubscribeItem(PublishedFileId_t file) = 0;
  virtual SteamAPICall_t UnsubscribeItem(PublishedFileId_t file) = 0;
  virtual uint32_t GetNumSubscribedItems() = 0;
  // Writes at most max ids and returns how many; GetNumSubscribedItems gives the size to allocate.
  virtual uint32_t GetSubscribedItems(PublishedFileId_t* files, uint32_t max) = 0;
  // A set of bit flags, to be tested by mask and not compared as a whole.
  virtual uint32_t GetItemState(PublishedFileId_t file) = 0;
  // False while the item is not installed, in which case the outputs should not be used.
  virtual bool GetItemInstallInfo(PublishedFileId_t file, uint64_t* sizeOnDisk, char* folder, uint32_t folderSize,
                                  uint32_t* timeStamp) = 0;
  virtual bool GetItemDownloadInfo(PublishedFileId_t file, uint64_t* downloaded, uint64_t* total) = 0;
};

// Interfaces the runner obtains and never calls.
class ISteamUnused {};

using SteamWarningHook = void (*)(int32_t severity, const char* text);

// The client interface: each getter takes the user and pipe handles (utils
// the pipe only) and the version text; null when the client has none.
class ISteamClient {
 public:
  virtual ISteamUser* GetISteamUser(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual ISteamFriends* GetISteamFriends(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual ISteamUtils* GetISteamUtils(HSteamPipe pipe, const char* version) = 0;
  // ISteamUnused has no methods, so the result can be tested for null but not called through.
  virtual ISteamUnused* GetISteamMatchmaking(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual ISteamUnused* GetISteamMatchmakingServers(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual ISteamUserStats* GetISteamUserStats(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual ISteamApps* GetISteamApps(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual ISteamUnused* GetISteamNetworking(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual ISteamRemoteStorage* GetISteamRemoteStorage(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual ISteamScreenshots* GetISteamScreenshots(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual ISteamUnused* GetISteamHTTP(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual ISteamUnused* GetISteamUnifiedMessages(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual ISteamUnused* GetISteamController(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual ISteamUGC* GetISteamUGC(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual ISteamUnused* GetISteamAppList(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual ISteamUnused* GetISteamMusic(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual ISteamUnused* GetISteamMusicRemote(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual ISteamUnused* GetISteamHTMLSurface(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual ISteamUnused* GetISteamInventory(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual ISteamUnused* GetISteamVideo(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  // The hook is a plain function pointer without a context argument, so any state it needs must be
  // reachable globally.
  virtual void SetWarningMessageHook(SteamWarningHook hook) = 0;
};

// ---- flat entry points (C names, resolved by name) ----
extern "C" {
using SteamAPI_Init_t = bool (*)();
using SteamAPI_InitSafe_t = bool (*)();
using SteamClient_t = ISteamClient* (*)();
using SteamAPI_RunCallbacks_t = void (*)();
using SteamAPI_Shutdown_t = void (*)();
using SteamAPI_GetHSteamUser_t = HSteamUser (*)();
using SteamAPI_GetHSteamPipe_t = HSteamPipe (*)();
using SteamAPI_RegisterCallback_t = void (*)(CSteamCallbackBase* callback, int32_t callbackId);
using SteamAPI_UnregisterCallback_t = void (*)(CSteamCallbackBase* callback);
using SteamAPI_RegisterCallResult_t = void (*)(CSteamCallbackBase* callback, SteamAPICall_t call);
using SteamAPI_UnregisterCallResult_t = void (*)(CSteamCallbackBase* callback, SteamAPICall_t call);
}
