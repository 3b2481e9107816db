// The sprite builtins that read and set a sprite's fields: its size, origin,
// box, collision masks and playback speed. A missing sprite answers -1 (its
// name "<undefined>") and is never an error; the setters then do nothing.
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Function/Function_Resource_Groups.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/Sequence/Sequence_Main.h"
#include "Files/Sprite/Table/Sprite_Main.h"

// Reads and changes sprites by id: each builtin looks its sprite up with Sprite_Get, does its work
// on the pointer and answers through result. Plain integer getters share one template, while
// setters write the sprite and, where the origin or box changes, also mark the instances' boxes
// dirty by id. Speed is special, since a sequence behind the sprite takes precedence and has to be
// kept in step with it. The rows reach registration as two groups, and the speed rows carry a
// data-version flag the others lack.
CSprite* Resource_SpriteArg(const RValue* args, int i) { return Sprite_Get(Arg_GetInt32(args, i)); }

// Zero and negative numbers both read as false, so a script that passes -1 switches the flag off.
bool Resource_FlagArg(const RValue* args, int i) { return Arg_GetInt32(args, i) > 0; }

// The speed builtins use this lookup so that a missing sprite leaves a line in the console; the
// others stay silent. Null still comes back, and the caller must test it.
CSprite* Resource_SpriteOrLine(const RValue* args) {
  CSprite* sprite = Resource_SpriteArg(args, 0);
  if (!sprite) g_DebugConsole->Output("Sprite id %d not found\n", Arg_GetInt32(args, 0));
  return sprite;
}

namespace {

// A field of the sprite, -1 without one.
template <int32_t CSprite::*Field>
QZ_BUILTIN(F_SpriteField) {
  // The field is a template argument, so each row of kSprites gets its own plain function without
  // a body per getter. Only int32_t members fit. An origin or box edge can itself be -1, so
  // scripts need sprite_exists to tell that from a missing sprite.
  const CSprite* sprite = Resource_SpriteArg(args, 0);
  RValue_SetReal(&result, sprite ? sprite->*Field : -1);
}

// A missing sprite answers 0 here, not the -1 of the field getters.
QZ_BUILTIN(F_sprite_exists) { RValue_SetReal(&result, Sprite_Exists(Arg_GetInt32(args, 0)) ? 1 : 0); }

QZ_BUILTIN(F_sprite_get_name) { RValue_SetString(&result, Sprite_GetName(Arg_GetInt32(args, 0))); }

// The cache sizes and the entry query are kept for old games only.
QZ_BUILTIN(F_ResourceStub) { RValue_SetReal(&result, 0); }

QZ_BUILTIN(F_sprite_collision_mask) {
  CSprite* sprite = Resource_SpriteArg(args, 0);
  // This test comes before the type test, so a vector sprite without frames returns quietly and
  // raises no error.
  if (!sprite || sprite->frameCount <= 0) return;
  if (sprite->type != SPRITE_TYPE_BITMAP) {
    RuntimeError_Show("sprite_collision_mask: not supported for vector sprites");
    return;
  }
  // Braces evaluate left to right, so arguments 3 to 6 are converted in order and fill the
  // rectangle's members in the order they are declared.
  const SpriteRect rect = {Arg_GetInt32(args, 3), Arg_GetInt32(args, 4), Arg_GetInt32(args, 5),
                           Arg_GetInt32(args, 6)};
  const int32_t mode = Arg_GetInt32(args, 2), kind = Arg_GetInt32(args, 7);
  // The tolerance is the alpha byte a pixel's word must exceed.
  const uint32_t tolerance = static_cast<uint32_t>(Arg_GetInt32(args, 8)) << 24;
  // Set before the call, so SetCollisionMask already finds the sprite marked precise; the kind
  // from argument 7 travels separately as a parameter.
  sprite->collisionKind = SPRITE_COLLISION_PRECISE;
  // A tolerance of 128 arrives as 0x80000000. The shift keeps just the low eight bits, so 256
  // arrives as 0 and -1 as 0xFF000000.
  sprite->SetCollisionMask(Resource_FlagArg(args, 1), mode, rect, kind, tolerance);
}

QZ_BUILTIN(F_sprite_set_offset) {
  const int32_t index = Arg_GetInt32(args, 0);
  CSprite* sprite = Sprite_Get(index);
  if (!sprite) return;
  sprite->xOrigin = Arg_GetInt32(args, 1);
  sprite->yOrigin = Arg_GetInt32(args, 2);
  // Instance boxes depend on the origin; without this mark, instances would go on using boxes
  // worked out from the old one. The call takes the id, which is why index is kept beside the
  // pointer.
  Sprite_MarkInstancesBBoxDirty(index);
}

QZ_BUILTIN(F_sprite_set_bbox_mode) {
  const int32_t index = Arg_GetInt32(args, 0);
  CSprite* sprite = Sprite_Get(index);
  if (!sprite) return;
  sprite->SetBBoxMode(Arg_GetInt32(args, 1));
  Sprite_MarkInstancesBBoxDirty(index);
}

QZ_BUILTIN(F_sprite_set_bbox) {
  const int32_t index = Arg_GetInt32(args, 0);
  CSprite* sprite = Sprite_Get(index);
  if (!sprite) return;
  sprite->SetBBox({Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4)});
  Sprite_MarkInstancesBBoxDirty(index);
}

