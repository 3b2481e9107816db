// The graphics, GPU, vertex-buffer and clipboard builtins on the recording
// device: every builtin family registered as for game data of major
// version 2 (as quillory-eval --major 2 does), the sprites of the sprite
// drawing tests, and the state these builtins keep (matrix stack, lights,
// vertex buffers and formats, GIFs, release mode, the clipboard) put back after
// each test.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Common/EvalCalls.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/Draw/Buffer_Vertex.h"
#include "Files/Buffer/Draw/Buffer_VertexBuffer.h"
#include "Files/Code/Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Debug/Debug_Output.h"
#include "Files/Function/Function_Camera.h"
#include "Files/Function/Function_GPU_Groups.h"
#include "Files/Function/Function_Misc_Groups.h"
#include "Files/Graphics/Graphics_Light.h"
#include "Files/Room/Draw/Room_AppSurface.h"
#include "Files/Room/Draw/Room_Draw.h"
#include "Files/Runner/Runner_Functions.h"
#include "Files/Code/Code_ReleaseMode.h"
#include "Linux/Linux_Clipboard.h"
#include "Linux/Linux_Paths.h"
#include "SpriteDraw/SpriteDrawTest.h"

class GraphicsBuiltinsTest : public SpriteDrawTest {
 protected:
  void SetUp() override {
    SpriteDrawTest::SetUp();
    char folder[] = "/tmp/qz_graphics_builtinsXXXXXX";
    m_folder = mkdtemp(folder);
    SetSavePrePend((m_folder + "/").c_str());
    RegisterAll(true);
    m_savedClipboard = Clipboard_Install(&m_clipboard);
    device().ClearLog();
    m_console.text.clear();
  }

  void TearDown() override {
    Clipboard_Install(m_savedClipboard);
    SetReleaseMode(false);
    MatrixStack_Clear();
    Light_Reset();
    VertexBuffer_FreeAll();
    VertexFormat_FreeAll();
    Gif_FreeAll();  // the allocation cases open one too
    Buffer_FreeAll();
    DS_FreeAll();
    AppSurface_Reset();
    Room_SetDrawEnabled(true);
    Debug_OutputClear();
    Function_Free();
    SetSavePrePend("");
    std::filesystem::remove_all(m_folder);
    SpriteDrawTest::TearDown();
  }

  // The table as the runner registers it: the start-up's own builtins,
  // then every family in order.
  static void RegisterAll(bool newerData) {
    Function_Free();
    g_DataVersion2 = newerData;
    InitCameraFunctions();
    for (int i = 0; i < g_BuiltinFamilyCount; ++i)
      for (void (*routine)() : g_BuiltinFamilies[i].routines)
        if (routine) routine();
  }

  // The reals of an array result; a failure for any other result.
  static std::vector<double> Reals(const std::string& call) {
    ScopedRValue result;
    std::string error;
    std::vector<double> out;
    if (!Debug_Evaluate(call, result.value(), &error)) {
      ADD_FAILURE() << call << ": " << error;
      return out;
    }
    if (RValue_Kind(result.value()) != RVK_ARRAY || !result->arr) {
      ADD_FAILURE() << call << ": not an array";
      return out;
    }
    for (int32_t i = 0; i < Array_GetLength(result->arr); ++i)
      out.push_back(RValue_ToReal(Array_GetItem(result->arr, i)));
    return out;
  }

  // A builtin called with the test's values (no self); its result.
  static RValue CallValue(const char* name, std::vector<RValue> args, std::string* error = nullptr) {
    RValue result = RValue_MakeReal(0);
    const std::string raised = Test_CallBuiltin(name, std::move(args), &result);
    if (error) *error = raised;
    return result;
  }

  // The whole file of the save area, empty when there is none.
  std::vector<uint8_t> SavedFile(const std::string& name) const {
    std::ifstream in(m_folder + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string SavedPath(const std::string& name) const { return m_folder + "/" + name; }

  std::string m_folder;  // the save area
  CMemoryClipboard m_clipboard;
  IClipboard* m_savedClipboard = nullptr;
};

// The sixteen elements as the text a script writes.
inline std::string MatrixText(const std::vector<double>& m) {
  std::string out = "[";
  for (size_t i = 0; i < m.size(); ++i) out += (i ? ", " : "") + std::to_string(m[i]);
  return out + "]";
}
