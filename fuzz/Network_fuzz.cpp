// Fuzz target: any bytes as what a peer sends. The first byte picks the
// reader: the packet walk of a framed stream (alone, or as a server's
// client awaiting its answer or its WebSocket upgrade), WebSocket frames, a
// reliable-UDP datagram, or an HTTP reply's header text. Nothing may crash,
// trip a sanitizer or loop without end; what the reader posts is freed
// after each input.
#include <cstdint>
#include <string>

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Networking/Async_Event.h"
#include "Files/Networking/Network_Reliable.h"
#include "Files/Networking/qzServer.h"
#include "Files/Networking/qzSocket.h"
#include "Files/Runner/Runner_Hooks.h"

namespace {

DummyConsole s_quiet;

void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  Console_SetDebug(&s_quiet);
  Console_SetTrace(&s_quiet);
  Console_SetOutput(&s_quiet);
}

// The bytes in two reads, split where the second byte says.
void Feed(qzSocket* socket, qzServer* server, const uint8_t* data, size_t size) {
  const size_t cut = size > 1 ? data[0] % size : 0;
  socket->ProcessReceived(data, int64_t(cut), server);
  if (!socket->m_dropRequested) socket->ProcessReceived(data + cut, int64_t(size - cut), server);
}

void Stream(uint8_t selector, const uint8_t* data, size_t size) {
  static const int32_t kinds[] = {SOCKET_KIND_TCP, SOCKET_KIND_WEBSOCKET};
  static const int32_t states[] = {SOCKET_STATE_CONNECTED, SOCKET_STATE_OFFERED, SOCKET_STATE_WS_UPGRADE};
  qzServer server(false);
  qzSocket socket(kinds[selector & 1]);
  const bool served = (selector >> 1) % 2 == 1;
  if (served) {
    socket.m_server = &server;
    socket.m_state = states[(selector >> 2) % 3];
  }
  Feed(&socket, served ? &server : nullptr, data, size);
}

void Frames(const uint8_t* data, size_t size) {
  qzSocket socket(SOCKET_KIND_WEBSOCKET);
  socket.m_state = SOCKET_STATE_CONNECTED;
  const uint8_t* message = nullptr;
  int64_t length = 0;
  WebSocketParse r = socket.ParseWebSocketFrame(data, int64_t(size), &message, &length);
  while (r == WS_PARSE_MESSAGE) r = socket.ParseWebSocketFrame(nullptr, 0, &message, &length);
}

void Reliable(const uint8_t* data, size_t size) {
  // Twice: the second arrival is a repeat.
  Reliable_OnPacket(3, data, int64_t(size), "127.0.0.1", 9);
  Reliable_OnPacket(3, data, int64_t(size), "127.0.0.1", 9);
}

void Headers(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  HTTP_REQ_CONTEXT record(nullptr, 0, nullptr, nullptr, nullptr, false);
  Http_UnlinkRequest(&record);
  Http_ParseResponseHeaders(&record, text.c_str());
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
  const uint8_t selector = data[0];
  ++data;
  --size;
  switch (selector % 4) {
    case 0:
      Stream(uint8_t(selector >> 2), data, size);
      break;
    case 1:
      Frames(data, size);
      break;
    case 2:
      Reliable(data, size);
      break;
    default:
      Headers(data, size);
  }
  Http_FreeAllRequests();
  Reliable_FreeAll();
  Buffer_FreeAll();
  DS_FreeAll();
  return 0;
}
