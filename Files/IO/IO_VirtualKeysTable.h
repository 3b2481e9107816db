// The virtual-key table as the input module's files share it.
#pragma once

#include <cstdint>
#include <string>

#include "Files/IO/IO_VirtualKeys.h"

struct CVirtualKeyTable {
  VirtualKey slots[IO_VIRTUAL_KEY_SLOTS];
  int32_t count = IO_VIRTUAL_KEY_SLOTS;  // the slots in use as a table; a saved game may hold fewer
  bool exists = false;
  uint32_t previousMask = 0;  // the last step's touches of slots 0 to 31
  std::string texture;        // the options file's "TEXTURE", kept unused
};
extern CVirtualKeyTable g_VirtualKeys;
