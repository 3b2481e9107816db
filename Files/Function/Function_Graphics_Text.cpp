/*
 * Registers the script functions that set the text state, measure and draw strings, and report on
 * fonts; kText ties each script name to its function. A draw function prints its value argument
 * through CValueText, unpacks the remaining arguments by position and hands them to one of four
 * GR_Text draw calls. Font and alignment are not arguments of a draw or a measurement, so a script
 * sets them beforehand through the state functions. The font queries look a font up by index;
 * those that report positions on the texture page first resolve the font's texture handle to its
 * page entry.
 */
#include "Files/Function/Function_Graphics_Text.h"

#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/Font/Font_Class.h"
#include "Files/Font/Font_Main.h"
#include "Files/Function/Function_Graphics_DrawArgs.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Graphics/Graphics_Text.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureHandle.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Support/UTF8.h"

namespace {
constexpr int32_t kValueTextCapacity = 1024;

// Any value drawn as its printed text.
class CValueText {
 public:
  // The value is printed once, at construction. get() points into m_text, so the object has to
  // outlive the draw call that uses the pointer; the draw functions keep it as a named local for
  // that reason.
  explicit CValueText(const RValue* value) : m_text(kValueTextCapacity) { RValue_AppendText(m_text.get(), value); }
  const char* get() const { return m_text.text(); }

