// The remote debugger link: a debug server (started by "-debuggerlink
// [ADDRESS:]PORT") that one IDE at a time connects to, the announcements
// while none is connected, the service run once per frame (and during long
// bytecode runs), the pause and step state the bytecode machine reads, the
// service thread that keeps the IDE served while a modal dialog blocks the
// main thread, and the hand-off of run-time errors to a connected IDE.
// Without a debug server every routine returns at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Files/Networking/Debug_Breakpoints.h"

struct RValue;
class IBuffer;
class qzServer;
class qzSocket;
class VMBuffer;

inline constexpr int32_t DEBUG_REPLY_BUFFER_SIZE = 131072;
inline constexpr int64_t DEBUG_ANNOUNCE_INTERVAL_US = 500000;
inline constexpr int32_t DEBUG_FPS_SAMPLES = 128;
inline constexpr uint32_t DEBUG_REPLY_MAGIC = 0xBE11C0DE;

struct CDebuggerLink {
  bool active = false;           // a debug server exists
  qzServer* server = nullptr;
  bool connected = false;
  bool quitRequested = false;
  std::string targetAddress;     // where announcements go
  int32_t targetPort = 0;
  bool announcing = false;
  int32_t discoverySocket = -1;  // socket-table index of the UDP socket
  int64_t lastAnnouncement = 0;  // microseconds
  int64_t lastUpdate = 0;        // microseconds; every service stamps it
  bool paused = false;
  bool pauseRequested = false;   // stop the running bytecode at its next instruction
  int32_t stepMode = -1;         // 0 into, 1 over, 2 out; -1 none
  int32_t stepLine = -1;
  const char* stepSource = nullptr;
  int32_t stepDepth = 0;
  bool breakpointsSuspended = false;
  bool breakpointsReceived = false;
  bool waitForDebugger = false;
  int32_t instanceUnderCursor = -1;
  bool previousButton = false;
  std::vector<float> fpsSamples;  // version-2 data; at most DEBUG_FPS_SAMPLES
  float fpsSum = 0;               // version-1 data
  int32_t fpsCount = 0;
  bool hasPendingError = false;
  std::string pendingError;
  bool frameRateWait = true;      // the frame loop's "TimingWait"
  uint32_t instructionCount = 0;  // the bytecode machine's service counter
};
extern CDebuggerLink g_DebuggerLink;
// The general-information chunk's version word was 2 or more: breakpoints
// carry conditions, the frame rate is sampled, output lines are kept.
extern bool g_BreakpointConditions;

// Start-up: creates the debug server when the command line asked for one
// ("[ADDRESS:]PORT"; 127.0.0.1 without an address); false when it could
// not listen. The announcements go to the listening address (127.0.0.1
// for 0.0.0.0) on the same port number over UDP.
bool Debug_InitRemoteInterface(const char* where, bool waitForDebugger);
// Ends the link at once (shutdown, tests).
void Debug_ShutdownRemoteInterface();
// The port the debug server listens on (0 without one).
int32_t Debug_ServerPort();

// The service: one pass of the server between disarming and arming the
// breakpoints, the announcement, the frame-rate sample, the quit.
void Debug_Update();
// Waits while paused inside script code; 1 when a step was requested,
// 0 when resumed or the window is closing.
int Debug_PausedLoop();
bool Debug_IsConnected();
void Debug_SetConnected(bool connected);
void DebuggerDestroyIPSocket();
void Debug_Continue(bool paused);
// The pause command: the profiler suspended, paused, no step line.
void Debug_Pause();
// The step command: records where the step starts and resumes.
void Debug_Step(int32_t kind);
// Once per game restart: breakpoints armed again after a restart command.
void Debug_FrameUpdate();
void Debug_FindInstanceUnderCursor();
// Bracket a modal dialog while an IDE is connected.
void Debug_StartThread();
void Debug_StopThread();
bool Debug_ThreadRunning();
// Keeps the IDE served while a modal dialog blocks the main thread (only
// while one is connected).
class CDebugDialogScope {
 public:
  CDebugDialogScope() : m_on(Debug_IsConnected()) {
    if (m_on) Debug_StartThread();
  }
  ~CDebugDialogScope() {
    if (m_on) Debug_StopThread();
  }
  CDebugDialogScope(const CDebugDialogScope&) = delete;
  CDebugDialogScope& operator=(const CDebugDialogScope&) = delete;

 private:
  bool m_on;
};
// The frame loop's questions: skip the step, run the frame-rate wait.
bool Debug_IsPaused();
bool Debug_FrameRateWait();
// Start-up waits: script preparation serves the link until the IDE has sent
// its breakpoints; the run start pauses while the wait flag is still set.
void Debug_WaitForDebugger();
void Debug_RunStartWait();
// The error dialog's hand-off: true when a connected IDE took the error
// (the game waited paused and goes on as if the dialog was dismissed).
bool Debug_TakeRuntimeError(const char* text);

// The call depth of the running bytecode (each frame's nesting + 1).
int32_t Debug_CallDepth();
// The source line at a frame's position (-1 none).
int32_t Debug_FrameLine(const struct VMFrame* frame);

// Raw bytes on the client's socket; what the socket answers.
int64_t Debug_SendBytes(qzSocket* client, const uint8_t* bytes, int64_t length);

// Runs a breakpoint condition's code block; out gets its value. True when
// the block was refused or raised a run-time error.
bool Debug_RunCodeBuffer(const uint8_t* code, int32_t size, RValue* out);

// While the machine's trace switch is on (debug_event "VMTraceOn"), every
// script a run starts is disassembled on the debug console.
void Debug_TraceScript(const char* name, const uint8_t* code, int32_t size);
// One instruction as the assembler reads it ("push.i 3", "call.i show 1").
std::string VM_FormatInstruction(const uint8_t* code, int32_t size, int32_t offset);
// Installed at start-up (Runner_InstallHooks): Shown errors and the scripts'
// start reach a connected IDE (Error_SetDebuggerHook, Script_SetDebuggerWait).
void DebugLink_InstallHooks();
// Installed at start-up (Runner_InstallHooks): the bytecode machine's debugger
// (VM_SetDebugger; Debug_VM.cpp).
void DebugVM_InstallHooks();
