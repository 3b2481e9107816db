// The load queue and the restore of a saved game. A save that cannot be
// read is refused before anything is replaced when its header is wrong;
// when it fails later, the state as it was (saved first by the same
// writer) is read back, so a damaged save loses nothing.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Files/Debug/Debug_Output.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/Buffer_Record.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/IO/IO_File.h"
#include "Files/IO/IO_VirtualKeys.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Room/Room_DrawSwitches.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_IdTable.h"
#include "Files/Room/Room_Instances.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Room/Room_RTree.h"
#include "Files/Room/Room_Save.h"
#include "Files/Room/Room_State.h"
#include "Files/Run/Run_GameSave.h"
#include "Files/Run/Run_Room.h"
#include "Files/Run/Run_State.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

constexpr char kAlreadyQueued[] = "WARNING: Load game being ignored due to load game already queued\n";
constexpr int32_t kSnapshotSize = 131072;

// A load passes through two stages: requested, where only a name is kept, then queued, where a
// filled buffer waits for GameLoad_Process.
int32_t s_queuedBuffer = -1;
bool s_queued = false;
// True for a buffer read from a file; a script's own buffer is read from wherever its position
// stands.
bool s_seekToStart = false;
// Set only for a buffer made here from a file, which is how FreeTemporary leaves a script's buffer
// alone.
int32_t s_temporaryBuffer = -1;
bool s_requested = false;
std::string s_requestedName;

void AnnounceLoad() {
  if (!g_DataVersion2 || g_GeneralInfo.debugOff) return;
  g_DebugConsole->Output("Load game\n");
  if (Debug_OutputOn()) Debug_KeepLine(2, "Load game");
}

void Queue(int32_t index, bool seekToStart) {
  s_queuedBuffer = index;
  s_queued = true;
  s_seekToStart = seekToStart;
  AnnounceLoad();
}

// --- the header (items 1-18) ---

struct CCaption {
  std::string text;
  bool present = false;
};

// The header is read whole into this copy first, so a header that breaks off halfway has changed
// no global.
struct CHeader {
  int32_t version = 0, gameId = 0, roomIndex = 0, pendingRoom = 0, transitionKind = 0, score = 0;
  int32_t showScore = 0, showScoreSet = 0, lives = 0, showLives = 0, showHealth = 0, cursorSprite = 0;
  int32_t roomFrameCount = 0, drawEnabled = 0;
  double health = 0;
  CCaption captionScore, captionLives, captionHealth;
};

bool ReadHeader(IBuffer* b, CHeader* h) {
  CBufferRecordReader r{b};
  h->version = r.S32();
  // The version is tested before any other field, since the layout of the rest holds for 852
  // alone.
  if (!r.ok || h->version != GAME_SAVE_VERSION) return false;
  // The list order is the read order and must match WriteHeader's; swapping two entries would swap
  // their values without any error.
  for (int32_t* field : {&h->gameId, &h->roomIndex, &h->pendingRoom, &h->transitionKind, &h->score, &h->showScore,
                         &h->showScoreSet})
    *field = r.S32();
  r.Text(&h->captionScore.text, &h->captionScore.present);
  h->lives = r.S32();
  h->showLives = r.S32();
  r.Text(&h->captionLives.text, &h->captionLives.present);
  h->health = r.Next(BUFFER_F64);
  h->showHealth = r.S32();
  r.Text(&h->captionHealth.text, &h->captionHealth.present);
  h->cursorSprite = r.S32();
  h->roomFrameCount = r.S32();
  h->drawEnabled = r.S32();
  return r.ok;
}

// An absent caption sets the slot to null, which is kept apart from a present but empty text. The
// release gives up the reference made here once the slot has been set.
void SetCaption(RefCountedString** slot, const CCaption& caption) {
  RefCountedString* made = caption.present ? RefCountedString_Create(caption.text.c_str()) : nullptr;
  Caption_SetText(slot, made);
  if (made) RefCountedString_Release(made);
}

// The saved room index is left out: EnterCurrentRoom sets it once the room records have been read.
// The pending room code is overwritten by the saved one.
void ApplyHeader(const CHeader& h) {
  g_GameId = h.gameId;
  g_PendingRoom = h.pendingRoom;
  g_TransitionKind = h.transitionKind;
  g_Score = h.score;
  g_ShowScore = h.showScore != 0;
  g_ShowScoreSet = h.showScoreSet != 0;
  SetCaption(&g_CaptionScore, h.captionScore);
  g_Lives = h.lives;
  g_ShowLives = h.showLives != 0;
  SetCaption(&g_CaptionLives, h.captionLives);
  g_Health = h.health;
  g_ShowHealth = h.showHealth != 0;
  SetCaption(&g_CaptionHealth, h.captionHealth);
  g_CursorSprite = h.cursorSprite;
  g_RoomFrameCount = h.roomFrameCount;
  Room_SetDrawEnabled(h.drawEnabled != 0);
}

