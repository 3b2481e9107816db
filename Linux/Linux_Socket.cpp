/*
 * Wraps the IPv4 socket calls so that a failing one leaves its errno in a slot of the calling
 * thread, where LinuxSocket_LastError finds it. A success does not clear the slot, so it means
 * something only right after a failure. Addresses travel as 32-bit values in network byte order
 * and ports as plain integers in host order; the conversion happens where a sockaddr_in is built
 * or read. Handles are not tracked here, so whoever creates or accepts one must close it.
 */
#include "Linux/Linux_Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

thread_local int t_lastError = 0;

// Keeps errno of a failing call for LinuxSocket_LastError.
template <typename T>
T Checked(T result) {
  // errno is copied at once because a later library call may overwrite it.
  if (result < 0) t_lastError = errno;
  return result;
}

int SetOption(int handle, int level, int name, const void* value, socklen_t size) {
  return Checked(setsockopt(handle, level, name, value, size));
}

sockaddr_in MakeAddress(uint32_t address, int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = address;
  // Only the low 16 bits of the port count. Binding to port 0 lets the system pick one, which
  // LinuxSocket_GetLocalPort then reports.
  a.sin_port = htons(static_cast<uint16_t>(port));
  return a;
}

// Either output may be null when the caller does not want it.
void ReadAddress(const sockaddr_in& a, char* text, int* port) {
  if (text) LinuxSocket_AddressText(a.sin_addr.s_addr, text);
  if (port) *port = ntohs(a.sin_port);
}

int Wait(int handle, short events, int ms) {
  pollfd p{handle, events, 0};
  // To poll a negative time means waiting for ever, so it is turned into a look without waiting.
  const int n = Checked(poll(&p, 1, ms < 0 ? 0 : ms));
  if (n <= 0) return n;
  // A refused background connect also reports POLLOUT, so 1 does not prove that the connection
  // stands; LinuxSocket_PendingError tells the two apart.
  if (p.revents & POLLOUT) return 1;
  // poll reports POLLHUP and POLLERR without being asked. They count as readable because the next
  // read then returns at once with the end or the error.
  if (p.revents & (POLLIN | POLLHUP | POLLERR)) return 2;
  return 0;
}

timeval Milliseconds(int ms) {
  if (ms < 0) ms = 0;
  // 1500 ms becomes 1 second and 500000 microseconds. As a socket time-out, 0 means no limit at
  // all, so 0 or a negative ms makes the call block until something happens.
  return timeval{ms / 1000, (ms % 1000) * 1000};
}

}  // namespace

int LinuxSocket_Create(LinuxSocketKind kind) {
  const int type = kind == LINUX_SOCKET_DATAGRAM ? SOCK_DGRAM : SOCK_STREAM;
  // SOCK_CLOEXEC keeps the descriptor from leaking into programs started with exec.
  return Checked(socket(AF_INET, type | SOCK_CLOEXEC, 0));
}

void LinuxSocket_Close(int handle) {
  if (handle >= 0) close(handle);
}

int LinuxSocket_SetNonBlocking(int handle, bool nonBlocking) {
  const int flags = Checked(fcntl(handle, F_GETFL, 0));
  if (flags < 0) return -1;
  // The other status flags are read first and written back unchanged; F_SETFL replaces the whole
  // set.
  const int wanted = nonBlocking ? flags | O_NONBLOCK : flags & ~O_NONBLOCK;
  return Checked(fcntl(handle, F_SETFL, wanted));
}

