// Clears, points, lines, arrows, rectangles, triangles, buttons and health
// bars.
#include <algorithm>
#include <cmath>

#include "Files/Graphics/Graphics_Colour.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics/Graphics_ShapeBatch.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"

namespace {
constexpr float O = GR_PRIMITIVE_OFFSET;
constexpr int32_t kClearAll = 7;  // target, depth and stencil
constexpr uint32_t kBlack = 0x000000u;

// Takes finished colour words, alpha included; callers with 24-bit colours pass them through
// Shape_Word first.
void LineWords(float x1, float y1, float x2, float y2, uint32_t word1, uint32_t word2) {
  GRPlainVertex* v = Shape_AllocPlain(PR_LINELIST, 2);
  v[0] = Shape_Plain(x1 + O, y1 + O, word1);
  v[1] = Shape_Plain(x2 + O, y2 + O, word2);
}

void ThickLine(float x1, float y1, float x2, float y2, float width, uint32_t word1, uint32_t word2) {
  const float dx = x2 - x1, dy = y2 - y1;
  const float length = std::sqrt(dx * dx + dy * dy);
  // A line without length has no direction, and the divisions below would be by zero.
  if (length == 0.0f) return;
  const float h = width / 2.0f;
  // (-p, q) is the line's perpendicular, half the width long. A line from (0, 0) to (10, 0) with
  // width 4 has p 0 and q 2, so with the offset its corners lie at y 3 and y -1.
  const float p = dy * h / length, q = dx * h / length;
  GRPlainVertex* v = Shape_AllocPlain(PR_TRIANGLEFAN, 4);
  // The corners go round the quad, as a fan needs: along one side from start to end, then back
  // along the other.
  v[0] = Shape_Plain(x1 + O - p, y1 + O + q, word1);
  v[1] = Shape_Plain(x2 + O - p, y2 + O + q, word2);
  v[2] = Shape_Plain(x2 + O + p, y2 + O - q, word2);
  v[3] = Shape_Plain(x1 + O + p, y1 + O - q, word1);
}

void TriangleWords(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t w1, uint32_t w2,
                   uint32_t w3, bool outline) {
  GRTexturedVertex* v = Shape_AllocTextured(outline ? PR_LINESTRIP : PR_TRIANGLELIST, outline ? 4 : 3);
  v[0] = Shape_Textured(x1 + O, y1 + O, w1);
  v[1] = Shape_Textured(x2 + O, y2 + O, w2);
  v[2] = Shape_Textured(x3 + O, y3 + O, w3);
  // The strip needs the first corner again to close its third side.
  if (outline) v[3] = v[0];
}
}  // namespace

void GR_Draw_Clear(uint32_t word) {
  // Shapes still waiting in the batch must be drawn before the clear, or they would land on top of
  // the cleared target.
  GR_Batch_Flush();
  GR_D3D_Clear(word, 1.0f, 0, kClearAll);
}

void GR_Draw_ClearAlpha(uint32_t colour, double alpha) {
  // The shift binds tighter than the OR. Bits already in the colour's top byte stay and mix with
  // the alpha.
  GR_Draw_Clear(colour | Alpha_ToByte(static_cast<float>(alpha)) << 24);
}

void GR_Draw_PointInDrawColour(float x, float y) {
  GRPlainVertex* v = Shape_AllocPlain(PR_POINTLIST, 1);
  v[0] = Shape_Plain(x + O, y + O, Draw_GetColour());
}

void GR_Draw_Point(float x, float y, uint32_t colour) {
  GRPlainVertex* v = Shape_AllocPlain(PR_POINTLIST, 1);
  v[0] = Shape_Plain(x + O, y + O, Shape_Word(colour));
}

void GR_Draw_Line(float x1, float y1, float x2, float y2) {
  LineWords(x1, y1, x2, y2, Draw_GetColour(), Draw_GetColour());
}

void GR_Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2) {
  LineWords(x1, y1, x2, y2, Shape_Word(colour1), Shape_Word(colour2));
}

void GR_Draw_LineWidth(float x1, float y1, float x2, float y2, float width) {
  ThickLine(x1, y1, x2, y2, width, Draw_GetColour(), Draw_GetColour());
}

void GR_Draw_LineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t colour1,
                             uint32_t colour2) {
  ThickLine(x1, y1, x2, y2, width, Shape_Word(colour1), Shape_Word(colour2));
}

// Draws the shaft as a line and the head as a filled triangle with its tip at the end point.
void GR_Draw_Arrow(float x1, float y1, float x2, float y2, float size) {
  const float dx0 = x2 - x1, dy0 = y2 - y1;
  const float length = std::sqrt(dx0 * dx0 + dy0 * dy0);
  if (length == 0.0f) return;
  const uint32_t word = Draw_GetColour();
  LineWords(x1, y1, x2, y2, word, word);
  // The head is never longer than the line, so its base does not fall behind the start point.
  const float s = std::min(size, length);
  const float dx = dx0 * s / length, dy = dy0 * s / length;
  GRTexturedVertex* v = Shape_AllocTextured(PR_TRIANGLELIST, 3);
  // The base is two thirds as wide as the head is long. For (0, 0) to (10, 0) with size 6, dx is 6
  // and dy 0, so with the offset the base corners are (5, 3) and (5, -1) and the tip is (11, 1).
  v[0] = Shape_Textured(x2 - dx - dy / 3.0f + O, y2 - dy + dx / 3.0f + O, word);
  v[1] = Shape_Textured(x2 + O, y2 + O, word);
  v[2] = Shape_Textured(x2 - dx + dy / 3.0f + O, y2 - dy - dx / 3.0f + O, word);
}

