// The socket table: the 1,024 socket and server indexes that scripts hold,
// under the re-entrant "SocketMutex" (taken before "HttpMutex" and
// "DsMutex"); the per-step service that reads every socket and server; the
// networking events (68) that socket activity posts; the process-wide
// network settings and the clock the networking code measures time by.
#pragma once

#include <cstdint>

class Mutex;
class qzServer;
class qzSocket;

inline constexpr int32_t SOCKET_TABLE_SIZE = 1024;
inline constexpr int32_t SERVER_MAX_CLIENTS = 1014;
inline constexpr int32_t EV_WEB_NETWORKING = 68;

struct SocketTableEntry {
  uint8_t inUse = 0;
  uint8_t serverClient = 0;  // a socket a server of the table accepted
  qzSocket* socket = nullptr;
  qzServer* server = nullptr;
};

extern SocketTableEntry g_SocketTable[SOCKET_TABLE_SIZE];

// Settings: the limit of a connect and of each handshake step, and whether
// connects return at once and finish in later steps.
extern int32_t g_network_connect_timeout;
extern bool g_network_async_connect;

void Socket_Lock();
void Socket_Unlock();
class SocketLockScope {
 public:
  SocketLockScope() { Socket_Lock(); }
  ~SocketLockScope() { Socket_Unlock(); }
  SocketLockScope(const SocketLockScope&) = delete;
  SocketLockScope& operator=(const SocketLockScope&) = delete;
};

// The lowest free index, taken; -1 when all are in use.
int32_t Socket_AllocSlot();
// Frees the entry with its socket or server (a server's clients too); a
// negative index or one past the table writes the refusal line.
void FreeSocket(int32_t index);
// Frees the entry holding the socket; -1 when none does.
int32_t Socket_FreeBySocket(qzSocket* socket);
// The entry of an index in use, or null.
SocketTableEntry* Socket_Entry(int32_t index);
// The socket an entry sends on: its own, or its server's listening socket.
qzSocket* Socket_EntrySocket(int32_t index);

// Once per game step, after the begin-step events.
void Network_Step();
// While a synchronous read waits: every server of the table is served.
void Network_ServiceBlocking();
// At shutdown: every entry goes, with the reliable-UDP records.
void Network_FreeAll();
void Network_InitWinsock();

// The networking events; each builds its map, then posts it.
void Network_PostConnectEvent(int32_t server, int32_t client, int32_t port, int32_t otherPort, const char* address,
                              bool connected);
void Network_PostDataEvent(int32_t socket, int32_t buffer, int32_t size);
void Network_PostConnectResultEvent(int32_t socket, bool succeeded);

// network_create_server and network_create_server_raw: the new index or -1.
int32_t Network_CreateServer(int32_t kind, int32_t port, int32_t maxClients, bool raw);
// The same server bound to one local address (network byte order; 0 is
// every address), with address reuse set before the first bind so a port
// that a closed server left in TIME_WAIT opens at once. Native callers only
// (the jam client's loopback server).
int32_t Network_CreateServerOn(int32_t kind, int32_t port, int32_t maxClients, bool raw, uint32_t address);
// The port a server of the table listens on (the system's choice for port
// 0), or -1 when the index holds no server.
int32_t Network_ServerPort(int32_t index);

// Microseconds by which time-outs, resends and acknowledgements are
// measured; tests install their own clock (null: the runner's clock).
using NetworkClock = int64_t (*)();
NetworkClock Network_SetClock(NetworkClock clock);
int64_t Network_Now();
