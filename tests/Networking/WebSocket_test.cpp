/*
 * Frames are built by hand as byte strings, fed to a socket through CFramePair and compared byte
 * for byte with what that socket writes back. Whether the pair is given a server decides its role:
 * without one the socket writes masked frames as a client, with one it writes plain frames. Parse
 * leaves unfinished input in the socket, so a test can cut a stream anywhere and go on in a later
 * call. The tests against node and the last test leave the pair aside: they call the script
 * functions by name through Real, and step the game until the expected networking events or peer
 * output lines have arrived.
 */
#include "Common/RunnerState.h"
// WebSocket framing on both ends: frames written and parsed over a local
// socket pair, the server's upgrade checks, and node's ws package as the
// independent client and server.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <string>

#include "Common/AddressSpaceCap.h"
#include "Networking/SocketPeer.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace net_test {
namespace {

// A WebSocket socket on one end of a socket pair; the test holds the other.
class CFramePair {
 public:
  // The socket is put straight into the connected state, so frames can flow without an upgrade. A
  // null server makes it a client, whose frames are masked.
  explicit CFramePair(qzServer* server = nullptr) : socket(SOCKET_KIND_WEBSOCKET) {
    int ends[2];
    socketpair(AF_UNIX, SOCK_STREAM, 0, ends);
    socket.m_handle = ends[0];
    socket.m_server = server;
    socket.m_state = SOCKET_STATE_CONNECTED;
    m_other = ends[1];
  }
  ~CFramePair() { close(m_other); }

  // Bytes a client sends.
  void Send(const std::string& bytes) {
    // A stream socket may take fewer bytes than it was offered, so the loop goes on from where the
    // last send stopped.
    for (size_t at = 0; at < bytes.size();) {
      const ssize_t n = send(m_other, bytes.data() + at, bytes.size() - at, 0);
      if (n <= 0) return;
      at += size_t(n);
    }
  }

