/*
 * Polls the runner's network, Steam and event passes until the pending work is done or a deadline
 * passes, printing the events handled meanwhile. Eval_RunAsync puts PrintEvent in place as the
 * observer for the length of its loop, and PrintEvent turns the event's map into one line of JSON.
 * Whether work is left is read afresh before each pass from the HTTP request list and the socket
 * table, each under its own lock.
 */
#include "Eval_Async.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/RefCountedString.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Event/Event_Dispatch.h"
#include "Files/Networking/Async_Event.h"
#include "Files/Networking/Http_Request.h"
#include "Files/Networking/Network_Table.h"
#include "Files/Networking/qzSocket.h"
#include "Files/Steam/Steam_Main.h"
#include "Files/Support/Mutex.h"
#include "Files/Support/Thread.h"
#include "Files/Support/Timing.h"

namespace {

std::string Quoted(const char* text) {
  std::string out = "\"";
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text ? text : ""); *c; ++c) {
    if (*c == '"' || *c == '\\') {
      out += '\\';
      out += static_cast<char>(*c);
    } else if (*c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", *c);
      out += escaped;
    } else {
      out += static_cast<char>(*c);
    }
  }
  return out + "\"";
}

std::string Number(double d) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", d);
  return text;
}

// A buffer that does not exist gives empty text. The bytes 10 and 255 give "0aff".
std::string Hex(int32_t buffer) {
  const IBuffer* b = Buffer_Get(buffer);
  std::string out;
  char two[3];
  for (int32_t i = 0; b && i < b->UsedSize(); ++i) {
    std::snprintf(two, sizeof two, "%02x", b->Data()[i]);
    out += two;
  }
  return out;
}

std::string MapJson(int32_t map, bool nested);

std::string ValueJson(const std::string& key, const RValue* v) {
  if (RValue_Kind(v) == RVK_STRING) return Quoted(RValue_GetCString(v));
  // Kinds other than string and real print as null.
  if (RValue_Kind(v) != RVK_REAL) return "null";
  // This value is the index of another map, so that map's contents are printed in its place.
  if (key == "response_headers") return MapJson(static_cast<int32_t>(v->real), true);
  return Number(v->real);
}

std::string MapJson(int32_t map, bool nested) {
  const CDS_Map* m = DSMap_Get(map);
  if (!m) return "null";
  std::vector<std::pair<std::string, std::string>> entries;
  int32_t buffer = -1;
  m->ForEach([&](const DSMapElement* e) {
    if (RValue_Kind(&e->key) != RVK_STRING) return;
    const std::string key = RValue_GetCString(&e->key);
    entries.emplace_back(key, ValueJson(key, &e->value));
    // Only the index is noted here; the bytes are added after the walk, and for the event's own
    // map alone.
    if (key == "buffer" && RValue_Kind(&e->value) == RVK_REAL) buffer = static_cast<int32_t>(e->value.real);
  });
  if (!nested && buffer >= 0) entries.emplace_back("buffer_bytes", Quoted(Hex(buffer).c_str()));
  // Sorting makes the output independent of the map's own order, and puts buffer_bytes among the
  // other keys.
  std::sort(entries.begin(), entries.end());
  std::string out = "{";
  for (size_t i = 0; i < entries.size(); ++i) out += (i ? "," : "") + Quoted(entries[i].first.c_str()) + ":" + entries[i].second;
  return out + "}";
}

void PrintEvent(int32_t number, int32_t map) {
  std::string json;
  {
    // The lock covers only the reading of the maps; the finished text is printed after its
    // release.
    DSLockScope lock;
    json = MapJson(map, false);
  }
  std::printf("async %d\n%s\n", number, json.c_str());
  std::fflush(stdout);
}

bool SocketBusy() {
  SocketLockScope lock;
  // A socket that is connected and idle does not count as busy.
  for (const SocketTableEntry& e : g_SocketTable)
    if (e.inUse && e.socket && (e.socket->m_connecting || e.socket->m_handshaking)) return true;
  return false;
}

bool ServerOpen() {
  SocketLockScope lock;
  for (const SocketTableEntry& e : g_SocketTable)
    if (e.inUse && e.server) return true;
  return false;
}

bool Pending() {
  {
    // This lock is released before SocketBusy takes the socket lock, so the two are not held
    // together here.
    MutexLock hold(*Http_GetMutex());
    if (Http_GetRequestList()) return true;
  }
  return SocketBusy();
}

}  // namespace

bool Eval_RunAsync(double seconds, bool servers) {
  const AsyncEventObserver previous = Event_SetAsyncObserver(PrintEvent);
  const int64_t end = Timing_GetMicroseconds() + static_cast<int64_t>(seconds * 1e6);
  bool done = false;
  // The pending test comes before the clock test, so work finished in the last pass still counts
  // as done, and with zero seconds the answer is still worked out. An open server prolongs the
  // loop but leaves done true.
  while ((!(done = !Pending()) || (servers && ServerOpen())) && Timing_GetMicroseconds() < end) {
    Network_Step();
    Steam_Update();
    HandleAsyncEvents();
    Thread_SleepMs(10);
  }
  Event_SetAsyncObserver(previous);
  return done;
}
