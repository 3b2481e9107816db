// Receiving: what is waiting is read in one pass, split into packets by the
// 12-byte header (or into WebSocket messages first), and handed to the
// socket's server or to the script as data events.
#include <cstdio>
#include <cstring>

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Networking/Network_Handshake.h"
#include "Files/Networking/Network_Reliable.h"
#include "Files/Networking/Network_Table.h"
#include "Files/Networking/qzServer.h"
#include "Files/Networking/qzSocket.h"
#include "Files/Runner/Core/Runner_CommandLine.h"
#include "Linux/Linux_Socket.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

constexpr int64_t kReceiveSlack = 16384;
constexpr int64_t kDatagramGrowth = 32768;
// WebSocket bytes are joined into frames beside the receive block, so they
// are read a block at a time: what waits is then held once, in the frame
// being joined, and not a second time in a receive block grown to all of it.
constexpr int64_t kFrameReadBlock = 65536;

// Whether a short tail could be the start of a packet header: it then
// waits for the rest instead of being reported as data.
bool IsHeaderPrefix(const uint8_t* bytes, int64_t count) {
  for (uint32_t magic : {PACKET_MAGIC, DEBUG_PACKET_MAGIC}) {
    uint8_t m[4];
    Handshake_PutU32(m, magic);
    if (std::memcmp(bytes, m, static_cast<size_t>(count < 4 ? count : 4)) == 0) return true;
  }
  return false;
}

// The length of the packet the bytes start with: 0 for none, -1 when the
// header announces what no peer may send.
int64_t PacketLength(const uint8_t* p) {
  const uint32_t magic = Handshake_GetU32(p);
  const uint32_t header = Handshake_GetU32(p + 4);
  const int64_t n = Handshake_GetU32(p + 8);
  if (magic == PACKET_MAGIC && header == PACKET_HEADER_SIZE) return n > NETWORK_MAX_PACKET ? -1 : PACKET_HEADER_SIZE + n;
  if (magic == DEBUG_PACKET_MAGIC && header == DEBUG_PACKET_HEADER_SIZE)
    return n < DEBUG_PACKET_MIN_TOTAL || n > NETWORK_MAX_PACKET ? -1 : n;
  return 0;
}

}  // namespace

int64_t qzSocket::BytesAvailable() const { return m_handle < 0 ? 0 : LinuxSocket_BytesAvailable(m_handle); }

bool qzSocket::GrowReceiveBlock(int64_t size) {
  if (size <= m_receiveBlockSize) return true;
  if (size > NETWORK_MAX_PACKET * 2) return false;
  auto* grown = static_cast<uint8_t*>(QZ_REALLOC(m_receiveBlock, static_cast<size_t>(size)));
  if (!grown) return false;
  m_receiveBlock = grown;
  m_receiveBlockSize = static_cast<int32_t>(size);
  return true;
}

int64_t qzSocket::ReadAvailable(int64_t wanted) {
  int64_t total = 0;
  while (total < wanted) {
    const int64_t waiting = BytesAvailable();
    if (waiting <= 0) break;
    const int64_t need = total + (waiting < wanted - total ? waiting : wanted - total);
    if (need > m_receiveBlockSize && !GrowReceiveBlock(need + kReceiveSlack)) break;
    int64_t ask = wanted - total;
    if (ask > m_receiveBlockSize - total) ask = m_receiveBlockSize - total;
    if (ask <= 0) break;
    const int64_t n = LinuxSocket_Recv(m_handle, m_receiveBlock + total, ask);
    if (n <= 0) break;
    total += n;
  }
  return total;
}

bool qzSocket::ReadPackets(qzServer* server) {
  const bool frames = m_kind == SOCKET_KIND_WEBSOCKET && m_state != SOCKET_STATE_WS_UPGRADE;
  const int64_t wanted = frames ? kFrameReadBlock : NETWORK_MAX_PACKET;
  bool read = false;
  // At most what one read of packets takes, so that a peer that keeps
  // sending cannot hold the poll.
  for (int64_t taken = 0;;) {
    const int64_t n = ReadAvailable(wanted);
    if (n <= 0) return read;
    read = true;
    taken += n;
    if (!ProcessReceived(m_receiveBlock, n, server)) break;
    if (!frames || n < wanted || taken >= NETWORK_MAX_PACKET || m_dropRequested || m_handle < 0) return true;
  }
  // A peer past the limits is cut off as if it had closed.
  g_DebugConsole->Output("Socket(%d): the peer broke the packet limits; closing the connection.\n", m_index);
  m_pendingPacket.Clear();
  m_pendingFrame.Clear();
  m_messageLength = 0;
  if (!server) {
    CloseHandle();
    m_state = SOCKET_STATE_CLOSED;
  }
  return false;
}

