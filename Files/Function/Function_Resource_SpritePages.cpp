// The sprite builtins that page a sprite's textures in ahead of need and
// out again: every frame's texture of a bitmap sprite, every atlas page of
// a skeleton sprite. Each line they print starts with the builtin's name.
#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RValue.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Function/Function_Resource_Groups.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureHandle.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Sprite/Table/Sprite_Main.h"

namespace {

// What a sprite's paging did: the sprite was missing or a bitmap sprite
// (the call goes on), or a vector or skeleton sprite (a list stops there).
enum PagingResult { PAGED_MISSING, PAGED_FRAMES, PAGED_OTHER };

// A frame's value is a texture handle: its texture id or its entry's page.
void PageFrames(const CSprite* sprite, ResourcePageOperation operation) {
  for (int32_t i = 0; i < sprite->frameCount; ++i) {
    const TextureHandleTarget target = TextureHandle_Resolve(sprite->GetTexture(i));
    if (target.kind != TEXTURE_HANDLE_TEXTURE && target.kind != TEXTURE_HANDLE_ENTRY) continue;
    if (TextureD3D* texture = Resource_DeviceTexture(target.textureId)) operation(texture);
  }
}

void PageAtlas(const char* builtin, const CSkeletonSprite* skeleton, int32_t index, ResourcePageOperation operation) {
  const int32_t pages = skeleton->GetAtlasPageCount();
  for (int32_t n = 0; n < pages; ++n) {
    const int32_t textureId = skeleton->GetAtlasPageTexture(n);
    if (textureId == -1) {
      g_DebugConsole->Output("%s: spine sprite atlas texture not valid (sprite id %d)\n", builtin, index);
      continue;
    }
    if (TextureD3D* texture = Resource_DeviceTexture(textureId)) operation(texture);
  }
}

PagingResult PageSprite(const char* builtin, int32_t index, ResourcePageOperation operation) {
  const CSprite* sprite = Sprite_Get(index);
  if (!sprite) {
    g_DebugConsole->Output("%s: Sprite id %d not found\n", builtin, index);
    return PAGED_MISSING;
  }
  switch (sprite->type) {
    case SPRITE_TYPE_VECTOR:
      g_DebugConsole->Output("%s: not supported for vector sprites (sprite id %d)\n", builtin, index);
      return PAGED_OTHER;
    case SPRITE_TYPE_SKELETON:
      if (sprite->GetSkeleton())
        PageAtlas(builtin, sprite->GetSkeleton(), index, operation);
      else
        g_DebugConsole->Output("%s: spine sprite does not have skeleton (sprite id %d)\n", builtin, index);
      return PAGED_OTHER;
    default:
      PageFrames(sprite, operation);
      return PAGED_FRAMES;
  }
}

void PageOne(RValue& result, const RValue* args, const char* builtin, ResourcePageOperation operation) {
  RValue_SetReal(&result, -1);
  if (PageSprite(builtin, Arg_GetInt32(args, 0), operation) != PAGED_OTHER) RValue_SetReal(&result, 0);
}

// The list's items, or null after its line.
const RefDynamicArrayOfRValue* SpriteList(const RValue* value, const char* builtin) {
  if (RValue_Kind(value) != RVK_ARRAY || !value->arr) {
    g_DebugConsole->Output("%s: parameter should be array of sprite indices\n", builtin);
    return nullptr;
  }
  if (!value->arr->m_items || value->arr->m_length <= 0) {
    g_DebugConsole->Output("%s: array parameter invalid\n", builtin);
    return nullptr;
  }
  return value->arr;
}

// A missing sprite only prints its line; any sprite that is not a bitmap
// sprite ends the list after its own paging.
void PageList(RValue& result, const RefDynamicArrayOfRValue* list, const char* builtin,
              ResourcePageOperation operation) {
  for (int32_t i = 0; i < list->m_length; ++i)
    if (PageSprite(builtin, RValue_ToInt32(&list->m_items[i]), operation) == PAGED_OTHER) return;
  RValue_SetReal(&result, 0);
}

QZ_BUILTIN(F_sprite_prefetch) { PageOne(result, args, "sprite_prefetch", TextureD3D_Prefetch); }

// Queued vertices must not refer to a texture that is released.
QZ_BUILTIN(F_sprite_flush) {
  GR_Batch_Flush();
  PageOne(result, args, "sprite_flush", TextureD3D_Flush);
}

QZ_BUILTIN(F_sprite_prefetch_multi) {
  RValue_SetReal(&result, -1);
  if (const RefDynamicArrayOfRValue* list = SpriteList(&args[0], "sprite_prefetch_multi"))
    PageList(result, list, "sprite_prefetch_multi", TextureD3D_Prefetch);
}

QZ_BUILTIN(F_sprite_flush_multi) {
  RValue_SetReal(&result, -1);
  const RefDynamicArrayOfRValue* list = SpriteList(&args[0], "sprite_flush_multi");
  if (!list) return;
  GR_Batch_Flush();
  PageList(result, list, "sprite_flush_multi", TextureD3D_Flush);
}

const CBuiltinDef kSpritePages[] = {
    {"sprite_prefetch", F_sprite_prefetch, 1},
    {"sprite_prefetch_multi", F_sprite_prefetch_multi, 1},
    {"sprite_flush", F_sprite_flush, 1},
    {"sprite_flush_multi", F_sprite_flush_multi, 1},
};

}  // namespace

CBuiltinGroup ResourceBuiltins_SpritePages() { return Function_MakeGroup(kSpritePages); }
