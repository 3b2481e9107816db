// The sprite drawing builtins and the direct entries compiled code calls.
// Most take the sprite and frame as their first two arguments, a negative
// frame meaning the calling instance's current one.
#include <cmath>

#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Function/Function_Graphics_Draw.h"
#include "Files/Function/Function_Graphics_DrawArgs.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Class.h"
#include "Files/Sprite/Sprite_Draw.h"
#include "Files/Sprite/Table/Sprite_Main.h"

namespace {
// Shared by the builtins, which raise it as a runtime error. The direct entries Draw_Sprite and
// Draw_SpriteExt write a console line instead.
constexpr const char* kMissingSprite = "Trying to draw non-existing sprite.";

// Null is accepted and gives frame 0, so drawing code run without an instance can still pass a
// negative frame.
float ImageIndexOf(CInstance* instance) { return instance ? instance->GetImageIndex() : 0.0f; }

// Vector and skeleton sprites have no frame rectangle to cut or pin.
bool KindAllowed(const CSprite* sprite, const char* builtin) {
  if (sprite->type == SPRITE_TYPE_VECTOR) {
    RuntimeError_Show("%s: not supported for vector sprites", builtin);
    return false;
  }
  if (sprite->type == SPRITE_TYPE_SKELETON) {
    RuntimeError_Show("%s: not supported for skeleton based sprites", builtin);
    return false;
  }
  return true;
}

// Passes the image index on with its fraction, while the other paths here reduce it to a whole
// frame first: 2.7 reaches Draw as 2.7. A null self takes the same error path as a missing sprite.
void DrawSelf(CInstance* self) {
  const CSprite* sprite = self ? Sprite_Get(self->sprite_index) : nullptr;
  if (!sprite) {
    RuntimeError_Show("%s", kMissingSprite);
    return;
  }
  // The scope object names self as the drawing instance for as long as it lives, so it has to be
  // declared before Draw and stay alive until the function returns.
  CSpriteDrawInstanceScope drawing(self);
  sprite->Draw(self->GetImageIndex(), self->x, self->y, self->image_xscale, self->image_yscale, self->image_angle,
               self->image_blend, self->image_alpha);
}

// The frame of the direct entries: a negative one is self's image index
// truncated toward zero.
int32_t DirectFrame(CInstance* self, int32_t frame) {
  return frame < 0 ? Real_TruncToInt32(static_cast<double>(ImageIndexOf(self))) : frame;
}
}  // namespace

// Reads arguments 0 and 1 without looking at argc, so callers check the count first. The frame is
// written even when the sprite is missing; in that case the error has been shown and null comes
// back. A null missing selects the standard message.
CSprite* Graphics_ResolveSpriteArgs(QZObjectBase* self, RValue* args, int32_t* frame, const char* missing) {
  *frame = DrawArgs_Int32(args, 1);
  // Rounds down, while DirectFrame truncates. The two agree for 2.7, which gives 2, but differ
  // below zero: -0.5 becomes -1 here and 0 there.
  if (*frame < 0) *frame = Real_TruncToInt32(std::floor(static_cast<double>(ImageIndexOf(Instance_FromObject(self)))));
  CSprite* sprite = Sprite_Get(DrawArgs_Int32(args, 0));
  if (!sprite) RuntimeError_Show("%s", missing ? missing : kMissingSprite);
  return sprite;
}

