// WebSocket framing (RFC 6455) for both ends: the frame writer, the parser
// with fragment assembly and control frames, and the client's upgrade
// request and reply.
#include <cstring>
#include <string>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Networking/Network_Handshake.h"
#include "Files/Networking/qzSocket.h"
#include "Files/Runner/Core/Runner_CommandLine.h"
#include "Files/Support/Base64.h"
#include "Linux/Linux_Socket.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

constexpr uint8_t kFinal = 0x80;
constexpr uint8_t kMaskBit = 0x80;
constexpr uint8_t kOpContinuation = 0, kOpText = 1, kOpBinary = 2, kOpClose = 8, kOpPing = 9, kOpPong = 10;
constexpr int64_t kMaxControlPayload = 125;

// Writes the frame header into out; answers its size (masking key included).
int64_t PutFrameHeader(uint8_t* out, uint8_t first, int64_t length, bool mask, uint8_t key[4]) {
  int64_t at = 0;
  out[at++] = first;
  const uint8_t maskBit = mask ? kMaskBit : 0;
  if (length > 65535) {
    out[at++] = maskBit | 127;
    for (int i = 7; i >= 0; --i) out[at++] = static_cast<uint8_t>(uint64_t(length) >> (8 * i));
  } else if (length > 125) {
    out[at++] = maskBit | 126;
    out[at++] = static_cast<uint8_t>(length >> 8);
    out[at++] = static_cast<uint8_t>(length);
  } else {
    out[at++] = maskBit | static_cast<uint8_t>(length);
  }
  if (mask) {
    LinuxSocket_RandomBytes(key, 4);
    std::memcpy(out + at, key, 4);
    at += 4;
  }
  return at;
}

void ApplyMask(uint8_t* bytes, int64_t length, const uint8_t key[4]) {
  for (int64_t i = 0; i < length; ++i) bytes[i] ^= key[i & 3];
}

const uint8_t* FindHeaderEnd(const uint8_t* bytes, int64_t length) {
  for (int64_t i = 0; i + 4 <= length; ++i)
    if (std::memcmp(bytes + i, "\r\n\r\n", 4) == 0) return bytes + i + 4;
  return nullptr;
}

}  // namespace

int64_t qzSocket::WriteFrame(const void* bytes, int64_t length, bool framed) {
  if (g_CommandLine.networkDebug) {
    g_DebugConsole->Output("WRI : ");
    Network_HexDump(static_cast<const uint8_t*>(bytes), length);
  }
  const int64_t payload = length + (framed ? PACKET_HEADER_SIZE : 0);
  const bool mask = m_server == nullptr;
  if (!GrowSendBlock(payload + 14)) return -1;
  uint8_t key[4] = {};
  const int64_t header = PutFrameHeader(m_sendBlock, kFinal | kOpBinary, payload, mask, key);
  uint8_t* body = m_sendBlock + header;
  if (framed) {
    const uint32_t words[3] = {PACKET_MAGIC, PACKET_HEADER_SIZE, static_cast<uint32_t>(length)};
    for (int w = 0; w < 3; ++w) Handshake_PutU32(body + 4 * w, words[w]);
  }
  if (length > 0) std::memcpy(body + (framed ? PACKET_HEADER_SIZE : 0), bytes, static_cast<size_t>(length));
  if (mask) ApplyMask(body, payload, key);
  return Send(m_sendBlock, header + payload);
}

int64_t qzSocket::WriteControlFrame(uint8_t opcode, const uint8_t* payload, int64_t length) {
  if (length > kMaxControlPayload) length = kMaxControlPayload;
  uint8_t frame[2 + 4 + kMaxControlPayload];
  uint8_t key[4] = {};
  const bool mask = m_server == nullptr;
  const int64_t header = PutFrameHeader(frame, kFinal | opcode, length, mask, key);
  if (length > 0) std::memcpy(frame + header, payload, static_cast<size_t>(length));
  if (mask) ApplyMask(frame + header, length, key);
  return Send(frame, header + length);
}

bool qzSocket::AppendMessage(const uint8_t* bytes, int64_t count) {
  const int64_t need = int64_t(m_messageLength) + count;
  if (need > m_messageBlockSize) {
    const int64_t grown = Socket_GrownSize(m_messageBlockSize, need);
    auto* block = static_cast<uint8_t*>(
        MemoryManager_Resize(m_messageBlock, static_cast<size_t>(grown), __FILE__, __LINE__));
    if (!block) return false;
    m_messageBlock = block;
    m_messageBlockSize = static_cast<int32_t>(grown);
  }
  if (count > 0) std::memcpy(m_messageBlock + m_messageLength, bytes, static_cast<size_t>(count));
  m_messageLength = static_cast<int32_t>(need);
  return true;
}

