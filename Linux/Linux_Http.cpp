/*
 * Runs blocking libcurl transfers and reports the step at which a failed one stopped. CurlPerform
 * keeps a CTransfer on its stack and gives its address to the header, body and progress callbacks,
 * which libcurl calls on the same thread inside curl_easy_perform. Header text gathers there until
 * the first body bytes, or the end of a reply without any, bring the sink's single OnResponse;
 * body bytes then go straight to the sink. The progress callback ends the transfer when the sink
 * asks or a watch trips, and the flags left in CTransfer choose the error text afterwards.
 */
#include "Linux/Linux_Http.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

#include "Linux/Linux_Clock.h"

namespace {

std::atomic<LinuxHttpPerformFunction> s_perform{nullptr};
std::atomic<bool> s_initFailure{false};

// One transfer's state, shared by libcurl's callbacks.
struct CTransfer {
  CURL* curl = nullptr;
  ILinuxHttpSink* sink = nullptr;
  std::string headers;  // the current reply's raw header text
  bool delivered = false;
  bool sinkRefused = false;
  // The stall watch: when something last came or went, and how much had.
  int64_t stallLimitNs = 0;
  int64_t lastMovedNs = LinuxClock_GetNanoseconds();
  // moved is the sum of both directions at the last change seen; received counts the download
  // alone and serves the error texts.
  curl_off_t moved = 0, received = 0;
  bool stalled = false;
  // The rate watch: the window's start, and what had moved by then (-1
  // until the first byte moved).
  int64_t minimumRate = 0;
  int64_t windowStartNs = 0;
  curl_off_t windowStartMoved = -1;
  bool slow = false;

  void Moved() { lastMovedNs = LinuxClock_GetNanoseconds(); }

  // True once nothing has moved for the stall limit since the connection
  // was made (the connect limit rules until then).
  bool Stalled(curl_off_t downloaded, curl_off_t uploaded) {
    // The connect time reads 0 until a connection exists, so each call before then restarts the
    // clock and connecting never counts as a stall. Header lines restart it through Moved, even
    // when these totals stay the same. With a limit of 5000 ms and the last movement at 2 s, the
    // first call from 7 s on answers true.
    received = downloaded;
    curl_off_t connected = 0;
    if (curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connected) != CURLE_OK || connected == 0 ||
        downloaded + uploaded != moved) {
      moved = downloaded + uploaded;
      Moved();
      return false;
    }
    stalled = stallLimitNs > 0 && LinuxClock_GetNanoseconds() - lastMovedNs >= stallLimitNs;
    return stalled;
  }

  // True once a window brought some bytes but fewer than the minimum rate
  // asks: a server that trickles its reply frees its worker long before
  // the transfer limit.
  bool TooSlow() {
    // Relies on moved, which Stalled has just brought up to date. At a minimum rate of 1000, a 30
    // second window asks for 30000 bytes: 12000 trip the watch, 30000 open the next window, and 0
    // also open the next one.
    if (minimumRate <= 0) return false;
    const int64_t now = LinuxClock_GetNanoseconds();
    if (windowStartMoved < 0) {
      if (moved > 0) {
        windowStartNs = now;
        // Starts from 0, not from moved, so that the bytes that opened the window count towards
        // it.
        windowStartMoved = 0;
      }
      return false;
    }
    const int64_t elapsedNs = now - windowStartNs;
    if (elapsedNs < int64_t(LINUX_HTTP_RATE_WINDOW_MS) * 1000000) return false;
    const curl_off_t came = moved - windowStartMoved;
    if (came > 0 && double(came) < double(minimumRate) * double(elapsedNs) / 1e9) return slow = true;
    windowStartNs = now;
    windowStartMoved = moved;
    return false;
  }

  bool Deliver() {
    if (delivered) return true;
    // Set before the sink is asked, so that a refusing sink is not asked a second time by
    // CurlPerform.
    delivered = true;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t length = -1;
    // A failed query puts back -1, the sink's value for an unannounced length.
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) length = -1;
    if (!sink->OnResponse(static_cast<int32_t>(status), headers.c_str(), length)) sinkRefused = true;
    return !sinkRefused;
  }
};

// Every reply along the redirects starts with its status line: only the
// last reply's headers are kept.
size_t OnHeaderLine(char* text, size_t size, size_t count, void* user) {
  auto* t = static_cast<CTransfer*>(user);
  const size_t n = size * count;
  t->Moved();
  // The text is not null-terminated, hence the length check before the comparison.
  if (n >= 5 && std::memcmp(text, "HTTP/", 5) == 0) t->headers.clear();
  t->headers.append(text, n);
  return n;
}

