// A background asset: an image held either as a texture-page entry of the
// game data file (used in place) or as a bitmap with its own texture and an
// entry built to cover it. In version-2 game data a background is also a
// tileset: the tile grid of its image and, per tile, the image cells of its
// animation frames (the frame table, read in place in the file).
#pragma once

#include <cstddef>
#include <cstdint>

struct TPageEntry;
class CBitmap32;

// Where each tile cell lies in the image: cell c of row r starts at
// ((tile width + 2 border x) c + border x, (tile height + 2 border y) r +
// border y).
struct CTileLayout {
  int32_t tileWidth = 0;
  int32_t tileHeight = 0;
  int32_t borderX = 0;
  int32_t borderY = 0;
  int32_t tileColumns = 0;
  int32_t framesPerTile = 0;
  int32_t tileCount = 0;
  int64_t frameTime = 0;  // microseconds per animation frame
};

class CBackground {
 public:
  // Bytes of an entry without and with its tile layout (the frame table
  // follows the latter).
  static constexpr uint32_t kEntrySize = 24;
  static constexpr uint32_t kTileEntrySize = 64;

  CBackground();
  ~CBackground();
  CBackground(const CBackground&) = delete;
  CBackground& operator=(const CBackground&) = delete;

  // Reads the entry at `at` of the file image: its texture-page entry, its
  // flags and (version-2 data, tileset version 2 or more) its tile layout.
  // False when the entry, its texture-page entry or its frame table does
  // not lie inside the image; the background is then left empty.
  bool LoadFromChunk(uint8_t* image, size_t imageSize, uint32_t at);
  // Makes the background hold the bitmap (owned) in place of any image:
  // its size becomes the bitmap's; CreateTexture and CreateTPE make it
  // drawable.
  void SetBitmap(CBitmap32* bitmap);

  // For a background holding a bitmap: the entry covering it (an entry of
  // the data file is kept) and its texture.
  void CreateTPE();
  void CreateTexture();
  // Empties the background: bitmap, owned entry, texture, size, flags and
  // tile layout.
  void Clear();
  // Releases the texture only (at game end).
  void Free();
  // Clear, then deletes the object.
  void Delete();

  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  bool GetTransparent() const { return m_transparent; }
  bool GetSmooth() const { return m_smooth; }
  bool GetPreload() const { return m_preload; }
  int32_t GetTexture() const { return m_texture; }
  const CBitmap32* GetBitmap() const { return m_bitmap; }
  // The texture-page entry, null when there is none (the texture index
  // then names the image).
  TPageEntry* GetTPE() const { return m_tpe; }
  // What scripts hold for the image: the handle of the data file's entry,
  // else the texture id (-1 for none). An entry built here covers the whole
  // texture, so its texture id stands for it and no handle outlives it.
  int64_t GetTextureHandle() const;

  const CTileLayout& GetTileLayout() const { return m_tiles; }
  bool HasTileData() const { return m_tileIds != nullptr; }
  // The frame table's entry (tile x frames per tile + frame): the image
  // cell shown; 0 (nothing) outside the table.
  int32_t GetFrameTile(int64_t index) const;

  // The image drawn through the texture-page entry when there is one, else
  // through the texture index (which may be -1: nothing is drawn). Angles
  // in degrees; the tiled draw repeats the image over the area, origin 0.
  bool DrawGeneral(float left, float top, float width, float height, float x, float y, float xScale, float yScale,
                   float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) const;
  bool DrawPart(float left, float top, float width, float height, float x, float y, float xScale, float yScale,
                uint32_t colour, float alpha) const;
  bool DrawTiled(float x, float y, float xScale, float yScale, bool tileX, bool tileY, float areaLeft, float areaTop,
                 float areaWidth, float areaHeight, uint32_t colour, float alpha) const;

 private:
  void FreeOwnedTPE();

  int32_t m_width = 0;
  int32_t m_height = 0;
  bool m_transparent = false;
  bool m_smooth = false;
  bool m_preload = false;
  bool m_ownsTPE = false;
  int32_t m_texture = -1;
  CBitmap32* m_bitmap = nullptr;
  TPageEntry* m_tpe = nullptr;
  CTileLayout m_tiles;
  const uint8_t* m_tileIds = nullptr;  // tile count x frames per tile u32 words in the file
};
