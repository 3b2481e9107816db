// Reading a vector block into the sprite's records. The block is read word
// by word inside its extent: a count or length that runs past it leaves the
// sprite without vector data (one console line); indices past the arrays
// they name are dropped with the triangle or edge that holds them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Graphics/Graphics_PNG.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Table/Sprite_SWF.h"

namespace {

// A cursor over the block. It owns no memory: the pointers Bytes hands out lead into the block
// itself and are good only as long as the block is. A false result is passed up unchanged through
// the Read functions to LoadSWF, which then drops the half-filled records.
class CBlockReader {
 public:
  CBlockReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

  // Bytes skips padding without testing it, so m_at can end up past m_size; the first test keeps
  // m_size - m_at from wrapping. With a 5-byte block, Bytes(5) leaves m_at at 8, and after that
  // even Fits(0) is false.
  bool Fits(uint64_t bytes) const { return m_at <= m_size && bytes <= m_size - m_at; }
  bool U32(uint32_t* v) {
    if (!Fits(4)) return false;
    // Copied rather than read through a cast pointer, as the address need not be aligned.
    std::memcpy(v, m_data + m_at, 4);
    m_at += 4;
    return true;
  }
  bool I32(int32_t* v) {
    uint32_t u = 0;
    if (!U32(&u)) return false;
    *v = static_cast<int32_t>(u);
    return true;
  }
  bool F32(float* v) {
    uint32_t u = 0;
    if (!U32(&u)) return false;
    // The bits are taken over, not the number: the word 0x3F800000 gives 1.0.
    std::memcpy(v, &u, 4);
    return true;
  }
  bool F32s(float* out, int n) {
    for (int i = 0; i < n; ++i)
      if (!F32(&out[i])) return false;
    return true;
  }
  // n bytes, then padding to a whole word.
  bool Bytes(uint64_t n, const uint8_t** out) {
    if (!Fits(n)) return false;
    *out = m_data + m_at;
    // The outer % 4 keeps a whole number of words from gaining another: n = 5 moves on by 8, n = 8
    // by 8.
    m_at += n + (4 - n % 4) % 4;
    return true;
  }
  // A count of records of at least `bytes` each, all of which must fit.
  bool Count(uint32_t* n, uint64_t bytes) { return U32(n) && Fits(static_cast<uint64_t>(*n) * bytes); }
  // n pairs of floats.
  bool Floats(uint32_t pairs, std::vector<float>* out) {
    // Tested before the resize, so a false count cannot ask for more memory than the block could
    // fill.
    if (!Fits(static_cast<uint64_t>(pairs) * 8)) return false;
    out->resize(static_cast<size_t>(pairs) * 2);
    return F32s(out->data(), static_cast<int>(out->size()));
  }
  // n groups of `per` index words, each widened to its low 16 bits.
  bool Indices(uint32_t groups, int per, std::vector<uint16_t>* out) {
    if (!Fits(static_cast<uint64_t>(groups) * 4 * static_cast<uint64_t>(per))) return false;
    out->resize(static_cast<size_t>(groups) * static_cast<size_t>(per));
    for (uint16_t& i : *out) {
      uint32_t w = 0;
      // The result needs no test: the Fits above covered these words.
      U32(&w);
      i = static_cast<uint16_t>(w & 0xFFFFu);
    }
    return true;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  uint64_t m_at = 0;
};

// A 3 x 3 matrix, row by row (x' = m00 x + m01 y + m02), as a 4 x 4 one for row vectors.
bool Matrix(CBlockReader& b, float out[16]) {
  float m[9];
  if (!b.F32s(m, 9)) return false;
  std::fill(out, out + 16, 0.0f);
  // The translation terms m[2] and m[5] land in out[12] and out[13], the last row, as row vectors
  // need. The third row, m[6] to m[8], is read to step past it but not used.
  out[0] = m[0], out[1] = m[3], out[4] = m[1], out[5] = m[4], out[12] = m[2], out[13] = m[5];
  out[10] = out[15] = 1.0f;
  return true;
}

// Keeps the groups of `per` indices whose every index lies below `limit`.
void KeepInside(std::vector<uint16_t>* indices, int per, size_t limit) {
  // Packs in place: kept never passes g, so no group is overwritten before it is read. With per =
  // 3 and limit = 4, the indices 0 1 2, 1 4 2, 1 2 3 become 0 1 2, 1 2 3.
  size_t kept = 0;
  for (size_t g = 0; g + static_cast<size_t>(per) <= indices->size(); g += static_cast<size_t>(per)) {
    bool inside = true;
    for (int k = 0; k < per; ++k) inside = inside && (*indices)[g + static_cast<size_t>(k)] < limit;
    if (!inside) continue;
    for (int k = 0; k < per; ++k) (*indices)[kept++] = (*indices)[g + static_cast<size_t>(k)];
  }
  indices->resize(kept);
}

bool ReadFill(CBlockReader& b, uint32_t version, CSWFFill* f) {
  if (!b.I32(&f->type)) return false;
  if (f->type == SWF_FILL_SOLID) return b.U32(&f->colour);
  if (f->type == SWF_FILL_GRADIENT) {
    uint32_t n = 0;
    // The terms stand in the order of the block and || stops at the first failure. The page entry
    // is there only from version 8 on. A gradient record is two words, hence 8 bytes.
    if (!b.I32(&f->gradientKind) || (version >= 8 && !b.I32(&f->pageEntry)) || !Matrix(b, f->matrix) || !b.Count(&n, 8))
      return false;
    f->records.resize(n);
    for (CSWFGradientRecord& r : f->records)
      if (!b.U32(&r.ratio) || !b.U32(&r.colour)) return false;
    return true;
  }
  if (f->type == SWF_FILL_BITMAP) {
    uint32_t id = 0;
    if (!b.I32(&f->bitmapKind) || !b.U32(&id) || !Matrix(b, f->matrix)) return false;
    // The cast keeps the bits, so an id above INT32_MAX comes back whole when ResolveBitmapFills
    // casts it again.
    f->bitmapItem = static_cast<int32_t>(id);  // resolved once the items are read
    return true;
  }
  // Another type takes no words beyond its type word and counts as read, so the fills after it are
  // still reached.
  f->type = 0;
  return true;
}

bool ReadMesh(CBlockReader& b, uint32_t version, CSWFMesh* m) {
  uint32_t w[12] = {};
  // Counts that an older version lacks stay 0 from the initialiser, and the reads for them below
  // then take nothing and succeed. Version 5 has ten words, so w[10] and w[11] are 0 and the mesh
  // gets no line fringe.
  const int words = version >= 6 ? 12 : version >= 5 ? 10 : 8;
  for (int i = 0; i < words; ++i)
    if (!b.U32(&w[i])) return false;
  m->fillStyle = static_cast<int32_t>(w[1]);
  m->lineStyle = static_cast<int32_t>(w[2]);
  // Read only to move the cursor past them; the mesh does not keep them.
  std::vector<uint16_t> edgePairs;
  std::vector<float> lineVertices;
  if (!b.Floats(w[3], &m->fillVertices) || !b.Indices(w[4], 2, &edgePairs) || !b.Indices(w[5], 3, &m->fillTriangles) ||
      !b.Floats(w[6], &lineVertices) || !b.Indices(w[7], 3, &m->lineTriangles) ||
      !b.Indices(w[8], 2, &m->fillFringeEdges) || !b.Floats(w[9], &m->fillFringeOffsets) ||
      !b.Indices(w[10], 2, &m->lineFringeEdges) || !b.Floats(w[11], &m->lineFringeOffsets))
    return false;
  m->fillVertexCount = w[3];
  m->fillFringeVertexCount = w[9];
  // Line vertices past the buffer are cut, and the triangles that use them go.
  const uint32_t lines = std::min<uint32_t>(w[6], SWF_MAX_VERTS);
  // Two floats to a vertex, so the cut is at 2 * lines; lines is at most w[6], which keeps the end
  // iterator inside the vector.
  m->lineVertices.assign(lineVertices.begin(), lineVertices.begin() + 2 * static_cast<ptrdiff_t>(lines));
  KeepInside(&m->fillTriangles, 3, w[3]);
  KeepInside(&m->lineTriangles, 3, lines);
  // A fringe edge's index must lie in both the vertices and the offsets, so the smaller count is
  // the limit: 10 vertices and 6 offsets keep indices 0 to 5.
  KeepInside(&m->fillFringeEdges, 2, std::min(w[3], w[9]));
  KeepInside(&m->lineFringeEdges, 2, std::min<uint32_t>(lines, w[11]));
  return true;
}

bool ReadShape(CBlockReader& b, uint32_t version, CSWFItem* item) {
  uint32_t count = 0;
  // The smallest subshape is its three counts, 12 bytes.
  if (!b.F32s(item->bounds, 4) || !b.Count(&count, 12)) return false;
  item->subshapes.resize(count);
  for (CSWFSubshape& s : item->subshapes) {
    uint32_t fills = 0, lines = 0, meshes = 0;
    // The least sizes: a fill is at least its type word, a line colour is one word, and a mesh has
    // at least the eight header words of the oldest layout.
    if (!b.Count(&fills, 4) || !b.Count(&lines, 4) || !b.Count(&meshes, 32)) return false;
    s.fills.resize(fills);
    for (CSWFFill& f : s.fills)
      if (!ReadFill(b, version, &f)) return false;
    s.lineColours.resize(lines);
    for (uint32_t& c : s.lineColours)
      if (!b.U32(&c)) return false;
    s.meshes.resize(meshes);
    for (CSWFMesh& m : s.meshes)
      if (!ReadMesh(b, version, &m)) return false;
  }
  return true;
}

// The image data of an older bitmap item, decoded once the block is read.
struct CPendingBitmap {
  size_t item;
  int32_t kind;
  const uint8_t *image, *alpha, *palette;
  uint32_t imageLength, alphaLength, paletteLength;
};

bool ReadBitmap(CBlockReader& b, uint32_t version, CSWFItem* item, size_t index, std::vector<CPendingBitmap>* out) {
  uint32_t kind = 0, w = 0, h = 0;
  if (!b.U32(&kind) || !b.U32(&w) || !b.U32(&h)) return false;
  // Capped so that the signed field cannot turn negative: 0xFFFFFFFF becomes 2147483647.
  item->width = static_cast<int32_t>(std::min<uint32_t>(w, INT32_MAX));
  item->height = static_cast<int32_t>(std::min<uint32_t>(h, INT32_MAX));
  // From version 8 on a page entry stands in place of the image data, so nothing is left to
  // decode.
  if (version >= 8) return b.I32(&item->pageEntry);
  CPendingBitmap p{index, static_cast<int32_t>(std::min<uint32_t>(kind, INT32_MAX)), nullptr, nullptr, nullptr, 0, 0,
                   0};
  const uint8_t* bytes = nullptr;
  // The first length is widened so that the sum cannot wrap at 32 bits. The three parts lie back
  // to back with padding only after the last: lengths 5, 2 and 3 put alpha at 5, the palette at 7
  // and the next word at 12.
  if (!b.U32(&p.imageLength) || !b.U32(&p.alphaLength) || !b.U32(&p.paletteLength) ||
      !b.Bytes(static_cast<uint64_t>(p.imageLength) + p.alphaLength + p.paletteLength, &bytes))
    return false;
  p.image = bytes;
  p.alpha = bytes + p.imageLength;
  p.palette = p.alpha + p.alphaLength;
  out->push_back(p);
  return true;
}

// The size in pixels shared by the masks, and each mask's run data with its length, still encoded
// and still inside the block.
struct CTimelineSize {
  uint32_t width = 0, height = 0;
  std::vector<std::pair<const uint8_t*, uint32_t>> masks;
};

bool ReadObject(CBlockReader& b, CSWFObject* o) {
  uint32_t present = 0, m[4] = {}, a[4] = {};
  if (!b.U32(&present) || !b.U32(&o->item) || !b.U32(&o->depth) || !b.U32(&o->clipDepth)) return false;
  for (uint32_t& v : m)
    if (!b.U32(&v)) return false;
  for (uint32_t& v : a)
    if (!b.U32(&v)) return false;
  // With the twelve words above, these 4 + 9 floats make 25 words, the 100 bytes ReadTimeline
  // counts for an object.
  if (!b.F32s(o->extra, 4) || !Matrix(b, o->matrix)) return false;
  o->present = present != 0;
  // Bytes red, green, blue, alpha take terms 2, 1, 0 and 3; the fringe's
  // outer colour adds nothing to red.
  const int order[4] = {2, 1, 0, 3};
  for (int i = 0; i < 4; ++i) {
    // Terms 10, 20, 30, 40 are stored as 30, 20, 10, 40.
    o->multiply[i] = static_cast<int32_t>(m[order[i]]);
    o->add[i] = static_cast<int32_t>(a[order[i]]);
  }
  o->fringeAdd[0] = 0, o->fringeAdd[1] = o->add[1], o->fringeAdd[2] = o->add[2], o->fringeAdd[3] = o->add[3];
  // Scaled by a twentieth like the bounds in ReadTimeline: 40 becomes 2. The matrix is left as
  // read.
  for (float& e : o->extra) e *= 0.05f;
  return true;
}

bool ReadTimeline(CBlockReader& b, CSWFData* d, CTimelineSize* size) {
  uint32_t unused = 0, frames = 0, masks = 0;
  // A frame is at least its object count and four bounds, 20 bytes. The number of masks comes
  // here, but their data follows the frames, so it is tested only once those are read.
  if (!b.U32(&unused) || !b.Count(&frames, 20) || !b.F32s(d->bounds, 4) || !b.U32(&masks) || !b.U32(&size->width) ||
      !b.U32(&size->height))
    return false;
  for (float& v : d->bounds) v *= 0.05f;
  d->frames.resize(frames);
  for (CSWFFrame& f : d->frames) {
    uint32_t objects = 0;
    if (!b.Count(&objects, 100) || !b.F32s(f.bounds, 4)) return false;
    for (float& v : f.bounds) v *= 0.05f;
    f.objects.resize(objects);
    for (CSWFObject& o : f.objects)
      if (!ReadObject(b, &o)) return false;
  }
  // Each mask has at least its length word, so a false count fails here before the loop starts.
  if (!b.Fits(static_cast<uint64_t>(masks) * 4)) return false;
  for (uint32_t i = 0; i < masks; ++i) {
    uint32_t n = 0;
    const uint8_t* runs = nullptr;
    if (!b.U32(&n) || !b.Bytes(n, &runs)) return false;
    size->masks.push_back({runs, n});
  }
  return true;
}

bool ReadBlock(const uint8_t* block, size_t length, CSWFData* d, std::vector<CPendingBitmap>* bitmaps,
               const uint8_t** tables, uint32_t* tablesLength, CTimelineSize* size) {
  CBlockReader b(block, length);
  uint32_t t = 0, items = 0;
  if (!block || !b.U32(&t)) return false;
  d->version = 4;
  // The top bit tells whether a version word follows; without it the version is 4. The other 31
  // bits are the length of the tables: 0x80000010 means a version word, then 16 bytes of tables.
  if ((t & 0x80000000u) && !b.U32(&d->version)) return false;
  *tablesLength = t & 0x7FFFFFFFu;
  if (!b.Bytes(*tablesLength, tables) || !b.Count(&items, 8)) return false;
  d->items.resize(items);
  for (size_t i = 0; i < d->items.size(); ++i) {
    CSWFItem& item = d->items[i];
    // An item that is neither shape nor bitmap is just these two words, the 8 bytes counted above.
    if (!b.I32(&item.type) || !b.U32(&item.id)) return false;
    if (item.type == SWF_ITEM_SHAPE && !ReadShape(b, d->version, &item)) return false;
    if (item.type == SWF_ITEM_BITMAP && !ReadBitmap(b, d->version, &item, i, bitmaps)) return false;
  }
  return ReadTimeline(b, d, size);
}

// A bitmap fill names an earlier bitmap item by id; anything else is no item.
void ResolveBitmapFills(CSWFData* d) {
  for (size_t i = 0; i < d->items.size(); ++i)
    for (CSWFSubshape& s : d->items[i].subshapes)
      for (CSWFFill& f : s.fills) {
        if (f.type != SWF_FILL_BITMAP) continue;
        const uint32_t id = static_cast<uint32_t>(f.bitmapItem);
        f.bitmapItem = -1;
        // The first earlier item with the id decides: if it is not a bitmap the fill stays at -1,
        // even when a later one with the same id is.
        for (size_t k = 0; k < i; ++k)
          if (d->items[k].id == id) {
            if (d->items[k].type == SWF_ITEM_BITMAP) f.bitmapItem = static_cast<int32_t>(k);
            break;
          }
      }
}

void MakeGradientTextures(CSWFData* d) {
  for (CSWFItem& item : d->items)
    for (CSWFSubshape& s : item.subshapes)
      for (CSWFFill& f : s.fills) {
        if (f.type != SWF_FILL_GRADIENT) continue;
        int32_t w = 0, h = 0;
        const std::vector<uint32_t> pixels = SWF_GradientPixels(f, &w, &h);
        // Without pixels the fill keeps the texture value it had.
        if (!pixels.empty()) f.gradientTexture = GR_Texture_CreateFromBitmap(w, h, pixels.data(), w * h * 4);
      }
}

// The textures the records were given: bitmap items' and gradient fills'.
}  // namespace

// Reads the whole block into a new record first. Both returns of false come before a member is
// changed, so a refused block leaves the sprite as it was.
bool CSprite::LoadSWF(const uint8_t* block, size_t length, int32_t xOrigin, int32_t yOrigin) {
  auto d = std::make_unique<CSWFData>();
  std::vector<CPendingBitmap> bitmaps;
  const uint8_t* tables = nullptr;
  uint32_t tablesLength = 0;
  CTimelineSize size;
  if (!ReadBlock(block, length, d.get(), &bitmaps, &tables, &tablesLength, &size)) {
    g_DebugConsole->Output("Vector sprite data run past their block: the sprite has no vector data\n");
    return false;
  }
  const bool masked = !size.masks.empty();
  // Tested only where masks may be decoded. A sprite not from game data is made precise further
  // down, so IsPrecise alone cannot tell yet.
  if (masked && (!vectorFromGameData || IsPrecise()) && (size.width > PNG_MAX_SIDE || size.height > PNG_MAX_SIDE)) {
    g_DebugConsole->Output("Vector sprite masks of %u x %u pixels are too large: the sprite has no vector data\n",
                           size.width, size.height);
    return false;
  }
  // The block reads: it replaces the sprite's vector data.
  FreeSWF();
  if (!vectorFromGameData) collisionKind = SPRITE_COLLISION_PRECISE;
  ResolveBitmapFills(d.get());
  // An image that does not decode raises its run-time error from here; the
  // textures made for the records so far go with them.
  try {
    MakeGradientTextures(d.get());
    for (const CPendingBitmap& p : bitmaps)
      CreateSWFBitmap(&d->items[p.item], p.kind, p.image, p.imageLength, p.alpha, p.alphaLength, p.palette,
                      p.paletteLength, tables, tablesLength);
    // The old masks go even when no new ones follow, but only after the images have decoded.
    FreeMasks();
    if (masked && IsPrecise()) {
      for (const auto& [runs, count] : size.masks) {
        CSpriteMask mask;
        // Sized first, as SWF_DecodeMask writes straight into the mask's bytes.
        mask.Resize(static_cast<int32_t>(size.width), static_cast<int32_t>(size.height));
        SWF_DecodeMask(runs, count, mask.width, mask.height, mask.bytes.data());
        masks.push_back(std::move(mask));
      }
    }
  } catch (...) {
    // The record itself is deleted by its unique_ptr; its textures are freed here by hand before
    // the error goes on.
    SWF_FreeTextures(d.get());
    throw;
  }
  width = static_cast<int32_t>(std::min<uint32_t>(size.width, INT32_MAX));
  height = static_cast<int32_t>(std::min<uint32_t>(size.height, INT32_MAX));
  if (!masked) {
    // The bounds run left, right, top, bottom, so entries 1 and 3 give the size, truncated: a
    // right bound of 120.6 makes the width 120.
    width = static_cast<int32_t>(d->bounds[1]);
    height = static_cast<int32_t>(d->bounds[3]);
    if (!vectorFromGameData) collisionKind = SPRITE_COLLISION_BOX;
  }
  // A sprite from game data that is not precise keeps the box and origin it already has.
  if (!vectorFromGameData || IsPrecise()) {
    bboxLeft = static_cast<int32_t>(d->bounds[0]);
    bboxTop = static_cast<int32_t>(d->bounds[2]);
    bboxRight = static_cast<int32_t>(d->bounds[1]);
    bboxBottom = static_cast<int32_t>(d->bounds[3]);
    this->xOrigin = xOrigin;
    this->yOrigin = yOrigin;
  }
  if (!vectorFromGameData) {
    bboxMode = SPRITE_BBOX_AUTOMATIC;
    preload = true;
  }
  frameCount = static_cast<int32_t>(d->frames.size());
  transparent = true;
  // Ownership passes to the sprite only now, past the steps whose errors the catch above cleans up
  // after.
  m_swf = d.release();
  ComputeCullRadius();
  return true;
}

