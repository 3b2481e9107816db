/*
 * Keeps two lists behind the UDP sends: packets awaiting acknowledgement, oldest send first, and
 * peers with the ids received from them. Network_SendUDP wraps a payload, sends it and adds it to
 * the first list. Reliable_OnPacket checks an arrival, records its id through Reliable_Receive and
 * releases the packets that an acknowledgement names. Reliable_Step sends acknowledgements that
 * are due and repeats old packets. The lists and the id counter have no lock of their own, so
 * callers must hold the socket lock.
 */
#include "Files/Networking/Network_Reliable.h"

#include <cstring>

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Text.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Networking/Network_Handshake.h"
#include "Files/Networking/Network_Table.h"
#include "Files/Networking/qzSocket.h"
#include "Files/Support/CRC32.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// A reliable packet not yet acknowledged, in order of its last send.
struct CResend {
  CResend* prev;
  CResend* next;
  uint32_t id;
  // Owned by the record, as is the address copy; Release frees both.
  int32_t buffer;
  char* address;
  int32_t port;
  int32_t socket;
  int64_t lastSend;
};

// A peer reliable packets came from: the last ids it sent, and from head
// up to tail the ones not yet acknowledged. A slot holds an id only once
// one was stored there.
struct CPeer {
  CPeer* next;
  char* address;
  int32_t port;
  int32_t socket;
  // One slot stays unused, because head equal to tail means that nothing waits.
  uint32_t ring[RELIABLE_RING];
  bool filled[RELIABLE_RING];
  uint8_t head;
  uint8_t tail;
  int64_t lastAck;
};

CResend* s_oldest = nullptr;
CResend* s_newest = nullptr;
CPeer* s_peers = nullptr;
// One counter numbers data and acknowledgement packets for every socket and peer, so an
// acknowledged id finds its record without comparing addresses.
uint32_t s_counter = 0;

// Adding at the newest end keeps the list sorted by lastSend, which lets Reliable_Step stop at the
// first packet not yet due.
void Append(CResend* r) {
  r->next = nullptr;
  r->prev = s_newest;
  if (s_newest) {
    s_newest->next = r;
  } else {
    s_oldest = r;
  }
  s_newest = r;
}

void Unlink(CResend* r) {
  (r->prev ? r->prev->next : s_oldest) = r->next;
  (r->next ? r->next->prev : s_newest) = r->prev;
  r->prev = r->next = nullptr;
}

void Release(CResend* r) {
  Unlink(r);
  Buffer_Free(r->buffer);
  QZ_FREE(r->address);
  delete r;
}

void FreePeer(CPeer* p) {
  QZ_FREE(p->address);
  delete p;
}

// A packet buffer {checksum, type, id, body}, checksummed.
int32_t MakePacket(uint32_t type, uint32_t id, const uint8_t* body, int64_t bodyLength) {
  const int32_t buffer = Buffer_Create(static_cast<int32_t>(12 + bodyLength), BUFFER_KIND_FAST, 1);
  IBuffer* b = Buffer_Get(buffer);
  if (!b) return -1;
  uint8_t* p = b->Data();
  Handshake_PutU32(p + 4, type);
  Handshake_PutU32(p + 8, id);
  if (bodyLength > 0) std::memcpy(p + 12, body, static_cast<size_t>(bodyLength));
  // The checksum covers type, id and body, so it is written after them. A 5-byte body makes a
  // 17-byte packet with bytes 4 to 16 summed.
  Handshake_PutU32(p, CRC32_Compute(p + 4, static_cast<int>(8 + bodyLength)));
  b->RaiseUsedSize(12 + bodyLength);
  return buffer;
}

double SendRaw(int32_t socket, const char* host, int32_t port, int32_t buffer, int32_t size) {
  IBuffer* b = Buffer_Get(buffer);
  if (!b) return -1;
  return Network_SendUDP(socket, host, port, buffer, size < 0 ? b->UsedSize() : size, false);
}

// Takes over the buffer. The packet is recorded even if its first send failed, so Reliable_Step
// tries it again.
void TrackSent(int32_t socket, const char* host, int32_t port, int32_t buffer, uint32_t id) {
  Append(new CResend{nullptr, nullptr, id, buffer, String_Duplicate(host ? host : ""), port, socket, Network_Now()});
}

// The added ring size keeps the difference positive after a wrap: head 250 and tail 3 give (3 -
// 250 + 255) % 255 = 8.
int Waiting(const CPeer* p) { return (p->tail - p->head + RELIABLE_RING) % RELIABLE_RING; }

void SendAcks(CPeer* p) {
  const int n = Waiting(p);
  if (n == 0) return;
  uint8_t ids[RELIABLE_RING * 4];
  for (int i = 0; i < n; ++i) Handshake_PutU32(ids + 4 * i, p->ring[(p->head + i) % RELIABLE_RING]);
  const uint32_t number = s_counter++;
  const int32_t buffer = MakePacket(RELIABLE_ACKS, number, ids, 4 * n);
  if (buffer >= 0) {
    SendRaw(p->socket, p->address, p->port, buffer, -1);
    // An acknowledgement packet is tracked like data and resent until the peer acknowledges it in
    // turn.
    TrackSent(p->socket, p->address, p->port, buffer, number);
  }
  // Only head moves; the ids stay in their slots so that later repeats are still recognised.
  p->head = p->tail;
  p->lastAck = Network_Now();
}

CPeer* FindPeer(int32_t socket, const char* address, int32_t port) {
  for (CPeer* p = s_peers; p; p = p->next)
    if (p->socket == socket && p->port == port && std::strcmp(p->address, address) == 0) return p;
  return nullptr;
}

}  // namespace