size_t OnBodyBytes(char* bytes, size_t size, size_t count, void* user) {
  auto* t = static_cast<CTransfer*>(user);
  const size_t n = size * count;
  t->Moved();
  // The error value makes curl_easy_perform return a write error, which StepOf turns into the read
  // step because the reply was already delivered.
  if (!t->Deliver()) return CURL_WRITEFUNC_ERROR;
  if (!t->sink->OnBody(reinterpret_cast<const uint8_t*>(bytes), static_cast<int64_t>(n))) {
    t->sinkRefused = true;
    return CURL_WRITEFUNC_ERROR;
  }
  return n;
}

// Called at least once a second while the transfer runs, bytes or not.
int OnProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
  auto* t = static_cast<CTransfer*>(user);
  // A non-zero answer ends the transfer with CURLE_ABORTED_BY_CALLBACK. Stalled has to come before
  // TooSlow, which reads the total it stores.
  return t->sink->ShouldStop() || t->Stalled(downloaded, uploaded) || t->TooSlow() ? 1 : 0;
}

// The trusted CAs when QUILLORY_HTTP_CA_FILE is set and the library has no
// folder of system CAs to keep beside it: the system bundle and that file.
const std::string& CombinedBundle(const char* extra, const char* systemBundle) {
  // Built once for the whole process, even if several workers arrive together: the first call's
  // paths count and later arguments are ignored.
  static std::once_flag once;
  static std::string bundle;
  std::call_once(once, [&] {
    for (const char* path : {systemBundle, extra}) {
      if (!path) continue;
      std::ifstream in(path, std::ios::binary);
      bundle.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      // Keeps the last line of one file from running into the first line of the next. A file that
      // cannot be opened adds only this line end.
      bundle += '\n';
    }
  });
  return bundle;
}

void TrustExtraAuthority(CURL* curl) {
  const char* extra = std::getenv("QUILLORY_HTTP_CA_FILE");
  if (!extra || !*extra) return;
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  if (info->capath) {
    // The system folder stays in use; the file is read beside it.
    curl_easy_setopt(curl, CURLOPT_CAINFO, extra);
    return;
  }
  const std::string& bundle = CombinedBundle(extra, info->cainfo);
  // With CURL_BLOB_NOCOPY libcurl keeps the pointer, so the bytes must outlive the handle; the
  // static string in CombinedBundle does.
  curl_blob blob{const_cast<char*>(bundle.data()), bundle.size(), CURL_BLOB_NOCOPY};
  curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
}

void SetMethodAndBody(CURL* curl, const LinuxHttpRequest& r) {
  // A length of 0 is a body too, an empty one; only a negative length means none.
  const bool hasBody = r.bodyLength >= 0;
  const char* method = r.method ? r.method : "GET";
  // HEAD is settled first, so a body given with it is not sent. CURLOPT_NOBODY also keeps libcurl
  // from waiting for reply bytes that will not come.
  if (std::strcmp(method, "HEAD") == 0) {
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    return;
  }
  if (std::strcmp(method, "POST") == 0 || hasBody) {
    // The size must be set before CURLOPT_COPYPOSTFIELDS, which copies that many bytes at once;
    // without it libcurl would stop at the first zero byte.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(hasBody ? r.bodyLength : 0));
    curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, hasBody && r.body ? reinterpret_cast<const char*>(r.body) : "");
    // The post fields turn the request into a POST, and this changes only the verb: a PUT with 10
    // bytes goes out as a POST would, but named PUT.
    if (std::strcmp(method, "POST") != 0) curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
    return;
  }
  if (std::strcmp(method, "GET") == 0) {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
  }
}

LinuxHttpStep StepOf(CURLcode code, bool replied) {
  switch (code) {
    case CURLE_OK:
      return LINUX_HTTP_OK;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return LINUX_HTTP_FAILED_URL;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_LOGIN_DENIED:
      return LINUX_HTTP_FAILED_CONNECT;
    default:
      // Other errors are split by whether a reply had begun: a timeout without any status is a
      // failed send, the same timeout after a 200 a failed read.
      return replied ? LINUX_HTTP_FAILED_READ : LINUX_HTTP_FAILED_SEND;
  }
}

