// The debugger link's state and service: the debug server, announcements,
// connection, the pause and step state, the paused loop, the service thread
// and the start-up waits.
#include "Files/Networking/Debug_Link.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Files/Code/Code_ErrorReport.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/VM/VM_Buffer.h"
#include "Files/Code/VM/VM_Exec.h"
#include "Files/Code/VM/VM_Listing.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Debug/Debug_Output.h"
#include "Files/Debug/Profiler/Profiler.h"
#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/IO/IO_Events.h"
#include "Files/IO/IO_Query.h"
#include "Files/Networking/Debug_Packet.h"
#include "Files/Code/Code_SourceLines.h"
#include "Files/Networking/Network_Debugger.h"
#include "Files/Networking/Network_Table.h"
#include "Files/Networking/qzServer.h"
#include "Files/Networking/qzSocket.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_State.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Support/Mutex.h"
#include "Files/Support/Thread.h"
#include "Files/Support/Timing.h"
#include "Linux/Linux_Socket.h"
#include "Linux/Linux_Window.h"
#include "Files/Script/Table/Script_Main.h"
#include "Platform/Globals/Globals.h"

CDebuggerLink g_DebuggerLink;
bool g_BreakpointConditions = false;

namespace {

constexpr char kAnnouncement[] = "CRS:Ping";
Thread* s_thread = nullptr;

void HookPacket(qzSocket* client, const uint8_t* bytes, int64_t length) {
  ProcessDebugPacket(client, client->m_receiveBuffer, bytes, length);
}

void InstallHooks() {
  NetworkDebuggerHooks hooks;
  hooks.destroyIPSocket = DebuggerDestroyIPSocket;
  hooks.setConnected = Debug_SetConnected;
  hooks.processPacket = HookPacket;
  hooks.clearBreakpoints = VMDebug_ClearBreakpoints;
  hooks.continueRun = [] { Debug_Continue(false); };
  Network_SetDebuggerHooks(&hooks);
}

void DestroyServer() {
  CDebuggerLink& link = g_DebuggerLink;
  if (qzServer* server = link.server) {
    // The server's own stop leaves its clients: the IDE's socket goes here.
    if (server->m_clients)
      for (qzSocket* s : server->m_clients->sockets)
        if (s && s != server->m_listener && server->RemoveClient(s)) qzServer_DeleteDebuggerClient(s);
    server->Stop();
    delete server;
  }
  link.server = nullptr;
  link.active = false;
  NetworkDebuggerHooks none;
  Network_SetDebuggerHooks(&none);
}

void Announce(int64_t now) {
  CDebuggerLink& link = g_DebuggerLink;
  SocketLockScope lock;
  link.lastAnnouncement = now;
  g_DebugConsole->Output("PingIP %s Port:%d\n", link.targetAddress.c_str(), link.targetPort);
  qzSocket* socket = Socket_EntrySocket(link.discoverySocket);
  if (!socket) return;
  const int64_t sent = socket->WriteRawTo(link.targetAddress.c_str(), link.targetPort, kAnnouncement,
                                          sizeof kAnnouncement - 1, true);
  g_DebugConsole->Output("---sent= %d\n", static_cast<int>(sent));
}

void SampleFrameRate() {
  CDebuggerLink& link = g_DebuggerLink;
  if (g_BreakpointConditions) {
    if (link.fpsSamples.capacity() == 0) link.fpsSamples.reserve(DEBUG_FPS_SAMPLES);
    if (link.fpsSamples.size() < static_cast<size_t>(DEBUG_FPS_SAMPLES)) link.fpsSamples.push_back(g_FPSReal);
  } else {
    link.fpsSum += g_FPSReal;
    ++link.fpsCount;
  }
}

// One server pass with the code free of break words.
void ServePass() {
  VMDebug_DisarmBreakpoints();
  if (g_DebuggerLink.server) g_DebuggerLink.server->Process();
  VMDebug_ArmBreakpoints();
}

bool IsLoopback(uint32_t address) { return (reinterpret_cast<const uint8_t*>(&address)[0]) == 127; }

int ThreadMain(Thread* thread) {
  for (;;) {
    {
      // The main thread is blocked in its dialog; the lock keeps the pass
      // apart from its last steps before and first steps after.
      SocketLockScope lock;
      ServePass();
    }
    bool stop;
    {
      MutexLock held(*thread->m_termMutex);
      stop = thread->m_stopRequest.load();
    }
    if (stop) return 0;
    Thread_SleepMs(16);
  }
}

}  // namespace

