// The socket server: starting and stopping, accepting and refusing
// clients, the server side of the handshake, and reading clients' data.
#include "Files/Networking/qzServer.h"

#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "Files/Buffer/IBuffer.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Networking/Network_Debugger.h"
#include "Files/Networking/Network_Handshake.h"
#include "Files/Networking/qzSocket.h"
#include "Linux/Linux_Socket.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

bool IsStreamKind(int32_t kind) {
  return kind == SOCKET_KIND_TCP || kind == SOCKET_KIND_TCP_LATE || kind == SOCKET_KIND_WEBSOCKET;
}

bool IsDebuggerPacket(const uint8_t* bytes, int64_t length) {
  // The length test comes first so that a packet under 8 bytes is not read past its end.
  return length >= 8 && Handshake_GetU32(bytes) == DEBUG_PACKET_MAGIC &&
         Handshake_GetU32(bytes + 4) == DEBUG_PACKET_HEADER_SIZE;
}

}  // namespace

// For debugger clients, which have no table entry; Socket_FreeBySocket would not find them.
void qzServer_DeleteDebuggerClient(qzSocket* client) {
  // A debugger client's reply buffer is its own: it goes with it.
  delete client->m_receiveBuffer;
  client->m_receiveBuffer = nullptr;
  delete client;
}

// Sockets may have gaps after a removal, while handles stays packed because the poll reads it as a
// plain array. A handle already listed is not added twice.
void ClientSet::Add(qzSocket* socket) {
  for (qzSocket*& slot : sockets) {
    if (slot) continue;
    slot = socket;
    for (int32_t i = 0; i < handleCount; ++i)
      if (handles[i] == socket->m_handle) return;
    if (handleCount < capacity) handles[handleCount++] = socket->m_handle;
    return;
  }
}

// The socket must still have the handle it was added with, since that is how its poll entry is
// found; callers therefore remove first and close afterwards.
bool ClientSet::Remove(qzSocket* socket) {
  bool found = false;
  for (qzSocket*& slot : sockets)
    if (slot == socket) {
      slot = nullptr;
      found = true;
    }
  if (!found) return false;
  for (int32_t i = 0; i < handleCount; ++i) {
    if (handles[i] != socket->m_handle) continue;
    // Closes the gap: removing 7 from {5, 7, 9} finds i = 1, moves 3 - 1 - 1 = 1 handle down and
    // leaves {5, 9}.
    std::memmove(handles + i, handles + i + 1, sizeof(int) * static_cast<size_t>(handleCount - i - 1));
    --handleCount;
    break;
  }
  return true;
}

qzServer::qzServer(bool raw) : m_raw(raw) {
  m_scratch = static_cast<uint8_t*>(QZ_ALLOC(SERVER_SCRATCH_BLOCK));
  m_scratchSize = SERVER_SCRATCH_BLOCK;
  Network_InitWinsock();
}

qzServer::~qzServer() { Stop(); }

// Answers 0 on success. Each failure after the kind check leaves no listener, so Process then does
// nothing.
int qzServer::Start(int32_t kind, int32_t port, int32_t maxClients, bool debugger, uint32_t address) {
  if (kind < SOCKET_KIND_TCP || kind > SOCKET_KIND_WEBSOCKET || kind == SOCKET_KIND_BLUETOOTH) return -1;
  delete m_listener;
  m_listener = new qzSocket(kind);
  m_listener->m_debugger = debugger;
  m_listener->Open();
  if (m_listener->m_handle < 0) {
    g_DebugConsole->Output("Error: Can't open main server socket\n");
    delete m_listener;
    m_listener = nullptr;
    return -1;
  }
  // A server on one address (native callers) reuses the address from the
  // first bind: the retry after a failed bind cannot pass the TIME_WAIT a
  // closed server of the same port left.
  if (address != 0) LinuxSocket_SetReuseAddress(m_listener->m_handle);
  int r = m_listener->Bind(port, address);
  if (r != 0) {
    g_DebugConsole->Output("cannot bind port ");
    delete m_listener;
    m_listener = nullptr;
    return r;
  }
  if (IsStreamKind(kind)) {
    r = m_listener->Listen(5);
    if (r != 0) {
      g_DebugConsole->Output("cannot listen on selected port");
      delete m_listener;
      m_listener = nullptr;
      return r;
    }
  } else {
    // Datagrams have no client sockets of their own; they are all reported through the listener,
    // so it gets the receive buffer.
    m_listener->m_receiveBuffer = new Buffer_Standard(m_bufferSize, BUFFER_KIND_GROW, 1);
  }
  // Port 0 asks the system for one: the socket keeps the port it got.
  const int bound = LinuxSocket_GetLocalPort(m_listener->m_handle);
  // With port 0 and a system choice of 49152, m_port becomes 49152; if the query gives nothing,
  // the requested port is kept.
  m_listener->m_port = bound > 0 ? bound : port;
  m_kind = kind;
  m_maxClients = maxClients;
  delete m_clients;
  delete m_work;
  m_clients = new ClientSet();
  m_work = new ClientSet();
  // The listener sits in the set so that one poll covers new connections and client data. It is
  // not counted in m_clientCount, and RemoveClient refuses it.
  m_clients->Add(m_listener);
  return 0;
}

