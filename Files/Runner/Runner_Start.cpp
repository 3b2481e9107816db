#include "Files/Networking/Debug_Link.h"
#include "Files/Runner/Runner_Hooks.h"
#include "Files/Runner/Runner_Start.h"
#include "Files/Runner/Runner_TestSwitches.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Background/Background_Main.h"
#include "Files/Font/Font_Main.h"
#include "Files/Graphics/Graphics_Text.h"
#include "Files/Code/Code_Constant.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Code_Listing.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Debug/Profiler/Profiler.h"
#include "Files/Base/Draw/Common.h"
#include "Files/Buffer/Buffer_Async.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/Draw/Buffer_Vertex.h"
#include "Files/Buffer/Draw/Buffer_VertexBuffer.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Event/Event_Dispatch.h"
#include "Files/Function/Function_Camera.h"
#include "Files/Function/Function_File.h"
#include "Files/Function/Function_Misc_Groups.h"
#include "Files/GC/GC.h"
#include "Files/Graphics/Graphics_EmbeddedImage.h"
#include "Files/Graphics/Graphics_EmbeddedImageBlob.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Graphics_API/Device/ShaderM.h"
#include "Files/IO/IO_Events.h"
#include "Files/IO/IO_Gamepad.h"
#include "Files/IO/IO_GamepadMapping.h"
#include "Files/IO/IO_Gesture.h"
#include "Files/IO/IO_Main.h"
#include "Files/Motion/Motion_Grid.h"
#include "Files/Networking/Async_Event.h"
#include "Files/Networking/Network_Table.h"
#include "Files/OS/OS_AchievementCache.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Main.h"
#include "Files/Particle/Particle_Draw.h"
#include "Files/Particle/Particle_Main.h"
#include "Files/Path/Path_Main.h"
#include "Files/Room/Room_IdTable.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Commands.h"
#include "Files/Run/Run_GameSave.h"
#include "Files/Run/Frame/Run_Loop.h"
#include "Files/Run/Run_Pacing.h"
#include "Files/Run/Run_Room.h"
#include "Files/Run/Run_Score.h"
#include "Files/Run/Run_ScoreTable.h"
#include "Files/Run/Frame/Run_StartState.h"
#include "Files/Run/Run_State.h"
#include "Files/Runner/Core/Runner_CommandLine.h"
#include "Files/Code/Code_ErrorReport.h"
#include "Files/Runner/Runner_Guard.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Files/Runner/Runner_Load.h"
#include "Files/Runner/Core/Runner_Options.h"
#include "Files/Support/Formats/IniFile_Options.h"
#include "Files/Runner/Core/Runner_Paths.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Runner/Runner_Splash.h"
#include "Files/Sound/Audio_Debug.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sprite/Sprite_Add.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Files/Steam/Steam_Main.h"
#include "Files/Support/CRC32.h"
#include "Files/Support/Thread.h"
#include "Files/Support/Timing.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Files/Variable/Variable_BuiltIn_Global.h"
#include "Files/Variable/Variable_BuiltIn_Names.h"
#include "Linux/Linux_Clipboard.h"
#include "Linux/Linux_Crash.h"
#include "Linux/Linux_GLDevice.h"
#include "Linux/Linux_RecordingDevice.h"
#include "Linux/Linux_Window.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// The timer: the platform's sleeps are precise to the millisecond, so any
// period from 1 ms to 1 s can be "applied".

void StartupStep(const char* text) { g_TraceConsole->Output("%s", text); }

void InstallCrashReporting() {
  if (!CommandLine_WantsCrashReports()) return;
  const std::string folder = !g_CommandLine.minidumpDir.empty() ? g_CommandLine.minidumpDir
                             : *GetSavePrePend()               ? std::string(GetSavePrePend())
                                                               : std::string(GetExecutableFolder());
  Crash_Install(folder.c_str());
}

// The loaded game, prepared, in its first room; a failure leaves the
// running flag clear.
void StartGame() {
  if (!LoadGameData()) {
    g_DebugConsole->Output("Failed to load the game\n");
    return;
  }
  // Sprites and backgrounds made from bitmaps need the device for their textures.
  Sprite_InitTextures();
  Background_InitTextures();
  StartupStep("PrepareGame()\n");
  if (!PrepareGame()) return;
  StartupStep("Run_Start\n");
  Run_Start();
  Audio_PostSystemStatus();
}

// Skeleton sprites the load could not read make one error at the end of
// the start, whatever became of the start.
void ReportSkeletonErrors(int32_t count) {
  if (count <= 0) return;
  char text[1024 + 128];
  std::snprintf(text, sizeof text,
                "Spine Errors Detected: %d errors found - last error:\n%s\n see console output for further errors",
                count, SkeletonAnimation_LastError());
  ShowError(text, false);
}

}  // namespace

