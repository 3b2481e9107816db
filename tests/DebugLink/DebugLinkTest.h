// Debugger-link tests: a reader of reply bytes written from the field lists
// of the link's records (not from the writers), a reply buffer, and a quiet
// debug console that keeps what was printed.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Files/Buffer/IBuffer.h"
#include "Files/Debug/Console/Debug_Console.h"

namespace debuglink_test {

// Reads little-endian fields; a read past the end fails the test.
class CReplyReader {
 public:
  CReplyReader(const uint8_t* bytes, size_t size) : m_bytes(bytes, bytes + size) {}
  explicit CReplyReader(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
  template <typename T>
  T Get() {
    T v{};
    if (m_at + sizeof v > m_bytes.size()) {
      ADD_FAILURE() << "read past the reply's end at " << m_at;
      m_at = m_bytes.size();
      return v;
    }
    std::memcpy(&v, m_bytes.data() + m_at, sizeof v);
    m_at += sizeof v;
    return v;
  }
  uint16_t U16() { return Get<uint16_t>(); }
  uint32_t U32() { return Get<uint32_t>(); }
  int32_t S32() { return Get<int32_t>(); }
  uint64_t U64() { return Get<uint64_t>(); }
  float F32() { return Get<float>(); }
  double F64() { return Get<double>(); }
  // u32 length with the NUL, the bytes, the NUL.
  std::string Text() {
    const uint32_t n = U32();
    if (n == 0 || m_at + n > m_bytes.size()) {
      ADD_FAILURE() << "bad text length " << n << " at " << m_at;
      m_at = m_bytes.size();
      return "";
    }
    std::string s(reinterpret_cast<const char*>(m_bytes.data() + m_at), n - 1);
    EXPECT_EQ(m_bytes[m_at + n - 1], 0) << "text without its NUL";
    m_at += n;
    return s;
  }
  std::string Bytes(size_t n) {
    if (m_at + n > m_bytes.size()) {
      ADD_FAILURE() << "read past the reply's end";
      m_at = m_bytes.size();
      return "";
    }
    std::string s(reinterpret_cast<const char*>(m_bytes.data() + m_at), n);
    m_at += n;
    return s;
  }
  // A script value: kind word, then its payload by kind. Answers a short
  // text form ("r:2.5", "s:hi", "u" ...).
  std::string Value() {
    const uint32_t kind = U32();
    switch (kind & 0x0FFFFFFFu) {
      case 0: return "r:" + Number(F64());
      case 13: return "b:" + Number(F64());
      case 1: return "s:" + Text();
      case 2: return "a:" + std::to_string(U64() != 0);
      case 3: return "p:" + std::to_string(U64() != 0);
      case 6: {
        const uint64_t address = U64();
        return "o:" + std::to_string(address != 0) + ":" + std::to_string(S32());
      }
      case 7: return "i:" + std::to_string(S32());
      case 10: return "l:" + std::to_string(static_cast<int64_t>(U64()));
      case 5: return "u";
      default: return "k" + std::to_string(kind & 0x0FFFFFFFu);
    }
  }
  size_t Left() const { return m_bytes.size() - m_at; }
  size_t At() const { return m_at; }

 private:
  static std::string Number(double d) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", d);
    return text;
  }
  std::vector<uint8_t> m_bytes;
  size_t m_at = 0;
};

inline std::vector<uint8_t> Written(IBuffer* b) {
  return std::vector<uint8_t>(b->Data(), b->Data() + b->Position());
}

// The debug console replaced for a scope; what was printed is kept.
class CKeptConsole : public tagIConsole {
 public:
  CKeptConsole() { m_previous = Console_SetDebug(this); }
  ~CKeptConsole() override { Console_SetDebug(m_previous); }
  CKeptConsole(const CKeptConsole&) = delete;
  CKeptConsole& operator=(const CKeptConsole&) = delete;
  void Write(const char* text) override { m_text += text; }
  const std::string& Text() const { return m_text; }
  void Clear() { m_text.clear(); }

