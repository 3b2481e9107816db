// The link end to end on 127.0.0.1: a test-side IDE client handshakes,
// sends commands and reads replies; the announcements are heard on UDP.
// Time is the replaceable clock's: nothing here waits for it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "DebugLink/DebugLinkTest.h"
#include "Files/Debug/Debug_Output.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Networking/Debug_Link.h"
#include "Files/Networking/Network_Handshake.h"
#include "Files/Networking/Network_Table.h"
#include "Files/Support/Timing.h"
#include "Files/Run/Frame/Run_Loop.h"
#include "Files/Code/Code_ErrorReport.h"
#include "Common/RunnerState.h"
#include "Linux/Linux_Clock.h"
#include "Linux/Linux_DisplayWindow.h"

namespace {

using debuglink_test::CKeptConsole;
using debuglink_test::CPacket;
using debuglink_test::CPairLink;
using debuglink_test::CReplyReader;

// Most tests play both ends of the link on one thread: a client socket sends a command,
// Debug_Update serves it, and the reply is read back from the socket. A client has to pass the
// handshake in Login before its commands are served. Time stands still unless a test changes
// s_nowUs, which the fixture feeds to the link through FakeClock. Announcements arrive on a
// separate UDP socket, and printed messages are kept in the fixture's console. The last two tests
// need no server: one checks the idle link, the other uses a socket pair.
int64_t s_nowUs = 0;
// The clock counts nanoseconds from the start reading, so s_nowUs = 500001 is 500,001,000 ns after
// the start.
int64_t FakeClock() { return Timing_GetStartReading() + s_nowUs * 1000; }

// Waits for the descriptor to have data (a bound on a broken run, not a
// measure of time).
bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  // A closed connection also counts as readable, so callers must still check what recv returns.
  return poll(&p, 1, 5000) == 1;
}