void qzServer::SetSlot(int32_t index) {
  m_index = index;
  if (m_listener) m_listener->m_index = index;
}

// FreeSocket calls this and then deletes the server, whose destructor calls it again; the cleared
// pointers leave the second run nothing to free. The sets are deleted here, but not the client
// sockets in them.
void qzServer::Stop() {
  if (m_listener) delete m_listener->m_receiveBuffer;
  delete m_listener;
  delete m_clients;
  delete m_work;
  QZ_FREE(m_scratch);
  m_listener = nullptr;
  m_clients = m_work = nullptr;
  m_scratch = nullptr;
  m_scratchSize = 0;
}

bool qzServer::RemoveClient(qzSocket* socket) {
  if (!m_clients || socket == m_listener || !m_clients->Remove(socket)) return false;
  // Reached only when the socket was in the set, so removing it twice lowers the count once.
  // Disconnect relies on this, since FreeSocket calls RemoveClient again.
  --m_clientCount;
  return true;
}

bool qzServer::Holds(const qzSocket* socket) const {
  if (!m_clients) return false;
  for (const qzSocket* s : m_clients->sockets)
    if (s == socket) return true;
  return false;
}

void qzServer::Process() {
  if (!m_listener) return;
  if (IsStreamKind(m_kind)) {
    ProcessStream();
  } else {
    ProcessDatagrams();
  }
}

// The pass walks a copy of the client set, because accepting and dropping clients changes the
// original meanwhile.
void qzServer::ProcessStream() {
  *m_work = *m_clients;
  bool ready[SOCKET_TABLE_SIZE];
  if (LinuxSocket_PollReadable(m_work->handles, m_work->handleCount, ready) < 0) {
    qzSocket_LogError();
    return;
  }
  // The poll answers by position in the packed handle array, which does not match positions in
  // sockets, so readiness is carried over by handle value.
  std::unordered_set<int> readyHandles;
  for (int32_t i = 0; i < m_work->handleCount; ++i)
    if (ready[i]) readyHandles.insert(m_work->handles[i]);
  if (readyHandles.empty()) return;
  for (qzSocket* s : m_work->sockets) {
    if (!s || !readyHandles.count(s->m_handle)) continue;
    if (s == m_listener) {
      AcceptClient();
      continue;
    }
    const bool alive = s->ReadPackets(this);
    // Tested before the lost connection because this branch deletes the socket. A client dropped
    // on request, such as after a failed login, goes without a disconnect event.
    if (s->m_dropRequested) {
      RemoveClient(s);
      if (s->m_debugger) {
        qzServer_DeleteDebuggerClient(s);
      } else {
        Socket_FreeBySocket(s);
      }
    } else if (!alive) {
      Disconnect(s);
    }
  }
}

// The client is in neither the set nor the table yet and has not been counted, so deleting it is
// the whole cleanup.
void qzServer::Refuse(qzSocket* client) {
  client->GetPeerAddress();
  g_DebugConsole->Output("Client Refused: %s\n", client->m_addressText);
  if (client->Send(HANDSHAKE_REFUSAL, HANDSHAKE_REFUSAL_SIZE) < HANDSHAKE_REFUSAL_SIZE)
    g_DebugConsole->Output("send error");
  delete client;
}

