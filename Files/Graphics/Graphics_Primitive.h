// Shapes and the user primitive. Every shape is written straight into the
// vertex batch with the white texture, so that one shader serves shapes and
// textured quads; nothing is drawn at once. Positions get the primitive
// offset of one pixel as each shape needs it, and every vertex takes the
// draw depth as its z. Colours not called words are 24-bit colours that get
// the draw alpha byte on top. The user primitive keeps the vertices scripts
// add one by one between draw_primitive_begin and draw_primitive_end. Main
// thread only.
#pragma once

#include <cstdint>

// The draw colour word as the clear colour; the batch is flushed first.
void GR_Draw_Clear(uint32_t word);
// colour OR the alpha byte (clamped to 0..1, times 255, truncated) << 24.
void GR_Draw_ClearAlpha(uint32_t colour, double alpha);

void GR_Draw_PointInDrawColour(float x, float y);
void GR_Draw_Point(float x, float y, uint32_t colour);
void GR_Draw_Line(float x1, float y1, float x2, float y2);
void GR_Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2);
void GR_Draw_LineWidth(float x1, float y1, float x2, float y2, float width);
void GR_Draw_LineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t colour1,
                             uint32_t colour2);
void GR_Draw_Arrow(float x1, float y1, float x2, float y2, float size);
void GR_Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline);
void GR_Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2,
                             uint32_t colour3, uint32_t colour4, bool outline);
void GR_Draw_RoundRect(float x1, float y1, float x2, float y2, float radiusX, float radiusY, bool outline);
void GR_Draw_RoundRectColour(float x1, float y1, float x2, float y2, float radiusX, float radiusY,
                             uint32_t centreColour, uint32_t edgeColour, bool outline);
void GR_Draw_RoundRectGeneral(float x1, float y1, float x2, float y2, float radiusX, float radiusY,
                              uint32_t centreWord, uint32_t edgeWord, bool outline);
void GR_Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline);
void GR_Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t colour1,
                            uint32_t colour2, uint32_t colour3, bool outline);
void GR_Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline);
void GR_Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t centreColour, uint32_t edgeColour,
                           bool outline);
void GR_Draw_Circle(float x, float y, float radius, bool outline);
void GR_Draw_CircleColour(float x, float y, float radius, uint32_t centreColour, uint32_t edgeColour,
                          bool outline);
void GR_Draw_EllipseGeneral(float x1, float y1, float x2, float y2, uint32_t centreWord, uint32_t edgeWord,
                            bool outline);
// A raised (up) or pressed bevel around a face in the draw colour.
void GR_Draw_Button(float x1, float y1, float x2, float y2, bool up);
// amount 0..100; direction 0 from the left, 1 from the right, 2 from the
// top, 3 from the bottom (anything else: from the left).
void GR_Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t backColour,
                       uint32_t minColour, uint32_t midColour, uint32_t maxColour, int32_t direction, bool showBack,
                       bool showBorder);

// Circle precision: at least 4, at most 64, otherwise rounded down to a
// multiple of 4; the circle table is refilled when it is set.
void GR_Draw_SetCirclePrecision(int32_t precision);
int32_t GR_Draw_GetCirclePrecision();
// Precision 24 (at start-up).
void GR_Draw_InitCircleTable();
// cos and sin of 2 pi i / precision, for i in 0..precision.
float GR_Draw_CircleCos(int32_t i);
float GR_Draw_CircleSin(int32_t i);

// The user primitive: type 1..6 (point list .. triangle fan) and a texture
// handle (-1 for none). A handle that is neither none, a texture in use nor
// a texture-page entry on one raises "Illegal texture supplied." and the
// primitive goes on without a texture.
inline constexpr int32_t GR_PRIMITIVE_MAX_VERTICES = 1001;
void GR_Draw_PrimitiveBegin(int32_t type, int64_t textureHandle);
// Each add beyond the 1,001st vertex is dropped. Positions are used as
// given; texture coordinates span the entry's image when the primitive has
// a texture-page entry.
void GR_Draw_Vertex(float x, float y);
void GR_Draw_VertexColour(float x, float y, uint32_t colour, float alpha);
void GR_Draw_VertexTexture(float x, float y, float u, float v);
void GR_Draw_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, float alpha);
// Submits the stored vertices when they make at least one primitive. The
// store is kept: an end without a new begin submits the same vertices again.
void GR_Draw_PrimitiveEnd();
int32_t GR_Draw_PrimitiveCount();