double Network_SendUDP(int32_t socket, const char* host, int32_t port, int32_t buffer, int32_t size, bool framed) {
  SocketLockScope lock;
  SocketTableEntry* e = Socket_Entry(socket);
  IBuffer* b = Buffer_Get(buffer);
  if (!e || !b || size < 0) return -1;
  // Never past the buffer's bytes.
  if (size > b->Size()) size = b->Size();
  qzSocket* s = Socket_EntrySocket(socket);
  if (!s) return -1;
  if (!framed) return double(s->WriteRawTo(host, port, b->Data(), size, false));
  if (e->server || !s->m_reliable) return double(s->WriteRawTo(host, port, b->Data(), size, true));
  const uint32_t id = s_counter++;
  const int32_t packet = MakePacket(RELIABLE_DATA, id, b->Data(), size);
  if (packet < 0) return -1;
  const double sent = SendRaw(socket, host, port, packet, -1);
  TrackSent(socket, host, port, packet, id);
  // The caller hears payload bytes: 17 sent bytes are reported as 5. A count of 0 to 12 carried no
  // payload and becomes -4.
  if (sent > 12) return sent - 12;
  return sent < 0 ? sent : -4;
}

int64_t Reliable_OnPacket(int32_t socket, const uint8_t* bytes, int64_t length, const char* address, int32_t port) {
  if (length < 8) return -1;
  if (Handshake_GetU32(bytes) != CRC32_Compute(bytes + 4, static_cast<int>(length - 4))) {
    g_DebugConsole->Output("RELY: crc on incoming packet from %s:%d does not match, discarding!\n", address, port);
    return -1;
  }
  const uint32_t type = Handshake_GetU32(bytes + 4) & 0xFF;
  // A plain packet has no id, so its payload starts at 8 and it is neither checked for repeats nor
  // acknowledged.
  if (type == RELIABLE_PLAIN) return 8;
  if (type != RELIABLE_DATA && type != RELIABLE_ACKS) {
    g_DebugConsole->Output("RELY: malformed packet from %s:%d (unknown type).  discarding!\n", address, port);
    return -1;
  }
  if (length < 12) return -1;
  const uint32_t id = Handshake_GetU32(bytes + 8);
  if (type == RELIABLE_DATA) return Reliable_Receive(socket, address, port, id) ? 12 : -1;
  if (!Reliable_Receive(socket, address, port, id)) return -1;
  // A trailing partial id is ignored: 22 bytes hold ids at 12 and 16, and 20 + 4 exceeds 22.
  for (int64_t at = 12; at + 4 <= length; at += 4) {
    const uint32_t acked = Handshake_GetU32(bytes + at);
    for (CResend* r = s_oldest; r; r = r->next) {
      if (r->id != acked) continue;
      Release(r);
      break;
    }
  }
  return -1;
}

bool Reliable_Receive(int32_t socket, const char* address, int32_t port, uint32_t id) {
  CPeer* p = FindPeer(socket, address, port);
  if (!p) {
    p = new CPeer{};
    p->address = String_Duplicate(address);
    p->port = port;
    p->socket = socket;
    p->lastAck = Network_Now();
    CPeer** end = &s_peers;
    while (*end) end = &(*end)->next;
    *end = p;
  } else {
    for (int i = 0; i < RELIABLE_RING; ++i) {
      // The filled test is needed because 0 is a valid id and would match an untouched, zeroed
      // slot.
      if (!p->filled[i] || p->ring[i] != id) continue;
      g_DebugConsole->Output("Already received packet %d from %s:%d\n", static_cast<int>(id), address, port);
      return false;
    }
  }
  p->ring[p->tail] = id;
  p->filled[p->tail] = true;
  p->tail = static_cast<uint8_t>((p->tail + 1) % RELIABLE_RING);
  // Sending at 254 empties the queue before tail can reach head, where a full ring would count as
  // empty.
  if (Waiting(p) == RELIABLE_RING - 1) SendAcks(p);
  return true;
}

void Reliable_Step() {
  SocketLockScope lock;
  const int64_t now = Network_Now();
  for (CPeer* p = s_peers; p; p = p->next)
    if (now - p->lastAck > RELIABLE_ACK_INTERVAL_US) SendAcks(p);
  // A repeated packet gets this step's time and moves to the end, so the loop handles it once. A
  // packet whose repeat fails is dropped for good.
  while (s_oldest && now - s_oldest->lastSend > RELIABLE_RESEND_US) {
    CResend* r = s_oldest;
    IBuffer* b = Buffer_Get(r->buffer);
    const double sent = b ? Network_SendUDP(r->socket, r->address, r->port, r->buffer, b->UsedSize(), false) : -1;
    if (sent < 0) {
      Release(r);
      continue;
    }
    Unlink(r);
    r->lastSend = now;
    Append(r);
  }
}

void Reliable_DropSocket(int32_t socket) {
  for (CResend* r = s_oldest; r;) {
    CResend* next = r->next;
    if (r->socket == socket) Release(r);
    r = next;
  }
  for (CPeer** link = &s_peers; *link;) {
    CPeer* p = *link;
    if (p->socket != socket) {
      link = &p->next;
      continue;
    }
    *link = p->next;
    FreePeer(p);
  }
}

void Reliable_FreeAll() {
  while (s_oldest) Release(s_oldest);
  while (CPeer* p = s_peers) {
    s_peers = p->next;
    FreePeer(p);
  }
  s_counter = 0;
}

int Reliable_PendingCount() {
  int n = 0;
  for (CResend* r = s_oldest; r; r = r->next) ++n;
  return n;
}

int Reliable_PeerCount() {
  int n = 0;
  for (CPeer* p = s_peers; p; p = p->next) ++n;
  return n;
}
