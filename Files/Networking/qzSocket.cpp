// Socket construction, handles, connecting and sending.
#include "Files/Networking/qzSocket.h"

#include <cstdio>
#include <cstring>

#include "Files/Code/Text.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Networking/Network_Table.h"
#include "Files/Runner/Core/Runner_CommandLine.h"
#include "Linux/Linux_Socket.h"
#include "Platform/MemoryManager/MemoryManager.h"

// One value shared by all sockets: a later failure or a new socket overwrites it, so read it right
// after the call that failed.
int32_t g_NetworkLastResult = 0;

namespace {

// Writes the three words low byte first whatever the host's byte order. The last one counts the
// payload without the header: 5 bytes give 05 00 00 00 at offset 8.
void PutHeader(uint8_t* at, int64_t payloadLength) {
  const uint32_t words[3] = {PACKET_MAGIC, PACKET_HEADER_SIZE, static_cast<uint32_t>(payloadLength)};
  for (int w = 0; w < 3; ++w)
    for (int i = 0; i < 4; ++i) at[w * 4 + i] = static_cast<uint8_t>(words[w] >> (8 * i));
}

// The format must take exactly one integer. Call this straight after the failing call, before
// another socket call can change the last error.
void OptionError(const char* format) { g_DebugConsole->Output(format, LinuxSocket_LastError()); }

}  // namespace

ByteVector::~ByteVector() { Free(); }

// An empty block starts at 256. Holding 1024, a need of 1100 gives 1280, while a need of 5000
// gives 5000 itself.
int64_t Socket_GrownSize(int64_t held, int64_t need) {
  const int64_t grown = held > 0 ? held + held / 4 : 256;
  return grown > need ? grown : need;
}

// Adding bytes can move or compact the block, so pointers taken from Begin() do not outlast this
// call, and the source must not lie inside the block.
bool ByteVector::Append(const uint8_t* bytes, int64_t count) {
  if (count <= 0) return true;
  // When everything held is consumed, resetting the offsets frees the whole block without moving a
  // byte.
  if (start > 0 && start == used) Clear();
  if (used + count > capacity) {
    // Consumed bytes are dropped before the block grows.
    if (start > 0) {
      // With capacity 256, used 250 and start 100, adding 50 moves 150 bytes to the front; 200
      // then fit and no growth is needed.
      std::memmove(data, data + start, static_cast<size_t>(used - start));
      used -= start;
      start = 0;
    }
    if (used + count > capacity) {
      const int64_t grown = Socket_GrownSize(capacity, used + count);
      // The result goes to a local first, so that a failed resize does not lose the pointer to the
      // bytes held.
      auto* block = static_cast<uint8_t*>(MemoryManager_Resize(data, static_cast<size_t>(grown), __FILE__, __LINE__));
      if (!block) return false;
      data = block;
      capacity = grown;
    }
  }
  std::memcpy(data + used, bytes, static_cast<size_t>(count));
  used += count;
  return true;
}

// Keeps the block and its capacity for the next bytes; Free gives them up.
void ByteVector::Clear() {
  used = 0;
  start = 0;
}

void ByteVector::Free() {
  QZ_FREE(data);
  data = nullptr;
  used = capacity = start = 0;
}

qzSocket::qzSocket(int32_t kind) {
  Reset();
  m_kind = kind;
}

// Takes over the handle, which the destructor closes. Reset must run first because it sets
// m_handle to -1.
qzSocket::qzSocket(int handle, int32_t kind, bool withReceiveBlock) {
  Reset();
  m_kind = kind;
  m_handle = handle;
  if (withReceiveBlock) AllocReceiveBuffer(SOCKET_CLIENT_RECEIVE_BLOCK);
}

qzSocket::~qzSocket() {
  FreeBuffers();
  CloseHandle();
  LinuxSocket_Close(m_broadcastHandle);
  m_broadcastHandle = -1;
  QZ_FREE(m_sendBlock);
  m_sendBlock = nullptr;
  m_pendingPacket.Free();
  m_pendingFrame.Free();
}

