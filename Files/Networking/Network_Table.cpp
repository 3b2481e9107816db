// The socket table, its per-step service and the networking events.
#include "Files/Networking/Network_Table.h"

#include <mutex>

#include "Files/Code/RuntimeError.h"
#include "Files/DS/DS_Map.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Networking/Async_Event.h"
#include "Files/Networking/Network_Debugger.h"
#include "Files/Networking/Network_Reliable.h"
#include "Files/Networking/qzServer.h"
#include "Files/Networking/qzSocket.h"
#include "Files/Support/Mutex.h"
#include "Files/Support/Timing.h"

SocketTableEntry g_SocketTable[SOCKET_TABLE_SIZE];
int32_t g_network_connect_timeout = 50000;
bool g_network_async_connect = false;

namespace {

// The mutex is made on first use, exactly once even if several threads arrive together, and is not
// deleted here.
std::once_flag s_socketMutexOnce;
Mutex* s_socketMutex = nullptr;
bool s_winsockStarted = false;
NetworkClock s_clock = nullptr;
NetworkDebuggerHooks s_debuggerHooks;

Mutex* SocketMutex() {
  std::call_once(s_socketMutexOnce, [] { s_socketMutex = new Mutex("SocketMutex"); });
  return s_socketMutex;
}

bool IsStreamRead(int32_t kind) {
  return kind == SOCKET_KIND_TCP || kind == SOCKET_KIND_TCP_LATE || kind == SOCKET_KIND_WEBSOCKET;
}

void ServeEntry(SocketTableEntry& e) {
  if (e.socket) e.socket->Poll();
  if (e.server) e.server->Process();
  qzSocket* s = e.socket;
  // Accepted clients are skipped because their server reads them in ProcessStream, where handshake
  // packets and lost connections are handled.
  if (!s || e.serverClient || !s->m_receiveBlock || s->m_connecting || s->m_handshaking || s->m_handle < 0) return;
  if (IsStreamRead(s->m_kind)) {
    s->ReadPackets(nullptr);
  } else {
    s->ReadRaw();
  }
}

// The address and port an entry's events carry.
const qzSocket* EventSocket(int32_t index) {
  const SocketTableEntry* e = Socket_Entry(index);
  if (!e) return nullptr;
  if (e->socket) return e->socket;
  return e->server ? e->server->m_listener : nullptr;
}

// A negative buffer index means that the event carries no buffer.
void PostMap(int32_t count, const DSMapPair* pairs, int32_t buffer) {
  const int32_t map = DSMap_CreateFromPairs(count, pairs);
  if (buffer >= 0) {
    AsyncEvent_PostWithBuffer(map, buffer, EV_WEB_NETWORKING);
  } else {
    AsyncEvent_Post(map, EV_WEB_NETWORKING);
  }
}

}  // namespace

void Socket_Lock() { SocketMutex()->Lock(); }
void Socket_Unlock() { SocketMutex()->Unlock(); }

int32_t Socket_AllocSlot() {
  SocketLockScope lock;
  for (int32_t i = 0; i < SOCKET_TABLE_SIZE; ++i) {
    SocketTableEntry& e = g_SocketTable[i];
    if (e.inUse) continue;
    // The whole entry is overwritten, so no pointer or serverClient mark survives from an earlier
    // use. The caller still has to store its socket or server.
    e = SocketTableEntry{1, 0, nullptr, nullptr};
    return i;
  }
  return -1;
}

SocketTableEntry* Socket_Entry(int32_t index) {
  if (index < 0 || index >= SOCKET_TABLE_SIZE || !g_SocketTable[index].inUse) return nullptr;
  return &g_SocketTable[index];
}

qzSocket* Socket_EntrySocket(int32_t index) {
  SocketTableEntry* e = Socket_Entry(index);
  if (!e) return nullptr;
  if (e->socket) return e->socket;
  return e->server ? e->server->m_listener : nullptr;
}