bool Debug_InitRemoteInterface(const char* where, bool waitForDebugger) {
  if (!where || !*where || g_DebuggerLink.server) return false;
  std::string address = "127.0.0.1";
  const char* port = where;
  if (const char* colon = std::strrchr(where, ':')) {
    address.assign(where, static_cast<size_t>(colon - where));
    port = colon + 1;
  }
  char* end = nullptr;
  const long portNumber = std::strtol(port, &end, 10);
  uint32_t bound = 0;
  if (!*port || *end || portNumber < 0 || portNumber > 65535 || !qzSocket_ResolveAddress(address.c_str(), &bound)) {
    g_DebugConsole->Output("Debugger link: bad address \"%s\"\n", where);
    return false;
  }
  CDebuggerLink& link = g_DebuggerLink;
  auto* server = new qzServer(false);
  server->m_bufferSize = DEBUG_REPLY_BUFFER_SIZE;
  if (server->Start(SOCKET_KIND_TCP, static_cast<int32_t>(portNumber), 1, true, bound ? bound : 0) != 0) {
    delete server;
    return false;
  }
  char text[LINUX_SOCKET_ADDRESS_TEXT];
  LinuxSocket_AddressText(bound, text);
  const int32_t listening = server->m_listener->m_port;
  if (!IsLoopback(bound))
    g_DebugConsole->Output("Debugger link on %s:%d accepts anyone who can reach it\n", text, listening);
  link.server = server;
  link.active = true;
  link.targetAddress = bound ? text : "127.0.0.1";
  link.targetPort = listening;
  link.waitForDebugger = waitForDebugger;
  const int32_t index = Socket_AllocSlot();
  if (index >= 0) {
    auto* socket = new qzSocket(SOCKET_KIND_UDP);
    socket->m_index = index;
    socket->CreateHandle();
    g_SocketTable[index].socket = socket;
    link.discoverySocket = index;
    link.announcing = true;
  }
  InstallHooks();
  return true;
}

void Debug_ShutdownRemoteInterface() {
  Debug_StopThread();
  CDebuggerLink& link = g_DebuggerLink;
  if (link.discoverySocket >= 0) FreeSocket(link.discoverySocket);
  DestroyServer();
  if (link.connected) Debug_SetCapture(false);
  link = CDebuggerLink{};
}

int32_t Debug_ServerPort() {
  const qzServer* server = g_DebuggerLink.server;
  return server && server->m_listener ? server->m_listener->m_port : 0;
}

void Debug_Update() {
  CDebuggerLink& link = g_DebuggerLink;
  if (!link.server) return;
  const int64_t now = Timing_GetMicroseconds();
  link.lastUpdate = now;
  ServePass();
  if (link.waitForDebugger && !link.paused) {
    link.waitForDebugger = false;
    link.paused = false;
  }
  if (link.announcing && now - link.lastAnnouncement > DEBUG_ANNOUNCE_INTERVAL_US) Announce(now);
  if (link.paused) Debug_FindInstanceUnderCursor();
  if (!link.paused) SampleFrameRate();
  if (!link.connected && link.quitRequested) {
    g_DebugConsole->Output("Killing debug server\n");
    link.quitRequested = false;
    DestroyServer();
  }
}

int Debug_PausedLoop() {
  CDebuggerLink& link = g_DebuggerLink;
  if (!link.server) return 0;
  link.paused = true;
  do {
    Debug_FindInstanceUnderCursor();
    link.lastUpdate = Timing_GetMicroseconds();
    ProcessMessages();
    if (link.server) link.server->Process();
    if (link.stepMode >= 0) return 1;
  } while (link.paused && !g_QuitRequested && link.server);
  return 0;
}

bool Debug_IsConnected() { return g_DebuggerLink.connected; }

void Debug_SetConnected(bool connected) {
  g_DebuggerLink.connected = connected;
  Debug_SetCapture(connected);
  if (connected) {
    g_DebugConsole->Output("Debugger connected\n");
    return;
  }
  g_DebugConsole->Output("Debugger disconnected\n");
  g_DebuggerLink.frameRateWait = true;
  Profiler::SetActive(false);
}

void DebuggerDestroyIPSocket() {
  CDebuggerLink& link = g_DebuggerLink;
  if (link.discoverySocket >= 0) {
    g_DebugConsole->Output("DebuggerDestroyIPSocket %d\n", link.discoverySocket);
    FreeSocket(link.discoverySocket);
  }
  link.discoverySocket = -1;
  link.announcing = false;
}

void Debug_Continue(bool paused) {
  CDebuggerLink& link = g_DebuggerLink;
  Profiler::Suspend(paused);
  link.paused = paused;
  link.stepLine = -1;
  link.stepSource = nullptr;
  // The IDE had the focus while the game was stopped: the game takes it back.
  if (!paused) Window_BringToFront();
}

void Debug_Pause() {
  CDebuggerLink& link = g_DebuggerLink;
  Profiler::Suspend(true);
  link.paused = true;
  link.stepLine = -1;
  link.stepSource = nullptr;
}

int32_t Debug_CallDepth() {
  int32_t depth = 0;
  for (const VMFrame* f = g_VMFrame; f; f = f->parent) depth += f->callDepth + 1;
  return depth;
}