void GR_Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline) {
  const uint32_t c = Draw_GetColour();
  // RectangleColour puts the draw alpha back on each colour, so passing the full draw colour word
  // gives that same word.
  GR_Draw_RectangleColour(x1, y1, x2, y2, c, c, c, c, outline);
}

void GR_Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2,
                             uint32_t colour3, uint32_t colour4, bool outline) {
  // The far corners get the offset after ordering, so that corners given
  // either way round cover the same pixels.
  const float left = std::min(x1, x2), right = Shape_PastWhole(std::max(x1, x2) + O);
  // The near edges get no offset. A top of 10 and a bottom of 20 give 10 and 21, and since 21 is
  // whole it becomes 21.01.
  const float top = std::min(y1, y2), bottom = Shape_PastWhole(std::max(y1, y2) + O);
  const uint32_t w[4] = {Shape_Word(colour1), Shape_Word(colour2), Shape_Word(colour3), Shape_Word(colour4)};
  // Five vertices serve both forms: the fifth closes the outline, and in the fan it only adds a
  // triangle without area.
  GRTexturedVertex* v = Shape_AllocTextured(outline ? PR_LINESTRIP : PR_TRIANGLEFAN, 5);
  v[0] = Shape_Textured(left, top, w[0]);
  v[1] = Shape_Textured(right, top, w[1]);
  v[2] = Shape_Textured(right, bottom, w[2]);
  v[3] = Shape_Textured(left, bottom, w[3]);
  v[4] = v[0];
  if (!outline) return;
  // A strip may miss its corner pixels; points light them.
  GRTexturedVertex* p = Shape_AllocTextured(PR_POINTLIST, 4);
  for (int i = 0; i < 4; ++i) p[i] = v[i];
}

void GR_Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline) {
  const uint32_t c = Draw_GetColour();
  TriangleWords(x1, y1, x2, y2, x3, y3, c, c, c, outline);
}

void GR_Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t colour1,
                            uint32_t colour2, uint32_t colour3, bool outline) {
  TriangleWords(x1, y1, x2, y2, x3, y3, Shape_Word(colour1), Shape_Word(colour2), Shape_Word(colour3), outline);
}

// Two triangles split along the diagonal from bottom left to top right fill the whole button: the
// first takes the top and left, the second the bottom and right. The face goes on last, two pixels
// in, and leaves just their rims showing.
void GR_Draw_Button(float x1, float y1, float x2, float y2, bool up) {
  constexpr uint32_t kLight = 0xFFFFFFu, kDark = 0x808080u;
  const uint32_t first = up ? kLight : kDark, second = up ? kDark : kLight;
  GR_Draw_TriangleColour(x1, y1, x2, y1, x1, y2, first, first, first, false);
  GR_Draw_TriangleColour(x1, y2, x2, y1, x2, y2, second, second, second, false);
  const uint32_t c = Draw_GetColour();
  GR_Draw_RectangleColour(x1 + 2, y1 + 2, x2 - 2, y2 - 2, c, c, c, c, false);
}

void GR_Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t backColour,
                       uint32_t minColour, uint32_t midColour, uint32_t maxColour, int32_t direction, bool showBack,
                       bool showBorder) {
  // The background and its border cover the full bar area and go first, so that the filled part
  // lies over them.
  if (showBack) {
    GR_Draw_RectangleColour(x1, y1, x2, y2, backColour, backColour, backColour, backColour, false);
    if (showBorder) GR_Draw_RectangleColour(x1, y1, x2, y2, kBlack, kBlack, kBlack, kBlack, true);
  }
  amount = std::clamp(amount, 0.0f, 100.0f);
  // An empty bar must stop here, because a rectangle with equal edges still covers a pixel: x 10
  // to 10 would span 10 to 11.01.
  if (!(amount > 0.0f)) return;
  const float f = amount / 100.0f;
  // Moves the one edge where the bar ends and keeps the edge it grows from. With direction 1, x
  // from 0 to 200 and amount 25, x1 becomes 150 and the bar fills the right quarter.
  switch (direction) {
    case 1: x1 = x2 - (x2 - x1) * f; break;
    case 2: y2 = y1 + (y2 - y1) * f; break;
    case 3: y1 = y2 - (y2 - y1) * f; break;
    default: x2 = x1 + (x2 - x1) * f; break;
  }
  // Each half of the range has its own blend running from 0 to 1: amount 25 is halfway from min to
  // mid, 75 halfway from mid to max. At 50 the first blend is at its end, the mid colour.
  const uint32_t c = amount <= 50.0f ? Colour_Lerp(minColour, midColour, amount / 50.0f)
                                     : Colour_Lerp(midColour, maxColour, (amount - 50.0f) / 50.0f);
  GR_Draw_RectangleColour(x1, y1, x2, y2, c, c, c, c, false);
  // This border goes round the filled part only, and is drawn even without a background.
  if (showBorder) GR_Draw_RectangleColour(x1, y1, x2, y2, kBlack, kBlack, kBlack, kBlack, true);
}
