// The "3D" family's registration and its two flushes.
#include "Files/Function/Function_GPU.h"

#include "Files/Code/RValue.h"
#include "Files/Debug/Debug_Output.h"
#include "Files/Function/Function_GPU_Groups.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Runner/Core/Runner_State.h"

namespace {
// Adds the family's groups to the builtin table and supplies its two flushes. InitGPUFunctions
// adds kAlways, stops there for older data, and otherwise sets the draw colour, adds kNewer and
// clears the matrix stack. Both flush builtins return 0.
QZ_BUILTIN(F_draw_flush) {
  RValue_SetReal(&result, 0);
  GR_Batch_Flush();
}

// Every texture not kept loses its device objects, made again on next use.
QZ_BUILTIN(F_draw_texture_flush) {
  RValue_SetReal(&result, 0);
  // The batch goes first, so that drawing still waiting in it is done before the textures lose
  // their device objects.
  GR_Batch_Flush();
  GR_Texture_FlushAll(false);
  if (g_DataVersion2 && Debug_OutputOn()) Debug_Output(4, "Flushed all textures");
}

const CBuiltinDef kFlushes[] = {
    {"draw_texture_flush", F_draw_texture_flush, 0},
    {"draw_flush", F_draw_flush, 0},
};
CBuiltinGroup Flushes() { return Function_MakeGroup(kFlushes); }

constexpr BuiltinGroupSource kAlways[] = {GPUBuiltins_Matrices, Flushes};
constexpr BuiltinGroupSource kNewer[] = {GPUBuiltins_MatrixStack, GPUBuiltins_States, GPUBuiltins_Lights};
}  // namespace

void InitGPUFunctions() {
  Function_AddGroups(kAlways);
  if (!g_DataVersion2) return;
  Draw_SetColourWord(0xFFFFFFFFu);
  Function_AddGroups(kNewer);
  MatrixStack_Clear();
}
