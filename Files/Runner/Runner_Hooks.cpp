#include "Files/Room/Draw/Room_CameraRegion.h"
#include "Files/Runner/Runner_Hooks.h"

#include "Files/Buffer/Draw/Buffer_Surface.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Function/Kivo_Constants.h"
#include "Files/Graphics/Graphics_WindowHooks.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/IO/IO_Events.h"
#include "Files/IO/IO_Main.h"
#include "Files/Networking/Debug_Link.h"
#include "Files/Networking/InputQuery.h"
#include "Files/OS/OS_Device.h"
#include "Files/Object/World/Object_WorldHooks.h"
#include "Files/Physics/PhysicsFixture_Class.h"
#include "Files/Run/Frame/Run_Loop.h"
#include "Files/Run/Run_State.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sprite/Sprite_Draw.h"

namespace {

// One row an installer, grouped by the lower layer it serves: the lower
// module's storage holds a default that does the neutral thing until its
// row runs.
constexpr void (*kHookInstallers[])() = {
    // The floor: the allocator's console, the window and the messages, the
    // options and the command line.
    &DebugConsole_InstallHooks,    // allocator lines -> the debug console
    &IOEvents_InstallHooks,        // window input -> keys, mouse, focus
    &Window_InstallHooks,          // window display, message caption, focus query
    &InputQuery_InstallHooks,      // window pump -> the dialogs' filter
    &Audio_InstallHooks,           // options changed -> audio on or off
    &PhysicsChecks_InstallHooks,   // "-debug" -> the physics checks
    // The values: errors, the code's constants and extension calls, the
    // collector, the instances, the data structures, the bytecode machine,
    // buffers.
    &RunState_InstallHooks,        // an aborting error, the game's end
    &IOClear_InstallHooks,         // a shown error -> input cleared
    &DebugLink_InstallHooks,       // a shown error, the scripts' start -> the IDE
    &DebugVM_InstallHooks,         // the bytecode machine -> its debugger
    &KivoConstants_InstallHooks,   // the platform's constants
    &Extension_InstallHooks,       // extension functions found and called
    &InstancePhysics_InstallHooks, // a lost root -> its physics body freed
    &RunnerInstances_InstallHooks, // the runner's own instances
    &OSDevice_InstallHooks,        // the machine's id for secure saves
    &BufferSurface_InstallHooks,   // buffers <-> surfaces
    // The model: tags, rooms, cameras, sprites, platform queries.
    &Resource_InstallHooks,        // tags name assets
    &RoomDrawing_InstallHooks,     // room switches -> their drawing side
    &CameraRegion_InstallHooks,    // camera reset -> the regions' cache
    &SpriteTextures_InstallHooks,  // sprite records -> their textures
    &GR_D3D_InstallHooks,          // platform queries -> the adapter
};

}  // namespace

void Runner_InstallHooks() {
  for (auto install : kHookInstallers) install();
}
