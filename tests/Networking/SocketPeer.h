// The socket tests' peers: the framed python3 peer (peers/framed_peer.py)
// and the node WebSocket peer (peers/ws_peer.js).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Builtins/ToolRunner.h"
#include "Files/Networking/Network_Handshake.h"
#include "Linux/Linux_Socket.h"
#include "Networking/NetTestUtil.h"

namespace net_test {

inline std::string HexWord(uint32_t w) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", w);
  return text;
}

// Starts framed_peer.py in a mode (with its extra arguments); its port, or -1.
inline int StartFramedPeer(PeerProcess* peer, const std::string& mode, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> argv = {"python3",
                                   PeerScript("framed_peer.py"),
                                   mode,
                                   HexWord(HANDSHAKE_ANSWER_SIG1),
                                   HexWord(HANDSHAKE_ANSWER_SIG2),
                                   HexWord(HANDSHAKE_CONFIRM_SIG1),
                                   HexWord(HANDSHAKE_CONFIRM_SIG2)};
  argv.insert(argv.end(), extra.begin(), extra.end());
  if (!peer->Start(argv)) return -1;
  return peer->ReadPort();
}

// Starts ws_peer.js; false when node or its ws package is missing.
inline bool StartWebSocketPeer(PeerProcess* peer, const std::vector<std::string>& args, int* port) {
  std::vector<std::string> argv = {"node", PeerScript("ws_peer.js")};
  argv.insert(argv.end(), args.begin(), args.end());
  if (!peer->Start(argv)) return false;
  *port = peer->ReadPort();
  return *port >= 0;
}

inline bool HaveWebSocketPackage() {
  const std::string probe = "cd '" + std::string(QZ_NETWORK_TEST_DIR) +
                            "/peers' && node -e \"require('ws')\" >/dev/null 2>&1";
  return std::system(probe.c_str()) == 0;
}

// The local port a socket entry's handle is bound to.
inline int LocalPort(int32_t index) {
  const qzSocket* s = Socket_EntrySocket(index);
  return s ? LinuxSocket_GetLocalPort(s->m_handle) : -1;
}

// The port a server entry listens on.
inline int ServerPort(int32_t index) {
  const SocketTableEntry* e = Socket_Entry(index);
  return e && e->server ? e->server->m_listener->m_port : -1;
}

}  // namespace net_test
