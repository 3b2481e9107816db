// The worker side of a request: the headers each kind of request sends, the
// transfer, and the reply read into the record's data block. Runs on the
// request's own thread and writes only its own record (the header map
// under "DsMutex").
#include <cstring>
#include <string>
#include <vector>

#include "Files/Networking/Http_Request.h"
#include "Linux/Linux_Http.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// A plain-HTTP URL on port 443 is fetched over TLS.
std::string TransferUrl(const char* url) {
  std::string u = url ? url : "";
  if (!StartsWith(u.c_str(), "http://")) return u;
  const size_t start = 7;
  size_t end = u.find_first_of("/?#", start);
  if (end == std::string::npos) end = u.size();
  std::string authority = u.substr(start, end - start);
  const size_t at = authority.rfind('@');
  if (at != std::string::npos) authority.erase(0, at + 1);
  const size_t colon = authority.rfind(':');
  if (colon != std::string::npos && authority.substr(colon + 1) == "443") return "https://" + u.substr(start);
  return u;
}

// Whether the header lines already carry a header of that name.
bool HasHeader(const std::vector<std::string>& lines, const char* name) {
  const size_t n = std::strlen(name);
  for (const std::string& line : lines)
    if (line.size() > n && line[n] == ':' && strncasecmp(line.c_str(), name, n) == 0) return true;
  return false;
}

void SplitLines(const char* text, std::vector<std::string>* lines) {
  for (const char* p = text ? text : ""; *p;) {
    const char* end = std::strstr(p, "\r\n");
    const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
    if (n > 0) lines->emplace_back(p, n);
    p += n + (end ? 2 : 0);
  }
}

// The verb, the lines to send and the sent state of each kind of request.
// An empty "Name:" line keeps the transfer library from adding its own.
const char* PrepareRequest(HTTP_REQ_CONTEXT_WIN32* r, std::vector<std::string>* lines) {
  if (r->m_verb == HTTP_REQ_QUEUED_GET) {
    *lines = {"Accept:", "Expect:"};
    r->m_state = HTTP_REQ_SENT;
    return "GET";
  }
  if (r->m_verb == HTTP_REQ_QUEUED_POST) {
    *lines = {"Content-Type: application/x-www-form-urlencoded", "Accept: */*", "Expect:"};
    r->m_state = HTTP_REQ_SENT;
    return "POST";
  }
  auto* full = static_cast<HTTP_REQ_CONTEXT_FULL*>(r);
  SplitLines(full->m_headerText, lines);
  const bool get = std::strcmp(full->m_method, "GET") == 0;
  if (std::strcmp(full->m_method, "POST") == 0) r->m_state = HTTP_REQ_SENT_POST;
  if (get) r->m_state = HTTP_REQ_SENT;
  if (!HasHeader(*lines, "Accept")) lines->push_back(get ? "Accept:" : "Accept: */*");
  if (!HasHeader(*lines, "Expect")) lines->push_back("Expect:");
  if (!HasHeader(*lines, "Content-Type")) lines->push_back("Content-Type:");
  return full->m_method;
}

const char* StepName(LinuxHttpStep step) {
  switch (step) {
    case LINUX_HTTP_FAILED_URL:
      return "InternetCanonicalizeUrl";
    case LINUX_HTTP_FAILED_CONNECT:
      return "InternetConnect";
    case LINUX_HTTP_FAILED_SEND:
      return "HttpSendRequest";
    default:
      return "InternetReadFile";
  }
}

// The reply into the data block: preallocated for an announced length (up
// to a limit), grown by half whenever it fills, refused past the reply limit.
class CReplySink : public ILinuxHttpSink {
 public:
  explicit CReplySink(HTTP_REQ_CONTEXT_WIN32* record) : m_record(record) {}

