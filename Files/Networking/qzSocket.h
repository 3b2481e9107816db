// One IPv4 socket of the socket table, a server or the debugger link:
// creating, binding, connecting, sending and receiving; the 12-byte packet
// framing that lets a TCP stream carry whole messages; the connection
// handshake and the WebSocket framing (qzSocket_Handshake.cpp,
// qzSocket_WebSocket.cpp); the conversion of what arrives into networking
// events. Used under "SocketMutex"; the class takes no lock itself.
#pragma once

#include <cstdint>

class IBuffer;
class qzServer;

// Socket kinds (the scripts' socket types).
inline constexpr int32_t SOCKET_KIND_TCP = 0;
inline constexpr int32_t SOCKET_KIND_UDP = 1;
inline constexpr int32_t SOCKET_KIND_BLUETOOTH = 2;
inline constexpr int32_t SOCKET_KIND_TCP_LATE = 3;  // read like TCP, no handle until it connects
inline constexpr int32_t SOCKET_KIND_STREAM_DATAGRAM_A = 4;
inline constexpr int32_t SOCKET_KIND_STREAM_DATAGRAM_B = 5;
inline constexpr int32_t SOCKET_KIND_WEBSOCKET = 6;

// Socket states.
inline constexpr int32_t SOCKET_STATE_NEW = 0;
inline constexpr int32_t SOCKET_STATE_OFFERED = 1;    // server side: the offer is out, the answer awaited
inline constexpr int32_t SOCKET_STATE_CONNECTED = 2;
inline constexpr int32_t SOCKET_STATE_CLOSED = 3;
inline constexpr int32_t SOCKET_STATE_WS_UPGRADE = 4;  // server side: the upgrade request awaited

// The packet header in front of every framed payload.
inline constexpr uint32_t PACKET_MAGIC = 0xDEADC0DE;
inline constexpr uint32_t PACKET_HEADER_SIZE = 12;
// The debugger's packets: {magic, 44, total length including the header}.
inline constexpr uint32_t DEBUG_PACKET_MAGIC = 0xBE11C0DE;
inline constexpr uint32_t DEBUG_PACKET_HEADER_SIZE = 44;
inline constexpr uint32_t DEBUG_PACKET_MIN_TOTAL = 16;
// A packet, frame or message a peer announces beyond this closes the
// connection.
inline constexpr int64_t NETWORK_MAX_PACKET = int64_t(64) << 20;

inline constexpr int32_t SOCKET_ADDRESS_TEXT = 64;
inline constexpr int32_t SOCKET_SCRIPT_RECEIVE_BLOCK = 65536;
inline constexpr int32_t SOCKET_CLIENT_RECEIVE_BLOCK = 4096;

// The size a block of held bytes grows to so that need fits: a quarter
// more each time, so that appends stay linear while what a peer makes a
// connection hold stays close to what it sent.
int64_t Socket_GrownSize(int64_t held, int64_t need);

// A growable run of bytes with a consumed front.
struct ByteVector {
  uint8_t* data = nullptr;
  int64_t used = 0;
  int64_t capacity = 0;
  int64_t start = 0;  // bytes before this are consumed

  ~ByteVector();
  // False, the bytes held as they were, when the block cannot grow.
  bool Append(const uint8_t* bytes, int64_t count);
  void Clear();
  void Free();
  int64_t Size() const { return used - start; }
  uint8_t* Begin() { return data + start; }
};

// What a WebSocket frame parse gave.
enum WebSocketParse { WS_PARSE_NONE = 0, WS_PARSE_MESSAGE = 1, WS_PARSE_CLOSE_CONNECTION = -1 };

class qzSocket {
 public:
  explicit qzSocket(int32_t kind);
  qzSocket(int handle, int32_t kind, bool withReceiveBlock);
  ~qzSocket();
  qzSocket(const qzSocket&) = delete;
  qzSocket& operator=(const qzSocket&) = delete;

  // --- handles ---
  void Reset();
  void AllocReceiveBuffer(int32_t size);
  void CreateHandle();
  int Open();  // a server's listening socket
  // Every local address, or one (network byte order, 0 for every one).
  int Bind(int port, uint32_t address = 0);
  int Listen(int backlog);
  int Accept(char address[SOCKET_ADDRESS_TEXT], int* port);
  void GetPeerAddress();
  int SetTimeouts(int receiveMs, int sendMs);
  int AvoidTimeWait();
  void CloseHandle();
  void FreeBuffers();

  // --- connecting ---
  int Connect(const char* host, int port);
  int ConnectWrap(const char* host, int port, bool framed);
  // Per step: a background connect and the handshake.
  void Poll();

