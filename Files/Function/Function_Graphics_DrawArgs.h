// What the drawing builtins share: their signature, the narrowing of reals
// to the floats drawing takes, colour arguments, and the count check that
// keeps a call with fewer arguments than registered from reading past them.
#pragma once

#include <cstdint>

#include "Files/Code/Code_Args.h"

struct RValue;
class QZObjectBase;

#define QZ_DRAW_BUILTIN(name) \
  void name([[maybe_unused]] RValue& result, [[maybe_unused]] QZObjectBase* self, QZObjectBase*, \
            [[maybe_unused]] int argc, [[maybe_unused]] RValue* args)

inline constexpr uint32_t DRAW_WHITE = 0xFFFFFFu;

inline float DrawArgs_Real(const RValue* args, int i) { return static_cast<float>(Arg_GetFloat(args, i)); }
inline uint32_t DrawArgs_Colour(const RValue* args, int i) { return static_cast<uint32_t>(Arg_GetInt32(args, i)); }
inline bool DrawArgs_Enough(int argc, int count) { return argc >= count; }

QZ_DRAW_BUILTIN(F_draw_surface);
QZ_DRAW_BUILTIN(F_draw_surface_ext);
QZ_DRAW_BUILTIN(F_draw_surface_general);
QZ_DRAW_BUILTIN(F_draw_surface_part);
QZ_DRAW_BUILTIN(F_draw_surface_part_ext);
QZ_DRAW_BUILTIN(F_draw_surface_stretched);
QZ_DRAW_BUILTIN(F_draw_surface_stretched_ext);
QZ_DRAW_BUILTIN(F_draw_surface_tiled);
QZ_DRAW_BUILTIN(F_draw_surface_tiled_ext);
QZ_DRAW_BUILTIN(F_draw_sprite);
QZ_DRAW_BUILTIN(F_draw_sprite_ext);
QZ_DRAW_BUILTIN(F_draw_sprite_general);
QZ_DRAW_BUILTIN(F_draw_sprite_part);
QZ_DRAW_BUILTIN(F_draw_sprite_part_ext);
QZ_DRAW_BUILTIN(F_draw_sprite_pos);
QZ_DRAW_BUILTIN(F_draw_sprite_stretched);
QZ_DRAW_BUILTIN(F_draw_sprite_stretched_ext);
QZ_DRAW_BUILTIN(F_draw_sprite_tiled);
QZ_DRAW_BUILTIN(F_draw_sprite_tiled_ext);
QZ_DRAW_BUILTIN(F_draw_self);
