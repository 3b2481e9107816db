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
  // Used by the builtins that must know the surface exists before they read the rest of their
  // arguments. They stop on a negative value, so the missing surface is reported once, here.
  const int32_t id = Arg_GetInt32(args, 0);
  if (GR_Surface_Exists(id)) return id;
  RuntimeError_Show("Trying to use non-existing surface.");
  return -1;
}

// For the two part builtins, which learn of a missing surface from the draw call's return value
// instead of asking beforehand.
void ReportMissing() { RuntimeError_Show("Trying to use non-existing surface."); }

QZ_BUILTIN(F_draw_surface) {
  // The count is checked before any argument is read, because the lines below index args up to 2.
  // Each builtin here passes the same number it has in the table.
  if (!DrawArgs_Enough(argc, 3)) return;
  const int32_t id = SurfaceArg(args);
  if (id < 0) return;
  // The 2 is the number of values to read and the 1 is where they start, just after the surface
  // id.
  const auto [x, y] = DrawArgs_Reals<2>(args, 1);
  GR_Surface_Draw(id, x, y);
}

QZ_BUILTIN(F_draw_surface_ext) {
  if (!DrawArgs_Enough(argc, 8)) return;
  const int32_t id = SurfaceArg(args);
  if (id < 0) return;
  // Five reals fill arguments 1 to 5, which puts the colour at 6 and the alpha at 7.
  const auto [x, y, xscale, yscale, angle] = DrawArgs_Reals<5>(args, 1);
  const uint32_t colour = DrawArgs_Colour(args, 6);
  const float alpha = DrawArgs_Real(args, 7);
  GR_Surface_DrawExt(id, x, y, xscale, yscale, angle, colour, alpha);
}

QZ_BUILTIN(F_draw_surface_general) {
  if (!DrawArgs_Enough(argc, 15)) return;
  const int32_t id = SurfaceArg(args);
  if (id < 0) return;
  // The fifteen arguments are the id at 0, nine reals at 1 to 9, four colours at 10 to 13 and the
  // alpha at 14. Moving one means changing the start index of each read after it.
  const auto [left, top, width, height, x, y, xscale, yscale, angle] = DrawArgs_Reals<9>(args, 1);
  const auto [c1, c2, c3, c4] = DrawArgs_Colours<4>(args, 10);
  const float alpha = DrawArgs_Real(args, 14);
  GR_Surface_DrawGeneral(id, left, top, width, height, x, y, xscale, yscale, angle, c1, c2, c3, c4, alpha);
}

QZ_BUILTIN(F_draw_surface_part) {
  if (!DrawArgs_Enough(argc, 7)) return;
  const int32_t id = Arg_GetInt32(args, 0);
  const auto [left, top, width, height, x, y] = DrawArgs_Reals<6>(args, 1);
  // The plain form is the extended one with both scales at 1, white as the colour and the current
  // draw alpha. A false return is taken to mean that the surface is missing.
  if (!GR_Surface_DrawPart(id, left, top, width, height, x, y, 1.0f, 1.0f, DRAW_WHITE, Draw_GetAlpha())) {
    ReportMissing();
  }
}

QZ_BUILTIN(F_draw_surface_part_ext) {
  if (!DrawArgs_Enough(argc, 11)) return;
  const int32_t id = Arg_GetInt32(args, 0);
  const auto [left, top, width, height, x, y, xscale, yscale] = DrawArgs_Reals<8>(args, 1);
  const uint32_t colour = DrawArgs_Colour(args, 9);
  const float alpha = DrawArgs_Real(args, 10);
  // Here scale, colour and alpha all come from the script, so the current draw alpha plays no
  // part.
  if (!GR_Surface_DrawPart(id, left, top, width, height, x, y, xscale, yscale, colour, alpha)) ReportMissing();
}

QZ_BUILTIN(F_draw_surface_stretched) {
  if (!DrawArgs_Enough(argc, 5)) return;
  const int32_t id = SurfaceArg(args);
  if (id < 0) return;
  const auto [x, y, width, height] = DrawArgs_Reals<4>(args, 1);
  // White and the current draw alpha stand in for the two arguments that the extended form adds.
  GR_Surface_DrawStretched(id, x, y, width, height, DRAW_WHITE, Draw_GetAlpha());
}

QZ_BUILTIN(F_draw_surface_stretched_ext) {
  if (!DrawArgs_Enough(argc, 7)) return;
  const int32_t id = SurfaceArg(args);
  if (id < 0) return;
  const auto [x, y, width, height] = DrawArgs_Reals<4>(args, 1);
  const uint32_t colour = DrawArgs_Colour(args, 5);
  const float alpha = DrawArgs_Real(args, 6);
  GR_Surface_DrawStretched(id, x, y, width, height, colour, alpha);
}

QZ_BUILTIN(F_draw_surface_tiled) {
  const CRoomDef* room = g_CurrentRoom;
  // The room is tested first, so outside a room the call ends without checking the argument count
  // or reporting a missing surface.
  if (!room || !DrawArgs_Enough(argc, 3)) return;
  const int32_t id = SurfaceArg(args);
  if (id < 0) return;
  const auto [x, y] = DrawArgs_Reals<2>(args, 1);
  // The area runs from 0, 0 to the room's size: a room of 1366 by 768 passes exactly those two
  // numbers, converted to float.
  GR_Surface_DrawTiled(id, x, y, 1.0f, 1.0f, true, true, 0.0f, 0.0f, static_cast<float>(room->width),
                       static_cast<float>(room->height), DRAW_WHITE, Draw_GetAlpha());
}

QZ_BUILTIN(F_draw_surface_tiled_ext) {
  const CRoomDef* room = g_CurrentRoom;
  // As in the plain tiled form, the room test comes before the checks that can report something,
  // and room is dereferenced only after it.
  if (!room || !DrawArgs_Enough(argc, 7)) return;
  const int32_t id = SurfaceArg(args);
  if (id < 0) return;
  const auto [x, y, xscale, yscale] = DrawArgs_Reals<4>(args, 1);
  const uint32_t colour = DrawArgs_Colour(args, 5);
  const float alpha = DrawArgs_Real(args, 6);
  GR_Surface_DrawTiled(id, x, y, xscale, yscale, true, true, 0.0f, 0.0f, static_cast<float>(room->width),
                       static_cast<float>(room->height), colour, alpha);
}
}  // namespace

// Pushes the surface as the target of slot 0 and drops the success value, so a caller of this
// function cannot tell whether the push worked.
void Surface_SetTargetDirect(int32_t surface) { GR_Surface_PushTarget(0, surface); }

namespace {
// This second unnamed namespace is the same one as above, so the table can name the functions
// defined there.
const CBuiltinDef kSurfaces[] = {
    {"draw_surface", F_draw_surface, 3},
    {"draw_surface_ext", F_draw_surface_ext, 8},
    {"draw_surface_stretched", F_draw_surface_stretched, 5},
    {"draw_surface_stretched_ext", F_draw_surface_stretched_ext, 7},
    {"draw_surface_part", F_draw_surface_part, 7},
    {"draw_surface_part_ext", F_draw_surface_part_ext, 11},
    {"draw_surface_general", F_draw_surface_general, 15},
    {"draw_surface_tiled", F_draw_surface_tiled, 3},
    {"draw_surface_tiled_ext", F_draw_surface_tiled_ext, 7},
};
}  // namespace

// Hands the table to the registering code; a function without a row in it cannot be reached by
// name from a script.
CBuiltinGroup DrawBuiltins_Surfaces() { return Function_MakeGroup(kSurfaces); }
