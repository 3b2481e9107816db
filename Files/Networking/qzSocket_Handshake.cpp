// The client side of the connection handshake (offer, answer,
// confirmation) and of the WebSocket upgrade: synchronous inside the
// connect builtins, or one step per game step with the non-blocking
// connect setting; and the synchronous read both use.
#include <cstring>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Networking/Network_Handshake.h"
#include "Files/Networking/Network_Table.h"
#include "Files/Networking/qzSocket.h"
#include "Files/Support/Thread.h"
#include "Files/Support/Timing.h"

namespace {

constexpr int kSyncWaitMs = 5000;

// A WebSocket record also carries its frame header.
int64_t Needed(const qzSocket* s, int64_t record) { return record + (s->m_kind == SOCKET_KIND_WEBSOCKET ? 2 : 0); }

bool TimedOut(const qzSocket* s, int64_t now) { return now - s->m_handshakeStart > int64_t(g_network_connect_timeout) * 1000; }

}  // namespace

int qzSocket::ConnectWrap(const char* host, int port, bool framed) {
  const int r = Connect(host, port);
  if (r != 0) {
    g_DebugConsole->Output("Socket ConnectWrap failed error:%d\n", r);
    return r;
  }
  if (g_network_async_connect) {
    m_framed = framed;
    m_handshakeAfterConnect = true;
    g_DebugConsole->Output("ConnectWrap with g_network_async_connect setting handshake state to %d %d\n",
                           framed ? 1 : 0, m_index);
    return 0;
  }
  m_offerAnswered = false;
  if (m_kind == SOCKET_KIND_WEBSOCKET) {
    WebSocketConnect(host, port);
    const int upgraded = WebSocketAwaitUpgrade(kSyncWaitMs, framed);
    if (upgraded == 0) {
      g_DebugConsole->Output("Socket(%d): synchronous WebSocket handshake failed.\n", m_index);
      return -1;
    }
    g_DebugConsole->Output("Socket(%d): synchronous WebSocket handshake completed.\n", m_index);
    m_offerAnswered = upgraded == 2;
  }
  if (!framed) return 0;
  if (!m_offerAnswered) {
    if (!HandshakeStep1(kSyncWaitMs, nullptr, 0)) {
      g_DebugConsole->Output("Socket(%d): synchronous handshake step 1 failed.\n", m_index);
      CloseHandle();
      return -1;
    }
    g_DebugConsole->Output("Socket(%d): synchronous handshake step 1 completed.\n", m_index);
  }
  if (ProcessCRSHandshakeData2(kSyncWaitMs)) {
    g_DebugConsole->Output("Socket(%d): synchronous handshake step 2 completed.\n", m_index);
    return 0;
  }
  g_DebugConsole->Output("Socket(%d): synchronous handshake step 2 failed.\n", m_index);
  CloseHandle();
  return -1;
}

