/*
 * Turns a fatal signal into a text report and exit code 1. Crash_Install copies the dump folder,
 * prepares ahead of time what the handler will need, and saves the signal actions it replaces for
 * Crash_Uninstall to put back. When a signal arrives, OnSignal prints the script stack to standard
 * output, has Crash_WriteDump create the dump, prints the code and address, and ends the process.
 * The text is composed in fixed stack buffers and sent by Put to raw descriptors, since the heap
 * or a stdio lock may be unusable by then.
 */
#include "Linux/Linux_Crash.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Files/Code/Compiled/Code_Compiled.h"
#include "Linux/Linux_Paths.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr size_t kFolderSize = 1024;
constexpr int kFrames = 64;

char s_folder[kFolderSize] = "";
bool s_installed = false;
// Entry i holds the earlier action for kSignals[i], so both arrays must keep the same order and
// length.
struct sigaction s_previous[sizeof kSignals / sizeof kSignals[0]];
void* s_altStack = nullptr;

// Writing without the C library's buffers or locks; false when not all of
// the text was written.
bool Put(int fd, const char* text) {
  size_t length = std::strlen(text);
  while (length > 0) {
    // write may take only part of the text, so the loop goes on from where it stopped.
    const ssize_t n = write(fd, text, length);
    if (n <= 0) return false;
    text += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

// The debug console's lines, written as its stream takes them (its own
// formatting and files are not safe inside a signal handler).
void Debug(const char* text) { Put(STDERR_FILENO, text); }

// Digits are collected lowest first, padded with zeros up to minDigits, then reversed. For
// example, 11 in base 16 with 8 digits gives "0000000b". The do loop makes zero print as "0".
bool PutNumber(int fd, uint64_t v, int base, int minDigits) {
  char digits[32];
  int n = 0;
  do {
    digits[n++] = "0123456789abcdef"[v % static_cast<unsigned>(base)];
    v /= static_cast<unsigned>(base);
  } while (v && n < 31);
  while (n < minDigits && n < 31) digits[n++] = '0';
  char text[33];
  for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
  text[n] = '\0';
  return Put(fd, text);
}

bool PutAddress(int fd, const void* address) {
  return Put(fd, "0x") && PutNumber(fd, reinterpret_cast<uintptr_t>(address), 16, 1);
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
  }
}

// A random id in the form of a GUID's text.
void MakeId(char out[37]) {
  uint8_t bytes[16] = {};
  const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    if (read(fd, bytes, sizeof bytes) != static_cast<ssize_t>(sizeof bytes)) std::memset(bytes, 0, sizeof bytes);
    close(fd);
  }
  const uint64_t pid = static_cast<uint64_t>(getpid());
  // Mixing the process id into the first 8 bytes keeps ids of different processes apart even when
  // the random read failed and left zeros.
  for (int i = 0; i < 8; ++i) bytes[i] ^= static_cast<uint8_t>(pid >> (8 * i));
  int at = 0;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out[at++] = '-';
    out[at++] = "0123456789abcdef"[bytes[i] >> 4];
    out[at++] = "0123456789abcdef"[bytes[i] & 15];
  }
  out[at] = '\0';
}

bool Append(char* out, size_t size, size_t* at, const char* text) {
  const size_t length = std::strlen(text);
  // Refuses text that would leave no room for the terminator: with size 8 and 5 characters held, 2
  // more fit but 3 do not. On refusal neither the buffer nor the position changes.
  if (*at + length >= size) return false;
  std::memcpy(out + *at, text, length + 1);
  *at += length;
  return true;
}

// The script call stack, innermost first, as debug_get_callstack gives it:
// name, then ":" and line + 1.
bool PutScriptStack(int fd) {
  bool written = true;
  int depth = 0;
  // The depth limit ends the walk even if a damaged list links back to itself.
  for (const CallStackRecord* r = g_CallStackHead; r && depth < 256; r = r->previous, ++depth) {
    written = Put(fd, r->name ? r->name : "") && written;
    // Lines are stored from zero, so a stored 41 prints as ":42"; a negative line prints none. Put
    // stands before written in these expressions so that later parts are still attempted after a
    // failed write.
    if (r->line >= 0) written = Put(fd, ":") && PutNumber(fd, static_cast<uint64_t>(r->line) + 1, 10, 1) && written;
    written = Put(fd, "\n") && written;
  }
  return written;
}

