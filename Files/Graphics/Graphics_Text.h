// Text layout and drawing: the text state (current font, horizontal and
// vertical alignment), the default font used when no valid font is set,
// the splitting of a UTF-8 text into lines at CR, LF (a CR LF or LF CR pair
// is one break) and, under a width limit, at spaces, and the placing of the
// lines for plain, coloured and transformed drawing and for measuring.
// A separation below 0 stands for the font's line height, a width below 0
// for no limit. Main thread only.
#pragma once

#include <cstdint>

class CFontCV;
class TStringList;

// An index of an existing font becomes current; anything else makes sure
// the default font exists and sets -1.
void GR_Text_SetFont(int32_t font);
int32_t GR_Text_GetFont();
// 1 and 2 are kept, anything else stores 0 (left, top).
void GR_Text_SetHAlign(int32_t align);
void GR_Text_SetVAlign(int32_t align);
int32_t GR_Text_GetHAlign();
int32_t GR_Text_GetVAlign();

// The entries compiled code calls.
void Draw_SetFont(int32_t font);
void Draw_SetHAlign(int32_t align);
void Draw_SetVAlign(int32_t align);

// With the draw colour and alpha.
void GR_Text_Draw(float x, float y, const char* text, int32_t separation, int32_t width);
void GR_Text_DrawColour(float x, float y, const char* text, int32_t separation, int32_t width, uint32_t c1,
                        uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
// Angles in degrees.
void GR_Text_DrawTransformed(float x, float y, const char* text, int32_t separation, int32_t width, float xscale,
                             float yscale, float angle);
void GR_Text_DrawTransformedColour(float x, float y, const char* text, int32_t separation, int32_t width,
                                   float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                                   uint32_t c4, float alpha);
// The widest line; 0 for no lines.
int32_t GR_Text_Width(const char* text, int32_t width);
// The line height plus separation x (lines - 1); 0 for no lines.
int32_t GR_Text_Height(const char* text, int32_t separation, int32_t width);

// The lines of the text as the font in use measures them (the text itself
// is not changed). A text too narrow for one character under the limit
// logs that and keeps the lines found before it.
void GR_Text_SplitLines(const char* text, int32_t width, TStringList* list);
// Code points the line breaker counts as white space.
bool Text_IsSpace(uint32_t ch);

void GR_Text_EnsureDefaultFont();
// The font drawing and measuring use now: the current font when it
// exists, else the default font.
CFontCV* GR_Text_ChooseFont();
// At the end of a run: no font, left and top, the default draw colour and
// an opaque alpha.
void GR_Text_ResetState();
// At game end: the default font is deleted, then the state reset.
void GR_Text_Reset();
