// The network builtins: sockets and servers by their table index, connects,
// sends, name resolution and the network settings.
#include "Files/Function/Function_Network.h"

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/Networking/Network_Reliable.h"
#include "Files/Networking/Network_Table.h"
#include "Files/Networking/qzServer.h"
#include "Files/Networking/qzSocket.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// Turns script arguments into operations on the shared socket table, where a script knows a socket
// or server only by its index. Code here that looks up an entry does so under SocketLockScope and
// keeps the lock until its work on the socket is done, so no other holder of the lock can change
// the entry in between. Framed and raw variants share a helper and differ by one flag. The
// builtins that create a socket store -1 first and the index only once the socket is ready.
void SetReal(RValue& result, double d) { RValue_SetReal(&result, d); }

// A new socket of the kind in the lowest free entry, with its receive
// block; -1 (with the error) when none is free or the kind is refused.
int32_t CreateSocketEntry(int32_t kind) {
  // Refused before a slot is taken, so no entry has to be given back. Both callers already hold
  // the socket lock, which covers the search for a free slot and the store into it.
  if (kind == SOCKET_KIND_BLUETOOTH) {
    RuntimeError_Show("%s", "Error: Bluetooth not yet implemented");
    return -1;
  }
  const int32_t index = Socket_AllocSlot();
  if (index < 0) {
    RuntimeError_Show("%s", "Cannot allocate any more sockets");
    return -1;
  }
  auto* socket = new qzSocket(kind);
  // The socket gets its own index and its receive block before the table points to it.
  socket->m_index = index;
  socket->AllocReceiveBuffer(SOCKET_SCRIPT_RECEIVE_BLOCK);
  g_SocketTable[index].socket = socket;
  return index;
}

QZ_BUILTIN(F_network_create_socket) {
  SetReal(result, -1);
  const int32_t kind = Arg_GetInt32(args, 0);
  SocketLockScope lock;
  Network_InitWinsock();
  const int32_t index = CreateSocketEntry(kind);
  if (index < 0) return;
  qzSocket* s = g_SocketTable[index].socket;
  // These kinds ask for their system handle at once; a socket of another kind leaves here without
  // that request.
  if (kind == SOCKET_KIND_UDP || kind == SOCKET_KIND_STREAM_DATAGRAM_A || kind == SOCKET_KIND_STREAM_DATAGRAM_B)
    s->CreateHandle();
  SetReal(result, index);
}

QZ_BUILTIN(F_network_create_socket_ext) {
  SetReal(result, -1);
  const int32_t kind = Arg_GetInt32(args, 0);
  const int32_t port = Arg_GetInt32(args, 1);
  SocketLockScope lock;
  Network_InitWinsock();
  const int32_t index = CreateSocketEntry(kind);
  if (index < 0) return;
  qzSocket* s = g_SocketTable[index].socket;
  s->CreateHandle();
  // A SOCKET_KIND_TCP_LATE socket skips the bind, so its port argument has no effect here. For
  // other kinds a failed bind gives the entry back and the result stays -1.
  if (kind != SOCKET_KIND_TCP_LATE && s->Bind(port) != 0) {
    FreeSocket(index);
    return;
  }
  SetReal(result, index);
}

QZ_BUILTIN(F_network_create_server) {
  SetReal(result, Network_CreateServer(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), false));
}

QZ_BUILTIN(F_network_create_server_raw) {
  SetReal(result, Network_CreateServer(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), true));
}

// The socket entry of a connect builtin, or null after "Illegal socket index".
qzSocket* ConnectSocket(int32_t index) {
  SocketTableEntry* e = Socket_Entry(index);
  // An entry marked serverClient is turned away even when it holds a socket, just like an empty or
  // unknown one.
  if (!e || !e->socket || e->serverClient) {
    RuntimeError_Show("%s", "Illegal socket index");
    return nullptr;
  }
  return e->socket;
}

