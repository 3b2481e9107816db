// What the socket code writes to the debug console: packet dumps, the texts
// of socket errors under their code names, and peer bytes shown safely.
#include <cctype>
#include <cerrno>
#include <cstdio>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Networking/qzSocket.h"
#include "Linux/Linux_Socket.h"

namespace {

struct CErrorText {
  int error;
  const char* name;
  const char* text;
};

// The platform's error numbers under the code names scripts' authors know.
const CErrorText kErrors[] = {
    {EINTR, "WSAEINTR", "interrupted system call"},
    {EBADF, "WSAEBADF", "bad file number"},
    {EACCES, "WSAEACCES", "permission denied"},
    {EFAULT, "WSAEFAULT", "bad address"},
    {EINVAL, "WSAEINVAL", "invalid argument"},
    {EMFILE, "WSAEMFILE", "too many open files"},
    {EWOULDBLOCK, "WSAEWOULDBLOCK", "operation would block"},
    {EINPROGRESS, "WSAEINPROGRESS", "operation now in progress"},
    {EALREADY, "WSAEALREADY", "operation already in progress"},
    {ENOTSOCK, "WSAENOTSOCK", "socket operation on non-socket"},
    {EDESTADDRREQ, "WSAEDESTADDRREQ", "destination address required"},
    {EMSGSIZE, "WSAEMSGSIZE", "message too long"},
    {EPROTOTYPE, "WSAEPROTOTYPE", "protocol wrong type for socket"},
    {ENOPROTOOPT, "WSAENOPROTOOPT", "bad protocol option / protocol not available"},
    {EPROTONOSUPPORT, "WSAEPROTONOSUPPORT", "protocol not suppported"},
    {EOPNOTSUPP, "WSAEOPNOTSUPP", "operation not supported on socket"},
    {ETIMEDOUT, "WSAETIMEDOUT", "Connection timed out."},
    {ECONNREFUSED, "WSAECONNREFUSED", "Connection refused."},
};

}  // namespace

void Network_HexDump(const uint8_t* bytes, int64_t length) {
  for (int64_t line = 0; line < length; line += 16) {
    const int64_t n = length - line < 16 ? length - line : 16;
    char text[16 * 3 + 16 * 2 + 32];
    int at = std::snprintf(text, sizeof text, "%08x :: ", static_cast<unsigned>(line));
    for (int64_t i = 0; i < n; ++i) at += std::snprintf(text + at, sizeof text - size_t(at), " %02x", bytes[line + i]);
    at += std::snprintf(text + at, sizeof text - size_t(at), "\t");
    for (int64_t i = 0; i < n; ++i) {
      const int c = bytes[line + i];
      at += std::snprintf(text + at, sizeof text - size_t(at), " %c", std::isalnum(c) ? c : '.');
    }
    g_DebugConsole->Output("%s\n", text);
  }
}

const char* qzSocket_ErrorLine(int error, char* out, int capacity) {
  for (const CErrorText& e : kErrors) {
    if (e.error != error) continue;
    std::snprintf(out, static_cast<size_t>(capacity), "Error (%s): %s\n", e.name, e.text);
    return out;
  }
  return nullptr;
}

void qzSocket_LogError() {
  char line[128];
  if (qzSocket_ErrorLine(LinuxSocket_LastError(), line, sizeof line)) g_DebugConsole->Output("%s", line);
}

void Network_PrintableBytes(const uint8_t* bytes, int64_t length, int64_t maxBytes, char* out, int capacity) {
  int at = 0;
  for (int64_t i = 0; bytes && i < length && i < maxBytes && at + 1 < capacity; ++i) {
    const int c = bytes[i];
    out[at++] = c >= 32 && c < 127 ? static_cast<char>(c) : '.';
  }
  out[at] = '\0';
}