// Deletes the objects, so pointers to the socket, the server or its clients are dead afterwards.
// An index that is not in use is ignored.
void FreeSocket(int32_t index) {
  if (index < 0 || index >= SOCKET_TABLE_SIZE) {
    g_DebugConsole->Output("FreeSocket: Specified socket %d invalid\n", index);
    return;
  }
  SocketLockScope lock;
  SocketTableEntry& e = g_SocketTable[index];
  if (!e.inUse) return;
  // Cleared before the teardown, so that Socket_Entry already answers null for this index and a
  // nested FreeSocket returns at once.
  e.inUse = 0;
  e.serverClient = 0;
  if (qzServer* server = e.server) {
    for (SocketTableEntry& c : g_SocketTable) {
      // RemoveClient doubles as the ownership test: it succeeds only for sockets in this server's
      // set, so clients of other servers stay. It needs that set, which Stop deletes, so this loop
      // runs first.
      if (!c.serverClient || !c.socket || !server->RemoveClient(c.socket)) continue;
      Reliable_DropSocket(static_cast<int32_t>(&c - g_SocketTable));
      qzSocket* client = c.socket;
      c = SocketTableEntry{};
      delete client;
    }
    server->Stop();
    delete server;
  }
  if (qzSocket* socket = e.socket) {
    // Any server still holding the socket must forget it before the delete, or its next pass would
    // use a dead pointer. This also precedes CloseHandle, since ClientSet::Remove looks the handle
    // up through the socket.
    for (SocketTableEntry& s : g_SocketTable)
      if (s.server) s.server->RemoveClient(socket);
    socket->CloseHandle();
    socket->m_state = SOCKET_STATE_CLOSED;
    delete socket;
  }
  Reliable_DropSocket(index);
  e.socket = nullptr;
  e.server = nullptr;
}

// The returned index is already free again; Disconnect uses it just as the number to report in its
// event.
int32_t Socket_FreeBySocket(qzSocket* socket) {
  SocketLockScope lock;
  for (int32_t i = 0; i < SOCKET_TABLE_SIZE; ++i) {
    if (!g_SocketTable[i].inUse || g_SocketTable[i].socket != socket) continue;
    FreeSocket(i);
    return i;
  }
  return -1;
}

void Network_Step() {
  {
    SocketLockScope lock;
    for (SocketTableEntry& e : g_SocketTable)
      if (e.inUse) ServeEntry(e);
    // Runs after the reads, so ids that arrived in this step can be acknowledged in it.
    Reliable_Step();
  }
}

// Plain sockets are not read and reliable packets are not resent here; both wait for Network_Step.
void Network_ServiceBlocking() {
  SocketLockScope lock;
  for (SocketTableEntry& e : g_SocketTable)
    if (e.inUse && e.server) e.server->Process();
}

void Network_FreeAll() {
  SocketLockScope lock;
  // Freeing a server also empties its clients' entries, so the loop later meets those as free
  // slots and passes over them.
  for (int32_t i = 0; i < SOCKET_TABLE_SIZE; ++i) FreeSocket(i);
  Reliable_FreeAll();
}

void Network_InitWinsock() { s_winsockStarted = true; }

void Network_PostConnectEvent(int32_t server, int32_t client, int32_t port, int32_t otherPort, const char* address,
                              bool connected) {
  const DSMapPair pairs[] = {
      {"type", connected ? 1.0 : 2.0, nullptr}, {"id", double(server), nullptr},
      {"socket", double(client), nullptr},      {"port", double(port), nullptr},
      {"other_port", double(otherPort), nullptr}, {"ip", 0, address ? address : ""},
  };
  PostMap(int32_t(sizeof pairs / sizeof pairs[0]), pairs, -1);
}

