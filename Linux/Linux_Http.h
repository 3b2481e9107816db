// HTTP transfers of the platform layer, on libcurl: one blocking transfer
// per call, made on the caller's (worker) thread with its own easy handle.
// The transfer follows redirects (http and https only, at most 10), verifies
// certificates and host names, takes its proxy from the environment, never
// raises signals, and gives up when a connect, a stalled reply or the whole
// transfer outlasts its limit. A transfer stalls when nothing comes or goes
// (no header line, no body byte either way) for its stall limit, measured
// on the platform clock (Linux_Clock.h) and checked at least once a second.
// It is too slow when, once the first byte moved, a window of
// LINUX_HTTP_RATE_WINDOW_MS brings some bytes but fewer than its minimum
// rate asks (a window that brings none is the stall limit's to judge).
// QUILLORY_HTTP_CA_FILE names a CA file trusted besides the system's own.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int32_t LINUX_HTTP_RATE_WINDOW_MS = 30000;

// Where a failed transfer stopped, in the HTTP engine's step names.
enum LinuxHttpStep {
  LINUX_HTTP_OK = 0,
  LINUX_HTTP_FAILED_URL,      // "InternetCanonicalizeUrl"
  LINUX_HTTP_FAILED_CONNECT,  // "InternetConnect"
  LINUX_HTTP_FAILED_SEND,     // "HttpSendRequest"
  LINUX_HTTP_FAILED_READ,     // "InternetReadFile"
};

struct LinuxHttpRequest {
  const char* url = nullptr;
  const char* method = "GET";
  const char* const* headers = nullptr;  // complete header lines without line ends
  int headerCount = 0;
  const uint8_t* body = nullptr;          // copied before the transfer starts
  int64_t bodyLength = -1;                // -1: no body
  const char* userAgent = nullptr;
  int32_t connectLimitMs = 0;             // 0: the library's default
  int32_t stallLimitMs = 0;               // nothing moving for this long; 0: no stall limit
  int32_t transferLimitMs = 0;            // the whole transfer; 0: no limit
  int32_t minimumRate = 0;                // bytes a second over each rate window; 0: no minimum
  bool followRedirects = true;            // false: a redirect is the reply
  bool direct = false;                    // true: no proxy, whatever the environment names
};

// What the transfer hands its caller, on the caller's thread. Returning
// false from either stops the transfer (it then fails in the read step).
class ILinuxHttpSink {
 public:
  virtual ~ILinuxHttpSink() = default;
  // The final reply's status, its raw header text (status line and header
  // lines, each ending "\r\n") and its announced length (-1 when none);
  // once, before the first body bytes.
  virtual bool OnResponse(int32_t status, const char* rawHeaders, int64_t contentLength) = 0;
  virtual bool OnBody(const uint8_t* bytes, int64_t count) = 0;
  // Asked now and then while the transfer runs: true stops it.
  virtual bool ShouldStop() { return false; }
};

// The library's process-wide set-up (once; later calls answer the first
// result). False when it cannot be set up.
bool LinuxHttp_GlobalInit();
// Why libcurl, opened on the first request, could not be had ("" when it
// was, or was never needed).
const char* LinuxHttp_LoadError();
// Runs the transfer; the failing step (LINUX_HTTP_OK when it completed),
// with the library's message in error.
LinuxHttpStep LinuxHttp_Perform(const LinuxHttpRequest& request, ILinuxHttpSink* sink, char* error,
                                int errorCapacity);

// Where a URL leads, read by the transfer library's own parser, so that a
// caller can judge a request's destination exactly as the transfer will
// connect to it.
struct LinuxUrlParts {
  bool parsed = false;       // false: the transfer would refuse the URL
  std::string host;          // IPv4 in dotted decimal, IPv6 in brackets, names as written
  bool hasUserInfo = false;  // a user name, a password or login options
  bool hasZone = false;      // an IPv6 zone id
};
LinuxUrlParts LinuxHttp_ParseUrl(const char* url);

// Test back end: replaces the transfer (null restores libcurl); answers the
// previous replacement.
using LinuxHttpPerformFunction = LinuxHttpStep (*)(const LinuxHttpRequest& request, ILinuxHttpSink* sink,
                                                    char* error, int errorCapacity);
LinuxHttpPerformFunction LinuxHttp_SetPerform(LinuxHttpPerformFunction perform);
// Test back end: while set, LinuxHttp_GlobalInit fails.
void LinuxHttp_SetInitFailure(bool fail);