// Forgets both handles without closing them, so close open ones beforehand. The memory blocks,
// m_kind, m_index and m_dropRequested keep their values.
void qzSocket::Reset() {
  m_handle = m_broadcastHandle = -1;
  m_state = SOCKET_STATE_NEW;
  m_ioFlags = 0;
  m_debugger = m_connecting = m_handshakeAfterConnect = m_framed = m_handshaking = m_reliable = false;
  m_handshakeStep = 0;
  m_handshakeStart = m_connectStart = 0;
  m_addressText[0] = '\0';
  m_port = m_peerPort = 0;
  m_receiveTimeoutMs = m_sendTimeoutMs = 120;
  m_server = nullptr;
  m_pendingPacket.Clear();
  m_pendingFrame.Clear();
  g_NetworkLastResult = 0;
}

void qzSocket::AllocReceiveBuffer(int32_t size) {
  QZ_FREE(m_receiveBlock);
  m_receiveBlock = static_cast<uint8_t*>(QZ_ALLOC(static_cast<size_t>(size)));
  m_receiveBlockSize = size;
}

// Pointers and sizes are cleared together, so that no size outlives its block. The send block is
// not included; the destructor frees it.
void qzSocket::FreeBuffers() {
  QZ_FREE(m_receiveBlock);
  QZ_FREE(m_eventBlock);
  QZ_FREE(m_messageBlock);
  m_receiveBlock = m_eventBlock = m_messageBlock = nullptr;
  m_receiveBlockSize = m_eventBlockSize = m_messageBlockSize = m_messageLength = 0;
}

void qzSocket::CreateHandle() {
  m_handle = LinuxSocket_Create(m_kind == SOCKET_KIND_UDP ? LINUX_SOCKET_DATAGRAM : LINUX_SOCKET_STREAM);
}

// m_debugger and the two timeouts are read here, so they must be set before the call. A failure
// after the handle exists leaves it open until CloseHandle or the destructor.
int qzSocket::Open() {
  if (m_kind == SOCKET_KIND_TCP || m_kind == SOCKET_KIND_WEBSOCKET) {
    m_handle = LinuxSocket_Create(LINUX_SOCKET_STREAM);
  } else if (m_kind == SOCKET_KIND_UDP) {
    m_handle = LinuxSocket_Create(LINUX_SOCKET_DATAGRAM);
  } else {
    m_handle = -1;
  }
  if (m_handle < 0) {
    g_DebugConsole->Output("Error: Can't create socket\n");
    return -1;
  }
  int r = 0;
  if (m_kind != SOCKET_KIND_UDP) {
    if ((r = LinuxSocket_SetNoDelay(m_handle)) < 0) OptionError("Error (0x%8x): Could not set socket option\n");
    // Only a debugger socket gets linger with zero time, which makes closing reset the connection.
    if ((r = LinuxSocket_SetLinger(m_handle, m_debugger, 0)) < 0)
      OptionError("Error (0x%08x): Could not set socket option\n");
  }
  if (LinuxSocket_SetNonBlocking(m_handle, true) < 0) {
    g_DebugConsole->Output("Error: Can't put socket into ASYNC mode\n");
    r = -1;
  }
  const int t = LinuxSocket_SetTimeouts(m_handle, m_receiveTimeoutMs, m_sendTimeoutMs);
  return r < 0 ? r : t;
}

// SO_REUSEADDR is set only after a plain bind has failed; it lets a port be bound while old
// connections on it are still in TIME_WAIT.
int qzSocket::Bind(int port, uint32_t address) {
  auto bind = [&] { return address ? LinuxSocket_Bind(m_handle, address, port) : LinuxSocket_BindAny(m_handle, port); };
  int r = bind();
  if (r == 0) return 0;
  OptionError("Error (0x%8x): Can't bind port\n");
  g_DebugConsole->Output("Setting SO_REUSEADDR and retrying...");
  LinuxSocket_SetReuseAddress(m_handle);
  r = bind();
  if (r != 0) OptionError("Error (0x%8x): Can't bind port even with SO_REUSEADDR\n");
  return r;
}

int qzSocket::Listen(int backlog) {
  const int r = LinuxSocket_Listen(m_handle, backlog);
  if (r != 0) g_DebugConsole->Output("Error: Can't listen to socket\n");
  return r;
}

// The caller owns the returned handle. The text starts out empty so that the copy below has a
// terminated string even when accepting fails.
int qzSocket::Accept(char address[SOCKET_ADDRESS_TEXT], int* port) {
  char text[LINUX_SOCKET_ADDRESS_TEXT] = "";
  const int client = LinuxSocket_Accept(m_handle, text, port);
  if (client < 0) qzSocket_LogError();
  std::snprintf(address, SOCKET_ADDRESS_TEXT, "%s", text);
  return client;
}