namespace {
QZ_BUILTIN(F_draw_sprite) {
  int32_t frame = 0;
  // The conditional keeps the order: with too few arguments nothing in args is read, and the null
  // result ends the builtin. The other builtins here follow the same pattern.
  const CSprite* sprite = DrawArgs_Enough(argc, 4) ? Graphics_ResolveSpriteArgs(self, args, &frame) : nullptr;
  if (!sprite) return;
  const auto [x, y] = DrawArgs_Reals<2>(args, 2);
  sprite->DrawSimple(frame, x, y);
}

// Arguments 2 to 6 are the five reals, 7 the colour and 8 the alpha. The frame is turned back into
// a float only because Draw takes one; its fraction is already gone.
QZ_BUILTIN(F_draw_sprite_ext) {
  int32_t frame = 0;
  const CSprite* sprite = DrawArgs_Enough(argc, 9) ? Graphics_ResolveSpriteArgs(self, args, &frame) : nullptr;
  if (!sprite) return;
  const auto [x, y, xscale, yscale, angle] = DrawArgs_Reals<5>(args, 2);
  const uint32_t colour = DrawArgs_Colour(args, 7);
  const float alpha = DrawArgs_Real(args, 8);
  sprite->Draw(static_cast<float>(frame), x, y, xscale, yscale, angle, colour, alpha);
}

// The reals fill arguments 2 to 10, the four colours 11 to 14 and the alpha 15, which makes the 16
// checked for. Adding a value means moving every later index.
QZ_BUILTIN(F_draw_sprite_general) {
  int32_t frame = 0;
  const CSprite* sprite = DrawArgs_Enough(argc, 16) ? Graphics_ResolveSpriteArgs(self, args, &frame) : nullptr;
  if (!sprite || !KindAllowed(sprite, "draw_sprite_general")) return;
  const auto [left, top, width, height, x, y, xscale, yscale, angle] = DrawArgs_Reals<9>(args, 2);
  const auto [c1, c2, c3, c4] = DrawArgs_Colours<4>(args, 11);
  const float alpha = DrawArgs_Real(args, 15);
  sprite->DrawGeneral(frame, left, top, width, height, x, y, xscale, yscale, angle, c1, c2, c3, c4, alpha);
}

QZ_BUILTIN(F_draw_sprite_part) {
  int32_t frame = 0;
  const CSprite* sprite = DrawArgs_Enough(argc, 8) ? Graphics_ResolveSpriteArgs(self, args, &frame) : nullptr;
  if (!sprite || !KindAllowed(sprite, "draw_sprite_part")) return;
  const auto [left, top, width, height, x, y] = DrawArgs_Reals<6>(args, 2);
  // The short form has no scale, colour or alpha arguments, so it draws at scale 1 in white with
  // the current draw alpha. The _ext form takes these from arguments 8 to 11 and ignores the draw
  // alpha.
  sprite->DrawPart(frame, left, top, width, height, x, y, 1.0f, 1.0f, DRAW_WHITE, Draw_GetAlpha());
}

QZ_BUILTIN(F_draw_sprite_part_ext) {
  int32_t frame = 0;
  const CSprite* sprite = DrawArgs_Enough(argc, 12) ? Graphics_ResolveSpriteArgs(self, args, &frame) : nullptr;
  if (!sprite || !KindAllowed(sprite, "draw_sprite_part_ext")) return;
  const auto [left, top, width, height, x, y, xscale, yscale] = DrawArgs_Reals<8>(args, 2);
  const uint32_t colour = DrawArgs_Colour(args, 10);
  const float alpha = DrawArgs_Real(args, 11);
  sprite->DrawPart(frame, left, top, width, height, x, y, xscale, yscale, colour, alpha);
}

// Looks the sprite up itself, because Graphics_ResolveSpriteArgs would replace a negative frame.
// Arguments 2 to 9 are four x, y pairs and argument 10 is the alpha, all read in one go.
QZ_BUILTIN(F_draw_sprite_pos) {
  if (!DrawArgs_Enough(argc, 11)) return;
  const CSprite* sprite = Sprite_Get(Arg_GetInt32(args, 0));
  if (!sprite) {
    RuntimeError_Show("%s", kMissingSprite);
    return;
  }
  if (!KindAllowed(sprite, "draw_sprite_pos")) return;
  // The frame as given: a negative one is not the instance's.
  const int32_t frame = Arg_GetInt32(args, 1);
  const auto [x1, y1, x2, y2, x3, y3, x4, y4, alpha] = DrawArgs_Reals<9>(args, 2);
  sprite->DrawPos(frame, x1, y1, x2, y2, x3, y3, x4, y4, 0xFFFFFFFFu, alpha);
}

// No KindAllowed test here: the whole sprite is scaled, so vector and skeleton sprites go through
// to DrawStretched too.
QZ_BUILTIN(F_draw_sprite_stretched) {
  int32_t frame = 0;
  const CSprite* sprite = DrawArgs_Enough(argc, 6) ? Graphics_ResolveSpriteArgs(self, args, &frame) : nullptr;
  if (!sprite) return;
  const auto [x, y, width, height] = DrawArgs_Reals<4>(args, 2);
  sprite->DrawStretched(frame, x, y, width, height, DRAW_WHITE, Draw_GetAlpha());
}

QZ_BUILTIN(F_draw_sprite_stretched_ext) {
  int32_t frame = 0;
  const CSprite* sprite = DrawArgs_Enough(argc, 8) ? Graphics_ResolveSpriteArgs(self, args, &frame) : nullptr;
  if (!sprite) return;
  const auto [x, y, width, height] = DrawArgs_Reals<4>(args, 2);
  const uint32_t colour = DrawArgs_Colour(args, 6);
  const float alpha = DrawArgs_Real(args, 7);
  sprite->DrawStretched(frame, x, y, width, height, colour, alpha);
}

QZ_BUILTIN(F_draw_sprite_tiled) {
  const CRoomDef* room = g_CurrentRoom;
  // The room is tested before the arguments, so without a current room the builtin ends quietly,
  // with no argument or sprite error.
  if (!room || !DrawArgs_Enough(argc, 4)) return;
  int32_t frame = 0;
  const CSprite* sprite = Graphics_ResolveSpriteArgs(self, args, &frame);
  if (!sprite) return;
  const auto [x, y] = DrawArgs_Reals<2>(args, 2);
  // The area starts at 0, 0 and has the room's full size, so x and y shift the pattern and do not
  // limit where it is drawn.
  sprite->DrawTiled(frame, x, y, 1.0f, 1.0f, true, true, 0.0f, 0.0f, static_cast<float>(room->width),
                    static_cast<float>(room->height), DRAW_WHITE, Draw_GetAlpha());
}

QZ_BUILTIN(F_draw_sprite_tiled_ext) {
  const CRoomDef* room = g_CurrentRoom;
  if (!room || !DrawArgs_Enough(argc, 8)) return;
  int32_t frame = 0;
  const CSprite* sprite = Graphics_ResolveSpriteArgs(self, args, &frame);
  if (!sprite) return;
  const auto [x, y, xscale, yscale] = DrawArgs_Reals<4>(args, 2);
  const uint32_t colour = DrawArgs_Colour(args, 6);
  const float alpha = DrawArgs_Real(args, 7);
  sprite->DrawTiled(frame, x, y, xscale, yscale, true, true, 0.0f, 0.0f, static_cast<float>(room->width),
                    static_cast<float>(room->height), colour, alpha);
}

QZ_BUILTIN(F_draw_self) { DrawSelf(Instance_FromObject(self)); }
}  // namespace