void qzServer::SendOffer(qzSocket* client) {
  if (client->Send(HANDSHAKE_OFFER, HANDSHAKE_OFFER_SIZE) >= HANDSHAKE_OFFER_SIZE) return;
  g_DebugConsole->Output("send error");
  // The client is only marked here; AcceptClient still uses it and removes it at its end.
  client->m_dropRequested = true;
}

void qzServer::AcceptClient() {
  char address[SOCKET_ADDRESS_TEXT];
  int peerPort = 0;
  const int handle = m_listener->Accept(address, &peerPort);
  if (handle < 0) return;
  LinuxSocket_SetNonBlocking(handle, true);
  LinuxSocket_SetNoDelay(handle);
  auto* client = new qzSocket(handle, m_kind, true);
  client->m_server = this;
  // With a limit of 2, a third connection finds the count at 2 and is refused.
  if (m_clientCount >= m_maxClients) return Refuse(client);
  int32_t index = -1;
  if (m_listener->m_debugger) {
    // A debugger client keeps index -1, which also appears in its log lines.
    client->m_debugger = true;
  } else {
    index = Socket_AllocSlot();
    if (index < 0) return Refuse(client);
    g_SocketTable[index].serverClient = 1;
    g_SocketTable[index].socket = client;
  }
  ++m_clientCount;
  m_clients->Add(client);
  client->GetPeerAddress();
  g_DebugConsole->Output("Client(%d) Connected: %s\n", index, client->m_addressText);
  client->m_port = m_listener->m_port;
  client->m_index = index;
  if (client->m_debugger) client->m_receiveBuffer = new Buffer_Standard(m_bufferSize, BUFFER_KIND_GROW, 1);
  if (m_kind == SOCKET_KIND_WEBSOCKET) {
    // No offer is sent yet: the first packet in this state goes to WebSocketAccept.
    client->m_state = SOCKET_STATE_WS_UPGRADE;
  } else if (!m_raw) {
    // The connect event waits until CheckAnswer accepts the reply, so scripts do not hear of a
    // client that has not logged in.
    client->m_state = SOCKET_STATE_OFFERED;
    SendOffer(client);
  } else {
    // A raw server has no handshake, so the client counts as connected at once.
    client->m_state = SOCKET_STATE_CONNECTED;
    Network_PostConnectEvent(m_index, index, client->m_port, client->m_peerPort, client->m_addressText, true);
  }
  if (client->m_dropRequested) {
    RemoveClient(client);
    if (client->m_debugger) {
      qzServer_DeleteDebuggerClient(client);
    } else {
      Socket_FreeBySocket(client);
    }
  }
}

void qzServer::Disconnect(qzSocket* client) {
  g_DebugConsole->Output("Client(%d) Disconnected: %s\n", client->m_index, client->m_addressText);
  if (client->m_debugger) {
    const NetworkDebuggerHooks& hooks = Network_DebuggerHooks();
    // Breakpoints are cleared before the run continues, so that it is not left to stop on them
    // after the debugger has gone.
    if (hooks.clearBreakpoints) hooks.clearBreakpoints();
    if (hooks.continueRun) hooks.continueRun();
    if (hooks.setConnected) hooks.setConnected(false);
  }
  // State, ports and address are copied because Socket_FreeBySocket deletes the client before the
  // event is posted. The state must also be read before it is set to closed.
  const int32_t state = client->m_state;
  const int32_t port = client->m_port, peerPort = client->m_peerPort;
  char address[SOCKET_ADDRESS_TEXT];
  std::memcpy(address, client->m_addressText, sizeof address);
  RemoveClient(client);
  client->CloseHandle();
  client->m_state = SOCKET_STATE_CLOSED;
  if (client->m_debugger) {
    qzServer_DeleteDebuggerClient(client);
    return;
  }
  const int32_t index = Socket_FreeBySocket(client);
  if (state >= SOCKET_STATE_CONNECTED) Network_PostConnectEvent(m_index, index, port, peerPort, address, false);
}

