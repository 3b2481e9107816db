/*
 * Fills a background either from an entry of the data file or from a bitmap it takes over, and
 * draws it through whichever source it ended up with. Both ways in begin with Clear, so nothing of
 * an earlier image survives. The entry pointer leads either into the file image or to memory
 * allocated here, and the ownership flag decides who frees it and which handle scripts get. The
 * file image has to outlive the background, because the entry and the frame table are read in
 * place. A bitmap becomes drawable through CreateTexture and then CreateTPE, in that order.
 */
#include "Files/Background/Background_Class.h"

#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Graphics/Shared/Graphics_Bitmap32.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureDraw.h"
#include "Files/Graphics/Graphics_TextureHandle.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
constexpr uint32_t kTPageEntrySize = 22;
constexpr float kDegreesToRadians = 3.1415927f / 180.0f;

int32_t ReadI32(const uint8_t* p) { return static_cast<int32_t>(Bytes_ReadU32(p)); }
}  // namespace

CBackground::CBackground() = default;

CBackground::~CBackground() { Clear(); }

// Every check comes before the first field is written, so a false return leaves the state Clear
// produced.
bool CBackground::LoadFromChunk(uint8_t* image, size_t imageSize, uint32_t at) {
  Clear();
  if (!image || !Bytes_Fit(imageSize, at, kEntrySize)) return false;
  const uint8_t* e = image + at;
  const uint32_t tpe = Bytes_ReadU32(e + 16);
  if (tpe != 0 && !Bytes_Fit(imageSize, tpe, kTPageEntrySize)) return false;
  const bool tiled = g_DataVersion2 && Bytes_ReadU32(e + 20) >= 2;
  if (tiled) {
    if (!Bytes_Fit(imageSize, at, kTileEntrySize)) return false;
    const int32_t frames = ReadI32(e + 44), count = ReadI32(e + 48);
    if (frames < 0 || count < 0) return false;
    // Worked out in 64 bits: two counts below 2^31 times 4 stay below 2^64, so a huge count cannot
    // wrap to a small size and pass the check. 3 frames for 100 tiles need 1200 bytes.
    const uint64_t tableBytes = static_cast<uint64_t>(frames) * static_cast<uint64_t>(count) * 4;
    if (!Bytes_Fit(imageSize, static_cast<uint64_t>(at) + kTileEntrySize, tableBytes)) return false;
  }
  if (tpe != 0) {
    m_tpe = reinterpret_cast<TPageEntry*>(image + tpe);
    // The entry's fields are 16-bit unsigned in the file.
    m_width = static_cast<uint16_t>(m_tpe->fullWidth);
    m_height = static_cast<uint16_t>(m_tpe->fullHeight);
  }
  m_transparent = Bytes_ReadU32(e + 4) != 0;
  m_smooth = Bytes_ReadU32(e + 8) != 0;
  m_preload = Bytes_ReadU32(e + 12) != 0;
  if (tiled) {
    m_tiles.tileWidth = ReadI32(e + 24);
    m_tiles.tileHeight = ReadI32(e + 28);
    m_tiles.borderX = ReadI32(e + 32);
    m_tiles.borderY = ReadI32(e + 36);
    m_tiles.tileColumns = ReadI32(e + 40);
    m_tiles.framesPerTile = ReadI32(e + 44);
    m_tiles.tileCount = ReadI32(e + 48);
    // Two little words, low one first; the high word is widened before the shift, since shifting a
    // 32-bit value by 32 is undefined.
    const uint64_t frameTime = Bytes_ReadU32(e + 56) | static_cast<uint64_t>(Bytes_ReadU32(e + 60)) << 32;
    m_tiles.frameTime = static_cast<int64_t>(frameTime);
    // Set for a tiled entry even when the table has no words, so HasTileData tells that a layout
    // was read, not that it has tiles.
    m_tileIds = e + kTileEntrySize;
  }
  return true;
}

// Takes ownership. The bitmap must not be the one already held, because Clear deletes that one
// first. Null just leaves the background empty.
void CBackground::SetBitmap(CBitmap32* bitmap) {
  Clear();
  m_bitmap = bitmap;
  if (bitmap) {
    m_width = bitmap->GetWidth();
    m_height = bitmap->GetHeight();
  }
}

// An entry inside the file image is left alone, pointer included; only one allocated by CreateTPE
// is freed.
void CBackground::FreeOwnedTPE() {
  if (!m_ownsTPE) return;
  QZ_FREE(m_tpe);
  m_tpe = nullptr;
  m_ownsTPE = false;
}