void Draw_Self(CInstance* self) { DrawSelf(self); }

// With no argument array there is nothing to count or convert. A missing sprite is logged with its
// index and the call returns, and self may be null, which makes a negative frame 0.
void Draw_Sprite(CInstance* self, int32_t sprite, int32_t frame, float x, float y) {
  const CSprite* s = Sprite_Get(sprite);
  if (!s) {
    g_DebugConsole->Output("Unable to render sprite %d\n", sprite);
    return;
  }
  s->DrawSimple(DirectFrame(self, frame), x, y);
}

void Draw_SpriteExt(CInstance* self, int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale,
                    float angle, uint32_t colour, float alpha) {
  const CSprite* s = Sprite_Get(sprite);
  if (!s) {
    g_DebugConsole->Output("Unable to render sprite %d\n", sprite);
    return;
  }
  // The mask drops the top byte of the colour, so 0xFF3366CC is drawn as 0x3366CC. Opacity comes
  // from the separate alpha alone.
  s->Draw(static_cast<float>(DirectFrame(self, frame)), x, y, xscale, yscale, angle, colour & 0xFFFFFFu, alpha);
}

namespace {
// The counts repeat the numbers given to DrawArgs_Enough in each function, so change both
// together.
const CBuiltinDef kSprites[] = {
    {"draw_self", F_draw_self, 0},
    {"draw_sprite", F_draw_sprite, 4},
    {"draw_sprite_pos", F_draw_sprite_pos, 11},
    {"draw_sprite_ext", F_draw_sprite_ext, 9},
    {"draw_sprite_stretched", F_draw_sprite_stretched, 6},
    {"draw_sprite_stretched_ext", F_draw_sprite_stretched_ext, 8},
    {"draw_sprite_part", F_draw_sprite_part, 8},
    {"draw_sprite_part_ext", F_draw_sprite_part_ext, 12},
    {"draw_sprite_general", F_draw_sprite_general, 16},
    {"draw_sprite_tiled", F_draw_sprite_tiled, 4},
    {"draw_sprite_tiled_ext", F_draw_sprite_tiled_ext, 8},
};
}  // namespace

CBuiltinGroup DrawBuiltins_Sprites() { return Function_MakeGroup(kSprites); }
