// A listening socket of the socket table or of the debugger link. Each step
// (and while a synchronous read waits) the server accepts TCP clients,
// gives each a table entry, runs the server side of the handshake or the
// WebSocket upgrade, reads client data, and posts connects, disconnects and
// data as networking events; a UDP server reads datagrams on its one
// socket. Used under "SocketMutex".
#pragma once

#include <cstdint>

#include "Files/Networking/Network_Table.h"

class qzSocket;

// The sockets a server serves: its listening socket and every client.
struct ClientSet {
  int32_t capacity = SOCKET_TABLE_SIZE;
  int32_t handleCount = 0;
  int handles[SOCKET_TABLE_SIZE] = {};
  qzSocket* sockets[SOCKET_TABLE_SIZE] = {};

  void Add(qzSocket* socket);
  bool Remove(qzSocket* socket);
};

inline constexpr int32_t SERVER_SCRATCH_BLOCK = 65536;
inline constexpr char WEBSOCKET_GUID[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
// The Sec-WebSocket-Accept value of a client's key (28 characters and a NUL).
void WebSocket_AcceptKey(const char* key, char out[29]);
inline constexpr int32_t SERVER_BUFFER_SIZE = 131072;

// Deletes a debugger client with its reply buffer.
void qzServer_DeleteDebuggerClient(qzSocket* client);

class qzServer {
 public:
  explicit qzServer(bool raw);
  ~qzServer();
  qzServer(const qzServer&) = delete;
  qzServer& operator=(const qzServer&) = delete;

  // address: the local address to listen on (network byte order; 0 every one).
  int Start(int32_t kind, int32_t port, int32_t maxClients, bool debugger, uint32_t address = 0);
  void SetSlot(int32_t index);
  void Stop();
  bool RemoveClient(qzSocket* socket);
  void Process();
  void OnClientPacket(qzSocket* client, const uint8_t* bytes, int64_t length);
  void WebSocketAccept(qzSocket* client, const uint8_t* bytes, int64_t length);
  // Whether the socket is one this server serves.
  bool Holds(const qzSocket* socket) const;

  qzSocket* m_listener = nullptr;
  ClientSet* m_clients = nullptr;
  ClientSet* m_work = nullptr;
  uint8_t* m_scratch = nullptr;
  int32_t m_scratchSize = 0;
  int32_t m_bufferSize = SERVER_BUFFER_SIZE;
  int32_t m_index = -1;
  bool m_raw = false;
  int32_t m_kind = 0;
  int32_t m_maxClients = SERVER_MAX_CLIENTS;
  int32_t m_clientCount = 0;

 private:
  void ProcessStream();
  void ProcessDatagrams();
  void AcceptClient();
  void Refuse(qzSocket* client);
  void Disconnect(qzSocket* client);
  void CheckAnswer(qzSocket* client, const uint8_t* bytes, int64_t length);
  void FailUpgrade(qzSocket* client, const char* reason, const uint8_t* bytes, int64_t length);
  void SendOffer(qzSocket* client);
};
