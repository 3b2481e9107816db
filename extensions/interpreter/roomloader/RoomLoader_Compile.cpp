#include "extensions/interpreter/roomloader/RoomLoader_Compile.h"

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/hotreload/HotReload_Patcher.h"

CRoomLoaderCode::CRoomLoaderCode(const std::string& name, const std::string& code)
    : m_program(tess_tesslet_patcher_compile_ex(name, code)), m_error(Tess().tess_tesslet_patcher_error_text) {}