QZ_BUILTIN(F_sprite_set_alpha_from_sprite) {
  CSprite* sprite = Resource_SpriteArg(args, 0);
  const CSprite* source = Resource_SpriteArg(args, 1);
  if (!sprite || !source) return;
  // The sprite to change is tested first, so when both are vector sprites just the first message
  // is shown. A missing sprite on either side has already returned without one.
  if (sprite->type != SPRITE_TYPE_BITMAP) {
    RuntimeError_Show("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a "
                      "vector sprite");
    return;
  }
  if (source->type != SPRITE_TYPE_BITMAP) {
    RuntimeError_Show("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive "
                      "transparency from is a vector sprite");
    return;
  }
  sprite->SetAlphaFromSprite(source);
}

// A sequence that backs the sprite stands in for its own speed.
QZ_BUILTIN(F_sprite_get_speed) {
  // Set up front so that the missing-sprite path, which skips the block below, still answers -1.
  RValue_SetReal(&result, -1);
  if (const CSprite* sprite = Resource_SpriteOrLine(args)) {
    const CSequence* sequence = sprite->GetSequence();
    RValue_SetReal(&result, sequence ? sequence->playbackSpeed : sprite->playbackSpeed);
  }
}

QZ_BUILTIN(F_sprite_get_speed_type) {
  RValue_SetReal(&result, -1);
  if (const CSprite* sprite = Resource_SpriteOrLine(args)) {
    const CSequence* sequence = sprite->GetSequence();
    RValue_SetReal(&result, sequence ? sequence->playbackSpeedType : sprite->speedType);
  }
}

QZ_BUILTIN(F_sprite_set_speed) {
  CSprite* sprite = Resource_SpriteOrLine(args);
  if (!sprite) return;
  // The sprite's own fields are written even when a sequence exists, because the sequence is then
  // filled from them. Leaving the sequence out would make the new speed invisible, since both
  // getters prefer the sequence's values.
  sprite->playbackSpeed = Arg_GetFloat32(args, 1);
  sprite->speedType = Arg_GetInt32(args, 2);
  if (CSequence* sequence = sprite->GetSequence()) {
    sequence->playbackSpeed = sprite->playbackSpeed;
    sequence->playbackSpeedType = sprite->speedType;
  }
}

// The number in each row is the argument count and has to cover the highest index its function
// reads: sprite_collision_mask reads 0 to 8, hence 9. The stub reads no arguments, so its rows can
// differ in count.
const CBuiltinDef kSprites[] = {
    {"sprite_exists", F_sprite_exists, 1},
    {"sprite_get_name", F_sprite_get_name, 1},
    {"sprite_get_number", F_SpriteField<&CSprite::frameCount>, 1},
    {"sprite_get_width", F_SpriteField<&CSprite::width>, 1},
    {"sprite_get_height", F_SpriteField<&CSprite::height>, 1},
    {"sprite_get_xoffset", F_SpriteField<&CSprite::xOrigin>, 1},
    {"sprite_get_yoffset", F_SpriteField<&CSprite::yOrigin>, 1},
    {"sprite_get_bbox_mode", F_SpriteField<&CSprite::bboxMode>, 1},
    {"sprite_get_bbox_left", F_SpriteField<&CSprite::bboxLeft>, 1},
    {"sprite_get_bbox_right", F_SpriteField<&CSprite::bboxRight>, 1},
    {"sprite_get_bbox_top", F_SpriteField<&CSprite::bboxTop>, 1},
    {"sprite_get_bbox_bottom", F_SpriteField<&CSprite::bboxBottom>, 1},
    {"sprite_collision_mask", F_sprite_collision_mask, 9},
    {"sprite_set_cache_size", F_ResourceStub, 2},
    {"sprite_set_cache_size_ext", F_ResourceStub, 3},
    {"font_set_cache_size", F_ResourceStub, 2},
    {"sprite_get_tpe", F_ResourceStub, 2},
    {"sprite_set_offset", F_sprite_set_offset, 3},
    {"sprite_set_bbox_mode", F_sprite_set_bbox_mode, 2},
    {"sprite_set_bbox", F_sprite_set_bbox, 5},
    {"sprite_set_alpha_from_sprite", F_sprite_set_alpha_from_sprite, 2},
};

const CBuiltinDef kSpeeds[] = {
    {"sprite_set_speed", F_sprite_set_speed, 3, BUILTIN_NEWER_DATA},
    {"sprite_get_speed_type", F_sprite_get_speed_type, 1, BUILTIN_NEWER_DATA},
    {"sprite_get_speed", F_sprite_get_speed, 1, BUILTIN_NEWER_DATA},
};

}  // namespace

CBuiltinGroup ResourceBuiltins_Sprites() { return Function_MakeGroup(kSprites); }
CBuiltinGroup ResourceBuiltins_SpriteSpeed() { return Function_MakeGroup(kSpeeds); }