// --- the rooms ---

// A record that never came into play goes without any event.
void DiscardRecord(CRoomDef* room) {
  if (!room) return;
  Room_DeleteActiveInstances(room);
  Room_DeleteDeactivatedInstances(room);
  delete room;
}

void ClearInstances() {
  if (CRoomDef* room = g_CurrentRoom) {
    Room_DeleteActiveInstances(room);
    Room_DeleteDeactivatedInstances(room);
  }
  ObjectTable_ClearInstanceLists();
  Instance_ReleaseAll();
}

// The current room's instances join the id table, the index and their layers.
void EnterCurrentRoom(int32_t index, CRoomDef* room) {
  g_RoomIndex = index;
  Common_SetCurrentRoom(room);
  if (Run_GetRoomDrawingHooks().fitDisplay) Run_GetRoomDrawingHooks().fitDisplay();
  for (CInstance* at = room->active.head; at; at = at->roomNext) {
    // An instance with a negative id, or with an id the lookup already finds, is passed over, so
    // no id is entered twice.
    if (at->id < 0 || Instance_Find(at->id)) continue;
    Room_AddToIdTable(at);
    RTree_InsertInstance(at);
    Layer_PlaceInstance(room, at);
  }
  RTree_RebuildFromRoom(false);
}

// The slot count and the current room index are checked before any room
// is replaced; the records in use are replaced only once every one read.
bool ReadRooms(IBuffer* b, int32_t currentIndex, bool quietly) {
  CBufferRecordReader r{b};
  int32_t slots = 0;
  // 4 is the least a slot takes in the buffer: its s32 present flag.
  if (!r.Count(4, &slots)) return false;
  const int32_t lastInstanceId = r.S32(), lastTileId = r.S32();
  // With 3 slots the indices 0 to 2 pass, while -1 and 3 are refused with the old instances still
  // in place.
  if (!r.ok || currentIndex < 0 || currentIndex >= slots) return false;
  // From here the old instances are gone, so any later failure depends on the caller's snapshot to
  // bring them back.
  ClearInstances();
  std::vector<CRoomDef*> rooms(static_cast<size_t>(slots), nullptr);
  bool ok = true;
  for (int32_t i = 0; i < slots && ok; ++i) {
    const int32_t present = r.S32();
    ok = r.ok;
    // An empty slot stays null instead of being dropped, so the rooms after it keep their indices.
    if (!ok || !present) continue;
    // The record is stored before it is read, so that the clean-up below also reaches one that
    // failed halfway.
    rooms[size_t(i)] = new CRoomDef();
    ok = Room_Deserialise(rooms[size_t(i)], b, i == currentIndex);
  }
  // The current room must have a record: with current index 2 and a present flag of 0 in slot 2,
  // the load fails even though every read succeeded.
  CRoomDef* current = ok ? rooms[size_t(currentIndex)] : nullptr;
  if (!current) {
    for (CRoomDef* room : rooms) DiscardRecord(room);
    return false;
  }
  // The id counters change only after every record has been read, so a failed read leaves them
  // alone.
  Room_SetLastInstanceId(lastInstanceId);
  Room_SetLastTileId(lastTileId);
  Run_SetRoomsInUse(rooms, quietly);
  EnterCurrentRoom(currentIndex, current);
  return true;
}

// Everything after a good header, in the format's order.
bool ReadBody(IBuffer* b, const CHeader& h, bool quietly) {
  ApplyHeader(h);
  // The chain stops at the first reader that fails. Each one starts where the previous one left
  // the buffer, so the order is fixed by GameSave_Write.
  return Variable_LoadGlobals(b) && CameraManager_Deserialise(b) && ReadRooms(b, h.roomIndex, quietly) &&
         IO_ReadSaveState(b);
}

// The state as it is, in the save format (a room's refusals to be saved
// are not raised here).
class CSnapshot {
 public:
  CSnapshot() : m_buffer(kSnapshotSize, BUFFER_KIND_GROW, 1) {
    // Both error flags are put back after the write, so a room that refuses to be saved leaves no
    // pending error behind for the running game.
    const bool suppressed = g_SuppressRuntimeErrors, pending = g_RuntimeErrorPending;
    g_SuppressRuntimeErrors = true;
    GameSave_Write(&m_buffer);
    g_SuppressRuntimeErrors = suppressed;
    g_RuntimeErrorPending = pending;
  }
  // Goes through the same readers as a load, but with the quiet flag set. The seek is needed
  // because writing left the position at the end.
  void Restore() {
    m_buffer.Seek(BUFFER_SEEK_START, 0);
    CHeader h;
    if (ReadHeader(&m_buffer, &h)) ReadBody(&m_buffer, h, true);
  }

 private:
  Buffer_Standard m_buffer;
};