  // --- sending ---
  int64_t Send(const void* bytes, int64_t length);
  int64_t WritePacket(const void* payload, int64_t length);
  int64_t WriteRawTo(const char* host, int port, const void* bytes, int64_t length, bool framed);
  int64_t SendTo(const char* host, int port, const void* bytes, int64_t length);
  int64_t SendBroadcast(int port, const void* bytes, int64_t length);
  int64_t WriteFrame(const void* bytes, int64_t length, bool framed);
  // A control frame (ping answers, close answers): masked from a client.
  int64_t WriteControlFrame(uint8_t opcode, const uint8_t* payload, int64_t length);

  // --- receiving ---
  int64_t BytesAvailable() const;
  int64_t ReadAvailable(int64_t wanted);
  // False when nothing was waiting or nothing could be read, or when the
  // peer broke the framing limits (the connection is then closed).
  bool ReadPackets(qzServer* server);
  // The framing walk over bytes already read: packets and chunks go to the
  // server or to ReportData. False when the peer broke the limits.
  bool ProcessReceived(const uint8_t* bytes, int64_t count, qzServer* server);
  void ReadRaw();
  void ReportData(int64_t length, const uint8_t* bytes);
  WebSocketParse ParseWebSocketFrame(const uint8_t* bytes, int64_t count, const uint8_t** payload,
                                     int64_t* length);

  // --- handshake ---
  int ProcessCRSHandshake();
  bool HandshakeStep1(int waitMs, const uint8_t* bytes, int64_t length);
  bool ProcessCRSHandshakeData2(int waitMs);
  int64_t WebSocketConnect(const char* host, int port);
  int WebSocketAwaitUpgrade(int waitMs, bool framed);
  int64_t ReadSync(int waitMs, int64_t wanted, const uint8_t** bytes);

  // --- fields ---
  int m_handle = -1;
  int m_broadcastHandle = -1;
  int32_t m_kind = 0;
  int32_t m_ioFlags = 0;
  int32_t m_state = SOCKET_STATE_NEW;
  bool m_debugger = false;
  bool m_connecting = false;
  bool m_handshakeAfterConnect = false;
  bool m_framed = false;
  bool m_handshaking = false;
  bool m_reliable = false;
  int32_t m_handshakeStep = 0;
  int64_t m_handshakeStart = 0;
  int64_t m_connectStart = 0;
  IBuffer* m_receiveBuffer = nullptr;  // a UDP server's listening socket, a debugger client
  uint8_t* m_receiveBlock = nullptr;
  int32_t m_receiveBlockSize = 0;
  uint8_t* m_sendBlock = nullptr;
  int32_t m_sendBlockSize = 0;
  uint8_t* m_eventBlock = nullptr;
  int32_t m_eventBlockSize = 0;
  ByteVector m_pendingPacket;
  ByteVector m_pendingFrame;
  int32_t m_index = -1;
  char m_addressText[SOCKET_ADDRESS_TEXT] = "";
  int32_t m_port = 0;
  int32_t m_peerPort = 0;
  int32_t m_receiveTimeoutMs = 120;
  int32_t m_sendTimeoutMs = 120;
  qzServer* m_server = nullptr;
  uint8_t* m_messageBlock = nullptr;
  int32_t m_messageBlockSize = 0;
  int32_t m_messageLength = 0;
  bool m_offerAnswered = false;  // the offer came with the upgrade reply
  // Set by the server when the client must go (a failed answer or
  // upgrade): the read in progress stops and the server removes it after.
  bool m_dropRequested = false;

 private:
  bool GrowSendBlock(int64_t size);
  bool GrowReceiveBlock(int64_t size);
  void ReportChunk(const uint8_t* bytes, int64_t length, qzServer* server);
  bool WalkPackets(const uint8_t* bytes, int64_t count, qzServer* server);
  bool AppendMessage(const uint8_t* bytes, int64_t count);
};

// The last connect result or resolver error; cleared when a socket is made.
extern int32_t g_NetworkLastResult;

// "localhost" is 127.0.0.1; dotted texts are taken as they are; other
// names go to the resolver. False when the host cannot be resolved.
bool qzSocket_ResolveAddress(const char* host, uint32_t* address);
// The dotted text of the host's address (a memory-manager text), or null.
char* qzSocket_ResolveToText(const char* host);

// Diagnostics: a hex dump, 16 bytes a line; the text of the thread's last
// socket error ("Error (<code name>): <text>\n"), nothing for other codes.
void Network_HexDump(const uint8_t* bytes, int64_t length);
void qzSocket_LogError();
// The line for an error number, or null when it has none.
const char* qzSocket_ErrorLine(int error, char* out, int capacity);
// Peer bytes shown on the console: at most maxBytes, unprintable ones as '.'.
void Network_PrintableBytes(const uint8_t* bytes, int64_t length, int64_t maxBytes, char* out, int capacity);
