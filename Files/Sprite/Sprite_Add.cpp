// Sprites made while the game runs: added from a file or an address,
// replaced, duplicated with frames of their own, and every sprite's
// textures once the graphics device exists. They make textures, which is
// the drawing layer's; the table they go into is Sprite_Main.h's.
#include "Files/Sprite/Sprite_Add.h"

#include <cstring>
#include <vector>

#include "Files/Graphics/Shared/Graphics_TexturePage.h"
#include "Files/IO/IO_File.h"
#include "Files/Networking/Http_Request.h"
#include "Files/Sprite/Sprite_Download.h"
#include "Files/Sprite/Table/Sprite_Main.h"

namespace {

bool IsURL(const char* path) { return std::strncmp(path, "http://", 7) == 0 || std::strncmp(path, "https://", 8) == 0; }

bool HasQzsExtension(const char* path) {
  const char* dot = std::strrchr(path, '.');
  if (!dot || std::strchr(dot, '/') || std::strchr(dot, '\\')) return false;
  const char* qzs = ".qzs";
  for (int i = 0; i < 5; ++i) {
    char c = dot[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != qzs[i]) return false;
  }
  return true;
}

// The download's option word: bit 0 precise, bit 1 remove the background,
// bit 2 smooth, bit 3 preload (the layout an extension's request carries too).
uint32_t DownloadOptions(bool precise, bool transparent, bool smooth, bool preload) {
  return uint32_t(precise) | uint32_t(transparent) << 1 | uint32_t(smooth) << 2 | uint32_t(preload) << 3;
}

// Fetches the image into the slot's sprite later; the request owns the
// download record and frees it with itself.
void StartDownload(int32_t index, const char* url, int32_t frames, uint32_t options, int32_t xOrigin, int32_t yOrigin) {
  auto* download = new CSpriteExtensionRecord{index, {frames, xOrigin, yOrigin, int32_t(options)}};
  g_HttpRequestPending = true;
  bool made = false;
  Http_Get(url, SpriteDownload_OnComplete, SpriteDownload_Free, download, &made);
  if (!made) delete download;
}

bool FileExists(const char* path) { return File_ExistsInSaveArea(path) || File_ExistsAtReadPath(path); }

}  // namespace

int32_t Sprite_Add(const char* path, int32_t frames, bool precise, bool transparent, bool smooth, bool preload,
                   int32_t xOrigin, int32_t yOrigin) {
  if (!path) return -1;
  if (IsURL(path)) {
    // The slot is the sprite's at once; its frames come with the reply.
    const int32_t index = Sprite_Append(new CSprite());
    Sprite_Bind(index, false);
    StartDownload(index, path, frames, DownloadOptions(precise, transparent, smooth, preload), xOrigin, yOrigin);
    return index;
  }
  if (!FileExists(path)) return -1;
  auto* sprite = new CSprite();
  bool loaded = false;
  try {
    loaded = HasQzsExtension(path) ? sprite->LoadFile(path, xOrigin, yOrigin)
                                   : sprite->LoadFromFile(path, frames, precise, transparent, smooth, preload, xOrigin,
                                                          yOrigin, !transparent);
  } catch (...) {
    // A decoder's run-time error: the sprite goes before it is reported.
    delete sprite;
    throw;
  }
  if (!loaded) {
    delete sprite;
    return -1;
  }
  const int32_t index = Sprite_Append(sprite);
  Sprite_Bind(index, false);
  return index;
}

bool Sprite_Replace(int32_t index, const char* path, int32_t frames, bool precise, bool transparent, bool smooth,
                    bool preload, int32_t xOrigin, int32_t yOrigin) {
  if (!Sprite_InRange(index) || !path) return false;
  if (IsURL(path)) {
    Sprite_MakeSlot(index);
    Sprite_Bind(index, false);
    StartDownload(index, path, frames, DownloadOptions(precise, transparent, smooth, preload), xOrigin, yOrigin);
    return false;
  }
  if (!FileExists(path)) return false;
  const bool loaded = Sprite_MakeSlot(index)->LoadFromFile(path, frames, precise, transparent, smooth, preload, xOrigin,
                                                         yOrigin, !transparent);
  // The sprite made anew is the one its name finds.
  Sprite_Bind(index, true);
  Sprite_MarkInstancesBBoxDirty(index);
  return loaded;
}

int32_t Sprite_Duplicate(int32_t index) {
  const CSprite* source = Sprite_Get(index);
  if (!source) return -1;
  auto* copy = new CSprite();
  const int32_t copyIndex = Sprite_Append(copy);
  copy->Assign(source);
  if (copy->type != SPRITE_TYPE_VECTOR && copy->MakeBitmapsFromTextures()) {
    // Frames stored on the page at a reduced scale keep their size.
    std::vector<int32_t> factors;
    for (int32_t i = 0; i < copy->frameCount; ++i) factors.push_back(Sprite_PageScale(copy->GetTPE(i)));
    copy->DropTPEList();
    copy->CreateTextures();
    copy->BuildTPEList();
    for (int32_t i = 0; i < copy->frameCount && static_cast<size_t>(i) < factors.size(); ++i) {
      TPageEntry* e = copy->GetTPE(i);
      if (!e) continue;
      const int32_t f = factors[static_cast<size_t>(i)];
      e->targetWidth = static_cast<int16_t>(e->targetWidth * f);
      e->targetHeight = static_cast<int16_t>(e->targetHeight * f);
      e->fullWidth = static_cast<int16_t>(e->fullWidth * f);
      e->fullHeight = static_cast<int16_t>(e->fullHeight * f);
    }
  }
  Sprite_Bind(copyIndex, false);
  return copyIndex;
}

void Sprite_InitTextures() {
  Sprite_ForEach([](CSprite* sprite) {
    sprite->FreeTPEList();
    sprite->CreateTextures();
    sprite->BuildTPEList();
  });
}

bool Sprite_Assign(int32_t destination, int32_t source) {
  if (!Sprite_InRange(destination) || !Sprite_Exists(source)) return false;
  Sprite_MakeSlot(destination)->Assign(Sprite_Get(source));
  Sprite_Bind(destination, false);
  return true;
}