int qzSocket::ProcessCRSHandshake() {
  const int64_t now = Network_Now();
  switch (m_handshakeStep) {
    case HANDSHAKE_STEP_START:
      m_handshakeStart = now;
      m_offerAnswered = false;
      if (m_kind == SOCKET_KIND_WEBSOCKET) {
        g_DebugConsole->Output("Starting WebSocket handshake for socket(%d) at t=%lld\n", m_index,
                               static_cast<long long>(now));
        WebSocketConnect(m_addressText, m_port);
        m_handshakeStep = HANDSHAKE_STEP_UPGRADE;
      } else if (!m_framed) {
        g_DebugConsole->Output("ProcessCRSHandshake shouldn't happen %d\n", m_index);
        return HANDSHAKE_DONE;
      } else {
        g_DebugConsole->Output("Starting CRS handshake for socket(%d) at t=%lld\n", m_index,
                               static_cast<long long>(now));
        m_handshakeStep = HANDSHAKE_STEP_OFFER;
      }
      break;
    case HANDSHAKE_STEP_OFFER:
      if (BytesAvailable() < Needed(this, HANDSHAKE_OFFER_SIZE)) {
        if (!TimedOut(this, now)) break;
        g_DebugConsole->Output("Socket(%d): Handshake step 1 timed out (start=%lld, now=%lld).\n", m_index,
                               static_cast<long long>(m_handshakeStart), static_cast<long long>(now));
        CloseHandle();
        return HANDSHAKE_FAILED;
      }
      if (!HandshakeStep1(0, nullptr, 0)) {
        g_DebugConsole->Output("Socket(%d): Handshake step 1 failed (format mismatch).\n", m_index);
        CloseHandle();
        return HANDSHAKE_FAILED;
      }
      g_DebugConsole->Output("Socket(%d): Handshake step 1 completed.\n", m_index);
      m_handshakeStart = now;
      m_handshakeStep = HANDSHAKE_STEP_CONFIRM;
      break;
    case HANDSHAKE_STEP_CONFIRM: {
      const int64_t waiting = BytesAvailable();
      g_DebugConsole->Output("Socket(%d): Waiting for handshake step 2 (have %d, need %d)\n", m_index,
                             static_cast<int>(waiting), HANDSHAKE_CONFIRM_SIZE);
      if (waiting < Needed(this, HANDSHAKE_CONFIRM_SIZE)) {
        if (!TimedOut(this, now)) break;
        g_DebugConsole->Output("Socket(%d): Handshake step 2 timed out (start=%lld, now=%lld).\n", m_index,
                               static_cast<long long>(m_handshakeStart), static_cast<long long>(now));
        CloseHandle();
        return HANDSHAKE_FAILED;
      }
      if (ProcessCRSHandshakeData2(0)) {
        g_DebugConsole->Output("Socket(%d): Handshake completed.\n", m_index);
        return HANDSHAKE_DONE;
      }
      g_DebugConsole->Output("Socket(%d): Handshake step 2 failed (format mismatch).\n", m_index);
      CloseHandle();
      return HANDSHAKE_FAILED;
    }
    case HANDSHAKE_STEP_UPGRADE: {
      const int64_t waiting = BytesAvailable();
      g_DebugConsole->Output("Socket(%d): Waiting for websocket handshake (have %d, need %d)\n", m_index,
                             static_cast<int>(waiting), 13);
      if (waiting < 13) {
        if (!TimedOut(this, now)) break;
        g_DebugConsole->Output("Socket(%d): WebSocket handshake expired (start=%lld, now=%lld).\n", m_index,
                               static_cast<long long>(m_handshakeStart), static_cast<long long>(now));
        CloseHandle();
        return HANDSHAKE_FAILED;
      }
      const int upgraded = WebSocketAwaitUpgrade(0, m_framed);
      if (upgraded == 0) return HANDSHAKE_FAILED;
      g_DebugConsole->Output("Socket(%d): WebSocket handshake completed.\n", m_index);
      if (!m_framed) return HANDSHAKE_DONE;
      m_handshakeStart = now;
      if (upgraded == 2) {
        g_DebugConsole->Output("Socket(%d): Handshake step 1 completed (was after WS handshake).\n", m_index);
        m_handshakeStep = HANDSHAKE_STEP_CONFIRM;
      } else {
        m_handshakeStep = HANDSHAKE_STEP_OFFER;
      }
      break;
    }
    default:
      return HANDSHAKE_FAILED;
  }
  g_DebugConsole->Output("ProcessCRSHandshake returning CRS_HANDSHAKE_PENDING %d\n", m_index);
  return HANDSHAKE_PENDING;
}

