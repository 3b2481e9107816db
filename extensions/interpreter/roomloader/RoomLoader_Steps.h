// What the loader's files share: calling one of the loader's own scripts
// from another as compiled code does (a call-stack record each), and the
// configuration error the layer builder raises.
#pragma once

#include <initializer_list>
#include <string>

#include "Files/Code/Code_Guard.h"

// result := the script (one of RoomLoader.h's) with the frame's self and other.
CLocal RoomLoader_Run(CCompiledFrame& frame, CompiledScriptFunction script, std::initializer_list<RValue> args);

// Raised when an instance layer has instances and tess_blank_object names
// no object: the game is set up wrongly, so the rebuild passes it on.
extern const char* const kRoomLoaderNoBlankObject;
// Logs a warning (level 1) or an error (level 2) through tess_log, with the
// self and other of the loader's entry point that runs.
void RoomLoader_Log(const std::string& text, int level);

// Held by each of the loader's entry points for as long as it runs: its
// self and other are those the loader's log lines reach the sink with, as
// any caller's are. A nested one gives the outer back when it ends.
class CRoomLoaderCaller {
 public:
  explicit CRoomLoaderCaller(CCompiledFrame& frame);
  ~CRoomLoaderCaller();
  CRoomLoaderCaller(const CRoomLoaderCaller&) = delete;
  CRoomLoaderCaller& operator=(const CRoomLoaderCaller&) = delete;

 private:
  QZObjectBase* m_self;
  QZObjectBase* m_other;
};