void qzServer::CheckAnswer(qzSocket* client, const uint8_t* bytes, int64_t length) {
  // The third word is compared with the constant 16, not with the length received. The fourth is
  // not read, so 12 bytes are enough.
  const bool good = length >= 12 && Handshake_GetU32(bytes) == HANDSHAKE_ANSWER_SIG1 &&
                    Handshake_GetU32(bytes + 4) == HANDSHAKE_ANSWER_SIG2 &&
                    Handshake_GetU32(bytes + 8) == HANDSHAKE_ANSWER_SIZE;
  if (!good) {
    g_DebugConsole->Output("ERROR: login failed\n");
    // The deletion is left to ProcessStream, because the client is still being read when this
    // runs.
    client->m_dropRequested = true;
    return;
  }
  uint8_t confirmation[HANDSHAKE_CONFIRM_SIZE];
  Handshake_PutU32(confirmation, HANDSHAKE_CONFIRM_SIG1);
  Handshake_PutU32(confirmation + 4, HANDSHAKE_CONFIRM_SIG2);
  Handshake_PutU32(confirmation + 8, HANDSHAKE_CONFIRM_SIZE);
  if (m_kind == SOCKET_KIND_WEBSOCKET) {
    // A WebSocket client expects frames, so the same 12 bytes are wrapped instead of sent bare.
    client->WriteFrame(confirmation, sizeof confirmation, false);
  } else {
    client->Send(confirmation, sizeof confirmation);
  }
  if (client->m_debugger) {
    const NetworkDebuggerHooks& hooks = Network_DebuggerHooks();
    if (hooks.destroyIPSocket) hooks.destroyIPSocket();
    if (hooks.setConnected) hooks.setConnected(true);
  } else {
    Network_PostConnectEvent(m_index, client->m_index, client->m_port, client->m_peerPort, client->m_addressText,
                             true);
  }
  client->m_state = SOCKET_STATE_CONNECTED;
}

void qzServer::OnClientPacket(qzSocket* client, const uint8_t* bytes, int64_t length) {
  const bool datagrams = !IsStreamKind(m_kind);
  if (client->m_state == SOCKET_STATE_WS_UPGRADE) return WebSocketAccept(client, bytes, length);
  if (client->m_state == SOCKET_STATE_OFFERED && !datagrams) return CheckAnswer(client, bytes, length);
  // Datagrams skip the state checks, since their socket is the listener, which goes through no
  // handshake.
  if (client->m_state != SOCKET_STATE_CONNECTED && !datagrams) return;
  if (client->m_debugger && IsDebuggerPacket(bytes, length)) {
    if (client->m_receiveBuffer) client->m_receiveBuffer->Seek(BUFFER_SEEK_START, 0);
    const NetworkDebuggerHooks& hooks = Network_DebuggerHooks();
    if (hooks.processPacket) hooks.processPacket(client, bytes, length);
    return;
  }
  // A debugger client's packets without the debugger header are reported as ordinary data.
  client->ReportData(length, bytes);
}

void qzServer::ProcessDatagrams() {
  qzSocket* s = m_listener;
  // The zero wait keeps the game step from blocking; the loop goes on while datagrams are queued.
  while (s->m_handle >= 0 && LinuxSocket_WaitReadable(s->m_handle, 0) > 0) {
    const int64_t waiting = s->BytesAvailable();
    // A datagram larger than the block would be cut off on receipt, so the block grows first. From
    // 65536 bytes with 100000 waiting, it goes to 98304 and then 131072.
    while (waiting > m_scratchSize) {
      m_scratch = static_cast<uint8_t*>(QZ_REALLOC(m_scratch, static_cast<size_t>(m_scratchSize) + 32768));
      m_scratchSize += 32768;
    }
    char address[LINUX_SOCKET_ADDRESS_TEXT] = "";
    int port = 0;
    const int64_t n = LinuxSocket_RecvFrom(s->m_handle, m_scratch, m_scratchSize, address, &port);
    if (n <= 0) return;
    // The listener takes on each sender's address and port before the packet is passed on, because
    // the data event reads them from it.
    std::snprintf(s->m_addressText, sizeof s->m_addressText, "%s", address);
    s->m_port = s->m_peerPort = port;
    OnClientPacket(s, m_scratch, n);
  }
}
