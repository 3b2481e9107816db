// The sprite builtins that make sprites from files and surfaces, copy,
// merge and delete them, and save their frames as PNG files. Only bitmap
// sprites take frames from elsewhere or give theirs up.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Function/Function_MemoryGuard.h"
#include "Files/Function/Function_Resource_Groups.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/Graphics/Shared/Graphics_Bitmap32.h"
#include "Files/Graphics/Graphics_PNG.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Platform/TBitmap.h"
#include "Files/Sprite/Sprite_Add.h"
#include "Files/Sprite/Table/Sprite_Main.h"

namespace {

using BitmapHolder = std::unique_ptr<TBitmap>;

// The older layouts take every flag from the arguments.
constexpr int kSpriteAddOlderCount = 8;
// Seven arguments are the index, file, frame count, two flags and two numbers; nine put four flags
// in the middle. sprite_replace turns down any other count.
constexpr int kSpriteReplaceCount = 7;
constexpr int kSpriteReplaceOlderCount = 9;
// Five arguments for the surface rectangle, four flags and two numbers. The shorter layout has two
// flags, which makes nine.
constexpr int kCreateFromSurfaceOlderCount = 11;

// Only a count of exactly eight selects the older layout; any other count is read as the six
// argument one, so the two trailing numbers come from arguments 6 and 7 or from 4 and 5.
QZ_BUILTIN(F_sprite_add) {
  const char* file = Arg_GetString(args, 0);
  const int32_t frames = Arg_GetInt32(args, 1);
  int32_t index;
  if (argc == kSpriteAddOlderCount) {
    index = Sprite_Add(file, frames, Resource_FlagArg(args, 2), Resource_FlagArg(args, 3), Resource_FlagArg(args, 4),
                       Resource_FlagArg(args, 5), Arg_GetInt32(args, 6), Arg_GetInt32(args, 7));
  } else {
    index = Sprite_Add(file, frames, false, Resource_FlagArg(args, 2), Resource_FlagArg(args, 3), false,
                       Arg_GetInt32(args, 4), Arg_GetInt32(args, 5));
  }
  RValue_SetReal(&result, index);
}

// The two calls differ in the precise and preload flags they pass.
QZ_BUILTIN(F_sprite_replace) {
  // Set before the checks so that a wrong argument count or a missing sprite both answer -1. Past
  // them the answer is 1 for a replaced sprite and 0 for a failed one.
  RValue_SetReal(&result, -1);
  if (argc != kSpriteReplaceCount && argc != kSpriteReplaceOlderCount) return;
  const int32_t index = Arg_GetInt32(args, 0);
  if (!Sprite_Get(index)) return;
  const char* file = Arg_GetString(args, 1);
  const int32_t frames = Arg_GetInt32(args, 2);
  bool replaced;
  if (argc == kSpriteReplaceOlderCount) {
    replaced = Sprite_Replace(index, file, frames, Resource_FlagArg(args, 3), Resource_FlagArg(args, 4),
                              Resource_FlagArg(args, 5), Resource_FlagArg(args, 6), Arg_GetInt32(args, 7),
                              Arg_GetInt32(args, 8));
  } else {
    replaced = Sprite_Replace(index, file, frames, true, Resource_FlagArg(args, 3), Resource_FlagArg(args, 4), true,
                              Arg_GetInt32(args, 5), Arg_GetInt32(args, 6));
  }
  RValue_SetReal(&result, replaced ? 1 : 0);
}

// The surface rectangle of arguments first .. first + 4, or null.
BitmapHolder SurfacePixels(const RValue* args, int first) {
  // The holder takes ownership, so callers may return early or throw without releasing the bitmap.
  // sprite_create_from_surface starts at argument 0, sprite_add_from_surface at 1 because its
  // argument 0 is the sprite.
  return BitmapHolder(GR_Surface_GetPixels(Arg_GetInt32(args, first), Arg_GetInt32(args, first + 1),
                                           Arg_GetInt32(args, first + 2), Arg_GetInt32(args, first + 3),
                                           Arg_GetInt32(args, first + 4)));
}

// A surface that cannot be read still leaves the new, empty sprite.
QZ_BUILTIN(F_sprite_create_from_surface) {
  const int32_t index = Sprite_CreateNew();
  // The index is stored before anything can fail, so the caller gets it on the early return and
  // after a caught std::bad_alloc too, and can still delete the sprite.
  RValue_SetReal(&result, index);
  BitmapHolder bitmap = SurfacePixels(args, 0);
  CSprite* sprite = Sprite_Get(index);
  if (!bitmap || !sprite) return;
  // Frames, textures or masks of a size that cannot be had (the allocator
  // has reported it) leave the new sprite empty, as an unreadable surface does.
  try {
    if (argc == kCreateFromSurfaceOlderCount) {
      sprite->CreateFromBitmap(bitmap.get(), Resource_FlagArg(args, 5), Resource_FlagArg(args, 6),
                               Resource_FlagArg(args, 7), Resource_FlagArg(args, 8), Arg_GetInt32(args, 9),
                               Arg_GetInt32(args, 10), true);
    } else {
      // Read once because it is used twice: the last flag is its opposite here, while the eleven
      // argument layout passes true there whatever its flags are.
      const bool removeBack = Resource_FlagArg(args, 5);
      sprite->CreateFromBitmap(bitmap.get(), true, removeBack, Resource_FlagArg(args, 6), false,
                               Arg_GetInt32(args, 7), Arg_GetInt32(args, 8), !removeBack);
    }
  } catch (const std::bad_alloc&) {
    // Running out of memory ends here and the builtin returns normally with the index already in
    // the result.
    sprite->Free();
  } catch (...) {
    // Any other exception gets the same cleanup but travels on to the caller; the bitmap is
    // released by its holder as the stack unwinds.
    sprite->Free();
    throw;
  }
}

// Has no try block of its own, unlike sprite_create_from_surface; the table registers it through
// Memory_Guarded instead. It never writes to the result.
QZ_BUILTIN(F_sprite_add_from_surface) {
  CSprite* sprite = Resource_SpriteArg(args, 0);
  if (!sprite) return;
  if (sprite->type != SPRITE_TYPE_BITMAP) {
    RuntimeError_Show("sprite_add_from_surface: not supported with vector sprites");
    return;
  }
  // A sprite without bitmaps of its own has nothing to add a frame to, so this is settled before
  // the surface is read.
  if (sprite->GetBitmapCount() == 0) {
    RuntimeError_Show("sprite_add_from_surface() requires the destination sprite to have been duplicated");
    return;
  }
  BitmapHolder bitmap = SurfacePixels(args, 1);
  if (!bitmap) return;
  const bool removeBack = Resource_FlagArg(args, 6);
  sprite->AddFrameFromBitmap(bitmap.get(), removeBack, Resource_FlagArg(args, 7), !removeBack);
}

QZ_BUILTIN(F_sprite_delete) {
  const int32_t index = Arg_GetInt32(args, 0);
  // Three answers: -1 when no such sprite exists, 1 when it was deleted, 0 when Sprite_Delete
  // reported failure.
  RValue_SetReal(&result, Sprite_Get(index) ? (Sprite_Delete(index) ? 1 : 0) : -1);
}

QZ_BUILTIN(F_sprite_duplicate) {
  const int32_t index = Arg_GetInt32(args, 0);
  const CSprite* sprite = Sprite_Get(index);
  if (!sprite) {
    // A missing sprite answers -1 without an error, while the two unsupported types raise one and
    // leave the result untouched.
    RValue_SetReal(&result, -1);
  } else if (sprite->type == SPRITE_TYPE_VECTOR) {
    RuntimeError_Show("sprite_duplicate: not supported for vector sprites");
  } else if (sprite->type == SPRITE_TYPE_SKELETON) {
    RuntimeError_Show("sprite_duplicate: not supported for skeleton based sprites");
  } else {
    RValue_SetReal(&result, Sprite_Duplicate(index));
  }
}

// The first refusal of a copy between two sprites, in the order scripts
// have always been told them; empty when both may take part.
std::string CopyRefusal(const CSprite* destination, const CSprite* source, const char* builtin, const char* missing) {
  // This has to come before the table, whose initialisers read the type through both pointers.
  if (!destination || !source) return missing;
  const struct {
    bool refused;
    const char* what;
  } kChecks[] = {
      {destination->type == SPRITE_TYPE_VECTOR, "vector sprites - destination sprite is a vector sprite"},
      {source->type == SPRITE_TYPE_VECTOR, "vector sprites - source sprite is a vector sprite"},
      {destination->type == SPRITE_TYPE_SKELETON, "skeleton based sprites - destination sprite is a skeleton sprite"},
      {source->type == SPRITE_TYPE_SKELETON, "skeleton based sprites - source sprite is a skeleton sprite"},
  };
  // The first match wins, so vector refusals come before skeleton ones: a skeleton destination
  // with a vector source is told about the source.
  for (const auto& check : kChecks)
    if (check.refused) return std::string(builtin) + ": not supported for " + check.what;
  return {};
}

QZ_BUILTIN(F_sprite_assign) {
  const int32_t destination = Arg_GetInt32(args, 0), source = Arg_GetInt32(args, 1);
  const std::string refusal = CopyRefusal(Sprite_Get(destination), Sprite_Get(source), "sprite_assign",
                                          "Cannot assign to or from non-existing sprite");
  if (!refusal.empty()) {
    // The text goes through "%s" so that it is never itself read as a format string.
    RuntimeError_Show("%s", refusal.c_str());
    return;
  }
  if (!Sprite_Assign(destination, source)) RuntimeError_Show("Error assigning a sprite.");
}

QZ_BUILTIN(F_sprite_merge) {
  CSprite* destination = Resource_SpriteArg(args, 0);
  const CSprite* source = Resource_SpriteArg(args, 1);
  const std::string refusal =
      CopyRefusal(destination, source, "sprite_merge", "Cannot merge to or from non-existing sprite");
  if (!refusal.empty()) {
    RuntimeError_Show("%s", refusal.c_str());
    return;
  }
  // Both pointers are non-null here, because CopyRefusal answers a null one with the non-empty
  // missing text.
  destination->Merge(source);
}

// The bitmap written at its own size: a frame read back from a page that
// holds it reduced is smaller than the sprite.
QZ_BUILTIN(F_sprite_save) {
  const CSprite* sprite = Resource_SpriteArg(args, 0);
  if (!sprite) return;
  if (sprite->type != SPRITE_TYPE_BITMAP) {
    RuntimeError_Show("sprite_save: not supported for vector sprites");
    return;
  }
  const int32_t frame = Arg_GetInt32(args, 1);
  const char* file = Arg_GetString(args, 2);
  // The frame number is passed on as given; a null bitmap is what ends the call, with a console
  // line and no script error.
  BitmapHolder bitmap(sprite->GetFrameBitmap(frame));
  if (!bitmap) {
    g_DebugConsole->Output("sprite_save() failed - no bitmap data available\n");
    return;
  }
  // Unlock is called only after a Lock that gave pixels, and the file is written between the two,
  // while the pointer is valid. If Lock gives null, no file is written.
  if (uint8_t* pixels = bitmap->Lock(0, nullptr, nullptr)) {
    write_png_file(file, pixels, bitmap->GetWidth(), bitmap->GetHeight());
    bitmap->Unlock(pixels);
  }
}

// Each frame's bitmap into its column of the strip, at most the strip's rows
// and the sprite's width of it.
void CopyIntoStrip(CBitmap32* strip, const CBitmap32* frame, int32_t column, int32_t frameWidth) {
  const int32_t rows = std::min(frame->GetHeight(), strip->GetHeight());
  // With a sprite 32 wide, a frame 40 wide is cut to 32 so it cannot spill into the next column,
  // and one 20 wide leaves the other 12 pixels of its column untouched.
  const int32_t columns = std::min(frame->GetWidth(), frameWidth);
  const size_t stripWidth = static_cast<size_t>(strip->GetWidth());
  for (int32_t y = 0; y < rows; ++y) {
    // Offsets count pixels, not bytes. In a strip of three frames 32 wide, row 5 of column 2
    // starts at 5 * 96 + 2 * 32 = 544.
    uint32_t* to = strip->GetPixels() + static_cast<size_t>(y) * stripWidth + static_cast<size_t>(column) * frameWidth;
    const uint32_t* from = frame->GetPixels() + static_cast<size_t>(y) * static_cast<size_t>(frame->GetWidth());
    std::memcpy(to, from, static_cast<size_t>(columns) * 4);
  }
}

QZ_BUILTIN(F_sprite_save_strip) {
  const CSprite* sprite = Resource_SpriteArg(args, 0);
  const char* file = Arg_GetString(args, 1);
  if (!sprite || !file) return;
  if (sprite->type != SPRITE_TYPE_BITMAP) {
    RuntimeError_Show("sprite_save_strip: not supported for vector sprites");
    return;
  }
  if (sprite->frameCount < 1) return;
  // Multiplied in 64 bits because the product may not fit in 32: 65536 * 65536 is 4294967296. The
  // narrowing cast comes only after the limit check.
  const int64_t stripWidth = int64_t{sprite->width} * sprite->frameCount;
  if (stripWidth > IMAGE_MAX_SIDE || sprite->height > IMAGE_MAX_SIDE) {
    g_DebugConsole->Output("sprite_save_strip() failed - strip too large\n");
    return;
  }
  CBitmap32 strip(static_cast<int32_t>(stripWidth), sprite->height, 0);
  if (!strip.IsValid()) return;
  for (int32_t i = 0; i < sprite->frameCount; ++i) {
    const CBitmap32* frame = sprite->GetBitmap(i);
    // One unusable frame abandons the whole strip, and since writing comes after the loop, no
    // partial file is left.
    if (!frame || !frame->IsValid()) {
      g_DebugConsole->Output("sprite_save_strip() failed - Missing bitmap data\n");
      return;
    }
    CopyIntoStrip(&strip, frame, i, sprite->width);
  }
  // The strip is converted to a TBitmap, owned by the holder, because the PNG writer is fed from
  // locked pixels, as in sprite_save.
  BitmapHolder bitmap(strip.ToTBitmap());
  if (!bitmap) return;
  if (uint8_t* pixels = bitmap->Lock(0, nullptr, nullptr)) {
    write_png_file(file, pixels, strip.GetWidth(), strip.GetHeight());
    bitmap->Unlock(pixels);
  }
}

// For the three builtins with two layouts, the number is the argument count of the shorter one.
const CBuiltinDef kSpriteFiles[] = {
    {"sprite_add", F_sprite_add, 6},
    {"sprite_create_from_surface", F_sprite_create_from_surface, 9},
    {"sprite_add_from_surface", Memory_Guarded<F_sprite_add_from_surface>, 8},
    {"sprite_replace", F_sprite_replace, 7},
    {"sprite_save_strip", F_sprite_save_strip, 2},
    {"sprite_delete", F_sprite_delete, 1},
    {"sprite_duplicate", F_sprite_duplicate, 1},
    {"sprite_assign", F_sprite_assign, 2},
    {"sprite_merge", F_sprite_merge, 2},
    {"sprite_save", F_sprite_save, 3},
};

}  // namespace

// The table and its handlers have internal linkage, so this function is how the rest of the
// program reaches them.
CBuiltinGroup ResourceBuiltins_SpriteFiles() { return Function_MakeGroup(kSpriteFiles); }
