// Freeing a parsed JSON value costs as much as parsing it (the library
// frees every value, key and member table one by one); a parse that has
// converted its value hands it to a thread of its own that frees it, so
// the script does not wait for it. A backlog is freed by the caller, which
// bounds the memory waiting to be freed.
#include <json-c/json.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "Files/IO/IO_JSON.h"

namespace {

constexpr size_t kMostWaiting = 4;

class CJSONReleaser {
 public:
  // False when the value should be freed by the caller.
  bool Take(json_object* json) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_waiting.size() >= kMostWaiting) return false;
    if (!m_started) {
      try {
        std::thread([this] { Run(); }).detach();
      } catch (...) {
        return false;  // no thread to be had: freed at once
      }
      m_started = true;
    }
    m_waiting.push_back(json);
    m_wake.notify_one();
    return true;
  }

 private:
  void Run() {
    for (;;) {
      std::vector<json_object*> batch;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return !m_waiting.empty(); });
        batch.swap(m_waiting);
      }
      for (json_object* json : batch) json_object_put(json);
    }
  }

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::vector<json_object*> m_waiting;
  bool m_started = false;
};

}  // namespace

void JSON_ReleaseLater(json_object* json) {
  if (!json) return;
  // Never destroyed: the thread may still run while the process exits.
  static CJSONReleaser* releaser = new CJSONReleaser;
  if (!releaser->Take(json)) json_object_put(json);
}