  bool OnResponse(int32_t status, const char* rawHeaders, int64_t contentLength) override {
    m_replied = true;
    m_record->m_httpStatus = status;
    Http_ParseResponseHeaders(m_record, rawHeaders);
    m_record->m_state = HTTP_REQ_IN_PROGRESS;
    if (contentLength < 0) return true;
    if (contentLength > m_record->m_limits.replyLimit) return Refuse("the announced length is too large");
    m_record->m_contentLength = static_cast<int32_t>(contentLength);
    if (contentLength >= m_record->m_capacity) {
      const int64_t wanted = contentLength + 1 < HTTP_PREALLOCATE_LIMIT ? contentLength + 1 : HTTP_PREALLOCATE_LIMIT;
      if (wanted > m_record->m_capacity && !Grow(wanted)) return Refuse("no memory for the reply");
    }
    return true;
  }

  bool OnBody(const uint8_t* bytes, int64_t count) override {
    const int64_t received = m_record->m_received;
    const int64_t need = received + count;
    if (need > m_record->m_limits.replyLimit) return Refuse("the reply is too large");
    if (need > m_record->m_capacity) {
      int64_t capacity = m_record->m_capacity > 0 ? m_record->m_capacity : HTTP_DATA_BLOCK;
      while (capacity < need) capacity = capacity * 3 / 2;
      if (capacity > HTTP_REPLY_LIMIT) capacity = HTTP_REPLY_LIMIT;
      if (!Grow(capacity)) return Refuse("no memory for the reply");
    }
    std::memcpy(m_record->m_data + received, bytes, static_cast<size_t>(count));
    // The count is raised after the bytes are in place.
    m_record->m_received = static_cast<uint32_t>(need);
    return true;
  }

  bool ShouldStop() override { return Http_StopRequested(); }

  bool Replied() const { return m_replied; }
  const char* Failure() const { return m_failure; }

 private:
  bool Grow(int64_t capacity) {
    void* grown = QZ_REALLOC(m_record->m_data, static_cast<size_t>(capacity));
    if (!grown) return false;
    m_record->m_data = static_cast<uint8_t*>(grown);
    m_record->m_capacity = static_cast<int32_t>(capacity);
    return true;
  }
  bool Refuse(const char* why) {
    m_failure = why;
    return false;
  }

  HTTP_REQ_CONTEXT_WIN32* m_record;
  const char* m_failure = nullptr;
  bool m_replied = false;
};

}  // namespace

int Http_RunTransfer(HTTP_REQ_CONTEXT_WIN32* record) {
  const std::string url = TransferUrl(record->m_url);
  std::vector<std::string> lines;
  LinuxHttpRequest request;
  request.url = url.c_str();
  request.method = PrepareRequest(record, &lines);
  std::vector<const char*> headers;
  for (const std::string& line : lines) headers.push_back(line.c_str());
  request.headers = headers.data();
  request.headerCount = static_cast<int>(headers.size());
  const bool post = std::strcmp(request.method, "POST") == 0;
  if (record->m_bodyLength > 0 || post) {
    request.body = record->m_data;
    request.bodyLength = record->m_bodyLength;
  }
  request.userAgent = HTTP_USER_AGENT;
  request.followRedirects = record->m_limits.followRedirects;
  const HttpTimeLimits limits = Http_GetTimeLimits();
  request.connectLimitMs = limits.connectMs;
  request.stallLimitSeconds = limits.stallSeconds;

  CReplySink sink(record);
  char error[HTTP_ERROR_TEXT];
  const LinuxHttpStep step = LinuxHttp_Perform(request, &sink, error, sizeof error);
  if (step == LINUX_HTTP_OK) return 0;
  if (!sink.Replied()) record->m_httpStatus = 0;
  if (sink.Failure()) {
    // A refused reply keeps none of its bytes.
    record->m_received = 0;
    Http_FormatError(record, "InternetReadFile", sink.Failure());
  } else {
    Http_FormatError(record, StepName(step), error);
  }
  return -1;
}
