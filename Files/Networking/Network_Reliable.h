// Reliable UDP: on a socket with reliable mode on, every framed UDP send
// carries a checksum and a sequence id and is sent again every 3 seconds
// until the peer acknowledges it; arrivals are checked, repeats dropped,
// and acknowledged once a second (at once when 254 are waiting). Packets:
// {checksum of bytes 4.., type, id or number, payload or ids}, little-endian,
// without the packet header. Used under "SocketMutex".
#pragma once

#include <cstdint>

inline constexpr uint32_t RELIABLE_PLAIN = 0;
inline constexpr uint32_t RELIABLE_DATA = 1;
inline constexpr uint32_t RELIABLE_ACKS = 2;
inline constexpr int RELIABLE_RING = 255;
inline constexpr int64_t RELIABLE_ACK_INTERVAL_US = 1000000;
inline constexpr int64_t RELIABLE_RESEND_US = 3000000;

// network_send_udp (framed) and network_send_udp_raw.
double Network_SendUDP(int32_t socket, const char* host, int32_t port, int32_t buffer, int32_t size, bool framed);
// An arrival on a reliable socket: the offset of the payload to report, or
// -1 for none.
int64_t Reliable_OnPacket(int32_t socket, const uint8_t* bytes, int64_t length, const char* address, int32_t port);
bool Reliable_Receive(int32_t socket, const char* address, int32_t port, uint32_t id);
void Reliable_Step();
// The records of a socket index go when its entry is freed, so that a new
// socket in the slot neither sends the old one's packets nor takes a peer
// that begins its ids again for a repeat; all go at shutdown.
void Reliable_DropSocket(int32_t socket);
void Reliable_FreeAll();
// Unacknowledged packets and known peers, for tests.
int Reliable_PendingCount();
int Reliable_PeerCount();