  // Everything the socket wrote so far.
  std::string Written() {
    std::string out;
    char chunk[65536];
    // The test's end is a blocking socket, so recv is reached only when there is something to
    // read; without the check the call after the last byte would hang.
    while (LinuxSocket_WaitReadable(m_other, 0) > 0) {
      const ssize_t n = recv(m_other, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      out.append(chunk, size_t(n));
    }
    return out;
  }
  // The messages a parse of the bytes gives, one per call.
  std::vector<std::string> Parse(const std::string& bytes) {
    std::vector<std::string> out;
    const uint8_t* message = nullptr;
    int64_t length = 0;
    // Only the first call hands over bytes. The later ones pass null and 0, which asks for the
    // next message among the bytes the socket already has.
    WebSocketParse r = socket.ParseWebSocketFrame(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                  int64_t(bytes.size()), &message, &length);
    while (r == WS_PARSE_MESSAGE) {
      // The message is copied out at once, because the next call sets the pointer and the length
      // anew.
      out.emplace_back(reinterpret_cast<const char*>(message), size_t(length));
      r = socket.ParseWebSocketFrame(nullptr, 0, &message, &length);
    }
    // Keeps the result that ended the loop, so a test can tell input that merely ran out
    // (WS_PARSE_NONE) from a connection that must end.
    last = r;
    return out;
  }

  qzSocket socket;
  WebSocketParse last = WS_PARSE_NONE;

 private:
  int m_other = -1;
};

// An unmasked frame as a server writes it.
std::string Frame(uint8_t first, const std::string& payload) {
  // The first byte holds the final bit 0x80 and the opcode: 0x82 is a whole binary message, 0x02
  // starts a fragmented one, 0x00 continues it and 0x80 ends it.
  std::string f(1, char(first));
  // Lengths up to 125 fit in the second byte. Above that 126 is written and two bytes follow, high
  // byte first: 200 gives 126, 0, 200. The payload must stay below 65536 bytes, as higher bits of
  // its size are not written.
  if (payload.size() > 125) {
    f += char(126);
    f += char(payload.size() >> 8);
    f += char(payload.size() & 255);
  } else {
    f += char(payload.size());
  }
  return f + payload;
}

// A masked frame as a client writes it.
std::string MaskedFrame(uint8_t first, const std::string& payload) {
  const char key[4] = {0x11, 0x22, 0x33, 0x44};
  std::string f(1, char(first));
  // The mask bit shares the byte with the length, so the payload may have at most 125 bytes here:
  // "two" gives 0x83.
  f += char(0x80 | payload.size());
  f.append(key, 4);
  for (size_t i = 0; i < payload.size(); ++i) f += char(payload[i] ^ key[i & 3]);
  return f;
}

// The header argument counts the bytes before the masking key, so the key sits at header and the
// payload starts four bytes later. For a 200 byte payload the header is 4, the key takes bytes 4
// to 7 and the data starts at 8.
std::string Unmasked(const std::string& frame, size_t header) {
  std::string payload = frame.substr(header + 4);
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = char(payload[i] ^ frame[header + (i & 3)]);
  return payload;
}

using WebSocketTest = NetworkTest;

TEST_F(WebSocketTest, FramesTakeTheLengthFormTheirSizeNeedsAndClientsMaskThem) {
  struct Case {
    size_t size;
    size_t header;  // without the masking key
    uint8_t lengthCode;
  };
  // One size for each length form: 100 fits in the second byte, 200 needs two more bytes (2 + 2 =
  // 4), and 70000 is past 65535 and needs eight (2 + 8 = 10).
  for (const Case& c : {Case{100, 2, 100}, Case{200, 4, 126}, Case{70000, 10, 127}}) {
    SCOPED_TRACE(c.size);
    const std::string data(c.size, 'w');
    CFramePair client;
    // WriteFrame returns the size of the whole frame, not of the payload: 2 + 4 + 100 = 106 for
    // the first case.
    ASSERT_EQ(client.socket.WriteFrame(data.data(), int64_t(data.size()), false), int64_t(c.header + 4 + c.size));
    const std::string frame = client.Written();
    EXPECT_EQ(uint8_t(frame[0]), 0x82);
    EXPECT_EQ(uint8_t(frame[1]), 0x80 | c.lengthCode);
    EXPECT_EQ(Unmasked(frame, c.header), data);
    // The same data through a socket that has a server: the mask bit is clear and the payload
    // follows the header directly, with no key between them.
    qzServer server(true);
    CFramePair served(&server);
    served.socket.WriteFrame(data.data(), int64_t(data.size()), false);
    const std::string plain = served.Written();
    EXPECT_EQ(uint8_t(plain[1]), c.lengthCode) << "a server's frames are not masked";
    EXPECT_EQ(plain.substr(c.header), data);
  }
  CFramePair framed;
  framed.socket.WriteFrame("ab", 2, true);
  // With the last argument true a 12 byte prefix goes before the payload, inside the frame. Its
  // second and third words, low byte first, are 12 and 2, the sizes of the prefix and of "ab". The
  // length 14 is given because the literal contains zero bytes.
  EXPECT_EQ(Unmasked(framed.Written(), 2), std::string("\xde\xc0\xad\xde\x0c\0\0\0\x02\0\0\0ab", 14));
}

TEST_F(WebSocketTest, TheParserGivesWholeMessagesAndAnswersControlFrames) {
  CFramePair pair;
  // One buffer with an unmasked binary frame and a masked text frame: the parser takes both kinds
  // and gives them as two messages.
  const std::string two = Frame(0x82, "one") + MaskedFrame(0x81, "two");
  EXPECT_EQ(pair.Parse(two), (std::vector<std::string>{"one", "two"}));
  const std::string fragmented = Frame(0x02, "frag") + Frame(0x00, "men") + Frame(0x80, "ted");
  // The first frame is 2 + 4 = 6 bytes long, so the cut at 7 falls after the first header byte of
  // the second frame. The parser has to keep both the fragment "frag" and that lone byte until the
  // next call.
  EXPECT_EQ(pair.Parse(fragmented.substr(0, 7)), std::vector<std::string>{});
  EXPECT_EQ(pair.Parse(fragmented.substr(7)), std::vector<std::string>{"fragmented"});

  // A ping between two data frames is answered with its own payload,
  // masked from a client, and leaves the data frames alone.
  EXPECT_EQ(pair.Parse(Frame(0x82, "before") + Frame(0x89, "hi!") + Frame(0x82, "after")),
            (std::vector<std::string>{"before", "after"}));
  // Written also drains the pair, so the check of the close frame further down starts with nothing
  // left from the pong.
  const std::string pong = pair.Written();
  // 0x8A is the final bit with the pong opcode, 10.
  EXPECT_EQ(uint8_t(pong[0]), 0x8A);
  EXPECT_EQ(uint8_t(pong[1]), 0x80 | 3);
  EXPECT_EQ(Unmasked(pong, 2), "hi!");

  Console().Clear();
  const std::string big(200, 'b');
  // The payload of the close frame is the status code, high byte first: 0x03e8 is 1000. The data
  // frame behind it is not delivered, although it came in the same buffer.
  EXPECT_EQ(pair.Parse(Frame(0x82, big) + Frame(0x88, std::string("\x03\xe8", 2)) + Frame(0x82, "dropped")),
            std::vector<std::string>{big});
  EXPECT_EQ(Console().Text(), "Socket(-1): Connection closed, error code 1000.\n");
  const std::string close = pair.Written();
  EXPECT_EQ(uint8_t(close[0]), 0x88) << "the close is answered";
  // The answer carries the same status code back, masked because the pair has no server.
  EXPECT_EQ(Unmasked(close, 2), std::string("\x03\xe8", 2));

  // The length code 0x7f says that eight length bytes follow. They read 2 to the power of 40, a
  // terabyte, and no payload byte comes with them.
  const std::string endless = std::string("\x82\x7f\x00\x00\x01\x00\x00\x00\x00\x00", 10);
  EXPECT_TRUE(pair.Parse(endless).empty());
  EXPECT_EQ(pair.last, WS_PARSE_CLOSE_CONNECTION) << "a frame past the limit ends the connection";
}

// The header of a client's frame of that length, masked with a zero key so
// that its payload goes as it is.
std::string ClientFrameHeader(uint8_t first, uint64_t length) {
  std::string f(1, char(first));
  // The long form writes eight bytes from the highest down. 10485760, the length the one-frame
  // case below announces, becomes 00 00 00 00 00 a0 00 00.
  if (length > 65535) {
    f += char(0x80 | 127);
    for (int i = 7; i >= 0; --i) f += char(length >> (8 * i));
  } else {
    // Every other length takes the two byte form: 60000 is written as ea 60.
    f += char(0x80 | 126);
    f += char(length >> 8);
    f += char(length & 255);
  }
  return f + std::string(4, '\0');
}

// A client's unfinished message, in one frame or in many: its server
// connection holds about what was sent, not a multiple of it.
TEST_F(WebSocketTest, AConnectionHoldsAboutWhatItsClientSent) {
  constexpr int64_t kSent = int64_t(5) << 20;
  constexpr int64_t kPiece = 60000;
  const std::string piece(kPiece, 'm');
  for (const bool fragmented : {false, true}) {
    SCOPED_TRACE(fragmented ? "many frames" : "one frame");
    qzServer server(true);
    CFramePair pair(&server);
    pair.socket.m_kind = SOCKET_KIND_WEBSOCKET;
    const int64_t before = MemoryManager_HeldBytes();
    // The header announces twice what is sent below, so the message stays unfinished however much
    // of it has been read.
    if (!fragmented) pair.Send(ClientFrameHeader(0x02, uint64_t(2 * kSent)));
    // The loop sends whole pieces until at least kSent bytes are out: 88 pieces, or 5280000 bytes
    // for the 5242880 of kSent.
    for (int64_t sent = 0; sent < kSent; sent += kPiece) {
      // No frame carries the final bit, so each one adds to a message that is still open when the
      // memory is measured.
      if (fragmented) pair.Send(ClientFrameHeader(sent == 0 ? 0x02 : 0x00, kPiece));
      pair.Send(piece);
      // Reading after each piece makes room in the pair's buffer. This one thread does both the
      // sending and the reading, so a send that blocked on a full buffer would never return.
      ASSERT_TRUE(pair.socket.ReadPackets(&server)) << Console().Text();
    }
    const int64_t held = MemoryManager_HeldBytes() - before;
    // The limit is 5 MiB, a quarter more and 256 KiB, 6.5 MiB in all. A buffer that had grown by
    // doubling to 8 MiB would fail it.
    EXPECT_LE(held, kSent + kSent / 4 + (int64_t(256) << 10)) << "held for " << kSent << " sent";
  }
}

#ifndef QZ_SANITIZER_BUILD
// A message the connection cannot hold ends the connection; the parse
// never writes through a block it did not get.
TEST_F(WebSocketTest, AMessageThatCannotBeHeldEndsTheConnection) {
  constexpr int64_t kPiece = 60000;
  // Both frames are built before the cap is set, so that building them does not use up the memory
  // the parser is meant to run out of.
  const std::string first = ClientFrameHeader(0x02, kPiece) + std::string(kPiece, 'f');
  const std::string more = ClientFrameHeader(0x00, kPiece) + std::string(kPiece, 'f');
  // The failure handler is taken out for the run, so that a failed allocation is left to the
  // parser to deal with. It is put back once the cap is gone.
  const MemoryFailureHandler handler = MemoryManager_SetFailureHandler(nullptr);
  CFramePair pair;
  {
    // The cap lives in its own block, so it ends before the checks below, which may allocate
    // themselves.
    CAddressSpaceCap cap(int64_t(24) << 20);
    ASSERT_TRUE(cap.Set());
    pair.Parse(first);
    // The loop stops at the first result other than WS_PARSE_NONE. A thousand frames of 60000
    // bytes are 60 MB, far more than the 24 MiB of the cap, so the memory runs out well before the
    // count does.
    for (int i = 0; i < 1000 && pair.last == WS_PARSE_NONE; ++i) pair.Parse(more);
  }
  MemoryManager_SetFailureHandler(handler);
  EXPECT_EQ(pair.last, WS_PARSE_CLOSE_CONNECTION);
}
#endif

// With -networkdebug every packet written is dumped, 16 bytes a line.
TEST_F(WebSocketTest, NetworkDebuggingDumpsWhatIsWritten) {
  ScopedSwitch networkDebugSwitch(g_CommandLine.networkDebug, true);
  CFramePair pair;
  pair.socket.m_kind = SOCKET_KIND_TCP;
  Console().Clear();
  // 17 bytes are one more than a dump line holds, so the last one lands on a second line at offset
  // 0x10. In the text column the comma, the spaces and the plus sign show as dots.
  pair.socket.WritePacket("ping, 16 bytes +1", 17);
  EXPECT_EQ(Console().Text(),
            "WRI : 00000000 ::  70 69 6e 67 2c 20 31 36 20 62 79 74 65 73 20 2b\t p i n g . . 1 6 . b y t e s . .\n"
            "00000010 ::  31\t 1\n");
  // The packet on the wire also has the 12 byte prefix, which the dump does not show.
  EXPECT_EQ(pair.Written().size(), 12u + 17u);
}

TEST_F(WebSocketTest, TheAcceptKeyOfTheSampleNonceIsTheStandardOne) {
  // The key is a SHA-1 digest of 20 bytes in base64, 28 characters, and the terminating zero makes
  // it 29.
  char accept[29];
  WebSocket_AcceptKey("dGhlIHNhbXBsZSBub25jZQ==", accept);
  EXPECT_STREQ(accept, "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST_F(WebSocketTest, AnUpgradeRequestNeedsItsThreeHeadersWrittenExactly) {
  struct Case {
    const char* request;
    const char* reason;
  };
  const char* key = "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
  const std::string upgrade = "Upgrade: websocket\r\n", connection = "Connection: keep-alive, Upgrade\r\n";
  const std::string get = "GET / HTTP/1.1\r\nHost: x\r\n";
  // Each request breaks one rule and pairs with the entry of reasons at the same index, so the two
  // lists must keep the same order and length. Values and names are matched by case: "WebSocket"
  // is a wrong value, and a header named "upgrade" counts as not sent.
  const std::string requests[] = {
      "POST / HTTP/1.1\r\n\r\n",
      get + "Upgrade: WebSocket\r\n" + connection + key + "\r\n",
      get + upgrade + "Connection: keep-alive\r\n" + key + "\r\n",
      get + upgrade + connection + "\r\n",
      get + upgrade + key + "\r\n",
      get + connection + key + "\r\n",
      get + "upgrade: websocket\r\n" + connection + key + "\r\n",
  };
  const char* reasons[] = {"first packet isn't a HTTP request", "'Upgrade' is not 'websocket'",
                           "'Connection' does not contain 'Upgrade'", "'Sec-WebSocket-Key' was not sent",
                           "'Connection' was not sent", "'Upgrade' was not sent", "'Upgrade' was not sent"};
  qzServer server(true);
  ASSERT_EQ(server.Start(SOCKET_KIND_WEBSOCKET, 0, 4, false), 0);
  for (size_t i = 0; i < sizeof reasons / sizeof reasons[0]; ++i) {
    SCOPED_TRACE(requests[i]);
    CFramePair pair(&server);
    // The constructor made the pair connected; an upgrade request belongs to the state before
    // that.
    pair.socket.m_state = SOCKET_STATE_WS_UPGRADE;
    Console().Clear();
    server.WebSocketAccept(&pair.socket, reinterpret_cast<const uint8_t*>(requests[i].data()),
                           int64_t(requests[i].size()));
    EXPECT_TRUE(pair.socket.m_dropRequested);
    // Only the first line is compared, up to and including its newline, because the console may
    // show the request's data after it.
    EXPECT_EQ(Console().Text().substr(0, Console().Text().find('\n') + 1),
              std::string("Socket(-1): WS handshake failed (") + reasons[i] + ").\n");
  }
  // A request that is no HTTP request is shown whole, byte by byte.
  CFramePair other(&server);
  other.socket.m_state = SOCKET_STATE_WS_UPGRADE;
  // A printable byte is shown as itself and the newline as its hex value 0a. 300 bytes show that
  // the dump is neither cut short nor broken into lines.
  const std::string bytes = std::string(300, 'x') + "\n";
  Console().Clear();
  server.WebSocketAccept(&other.socket, reinterpret_cast<const uint8_t*>(bytes.data()), int64_t(bytes.size()));
  std::string shown = "Request data:";
  for (int i = 0; i < 300; ++i) shown += " x";
  EXPECT_EQ(Console().Text(), "Socket(-1): WS handshake failed (first packet isn't a HTTP request).\n" + shown + " 0a\n");
  CFramePair good(&server);
  good.socket.m_state = SOCKET_STATE_WS_UPGRADE;
  // All three headers at once. The connection value is "keep-alive, Upgrade", so the word is
  // looked for within the value and need not be all of it.
  const std::string request = get + upgrade + connection + key + "\r\n";
  server.WebSocketAccept(&good.socket, reinterpret_cast<const uint8_t*>(request.data()), int64_t(request.size()));
  EXPECT_FALSE(good.socket.m_dropRequested);
  EXPECT_EQ(good.Written(),
            "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n");
  EXPECT_EQ(good.socket.m_state, SOCKET_STATE_CONNECTED);
}

// Adds the condition that node and its ws package are present; without them the tests are skipped,
// not failed.
class NodeWebSocketTest : public WebSocketTest {
 protected:
  void SetUp() override {
    WebSocketTest::SetUp();
    QZ_SKIP_UNLESS(tool_test::HaveTool("node") && HaveWebSocketPackage(),
                   "node's ws package is not installed (tools/setup.sh installs it)");
  }
  // Gives the payloads of the data events, type 3, in the order they came. In these tests type 1
  // is a connection, 2 a disconnection and 4 the outcome of an asynchronous connect.
  static std::vector<std::string> DataEvents() {
    std::vector<std::string> out;
    for (const CEvent& e : Of(EV_WEB_NETWORKING))
      if (e.Real("type") == 3) out.push_back(e.bytes);
    return out;
  }
};

// Our raw WebSocket server with node's client: messages both ways (a
// fragmented one whole), pings answered, the close answered, then the
// disconnect.
TEST_F(NodeWebSocketTest, NodesClientTalksToOurServer) {
  const double server = Real("network_create_server_raw", {SOCKET_KIND_WEBSOCKET, 0, 4});
  PeerProcess node;
  int ignored = 0;
  ASSERT_TRUE(StartWebSocketPeer(&node, {"client", "ws://127.0.0.1:" + std::to_string(ServerPort(int32_t(server)))},
                                 &ignored));
  ASSERT_TRUE(StepUntil([&] { return Count(EV_WEB_NETWORKING) >= 1; }));
  EXPECT_EQ(StepUntilLine(node, "OPEN"), "OPEN");
  const CEvent connect = Of(EV_WEB_NETWORKING)[0];
  EXPECT_EQ(connect.Real("type"), 1);
  // The connect event carries the id of the accepted socket, which the send further down needs to
  // reach this client.
  const double client = connect.Real("socket");
  const std::string big(70000, 'q');
  node.Write("send " + Hex("hello"));
  node.Write("send " + Hex(big));
  node.Write("fragmented " + Hex("frag") + " " + Hex("ment"));
  node.Write("ping xyz");
  ASSERT_TRUE(StepUntil([&] { return DataEvents().size() >= 3; }));
  EXPECT_EQ(DataEvents(), (std::vector<std::string>{"hello", big, "fragment"}));
  EXPECT_EQ(StepUntilLine(node, "PONG"), "PONG xyz");
  // 2 header bytes and 7 of payload: a server's frame has no masking key, and the raw form has no
  // 12 byte prefix.
  EXPECT_EQ(Real("network_send_raw", {client, BufferWith("to node"), 7}), 9);
  EXPECT_EQ(StepUntilLine(node, "MESSAGE"), "MESSAGE " + Hex("to node"));
  node.Write("close");
  EXPECT_EQ(StepUntilLine(node, "CLOSE"), "CLOSE 1000");
  ASSERT_TRUE(StepUntil([&] {
    for (const CEvent& e : Of(EV_WEB_NETWORKING))
      if (e.Real("type") == 2) return true;
    return false;
  }));
  EXPECT_NE(Console().Text().find("Connection closed, error code 1000."), std::string::npos);
}

// Our raw WebSocket client with node's server, which pings at once and
// echoes what it gets (it refuses frames a client did not mask).
TEST_F(NodeWebSocketTest, OurClientTalksToNodesServer) {
  PeerProcess node;
  int port = -1;
  ASSERT_TRUE(StartWebSocketPeer(&node, {"server"}, &port));
  const double s = Real("network_create_socket", {SOCKET_KIND_WEBSOCKET});
  ASSERT_EQ(Real("network_connect_raw", {s, "127.0.0.1", port}), 0);
  EXPECT_EQ(StepUntilLine(node, "CONNECTED"), "CONNECTED");
  const std::string big(200, 'e');
  // 2 header bytes, 4 of masking key and 7 of payload. The 200 byte message on the next line needs
  // the longer header, so 4 + 4 + 200.
  EXPECT_EQ(Real("network_send_raw", {s, BufferWith("echo me"), 7}), 2 + 4 + 7);
  EXPECT_EQ(Real("network_send_raw", {s, BufferWith(big), 200}), 4 + 4 + 200);
  ASSERT_TRUE(StepUntil([&] { return DataEvents().size() >= 2; }));
  EXPECT_EQ(DataEvents(), (std::vector<std::string>{"echo me", big}));
  EXPECT_EQ(StepUntilLine(node, "PONG"), "PONG abc") << "the ping was answered with its payload";
  EXPECT_EQ(StepUntilLine(node, "MESSAGE"), "MESSAGE " + Hex("echo me"));
}

// The framed WebSocket handshake between our own client and server, the
// synchronous form and the one stepped by the game step.
TEST_F(WebSocketTest, FramedWebSocketConnectionsHandshakeBothWays) {
  const double server = Real("network_create_server", {SOCKET_KIND_WEBSOCKET, 0, 4});
  const double sync = Real("network_create_socket", {SOCKET_KIND_WEBSOCKET});
  ASSERT_EQ(Real("network_connect", {sync, "127.0.0.1", ServerPort(int32_t(server))}), 0) << Console().Text();
  Real("network_set_config", {1, 1});
  const double async = Real("network_create_socket", {SOCKET_KIND_WEBSOCKET});
  // The asynchronous call returns the socket's own id, where the synchronous one returns 0 for
  // success.
  ASSERT_EQ(Real("network_connect_async", {async, "127.0.0.1", ServerPort(int32_t(server))}), async);
  auto types = [](double type) {
    std::vector<CEvent> out;
    for (const CEvent& e : Of(EV_WEB_NETWORKING))
      if (e.Real("type") == type) out.push_back(e);
    return out;
  };
  // The server reports both clients with type 1 events, but only the asynchronous client gets a
  // type 4 event, so both counts must be reached before anything is sent.
  ASSERT_TRUE(StepUntil([&] { return types(1).size() >= 2 && types(4).size() >= 1; })) << Console().Text();
  EXPECT_EQ(types(4)[0].Real("succeeded"), 1);
  // 22 bytes: header, masking key, the 12 byte prefix of the framed form, and the payload.
  EXPECT_EQ(Real("network_send_packet", {sync, BufferWith("sync"), 4}), 2 + 4 + 12 + 4);
  EXPECT_EQ(Real("network_send_packet", {async, BufferWith("async"), 5}), 2 + 4 + 12 + 5);
  ASSERT_TRUE(StepUntil([&] { return types(3).size() >= 2; }));
  EXPECT_EQ(types(3)[0].bytes, "sync");
  EXPECT_EQ(types(3)[1].bytes, "async");
  // The data event's id names the server's socket for the client that sent it, here the
  // synchronous one, so the reply below must arrive at sync and not at async.
  const double accepted = types(3)[0].Real("id");
  EXPECT_EQ(Real("network_send_packet", {accepted, BufferWith("back"), 4}), 2 + 12 + 4) << "not masked";
  ASSERT_TRUE(StepUntil([&] { return types(3).size() >= 3; }));
  EXPECT_EQ(types(3)[2].bytes, "back");
  EXPECT_EQ(types(3)[2].Real("id"), sync);
}

}  // namespace
}  // namespace net_test
