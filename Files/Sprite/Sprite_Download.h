// A sprite whose image comes over HTTP: the request's completion decodes the
// downloaded bytes into the sprite the request names and answers the
// "Image Loaded" asynchronous event; the request's free callback frees the
// download record. Native extensions reach both through the runner's
// interface table.
#pragma once

#include <cstdint>

class HTTP_REQ_CONTEXT;

// The asynchronous event number the completion answers.
inline constexpr int32_t SPRITE_DOWNLOAD_EVENT = 60;

// The download record (CSpriteExtensionRecord: sprite index, then frame
// count, x origin, y origin and option flags) is the request's user data.
// The result map ("filename", "id", "http_status", "status") goes to *map.
// Decodes when the status is 200, data arrived and the sprite slot is
// filled: JPEG, GIF or PNG by the first bytes; "Failed to decode data in
// Sprite_Add %s\n" on the debug console when none of them reads the data.
int32_t SpriteDownload_OnComplete(HTTP_REQ_CONTEXT* record, void* download, int32_t* map);
// Frees the request's download record.
void SpriteDownload_Free(HTTP_REQ_CONTEXT* record);