void qzSocket::GetPeerAddress() {
  char text[LINUX_SOCKET_ADDRESS_TEXT] = "";
  if (LinuxSocket_GetPeer(m_handle, text, &m_peerPort) == 0)
    std::snprintf(m_addressText, sizeof m_addressText, "%s", text);
}

// The fields are stored before the calls, so they hold the wanted values even if a call fails. The
// send timeout is not applied once the receive timeout fails.
int qzSocket::SetTimeouts(int receiveMs, int sendMs) {
  m_receiveTimeoutMs = receiveMs;
  m_sendTimeoutMs = sendMs;
  const int r = LinuxSocket_SetReceiveTimeout(m_handle, receiveMs);
  return r < 0 ? r : LinuxSocket_SetSendTimeout(m_handle, sendMs);
}

int qzSocket::AvoidTimeWait() {
  const int r = LinuxSocket_SetLinger(m_handle, true, 0);
  if (r < 0) OptionError("Error (0x%08x): Could not set socket option\n");
  return r < 0 ? r : 0;
}

void qzSocket::CloseHandle() {
  LinuxSocket_Close(m_handle);
  m_handle = -1;
}

// Zero means connected, or with g_network_async_connect merely started; m_connecting tells the two
// apart and Poll finishes the work.
int qzSocket::Connect(const char* host, int port) {
  uint32_t address = 0;
  if (!qzSocket_ResolveAddress(host, &address)) return -1;
  LinuxSocket_AddressText(address, m_addressText);
  m_port = port;
  if (m_handle < 0) m_handle = LinuxSocket_Create(LINUX_SOCKET_STREAM);
  LinuxSocket_SetNoDelay(m_handle);
  if (LinuxSocket_SetLinger(m_handle, true, 0) < 0) OptionError("Error (0x%08x): Could not set socket option\n");
  if (LinuxSocket_SetNonBlocking(m_handle, true) < 0)
    g_DebugConsole->Output("ioctlsocket failed with error: %ld\n", static_cast<long>(LinuxSocket_LastError()));
  const int r = LinuxSocket_Connect(m_handle, address, port);
  if (r < 0) {
    OptionError("Error (0x%8x): Could not set socket option\n");
    g_NetworkLastResult = r;
    CloseHandle();
    return r;
  }
  if (g_network_async_connect) {
    m_connecting = true;
    m_connectStart = Network_Now();
    return 0;
  }
  // Writable with no pending error is connected; an error or the end of
  // the wait fails the connect.
  const int ready = LinuxSocket_WaitWritable(m_handle, g_network_connect_timeout);
  if (ready == 1 && LinuxSocket_PendingError(m_handle) == 0) {
    // Blocking mode returns only on this path; a background connect leaves the handle
    // non-blocking.
    LinuxSocket_SetNonBlocking(m_handle, false);
    return 0;
  }
  if (ready <= 0) g_DebugConsole->Output("Socket timeout connecting\n");
  CloseHandle();
  g_NetworkLastResult = -1;
  return -1;
}

// Posts one result per connect. If a handshake follows, success is held back until it ends, and
// its first step runs in this same call.
void qzSocket::Poll() {
  if (m_connecting) {
    const int ready = LinuxSocket_WaitWritable(m_handle, 0);
    if (ready == 1 && LinuxSocket_PendingError(m_handle) == 0) {
      m_connecting = false;
      m_connectStart = 0;
      if (m_handshakeAfterConnect) {
        m_handshakeStep = 0;
        m_handshaking = true;
      } else {
        Network_PostConnectResultEvent(m_index, true);
      }
    } else if (ready != 0 || Network_Now() - m_connectStart > int64_t(g_network_connect_timeout) * 1000) {
      CloseHandle();
      m_connecting = false;
      Network_PostConnectResultEvent(m_index, false);
    }
  }
  if (!m_handshaking) return;
  // A step of 1 means still under way, 2 means done and 0 means failed, which also closes the
  // handle.
  const int step = ProcessCRSHandshake();
  if (step == 1) return;
  m_handshaking = false;
  if (step == 0) CloseHandle();
  Network_PostConnectResultEvent(m_index, step == 2);
}