WebSocketParse qzSocket::ParseWebSocketFrame(const uint8_t* bytes, int64_t count, const uint8_t** payload,
                                             int64_t* length) {
  if (m_kind != SOCKET_KIND_WEBSOCKET || m_state == SOCKET_STATE_WS_UPGRADE) {
    if (count <= 0) return WS_PARSE_NONE;
    *payload = bytes;
    *length = count;
    return WS_PARSE_MESSAGE;
  }
  // What cannot be held ends the connection, as a frame past the limit does.
  if (!m_pendingFrame.Append(bytes, count)) return WS_PARSE_CLOSE_CONNECTION;
  for (;;) {
    const int64_t left = m_pendingFrame.Size();
    uint8_t* p = m_pendingFrame.Begin();
    if (left < 2) return WS_PARSE_NONE;
    const uint8_t op = p[0] & 0x0F;
    const bool final = (p[0] & kFinal) != 0;
    const bool masked = (p[1] & kMaskBit) != 0;
    uint64_t n = p[1] & 0x7F;
    int64_t header = 2;
    if (n == 126) {
      if (left < 4) return WS_PARSE_NONE;
      n = uint64_t(p[2]) << 8 | p[3];
      header = 4;
    } else if (n == 127) {
      if (left < 10) return WS_PARSE_NONE;
      n = 0;
      for (int i = 0; i < 8; ++i) n = n << 8 | p[2 + i];
      header = 10;
    }
    if (n > uint64_t(NETWORK_MAX_PACKET)) return WS_PARSE_CLOSE_CONNECTION;
    if (masked) header += 4;
    const int64_t size = static_cast<int64_t>(n);
    if (left < header + size) return WS_PARSE_NONE;  // the rest of the frame comes later
    uint8_t* data = p + header;
    if (masked) ApplyMask(data, size, p + header - 4);
    m_pendingFrame.start += header + size;

    if (op == kOpContinuation || op == kOpText || op == kOpBinary) {
      if (final && op != kOpContinuation) {
        *payload = data;
        *length = size;
        return WS_PARSE_MESSAGE;
      }
      if (op != kOpContinuation) m_messageLength = 0;
      if (int64_t(m_messageLength) + size > NETWORK_MAX_PACKET) return WS_PARSE_CLOSE_CONNECTION;
      if (!AppendMessage(data, size)) return WS_PARSE_CLOSE_CONNECTION;
      if (!final) continue;
      *payload = m_messageBlock;
      *length = m_messageLength;
      m_messageLength = 0;
      return WS_PARSE_MESSAGE;
    }
    if (op == kOpPong) continue;
    if (op == kOpPing) {
      WriteControlFrame(kOpPong, data, size);
      continue;
    }
    if (op == kOpClose) {
      if (size >= 2)
        g_DebugConsole->Output("Socket(%d): Connection closed, error code %d.\n", m_index, data[0] << 8 | data[1]);
      else
        g_DebugConsole->Output("Socket(%d): Connection closed, no error.\n", m_index);
      WriteControlFrame(kOpClose, data, size >= 2 ? 2 : 0);
    } else {
      g_DebugConsole->Output("Socket(%d): Unknown WebSocket opcode %d (header is 0x%x, length is %d)\n", m_index, op,
                             p[0], static_cast<int>(left));
    }
    m_pendingFrame.Clear();
    return WS_PARSE_NONE;
  }
}

int64_t qzSocket::WebSocketConnect(const char* host, int port) {
  uint8_t nonce[16];
  LinuxSocket_RandomBytes(nonce, sizeof nonce);
  char key[32];
  Base64_Encode(nonce, sizeof nonce, key);
  const std::string request = std::string("GET / HTTP/1.1\r\nHost: ") + host + ":" + std::to_string(port) +
                              "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + key +
                              "\r\nSec-WebSocket-Version: 13\r\n\r\n";
  return Send(request.data(), static_cast<int64_t>(request.size()));
}

int qzSocket::WebSocketAwaitUpgrade(int waitMs, bool framed) {
  const int32_t step = m_handshakeStep;
  m_handshakeStep = HANDSHAKE_STEP_UPGRADE;
  const uint8_t* bytes = nullptr;
  const int64_t n = ReadSync(waitMs, 65536, &bytes);
  m_handshakeStep = step;
  if (n < 12 || std::memcmp(bytes, "HTTP/1.1 101", 12) != 0) {
    CloseHandle();
    return 0;
  }
  const uint8_t* rest = FindHeaderEnd(bytes, n);
  if (!rest) return 1;
  const int64_t restLength = bytes + n - rest;
  const uint8_t* message = nullptr;
  int64_t length = 0;
  WebSocketParse r = ParseWebSocketFrame(rest, restLength, &message, &length);
  if (framed) return r == WS_PARSE_MESSAGE && HandshakeStep1(0, message, length) ? 2 : 1;
  while (r == WS_PARSE_MESSAGE) {
    ReportData(length, message);
    r = ParseWebSocketFrame(nullptr, 0, &message, &length);
  }
  return 1;
}
