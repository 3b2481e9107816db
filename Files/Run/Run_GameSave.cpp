// Writing a saved game.
#include "Files/Debug/Debug_Output.h"
#include "Files/Room/Room_DrawSwitches.h"
#include "Files/Run/Run_GameSave.h"

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/Buffer_Record.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/IO/IO_File.h"
#include "Files/IO/IO_VirtualKeys.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Room/Room_Instances.h"
#include "Files/Room/Room_Save.h"
#include "Files/Room/Room_State.h"
#include "Files/Run/Run_Room.h"
#include "Files/Run/Run_State.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Files/Runner/Core/Runner_State.h"

namespace {

// Only the starting size: the buffer is of the growing kind.
constexpr int32_t kFileBufferSize = 131072;

// A missing caption is written as a null string, which the reader reports as not present.
void PutCaption(IBuffer* b, const RefCountedString* caption) { b->WriteString(caption ? caption->text : nullptr); }

void PutF64(IBuffer* b, double value) {
  const RValue v = RValue_MakeReal(value);
  b->Write(BUFFER_F64, &v);
}

// Writes the 18 values that ReadHeader takes back in the same order; a change here needs the same
// change there and a new version number.
void WriteHeader(IBuffer* b) {
  // The flags are converted because a braced list in a loop must hold a single type.
  for (int32_t v : {GAME_SAVE_VERSION, g_GameId, g_RoomIndex, g_PendingRoom, g_TransitionKind, g_Score,
                    int32_t{g_ShowScore}, int32_t{g_ShowScoreSet}})
    Buffer_PutS32(b, v);
  PutCaption(b, g_CaptionScore);
  Buffer_PutS32(b, g_Lives);
  Buffer_PutS32(b, g_ShowLives);
  PutCaption(b, g_CaptionLives);
  PutF64(b, g_Health);
  Buffer_PutS32(b, g_ShowHealth);
  PutCaption(b, g_CaptionHealth);
  Buffer_PutS32(b, g_CursorSprite);
  Buffer_PutS32(b, g_RoomFrameCount);
  Buffer_PutS32(b, Room_IsDrawEnabled());
}

void AnnounceSave() {
  if (!g_DataVersion2 || g_GeneralInfo.debugOff) return;
  g_DebugConsole->Output("Save game\n");
  if (Debug_OutputOn()) Debug_KeepLine(2, "Save game");
}

}  // namespace

// Also the writer behind the snapshot a load takes, so whatever is added here is also what a
// failed load can bring back.
void GameSave_Write(IBuffer* b) {
  WriteHeader(b);
  Variable_SaveGlobals(b);
  CameraManager_Serialise(b);
  const int32_t slots = Run_GetRoomInUseCount();
  Buffer_PutS32(b, slots);
  Buffer_PutS32(b, Room_GetLastInstanceId());
  Buffer_PutS32(b, Room_GetLastTileId());
  for (int32_t i = 0; i < slots; ++i) {
    CRoomDef* room = Run_GetRoomInUse(i);
    // Empty slots get a 0 flag and no record, so room indices survive the round trip.
    Buffer_PutS32(b, room ? 1 : 0);
    if (room) Room_Serialise(room, b);
  }
  IO_WriteSaveState(b);
}

bool GameSave_ToBuffer(int32_t bufferIndex) {
  IBuffer* b = Buffer_Get(bufferIndex);
  if (!b) return false;
  AnnounceSave();
  GameSave_Write(b);
  return true;
}

// The buffer goes on every way out, a raised error's too.
bool GameSave_ToFile(const char* name) {
  struct CTemporary {
    int32_t index = Buffer_Create(kFileBufferSize, BUFFER_KIND_GROW, 1);
    ~CTemporary() {
      if (Buffer_Get(index)) Buffer_Free(index);
    }
  } temporary;
  IBuffer* b = Buffer_Get(temporary.index);
  if (!b) return false;
  AnnounceSave();
  GameSave_Write(b);
  // Only the used bytes go to the file, not the whole allocation. The buffer is still alive here,
  // as its destructor runs after the call returns.
  return File_SaveToSaveArea(name, b->Data(), b->UsedSize());
}