bool qzSocket::HandshakeStep1(int waitMs, const uint8_t* bytes, int64_t length) {
  if (!bytes) length = ReadSync(waitMs, HANDSHAKE_OFFER_SIZE, &bytes);
  if (bytes && length == HANDSHAKE_OFFER_SIZE && std::memcmp(bytes, HANDSHAKE_OFFER, HANDSHAKE_OFFER_SIZE) == 0) {
    uint8_t answer[HANDSHAKE_ANSWER_SIZE];
    Handshake_PutU32(answer, HANDSHAKE_ANSWER_SIG1);
    Handshake_PutU32(answer + 4, HANDSHAKE_ANSWER_SIG2);
    Handshake_PutU32(answer + 8, HANDSHAKE_ANSWER_SIZE);
    Handshake_PutU32(answer + 12, 0);
    if (m_kind == SOCKET_KIND_WEBSOCKET) {
      WriteFrame(answer, sizeof answer, false);
    } else {
      Send(answer, sizeof answer);
    }
    return true;
  }
  if (!bytes) {
    g_DebugConsole->Output("Process Handshake failed size %d expected %d returned NULL buffer\n",
                           static_cast<int>(length), HANDSHAKE_OFFER_SIZE);
    return false;
  }
  char shown[64];
  Network_PrintableBytes(bytes, length, 48, shown, sizeof shown);
  g_DebugConsole->Output("Process Handshake failed size %d expected %d returned %s\n", static_cast<int>(length),
                         HANDSHAKE_OFFER_SIZE, shown);
  return false;
}

bool qzSocket::ProcessCRSHandshakeData2(int waitMs) {
  const uint8_t* bytes = nullptr;
  const int64_t n = ReadSync(waitMs, HANDSHAKE_CONFIRM_SIZE, &bytes);
  uint32_t words[3] = {0, 0, 0};
  for (int w = 0; w < 3 && bytes && n >= 4 * (w + 1); ++w) words[w] = Handshake_GetU32(bytes + 4 * w);
  if (n == HANDSHAKE_CONFIRM_SIZE && words[0] == HANDSHAKE_CONFIRM_SIG1 && words[1] == HANDSHAKE_CONFIRM_SIG2 &&
      words[2] == HANDSHAKE_CONFIRM_SIZE) {
    g_DebugConsole->Output("ProcessCRSHandshakeData2 returning true %d\n", m_index);
    return true;
  }
  g_DebugConsole->Output("ProcessCRSHandshakeData2 failed size %d expected %d SIG1 %d SIG2 %d Size %d\n",
                         static_cast<int>(n), HANDSHAKE_CONFIRM_SIZE, static_cast<int>(words[0]),
                         static_cast<int>(words[1]), static_cast<int>(words[2]));
  return false;
}

int64_t qzSocket::ReadSync(int waitMs, int64_t wanted, const uint8_t** bytes) {
  *bytes = nullptr;
  if (!m_receiveBlock) AllocReceiveBuffer(SOCKET_SCRIPT_RECEIVE_BLOCK);
  const bool frames = m_kind == SOCKET_KIND_WEBSOCKET && m_handshakeStep != HANDSHAKE_STEP_UPGRADE;
  const int64_t ask = wanted + (!frames ? 0 : wanted <= 125 ? 2 : wanted <= 65535 ? 4 : 10);
  // The synchronous waits are in real time: the network clock is the
  // game's, and the game does not step while this waits.
  const int64_t start = Timing_GetMicroseconds();
  for (;;) {
    const int64_t n = ReadAvailable(ask);
    if (!frames && n > 0) {
      *bytes = m_receiveBlock;
      return n;
    }
    if (frames) {
      const uint8_t* message = nullptr;
      int64_t length = 0;
      if (ParseWebSocketFrame(n > 0 ? m_receiveBlock : nullptr, n, &message, &length) == WS_PARSE_MESSAGE) {
        *bytes = message;
        return length;
      }
    }
    if (n <= 0) Network_ServiceBlocking();
    if (Timing_GetMicroseconds() - start >= int64_t(waitMs) * 1000) {
      if (waitMs > 0) g_DebugConsole->Output("Socket(%d): Synchronous read timed out.\n", m_index);
      return 0;
    }
    Thread_SleepMs(1);
  }
}