int32_t Debug_FrameLine(const VMFrame* frame) {
  return frame ? Code_FindSourceLine(frame->source, VM_FindLineEntry(frame->lineBuffer, frame->currentOffset)) : -1;
}

void Debug_Step(int32_t kind) {
  CDebuggerLink& link = g_DebuggerLink;
  const VMFrame* frame = g_VMFrame;
  link.stepLine = Debug_FrameLine(frame);
  link.stepSource = frame ? frame->source : nullptr;
  link.stepDepth = frame ? Debug_CallDepth() : 0;
  link.stepMode = kind;
  link.paused = false;
}

void Debug_FrameUpdate() {
  CDebuggerLink& link = g_DebuggerLink;
  if (!link.server || !link.breakpointsSuspended) return;
  link.breakpointsSuspended = false;
  VMDebug_ArmBreakpoints();
}

void Debug_FindInstanceUnderCursor() {
  CDebuggerLink& link = g_DebuggerLink;
  const bool held = IO_ButtonDown(1, 0);
  if (held == link.previousButton) return;
  link.previousButton = held;
  if (!held) return;
  link.instanceUnderCursor = -1;
  const CRoomDef* room = g_CurrentRoom;
  if (!room) return;
  int32_t x = 0, y = 0;
  Window_MouseToRoom(IO_GetMouseX(), IO_GetMouseY(), &x, &y);
  for (CInstance* i = room->active.head; i; i = i->roomNext) {
    if (!i->IsActive()) continue;
    if (i->CollisionPoint(static_cast<float>(x), static_cast<float>(y), 1)) {
      link.instanceUnderCursor = i->id;
      return;
    }
  }
}

void Debug_StartThread() {
  Profiler::Suspend(true);
  if (s_thread || !g_DebuggerLink.server) return;
  s_thread = new Thread();
  s_thread->m_termMutex = new Mutex("TermMutex");
  if (!s_thread->Start(ThreadMain, nullptr, "Debugger Thread", 1)) {
    delete s_thread->m_termMutex;
    delete s_thread;
    s_thread = nullptr;
  }
}

void Debug_StopThread() {
  Profiler::Suspend(false);
  if (!s_thread) return;
  {
    MutexLock held(*s_thread->m_termMutex);
    s_thread->m_stopRequest = true;
  }
  s_thread->Join();
  delete s_thread->m_termMutex;
  delete s_thread;
  s_thread = nullptr;
}

bool Debug_ThreadRunning() { return s_thread != nullptr; }

bool Debug_IsPaused() { return g_DebuggerLink.paused; }

bool Debug_FrameRateWait() { return g_DebuggerLink.frameRateWait; }

void Debug_WaitForDebugger() {
  CDebuggerLink& link = g_DebuggerLink;
  if (!link.waitForDebugger) return;
  g_DebugConsole->Output("Waiting for debugger to connect...\n");
  while (link.server && !g_QuitRequested && (link.waitForDebugger || !link.breakpointsReceived)) {
    Debug_Update();
    if (link.waitForDebugger && link.breakpointsReceived) break;
    Thread_SleepMs(1);  // not a measure of time: it only spares the processor between polls
  }
}

void Debug_RunStartWait() {
  CDebuggerLink& link = g_DebuggerLink;
  if (!link.waitForDebugger) return;
  link.paused = true;
  g_DebugConsole->Output("...Waiting for debugger to connect...\n");
}

bool Debug_TakeRuntimeError(const char* text) {
  CDebuggerLink& link = g_DebuggerLink;
  if (!link.server || !link.connected) return false;
  link.pendingError = text ? text : "";
  link.hasPendingError = true;
  link.stepMode = -1;
  Debug_PausedLoop();
  link.hasPendingError = false;
  link.pendingError.clear();
  return true;
}

int64_t Debug_SendBytes(qzSocket* client, const uint8_t* bytes, int64_t length) {
  return client ? client->Send(bytes, length) : -1;
}

std::string VM_FormatInstruction(const uint8_t* code, int32_t size, int32_t offset) {
  VMListing::CNames names;
  names.function = [](void*, int32_t id) -> const char* {
    return id >= 0 && id < g_BuiltinFunctions.count ? g_BuiltinFunctions.records[id].name : nullptr;
  };
  names.string = [](void*, int32_t index) { return VM_StringTableText(index); };
  return VMListing::FormatInstruction(code, size, offset, names);
}

// A shown error reaches a connected IDE in the dialog's place, and
// preparing the scripts waits for a connected IDE before the global
// initialisation runs: the error report and the script table lie below.
void DebugLink_InstallHooks() {
  Error_SetDebuggerHook(&Debug_TakeRuntimeError);
  Script_SetDebuggerWait(&Debug_WaitForDebugger);
}
