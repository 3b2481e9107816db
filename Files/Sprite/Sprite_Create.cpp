// Making a sprite's frames while the game runs: from image files and
// encoded images in memory (JPEG, GIF or PNG strips), from raw pixels, and
// from bitmaps (surfaces). Every operation that changes frames ends with
// the rebuild, so textures, entries, box and masks follow the bitmaps.
#include <algorithm>
#include <cstring>
#include <memory>

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Graphics/Shared/Graphics_Bitmap32.h"
#include "Files/Graphics/Graphics_PNG.h"
#include "Files/Graphics_API/JPEG_Main.h"
#include "Files/IO/IO_File.h"
#include "Files/Platform/TBitmap.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Platform/MemoryManager/MemoryManager.h"
#include "Platform/MemoryManager/MemoryManager_Block.h"

namespace {

// Every image source ends in the same place. Files and encoded blocks are decoded to raw pixels,
// LoadFromPixels cuts those into the bitmaps of m_bitmaps, and Rebuild derives textures, entries,
// box and masks from them. CreateFromBitmap and AddFrameFromBitmap skip the decoding and join at
// Rebuild. Skeleton and vector data take another road: they drop the bitmap frames, change the
// sprite's type and need no rebuild. New data is decoded or parsed before the old frames are
// freed, so data that cannot be decoded leaves the sprite as it was.
bool EndsWithJson(const char* name) {
  const size_t n = std::strlen(name);
  if (n <= 4) return false;
  const char* tail = name + n - 5;
  const char* json = ".json";
  for (int i = 0; i < 5; ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != json[i]) return false;
  }
  return true;
}

// The file's bytes from the save area, else from the read location.
uint8_t* ReadEither(const char* name, int64_t* size) {
  // A file in the save area hides one of the same name at the read path. With neither, the result
  // is null and *size is not written, which is why callers start it at 0. They wrap the block in a
  // CMemoryBlock, which frees it.
  if (File_ExistsInSaveArea(name)) return File_LoadFromSaveArea(name, size);
  if (File_ExistsAtReadPath(name)) return File_LoadFromReadPath(name, size);
  return nullptr;
}

// The caller owns the new bitmap and passes it on to m_bitmaps. Here transparent and smooth are
// handed over even when alpha is kept, while LoadStrip passes false for both in that case.
CBitmap32* FrameFrom(const TBitmap* bitmap, bool transparent, bool smooth, bool keepAlpha) {
  return keepAlpha ? new CBitmap32(bitmap, transparent, smooth, true) : new CBitmap32(bitmap, transparent, smooth);
}

}  // namespace

// Callers fill m_bitmaps and set size, frame count, collision kind and box mode before this, since
// the steps work from them. The packed masks are only let go, not freed, because the sprite does
// not own them.
void CSprite::Rebuild() {
  // The game data's packed masks no longer describe these frames.
  m_packedMasks = nullptr;
  m_packedMaskCount = 0;
  CreateTextures();
  BuildTPEList();
  UpdateBBox();
  BuildMasks();
}

bool CSprite::LoadFile(const char*, int32_t, int32_t) { return false; }

// Returns false for a null name, a file found in neither place, or data that LoadSWF refuses.
bool CSprite::LoadVectorFile(const char* fileName, int32_t xOrigin, int32_t yOrigin) {
  if (!fileName) return false;
  int64_t size = 0;
  const CMemoryBlock bytes(ReadEither(fileName, &size));
  if (!bytes) return false;
  // The flag is already cleared while LoadSWF runs and is put back if it fails, so a failed load
  // leaves it as it was.
  const bool fromGameData = vectorFromGameData;
  vectorFromGameData = false;
  // Parsing comes before the releases below: if it fails, the sprite still has its old frames and
  // skeleton.
  if (!LoadSWF(bytes.get(), static_cast<size_t>(size), xOrigin, yOrigin)) {
    vectorFromGameData = fromGameData;
    return false;
  }
  // The vector frames replace whatever the sprite had; its new masks stay.
  delete m_skeleton;
  m_skeleton = nullptr;
  ReleaseFrames();
  // The textures are freed while the list still names them; clearing m_textures first would lose
  // them.
  FreeTextures();
  m_textures.clear();
  m_tpe.clear();
  m_packedMasks = nullptr;
  m_packedMaskCount = 0;
  // Drawing now goes to DrawSWF, and AddFrameFromBitmap turns the sprite away.
  type = SPRITE_TYPE_VECTOR;
  return true;
}

// Null pixels mean the decoder failed. The return comes before LoadFromPixels can free the present
// frames. The pixels remain the caller's to release.
bool CSprite::DecodedStrip(uint8_t* pixels, int32_t w, int32_t h, int32_t frames, bool precise, bool transparent,
                           bool smooth, int32_t xOrigin, int32_t yOrigin, bool keepAlpha) {
  if (!pixels) return false;
  return LoadFromPixels(pixels, w, h, frames, precise, transparent, smooth, xOrigin, yOrigin, keepAlpha);
}