int Connect(const RValue* args, bool framed) {
  const int32_t index = Arg_GetInt32(args, 0);
  const char* host = Arg_GetString(args, 1);
  const int32_t port = Arg_GetInt32(args, 2);
  SocketLockScope lock;
  qzSocket* s = ConnectSocket(index);
  if (!s) return -1;
  // A WebSocket goes through ConnectWrap even for a raw connect, and the flag tells the two apart
  // there. Other kinds use ConnectWrap only when framed.
  if (framed || s->m_kind == SOCKET_KIND_WEBSOCKET) return s->ConnectWrap(host, port, framed);
  return s->Connect(host, port);
}

QZ_BUILTIN(F_network_connect) { SetReal(result, Connect(args, true)); }
QZ_BUILTIN(F_network_connect_raw) { SetReal(result, Connect(args, false)); }
// The async forms answer with the socket's index instead of the value Connect returned: for socket
// 3, a connect that did not fail gives 3 and a failed one gives -1.
QZ_BUILTIN(F_network_connect_async) { SetReal(result, Connect(args, true) >= 0 ? Arg_GetInt32(args, 0) : -1); }
QZ_BUILTIN(F_network_connect_raw_async) { SetReal(result, Connect(args, false) >= 0 ? Arg_GetInt32(args, 0) : -1); }

// The first size bytes of the buffer (never past its end), or -1.
int64_t Send(const RValue* args, bool framed) {
  const int32_t index = Arg_GetInt32(args, 0);
  const int32_t buffer = Arg_GetInt32(args, 1);
  int64_t size = Arg_GetInt32(args, 2);
  SocketLockScope lock;
  qzSocket* s = Socket_EntrySocket(index);
  IBuffer* b = Buffer_Get(buffer);
  if (!s || !b || size < 0) return -1;
  // A request for 500 bytes of a 100-byte buffer sends 100. Negative sizes have already been
  // refused.
  if (size > b->Size()) size = b->Size();
  // WriteFrame serves both variants of a WebSocket send, so this test has to come before the
  // choice between WritePacket and Send.
  if (s->m_kind == SOCKET_KIND_WEBSOCKET) return s->WriteFrame(b->Data(), size, framed);
  return framed ? s->WritePacket(b->Data(), size) : s->Send(b->Data(), size);
}

QZ_BUILTIN(F_network_send_packet) { SetReal(result, double(Send(args, true))); }
QZ_BUILTIN(F_network_send_raw) { SetReal(result, double(Send(args, false))); }

QZ_BUILTIN(F_network_send_broadcast) {
  SetReal(result, -1);
  const int32_t index = Arg_GetInt32(args, 0);
  const int32_t port = Arg_GetInt32(args, 1);
  const int32_t buffer = Arg_GetInt32(args, 2);
  int64_t size = Arg_GetInt32(args, 3);
  IBuffer* b = Buffer_Get(buffer);
  // A bad buffer id is shown as an error, while an unknown socket or a negative size further down
  // just leaves -1.
  if (!b) {
    RuntimeError_Show("%s", "Illegal Buffer ID");
    return;
  }
  SocketLockScope lock;
  qzSocket* s = Socket_EntrySocket(index);
  if (!s || size < 0) return;
  if (size > b->Size()) size = b->Size();
  const int64_t r = s->SendBroadcast(port, b->Data(), size);
  // Success gives the clamped byte count, not the value SendBroadcast returned. A negative value
  // is passed through unchanged.
  SetReal(result, double(r < 0 ? r : size));
}

QZ_BUILTIN(F_network_send_udp) {
  SetReal(result, Network_SendUDP(Arg_GetInt32(args, 0), Arg_GetString(args, 1), Arg_GetInt32(args, 2),
                                  Arg_GetInt32(args, 3), Arg_GetInt32(args, 4), true));
}

QZ_BUILTIN(F_network_send_udp_raw) {
  SetReal(result, Network_SendUDP(Arg_GetInt32(args, 0), Arg_GetString(args, 1), Arg_GetInt32(args, 2),
                                  Arg_GetInt32(args, 3), Arg_GetInt32(args, 4), false));
}