// The block grows but never shrinks. The limit of 67108928 bytes leaves room for the 12-byte
// header over a full-sized packet and still fits the 32-bit size.
bool qzSocket::GrowSendBlock(int64_t size) {
  if (size <= m_sendBlockSize) return true;
  if (size > NETWORK_MAX_PACKET + 64) return false;
  m_sendBlock = static_cast<uint8_t*>(QZ_REALLOC(m_sendBlock, static_cast<size_t>(size)));
  m_sendBlockSize = m_sendBlock ? static_cast<int32_t>(size) : 0;
  return m_sendBlock != nullptr;
}

int64_t qzSocket::Send(const void* bytes, int64_t length) {
  if (m_handle < 0) return -1;
  return LinuxSocket_Send(m_handle, bytes, length);
}

// Header and payload go out in one send from m_sendBlock, so the payload must not lie in that
// block. An empty payload sends the header alone.
int64_t qzSocket::WritePacket(const void* payload, int64_t length) {
  if (g_CommandLine.networkDebug) {
    g_DebugConsole->Output("WRI : ");
    Network_HexDump(static_cast<const uint8_t*>(payload), length);
  }
  if (!GrowSendBlock(length + PACKET_HEADER_SIZE)) return -1;
  PutHeader(m_sendBlock, length);
  if (length > 0) std::memcpy(m_sendBlock + PACKET_HEADER_SIZE, payload, static_cast<size_t>(length));
  return Send(m_sendBlock, length + PACKET_HEADER_SIZE);
}

int64_t qzSocket::WriteRawTo(const char* host, int port, const void* bytes, int64_t length, bool framed) {
  const int64_t header = framed ? PACKET_HEADER_SIZE : 0;
  if (!GrowSendBlock(length + header)) return -1;
  if (framed) PutHeader(m_sendBlock, length);
  if (length > 0) std::memcpy(m_sendBlock + header, bytes, static_cast<size_t>(length));
  const int64_t r = SendTo(host, port, m_sendBlock, length + header);
  // SendTo gives 0 for success, which becomes the byte count here: 100 framed bytes return 112,
  // unframed 100.
  return r < 0 ? r : length + header;
}

// Returns 0 when all was sent, -1 for an unresolved host, -2 for a send error and -3 for a short
// send. The host is resolved again on every call.
int64_t qzSocket::SendTo(const char* host, int port, const void* bytes, int64_t length) {
  uint32_t address = 0;
  if (!qzSocket_ResolveAddress(host, &address)) return -1;
  const int64_t sent = LinuxSocket_SendTo(m_handle, address, port, bytes, length);
  if (sent < 0) {
    qzSocket_LogError();
    return -2;
  }
  return sent < length ? -3 : 0;
}

int64_t qzSocket::SendBroadcast(int port, const void* bytes, int64_t length) {
  // Broadcasts use a datagram handle of their own, so a stream socket can send them too. It is
  // made on first use and kept for later calls.
  if (m_broadcastHandle < 0) {
    m_broadcastHandle = LinuxSocket_Create(LINUX_SOCKET_DATAGRAM);
    if (m_broadcastHandle < 0) return -1;
    LinuxSocket_SetBroadcast(m_broadcastHandle);
  }
  const int64_t sent = LinuxSocket_SendTo(m_broadcastHandle, 0xFFFFFFFFu, port, bytes, length);
  if (sent < 0) {
    qzSocket_LogError();
    return -2;
  }
  return sent < length ? -3 : 0;
}

bool qzSocket_ResolveAddress(const char* host, uint32_t* address) {
  if (host && std::strcmp(host, "localhost") == 0) host = "127.0.0.1";
  int resolverError = 0;
  if (LinuxSocket_Resolve(host, address, &resolverError)) return true;
  // Only a failure writes the shared result; success leaves the earlier value standing.
  g_NetworkLastResult = resolverError;
  return false;
}

char* qzSocket_ResolveToText(const char* host) {
  uint32_t address = 0;
  if (!qzSocket_ResolveAddress(host, &address)) return nullptr;
  char text[LINUX_SOCKET_ADDRESS_TEXT];
  LinuxSocket_AddressText(address, text);
  // The text is a local array, so the caller gets a copy and has to free it.
  return String_Duplicate(text);
}