 private:
  ScopedTextAccumulator m_text;
};

// --- text state ---
QZ_BUILTIN(F_draw_set_font) { GR_Text_SetFont(Arg_GetInt32(args, 0)); }
QZ_BUILTIN(F_draw_get_font) { RValue_SetReal(&result, GR_Text_GetFont()); }
QZ_BUILTIN(F_draw_set_halign) { GR_Text_SetHAlign(Arg_GetInt32(args, 0)); }
QZ_BUILTIN(F_draw_get_halign) { RValue_SetReal(&result, GR_Text_GetHAlign()); }
QZ_BUILTIN(F_draw_set_valign) { GR_Text_SetVAlign(Arg_GetInt32(args, 0)); }
QZ_BUILTIN(F_draw_get_valign) { RValue_SetReal(&result, GR_Text_GetVAlign()); }

// --- measuring ---
QZ_BUILTIN(F_string_width) { RValue_SetReal(&result, GR_Text_Width(Arg_GetString(args, 0), -1)); }
// Measuring reads its argument with Arg_GetString, whereas drawing prints the value through
// CValueText. The -1 arguments fill the places where the _ext form passes the script's separation
// and width.
QZ_BUILTIN(F_string_height) { RValue_SetReal(&result, GR_Text_Height(Arg_GetString(args, 0), -1, -1)); }
QZ_BUILTIN(F_string_width_ext) {
  const char* text = Arg_GetString(args, 0);
  // Separation has no part in a width, so the converted number is dropped. The argument keeps its
  // place in the list so that the wrapping width stays at index 2, as in string_height_ext.
  Arg_GetInt32(args, 1);
  RValue_SetReal(&result, GR_Text_Width(text, Arg_GetInt32(args, 2)));
}
QZ_BUILTIN(F_string_height_ext) {
  const char* text = Arg_GetString(args, 0);
  const int32_t separation = Arg_GetInt32(args, 1);
  const int32_t width = Arg_GetInt32(args, 2);
  RValue_SetReal(&result, GR_Text_Height(text, separation, width));
}

// --- drawing ---
QZ_BUILTIN(F_draw_text) {
  const auto [x, y] = DrawArgs_Reals<2>(args, 0);
  const CValueText text(&args[2]);
  GR_Text_Draw(x, y, text.get(), -1, -1);
}
// Separation and width sit between the text and whatever follows, which moves the later arguments
// of each _ext form two places on from the plain form.
QZ_BUILTIN(F_draw_text_ext) {
  const auto [x, y] = DrawArgs_Reals<2>(args, 0);
  const CValueText text(&args[2]);
  const int32_t separation = Arg_GetInt32(args, 3);
  const int32_t width = Arg_GetInt32(args, 4);
  GR_Text_Draw(x, y, text.get(), separation, width);
}
// Argument layout: x and y at 0 and 1, the value at 2, four corner colours at 3 to 6, alpha at 7.
// The _ext form has its colours at 5 to 8 and alpha at 9.
QZ_BUILTIN(F_draw_text_colour) {
  const auto [x, y] = DrawArgs_Reals<2>(args, 0);
  const CValueText text(&args[2]);
  const auto [c1, c2, c3, c4] = DrawArgs_Colours<4>(args, 3);
  const float alpha = DrawArgs_Real(args, 7);
  GR_Text_DrawColour(x, y, text.get(), -1, -1, c1, c2, c3, c4, alpha);
}
QZ_BUILTIN(F_draw_text_ext_colour) {
  const auto [x, y] = DrawArgs_Reals<2>(args, 0);
  const CValueText text(&args[2]);
  const int32_t separation = Arg_GetInt32(args, 3);
  const int32_t width = Arg_GetInt32(args, 4);
  const auto [c1, c2, c3, c4] = DrawArgs_Colours<4>(args, 5);
  const float alpha = DrawArgs_Real(args, 9);
  GR_Text_DrawColour(x, y, text.get(), separation, width, c1, c2, c3, c4, alpha);
}
QZ_BUILTIN(F_draw_text_transformed) {
  const auto [x, y] = DrawArgs_Reals<2>(args, 0);
  const CValueText text(&args[2]);
  const auto [xscale, yscale, angle] = DrawArgs_Reals<3>(args, 3);
  GR_Text_DrawTransformed(x, y, text.get(), -1, -1, xscale, yscale, angle);
}
QZ_BUILTIN(F_draw_text_ext_transformed) {
  const auto [x, y] = DrawArgs_Reals<2>(args, 0);
  const CValueText text(&args[2]);
  const int32_t separation = Arg_GetInt32(args, 3);
  const int32_t width = Arg_GetInt32(args, 4);
  const auto [xscale, yscale, angle] = DrawArgs_Reals<3>(args, 5);
  GR_Text_DrawTransformed(x, y, text.get(), separation, width, xscale, yscale, angle);
}
// The three transform numbers at 3 to 5 push the colours to 6 to 9 and alpha to 10.
QZ_BUILTIN(F_draw_text_transformed_colour) {
  const auto [x, y] = DrawArgs_Reals<2>(args, 0);
  const CValueText text(&args[2]);
  const auto [xscale, yscale, angle] = DrawArgs_Reals<3>(args, 3);
  const auto [c1, c2, c3, c4] = DrawArgs_Colours<4>(args, 6);
  const float alpha = DrawArgs_Real(args, 10);
  GR_Text_DrawTransformedColour(x, y, text.get(), -1, -1, xscale, yscale, angle, c1, c2, c3, c4, alpha);
}
// The longest layout: separation and width at 3 and 4, scales and angle at 5 to 7, colours at 8 to
// 11, alpha at 12, hence the 13 arguments in kText.
QZ_BUILTIN(F_draw_text_ext_transformed_colour) {
  const auto [x, y] = DrawArgs_Reals<2>(args, 0);
  const CValueText text(&args[2]);
  const int32_t separation = Arg_GetInt32(args, 3);
  const int32_t width = Arg_GetInt32(args, 4);
  const auto [xscale, yscale, angle] = DrawArgs_Reals<3>(args, 5);
  const auto [c1, c2, c3, c4] = DrawArgs_Colours<4>(args, 8);
  const float alpha = DrawArgs_Real(args, 12);
  GR_Text_DrawTransformedColour(x, y, text.get(), separation, width, xscale, yscale, angle, c1, c2, c3, c4, alpha);
}

// --- font information ---
CFontCV* ExistingFont(const RValue* args) {
  // Reads the font index from the first argument. An unknown index raises the error and gives
  // null, so callers test the pointer before use and then leave their result as it was on entry.
  const int32_t index = Arg_GetInt32(args, 0);
  if (Font_Exists(index)) return Font_Get(index);
  RuntimeError_Show("trying to get texture from non-existing font");
  return nullptr;
}

// The x and y the font's texture handle adds to its glyphs' boxes: the
// entry's source position, 0 for a bare texture.
void EntryOffset(const CFontCV* font, int32_t* x, int32_t* y) {
  // GetTexture gives a handle rather than an entry, so it is resolved before the position can be
  // read. Both outputs are written in either case.
  const TextureHandleTarget target = TextureHandle_Resolve(font->GetTexture());
  *x = target.entry ? target.entry->sourceX : 0;
  *y = target.entry ? target.entry->sourceY : 0;
}

// The texture handle as scripts hold it: a pointer value that carries the
// handle, never an address.
QZ_BUILTIN(F_font_get_texture) {
  if (const CFontCV* font = ExistingFont(args))
    RValue_SetPointer(&result, reinterpret_cast<void*>(static_cast<intptr_t>(font->GetTexture())), false);
}

// Replaces the result with a new array of count reals. The length is set before the loop so that
// each Array_GetItem index lies inside the array, and the result is cleared before it takes the
// array.
void SetRealArray(RValue& result, const float* values, int32_t count) {
  RefDynamicArrayOfRValue* array = Array_Create();
  Array_SetLength(array, count);
  for (int32_t i = 0; i < count; ++i) *Array_GetItem(array, i) = RValue_MakeReal(values[i]);
  RValue_SetUndefined(&result);
  RValue_SetArray(&result, array);
}

QZ_BUILTIN(F_font_get_uvs) {
  const CFontCV* font = ExistingFont(args);
  if (!font) return;
  const TextureHandleTarget target = TextureHandle_Resolve(font->GetTexture());
  // Only an entry handle has a page to measure against. A null page skips the block below, so
  // target.entry is read only when the handle named an entry.
  const TextureD3D* page = target.kind == TEXTURE_HANDLE_ENTRY ? GR_Texture_Get(target.textureId) : nullptr;
  float uvs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  // The size test also keeps the divisions from dividing by zero; without a usable page the answer
  // stays 0, 0, 1, 1. For an entry at 256, 128 sized 128 by 64 on a page of 1024 by 512, the
  // result is 0.25, 0.25, 0.375, 0.375.
  if (page && page->width > 0 && page->height > 0) {
    const TPageEntry* e = target.entry;
    const float w = static_cast<float>(page->width), h = static_cast<float>(page->height);
    uvs[0] = static_cast<float>(e->sourceX) / w;
    uvs[1] = static_cast<float>(e->sourceY) / h;
    uvs[2] = static_cast<float>(e->sourceX + e->targetWidth) / w;
    uvs[3] = static_cast<float>(e->sourceY + e->targetHeight) / h;
  }
  SetRealArray(result, uvs, 4);
}

// Builds one glyph's struct and adds it to glyphs under the character itself as member name, so
// code 65 becomes the member "A".
void AddGlyph(QZObjectBase* glyphs, const FontGlyph* g, bool spriteFont, int32_t dx, int32_t dy) {
  char name[8];
  char* end = name;
  // The encoder moves end past the bytes it writes, and the terminator goes there. A UTF-8
  // character takes at most four bytes, so eight leave room for it.
  UTF8_EncodeChar(&end, g->ch);
  *end = 0;
  ScopedRValue member;
  Struct_CreatePlain(member.value());
  QZObjectBase* out = member->obj;
  // Keeps the new struct rooted while it is filled; until the last line of this function it is not
  // yet a member of glyphs.
  GCRootScope held(out);
  if (spriteFont) {
    out->AddReal("char", g->w, RVF_PLAIN_MEMBER);
  } else {
    out->AddReal("char", g->ch, RVF_PLAIN_MEMBER);
    out->AddReal("x", g->x + dx, RVF_PLAIN_MEMBER);
    out->AddReal("y", g->y + dy, RVF_PLAIN_MEMBER);
    out->AddReal("w", g->w, RVF_PLAIN_MEMBER);
    out->AddReal("h", g->h, RVF_PLAIN_MEMBER);
    out->AddReal("shift", g->shift, RVF_PLAIN_MEMBER);
    out->AddReal("offset", g->offset, RVF_PLAIN_MEMBER);
    // Kerning is a flat array of pairs, other character then amount, so two pairs give a length of
    // 4. With no pairs the member is absent, not empty.
    if (g->kerningCount > 0) {
      RefDynamicArrayOfRValue* pairs = Array_Create();
      Array_SetLength(pairs, 2 * g->kerningCount);
      for (int32_t k = 0; k < g->kerningCount; ++k) {
        *Array_GetItem(pairs, 2 * k) = RValue_MakeReal(g->Kerning()[k].other);
        *Array_GetItem(pairs, 2 * k + 1) = RValue_MakeReal(g->Kerning()[k].amount);
      }
      ScopedRValue array;
      RValue_SetArray(array.value(), pairs);
      out->AddRValue("kerning", array.value(), RVF_PLAIN_MEMBER);
    }
  }
  glyphs->AddRValue(name, member.value(), RVF_PLAIN_MEMBER);
}

QZ_BUILTIN(F_font_get_info) {
  const CFontCV* font = Font_Get(Arg_GetInt32(args, 0));
  // A null font ends the call without an error message, unlike the queries that go through
  // ExistingFont.
  if (!font) return;
  RValue_SetUndefined(&result);
  Struct_CreatePlain(&result);
  QZObjectBase* info = result.obj;
  GCRootScope held(info);
  info->AddReal("ascenderOffset", font->GetAscenderOffset(), RVF_PLAIN_MEMBER);
  info->AddReal("size", font->GetSize(), RVF_PLAIN_MEMBER);
  info->AddReal("spriteIndex", font->GetSpriteIndex(), RVF_PLAIN_MEMBER);
  // This is the entry's page number or, without an entry, the texture id; it is not the handle
  // font_get_texture returns.
  info->AddReal("texture", font->GetTPE() ? font->GetTPE()->texturePage : font->GetTextureId(), RVF_PLAIN_MEMBER);
  info->AddString("name", font->GetFontName(), RVF_PLAIN_MEMBER);
  info->AddBool("bold", font->GetBold(), RVF_PLAIN_MEMBER);
  info->AddBool("italic", font->GetItalic(), RVF_PLAIN_MEMBER);
  ScopedRValue glyphs;
  Struct_CreatePlain(glyphs.value());
  // The glyph struct is attached to info only after the loop, so the root on info does not cover
  // it and it needs its own.
  GCRootScope heldGlyphs(glyphs->obj);
  int32_t dx = 0, dy = 0;
  EntryOffset(font, &dx, &dy);
  const bool spriteFont = font->GetSpriteIndex() >= 0;
  for (int32_t i = 0; i < font->GetGlyphCount(); ++i) AddGlyph(glyphs->obj, font->GetGlyph(i), spriteFont, dx, dy);
  info->AddRValue("glyphs", glyphs.value(), RVF_PLAIN_MEMBER);
}

QZ_BUILTIN(F_font_cache_glyph) {
  CFontCV* font = ExistingFont(args);
  if (!font) return;
  const FontGlyph* g = font->FindGlyph(static_cast<uint32_t>(Arg_GetInt32(args, 1)));
  // A character the font lacks leaves the result untouched, with no error.
  if (!g) return;
  int32_t dx = 0, dy = 0;
  EntryOffset(font, &dx, &dy);
  RValue_SetUndefined(&result);
  Struct_CreatePlain(&result);
  QZObjectBase* out = result.obj;
  GCRootScope held(out);
  // Glyph positions are relative to the font's entry; the offset makes them page positions. A
  // glyph at 10, 20 in an entry at 256, 128 answers 266, 148.
  out->AddReal("x", g->x + dx, RVF_PLAIN_MEMBER);
  out->AddReal("y", g->y + dy, RVF_PLAIN_MEMBER);
}

const CBuiltinDef kText[] = {
    {"draw_set_font", F_draw_set_font, 1},
    {"draw_get_font", F_draw_get_font, 0},
    {"draw_set_halign", F_draw_set_halign, 1},
    {"draw_get_halign", F_draw_get_halign, 0},
    {"draw_set_valign", F_draw_set_valign, 1},
    {"draw_get_valign", F_draw_get_valign, 0},
    {"string_width", F_string_width, 1},
    {"string_height", F_string_height, 1},
    {"string_width_ext", F_string_width_ext, 3},
    {"string_height_ext", F_string_height_ext, 3},
    {"draw_text", F_draw_text, 3},
    {"draw_text_ext", F_draw_text_ext, 5},
    {"draw_text_colour", F_draw_text_colour, 8},
    {"draw_text_color", F_draw_text_colour, 8},
    {"draw_text_ext_colour", F_draw_text_ext_colour, 10},
    {"draw_text_ext_color", F_draw_text_ext_colour, 10},
    {"draw_text_transformed", F_draw_text_transformed, 6},
    {"draw_text_ext_transformed", F_draw_text_ext_transformed, 8},
    {"draw_text_transformed_colour", F_draw_text_transformed_colour, 11},
    {"draw_text_transformed_color", F_draw_text_transformed_colour, 11},
    {"draw_text_ext_transformed_colour", F_draw_text_ext_transformed_colour, 13},
    {"draw_text_ext_transformed_color", F_draw_text_ext_transformed_colour, 13},
    {"font_get_texture", F_font_get_texture, 1},
    {"font_get_uvs", F_font_get_uvs, 2},
    {"font_get_info", F_font_get_info, 1},
    {"font_cache_glyph", F_font_cache_glyph, 2},
};
}  // namespace

void InitGraphicsTextFunctions() { Function_AddTable(kText); }
