#include "Files/Runner/Runner_Functions.h"

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/Draw/Buffer_Vertex.h"
#include "Files/Buffer/Draw/Buffer_VertexBuffer.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Function/Function_Data_Structures.h"
#include "Files/Function/Function_File.h"
#include "Files/Function/Function_Game.h"
#include "Files/Function/Function_Gamepad.h"
#include "Files/Function/Function_GPU.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/Function/Function_Layer.h"
#include "Files/Function/Function_Math.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Function/Function_Network.h"
#include "Files/Function/Function_Physics.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Function/Function_Sound.h"
#include "Files/Function/Kivo_Functions.h"
#include "Files/Particle/Function_Particle.h"
#include "Files/Run/Run_ScoreTable.h"
#include "Files/Shader/Shader_Functions.h"
#include "Files/Steam/Steam_Functions.h"
#include "Files/Function/Function_Buffer.h"

// The families in registration order. A family's builtin files add their
// registration routine to its row as they are written.
const CBuiltinFamily g_BuiltinFamilies[] = {
    {"HighScore..", {HighScore_Load}},  // the high-score table is loaded first
    {"Game..", {InitGameFunctions}},
    {"Math..", {InitMathFunctions}},
    {"Graphic..", {InitGraphicsFunctions}},
    {"Action..", {InitActionFunctions}},
    {"File..", {InitFileFunctions}},
    {"Resource..", {InitResourceFunctions}},  // paths, time lines and effects in their places
    {"Interaction..", {InitInteractionFunctions}},
    {"3D..", {InitGPUFunctions}},  // matrices, GPU state, lights
    {"Particle..", {InitParticleFunctions}},
    {"Misc..", {InitMiscFunctions}},
    {"DS..", {InitDSFunctions}},
    {"Sound..", {InitAudioFunctions}},
    {"Physics..", {InitPhysicsFunctions}},
    {"Gamepad..", {InitGamepadFunctions}},
    {"Buffers..", {InitBufferFunctions, InitVertexFunctions}},  // buffers, then vertex buffers
    {"Networking..", {InitNetworkingFunctions}},
    {"Shaders..", {InitShaderFunctions, InitVertexFormatFunctions, InitSteamFunctions, InitPushFunctions}},  // shaders, vertex formats, Steam, push notifications
    {"Kivo..", {InitKivoFunctions, InitWin8Functions, InitLayerFunctions}},  // platform and service builtins, store builtins, layers
};
const int g_BuiltinFamilyCount = static_cast<int>(sizeof g_BuiltinFamilies / sizeof g_BuiltinFamilies[0]);

void InitActionFunctions() {}

void InitVRSFunctions() {
  for (const CBuiltinFamily& family : g_BuiltinFamilies) {
    g_TraceConsole->Output("%s", family.progress);
    for (void (*routine)() : family.routines)
      if (routine) routine();
  }
  g_TraceConsole->Output("Fini\n");
}

void RegisterBuiltinFamilies() {
  for (const CBuiltinFamily& family : g_BuiltinFamilies)
    for (void (*routine)() : family.routines)
      if (routine) routine();
}
