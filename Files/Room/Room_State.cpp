/*
 * Holds the current room and its index, and replaces owned strings with trimmed copies.
 */
#include "Files/Room/Room_State.h"

#include <cstring>

#include "Platform/MemoryManager/MemoryManager.h"

CRoomDef* g_CurrentRoom = nullptr;
int32_t g_RoomIndex = -1;

void Common_SetCurrentRoom(CRoomDef* room) { g_CurrentRoom = room; }

void String_SetTrimmed(char** slot, const char* text) {
  // The old text goes first, so the new one must not point into it.
  MemoryManager_Free(*slot);
  *slot = nullptr;
  if (!text) return;
  // Unsigned, so that bytes from 128 up do not count as blanks.
  const unsigned char* begin = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* end = begin + std::strlen(text);
  while (begin < end && *begin <= 32) ++begin;
  while (end > begin && end[-1] <= 32) --end;
  size_t length = static_cast<size_t>(end - begin);
  char* copy = static_cast<char*>(MemoryManager_Alloc(length + 1, __FILE__, __LINE__, false));
  std::memcpy(copy, begin, length);
  copy[length] = '\0';
  *slot = copy;
}