void Network_PostDataEvent(int32_t socket, int32_t buffer, int32_t size) {
  SocketLockScope lock;
  // For a datagram server this is the listening socket, into which ProcessDatagrams has just
  // written the sender's address and port, so the event names the sender.
  const qzSocket* s = EventSocket(socket);
  const DSMapPair pairs[] = {
      {"type", 3, nullptr},
      {"id", double(socket), nullptr},
      {"buffer", double(buffer), nullptr},
      {"size", double(size), nullptr},
      {"ip", 0, s ? s->m_addressText : ""},
      {"port", s ? double(s->m_port) : 0.0, nullptr},
  };
  PostMap(int32_t(sizeof pairs / sizeof pairs[0]), pairs, buffer);
}

// The same index goes out under both "socket" and "id".
void Network_PostConnectResultEvent(int32_t socket, bool succeeded) {
  SocketLockScope lock;
  const qzSocket* s = EventSocket(socket);
  const DSMapPair pairs[] = {
      {"type", 4, nullptr},
      {"socket", double(socket), nullptr},
      {"id", double(socket), nullptr},
      {"succeeded", succeeded ? 1.0 : 0.0, nullptr},
      {"ip", 0, s ? s->m_addressText : ""},
      {"port", s ? double(s->m_port) : 0.0, nullptr},
  };
  PostMap(int32_t(sizeof pairs / sizeof pairs[0]), pairs, -1);
}

int32_t Network_CreateServer(int32_t kind, int32_t port, int32_t maxClients, bool raw) {
  return Network_CreateServerOn(kind, port, maxClients, raw, 0);
}

int32_t Network_CreateServerOn(int32_t kind, int32_t port, int32_t maxClients, bool raw, uint32_t address) {
  SocketLockScope lock;
  Network_InitWinsock();
  // Accepts 1 to 1014 clients: 1014 passes and 1015 is refused.
  if (maxClients >= SERVER_MAX_CLIENTS + 1) {
    RuntimeError_Show("Maximum number of clients for server must be less than %d on this platform",
                      SERVER_MAX_CLIENTS);
    return -1;
  }
  if (maxClients < 1) {
    RuntimeError_Show("%s", "Maximum number of clients for server cannot be less than 1");
    return -1;
  }
  if (kind == SOCKET_KIND_BLUETOOTH) {
    RuntimeError_Show("%s", "Error: Bluetooth not yet implemented");
    return -1;
  }
  // The slot is taken before the server starts, so a failed start has to give it back below.
  const int32_t index = Socket_AllocSlot();
  if (index < 0) {
    RuntimeError_Show("%s", "Cannot allocate anymore sockets");
    return -1;
  }
  auto* server = new qzServer(raw);
  SocketTableEntry& e = g_SocketTable[index];
  e.server = server;
  if (server->Start(kind, port, maxClients, false, address) != 0) {
    delete server;
    e.server = nullptr;
    e.inUse = 0;
    e.serverClient = 0;
    return -1;
  }
  // Must follow Start, which creates the listening socket that also receives the index.
  server->SetSlot(index);
  return index;
}

int32_t Network_ServerPort(int32_t index) {
  SocketLockScope lock;
  SocketTableEntry* e = Socket_Entry(index);
  if (!e || !e->server || !e->server->m_listener) return -1;
  return e->server->m_listener->m_port;
}

NetworkClock Network_SetClock(NetworkClock clock) {
  const NetworkClock previous = s_clock;
  s_clock = clock;
  return previous;
}

int64_t Network_Now() { return s_clock ? s_clock() : Timing_GetMicroseconds(); }

NetworkDebuggerHooks Network_SetDebuggerHooks(const NetworkDebuggerHooks* hooks) {
  const NetworkDebuggerHooks previous = s_debuggerHooks;
  // The hooks are copied, so the caller's record need not outlive the call. Null restores empty
  // hooks, which is why callers test each pointer before using it.
  s_debuggerHooks = hooks ? *hooks : NetworkDebuggerHooks{};
  return previous;
}

// Refers to the live record, so a later install shows through a reference already held.
const NetworkDebuggerHooks& Network_DebuggerHooks() { return s_debuggerHooks; }
