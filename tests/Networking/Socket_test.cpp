// The socket table, its builtins, packet framing and the connection
// handshake, against the framed python3 peer on 127.0.0.1 and between
// sockets of the table itself.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "Linux/Linux_Socket.h"
#include "Networking/SocketPeer.h"

namespace net_test {
namespace {

using ds_test::ErrorOf;

// Fixture for tests that call the builtins by name, step the runner and then look at the
// networking events collected so far. The event's "type" tells them apart: 1 is a connect, 2 a
// disconnect, 3 data and 4 the result of an asynchronous connect.
class SocketTest : public NetworkTest {
 protected:
  // The data events' payloads, in order.
  static std::vector<std::string> Payloads() {
    std::vector<std::string> out;
    for (const CEvent& e : Of(EV_WEB_NETWORKING))
      if (e.Real("type") == 3) out.push_back(e.bytes);
    return out;
  }
  // Keeps arrival order, so index 0 is the oldest event of that type and a later one is reached by
  // its position.
  static std::vector<CEvent> OfType(double type) {
    std::vector<CEvent> out;
    for (const CEvent& e : Of(EV_WEB_NETWORKING))
      if (e.Real("type") == type) out.push_back(e);
    return out;
  }
  // Here n is a running total, not a number of new events: a test that has already waited for one
  // event of a type passes 2 to wait for the next.
  static bool StepUntilType(double type, size_t n) { return StepUntil([&] { return OfType(type).size() >= n; }); }
  // A port nothing listens on.
  static int ClosedPort() {
    // Binding to port 0 lets the system pick a free port. Closing the handle leaves that number
    // without a listener, so a connect to it is refused. Nothing reserves it afterwards, so use it
    // at once.
    const int h = LinuxSocket_Create(LINUX_SOCKET_STREAM);
    LinuxSocket_BindAny(h, 0);
    const int port = LinuxSocket_GetLocalPort(h);
    LinuxSocket_Close(h);
    return port;
  }
  // The default size -2 is a marker for "all of bytes", so this helper cannot pass a real -2.
  // Other values, negative ones included, go to the builtin unchanged.
  static double SendPacket(double socket, const std::string& bytes, double size = -2) {
    const int32_t buffer = BufferWith(bytes);
    return Real("network_send_packet", {socket, buffer, size == -2 ? double(bytes.size()) : size});
  }
};

TEST_F(SocketTest, TheTableHolds1024EntriesGivenOutLowestFirst) {
  // Each index must equal the loop counter, which proves both the order and that the table was
  // empty at the start.
  for (int i = 0; i < SOCKET_TABLE_SIZE; ++i) ASSERT_EQ(Real("network_create_socket", {0}), i);
  EXPECT_EQ(ErrorOf("network_create_socket", {0}), "Cannot allocate any more sockets");
  Real("network_destroy", {5});
  EXPECT_EQ(Real("network_create_socket", {0}), 5);
  Console().Clear();
  // Indexes outside the table, above and below, only write a console line. The console is cleared
  // first so that the comparison covers exactly these two calls.
  Real("network_destroy", {2000});
  Real("network_destroy", {-1});
  EXPECT_EQ(Console().Text(), "FreeSocket: Specified socket 2000 invalid\nFreeSocket: Specified socket -1 invalid\n");
}

TEST_F(SocketTest, ServersAndSocketsRefuseWhatThePlatformCannotDo) {
  // The two sides of the limit: 1014 clients are accepted and 1015 is the first count refused.
  EXPECT_GE(Real("network_create_server", {0, 0, 1014}), 0);
  EXPECT_EQ(ErrorOf("network_create_server", {0, 0, 1015}),
            "Maximum number of clients for server must be less than 1014 on this platform");
  EXPECT_EQ(ErrorOf("network_create_server", {0, 0, 0}),
            "Maximum number of clients for server cannot be less than 1");
  EXPECT_EQ(ErrorOf("network_create_server", {2, 0, 4}), "Error: Bluetooth not yet implemented");
  EXPECT_EQ(ErrorOf("network_create_socket", {2}), "Error: Bluetooth not yet implemented");
  EXPECT_EQ(Real("network_create_server", {3, 0, 4}), -1) << "kind 3 opens no server";
  const double server = Real("network_create_server", {1, 0, 4});
  EXPECT_EQ(ErrorOf("network_set_config", {2, server}),
            "unable to enable reliable UDP on a server it must be a socket");
  EXPECT_EQ(ErrorOf("network_set_config", {9, 0}), "network_set_config : unknown parameter");
  EXPECT_EQ(ErrorOf("network_connect", {-1, "127.0.0.1", 1}), "Illegal socket index");
  // A server's index is in use, yet it gets the same error as -1, because a connect needs a socket
  // entry.
  EXPECT_EQ(ErrorOf("network_connect", {server, "127.0.0.1", 1}), "Illegal socket index");
  const double udp = Real("network_create_socket", {1});
  EXPECT_EQ(Real("network_set_config", {4, udp}), 0);
  EXPECT_EQ(ErrorOf("network_send_broadcast", {udp, 9, 999, 1}), "Illegal Buffer ID");
}

// A port that a listening server holds refuses a second server: the bind
// is tried again with address reuse, and the console has both refusals.
TEST_F(SocketTest, ABindRefusedTwiceWritesBothRefusals) {
  // Port 0 makes the system choose, so the test cannot collide with a port already in use. The
  // chosen number is read back for the second server.
  const double first = Real("network_create_server", {0, 0, 4});
  ASSERT_GE(first, 0);
  const int port = Network_ServerPort(int32_t(first));
  Console().Clear();
  EXPECT_EQ(Real("network_create_server", {0, port, 4}), -1);
  char code[16];
  // The width in %8x pads with spaces, not zeros. On Linux EADDRINUSE is 98, or 62 in hex, so the
  // text is "0x", six spaces and "62".
  std::snprintf(code, sizeof code, "0x%8x", EADDRINUSE);
  const std::string c(code);
  EXPECT_EQ(Console().Text(), "Error (" + c + "): Can't bind port\nSetting SO_REUSEADDR and retrying...Error (" + c +
                                  "): Can't bind port even with SO_REUSEADDR\ncannot bind port ");
}

TEST_F(SocketTest, NamesResolveToDottedAddressesAndErrorsReadUnderTheirCodeNames) {
  EXPECT_EQ(Call("network_resolve", {"localhost"}).Text(), "127.0.0.1");
  EXPECT_EQ(Call("network_resolve", {"127.0.0.1"}).Text(), "127.0.0.1");
  // A name carrying a line break must resolve to nothing, even though it begins with a valid
  // address.
  EXPECT_EQ(Call("network_resolve", {"127.0.0.1\r\nHost: x"}).Text(), "");
  EXPECT_EQ(Call("network_resolve", {""}).Text(), "");
  char line[128];
  // The codes passed in are the platform's errno values while the text shows the WSA names. A code
  // without a line, such as ENOENT, answers null, so callers must check before printing.
  EXPECT_STREQ(qzSocket_ErrorLine(EMSGSIZE, line, sizeof line), "Error (WSAEMSGSIZE): message too long\n");
  EXPECT_STREQ(qzSocket_ErrorLine(ECONNREFUSED, line, sizeof line), "Error (WSAECONNREFUSED): Connection refused.\n");
  EXPECT_EQ(qzSocket_ErrorLine(ENOENT, line, sizeof line), nullptr);
}

// Packets joined in one read, split across reads (also inside the header)
// and a bare chunk each arrive as their own event, both ways.
TEST_F(SocketTest, AFramedClientHandshakesAndSplitsTheStreamIntoPackets) {
  PeerProcess peer;
  const int port = StartFramedPeer(&peer, "server");
  ASSERT_GT(port, 0);
  const double s = Real("network_create_socket", {0});
  ASSERT_EQ(Real("network_connect", {s, "localhost", port}), 0);
  EXPECT_EQ(peer.ReadLine(), "ANSWERED");
  // Waiting for SENT after each command keeps the peer's writes in a known order, which the list
  // of payloads below relies on.
  for (const char* command : {"joined", "split", "tinysplit", "chunk"}) {
    peer.Write(command);
    EXPECT_EQ(peer.ReadUntil("SENT"), std::string("SENT ") + command);
  }
  // The four commands make five events: "joined" carries two packets, the other three one each.
  ASSERT_TRUE(StepUntil([&] { return Payloads().size() >= 5; }));
  const std::vector<std::string> expected = {"first", "second", "split-payload", "header-split", "hello"};
  EXPECT_EQ(Payloads(), expected);
  const CEvent data = OfType(3).front();
  EXPECT_EQ(data.Real("id"), s);
  EXPECT_EQ(data.Real("size"), 5);
  EXPECT_EQ(data.Text("ip"), "127.0.0.1");
  EXPECT_EQ(data.Real("port"), port);

  // The result counts the 12-byte header too: 4 bytes of "ping" give 16.
  EXPECT_EQ(SendPacket(s, "ping"), 16);
  EXPECT_EQ(peer.ReadUntil("GOT"), "GOT " + Hex("ping"));
  EXPECT_EQ(SendPacket(s, "abc", 1000), 12 + 3) << "a size past the buffer's bytes is cut";
  EXPECT_EQ(peer.ReadUntil("GOT"), "GOT " + Hex("abc"));
  // A negative size and a buffer that does not exist both answer -1 and raise no error.
  EXPECT_EQ(SendPacket(s, "abc", -5), -1);
  EXPECT_EQ(Real("network_send_packet", {s, 999, 3}), -1);

  // Sends after the peer went fail; they never end the game.
  peer.Write("close");
  // A send just after the peer closes can still succeed, since the kernel accepts the bytes before
  // it learns that the other end is gone. The send is therefore repeated between steps until one
  // fails.
  EXPECT_TRUE(StepUntil([&] { return SendPacket(s, "into the void") < 0; }));
}

// A header announcing more than any peer may send, and a debugger header
// whose total cannot hold itself, end the connection instead of the read.
TEST_F(SocketTest, PeerLengthsPastTheLimitsCloseTheConnection) {
  // The explicit length 12 keeps the zero bytes, at which a plain C string would end. The last
  // four bytes, low byte first, are the length under test: 0x7fffffff here and 0 in the next
  // string.
  const std::string huge = std::string("\xde\xc0\xad\xde\x0c\0\0\0\xff\xff\xff\x7f", 12) + "x";
  const std::string zero = std::string("\xde\xc0\x11\xbe\x2c\0\0\0\0\0\0\0", 12) + "y";
  for (const std::string& bytes : {huge, zero}) {
    int ends[2];
    // A socket pair gives a connected stream without the table or a handshake, so ReadPackets can
    // be called directly on bytes the test wrote.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    qzSocket socket(SOCKET_KIND_TCP);
    socket.m_handle = ends[0];
    socket.AllocReceiveBuffer(SOCKET_SCRIPT_RECEIVE_BLOCK);
    ASSERT_EQ(send(ends[1], bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
    EXPECT_FALSE(socket.ReadPackets(nullptr));
    // The handle is -1 because ReadPackets has closed ends[0] itself. That is why the test closes
    // only ends[1].
    EXPECT_EQ(socket.m_handle, -1);
    EXPECT_EQ(socket.m_state, SOCKET_STATE_CLOSED);
    close(ends[1]);
  }
  // Delivers whatever the reads may have queued, so that an empty list means no payload was raised
  // rather than one still waiting.
  HandleAsyncEvents();
  EXPECT_TRUE(Payloads().empty());
}

TEST_F(SocketTest, ANonBlockingConnectFinishesInLaterStepsWithItsResult) {
  PeerProcess peer;
  const int port = StartFramedPeer(&peer, "server");
  ASSERT_GT(port, 0);
  // Parameter 1 switches connects to non-blocking. It must be set before the connect below, which
  // then returns the socket's index instead of waiting for the outcome.
  Real("network_set_config", {1, 1});
  const double s = Real("network_create_socket", {0});
  EXPECT_EQ(Real("network_connect_async", {s, "127.0.0.1", port}), s);
  ASSERT_TRUE(StepUntilType(4, 1));
  EXPECT_EQ(OfType(4)[0].Real("succeeded"), 1);
  EXPECT_EQ(OfType(4)[0].Real("socket"), s);
  EXPECT_EQ(peer.ReadLine(), "ANSWERED");
  peer.Write("joined");
  ASSERT_TRUE(StepUntil([&] { return Payloads().size() >= 2; }));

  const double refused = Real("network_create_socket", {0});
  // The call returns the index even for a port that will refuse. The failure shows only in the
  // later type 4 event, with "succeeded" at 0.
  EXPECT_EQ(Real("network_connect_async", {refused, "127.0.0.1", ClosedPort()}), refused);
  ASSERT_TRUE(StepUntilType(4, 2));
  EXPECT_EQ(OfType(4)[1].Real("succeeded"), 0);
}

TEST_F(SocketTest, ConnectsFailOnARefusalAndOnAPartOfTheOffer) {
  const double s = Real("network_create_socket", {0});
  EXPECT_EQ(Real("network_connect", {s, "127.0.0.1", ClosedPort()}), -1);
  PeerProcess peer;
  const int port = StartFramedPeer(&peer, "partial-offer");
  ASSERT_GT(port, 0);
  const double t = Real("network_create_socket", {0});
  EXPECT_EQ(Real("network_connect", {t, "127.0.0.1", port}), -1);
  // The peer sends only "CV:Quarto-", 10 bytes. The full offer is the 17 characters of
  // "CV:Quarto-Connect" and its ending zero, 18 in all, so the connect gives up at the first step.
  EXPECT_NE(Console().Text().find("Process Handshake failed size 10 expected 18 returned CV:Quarto-"), std::string::npos)
      << Console().Text();
  EXPECT_NE(Console().Text().find("synchronous handshake step 1 failed"), std::string::npos);
}

// Our server with the python client: connect after the answer, data both
// ways, a disconnect when the client closes.
TEST_F(SocketTest, AFramedServerServesItsClientsUntilTheyClose) {
  // Room for a single client, so that the second one below is turned away.
  const double server = Real("network_create_server", {0, 0, 1});
  ASSERT_GE(server, 0);
  PeerProcess client, second;
  ASSERT_GT(StartFramedPeer(&client, "client", {std::to_string(ServerPort(int32_t(server)))}), 0);
  // The server accepts and handshakes only while the test steps, so this wait has to come before
  // the blocking read of the client's line.
  ASSERT_TRUE(StepUntilType(1, 1));
  EXPECT_EQ(client.ReadLine(), "CONFIRMED");
  const CEvent connect = OfType(1)[0];
  EXPECT_EQ(connect.Real("id"), server);
  EXPECT_EQ(connect.Text("ip"), "127.0.0.1");
  // The port in a connect event is the one the server listens on, not the client's own.
  EXPECT_EQ(connect.Real("port"), ServerPort(int32_t(server)));
  const double socket = connect.Real("socket");
  EXPECT_TRUE(g_SocketTable[int(socket)].serverClient);

  // A second client finds the server full and is told so.
  ASSERT_GT(StartFramedPeer(&second, "client", {std::to_string(ServerPort(int32_t(server)))}), 0);
  std::string refused;
  // The read waits only 10 ms at a time, so control keeps returning to the steps in which the
  // server refuses the client. A "<timeout>" answer means no line yet.
  StepUntil([&] { return !(refused = second.ReadLine(0.01)).empty() && refused != "<timeout>"; });
  EXPECT_EQ(refused, "BADOFFER " + Hex("CV:BYE"));
  EXPECT_NE(Console().Text().find("Client Refused: 127.0.0.1"), std::string::npos);

  client.Write("joined");
  client.Write("chunk");
  ASSERT_TRUE(StepUntil([&] { return Payloads().size() >= 3; }));
  EXPECT_EQ(Payloads(), (std::vector<std::string>{"first", "second", "hello"}));
  // Data from a client carries the index of its own entry, while the connect event carried the
  // server's in "id".
  EXPECT_EQ(OfType(3)[0].Real("id"), socket);
  // 9 bytes of text and the 12-byte header make 21.
  EXPECT_EQ(SendPacket(socket, "to client"), 21);
  EXPECT_EQ(client.ReadUntil("GOT"), "GOT " + Hex("to client"));

  client.Write("close");
  ASSERT_TRUE(StepUntilType(2, 1));
  EXPECT_EQ(OfType(2)[0].Real("socket"), socket);
  EXPECT_EQ(Socket_Entry(int32_t(socket)), nullptr) << "the client's entry is freed";
}

// Raw servers report clients at once; framed ones only after the answer;
// a client that leaves before answering leaves no event.
TEST_F(SocketTest, RawServersReportClientsAtAcceptAndFramedOnesAfterTheAnswer) {
  const double raw = Real("network_create_server_raw", {0, 0, 4});
  const double framed = Real("network_create_server", {0, 0, 4});
  const double a = Real("network_create_socket", {0});
  ASSERT_EQ(Real("network_connect_raw", {a, "127.0.0.1", ServerPort(int32_t(raw))}), 0);
  ASSERT_TRUE(StepUntilType(1, 1));
  EXPECT_EQ(OfType(1)[0].Real("id"), raw);
  // Raw sends add no header, so the result is the bare 4 bytes.
  EXPECT_EQ(Real("network_send_raw", {a, BufferWith("bare"), 4}), 4);
  ASSERT_TRUE(StepUntil([&] { return Payloads().size() >= 1; }));
  EXPECT_EQ(Payloads()[0], "bare");

  const double b = Real("network_create_socket", {0});
  ASSERT_EQ(Real("network_connect_raw", {b, "127.0.0.1", ServerPort(int32_t(framed))}), 0);
  ASSERT_TRUE(StepUntil([&] { return Payloads().size() >= 2; }));
  // The length 18 takes in the string's ending zero, which is part of the offer on the wire.
  EXPECT_EQ(Payloads()[1], std::string("CV:Quarto-Connect", 18)) << "a raw client reads the offer as data";
  Real("network_destroy", {b});
  // An event that must not come cannot be waited for, so a fixed number of steps gives the server
  // time to notice that the client left.
  for (int i = 0; i < 20; ++i) Step();
  // The one connect counted here is that of the raw server's client above.
  EXPECT_EQ(OfType(1).size(), 1u) << "no connect before the answer";
  EXPECT_EQ(OfType(2).size(), 0u) << "and no disconnect";

  // A wrong answer drops the client without an event.
  const double wrong = Real("network_create_socket", {0});
  ASSERT_EQ(Real("network_connect_raw", {wrong, "127.0.0.1", ServerPort(int32_t(framed))}), 0);
  ASSERT_TRUE(StepUntil([&] { return Payloads().size() >= 3; }));
  // The answer is sent only after the offer has arrived as the third payload, so the server is
  // already waiting for it.
  EXPECT_EQ(Real("network_send_raw", {wrong, BufferWith(std::string(16, 'w')), 16}), 16);
  ASSERT_TRUE(StepUntil([&] { return Console().Text().find("ERROR: login failed") != std::string::npos; }));
  EXPECT_EQ(OfType(1).size(), 1u);
  Real("network_destroy", {wrong});

  // An in-table client answers the offer while the connect waits.
  const double c = Real("network_create_socket", {0});
  ASSERT_EQ(Real("network_connect", {c, "127.0.0.1", ServerPort(int32_t(framed))}), 0);
  ASSERT_TRUE(StepUntilType(1, 2));
  EXPECT_EQ(OfType(1)[1].Real("id"), framed);
  EXPECT_EQ(SendPacket(c, "framed"), 18);
  ASSERT_TRUE(StepUntil([&] { return !Payloads().empty() && Payloads().back() == "framed"; }));
}

TEST_F(SocketTest, DestroyingAServerFreesTheEntriesOfItsClients) {
  const double server = Real("network_create_server", {0, 0, 8});
  std::vector<double> clients;
  for (int i = 0; i < 2; ++i) {
    const double c = Real("network_create_socket", {0});
    ASSERT_EQ(Real("network_connect", {c, "127.0.0.1", ServerPort(int32_t(server))}), 0);
    clients.push_back(c);
  }
  ASSERT_TRUE(StepUntilType(1, 2));
  std::vector<int32_t> accepted;
  // These are the server's ends of the connections, separate entries from the clients' own
  // sockets, which the test still holds.
  for (const CEvent& e : OfType(1)) accepted.push_back(int32_t(e.Real("socket")));
  Real("network_destroy", {server});
  for (int32_t index : accepted) EXPECT_EQ(Socket_Entry(index), nullptr);
  // The new sockets must fill the freed slots in ascending order: the server's first, as it was
  // made before the others, then those of its accepted clients.
  EXPECT_EQ(Real("network_create_socket", {0}), server) << "the lowest freed index first";
  for (int32_t index : accepted) EXPECT_EQ(Real("network_create_socket", {0}), index);
}

TEST_F(SocketTest, UdpDatagramsCarryTheHeaderWhenFramedAndArriveAsOneEvent) {
  PeerProcess peer;
  const int port = StartFramedPeer(&peer, "udp");
  ASSERT_GT(port, 0);
  const double s = Real("network_create_socket_ext", {1, 0});
  ASSERT_GE(s, 0);
  const std::string hundred(100, 'u');
  // A framed datagram counts its header, 12 + 100 = 112, while the raw send below answers just its
  // 3 bytes.
  EXPECT_EQ(Real("network_send_udp", {s, "127.0.0.1", port, BufferWith(hundred), 100}), 112);
  // The header's numbers are written low byte first: 0c000000 is its own size, 12, and 64000000 is
  // the payload's, 100.
  EXPECT_EQ(peer.ReadUntil("DGRAM"), "DGRAM dec0adde0c00000064000000" + Hex(hundred));
  EXPECT_EQ(Real("network_send_udp_raw", {s, "localhost", port, BufferWith("raw"), 3}), 3);
  EXPECT_EQ(peer.ReadUntil("DGRAM"), "DGRAM " + Hex("raw"));
  // The socket never connected, so the peer is told which local port to send to.
  peer.Write("send " + std::to_string(LocalPort(int32_t(s))) + " " + Hex("from peer"));
  ASSERT_TRUE(StepUntil([&] { return Payloads().size() >= 1; }));
  EXPECT_EQ(Payloads()[0], "from peer");
  // For a datagram the event's port is the sender's, which a script needs in order to reply.
  EXPECT_EQ(OfType(3)[0].Real("port"), port);
  EXPECT_EQ(OfType(3)[0].Text("ip"), "127.0.0.1");
}

}  // namespace
}  // namespace net_test
