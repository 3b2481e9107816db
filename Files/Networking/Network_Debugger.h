// What the socket code hands the debugger link: a server made for the
// debugger accepts one client without a table entry, and that client's
// debugger packets, connection and disconnection go to these hooks. Until
// the debugger link installs its own, each hook does nothing.
#pragma once

#include <cstdint>

class qzSocket;

struct NetworkDebuggerHooks {
  void (*destroyIPSocket)() = nullptr;          // the announcement socket goes once a client logs in
  void (*setConnected)(bool connected) = nullptr;
  // One debugger packet (header included); the client's receive buffer is
  // back at its start.
  void (*processPacket)(qzSocket* client, const uint8_t* bytes, int64_t length) = nullptr;
  void (*clearBreakpoints)() = nullptr;
  void (*continueRun)() = nullptr;
};

// Installs the hooks (null: none); answers the previous ones.
NetworkDebuggerHooks Network_SetDebuggerHooks(const NetworkDebuggerHooks* hooks);
const NetworkDebuggerHooks& Network_DebuggerHooks();
