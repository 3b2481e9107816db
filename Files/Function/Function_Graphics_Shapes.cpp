// The shape and primitive builtins: clears, points, lines, rectangles,
// rounded rectangles, triangles, circles, ellipses, arrows, buttons, health
// bars and paths, the free primitive built vertex by vertex, and the pixel
// of the screen under a room position. Each reads its arguments in order
// and hands over to the shape drawers, which own the draw state.
#include <cmath>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Function/Function_Graphics_DrawArgs.h"
#include "Files/Function/Function_Graphics_Groups.h"
#include "Files/Graphics/Graphics_Colour.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/Graphics_API/Device/Graphics_FunctionsM.h"
#include "Files/Path/Path_Class.h"
#include "Files/Path/Path_Main.h"
#include "Files/Run/Run_State.h"

namespace {
// Each builtin unpacks its script arguments into floats, colours and flags, then usually makes a
// single call to a GR_Draw routine. Reals come first, then colours, then flags, and where several
// separate reads are needed the earlier ones go into locals, so that errors surface in argument
// order. The free primitive is the one shape that spans several builtins: a begin, any number of
// vertices and an end, with the state between them kept by the drawers. The table at the end ties
// script names to functions, and GraphicsBuiltins_Shapes hands it to the registration.
constexpr float kRoundRadius = 10.0f;

// The outline argument that two builtins read as a real: any value above 0.
bool RealOutline(const RValue* args, int i) { return Arg_GetFloat(args, i) > 0.0; }

// The top byte is forced to 255, so the clear is opaque whatever the script left there: 0x0000FF
// becomes 0xFF0000FF.
QZ_BUILTIN(F_draw_clear) { GR_Draw_Clear(DrawArgs_Colour(args, 0) | 0xFF000000u); }
QZ_BUILTIN(F_draw_clear_alpha) {
  // The colour goes into a local because the order in which the arguments of one call are
  // evaluated is not fixed.
  const uint32_t colour = DrawArgs_Colour(args, 0);
  GR_Draw_ClearAlpha(colour, DrawArgs_Real(args, 1));
}

QZ_BUILTIN(F_draw_point) {
  const auto [x, y] = DrawArgs_Reals<2>(args, 0);
  // Without a colour argument the point takes the current draw colour; the colour form below
  // passes its own and leaves that setting out of it.
  GR_Draw_PointInDrawColour(x, y);
}
QZ_BUILTIN(F_draw_point_colour) {
  const auto [x, y] = DrawArgs_Reals<2>(args, 0);
  GR_Draw_Point(x, y, DrawArgs_Colour(args, 2));
}

QZ_BUILTIN(F_draw_line) {
  const auto [x1, y1, x2, y2] = DrawArgs_Reals<4>(args, 0);
  GR_Draw_Line(x1, y1, x2, y2);
}
QZ_BUILTIN(F_draw_line_colour) {
  const auto [x1, y1, x2, y2] = DrawArgs_Reals<4>(args, 0);
  // The second argument is the first slot to read: four coordinates fill slots 0 to 3, so the
  // colours start at 4.
  const auto [c1, c2] = DrawArgs_Colours<2>(args, 4);
  GR_Draw_LineColour(x1, y1, x2, y2, c1, c2);
}
QZ_BUILTIN(F_draw_line_width) {
  const auto [x1, y1, x2, y2, width] = DrawArgs_Reals<5>(args, 0);
  GR_Draw_LineWidth(x1, y1, x2, y2, width);
}
QZ_BUILTIN(F_draw_line_width_colour) {
  const auto [x1, y1, x2, y2, width] = DrawArgs_Reals<5>(args, 0);
  // The width takes slot 4 here, which pushes the colours to 5 and 6.
  const auto [c1, c2] = DrawArgs_Colours<2>(args, 5);
  GR_Draw_LineWidthColour(x1, y1, x2, y2, width, c1, c2);
}

QZ_BUILTIN(F_draw_rectangle) {
  const auto [x1, y1, x2, y2] = DrawArgs_Reals<4>(args, 0);
  // The outline can be read inside the call because it is the only read left; the coordinates are
  // already in locals.
  GR_Draw_Rectangle(x1, y1, x2, y2, Arg_GetBool(args, 4));
}
QZ_BUILTIN(F_draw_rectangle_colour) {
  const auto [x1, y1, x2, y2] = DrawArgs_Reals<4>(args, 0);
  // One colour per corner fills slots 4 to 7, which leaves the outline in slot 8.
  const auto [c1, c2, c3, c4] = DrawArgs_Colours<4>(args, 4);
  GR_Draw_RectangleColour(x1, y1, x2, y2, c1, c2, c3, c4, Arg_GetBool(args, 8));
}

QZ_BUILTIN(F_draw_roundrect) {
  const auto [x1, y1, x2, y2] = DrawArgs_Reals<4>(args, 0);
  // The plain forms use a radius of 10 both across and down; the ext forms take the two radii from
  // the script.
  GR_Draw_RoundRect(x1, y1, x2, y2, kRoundRadius, kRoundRadius, Arg_GetBool(args, 4));
}
QZ_BUILTIN(F_draw_roundrect_colour) {
  const auto [x1, y1, x2, y2] = DrawArgs_Reals<4>(args, 0);
  const auto [c1, c2] = DrawArgs_Colours<2>(args, 4);
  GR_Draw_RoundRectColour(x1, y1, x2, y2, kRoundRadius, kRoundRadius, c1, c2, Arg_GetBool(args, 6));
}
QZ_BUILTIN(F_draw_roundrect_ext) {
  const auto [x1, y1, x2, y2, rx, ry] = DrawArgs_Reals<6>(args, 0);
  // This outline and that of F_draw_triangle go through RealOutline, while their colour forms use
  // Arg_GetBool, so a change to one reader does not reach the other.
  GR_Draw_RoundRect(x1, y1, x2, y2, rx, ry, RealOutline(args, 6));
}
QZ_BUILTIN(F_draw_roundrect_colour_ext) {
  const auto [x1, y1, x2, y2, rx, ry] = DrawArgs_Reals<6>(args, 0);
  const auto [c1, c2] = DrawArgs_Colours<2>(args, 6);
  GR_Draw_RoundRectColour(x1, y1, x2, y2, rx, ry, c1, c2, Arg_GetBool(args, 8));
}

QZ_BUILTIN(F_draw_triangle) {
  const auto [x1, y1, x2, y2, x3, y3] = DrawArgs_Reals<6>(args, 0);
  GR_Draw_Triangle(x1, y1, x2, y2, x3, y3, RealOutline(args, 6));
}
QZ_BUILTIN(F_draw_triangle_colour) {
  const auto [x1, y1, x2, y2, x3, y3] = DrawArgs_Reals<6>(args, 0);
  // Three corners take six coordinates, so the colours are in slots 6 to 8 and the outline in 9.
  const auto [c1, c2, c3] = DrawArgs_Colours<3>(args, 6);
  GR_Draw_TriangleColour(x1, y1, x2, y2, x3, y3, c1, c2, c3, Arg_GetBool(args, 9));
}

QZ_BUILTIN(F_draw_circle) {
  const auto [x, y, radius] = DrawArgs_Reals<3>(args, 0);
  GR_Draw_Circle(x, y, radius, Arg_GetBool(args, 3));
}
QZ_BUILTIN(F_draw_circle_colour) {
  const auto [x, y, radius] = DrawArgs_Reals<3>(args, 0);
  const auto [c1, c2] = DrawArgs_Colours<2>(args, 3);
  GR_Draw_CircleColour(x, y, radius, c1, c2, Arg_GetBool(args, 5));
}
QZ_BUILTIN(F_draw_ellipse) {
  const auto [x1, y1, x2, y2] = DrawArgs_Reals<4>(args, 0);
  GR_Draw_Ellipse(x1, y1, x2, y2, Arg_GetBool(args, 4));
}
QZ_BUILTIN(F_draw_ellipse_colour) {
  const auto [x1, y1, x2, y2] = DrawArgs_Reals<4>(args, 0);
  const auto [c1, c2] = DrawArgs_Colours<2>(args, 4);
  GR_Draw_EllipseColour(x1, y1, x2, y2, c1, c2, Arg_GetBool(args, 6));
}

QZ_BUILTIN(F_draw_arrow) {
  const auto [x1, y1, x2, y2, size] = DrawArgs_Reals<5>(args, 0);
  GR_Draw_Arrow(x1, y1, x2, y2, size);
}
QZ_BUILTIN(F_draw_button) {
  const auto [x1, y1, x2, y2] = DrawArgs_Reals<4>(args, 0);
  GR_Draw_Button(x1, y1, x2, y2, Arg_GetBool(args, 4));
}
// The middle colour is the even mix of the two ends.
QZ_BUILTIN(F_draw_healthbar) {
  const auto [x1, y1, x2, y2, amount] = DrawArgs_Reals<5>(args, 0);
  const auto [back, low, high] = DrawArgs_Colours<3>(args, 5);
  // The direction and both flags go into locals, since three reads inside the long call below
  // would have no fixed order.
  const int32_t direction = Arg_GetInt32(args, 8);
  const bool showBack = Arg_GetBool(args, 9);
  const bool showBorder = Arg_GetBool(args, 10);
  // The drawer takes three bar colours but the script gives two, so the middle one is computed
  // here: a channel of 0 in low and 200 in high comes out at 100.
  GR_Draw_Healthbar(x1, y1, x2, y2, amount, back, low, Colour_Merge(low, high, 0.5), high, direction, showBack,
                    showBorder);
}

// An absolute path is drawn where it lies; x and y are then not read.
QZ_BUILTIN(F_draw_path) {
  const CMotionPath* path = Path_Get(Arg_GetInt32(args, 0));
  // A missing path is reported and ends the call before the other arguments are read.
  if (!path) {
    RuntimeError_Show("Trying to drawn non-existing path.");
    return;
  }
  // The flag in slot 3 is read ahead of x and y, because it decides whether they matter at all.
  if (Arg_GetBool(args, 3)) {
    path->Draw(0.0f, 0.0f, true);
    return;
  }
  const auto [x, y] = DrawArgs_Reals<2>(args, 1);
  path->Draw(x, y, false);
}

QZ_BUILTIN(F_draw_get_circle_precision) { RValue_SetReal(&result, GR_Draw_GetCirclePrecision()); }
QZ_BUILTIN(F_draw_set_circle_precision) { GR_Draw_SetCirclePrecision(Arg_GetInt32(args, 0)); }

// The plain form passes -1 in the place where the textured form passes its texture handle.
QZ_BUILTIN(F_draw_primitive_begin) { GR_Draw_PrimitiveBegin(Arg_GetInt32(args, 0), -1); }
QZ_BUILTIN(F_draw_primitive_begin_texture) {
  const int32_t kind = Arg_GetInt32(args, 0);
  // A texture handle may arrive as a number or as a pointer value. The 64-bit type keeps a whole
  // pointer, which 32 bits would cut short.
  GR_Draw_PrimitiveBegin(kind, static_cast<int64_t>(Arg_GetNumberOrPointer(args, 1)));
}
QZ_BUILTIN(F_draw_vertex) {
  const auto [x, y] = DrawArgs_Reals<2>(args, 0);
  GR_Draw_Vertex(x, y);
}
QZ_BUILTIN(F_draw_vertex_colour) {
  const auto [x, y] = DrawArgs_Reals<2>(args, 0);
  // Colour first, then alpha: the local keeps the read of slot 2 ahead of that of slot 3.
  const uint32_t colour = DrawArgs_Colour(args, 2);
  GR_Draw_VertexColour(x, y, colour, DrawArgs_Real(args, 3));
}
QZ_BUILTIN(F_draw_vertex_texture) {
  const auto [x, y, u, v] = DrawArgs_Reals<4>(args, 0);
  GR_Draw_VertexTexture(x, y, u, v);
}
QZ_BUILTIN(F_draw_vertex_texture_colour) {
  const auto [x, y, u, v] = DrawArgs_Reals<4>(args, 0);
  // The texture coordinates take slots 2 and 3, so colour and alpha move to 4 and 5.
  const uint32_t colour = DrawArgs_Colour(args, 4);
  GR_Draw_VertexTextureColour(x, y, u, v, colour, DrawArgs_Real(args, 5));
}
QZ_BUILTIN(F_draw_primitive_end) { GR_Draw_PrimitiveEnd(); }

// The frame's pixel under the room position, through the view being drawn;
// 0 when it cannot be read.
uint32_t PixelAt(const RValue* args) {
  const auto [x, y] = DrawArgs_Reals<2>(args, 0);
  // Both start at 0, so the pixel read below has defined coordinates even if the conversion writes
  // nothing.
  int32_t wx = 0, wy = 0;
  // Positions are rounded to whole numbers before the view is applied. In the default rounding
  // mode ties go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
  View_RoomToWindow(g_ViewCurrent, std::nearbyint(x), std::nearbyint(y), &wx, &wy);
  return GR_GetScreenPixel(wx, wy);
}
// The mask drops the top byte, so 0xFF336699 is returned as 0x336699.
QZ_BUILTIN(F_draw_getpixel) { RValue_SetReal(&result, PixelAt(args) & 0xFFFFFFu); }
// The full 32 bits are returned, top byte included. The value is unsigned, so the script sees no
// negative number, and a double holds it exactly.
QZ_BUILTIN(F_draw_getpixel_ext) { RValue_SetReal(&result, PixelAt(args)); }

// The bodies do not check how many arguments they got, so each count must cover the last slot
// read: draw_healthbar reads slots 0 to 10 and is listed with 11. A change to a body's slots needs
// the same change here, in both spellings.
const CBuiltinDef kShapes[] = {
    {"draw_clear", F_draw_clear, 1},
    {"draw_clear_alpha", F_draw_clear_alpha, 2},
    {"draw_point", F_draw_point, 2},
    {"draw_point_colour", F_draw_point_colour, 3},
    {"draw_point_color", F_draw_point_colour, 3},
    {"draw_line", F_draw_line, 4},
    {"draw_line_colour", F_draw_line_colour, 6},
    {"draw_line_color", F_draw_line_colour, 6},
    {"draw_line_width", F_draw_line_width, 5},
    {"draw_line_width_colour", F_draw_line_width_colour, 7},
    {"draw_line_width_color", F_draw_line_width_colour, 7},
    {"draw_rectangle", F_draw_rectangle, 5},
    {"draw_rectangle_colour", F_draw_rectangle_colour, 9},
    {"draw_rectangle_color", F_draw_rectangle_colour, 9},
    {"draw_roundrect", F_draw_roundrect, 5},
    {"draw_roundrect_colour", F_draw_roundrect_colour, 7},
    {"draw_roundrect_color", F_draw_roundrect_colour, 7},
    {"draw_roundrect_ext", F_draw_roundrect_ext, 7},
    {"draw_roundrect_colour_ext", F_draw_roundrect_colour_ext, 9},
    {"draw_roundrect_color_ext", F_draw_roundrect_colour_ext, 9},
    {"draw_triangle", F_draw_triangle, 7},
    {"draw_triangle_colour", F_draw_triangle_colour, 10},
    {"draw_triangle_color", F_draw_triangle_colour, 10},
    {"draw_circle", F_draw_circle, 4},
    {"draw_circle_colour", F_draw_circle_colour, 6},
    {"draw_circle_color", F_draw_circle_colour, 6},
    {"draw_ellipse", F_draw_ellipse, 5},
    {"draw_ellipse_colour", F_draw_ellipse_colour, 7},
    {"draw_ellipse_color", F_draw_ellipse_colour, 7},
    {"draw_arrow", F_draw_arrow, 5},
    {"draw_button", F_draw_button, 5},
    {"draw_healthbar", F_draw_healthbar, 11},
    {"draw_path", F_draw_path, 4},
    {"draw_get_circle_precision", F_draw_get_circle_precision, 0},
    {"draw_set_circle_precision", F_draw_set_circle_precision, 1},
    {"draw_primitive_begin", F_draw_primitive_begin, 1},
    {"draw_primitive_begin_texture", F_draw_primitive_begin_texture, 2},
    {"draw_vertex", F_draw_vertex, 2},
    {"draw_vertex_colour", F_draw_vertex_colour, 4},
    {"draw_vertex_color", F_draw_vertex_colour, 4},
    {"draw_vertex_texture", F_draw_vertex_texture, 4},
    {"draw_vertex_texture_colour", F_draw_vertex_texture_colour, 6},
    {"draw_vertex_texture_color", F_draw_vertex_texture_colour, 6},
    {"draw_primitive_end", F_draw_primitive_end, 0},
    {"draw_getpixel", F_draw_getpixel, 2},
    {"draw_getpixel_ext", F_draw_getpixel_ext, 2},
};
}  // namespace

// The table has static storage, so it outlives this call and the group may go on referring to its
// rows.
CBuiltinGroup GraphicsBuiltins_Shapes() { return Function_MakeGroup(kShapes); }