void CBackground::CreateTPE() {
  if (m_tpe && !m_ownsTPE) return;
  FreeOwnedTPE();
  // Only a bitmap has a size to cover.
  if (!m_bitmap) return;
  auto* e = static_cast<TPageEntry*>(QZ_ALLOC(sizeof(TPageEntry)));
  const int16_t w = static_cast<int16_t>(m_bitmap->GetWidth()), h = static_cast<int16_t>(m_bitmap->GetHeight());
  e->sourceWidth = e->targetWidth = e->fullWidth = w;
  e->sourceHeight = e->targetHeight = e->fullHeight = h;
  // The texture index is copied as it stands now, so a texture made later is not seen until the
  // entry is built again.
  e->texturePage = static_cast<int16_t>(m_texture);
  m_tpe = e;
  m_ownsTPE = true;
}

void CBackground::CreateTexture() {
  GR_Texture_Free(m_texture);
  m_texture = GR_Texture_CreateFromCBitmap(m_bitmap);
  // A negative index means there is no texture to preload.
  if (m_preload && m_texture >= 0) GR_Texture_Preload(m_texture);
}

// FreeOwnedTPE has to run before the entry pointer is nulled, or an owned entry would leak; the
// later null drops a pointer into the file image. Running it again on an emptied background finds
// only nulls and -1.
void CBackground::Clear() {
  delete m_bitmap;
  m_bitmap = nullptr;
  FreeOwnedTPE();
  m_width = m_height = 0;
  m_transparent = m_smooth = m_preload = false;
  GR_Texture_Free(m_texture);
  m_texture = -1;
  m_tpe = nullptr;
  m_tiles = CTileLayout{};
  m_tileIds = nullptr;
}

// The bitmap and the entry stay. The index goes back to -1 so that the Clear in the destructor
// does not release the same texture twice.
void CBackground::Free() {
  GR_Texture_Free(m_texture);
  m_texture = -1;
}

// Only for objects made with new; the pointer is dead once this returns.
void CBackground::Delete() {
  Clear();
  delete this;
}

int64_t CBackground::GetTextureHandle() const {
  if (m_tpe && !m_ownsTPE) return TextureHandle_FromEntry(m_tpe);
  return TextureHandle_FromTexture(m_texture);
}

// With 10 tiles of 4 frames, tile 3 frame 2 is index 14, read 56 bytes into the table; index 40 is
// past the end and gives 0. LoadFromChunk checked the whole table against the image, so an index
// within the size needs no further check.
int32_t CBackground::GetFrameTile(int64_t index) const {
  const int64_t size = static_cast<int64_t>(m_tiles.tileCount) * m_tiles.framesPerTile;
  if (!m_tileIds || index < 0 || index >= size) return 0;
  return ReadI32(m_tileIds + 4 * index);
}

bool CBackground::DrawGeneral(float left, float top, float width, float height, float x, float y, float xScale,
                              float yScale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                              float alpha) const {
  // The draw calls below take radians: 90 degrees becomes about 1.5708.
  const float radians = angle * kDegreesToRadians;
  if (m_tpe)
    return GR_TPE_DrawStretched(m_tpe, left, top, width, height, x, y, xScale, yScale, radians, c1, c2, c3, c4, alpha);
  return GR_Texture_DrawStretched(m_texture, left, top, width, height, x, y, xScale, yScale, radians, c1, c2, c3, c4,
                                  alpha);
}

bool CBackground::DrawPart(float left, float top, float width, float height, float x, float y, float xScale,
                           float yScale, uint32_t colour, float alpha) const {
  if (m_tpe) return GR_TPE_DrawPart(m_tpe, left, top, width, height, x, y, xScale, yScale, 0.0f, colour, alpha);
  return GR_Texture_DrawPart(m_texture, left, top, width, height, x, y, xScale, yScale, 0.0f, colour, alpha);
}

bool CBackground::DrawTiled(float x, float y, float xScale, float yScale, bool tileX, bool tileY, float areaLeft,
                            float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha) const {
  if (m_tpe)
    return GR_TPE_DrawTiled(m_tpe, 0.0f, 0.0f, x, y, xScale, yScale, tileX, tileY, areaLeft, areaTop, areaWidth,
                            areaHeight, colour, alpha);
  return GR_Texture_DrawTiled(m_texture, 0.0f, 0.0f, x, y, xScale, yScale, tileX, tileY, areaLeft, areaTop, areaWidth,
                              areaHeight, colour, alpha);
}