void OnSignal(int signal, siginfo_t* info, void*) {
  const void* address = info ? info->si_addr : nullptr;
  Put(STDOUT_FILENO, "\nException detected during headless!\nVRS stack frame is!\n");
  PutScriptStack(STDOUT_FILENO);
  if (g_CallStackHead && g_CallStackHead->name) {
    Put(STDOUT_FILENO, "Failing function is\n");
    Put(STDOUT_FILENO, g_CallStackHead->name);
    Put(STDOUT_FILENO, "\n");
  }
  // Room for the longest case: 1023 characters of folder, a slash, the 36-character id, ".dmp" and
  // the terminator make 1065 of the 1088 bytes.
  char path[kFolderSize + 64];
  Crash_WriteDump(s_folder, signal, address, path, sizeof path);
  // The run-time error of the crash, as a headless run shows one; its whole
  // report would need the allocator, which a crash may have broken.
  Put(STDOUT_FILENO, "Exception happened code=");
  PutNumber(STDOUT_FILENO, static_cast<uint64_t>(signal), 16, 8);
  Put(STDOUT_FILENO, " address=");
  PutAddress(STDOUT_FILENO, address);
  Put(STDOUT_FILENO, "\n");
  // _exit skips exit handlers, static destructors and stdio flushing, which could hang or fault
  // again in a broken process.
  _exit(1);
}

}  // namespace

bool Crash_WriteDump(const char* folder, int signal, const void* address, char* path, size_t pathSize) {
  path[0] = '\0';
  if (!folder || !*folder) return false;
  char id[37];
  MakeId(id);
  Debug("CreateMiniDump called...\n");
  Debug("minidump - ");
  Debug(id);
  Debug("\n");
  size_t at = 0;
  const size_t length = std::strlen(folder);
  if (!Append(path, pathSize, &at, folder)) return false;
  if (folder[length - 1] != '/' && !Append(path, pathSize, &at, "/")) return false;
  if (!Append(path, pathSize, &at, id) || !Append(path, pathSize, &at, ".dmp")) return false;
  // The result is ignored because the folder may already exist; if it is really unusable, the open
  // below fails and reports it.
  mkdir(folder, 0755);
  // A new file only: never one that a link at the dump's name points to.
  const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    // Saved at once, since the writes below may change errno.
    const int error = errno;
    Debug("CreateFile ");
    Debug(path);
    Debug(" failed. Error: ");
    PutNumber(STDERR_FILENO, static_cast<uint64_t>(error), 10, 1);
    Debug(" \n");
    path[0] = '\0';
    return false;
  }
  bool written = Put(fd, "Quillory crash\nsignal ") && PutNumber(fd, static_cast<uint64_t>(signal), 10, 1) &&
                 Put(fd, " (") && Put(fd, SignalName(signal)) && Put(fd, ")\naddress ") && PutAddress(fd, address) &&
                 Put(fd, "\nscript stack:\n");
  // The stack and backtrace heading are tried even when the header failed, as a partial dump still
  // helps; written remembers the earlier failure.
  written = PutScriptStack(fd) && Put(fd, "backtrace:\n") && written;
  void* frames[kFrames];
  const int count = backtrace(frames, kFrames);
  // Writes straight to the descriptor, unlike backtrace_symbols, which allocates its result.
  backtrace_symbols_fd(frames, count, fd);
  const int error = written ? 0 : errno;
  if (written) {
    Debug("Minidump created.\n");
  } else {
    Debug("MiniDumpWriteDump failed. Error: ");
    PutNumber(STDERR_FILENO, static_cast<uint64_t>(error), 10, 1);
    Debug(" \n");
  }
  Debug("Minidump filepath is ");
  Debug(path);
  Debug(".\n");
  close(fd);
  return written;
}

void Crash_Install(const char* folder) {
  std::strncpy(s_folder, folder ? folder : "", kFolderSize - 1);
  s_folder[kFolderSize - 1] = '\0';
  if (s_folder[0]) Directory_Create(s_folder);  // the handler itself only makes the last folder
  // A repeated call changes only the folder. Installing again would save OnSignal itself as the
  // previous action, and Crash_Uninstall could then never restore the real one.
  if (s_installed) return;
  // backtrace() loads its unwinder on first use; doing that now keeps the
  // handler from allocating.
  void* warm[1];
  backtrace(warm, 1);
  // Allocated once and kept through Crash_Uninstall, because the stack stays registered with the
  // thread that installed it.
  if (!s_altStack) {
    const size_t size = 64 * 1024;
    s_altStack = QZ_ALLOC_NOZERO(size);
    stack_t stack{};
    stack.ss_sp = s_altStack;
    stack.ss_size = size;
    sigaltstack(&stack, nullptr);
  }
  struct sigaction action{};
  action.sa_sigaction = OnSignal;
  // SA_ONSTACK moves the handler to the alternate stack, and SA_RESETHAND restores the default
  // action on entry, so the same signal raised again ends the process instead of re-entering
  // OnSignal.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) sigaction(kSignals[i], &action, &s_previous[i]);
  s_installed = true;
}

void Crash_Uninstall() {
  if (!s_installed) return;
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) sigaction(kSignals[i], &s_previous[i], nullptr);
  s_installed = false;
}

bool Crash_IsInstalled() { return s_installed; }
