#include "Files/Sprite/Sprite_Download.h"

#include <cstring>

#include "Files/DS/DS_Map.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Networking/Async_Event.h"
#include "Files/Sprite/Table/Sprite_Main.h"

namespace {

// The request's option word (Sprite_Add writes it; an extension may too).
enum : uint32_t {
  kPrecise = 1u << 0,
  kRemoveBackground = 1u << 1,
  kSmooth = 1u << 2,
};

bool StartsWith(const uint8_t* data, size_t size, const char* magic, size_t length) {
  return size >= length && std::memcmp(data, magic, length) == 0;
}

// JPEG, GIF and PNG in that order, each tried when the first bytes say so.
bool Decode(CSprite* sprite, const uint8_t* data, size_t size, const CSpriteExtensionRecord& d) {
  const uint32_t options = static_cast<uint32_t>(d.values[3]);
  const int32_t frames = d.values[0], x = d.values[1], y = d.values[2];
  const bool transparent = options & kRemoveBackground, smooth = options & kSmooth, precise = options & kPrecise;
  // As for a file: the image keeps its own alpha unless its background goes.
  const bool keepAlpha = !transparent;
  if (StartsWith(data, size, "\xFF\xD8\xFF", 3) &&
      sprite->LoadJPEGMemory(data, size, frames, precise, transparent, smooth, x, y, keepAlpha))
    return true;
  if (StartsWith(data, size, "GIF8", 4) &&
      sprite->LoadGIFMemory(data, size, frames, precise, transparent, smooth, x, y, keepAlpha))
    return true;
  return StartsWith(data, size, "\x89PNG", 4) &&
         sprite->LoadPNGMemory(data, size, frames, precise, transparent, smooth, x, y, keepAlpha);
}

}  // namespace

int32_t SpriteDownload_OnComplete(HTTP_REQ_CONTEXT* record, void* download, int32_t* map) {
  const auto* d = static_cast<const CSpriteExtensionRecord*>(download);
  const uint32_t received = record->m_received.load();
  // A transfer that failed (cut short, or ended by a limit) brought no image,
  // whatever part of one came.
  const bool arrived = received > 0 && record->m_data && !record->m_failed;
  const int32_t result = DSMap_Create();
  DSMap_AddString(result, "filename", record->m_url ? record->m_url : "");
  DSMap_AddReal(result, "id", d ? d->index : -1);
  DSMap_AddReal(result, "http_status", record->m_httpStatus);
  DSMap_AddReal(result, "status", arrived ? 0 : -1);
  if (map) *map = result;
  CSprite* sprite = d ? Sprite_Get(d->index) : nullptr;
  if (record->m_httpStatus != 200 || !arrived || !sprite) return SPRITE_DOWNLOAD_EVENT;
  const size_t size = record->m_capacity > 0 && received > static_cast<uint32_t>(record->m_capacity)
                          ? static_cast<size_t>(record->m_capacity)
                          : received;
  if (!Decode(sprite, record->m_data, size, *d)) {
    g_DebugConsole->Output("Failed to decode data in Sprite_Add %s\n", record->m_url ? record->m_url : "");
    return SPRITE_DOWNLOAD_EVENT;
  }
  sprite->index = d->index;
  sprite->name = Sprite_GetName(d->index);
  Sprite_MarkInstancesBBoxDirty(d->index);
  return SPRITE_DOWNLOAD_EVENT;
}

void SpriteDownload_Free(HTTP_REQ_CONTEXT* record) {
  delete static_cast<CSpriteExtensionRecord*>(record->m_userData);
  record->m_userData = nullptr;
}
