// The surface drawing builtins: the surface is argument 0; one that does
// not exist is reported and nothing is drawn. The tiled forms cover the
// current room and do nothing outside one.
#include "Files/Code/Code_Args.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Function/Function_Graphics_Draw.h"
#include "Files/Function/Function_Graphics_DrawArgs.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Room/Room_Class.h"

namespace {
// The surface of argument 0, or -1 after the report.
int32_t SurfaceArg(RValue* args) {
  const int32_t id = Arg_GetInt32(args, 0);
  if (GR_Surface_Exists(id)) return id;
  RuntimeError_Show("Trying to use non-existing surface.");
  return -1;
}

void ReportMissing() { RuntimeError_Show("Trying to use non-existing surface."); }
}  // namespace

QZ_DRAW_BUILTIN(F_draw_surface) {
  if (!DrawArgs_Enough(argc, 3)) return;
  const int32_t id = SurfaceArg(args);
  if (id >= 0) GR_Surface_Draw(id, DrawArgs_Real(args, 1), DrawArgs_Real(args, 2));
}

QZ_DRAW_BUILTIN(F_draw_surface_ext) {
  if (!DrawArgs_Enough(argc, 8)) return;
  const int32_t id = SurfaceArg(args);
  if (id < 0) return;
  GR_Surface_DrawExt(id, DrawArgs_Real(args, 1), DrawArgs_Real(args, 2), DrawArgs_Real(args, 3),
                     DrawArgs_Real(args, 4), DrawArgs_Real(args, 5), DrawArgs_Colour(args, 6),
                     DrawArgs_Real(args, 7));
}

QZ_DRAW_BUILTIN(F_draw_surface_general) {
  if (!DrawArgs_Enough(argc, 15)) return;
  const int32_t id = SurfaceArg(args);
  if (id < 0) return;
  GR_Surface_DrawGeneral(id, DrawArgs_Real(args, 1), DrawArgs_Real(args, 2), DrawArgs_Real(args, 3),
                         DrawArgs_Real(args, 4), DrawArgs_Real(args, 5), DrawArgs_Real(args, 6),
                         DrawArgs_Real(args, 7), DrawArgs_Real(args, 8), DrawArgs_Real(args, 9),
                         DrawArgs_Colour(args, 10), DrawArgs_Colour(args, 11), DrawArgs_Colour(args, 12),
                         DrawArgs_Colour(args, 13), DrawArgs_Real(args, 14));
}

QZ_DRAW_BUILTIN(F_draw_surface_part) {
  if (!DrawArgs_Enough(argc, 7)) return;
  if (!GR_Surface_DrawPart(Arg_GetInt32(args, 0), DrawArgs_Real(args, 1), DrawArgs_Real(args, 2),
                           DrawArgs_Real(args, 3), DrawArgs_Real(args, 4), DrawArgs_Real(args, 5),
                           DrawArgs_Real(args, 6), 1.0f, 1.0f, DRAW_WHITE, Draw_GetAlpha())) {
    ReportMissing();
  }
}

QZ_DRAW_BUILTIN(F_draw_surface_part_ext) {
  if (!DrawArgs_Enough(argc, 11)) return;
  if (!GR_Surface_DrawPart(Arg_GetInt32(args, 0), DrawArgs_Real(args, 1), DrawArgs_Real(args, 2),
                           DrawArgs_Real(args, 3), DrawArgs_Real(args, 4), DrawArgs_Real(args, 5),
                           DrawArgs_Real(args, 6), DrawArgs_Real(args, 7), DrawArgs_Real(args, 8),
                           DrawArgs_Colour(args, 9), DrawArgs_Real(args, 10))) {
    ReportMissing();
  }
}

QZ_DRAW_BUILTIN(F_draw_surface_stretched) {
  if (!DrawArgs_Enough(argc, 5)) return;
  const int32_t id = SurfaceArg(args);
  if (id < 0) return;
  GR_Surface_DrawStretched(id, DrawArgs_Real(args, 1), DrawArgs_Real(args, 2), DrawArgs_Real(args, 3),
                           DrawArgs_Real(args, 4), DRAW_WHITE, Draw_GetAlpha());
}

QZ_DRAW_BUILTIN(F_draw_surface_stretched_ext) {
  if (!DrawArgs_Enough(argc, 7)) return;
  const int32_t id = SurfaceArg(args);
  if (id < 0) return;
  GR_Surface_DrawStretched(id, DrawArgs_Real(args, 1), DrawArgs_Real(args, 2), DrawArgs_Real(args, 3),
                           DrawArgs_Real(args, 4), DrawArgs_Colour(args, 5), DrawArgs_Real(args, 6));
}

QZ_DRAW_BUILTIN(F_draw_surface_tiled) {
  const CRoomDef* room = g_CurrentRoom;
  if (!room || !DrawArgs_Enough(argc, 3)) return;
  const int32_t id = SurfaceArg(args);
  if (id < 0) return;
  GR_Surface_DrawTiled(id, DrawArgs_Real(args, 1), DrawArgs_Real(args, 2), 1.0f, 1.0f, true, true, 0.0f, 0.0f,
                       static_cast<float>(room->width), static_cast<float>(room->height), DRAW_WHITE,
                       Draw_GetAlpha());
}

QZ_DRAW_BUILTIN(F_draw_surface_tiled_ext) {
  const CRoomDef* room = g_CurrentRoom;
  if (!room || !DrawArgs_Enough(argc, 7)) return;
  const int32_t id = SurfaceArg(args);
  if (id < 0) return;
  GR_Surface_DrawTiled(id, DrawArgs_Real(args, 1), DrawArgs_Real(args, 2), DrawArgs_Real(args, 3),
                       DrawArgs_Real(args, 4), true, true, 0.0f, 0.0f, static_cast<float>(room->width),
                       static_cast<float>(room->height), DrawArgs_Colour(args, 5), DrawArgs_Real(args, 6));
}

void Surface_SetTargetDirect(int32_t surface) { GR_Surface_PushTarget(0, surface); }
