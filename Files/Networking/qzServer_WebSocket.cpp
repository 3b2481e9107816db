// The server side of the WebSocket upgrade: the client's HTTP request is
// checked (header names compared exactly), answered with the accept key,
// and the connection then speaks frames.
#include <cstdio>
#include <cstring>
#include <string>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Networking/Network_Handshake.h"
#include "Files/Networking/qzServer.h"
#include "Files/Networking/qzSocket.h"
#include "Files/Support/Base64.h"
#include "Files/Support/SHA1.h"

namespace {

// ReadRequest fills this from the header lines. A non-null failure points to a string literal,
// needs no freeing and outranks the other fields.
struct CUpgradeRequest {
  bool upgrade = false;
  bool connection = false;
  std::string key;
  const char* failure = nullptr;
};

// One "Name: value" line; the value starts two characters after the colon.
void ReadLine(const char* line, size_t length, CUpgradeRequest* r) {
  // A line without a colon, such as "GET /chat HTTP/1.1" or the blank line after the headers, is
  // passed over.
  const void* colon = std::memchr(line, ':', length);
  if (!colon) return;
  const size_t nameLength = static_cast<size_t>(static_cast<const char*>(colon) - line);
  // The clamp gives a line that ends at its colon an empty value. In "Upgrade: websocket" the
  // colon is at 7, so the value starts at 9.
  const size_t valueStart = nameLength + 2 < length ? nameLength + 2 : length;
  const std::string name(line, nameLength), value(line + valueStart, length - valueStart);
  if (name == "Upgrade") {
    if (value.compare(0, 9, "websocket") != 0) r->failure = "'Upgrade' is not 'websocket'";
    r->upgrade = true;
  } else if (name == "Connection") {
    if (value.find("Upgrade") == std::string::npos) r->failure = "'Connection' does not contain 'Upgrade'";
    r->connection = true;
  } else if (name == "Sec-WebSocket-Key") {
    r->key = value;
  }
}

CUpgradeRequest ReadRequest(const char* text, size_t length) {
  CUpgradeRequest r;
  for (size_t at = 0; at < length && !r.failure;) {
    size_t end = at;
    while (end < length && text[end] != '\r' && text[end] != '\n') ++end;
    ReadLine(text + at, end - at, &r);
    // CR, LF or the pair ends a line, so each pass moves on by at least one character and the loop
    // ends.
    if (end < length && text[end] == '\r') ++end;
    if (end < length && text[end] == '\n') ++end;
    at = end > at ? end : at + 1;
  }
  if (r.failure) return r;
  if (r.key.empty()) {
    r.failure = "'Sec-WebSocket-Key' was not sent";
  } else if (!r.connection) {
    r.failure = "'Connection' was not sent";
  } else if (!r.upgrade) {
    r.failure = "'Upgrade' was not sent";
  }
  return r;
}

}  // namespace

// The key is hashed as the text received, without decoding it, and the GUID follows. The 20-byte
// digest becomes 28 Base64 characters, which with the NUL fill out.
void WebSocket_AcceptKey(const char* key, char out[29]) {
  SHA1Context sha;
  SHA1_Reset(&sha);
  SHA1_Update(&sha, key, std::strlen(key));
  SHA1_Update(&sha, WEBSOCKET_GUID, std::strlen(WEBSOCKET_GUID));
  SHA1_Final(&sha);
  uint8_t digest[20];
  SHA1_GetDigest(&sha, digest);
  Base64_Encode(digest, sizeof digest, out);
}

// Marks the client but does not delete it, so the pointer stays usable for the caller. Null bytes
// leave out the dump.
void qzServer::FailUpgrade(qzSocket* client, const char* reason, const uint8_t* bytes, int64_t length) {
  g_DebugConsole->Output("Socket(%d): WS handshake failed (%s).\n", client->m_index, reason);
  if (bytes) {
    std::string shown = "Request data:";
    char one[8];
    for (int64_t i = 0; i < length; ++i) {
      // Bytes below 32 show as hex, the rest as characters: "G" and a CR give " G 0d".
      std::snprintf(one, sizeof one, bytes[i] < 32 ? " %02x" : " %c", bytes[i]);
      shown += one;
    }
    g_DebugConsole->Output("%s\n", shown.c_str());
  }
  client->m_dropRequested = true;
}

void qzServer::WebSocketAccept(qzSocket* client, const uint8_t* bytes, int64_t length) {
  // The length is tested first so that memcmp has its three bytes to read.
  if (length < 4 || std::memcmp(bytes, "GET", 3) != 0)
    return FailUpgrade(client, "first packet isn't a HTTP request", bytes, length);
  const CUpgradeRequest request = ReadRequest(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
  if (request.failure) return FailUpgrade(client, request.failure, nullptr, 0);
  char accept[29];
  WebSocket_AcceptKey(request.key.c_str(), accept);
  const std::string reply = std::string(
                                "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: "
                                "Upgrade\r\nSec-WebSocket-Accept: ") +
                            accept + "\r\n\r\n";
  // The HTTP reply has to leave before the offer frame below, since the client reads frames only
  // after it.
  client->Send(reply.data(), static_cast<int64_t>(reply.size()));
  g_DebugConsole->Output("Socket(%d): WebSocket handshake completed, switching to WS protocol.\n", client->m_index);
  // A raw server has no further handshake, so the connect is posted here. Otherwise the client is
  // left in the offered state without a connect event.
  if (m_raw) {
    client->m_state = SOCKET_STATE_CONNECTED;
    Network_PostConnectEvent(m_index, client->m_index, client->m_port, client->m_peerPort, client->m_addressText,
                             true);
    return;
  }
  client->m_state = SOCKET_STATE_OFFERED;
  client->WriteFrame(HANDSHAKE_OFFER, HANDSHAKE_OFFER_SIZE, false);
}
