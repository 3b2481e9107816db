/*
 * Tells whether an address lies inside the loaded image, its end excluded.
 */
#include "Files/Runner/Core/Runner_Wad.h"

#include <cstdint>
#include <functional>

#include "Files/Runner/Core/Runner_GameFile.h"

bool Wad_ContainsPointer(const void* address) {
  if (!g_pGameFile || !address) return false;
  auto* p = static_cast<const uint8_t*>(address);
  // The std function objects order even unrelated pointers consistently.
  return std::greater_equal<const uint8_t*>()(p, g_pGameFile) &&
         std::less<const uint8_t*>()(p, g_pGameFile + g_GameFileLength);
}
