// The font builtins: what a font is (its face, size, style and character
// range), and fonts added from font files and sprites, replaced and
// deleted while the game runs. A missing font answers without an error.
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Font/Font_Class.h"
#include "Files/Font/Font_Main.h"
#include "Files/Function/Function_Resource_Groups.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/Sprite/Table/Sprite_Main.h"

namespace {

// Answers the font builtins by turning script arguments into plain values for the font table's
// functions. The getters that describe a font look it up here and fall back to a fixed value when
// there is none. The builtins that make or replace a font from a sprite first pass a shared check,
// which sets the failure answer, -1 for a new font and 0 for a replacement, and reports a missing
// sprite. Their plain and _ext forms differ in one argument, an integer or a string of characters.
const CFontCV* FontArg(const RValue* args) { return Font_Get(Arg_GetInt32(args, 0)); }

// A number the font gives, `missing` without one.
template <typename Read>
void FontNumber(RValue& result, const RValue* args, double missing, Read read) {
  // `read` runs only when there is a font, so the small functions passed in need no null test.
  // Their answers, whatever their number type, are converted to double to match `missing`.
  const CFontCV* font = FontArg(args);
  RValue_SetReal(&result, font ? double(read(font)) : missing);
}

QZ_BUILTIN(F_font_exists) { RValue_SetReal(&result, Font_Exists(Arg_GetInt32(args, 0)) ? 1 : 0); }
QZ_BUILTIN(F_font_get_name) { RValue_SetString(&result, Font_GetName(Arg_GetInt32(args, 0))); }
QZ_BUILTIN(F_font_get_fontname) {
  const CFontCV* font = FontArg(args);
  RValue_SetString(&result, font ? font->GetFontName() : "");
}
QZ_BUILTIN(F_font_get_size) {
  FontNumber(result, args, 0, [](const CFontCV* f) { return f->GetSize(); });
}
QZ_BUILTIN(F_font_get_bold) {
  FontNumber(result, args, 0, [](const CFontCV* f) { return f->GetBold() ? 1 : 0; });
}
QZ_BUILTIN(F_font_get_italic) {
  FontNumber(result, args, 0, [](const CFontCV* f) { return f->GetItalic() ? 1 : 0; });
}
QZ_BUILTIN(F_font_get_first) {
  // Here and for the last character the fallback is -1, not 0 as for size and style, because 0
  // could itself be a character code.
  FontNumber(result, args, -1, [](const CFontCV* f) { return f->GetFirst(); });
}
QZ_BUILTIN(F_font_get_last) {
  FontNumber(result, args, -1, [](const CFontCV* f) { return f->GetLast(); });
}

// The setting is kept by the font module, not here. This builtin writes no result; the next one
// reads the setting back as 1 or 0.
QZ_BUILTIN(F_font_add_enable_aa) { Font_SetAddAntiAlias(Arg_GetBool(args, 0)); }
QZ_BUILTIN(F_font_add_get_enable_aa) { RValue_SetReal(&result, Font_GetAddAntiAlias() ? 1 : 0); }

// A file that cannot be made into a font gives -1, without an error.
QZ_BUILTIN(F_font_add) {
  const char* file = Arg_GetString(args, 0);
  const float size = Arg_GetFloat32(args, 1);
  const bool bold = Arg_GetBool(args, 2), italic = Arg_GetBool(args, 3);
  RValue_SetReal(&result, Font_Add(file, size, bold, italic, Arg_GetInt32(args, 4), Arg_GetInt32(args, 5)));
}

bool SpriteForNewFont(RValue& result, int32_t sprite) {
  // Set before the test so that it stands when the sprite is refused. On success the caller
  // overwrites it with what the font table returns.
  RValue_SetReal(&result, -1);
  if (Sprite_Exists(sprite)) return true;
  RuntimeError_Show("Trying to create font from non-existing sprite.");
  return false;
}

QZ_BUILTIN(F_font_add_sprite) {
  const int32_t sprite = Arg_GetInt32(args, 0);
  // The remaining arguments are read only once the sprite has passed.
  if (!SpriteForNewFont(result, sprite)) return;
  RValue_SetReal(&result,
                 Font_AddSprite(sprite, Arg_GetInt32(args, 1), Arg_GetBool(args, 2), Arg_GetInt32(args, 3)));
}

QZ_BUILTIN(F_font_add_sprite_ext) {
  const int32_t sprite = Arg_GetInt32(args, 0);
  if (!SpriteForNewFont(result, sprite)) return;
  const char* characters = Arg_GetString(args, 1);
  RValue_SetReal(&result, Font_AddSpriteExt(sprite, characters, Arg_GetBool(args, 2), Arg_GetInt32(args, 3)));
}

// A font that does not exist is reported and the replacement goes on: an
// empty slot inside the table is filled.
bool SpriteForReplacement(RValue& result, int32_t font, int32_t sprite) {
  // There is no return after this error. If the sprite is missing too, both errors are shown, the
  // font's first, and the answer is 0.
  if (!Font_Exists(font)) RuntimeError_Show("Trying to replace non-existing font.");
  RValue_SetReal(&result, 0);
  if (Sprite_Exists(sprite)) return true;
  RuntimeError_Show("Trying to replace font from non-existing sprite.");
  return false;
}

QZ_BUILTIN(F_font_replace_sprite) {
  const int32_t font = Arg_GetInt32(args, 0), sprite = Arg_GetInt32(args, 1);
  // The font comes first here, so the arguments after it sit one place further on than in
  // font_add_sprite: the sprite is args[1] and the last argument args[4].
  if (!SpriteForReplacement(result, font, sprite)) return;
  const bool replaced =
      Font_ReplaceSprite(font, sprite, Arg_GetInt32(args, 2), Arg_GetBool(args, 3), Arg_GetInt32(args, 4));
  // The font table has the final word, since a font that does not exist gets through the check
  // above; the script sees 1 only when the table reports success.
  RValue_SetReal(&result, replaced ? 1 : 0);
}

QZ_BUILTIN(F_font_replace_sprite_ext) {
  const int32_t font = Arg_GetInt32(args, 0), sprite = Arg_GetInt32(args, 1);
  if (!SpriteForReplacement(result, font, sprite)) return;
  const char* characters = Arg_GetString(args, 2);
  const bool replaced = Font_ReplaceSpriteExt(font, sprite, characters, Arg_GetBool(args, 3), Arg_GetInt32(args, 4));
  RValue_SetReal(&result, replaced ? 1 : 0);
}

QZ_BUILTIN(F_font_delete) {
  const int32_t font = Arg_GetInt32(args, 0);
  // Unlike a replacement, a missing font ends the call: Font_Delete runs only when
  // Resource_Require returns true.
  if (Resource_Require(result, Font_Exists(font), "Trying to delete non-existing font."))
    RValue_SetReal(&result, Font_Delete(font) ? 1 : 0);
}

// The functions above read args without looking at argc, so each count must cover the highest
// position read: font_add reads args[0] to args[5] and is listed with 6. Change both together.
const CBuiltinDef kFonts[] = {
    {"font_exists", F_font_exists, 1},
    {"font_get_name", F_font_get_name, 1},
    {"font_get_fontname", F_font_get_fontname, 1},
    {"font_get_size", F_font_get_size, 1},
    {"font_get_bold", F_font_get_bold, 1},
    {"font_get_italic", F_font_get_italic, 1},
    {"font_get_first", F_font_get_first, 1},
    {"font_get_last", F_font_get_last, 1},
    {"font_add_enable_aa", F_font_add_enable_aa, 1},
    {"font_add_get_enable_aa", F_font_add_get_enable_aa, 0},
    {"font_add", F_font_add, 6},
    {"font_add_sprite", F_font_add_sprite, 4},
    {"font_add_sprite_ext", F_font_add_sprite_ext, 4},
    {"font_replace_sprite", F_font_replace_sprite, 5},
    {"font_replace_sprite_ext", F_font_replace_sprite_ext, 5},
    {"font_delete", F_font_delete, 1},
};

}  // namespace

CBuiltinGroup ResourceBuiltins_Fonts() { return Function_MakeGroup(kFonts); }