bool InitSubsystems() {
  Runner_Guard([] {
    // A request the allocator cannot serve (a size a script chose) is a
    // run-time error, not the end of the process.
    RuntimeError_ReportAllocationFailures();
    // The pictures built into the program, for the particle shapes.
    EmbeddedImage_Init(g_EmbeddedImageBlob, g_EmbeddedImageBlobSize);
    Timing_Init();
    CRC32_InitTable();
    IO_ClearPointerRecords();
    MemoryManager_Init();
    TempDirectory_Init();
    GR_Draw_InitCircleTable();
    Code_Constant_Init();
    Window_InitViews();
    Particle_Init();
    Caption_InitDefaults();
    Variable_BuiltIn_Init();
    Path_Init();
    HighScore_Reset();
    // Nothing a previous run left waiting reaches this one's first step.
    g_DepthChangedInstances.count = 0;
    g_ObjectChangeList.count = 0;
    InitCameraFunctions();
    ProcessMessages();
  });
  return true;
}


// The device draws into the main window; without OpenGL (no display) the
// frames go to a device that only keeps the current one.
bool InitGraphicsDevice() {
  if (!LinuxWindow_Exists()) return false;
  int32_t width = 0, height = 0;
  LinuxWindow_GetDrawableSize(&width, &height);
  GR_D3D_SetFrameSize(width, height);
  Window_SetWindowSize(width, height);
  GR_D3D_SetDeviceFactory(LinuxWindow_HasOpenGL() ? &GLDevice_Create : &RecordingDevice_CreateForHeadless);
  GR_D3D_PreInit();
  // The display's own frame pacing spends its sleeps as the frame loop does.
  GRPacingHooks pacing = GR_D3D_GetPacingHooks();
  pacing.deferredWork = &Run_ProcessDeferredFrees;
  GR_D3D_SetPacingHooks(pacing);
  const auto flags = static_cast<int32_t>(g_GeneralInfo.infoFlags);
  if (!GR_D3D_Init(LinuxWindow_GetSDLWindow(), width, height, flags)) return false;
  // The display code kept the caption and cursor until it had the window.
  const char* caption = Window_GetCaption();
  Window_SetCaption(caption ? caption : "");
  Window_SetCursor(Window_GetCursor());
  return true;
}

void RunnerStartGame() {
  StartupStep("Create Error Form\n");
  g_TraceConsole->Output(
      "\n***************************************\n*     Kivo Games Runner v%d.%d(%d)[r%d]    *\n"
      "***************************************\t \n",
      1, 0, 999, 32908);
  Thread_SetMainThreadMarker(reinterpret_cast<void*>(1));
  RunnerLoadGame();
  StartupStep("Get Resolution\n");
  PreScanGameData(g_pGameFile, g_GameFileLength);
  // Dumps go to the save area once the game's name names it.
  if (CommandLine_WantsCrashReports() && g_CommandLine.minidumpDir.empty() && *GetSavePrePend())
    Crash_Install(GetSavePrePend());
  StartupStep("Create Window\n");
  const CWindowSettings window{g_GeneralInfo.windowWidth,
                               g_GeneralInfo.windowHeight,
                               g_GeneralInfo.infoFlags,
                               Option_IsSet(OPTION_SHOW_CURSOR),
                               Option_IsSet(OPTION_ALT_ENTER),
                               g_GameDisplayName};
  DirectInput_CreatePads();
  LinuxWindow_Create(window);
  DirectInput_Init();
  StartupStep("Init Graphics\n");
  if (!InitGraphicsDevice()) return;
  StartupStep("IO Init\n");
  IO_Init();
  StartupStep("Process Messages\n");
  ProcessMessages();
  StartupStep("Splash!\n");
  Splash_Show();
  StartupStep("Start Frame\n");
  Start_Frame();
  StartupStep("Part Create Textures\n");
  Particle_CreateTextures();
  StartupStep("Debug Init Remote Interface\n");
  if (!g_CommandLine.debuggerLink.empty())
    Debug_InitRemoteInterface(g_CommandLine.debuggerLink.c_str(), g_CommandLine.debuggerWait);
  StartupStep("VM Init\n");
  VMDebug_ResetBreakpoints();
  StartupStep("Create Load Form\n");
  StartupStep("Do The Work\n");
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  CRC32_InitTable();
  const int32_t skeletonErrors = SkeletonAnimation_ErrorCount();
  StartGame();
  ReportSkeletonErrors(SkeletonAnimation_ErrorCount() - skeletonErrors);
}

void Runner_ApplyCommandLine() {
  g_DebugOverlayFlags = static_cast<uint32_t>(g_CommandLine.debugFlags);  // -debug, -audiodebug
  // A headless run collects no garbage, not even at its end.
  if (g_CommandLine.headless) GC_SetEnabled(false);
}

void Runner_RunMainLoop() {
  while (g_GameRunning) {
    IO_CopyPointerRecords();
    Run_Frame();
    ProcessMessages();
    Runner_TestSwitchesAfterFrame();
  }
}