LinuxHttpStep CurlPerform(const LinuxHttpRequest& r, ILinuxHttpSink* sink, char* error, int errorCapacity) {
  if (!LinuxHttp_GlobalInit()) {
    const char* reason = LinuxHttp_LoadError();
    std::snprintf(error, static_cast<size_t>(errorCapacity), "the HTTP library could not be set up%s%s",
                  *reason ? ": " : "", reason);
    return LINUX_HTTP_FAILED_CONNECT;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    std::snprintf(error, static_cast<size_t>(errorCapacity), "no transfer could be made");
    return LINUX_HTTP_FAILED_CONNECT;
  }
  CTransfer t;
  t.curl = curl;
  t.sink = sink;
  // libcurl writes here for as long as the handle lives, so the buffer has to outlast
  // curl_easy_cleanup.
  char message[CURL_ERROR_SIZE] = "";
  curl_slist* headers = nullptr;
  for (int i = 0; i < r.headerCount; ++i) headers = curl_slist_append(headers, r.headers[i]);

  curl_easy_setopt(curl, CURLOPT_URL, r.url ? r.url : "");
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
  // Keeps libcurl's timeouts off process-wide signals, which would disturb other threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, r.followRedirects ? 1L : 0L);
  // An eleventh redirect is an error; as a status has come by then, it is reported as a failed
  // read.
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  // The star matches every host, which overrides any proxy named in the environment.
  if (r.direct) curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 32768L);
  if (r.userAgent) curl_easy_setopt(curl, CURLOPT_USERAGENT, r.userAgent);
  if (r.connectLimitMs > 0) curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.connectLimitMs));
  // Widened before multiplying: 5000 ms is 5000000000 ns, more than 32 bits hold.
  t.stallLimitNs = int64_t(r.stallLimitMs > 0 ? r.stallLimitMs : 0) * 1000000;
  if (r.transferLimitMs > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(r.transferLimitMs));
  t.minimumRate = r.minimumRate > 0 ? r.minimumRate : 0;
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeaderLine);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBodyBytes);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  // Progress calls are off by default; without this line ShouldStop and both watches would never
  // run.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  TrustExtraAuthority(curl);
  SetMethodAndBody(curl, r);

  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  const bool replied = status != 0;
  // A reply without body bytes is handed over now.
  if (code == CURLE_OK && !t.delivered) t.Deliver();
  LinuxHttpStep step = StepOf(code, replied || t.delivered);
  // A refusal in the Deliver call just above comes after libcurl reported success, so the step has
  // to be changed here.
  if (code == CURLE_OK && t.sinkRefused) step = LINUX_HTTP_FAILED_READ;
  // The watches' own texts come first, since libcurl would only report an aborted callback. A stop
  // asked for by the sink gets libcurl's text.
  if (t.stalled && code == CURLE_ABORTED_BY_CALLBACK)
    std::snprintf(error, static_cast<size_t>(errorCapacity),
                  "Operation stalled: nothing came for %d milliseconds with %lld bytes received", r.stallLimitMs,
                  static_cast<long long>(t.received));
  else if (t.slow && code == CURLE_ABORTED_BY_CALLBACK)
    std::snprintf(error, static_cast<size_t>(errorCapacity),
                  "Operation too slow: less than %d bytes a second came for %d milliseconds with %lld bytes received",
                  r.minimumRate, LINUX_HTTP_RATE_WINDOW_MS, static_cast<long long>(t.received));
  else if (step != LINUX_HTTP_OK && !t.sinkRefused)
    std::snprintf(error, static_cast<size_t>(errorCapacity), "%s", message[0] ? message : curl_easy_strerror(code));
  else if (t.sinkRefused)
    std::snprintf(error, static_cast<size_t>(errorCapacity), "the reply was refused");
  // The handle holds only a pointer to this list, so it can be freed only once the transfer is
  // over.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return step;
}

}  // namespace

bool LinuxHttp_GlobalInit() {
  if (s_initFailure) return false;
  // The first caller runs the set-up while others wait, and its result stays for good. The forced
  // failure is tested before it, so it neither triggers nor alters the real result.
  static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ok;
}

LinuxHttpStep LinuxHttp_Perform(const LinuxHttpRequest& request, ILinuxHttpSink* sink, char* error,
                                int errorCapacity) {
  if (errorCapacity > 0) error[0] = '\0';
  // Read once, so that the test and the call see the same pointer even if another thread swaps it.
  const LinuxHttpPerformFunction replaced = s_perform;
  return replaced ? replaced(request, sink, error, errorCapacity) : CurlPerform(request, sink, error, errorCapacity);
}

namespace {
// Whether the URL has the part, even an empty one ("http://@host" has an
// empty user name); the parser answers an error for a missing part.
bool HasPart(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  const bool present = curl_url_get(url, part, &text, 0) == CURLUE_OK;
  // The parser hands out an allocated copy; for a missing part text is still null, which curl_free
  // accepts.
  curl_free(text);
  return present;
}
}  // namespace

LinuxUrlParts LinuxHttp_ParseUrl(const char* url) {
  LinuxUrlParts parts;
  CURLU* parsed = curl_url();
  if (!parsed) return parts;
  char* host = nullptr;
  if (url && curl_url_set(parsed, CURLUPART_URL, url, 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) {
    parts.parsed = true;
    parts.host = host;
    parts.hasUserInfo = HasPart(parsed, CURLUPART_USER) || HasPart(parsed, CURLUPART_PASSWORD) ||
                        HasPart(parsed, CURLUPART_OPTIONS);
    parts.hasZone = HasPart(parsed, CURLUPART_ZONEID);
  }
  curl_free(host);
  curl_url_cleanup(parsed);
  return parts;
}

LinuxHttpPerformFunction LinuxHttp_SetPerform(LinuxHttpPerformFunction perform) { return s_perform.exchange(perform); }

void LinuxHttp_SetInitFailure(bool fail) { s_initFailure = fail; }
