// Fuzz target: any bytes as the IDE's packets over the debugger link,
// against a fixture state: a list, a map, a grid, a stack, a buffer and a
// loaded code entry for breakpoints. The first byte picks the command (or,
// above 21, sends the bytes as a whole packet, header included); the
// replies go to a socket without a handle. Nothing may crash, trip a
// sanitizer or write outside the fixture's own memory.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/VM/VM_Buffer.h"
#include "Files/DS/DS_Grid.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Stack.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Networking/Debug_Link.h"
#include "Files/Networking/Debug_Packet.h"
#include "Files/Networking/qzSocket.h"
#include "Files/Runner/Runner_Hooks.h"

namespace {

DummyConsole s_quiet;
std::vector<uint8_t> s_code;

void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  Console_SetDebug(&s_quiet);
  Console_SetTrace(&s_quiet);
  Console_SetOutput(&s_quiet);
  const int32_t list = DSList_Create();
  for (int i = 0; i < 60; ++i) DSList_AddInt64(list, i);
  const int32_t map = DSMap_Create();
  DSMap_AddReal(map, "a", 1);
  DSMap_AddReal(map, "b", 2);
  DSGrid_Create(21, 20);
  DSStack_Create();
  IBuffer* b = Buffer_Get(Buffer_Create(3000, BUFFER_KIND_GROW, 1));
  if (b) std::memset(b->Data(), 7, 3000);
  for (uint32_t i = 0; i < 64; ++i) {
    const uint32_t push = 0x840F0000u | i;
    const auto* p = reinterpret_cast<const uint8_t*>(&push);
    s_code.insert(s_code.end(), p, p + 4);
  }
  auto* entry = new CCode(3, 1);
  delete entry->m_bytecode;
  entry->m_bytecode = new VMBuffer(s_code.data(), static_cast<int32_t>(s_code.size()), 0, 0, false);
}

}  // namespace

// Every hook the runner's layers reach upward through, as the game's start-up does.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Runner_InstallHooks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetUpOnce();
  if (size == 0) return 0;
  g_BreakpointConditions = (data[0] & 0x80) != 0;
  const uint32_t command = data[0] & 0x7F;
  std::vector<uint8_t> packet;
  if (command > 21) {
    packet.assign(data + 1, data + size);
  } else {
    const uint32_t header[4] = {0xBE11C0DEu, 44, static_cast<uint32_t>(16 + size - 1), command};
    packet.assign(reinterpret_cast<const uint8_t*>(header), reinterpret_cast<const uint8_t*>(header) + 16);
    packet.insert(packet.end(), data + 1, data + size);
  }
  qzSocket client(SOCKET_KIND_TCP);
  Buffer_Standard reply(256, BUFFER_KIND_GROW, 1);
  ProcessDebugPacket(&client, &reply, packet.data(), static_cast<int64_t>(packet.size()));
  // The code stays the fixture's: every break word goes with its entry.
  VMDebug_ClearBreakpoints();
  g_DebuggerLink = CDebuggerLink{};
  return 0;
}