// The recording or playback ends; the profile is written when asked for.
void FinishGame() {
  IO_End();
  Profiler::DumpIfEnabled();
}

// Each release ignores what was never made, so a run that failed to load
// ends the same way. Where the order differs from a plain table-by-table
// one, a release comes before what it still reads: particle systems leave
// their layer elements before the rooms go, fonts free their textures
// before the texture table, and sequences, animation curves, backgrounds,
// time lines and paths go with the game data, after the rooms whose layers
// point at them.
void ShutdownGame() {
  Runner_Guard([] {
    Gesture_FreeAll();
    AchievementCache_Flush();
    Debug_ShutdownRemoteInterface();  // before the socket table it has an entry in
    Network_FreeAll();       // every socket and server
    Steam_Shutdown();
    Http_FreeAllRequests();  // the requests and posted events nobody collected
    Audio_Shutdown();        // its threads end before the sounds and the game data go
    HighScore_Save();
    Options_SetIni(nullptr);
    Code_Constant_Free();
    Function_Free();
    MPGrid_FreeAll();
    Particle_FreeAll();  // systems leave their layer elements before the rooms go
    Room_FreeAll();
    Instance_DeleteAll();
    Run_FreePersistentCarryList();
    ObjectLists_Free();
    ObjectTable_Free();
    Instance_FreeCollections();
    SpriteTable_Free();  // names, textures, then the sprites
    GameLoad_Reset();
    VertexFormat_FreeAll();
    DeviceShader_FreeAll();
    // Fonts free their own textures, before the table goes.
    GR_Text_Reset();
    Font_Shutdown();
    Gamepad_FreeMappings();
    FileHandles_CloseAll();  // files still open for writing are written now
    GR_Texture_FreeAll();
    DebugOverlay_ForgetFontTexture();
    Variable_BuiltIn_Free();
    RunnerFreeGame();  // the scripts go with the game data
    Profiler::Free();
    Options_SetDefaults();
    Graphics_Shutdown();  // the device goes before the window it draws into
    LinuxWindow_Destroy();
    Clipboard_Shutdown();
    Gif_FreeAll();          // unsaved animations and their buffers
    BufferAsync_Reset();    // entries of a group never ended
    Buffer_FreeAll();
    VertexBuffer_FreeAll();
    GC_Finish();
    GC_Shutdown();
    DS_FreeAll();
    GC_CollectAll();
    GC_Reset();
  });
  g_GameRunning = false;
}

std::vector<std::string> BuildRestartCommandLine(const std::vector<std::string>& arguments) {
  if (g_CommandLine.exitFile.empty()) return {};
  Error_ResetState();  // the aborting state ends with the run that had it
  std::vector<std::string> next{arguments.empty() ? std::string(GetExecutablePath()) : arguments[0], "-game",
                                g_CommandLine.exitFile};
  g_CommandLine.exitFile.clear();
  SetSavePrePend("");
  SetSaveAreaGameName(nullptr);
  g_RestartRequested = true;
  return next;
}

int Runner_Main(const std::vector<std::string>& arguments) {
  Runner_InstallHooks();
  g_ExitCode = 0;
  Thread_SetMainThreadMarker(reinterpret_cast<void*>(1));
  Files_Unflatten(GetExecutableFolder());
  std::vector<std::string> pass = arguments;
  do {
    g_RestartRequested = false;
    const std::string beside = std::string(GetExecutableFolder()) + "data.win";
    std::string gameFile = FileExists(beside.c_str()) ? beside : std::string();
    ParseCommandLineArguments(pass);
    Runner_ApplyCommandLine();
    if (!g_CommandLine.gameFile.empty()) gameFile = g_CommandLine.gameFile;
    InstallCrashReporting();
    if (!gameFile.empty()) {
      char* absolute = File_MakeAbsolute(gameFile.c_str());
      SetGameFilePath(absolute);
      MemoryManager_Free(absolute);
    } else {
      SetGameFilePath(nullptr);
    }
    if (!InitSubsystems()) return 0;
    Runner_ApplyTestSwitches();
    SchedulerResolution_Set(SCHEDULER_MINIMUM_PERIOD);
    Runner_Guard(RunnerStartGame);
    LinuxWindow_Focus();
    if (!g_Headless) Runner_Guard(Runner_RunMainLoop);
    Runner_TestSwitchesAtEnd();
    // A headless run leaves its first room with the running flag still set
    // (no frame ran): its rooms end here all the same, as their Clean Up
    // events call builtins and ShutdownGame frees those before the rooms.
    g_GameRunning = false;
    Runner_Guard(Run_End);
    Runner_Guard(FinishGame);
    LinuxWindow_PostQuit();
    ShutdownGame();
    pass = BuildRestartCommandLine(pass);
    Caption_Free();
  } while (g_RestartRequested);
  if (SchedulerResolution_Get() > 0) SchedulerResolution_Set(0);
  return g_ExitCode;
}
