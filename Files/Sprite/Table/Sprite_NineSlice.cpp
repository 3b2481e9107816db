/*
 * Creates, copies and tears down nine-slice settings and the proxy that keeps a sprite's settings
 * reachable. SetNineSlice roots a proxy when a sprite first takes settings, and marking that proxy
 * reads the sprite's current pointer, so later settings need a write barrier but no new proxy.
 * Both classes register with the collector on construction and delete themselves when freed, so a
 * caller must not touch them afterwards.
 */
#include "Files/Sprite/Table/Sprite_NineSlice.h"

#include <cstring>

#include "Files/Code/RValue.h"
#include "Files/GC/GC.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// The class's shared prototype, made by the first settings.
QZObjectBase* s_prototype = nullptr;
}  // namespace

CNineSliceData::CNineSliceData() : QZObjectBase(0, RVK_UNSET) {
  GCObjectTable_Add(this);
  m_objectKind = OBJECT_KIND_NINESLICE;
  InitNativeClass(this, &s_prototype, "NineSlice", "NineSlicePrototype", g_NineSliceMembers, NINESLICE_MEMBER_COUNT);
}

CNineSliceData::~CNineSliceData() { FreeCache(); }

void CNineSliceData::Free(bool keepMap) {
  PreFree();
  FreeContents(this, keepMap, nullptr);
  delete this;
}

void CNineSliceData::FreeDeferred(bool keepMap, GCDeferralRecord* record) {
  FreeContents(this, keepMap, record);
  delete this;
}

void CNineSliceData::FreeCache() {
  QZ_FREE(positions);
  QZ_FREE(texCoords);
  positions = texCoords = nullptr;
  capacity = vertexCount = 0;
}

void CNineSliceData::PushVertex(float x, float y, float u, float v) {
  if (vertexCount >= capacity) {
    // Both arrays share one capacity and one count, so they grow together: pushes 1, 2, 3 and 5
    // raise it to 1, 2, 4 and 8.
    capacity = capacity > 0 ? capacity * 2 : 1;
    const size_t bytes = sizeof(float) * 2 * static_cast<size_t>(capacity);
    positions = static_cast<float*>(QZ_REALLOC(positions, bytes));
    texCoords = static_cast<float*>(QZ_REALLOC(texCoords, bytes));
  }
  positions[2 * vertexCount] = x;
  positions[2 * vertexCount + 1] = y;
  texCoords[2 * vertexCount] = u;
  texCoords[2 * vertexCount + 1] = v;
  ++vertexCount;
}

CNineSliceData* NineSlice_Copy(const CNineSliceData* source) {
  auto* copy = new CNineSliceData();
  copy->left = source->left;
  copy->top = source->top;
  copy->right = source->right;
  copy->bottom = source->bottom;
  copy->enabled = source->enabled;
  std::memcpy(copy->tileModes, source->tileModes, sizeof copy->tileModes);
  // The source's vertices are not copied; the copy starts with an empty cache and must build its
  // own.
  copy->dirty = true;
  return copy;
}

Sprite_GCProxy::Sprite_GCProxy(CSprite* sprite) : QZObjectBase(0, RVK_UNSET), m_sprite(sprite) {
  GCObjectTable_Add(this);
  m_objectKind = OBJECT_KIND_SPRITE_PROXY;
  m_className = "Sprite_GCProxy";
}

bool Sprite_GCProxy::Mark(uint32_t* bitmap, int bits) {
  const bool marked = QZObjectBase::Mark(bitmap, bits);
  if (marked && m_sprite && m_sprite->m_nineSlice) m_sprite->m_nineSlice->Mark(bitmap, bits);
  return marked;
}

void Sprite_GCProxy::ForgetSprite() {
  // A sprite that points to a different proxy by now keeps that link.
  if (m_sprite && m_sprite->m_proxy == this) m_sprite->m_proxy = nullptr;
  m_sprite = nullptr;
}

void Sprite_GCProxy::Free(bool keepMap) {
  // Without this step the sprite would keep a dangling m_proxy, which SetNineSlice writes through.
  ForgetSprite();
  PreFree();
  FreeContents(this, keepMap, nullptr);
  delete this;
}

void Sprite_GCProxy::FreeDeferred(bool keepMap, GCDeferralRecord* record) {
  ForgetSprite();
  FreeContents(this, keepMap, record);
  delete this;
}

// The old settings are left to the collector, also while it is switched
// off (a script may hold them), and the new ones are rooted through the
// proxy, so that they outlive the collections once it is on again.
void CSprite::SetNineSlice(CNineSliceData* nineSlice) {
  m_nineSlice = nineSlice;
  if (nineSlice) {
    if (!m_proxy) {
      m_proxy = new Sprite_GCProxy(this);
      GC_AddRoot(m_proxy);
    }
    GC_WriteBarrier(m_proxy, nineSlice);
  } else if (m_proxy) {
    // The proxy is not deleted here but left to the collector, so its link is cleared first: a
    // later Mark or ForgetSprite then cannot reach a sprite that is gone.
    m_proxy->m_sprite = nullptr;
    GC_RemoveRoot(m_proxy);
    m_proxy = nullptr;
  }
}