QZ_BUILTIN(F_network_resolve) {
  const char* host = Arg_GetString(args, 0);
  {
    // The lock covers only the start of Winsock. The lookup runs after it is released, because
    // name resolution can block and would hold up other users of the socket table.
    SocketLockScope lock;
    Network_InitWinsock();
  }
  char* text = qzSocket_ResolveToText(host);
  // A failed lookup gives an empty string. The text is freed only after the result has been built
  // from it.
  RValue_SetString(&result, text ? text : "");
  QZ_FREE(text);
}

QZ_BUILTIN(F_network_destroy) { FreeSocket(Arg_GetInt32(args, 0)); }

QZ_BUILTIN(F_network_set_timeout) {
  // Stays 0 when the index names no socket.
  SetReal(result, 0);
  const int32_t index = Arg_GetInt32(args, 0);
  const int32_t receiveMs = Arg_GetInt32(args, 1);
  const int32_t sendMs = Arg_GetInt32(args, 2);
  SocketLockScope lock;
  if (qzSocket* s = Socket_EntrySocket(index)) SetReal(result, s->SetTimeouts(receiveMs, sendMs));
}

// Reliable mode on or off for a socket entry (a server refuses).
void SetReliable(int32_t index, bool on) {
  // The caller holds the socket lock. An unknown index is ignored without a message, while a
  // server entry shows an error and keeps its state.
  SocketTableEntry* e = Socket_Entry(index);
  if (!e) return;
  if (e->server) {
    RuntimeError_Show("%s", on ? "unable to enable reliable UDP on a server it must be a socket"
                               : "unable to disable reliable UDP on a server it must be a socket");
    return;
  }
  if (e->socket) e->socket->m_reliable = on;
}

QZ_BUILTIN(F_network_set_config) {
  SetReal(result, 0);
  const int32_t parameter = Arg_GetInt32(args, 0);
  SocketLockScope lock;
  // Parameters 0 and 1 set globals, while 2, 3 and 4 take a socket index as their second argument.
  // The result stays 0 except for 4, which gives the socket's answer, and for an unknown
  // parameter, which gives -1.
  switch (parameter) {
    case 0:
      g_network_connect_timeout = Arg_GetInt32(args, 1);
      break;
    case 1:
      g_network_async_connect = Arg_GetBool(args, 1);
      break;
    case 2:
    case 3:
      // Both parameters share this branch: 2 turns reliable mode on and 3 turns it off.
      SetReliable(Arg_GetInt32(args, 1), parameter == 2);
      break;
    case 4:
      if (qzSocket* s = Socket_EntrySocket(Arg_GetInt32(args, 1))) SetReal(result, s->AvoidTimeWait());
      break;
    default:
      RuntimeError_Show("%s", "network_set_config : unknown parameter");
      SetReal(result, -1);
  }
}

// The functions above read their arguments by position and do not look at argc, so the count in a
// row has to cover the highest position read. F_network_send_udp reads up to args[4], and its row
// says 5.
const CBuiltinDef kNetwork[] = {
    {"network_create_socket", F_network_create_socket, 1},
    {"network_create_socket_ext", F_network_create_socket_ext, 2},
    {"network_create_server", F_network_create_server, 3},
    {"network_create_server_raw", F_network_create_server_raw, 3},
    {"network_connect", F_network_connect, 3},
    {"network_connect_raw", F_network_connect_raw, 3},
    {"network_connect_async", F_network_connect_async, 3},
    {"network_connect_raw_async", F_network_connect_raw_async, 3},
    {"network_send_packet", F_network_send_packet, 3},
    {"network_send_raw", F_network_send_raw, 3},
    {"network_send_broadcast", F_network_send_broadcast, 4},
    {"network_send_udp", F_network_send_udp, 5},
    {"network_send_udp_raw", F_network_send_udp_raw, 5},
    {"network_resolve", F_network_resolve, 1},
    {"network_destroy", F_network_destroy, 1},
    {"network_set_timeout", F_network_set_timeout, 3},
    {"network_set_config", F_network_set_config, 2},
};

}  // namespace

void InitNetworkingFunctions() {
  Network_FreeAll();
  Function_AddTable(kNetwork);
}
