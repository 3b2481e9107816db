// Reliable UDP against the python3 peer, which checks every checksum and
// acknowledges what it gets, and between two sockets of the table, on a
// clock the test moves by hand.
#include <gtest/gtest.h>

#include <string>

#include "Networking/SocketPeer.h"

namespace net_test {
namespace {

int64_t s_now = 0;
int64_t FakeNow() { return s_now; }

class ReliableTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    s_now = 1000000;
    Network_SetClock(FakeNow);
  }
  // A UDP socket on a port of its own, reliable mode on.
  static double ReliableSocket() {
    const double s = Real("network_create_socket_ext", {1, 0});
    Real("network_set_config", {2, s});
    return s;
  }
  static std::vector<std::string> Payloads() {
    std::vector<std::string> out;
    for (const CEvent& e : Of(EV_WEB_NETWORKING))
      if (e.Real("type") == 3) out.push_back(e.bytes);
    return out;
  }
  static void Advance(int64_t us) {
    s_now += us;
    Step();
  }
};

TEST_F(ReliableTest, APeerGetsEachPacketOnceAndAcknowledgementsReleaseThem) {
  const double s = ReliableSocket();
  PeerProcess peer;
  const int port = StartFramedPeer(&peer, "reliable", {std::to_string(LocalPort(int32_t(s)))});
  ASSERT_GT(port, 0);
  const std::string hundred(100, 'r');
  EXPECT_EQ(Real("network_send_udp", {s, "127.0.0.1", port, BufferWith(hundred), 100}), 100);
  EXPECT_EQ(peer.ReadUntil("DATA"), "DATA 0 " + Hex(hundred)) << "checksum, type and id as the peer reads them";
  EXPECT_EQ(Reliable_PendingCount(), 1);
  ASSERT_TRUE(StepUntil([] { return Reliable_PendingCount() == 0; })) << "the peer's acknowledgement releases it";

  peer.Write("send " + Hex("reliable one"));
  ASSERT_TRUE(StepUntil([&] { return Payloads().size() >= 1; }));
  EXPECT_EQ(Payloads()[0], "reliable one");
  peer.Write("resend");
  peer.Write("bad");
  peer.Write("sendid 0 " + Hex("id zero"));
  ASSERT_TRUE(StepUntil([&] { return Payloads().size() >= 2; }));
  EXPECT_EQ(Payloads(), (std::vector<std::string>{"reliable one", "id zero"}))
      << "the repeat and the broken packet raise nothing; a first id 0 is new";
  const std::string from = "127.0.0.1:" + std::to_string(port);
  EXPECT_NE(Console().Text().find("Already received packet 1002 from " + from), std::string::npos) << Console().Text();
  EXPECT_NE(Console().Text().find("RELY: crc on incoming packet from " + from + " does not match, discarding!"),
            std::string::npos);

  // What came is acknowledged once a second.
  Advance(RELIABLE_ACK_INTERVAL_US + 1);
  EXPECT_EQ(StepUntilLine(peer, "ACKED"), "ACKED 1001,1002,0") << "its acknowledgement, its data, the id 0";
}

// Without an acknowledgement a packet goes again after 3 s, every 3 s.
TEST_F(ReliableTest, AnUnacknowledgedPacketIsSentAgainEveryThreeSeconds) {
  PeerProcess peer;
  const int port = StartFramedPeer(&peer, "udp");
  ASSERT_GT(port, 0);
  const double s = ReliableSocket();
  EXPECT_EQ(Real("network_send_udp", {s, "127.0.0.1", port, BufferWith("again"), 5}), 5);
  const std::string first = peer.ReadUntil("DGRAM");
  ASSERT_EQ(first.substr(0, 6), "DGRAM ");
  // A marker sent after each step shows whether a resend came before it.
  auto nextDatagram = [&](const char* marker) {
    Real("network_send_udp_raw", {s, "127.0.0.1", port, BufferWith(marker), int(std::string(marker).size())});
    return peer.ReadUntil("DGRAM");
  };
  Advance(RELIABLE_RESEND_US - 100000);
  EXPECT_EQ(nextDatagram("m1"), "DGRAM " + Hex("m1")) << "not before 3 s";
  Advance(200000);
  EXPECT_EQ(peer.ReadUntil("DGRAM"), first);
  EXPECT_EQ(nextDatagram("m2"), "DGRAM " + Hex("m2"));
  Advance(RELIABLE_RESEND_US + 1);
  EXPECT_EQ(peer.ReadUntil("DGRAM"), first);
  EXPECT_EQ(Reliable_PendingCount(), 1);
  // Freeing the socket forgets what it still owed: a new socket in its slot
  // sends none of it.
  Real("network_destroy", {s});
  EXPECT_EQ(Reliable_PendingCount(), 0);
  ASSERT_EQ(ReliableSocket(), s) << "the lowest free slot again";
  Advance(RELIABLE_RESEND_US + 1);
  EXPECT_EQ(nextDatagram("m3"), "DGRAM " + Hex("m3")) << "no resend of the freed socket's packet";
}

// Freeing a socket forgets the peers it heard from: a new socket in its
// slot hears a peer that begins its ids again.
TEST_F(ReliableTest, ASocketInAFreedSlotHearsAPeerThatBeginsItsIdsAgain) {
  const double s = ReliableSocket();
  PeerProcess peer;
  const int port = StartFramedPeer(&peer, "reliable", {std::to_string(LocalPort(int32_t(s)))});
  ASSERT_GT(port, 0);
  peer.Write("sendid 7 " + Hex("first"));
  ASSERT_TRUE(StepUntil([&] { return Payloads().size() >= 1; }));
  Real("network_destroy", {s});
  ASSERT_EQ(ReliableSocket(), s) << "the lowest free slot again";
  peer.Write("target " + std::to_string(LocalPort(int32_t(s))));
  peer.Write("sendid 7 " + Hex("second"));
  peer.Write("sendid 8 " + Hex("last"));
  ASSERT_TRUE(StepUntil([&] { return !Payloads().empty() && Payloads().back() == "last"; }));
  EXPECT_EQ(Payloads(), (std::vector<std::string>{"first", "second", "last"}));
  EXPECT_EQ(Console().Text().find("Already received"), std::string::npos) << Console().Text();
}

// The receiver acknowledges at once once 254 packets wait, without the
// one-second interval passing.
TEST_F(ReliableTest, TwoHundredFiftyFourWaitingPacketsAreAcknowledgedAtOnce) {
  const double a = ReliableSocket(), b = ReliableSocket();
  const int32_t payload = BufferWith("burst");
  for (int i = 0; i < 254; ++i) ASSERT_EQ(Real("network_send_udp", {a, "127.0.0.1", LocalPort(int32_t(b)), payload, 5}), 5);
  EXPECT_EQ(Reliable_PendingCount(), 254);
  ASSERT_TRUE(StepUntil([&] { return Payloads().size() >= 254 && Reliable_PendingCount() == 1; }))
      << Reliable_PendingCount() << " pending";
  EXPECT_EQ(Reliable_PeerCount(), 2) << "each end knows the other";
  for (const CEvent& e : Of(EV_WEB_NETWORKING)) EXPECT_EQ(e.Real("id"), b);
}

}  // namespace
}  // namespace net_test
