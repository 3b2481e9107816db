// The HTTP tests' server (peers/http_peer.py) and what it recorded: every
// request it got, read back from its log.
#pragma once

#include <json-c/json.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Networking/NetTestUtil.h"

namespace net_test {

struct CRecordedRequest {
  std::string method, path, body;  // body as hex
  std::vector<std::pair<std::string, std::string>> headers;
  int most = 0;  // requests in flight at most so far

  // The first value of a header (names compared without case), or "<absent>".
  std::string Header(const std::string& name) const {
    for (const auto& h : headers)
      if (strcasecmp(h.first.c_str(), name.c_str()) == 0) return h.second;
    return "<absent>";
  }
};

class HttpPeer {
 public:
  // Starts the server logging into the folder; tls: {certificate, key}.
  bool Start(const std::string& folder, const std::vector<std::string>& tls = {}) {
    m_log = folder + "/http-peer.log";
    std::vector<std::string> argv = {"python3", PeerScript("http_peer.py"), m_log};
    if (tls.size() == 2) argv.insert(argv.end(), {"--tls", tls[0], tls[1]});
    if (!m_process.Start(argv)) return false;
    m_port = m_process.ReadPort();
    return m_port > 0;
  }
  std::string Url(const std::string& path, const char* scheme = "http") const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(m_port) + path;
  }
  void Release() { m_process.Write("release"); }

  std::vector<CRecordedRequest> Requests() const {
    std::vector<CRecordedRequest> out;
    std::ifstream in(m_log);
    std::string line;
    while (std::getline(in, line)) {
      json_object* o = json_tokener_parse(line.c_str());
      if (!o) continue;
      CRecordedRequest r;
      r.method = Field(o, "method");
      r.path = Field(o, "path");
      r.body = Field(o, "body");
      json_object* most = nullptr;
      if (json_object_object_get_ex(o, "most", &most)) r.most = json_object_get_int(most);
      json_object* headers = nullptr;
      if (json_object_object_get_ex(o, "headers", &headers))
        for (size_t i = 0; i < json_object_array_length(headers); ++i) {
          json_object* pair = json_object_array_get_idx(headers, i);
          r.headers.emplace_back(json_object_get_string(json_object_array_get_idx(pair, 0)),
                                 json_object_get_string(json_object_array_get_idx(pair, 1)));
        }
      out.push_back(r);
      json_object_put(o);
    }
    return out;
  }

  // The requests made to a path.
  std::vector<CRecordedRequest> To(const std::string& path) const {
    std::vector<CRecordedRequest> out;
    for (const CRecordedRequest& r : Requests())
      if (r.path == path) out.push_back(r);
    return out;
  }

 private:
  static std::string Field(json_object* o, const char* key) {
    json_object* v = nullptr;
    return json_object_object_get_ex(o, key, &v) ? json_object_get_string(v) : "";
  }

  PeerProcess m_process;
  std::string m_log;
  int m_port = -1;
};

}  // namespace net_test