bool qzSocket::ProcessReceived(const uint8_t* bytes, int64_t count, qzServer* server) {
  if (m_kind != SOCKET_KIND_WEBSOCKET) return WalkPackets(bytes, count, server);
  const uint8_t* message = nullptr;
  int64_t length = 0;
  WebSocketParse r = ParseWebSocketFrame(bytes, count, &message, &length);
  while (r == WS_PARSE_MESSAGE && !m_dropRequested) {
    if (!WalkPackets(message, length, server)) return false;
    r = ParseWebSocketFrame(nullptr, 0, &message, &length);
  }
  return r != WS_PARSE_CLOSE_CONNECTION;
}

bool qzSocket::WalkPackets(const uint8_t* bytes, int64_t count, qzServer* server) {
  // Joined behind what an earlier read left; walked in place otherwise.
  const bool joined = m_pendingPacket.Size() > 0;
  if (joined) {
    if (!m_pendingPacket.Append(bytes, count)) return false;
    bytes = m_pendingPacket.Begin();
    count = m_pendingPacket.Size();
  }
  const uint8_t* p = bytes;
  int64_t left = count;
  while (left > 0 && !m_dropRequested) {
    const int64_t packet = left >= PACKET_HEADER_SIZE ? PacketLength(p) : 0;
    if (packet < 0) return false;
    if (packet == 0 && left < PACKET_HEADER_SIZE && IsHeaderPrefix(p, left)) break;
    if (packet > left) break;
    const int64_t n = packet > 0 ? packet : left;
    ReportChunk(p, n, server);
    p += n;
    left -= n;
  }
  if (joined) {
    m_pendingPacket.start += count - left;
    if (m_pendingPacket.Size() == 0) m_pendingPacket.Clear();
  } else if (left > 0 && !m_dropRequested) {
    return m_pendingPacket.Append(p, left);
  }
  return true;
}

void qzSocket::ReportChunk(const uint8_t* bytes, int64_t length, qzServer* server) {
  if (server) {
    server->OnClientPacket(this, bytes, length);
  } else {
    ReportData(length, bytes);
  }
}

void qzSocket::ReadRaw() {
  while (m_handle >= 0 && LinuxSocket_WaitReadable(m_handle, 0) > 0) {
    const int64_t waiting = BytesAvailable();
    while (waiting > m_receiveBlockSize)
      if (!GrowReceiveBlock(m_receiveBlockSize + kDatagramGrowth)) return;
    char address[LINUX_SOCKET_ADDRESS_TEXT] = "";
    int port = 0;
    const int64_t n = LinuxSocket_RecvFrom(m_handle, m_receiveBlock, m_receiveBlockSize, address, &port);
    if (n <= 0) return;
    std::snprintf(m_addressText, sizeof m_addressText, "%s", address);
    m_port = m_peerPort = port;
    if (!m_reliable) {
      ReportData(n, m_receiveBlock);
      continue;
    }
    const int64_t payload = Reliable_OnPacket(m_index, m_receiveBlock, n, m_addressText, port);
    if (payload >= 0) ReportData(n - payload, m_receiveBlock + payload);
  }
}

void qzSocket::ReportData(int64_t length, const uint8_t* bytes) {
  if (!bytes) bytes = m_receiveBlock;
  if (g_CommandLine.networkDebug) {
    g_DebugConsole->Output("RCV : ");
    Network_HexDump(bytes, length);
  }
  const uint8_t* payload = bytes;
  int64_t n = length;
  if (length >= 8 && Handshake_GetU32(bytes) == PACKET_MAGIC && Handshake_GetU32(bytes + 4) == PACKET_HEADER_SIZE) {
    const int64_t after = length > PACKET_HEADER_SIZE ? length - PACKET_HEADER_SIZE : 0;
    const int64_t announced = length >= PACKET_HEADER_SIZE ? Handshake_GetU32(bytes + 8) : 0;
    payload = bytes + (after > 0 ? PACKET_HEADER_SIZE : length);
    n = announced < after ? announced : after;
  }
  const int32_t buffer = Buffer_Create(static_cast<int32_t>(n), BUFFER_KIND_FIXED, 1);
  IBuffer* b = Buffer_Get(buffer);
  if (!b) return;
  if (n > 0) std::memcpy(b->Data(), payload, static_cast<size_t>(n));
  b->RaiseUsedSize(n);
  Network_PostDataEvent(m_index, buffer, static_cast<int32_t>(n));
}