int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  const int on = 1;  // each small packet goes at once, never held for an acknowledgement
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The kernel completes the connection for a listening socket, so this returns before
  // Debug_Update has accepted the client. That is what lets one thread play both ends.
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Returns fewer than n bytes after a timeout or a close, so callers check the size.
std::string ReadExactly(int fd, size_t n) {
  std::string out;
  while (out.size() < n && Readable(fd)) {
    char buffer[4096];
    // Asking for no more than is missing leaves the bytes of a following reply in the socket.
    const ssize_t got = recv(fd, buffer, std::min(sizeof buffer, n - out.size()), 0);
    if (got <= 0) break;
    out.append(buffer, static_cast<size_t>(got));
  }
  return out;
}

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_nowUs = 0;
    m_clock = LinuxClock_SetSource(FakeClock);
    // Port 0 lets the system choose a free port, which is then asked for below.
    ASSERT_TRUE(Debug_InitRemoteInterface("127.0.0.1:0", false));
    m_port = Debug_ServerPort();
    ASSERT_GT(m_port, 0);
    m_udp = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(m_port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // TCP and UDP ports are separate, so this socket can take the number the server listens on;
    // announcements are sent there.
    ASSERT_EQ(bind(m_udp, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  }
  void TearDown() override {
    for (int fd : m_clients) close(fd);
    close(m_udp);
    Debug_ShutdownRemoteInterface();
    // The clock goes back only after the shutdown, so the link sees the fake time to its end.
    LinuxClock_SetSource(m_clock);
  }
  // A client that has passed the handshake.
  int Login() {
    const int fd = Connect(m_port);
    m_clients.push_back(fd);
    // The first update accepts the client and sends the offer; the second, after the answer, reads
    // it and sends the confirmation.
    Debug_Update();
    EXPECT_EQ(ReadExactly(fd, HANDSHAKE_OFFER_SIZE), std::string(HANDSHAKE_OFFER, HANDSHAKE_OFFER_SIZE));
    CPacket answer;
    answer.U32(HANDSHAKE_ANSWER_SIG1).U32(HANDSHAKE_ANSWER_SIG2).U32(HANDSHAKE_ANSWER_SIZE).U32(0);
    send(fd, answer.Bytes().data(), answer.Bytes().size(), 0);
    Debug_Update();
    EXPECT_EQ(ReadExactly(fd, HANDSHAKE_CONFIRM_SIZE).size(), static_cast<size_t>(HANDSHAKE_CONFIRM_SIZE));
    return fd;
  }
  // Sends the command, serves it, and reads the whole reply.
  std::vector<uint8_t> Ask(int fd, uint32_t command, const CPacket& payload) {
    const std::vector<uint8_t> bytes = payload.Command(command);
    send(fd, bytes.data(), bytes.size(), 0);
    Debug_Update();
    const std::string head = ReadExactly(fd, 8);
    if (head.size() != 8) return {};
    uint32_t length;
    std::memcpy(&length, head.data() + 4, 4);
    // The length word counts the whole reply, including the 8 bytes already read: for a length of
    // 16, 8 more follow.
    const std::string rest = ReadExactly(fd, length - 8);
    std::vector<uint8_t> all(head.begin(), head.end());
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
  }
  // For commands that send no reply: one would stay in the socket and be taken for the start of
  // the next Ask's.
  void Tell(int fd, uint32_t command, const CPacket& payload = CPacket()) {
    const std::vector<uint8_t> bytes = payload.Command(command);
    send(fd, bytes.data(), bytes.size(), 0);
    Debug_Update();
  }
  int Datagrams() {
    int n = 0;
    char buffer[64];
    ssize_t got;
    // Takes everything waiting without blocking, so a later call counts only newer datagrams.
    while ((got = recv(m_udp, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
      ++n;
      m_lastDatagram.assign(buffer, static_cast<size_t>(got));
    }
    return n;
  }

  CKeptConsole m_console;
  LinuxClockSource m_clock = nullptr;
  int m_port = 0;
  int m_udp = -1;
  std::vector<int> m_clients;
  std::string m_lastDatagram;
};

TEST_F(LinkTest, AnnouncementsGoOutStrictlyAfterHalfASecondAsOneFramedDatagram) {
  const struct {
    int64_t now;
    int heard;
  } steps[] = {{0, 0}, {500000, 0}, {500001, 1}, {1000001, 0}, {1000002, 1}, {1000003, 0}};
  // The interval runs from the last announcement: after the one at 500001, time 1000001 is exactly
  // 500000 later and stays silent, while 1000002 sends.
  for (const auto& s : steps) {
    s_nowUs = s.now;
    Debug_Update();
    if (s.heard) {
      // A datagram may take a moment to arrive, and Datagrams does not wait, so the test waits
      // here when one is due.
      ASSERT_TRUE(Readable(m_udp));
    }
    EXPECT_EQ(Datagrams(), s.heard) << s.now;
  }
  CPacket expected;
  // A 12-byte header and 8 bytes of text make the 20 bytes that the console line reports as sent.
  expected.U32(0xDEADC0DE).U32(12).U32(8).Put("CRS:Ping", 8);
  EXPECT_EQ(m_lastDatagram, std::string(expected.Bytes().begin(), expected.Bytes().end()));
  const std::string ping = "PingIP 127.0.0.1 Port:" + std::to_string(m_port) + "\n---sent= 20\n";
  EXPECT_NE(m_console.Text().find(ping), std::string::npos) << m_console.Text();
}

TEST_F(LinkTest, AnIdeHandshakesIsAnsweredAndTheServerGoesAfterQuitOnceItHasLeft) {
  const int ide = Login();
  EXPECT_TRUE(Debug_IsConnected());
  EXPECT_TRUE(Debug_Capturing());
  EXPECT_NE(m_console.Text().find("Debugger connected\n"), std::string::npos);
  // Ten times the announcement interval, so silence here can only come from the connection.
  s_nowUs = 5000000;
  Debug_Update();
  EXPECT_EQ(Datagrams(), 0) << "no announcements once an IDE is in";

  CReplyReader info(Ask(ide, 2, CPacket()));
  info.Bytes(8);
  EXPECT_EQ(info.U32(), 2u);
  EXPECT_EQ(info.U32(), 0x5645525Fu);
  EXPECT_EQ(info.U32(), 15u);
  EXPECT_EQ(info.U32(), 0u);
  EXPECT_EQ(info.U32(), 0x434F4445u);

  Tell(ide, 3);
  EXPECT_TRUE(Debug_IsPaused());
  CReplyReader status(Ask(ide, 1, CPacket().U32(77).S32(2)));
  status.Bytes(12);
  EXPECT_EQ(status.U32(), 1u);
  // The first word of the request comes back in the reply.
  EXPECT_EQ(status.U32(), 77u);
  EXPECT_FALSE(Debug_FrameRateWait()) << "flag bit 1 switches the frame-rate wait off";
  Tell(ide, 4);
  EXPECT_FALSE(Debug_IsPaused());

  CReplyReader cursor(Ask(ide, 15, CPacket()));
  EXPECT_EQ(cursor.U32(), 0xBE11C0DEu);
  // 16 bytes in all: the 12-byte header and a single result word.
  EXPECT_EQ(cursor.U32(), 16u);
  EXPECT_EQ(cursor.U32(), 15u);
  EXPECT_EQ(cursor.U32(), 0xFFFFFFFFu);

  // Paused again on purpose, so that the disconnection below has a pause to lift.
  Tell(ide, 3);
  Tell(ide, 20);
  EXPECT_NE(m_console.Text().find("Got Debugger quit command\n"), std::string::npos);
  EXPECT_GT(Debug_ServerPort(), 0) << "the server stays while the IDE is connected";
  close(ide);
  // The descriptor is already closed; TearDown must not close its number a second time, as it may
  // belong to something else by then.
  m_clients.clear();
  // Two updates are needed: this one notices that the IDE has gone, and the next one shuts the
  // server down.
  Debug_Update();
  EXPECT_FALSE(Debug_IsConnected());
  EXPECT_FALSE(Debug_IsPaused()) << "disconnecting resumes the game";
  EXPECT_TRUE(Debug_FrameRateWait());
  EXPECT_NE(m_console.Text().find("Debugger disconnected\n"), std::string::npos);
  Debug_Update();
  EXPECT_NE(m_console.Text().find("Killing debug server\n"), std::string::npos);
  EXPECT_EQ(Debug_ServerPort(), 0);
  // m_port still holds the old number, while Debug_ServerPort now answers 0.
  const int late = Connect(m_port);
  EXPECT_LT(late, 0) << "the port is closed";
  if (late >= 0) close(late);
}

TEST_F(LinkTest, WhileADialogBlocksTheMainThreadTheDebuggerThreadServesTheIde) {
  const int ide = Login();
  {
    // The inner block ends the scope early, so that the thread can be seen to stop with it.
    const CDebugDialogScope dialog;  // what show_message does around its dialog
    EXPECT_TRUE(Debug_ThreadRunning());
    const std::vector<uint8_t> bytes = CPacket().U32(5).S32(0).Command(1);
    send(ide, bytes.data(), bytes.size(), 0);
    // The main thread does nothing here: the reply comes from the thread.
    const std::string head = ReadExactly(ide, 12);
    ASSERT_EQ(head.size(), 12u);
    uint32_t length, command;
    std::memcpy(&length, head.data() + 4, 4);
    std::memcpy(&command, head.data() + 8, 4);
    EXPECT_EQ(command, 1u);
    EXPECT_EQ(ReadExactly(ide, length - 12).size(), length - 12);
  }
  EXPECT_FALSE(Debug_ThreadRunning());
  // A second scope shows that the thread can be started again after it has stopped.
  const CDebugDialogScope again;
  EXPECT_TRUE(Debug_ThreadRunning());
}

// A connected IDE takes an error in place of the dialog; the game then
// goes on when the IDE resumes it, unless the error aborts the game.
TEST_F(LinkTest, AnErrorTheIdeTookStillEndsTheGameWhenItAborts) {
  ScopedSwitch pendingRoom(g_PendingRoom);
  const int ide = Login();
  const ScopedSwitch pending(g_PendingRoom, ROOM_PENDING_NONE);
  Error_SetOutputConsole(&m_console);
  for (const bool abort : {false, true}) {
    SCOPED_TRACE(abort);
    // Clears what the previous pass left, so that each pass sees only its own error.
    Error_ResetState();
    pendingRoom.Set(ROOM_PENDING_NONE);
    // The resume is waiting when the game stops for the error.
    const std::vector<uint8_t> resume = CPacket().Command(4);
    // Sent before the error because ShowError holds this thread until the IDE resumes the game; a
    // send placed after it would never be reached.
    send(ide, resume.data(), resume.size(), 0);
    ShowError("the error", abort);
    EXPECT_FALSE(Debug_IsPaused());
    EXPECT_EQ(Error_IsAborting(), abort);
    EXPECT_EQ(g_PendingRoom, abort ? ROOM_PENDING_ABORT : ROOM_PENDING_NONE);
  }
  // The fixture's console goes away with the test, so the error output must stop pointing at it.
  Error_SetOutputConsole(nullptr);
  Error_ResetState();
}

TEST_F(LinkTest, ASecondIdeIsRefusedWhileOneIsConnected) {
  Login();
  // Login cannot be used here, as it expects the offer; this client gets the refusal in its place.
  const int second = Connect(m_port);
  m_clients.push_back(second);
  Debug_Update();
  EXPECT_EQ(ReadExactly(second, HANDSHAKE_REFUSAL_SIZE), std::string(HANDSHAKE_REFUSAL, HANDSHAKE_REFUSAL_SIZE));
}

TEST_F(LinkTest, AnAddressBeyondTheLoopbackIsWarnedOfAndAnnouncesToTheLoopback) {
  // The fixture has already started a server on the loopback, which has to go before another
  // address is tried.
  Debug_ShutdownRemoteInterface();
  m_console.Clear();
  ASSERT_TRUE(Debug_InitRemoteInterface("0.0.0.0:0", false));
  EXPECT_NE(m_console.Text().find("accepts anyone who can reach it\n"), std::string::npos) << m_console.Text();
  EXPECT_EQ(g_DebuggerLink.targetAddress, "127.0.0.1");
  Debug_ShutdownRemoteInterface();
  // In turn: nothing at all, a missing port, a port above 65535, a host name that cannot resolve,
  // and text that is no port number.
  for (const char* bad : {"", "127.0.0.1:", "127.0.0.1:99999", "host.invalid.:5", "12x"})
    EXPECT_FALSE(Debug_InitRemoteInterface(bad, false)) << bad;
}

TEST(LinkIdle, WithoutAServerTheServiceTouchesNothing) {
  ScopedSwitch lastUpdateSwitch(g_DebuggerLink.lastUpdate);
  ScopedSwitch debuggerLink(g_DebuggerLink, CDebuggerLink{});
  // An arbitrary mark: if the idle service stored a time, 123 would be gone.
  lastUpdateSwitch.Set(123);
  Debug_Update();
  EXPECT_EQ(g_DebuggerLink.lastUpdate, 123);
  EXPECT_EQ(Debug_PausedLoop(), 0);
  // False means the error was not taken, so the caller still has to show it.
  EXPECT_FALSE(Debug_TakeRuntimeError("no IDE"));
  EXPECT_EQ(Debug_ServerPort(), 0);
  debuggerLink.Set(CDebuggerLink{});
}

// Continue and a restart from pause raise the window once, full screen suppresses it, and a step
// leaves it where it is although it also ends the pause.
TEST(LinkWindow, ResumingTheGameBringsItsWindowToTheFrontUnlessItIsInFullScreen) {
  ScopedSwitch debuggerLink(g_DebuggerLink);
  ScopedSwitch pausedSwitch(g_DebuggerLink.paused);
  ScopedSwitch pendingRoomSwitch(g_PendingRoom);
  CKeptConsole console;
  CPairLink link;
  const int32_t pendingRoom = g_PendingRoom;
  IDisplayWindow* const previous = GR_D3D_GetDisplayWindow();
  const struct {
    const char* what;
    bool paused, fullscreen;
    uint32_t command;
    int32_t raises;
  } cases[] = {
      {"continue", true, false, 4, 1},          {"continue in full screen", true, true, 4, 0},
      {"restart while paused", true, false, 14, 1}, {"restart while running", false, false, 14, 0},
      {"pause", false, false, 3, 0},            {"step", true, false, 6, 0},
  };
  for (const auto& c : cases) {
    CNullDisplayWindow window;
    GR_D3D_SetDisplayWindow(&window);
    GR_D3D_SetFullscreenWanted(c.fullscreen);
    // The fresh link state must come before the paused flag, which is part of it and would be
    // overwritten.
    debuggerLink.Set(CDebuggerLink{});
    pausedSwitch.Set(c.paused);
    link.Send(CPacket().U32(1).Command(c.command));
    EXPECT_EQ(window.raises, c.raises) << c.what;
    // Of the commands tried, only 3 leaves the game paused; the others end with it running.
    EXPECT_EQ(g_DebuggerLink.paused, c.command == 3) << c.what;
    GR_D3D_SetFullscreenWanted(false);
    // The window lives for one pass only, so the earlier one is put back before it is destroyed.
    GR_D3D_SetDisplayWindow(previous);
  }
  debuggerLink.Set(CDebuggerLink{});
  // The restart command may change the pending room, so the value from before the cases is put
  // back.
  pendingRoomSwitch.Set(pendingRoom);
}

}  // namespace