// The unnamed bool is the caller's preload choice. It has no effect, as LoadFromPixels sets
// preload to true.
bool CSprite::LoadFromFile(const char* fileName, int32_t frames, bool precise, bool transparent, bool smooth, bool,
                           int32_t xOrigin, int32_t yOrigin, bool keepAlpha) {
  if (!fileName) return false;
  // The ending only suggests a skeleton. If the loaded one is not valid, unique_ptr drops it, the
  // sprite is still untouched, and the same file is tried as an image below.
  if (EndsWithJson(fileName)) {
    auto skeleton = std::make_unique<CSkeletonSprite>();
    skeleton->Load(fileName);
    if (skeleton->IsValid()) {
      // The skeleton replaces whatever frames the sprite had: its bitmaps,
      // textures, entries and masks go.
      if (type == SPRITE_TYPE_VECTOR) FreeSWF();
      delete m_skeleton;
      m_skeleton = skeleton.release();
      ReleaseFrames();
      FreeTextures();
      m_textures.clear();
      FreeMasks();
      m_packedMasks = nullptr;
      m_packedMaskCount = 0;
      // Drawing skips a sprite whose frameCount is 0 or less, so a skeleton needs a count here
      // although no bitmaps stand behind it.
      frameCount = SPRITE_SKELETON_FRAME_COUNT;
      type = SPRITE_TYPE_SKELETON;
      return true;
    }
  }
  int64_t size = 0;
  const CMemoryBlock bytes(ReadEither(fileName, &size));
  if (!bytes) return false;
  const uint8_t* b = bytes.get();
  const size_t n = static_cast<size_t>(size);
  int32_t w = 0, h = 0;
  // The first bytes choose the decoder, not the file's extension. The length is tested first so
  // that a short file is not read past its end: with 2 bytes, n >= 3 fails and b[2] is not
  // touched.
  if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) {
    const CMemoryBlock pixels(JPEG_Decode(b, n, &w, &h));
    if (DecodedStrip(pixels.get(), w, h, frames, precise, transparent, smooth, xOrigin, yOrigin, keepAlpha))
      return true;
  } else if (n >= 4 && std::memcmp(b, "GIF8", 4) == 0) {
    const CMemoryBlock pixels(GIF_Decode(b, n, &w, &h));
    if (DecodedStrip(pixels.get(), w, h, frames, precise, transparent, smooth, xOrigin, yOrigin, keepAlpha))
      return true;
  }
  // Reached by any other first bytes, and also by a JPEG or GIF that did not decode, so the PNG
  // decoder gives the final answer.
  return LoadPNGMemory(b, n, frames, precise, transparent, smooth, xOrigin, yOrigin, keepAlpha);
}

bool CSprite::LoadFromPixels(const void* pixels, int32_t w, int32_t h, int32_t frames, bool precise, bool transparent,
                             bool smooth, int32_t xOrigin, int32_t yOrigin, bool keepAlpha) {
  std::unique_ptr<BitmapLoader> loader(BitmapLoader_New(pixels, w, h));
  // With several images each one becomes a frame, and frames and keepAlpha are not used: five
  // images give five frames even when frames is 1. A single image is a strip for LoadStrip to cut.
  if (loader->IsMultiImage()) {
    Free();
    this->transparent = transparent;
    this->smooth = smooth;
    for (int32_t i = 0; i < loader->GetCount(); ++i) {
      std::unique_ptr<TBitmap> image(loader->GetBitmap(i));
      // The first image sets the sprite's size; later ones do not change it.
      if (i == 0 && image) {
        width = image->GetWidth();
        height = image->GetHeight();
      }
      m_bitmaps.push_back(new CBitmap32(image.get(), transparent, smooth));
    }
    frameCount = static_cast<int32_t>(m_bitmaps.size());
  } else {
    LoadStrip(loader.get(), transparent, smooth, frames, keepAlpha);
  }
  // These follow both branches because each of them calls Free, and precede Rebuild, which makes
  // the box and masks.
  collisionKind = precise ? SPRITE_COLLISION_PRECISE : SPRITE_COLLISION_BOX;
  this->xOrigin = xOrigin;
  this->yOrigin = yOrigin;
  bboxMode = SPRITE_BBOX_AUTOMATIC;
  preload = true;
  Rebuild();
  return true;
}

void CSprite::LoadStrip(IBitmapLoader* loader, bool transparent, bool smooth, int32_t frames, bool keepAlpha) {
  std::unique_ptr<TBitmap> image(loader ? loader->GetBitmap(0) : nullptr);
  Free();
  this->transparent = transparent;
  this->smooth = smooth;
  if (!image) {
    g_DebugConsole->Output("CSprite::LoadStrip :: Unable to load sprite data\n");
    return;
  }
  // No more frames than columns: every frame is at least one pixel wide.
  frameCount = std::clamp(frames, 1, std::max(1, image->GetWidth()));
  // Whole-number division: a strip 100 wide with 3 frames gives frames of 33, and the last column
  // belongs to none. A count of 0 was raised to 1 above, and 64 frames on a strip 10 wide became
  // 10.
  width = image->GetWidth() / frameCount;
  height = image->GetHeight();
  // With alpha kept the image is taken as it is, background and edges too.
  const std::unique_ptr<CBitmap32> whole(keepAlpha ? new CBitmap32(image.get(), false, false, true)
                                                   : new CBitmap32(image.get(), transparent, smooth));
  image.reset();
  // Frame i starts at column i * width, so frames 33 wide start at 0, 33 and 66. Each is a bitmap
  // of its own, and whole goes at the end of the method.
  for (int32_t i = 0; i < frameCount; ++i) m_bitmaps.push_back(new CBitmap32(*whole, i * width, 0, width, height));
}

