// The worker side of a request: the headers each kind of request sends, the
// transfer, and the reply read into the record's data block. Runs on the
// request's own thread and writes only its own record (the header map
// under "DsMutex").
#include <algorithm>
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
// to a limit), grown by half whenever it fills, refused past the reply
// limit. A growth copies the block only while the old block and the new one
// together stay within 1.25 times the limit; past that the growth is a block
// of its own, so that a reply near the limit is never held twice, and the
// blocks are joined into the data block once the transfer ends. What the
// blocks hold past the record's first block counts in the replies' total.
class CReplySink : public ILinuxHttpSink {
 public:
  explicit CReplySink(HTTP_REQ_CONTEXT_WIN32* record) : m_record(record), m_firstBlock(record->m_capacity) {}
  ~CReplySink() override {
    FreeExtents();
    Account();
  }
  CReplySink(const CReplySink&) = delete;
  CReplySink& operator=(const CReplySink&) = delete;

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
      if (wanted > m_record->m_capacity) return Refuse(GrowTo(wanted));
    }
    return true;
  }

  bool OnBody(const uint8_t* bytes, int64_t count) override {
    const int64_t received = m_record->m_received;
    const int64_t need = received + count;
    if (need > m_record->m_limits.replyLimit) return Refuse("the reply is too large");
    if (need > Capacity()) {
      int64_t capacity = Capacity() > 0 ? Capacity() : HTTP_DATA_BLOCK;
      while (capacity < need) capacity = capacity * 3 / 2;
      if (capacity > m_record->m_limits.replyLimit) capacity = m_record->m_limits.replyLimit;
      if (const char* why = GrowTo(capacity)) return Refuse(why);
    }
    Place(received, bytes, count);
    // The count is raised after the bytes are in place.
    m_record->m_received = static_cast<uint32_t>(need);
    return true;
  }

  bool ShouldStop() override { return Http_StopRequested(); }

  bool Replied() const { return m_replied; }
  const char* Failure() const { return m_failure; }

  // The received bytes into the data block alone, once the transfer ended;
  // false when there was no memory for it (the bytes are then dropped). The
  // data block grows by one extent at a time (in place where the system
  // can) and each extent is given back as soon as it is copied, so that the
  // join holds the reply about once, not twice.
  bool Join() {
    const int64_t received = m_record->m_received;
    if (m_extents.empty() || received <= m_record->m_capacity) {
      FreeExtents();
      Account();
      return true;
    }
    size_t next = 0;
    for (int64_t at = m_record->m_capacity; at < received && next < m_extents.size(); ++next) {
      CExtent& e = m_extents[next];
      const int64_t n = std::min(e.size, received - at);
      auto* grown = static_cast<uint8_t*>(
          MemoryManager_Resize(m_record->m_data, static_cast<size_t>(at + n), __FILE__, __LINE__));
      if (!grown) {
        FreeExtents();
        Account();
        m_record->m_received = 0;
        return false;
      }
      std::memcpy(grown + at, e.bytes, static_cast<size_t>(n));
      m_record->m_data = grown;
      m_record->m_capacity = static_cast<int32_t>(at + n);
      at += n;
      QZ_FREE(e.bytes);
      e = CExtent{nullptr, 0};
    }
    FreeExtents();
    Account();
    return true;
  }

 private:
  // A block that holds the bytes past the data block and the extents before it.
  struct CExtent {
    uint8_t* bytes;
    int64_t size;
  };

  int64_t Capacity() const {
    int64_t total = m_record->m_capacity;
    for (const CExtent& e : m_extents) total += e.size;
    return total;
  }

  // Why the blocks cannot grow to hold capacity bytes in all, or null once
  // they do.
  const char* GrowTo(int64_t capacity) {
    if (!Http_HoldReplyBytes(m_record, capacity - m_firstBlock))
      return "the replies in progress would hold more than their total ([Limits] HttpRepliesMegabytes)";
    if (Grow(capacity)) return nullptr;
    Account();
    return "no memory for the reply";
  }

  bool Grow(int64_t capacity) {
    const int64_t held = m_record->m_capacity;
    const int64_t bound = m_record->m_limits.replyLimit + m_record->m_limits.replyLimit / 4;
    if (m_extents.empty() && held + capacity <= bound) {
      void* grown = QZ_REALLOC(m_record->m_data, static_cast<size_t>(capacity));
      if (!grown) return false;
      m_record->m_data = static_cast<uint8_t*>(grown);
      m_record->m_capacity = static_cast<int32_t>(capacity);
      return true;
    }
    const int64_t more = capacity - Capacity();
    auto* bytes = static_cast<uint8_t*>(QZ_ALLOC_NOZERO(static_cast<size_t>(more)));
    if (!bytes) return false;
    m_extents.push_back(CExtent{bytes, more});
    return true;
  }

  // Copies the bytes in at the offset, across the blocks they fall into.
  void Place(int64_t offset, const uint8_t* bytes, int64_t count) {
    uint8_t* block = m_record->m_data;
    int64_t start = 0, size = m_record->m_capacity;
    size_t next = 0;
    while (count > 0) {
      if (offset < start + size) {
        const int64_t n = std::min(count, start + size - offset);
        std::memcpy(block + (offset - start), bytes, static_cast<size_t>(n));
        offset += n;
        bytes += n;
        count -= n;
      }
      if (count == 0 || next == m_extents.size()) break;
      start += size;
      block = m_extents[next].bytes;
      size = m_extents[next].size;
      ++next;
    }
  }

  void FreeExtents() {
    for (const CExtent& e : m_extents) QZ_FREE(e.bytes);
    m_extents.clear();
  }

  // The record's count in the replies' total follows what its blocks hold
  // (called once they hold less).
  void Account() { Http_HoldReplyBytes(m_record, Capacity() - m_firstBlock); }

  // Refuses the reply (false) for a reason; null: carries on (true).
  bool Refuse(const char* why) {
    if (!why) return true;
    m_failure = why;
    return false;
  }

  HTTP_REQ_CONTEXT_WIN32* m_record;
  const int64_t m_firstBlock;
  std::vector<CExtent> m_extents;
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
  request.direct = record->m_limits.direct;
  const HttpTimeLimits limits = Http_GetTimeLimits();
  request.connectLimitMs = limits.connectMs;
  request.stallLimitMs = limits.stallMs;
  request.transferLimitMs = limits.transferMs;
  request.minimumRate = limits.minimumRate;

  CReplySink sink(record);
  char error[HTTP_ERROR_TEXT];
  const LinuxHttpStep step = LinuxHttp_Perform(request, &sink, error, sizeof error);
  // A refused reply keeps none of its bytes.
  if (sink.Failure()) record->m_received = 0;
  const bool joined = sink.Join();
  if (step == LINUX_HTTP_OK && joined) return 0;
  record->m_failed = true;
  if (!sink.Replied()) record->m_httpStatus = 0;
  if (!joined) {
    Http_FormatError(record, "InternetReadFile", "no memory for the reply");
  } else if (sink.Failure()) {
    Http_FormatError(record, "InternetReadFile", sink.Failure());
  } else {
    Http_FormatError(record, StepName(step), error);
  }
  return -1;
}