int LinuxSocket_SetNoDelay(int handle) {
  const int on = 1;
  return SetOption(handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

int LinuxSocket_SetLinger(int handle, bool on, int seconds) {
  const linger l{on ? 1 : 0, seconds};
  return SetOption(handle, SOL_SOCKET, SO_LINGER, &l, sizeof l);
}

int LinuxSocket_SetReuseAddress(int handle) {
  const int on = 1;
  return SetOption(handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}

int LinuxSocket_SetBroadcast(int handle) {
  const int on = 1;
  return SetOption(handle, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
}

int LinuxSocket_SetReceiveTimeout(int handle, int ms) {
  const timeval t = Milliseconds(ms);
  return SetOption(handle, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
}

int LinuxSocket_SetSendTimeout(int handle, int ms) {
  const timeval t = Milliseconds(ms);
  return SetOption(handle, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
}

int LinuxSocket_SetTimeouts(int handle, int receiveMs, int sendMs) {
  const int r = LinuxSocket_SetReceiveTimeout(handle, receiveMs);
  // When the receive time-out fails, the send one is not tried, so the kept error belongs to the
  // first failure.
  return r < 0 ? r : LinuxSocket_SetSendTimeout(handle, sendMs);
}

int LinuxSocket_BindAny(int handle, int port) {
  const sockaddr_in a = MakeAddress(htonl(INADDR_ANY), port);
  return Checked(bind(handle, reinterpret_cast<const sockaddr*>(&a), sizeof a));
}

int LinuxSocket_Bind(int handle, uint32_t address, int port) {
  const sockaddr_in a = MakeAddress(address, port);
  return Checked(bind(handle, reinterpret_cast<const sockaddr*>(&a), sizeof a));
}

int LinuxSocket_Listen(int handle, int backlog) { return Checked(listen(handle, backlog)); }

int LinuxSocket_Accept(int handle, char address[LINUX_SOCKET_ADDRESS_TEXT], int* port) {
  sockaddr_in a{};
  socklen_t size = sizeof a;
  // On Linux the new socket does not inherit O_NONBLOCK from the listener: it starts out blocking,
  // whatever the listening handle is.
  const int client = Checked(accept4(handle, reinterpret_cast<sockaddr*>(&a), &size, SOCK_CLOEXEC));
  if (client >= 0) ReadAddress(a, address, port);
  return client;
}

int LinuxSocket_GetPeer(int handle, char address[LINUX_SOCKET_ADDRESS_TEXT], int* port) {
  sockaddr_in a{};
  socklen_t size = sizeof a;
  const int r = Checked(getpeername(handle, reinterpret_cast<sockaddr*>(&a), &size));
  if (r == 0) ReadAddress(a, address, port);
  return r;
}

int LinuxSocket_GetLocalPort(int handle) {
  sockaddr_in a{};
  socklen_t size = sizeof a;
  if (Checked(getsockname(handle, reinterpret_cast<sockaddr*>(&a), &size)) < 0) return -1;
  return ntohs(a.sin_port);
}

bool LinuxSocket_Resolve(const char* host, uint32_t* address, int* resolverError) {
  *resolverError = 0;
  if (!host || !*host) return false;
  in_addr dotted{};
  // Dotted texts are settled here, without the resolver and the time it may take.
  if (inet_pton(AF_INET, host, &dotted) == 1) {
    *address = dotted.s_addr;
    return true;
  }
  // A name with characters no host name has (line breaks, spaces) is not asked for.
  for (const char* c = host; *c; ++c)
    if (static_cast<unsigned char>(*c) <= ' ' || *c == 0x7F) return false;
  addrinfo hints{};
  // Asking for AF_INET only is what makes the cast of ai_addr to sockaddr_in below valid. The
  // first address found is the one taken.
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  const int r = getaddrinfo(host, nullptr, &hints, &found);
  if (r != 0 || !found) {
    *resolverError = r;
    return false;
  }
  *address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  freeaddrinfo(found);
  return true;
}

void LinuxSocket_AddressText(uint32_t address, char text[LINUX_SOCKET_ADDRESS_TEXT]) {
  const uint32_t a = ntohl(address);
  std::snprintf(text, LINUX_SOCKET_ADDRESS_TEXT, "%u.%u.%u.%u", (a >> 24) & 255u, (a >> 16) & 255u, (a >> 8) & 255u,
                a & 255u);
}

int LinuxSocket_Connect(int handle, uint32_t address, int port) {
  const sockaddr_in a = MakeAddress(address, port);
  if (connect(handle, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) return 0;
  // The slot is written even when the connect merely goes on in the background. The caller then
  // waits with LinuxSocket_WaitWritable and asks LinuxSocket_PendingError how it ended.
  t_lastError = errno;
  return errno == EINPROGRESS || errno == EWOULDBLOCK ? 1 : -1;
}

int LinuxSocket_WaitWritable(int handle, int ms) { return Wait(handle, POLLOUT, ms); }

int LinuxSocket_WaitReadable(int handle, int ms) { return Wait(handle, POLLIN, ms); }

int LinuxSocket_PendingError(int handle) {
  int error = 0;
  socklen_t size = sizeof error;
  // Reading SO_ERROR also clears it, so a second call answers 0 unless a new error has come up.
  if (Checked(getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &size)) < 0) return t_lastError;
  return error;
}

int64_t LinuxSocket_Send(int handle, const void* bytes, int64_t length) {
  // A stream may take fewer bytes than asked; the caller sends the rest. MSG_NOSIGNAL turns a
  // closed peer into an EPIPE error instead of a SIGPIPE.
  return Checked(static_cast<int64_t>(send(handle, bytes, static_cast<size_t>(length), MSG_NOSIGNAL)));
}

int64_t LinuxSocket_Recv(int handle, void* bytes, int64_t length) {
  // On a stream, 0 means the peer has closed its side, not that nothing has arrived yet.
  return Checked(static_cast<int64_t>(recv(handle, bytes, static_cast<size_t>(length), 0)));
}

int64_t LinuxSocket_SendTo(int handle, uint32_t address, int port, const void* bytes, int64_t length) {
  const sockaddr_in a = MakeAddress(address, port);
  return Checked(static_cast<int64_t>(sendto(handle, bytes, static_cast<size_t>(length), MSG_NOSIGNAL,
                                             reinterpret_cast<const sockaddr*>(&a), sizeof a)));
}

int64_t LinuxSocket_RecvFrom(int handle, void* bytes, int64_t length, char address[LINUX_SOCKET_ADDRESS_TEXT],
                             int* port) {
  sockaddr_in a{};
  socklen_t size = sizeof a;
  // A datagram longer than length is cut and its remainder lost.
  const int64_t n = Checked(static_cast<int64_t>(
      recvfrom(handle, bytes, static_cast<size_t>(length), 0, reinterpret_cast<sockaddr*>(&a), &size)));
  if (n >= 0) ReadAddress(a, address, port);
  return n;
}

int64_t LinuxSocket_BytesAvailable(int handle) {
  int n = 0;
  if (Checked(ioctl(handle, FIONREAD, &n)) < 0) return 0;
  return n;
}

int LinuxSocket_PollReadable(const int* handles, int count, bool* ready) {
  std::vector<pollfd> fds(static_cast<size_t>(count));
  // poll skips negative descriptors, so a LINUX_SOCKET_INVALID entry just comes out as not ready.
  for (int i = 0; i < count; ++i) fds[static_cast<size_t>(i)] = pollfd{handles[i], POLLIN, 0};
  // When poll fails, n is -1 and every ready flag below is set to false, so no old value stays in
  // the array.
  const int n = count > 0 ? Checked(poll(fds.data(), static_cast<nfds_t>(count), 0)) : 0;
  for (int i = 0; i < count; ++i)
    ready[i] = n > 0 && (fds[static_cast<size_t>(i)].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  return n;
}

int LinuxSocket_LastError() { return t_lastError; }

void LinuxSocket_RandomBytes(void* bytes, int count) {
  auto* out = static_cast<uint8_t*>(bytes);
  while (count > 0) {
    const ssize_t n = getrandom(out, static_cast<size_t>(count), 0);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      break;
    }
    // getrandom may give fewer bytes than asked, so the loop moves on by what it got.
    out += n;
    count -= static_cast<int>(n);
  }
}
