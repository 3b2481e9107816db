// IPv4 sockets of the platform layer: the stand-in for the socket library
// the networking module was designed on. Handles are plain descriptors (-1:
// none); every call answers 0 or a count on success and -1 on failure, with
// the error kept for LinuxSocket_LastError. Sends never raise SIGPIPE, and
// waits use poll, so any descriptor number works.
#pragma once

#include <cstdint>

inline constexpr int LINUX_SOCKET_INVALID = -1;
// Dotted IPv4 text ("255.255.255.255") and its NUL fit in this.
inline constexpr int LINUX_SOCKET_ADDRESS_TEXT = 16;

enum LinuxSocketKind { LINUX_SOCKET_STREAM, LINUX_SOCKET_DATAGRAM };

int LinuxSocket_Create(LinuxSocketKind kind);
void LinuxSocket_Close(int handle);

int LinuxSocket_SetNonBlocking(int handle, bool nonBlocking);
int LinuxSocket_SetNoDelay(int handle);
// SO_LINGER; on with 0 seconds resets the connection on close.
int LinuxSocket_SetLinger(int handle, bool on, int seconds);
int LinuxSocket_SetReuseAddress(int handle);
int LinuxSocket_SetBroadcast(int handle);
int LinuxSocket_SetTimeouts(int handle, int receiveMs, int sendMs);
int LinuxSocket_SetReceiveTimeout(int handle, int ms);
int LinuxSocket_SetSendTimeout(int handle, int ms);

// Binds to the port on every local address.
int LinuxSocket_BindAny(int handle, int port);
// Binds to the port on one local address (network byte order).
int LinuxSocket_Bind(int handle, uint32_t address, int port);
int LinuxSocket_Listen(int handle, int backlog);
// A new handle, with the peer's dotted address and port.
int LinuxSocket_Accept(int handle, char address[LINUX_SOCKET_ADDRESS_TEXT], int* port);
int LinuxSocket_GetPeer(int handle, char address[LINUX_SOCKET_ADDRESS_TEXT], int* port);
// The local port the handle is bound to, or -1.
int LinuxSocket_GetLocalPort(int handle);

// The IPv4 address of a host, in network byte order: dotted texts by
// inet_pton (nothing else passes for one), other names through the
// resolver. False when it cannot be resolved; *resolverError then holds the
// resolver's code (0 when the text was refused before asking).
bool LinuxSocket_Resolve(const char* host, uint32_t* address, int* resolverError);
void LinuxSocket_AddressText(uint32_t address, char text[LINUX_SOCKET_ADDRESS_TEXT]);

// 0 when connected, 1 when the connect goes on in the background (a
// non-blocking handle), -1 on failure.
int LinuxSocket_Connect(int handle, uint32_t address, int port);
// Waits at most ms (0: a look) for the handle to become writable (1) or
// readable (2); 0 when the wait ran out, -1 on failure.
int LinuxSocket_WaitWritable(int handle, int ms);
int LinuxSocket_WaitReadable(int handle, int ms);
// The pending error of the handle (SO_ERROR), 0 when none.
int LinuxSocket_PendingError(int handle);

int64_t LinuxSocket_Send(int handle, const void* bytes, int64_t length);
int64_t LinuxSocket_Recv(int handle, void* bytes, int64_t length);
int64_t LinuxSocket_SendTo(int handle, uint32_t address, int port, const void* bytes, int64_t length);
int64_t LinuxSocket_RecvFrom(int handle, void* bytes, int64_t length, char address[LINUX_SOCKET_ADDRESS_TEXT],
                             int* port);
// Bytes waiting (FIONREAD): on a datagram handle the next datagram's size.
int64_t LinuxSocket_BytesAvailable(int handle);

// One readiness look over many handles without waiting: ready[i] is set for
// each handle that is readable or has hung up. Answers the ready count, -1
// on failure.
int LinuxSocket_PollReadable(const int* handles, int count, bool* ready);

// The error of the last failing call on this thread, as an errno value.
int LinuxSocket_LastError();
// Fills count bytes from the system's random source.
void LinuxSocket_RandomBytes(void* bytes, int count);
