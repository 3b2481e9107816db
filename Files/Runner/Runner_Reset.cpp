#include "Files/Runner/Runner_Reset.h"

#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Profiler/Profiler.h"
#include "Files/Event/Event_State.h"
#include "Files/Run/Run_Commands.h"
#include "Files/Run/Frame/Run_Loop.h"
#include "Files/Run/Run_Room.h"
#include "Files/Code/Code_ErrorReport.h"
#include "Files/Steam/Steam_Main.h"

// The rooms go first, while the instances they hold still know their
// lists; the switches that decide how errors show go last.
void Runner_ResetRunState() {
  Run_DeleteRoomsInUse();
  Run_FreePersistentCarryList();
  Instance_FreeCollections();
  Run_ResetRoomState();
  Run_ResetLoopState();
  Profiler::Free();
  Event_ResetState();
  RuntimeError_Reset();
  Error_ResetState();
  ErrorContext_Reset();
  Steam_Reset();  // a failed start-up is failed for its own run only
}