 private:
  tagIConsole* m_previous = nullptr;
  std::string m_text;
};

// Little-endian packet building.
class CPacket {
 public:
  CPacket& U32(uint32_t v) { return Put(&v, 4); }
  CPacket& S32(int32_t v) { return Put(&v, 4); }
  CPacket& U64(uint64_t v) { return Put(&v, 8); }
  CPacket& F64(double v) { return Put(&v, 8); }
  CPacket& Text(const std::string& s) {
    U32(static_cast<uint32_t>(s.size() + 1));
    Put(s.c_str(), s.size() + 1);
    return *this;
  }
  CPacket& Put(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    m_bytes.insert(m_bytes.end(), b, b + n);
    return *this;
  }
  // The IDE's header {magic, 44, total length, command} before the payload.
  std::vector<uint8_t> Command(uint32_t command) const {
    CPacket p;
    p.U32(0xBE11C0DE).U32(44).U32(static_cast<uint32_t>(16 + m_bytes.size())).U32(command);
    p.Put(m_bytes.data(), m_bytes.size());
    return p.m_bytes;
  }
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }

 private:
  std::vector<uint8_t> m_bytes;
};

}  // namespace debuglink_test

#include <sys/socket.h>
#include <unistd.h>

#include "Files/Buffer/IBuffer.h"
#include "Files/Networking/Debug_Packet.h"
#include "Files/Networking/qzSocket.h"

namespace debuglink_test {

// A debugger client over a socket pair: packets go straight to the link's
// packet handler, and the test reads the replies from the other end.
class CPairLink {
 public:
  CPairLink() {
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, m_fds), 0);
    m_client = new qzSocket(m_fds[0], SOCKET_KIND_TCP, false);
  }
  ~CPairLink() {
    delete m_client;  // closes its end
    close(m_fds[1]);
  }
  CPairLink(const CPairLink&) = delete;
  CPairLink& operator=(const CPairLink&) = delete;

  void Send(const std::vector<uint8_t>& packet) {
    ProcessDebugPacket(m_client, &m_reply, packet.data(), static_cast<int64_t>(packet.size()));
  }
  // The next reply whole (its length word says how long), or empty when none
  // was sent.
  std::vector<uint8_t> Reply() {
    std::vector<uint8_t> head(8);
    if (recv(m_fds[1], head.data(), 8, MSG_DONTWAIT) != 8) return {};
    uint32_t length;
    std::memcpy(&length, head.data() + 4, 4);
    EXPECT_GE(length, 8u);
    std::vector<uint8_t> all = head;
    all.resize(length);
    size_t got = 8;
    while (got < length) {
      const ssize_t n = recv(m_fds[1], all.data() + got, length - got, 0);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    EXPECT_EQ(got, length);
    return all;
  }
  // A request's reply after its 12-byte header, checked.
  std::vector<uint8_t> Answer(uint32_t command, const CPacket& payload) {
    Send(payload.Command(command));
    std::vector<uint8_t> r = Reply();
    if (r.size() < 12) {
      ADD_FAILURE() << "no reply to command " << command;
      return {};
    }
    CReplyReader head(r);
    EXPECT_EQ(head.U32(), 0xBE11C0DEu);
    EXPECT_EQ(head.U32(), r.size());
    EXPECT_EQ(head.U32(), command);
    return std::vector<uint8_t>(r.begin() + 12, r.end());
  }
  bool Silent() {
    uint8_t b;
    return recv(m_fds[1], &b, 1, MSG_DONTWAIT) < 0;
  }

 private:
  int m_fds[2] = {-1, -1};
  qzSocket* m_client = nullptr;
  Buffer_Standard m_reply{DEBUG_PAIR_REPLY_SIZE, BUFFER_KIND_GROW, 1};
  static constexpr int32_t DEBUG_PAIR_REPLY_SIZE = 1024;
};

}  // namespace debuglink_test