// The data's first bytes are not checked here; the download's Decode does that before it calls.
bool CSprite::LoadGIFMemory(const void* data, size_t size, int32_t frames, bool precise, bool transparent, bool smooth,
                            int32_t xOrigin, int32_t yOrigin, bool keepAlpha) {
  int32_t w = 0, h = 0;
  const CMemoryBlock pixels(GIF_Decode(data, size, &w, &h));
  return DecodedStrip(pixels.get(), w, h, frames, precise, transparent, smooth, xOrigin, yOrigin, keepAlpha);
}

bool CSprite::LoadJPEGMemory(const void* data, size_t size, int32_t frames, bool precise, bool transparent,
                             bool smooth, int32_t xOrigin, int32_t yOrigin, bool keepAlpha) {
  int32_t w = 0, h = 0;
  const CMemoryBlock pixels(JPEG_Decode(data, size, &w, &h));
  return DecodedStrip(pixels.get(), w, h, frames, precise, transparent, smooth, xOrigin, yOrigin, keepAlpha);
}

bool CSprite::LoadPNGMemory(const void* data, size_t size, int32_t frames, bool precise, bool transparent, bool smooth,
                            int32_t xOrigin, int32_t yOrigin, bool keepAlpha) {
  int32_t w = 0, h = 0;
  // A plain pointer, unlike the JPEG and GIF blocks: the decoder owns these pixels, so a
  // CMemoryBlock must not free them as well.
  uint8_t* pixels = PNG_Decode(data, size, &w, &h, false);
  // The decoder keeps the image until it is freed, whatever happens here.
  struct Release {
    // Runs after the return expression is evaluated, so LoadFromPixels is done with the pixels by
    // then. It runs on an exception too.
    ~Release() { PNG_FreeDecoder(); }
  } release;
  return DecodedStrip(pixels, w, h, frames, precise, transparent, smooth, xOrigin, yOrigin, keepAlpha);
}

void CSprite::CreateFromBitmap(const TBitmap* bitmap, bool precise, bool transparent, bool smooth, bool preload,
                               int32_t xOrigin, int32_t yOrigin, bool keepAlpha) {
  // The name is carried across Free so that the sprite keeps it.
  const char* kept = name;
  Free();
  name = kept;
  frameCount = 1;
  width = bitmap ? bitmap->GetWidth() : 0;
  height = bitmap ? bitmap->GetHeight() : 0;
  this->transparent = transparent;
  this->smooth = smooth;
  this->preload = preload;
  collisionKind = precise ? SPRITE_COLLISION_PRECISE : SPRITE_COLLISION_BOX;
  this->xOrigin = xOrigin;
  this->yOrigin = yOrigin;
  bboxMode = SPRITE_BBOX_AUTOMATIC;
  m_bitmaps.push_back(FrameFrom(bitmap, transparent, smooth, keepAlpha));
  Rebuild();
}

void CSprite::AppendBitmap(CBitmap32* bitmap) {
  // Frames drawn from entries without a bitmap of their own stay empty
  // before the new one; a skeleton's frame count holds no frames.
  const size_t held = std::min(static_cast<size_t>(std::max(frameCount, 0)), m_tpe.size());
  // Takes over the bitmap. With 3 frames drawn from 3 entries and no bitmaps, the list grows to 3
  // nulls, the new frame gets index 3 and frameCount becomes 4. Without the nulls it would land at
  // index 0 and the count would fall to 1.
  if (m_bitmaps.size() < held) m_bitmaps.resize(held, nullptr);
  m_bitmaps.push_back(bitmap);
  frameCount = static_cast<int32_t>(m_bitmaps.size());
}

void CSprite::AddFrameFromBitmap(const TBitmap* bitmap, bool transparent, bool smooth, bool keepAlpha) {
  // A vector or skeleton sprite's frames are not bitmaps.
  if (type != SPRITE_TYPE_BITMAP) return;
  // The first frame decides the sprite's size, and later ones are fitted to it.
  if (frameCount <= 0 && bitmap) {
    width = bitmap->GetWidth();
    height = bitmap->GetHeight();
  }
  CBitmap32* frame = FrameFrom(bitmap, transparent, smooth, keepAlpha);
  AppendBitmap(frame);
  FreeTPEList();
  // An image of 64 by 64 added to a sprite of 32 by 32 becomes 32 by 32. The list holds this same
  // pointer, so resizing after the append still reaches the stored frame, but it has to come
  // before Rebuild makes the textures.
  frame->Resize(width, height);
  Rebuild();
}
