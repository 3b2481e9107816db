/*
 * Keeps one image's bounds, without owning its bytes, for address range tests.
 */
#include "Files/Runner/Runner_Wad.h"

#include <functional>

namespace {
const uint8_t* s_image = nullptr;
size_t s_size = 0;
}  // namespace

void Wad_SetImage(const uint8_t* image, size_t size) {
  s_image = image;
  s_size = image ? size : 0;
}

bool Wad_ContainsPointer(const void* address) {
  if (!s_image || !address) return false;
  auto* p = static_cast<const uint8_t*>(address);
  // The std functors order unrelated pointers too, which plain < does not guarantee.
  return std::greater_equal<const uint8_t*>()(p, s_image) && std::less<const uint8_t*>()(p, s_image + s_size);
}