bool Load(IBuffer* b) {
  CHeader h;
  if (!ReadHeader(b, &h)) return false;
  // Taken after the header check, so a wrong header costs no snapshot, and before ReadBody, whose
  // first step already overwrites globals.
  CSnapshot snapshot;
  bool ok = false;
  try {
    ok = ReadBody(b, h, false);
  } catch (const QZVRSException&) {
    // The old state is back before the exception travels on, so whoever catches it sees the game
    // as it was before the load.
    snapshot.Restore();
    throw;
  }
  if (!ok) snapshot.Restore();
  return ok;
}

void FreeTemporary() {
  // The buffer is looked up again because it may have been freed since it was queued.
  if (s_temporaryBuffer >= 0 && Buffer_Get(s_temporaryBuffer)) Buffer_Free(s_temporaryBuffer);
  s_temporaryBuffer = -1;
}

// The file's bytes in a new buffer, or -1 after the warning.
int32_t ReadFileIntoBuffer(const char* name) {
  char path[1024];
  // The save area wins over the read location when both hold the name.
  const bool found = (File_ExistsInSaveArea(name) && File_ResolveSavePath(path, sizeof path, name)) ||
                     (File_ExistsAtReadPath(name) && File_ResolveReadPath(path, sizeof path, name));
  int64_t size = 0;
  uint8_t* bytes = found ? File_LoadWhole(path, &size) : nullptr;
  if (!bytes) {
    g_DebugConsole->Output("WARNING: Game load failed, %s not found\n", name);
    return -1;
  }
  int32_t index = -1;
  // A size above INT32_MAX makes no buffer and leaves the index at -1.
  if (size >= 0 && size <= INT32_MAX) index = Buffer_Create(int32_t(size), BUFFER_KIND_GROW, 1);
  IBuffer* b = Buffer_Get(index);
  if (b) {
    std::memcpy(b->Data(), bytes, size_t(size));
    // The copy bypasses the buffer's own write calls, so the used size has to be raised by hand.
    b->RaiseUsedSize(size);
  } else {
    g_DebugConsole->Output("WARNING: Game load failed, %s could not be read\n", name);
  }
  MemoryManager_Free(bytes);
  return index;
}

}  // namespace

void GameLoad_Request(const char* name) {
  if (s_queued || s_requested) {
    g_DebugConsole->Output("%s", kAlreadyQueued);
    return;
  }
  s_requested = true;
  // A null name becomes an empty one, which GameLoad_Queue later refuses with its null filename
  // warning.
  s_requestedName = name ? name : "";
  g_PendingRoom = ROOM_PENDING_LOAD;
}

void GameLoad_QueueRequested() {
  // The name is copied out first because the stored one is cleared before GameLoad_Queue reads it.
  // Without a request, null is passed on and only the warning follows.
  const std::string name = s_requestedName;
  const bool requested = s_requested;
  s_requested = false;
  s_requestedName.clear();
  GameLoad_Queue(requested ? name.c_str() : nullptr);
}

void GameLoad_Queue(const char* name) {
  if (!name || !*name) {
    g_DebugConsole->Output("WARNING: Game load failed, null filename passed\n");
    return;
  }
  const int32_t index = ReadFileIntoBuffer(name);
  if (index < 0) return;
  // Reached when a script queued its own buffer after a file load was requested: the earlier
  // queued buffer stays and the one just read is freed.
  if (s_queued) {
    g_DebugConsole->Output("%s", kAlreadyQueued);
    Buffer_Free(index);
    return;
  }
  Queue(index, true);
  s_temporaryBuffer = index;
}

bool GameLoad_QueueBuffer(int32_t bufferIndex) {
  if (s_queued) {
    g_DebugConsole->Output("%s", kAlreadyQueued);
    return false;
  }
  if (!Buffer_Get(bufferIndex)) {
    g_DebugConsole->Output("WARNING: No buffer available for %d\n", bufferIndex);
    return false;
  }
  Queue(bufferIndex, false);
  return true;
}

bool GameLoad_Process() {
  if (!s_queued) return false;
  // The queue is emptied before the load runs, so a load that fails or throws is not tried again
  // on the next call.
  s_queued = false;
  const int32_t index = s_queuedBuffer;
  s_queuedBuffer = -1;
  // The destructor frees a file's buffer on every way out, a rethrown exception included. For a
  // script's buffer the temporary index is -1 and nothing is freed.
  struct CFreeTemporary {
    ~CFreeTemporary() { FreeTemporary(); }
  } freeTemporary;
  // A script may have deleted its buffer between queueing it and this point.
  IBuffer* b = Buffer_Get(index);
  if (!b) {
    g_DebugConsole->Output("WARNING: No buffer available for %d\n", index);
    return false;
  }
  if (s_seekToStart) b->Seek(BUFFER_SEEK_START, 0);
  return Load(b);
}

bool GameLoad_IsPending() { return s_queued || s_requested; }

void GameLoad_Reset() {
  s_queued = false;
  s_queuedBuffer = -1;
  s_requested = false;
  s_requestedName.clear();
  FreeTemporary();
}
