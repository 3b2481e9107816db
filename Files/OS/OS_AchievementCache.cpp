#include "Files/OS/OS_AchievementCache.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "Files/IO/IO_File.h"
#include "Files/Support/Mutex.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// One allocation: the record, then the name and its NUL.
struct CPendingPost {
  CPendingPost* next;
  CPendingPost* previous;
  int32_t kind;
  const char* name;
  int32_t value;
};

struct CPostQueue {
  CPendingPost* head = nullptr;
  CPendingPost* tail = nullptr;
  bool changed = false;
  int32_t count = 0;
  CPendingPost* current = nullptr;
  EAchievementState state = ACHIEVEMENT_IDLE;
  int32_t wait = 0;
};
CPostQueue s_queue;

constexpr const char* kFileName = "playerachievementcache.dat";

std::once_flag s_mutexOnce;
Mutex* s_mutex = nullptr;

// The platform's achievement service: none here, so nothing is ever sent.
bool PostScore(int32_t, const char*, int32_t) { return false; }
bool PostAchievement(int32_t, const char*) { return false; }

CPendingPost* NewPost(int32_t kind, const char* name, int32_t value) {
  const size_t length = std::strlen(name);
  auto* post = static_cast<CPendingPost*>(QZ_ALLOC(sizeof(CPendingPost) + length + 1));
  char* text = reinterpret_cast<char*>(post + 1);
  std::memcpy(text, name, length + 1);
  *post = {nullptr, s_queue.tail, kind, text, value};
  return post;
}

void Link(CPendingPost* post) {
  post->next = nullptr;
  post->previous = s_queue.tail;
  if (s_queue.tail) {
    s_queue.tail->next = post;
  } else {
    s_queue.head = post;
  }
  s_queue.tail = post;
}

void Unlink(CPendingPost* post) {
  (post->previous ? post->previous->next : s_queue.head) = post->next;
  (post->next ? post->next->previous : s_queue.tail) = post->previous;
  post->next = post->previous = nullptr;
}

bool Add(int32_t kind, const char* name, int32_t value) {
  if (s_queue.count > ACHIEVEMENT_CACHE_LIMIT) return false;
  Link(NewPost(kind, name ? name : "", value));
  ++s_queue.count;
  s_queue.changed = true;
  return true;
}

void Remove(CPendingPost* post) {
  Unlink(post);
  --s_queue.count;
  s_queue.changed = true;
  QZ_FREE(post);
  AchievementCache_Save();
}

void PutU32(std::vector<uint8_t>& bytes, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t GetU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The entries of the file in order; a last entry cut short is left out.
void ReadEntries(const uint8_t* file, size_t size) {
  size_t at = 0;
  while (at + 4 <= size) {
    const auto kind = static_cast<int32_t>(GetU32(file + at));
    const char* name = reinterpret_cast<const char*>(file + at + 4);
    const void* end = std::memchr(name, 0, size - at - 4);
    if (!end) return;
    const size_t after = static_cast<size_t>(static_cast<const uint8_t*>(end) - file) + 1;
    if (after + 4 > size) return;
    if (!Add(kind, name, static_cast<int32_t>(GetU32(file + after)))) return;
    at = after + 4;
  }
}

// Hands the head post to the platform's service.
void SendHead() {
  CPendingPost* post = s_queue.head;
  if (!post) return;
  s_queue.current = post;
  s_queue.state = ACHIEVEMENT_SENDING;
  if (post->kind == ACHIEVEMENT_POST_SCORE) {
    PostScore(post->kind, post->name, post->value);
  } else if (post->kind == 2 || post->kind == 3) {
    PostAchievement(post->kind, post->name);
  } else {
    s_queue.current = nullptr;
    Remove(post);
    s_queue.wait = ACHIEVEMENT_RETRY_STEPS;
    s_queue.state = ACHIEVEMENT_WAITING;
  }
}

}  // namespace

Mutex* AchievementCache_GetMutex() {
  std::call_once(s_mutexOnce, [] { s_mutex = new Mutex("comsachievementcache"); });
  return s_mutex;
}

const char* AchievementCache_FileName() { return kFileName; }

bool AchievementCache_Append(int32_t kind, const char* name, int32_t value) {
  MutexLock hold(*AchievementCache_GetMutex());
  if (!Add(kind, name, value)) return false;
  AchievementCache_Save();
  return true;
}

void AchievementCache_Load() {
  MutexLock hold(*AchievementCache_GetMutex());
  if (s_queue.count > 0) return;
  int64_t size = 0;
  uint8_t* file = File_LoadFromSaveArea(kFileName, &size);
  if (file) ReadEntries(file, static_cast<size_t>(size));
  QZ_FREE(file);
  s_queue.changed = false;
}

void AchievementCache_Save() {
  MutexLock hold(*AchievementCache_GetMutex());
  if (!s_queue.head) return;
  std::vector<uint8_t> bytes;
  for (const CPendingPost* p = s_queue.head; p; p = p->next) {
    PutU32(bytes, static_cast<uint32_t>(p->kind));
    bytes.insert(bytes.end(), p->name, p->name + std::strlen(p->name) + 1);
    PutU32(bytes, static_cast<uint32_t>(p->value));
  }
  File_SaveToSaveArea(kFileName, bytes.data(), static_cast<int64_t>(bytes.size()));
  s_queue.changed = false;
}

void AchievementCache_Flush() { AchievementCache_Save(); }

void AchievementCache_Step(bool available) {
  if (!available || !s_queue.head) return;
  MutexLock hold(*AchievementCache_GetMutex());
  switch (s_queue.state) {
    case ACHIEVEMENT_IDLE:
      SendHead();
      break;
    case ACHIEVEMENT_SENDING:
      break;  // the service moves the queue on
    case ACHIEVEMENT_SENT:
      if (s_queue.current) Remove(s_queue.current);
      s_queue.current = nullptr;
      s_queue.state = ACHIEVEMENT_IDLE;
      break;
    case ACHIEVEMENT_REFUSED:
      if (s_queue.current) {
        Unlink(s_queue.current);
        Link(s_queue.current);
        AchievementCache_Save();
      }
      s_queue.wait = ACHIEVEMENT_RETRY_STEPS;
      s_queue.current = nullptr;
      s_queue.state = ACHIEVEMENT_WAITING;
      break;
    case ACHIEVEMENT_WAITING:
      if (s_queue.wait <= 0) {
        s_queue.state = ACHIEVEMENT_IDLE;
      } else {
        --s_queue.wait;
      }
      break;
  }
}

void AchievementCache_PostFinished(bool delivered) {
  MutexLock hold(*AchievementCache_GetMutex());
  if (s_queue.state == ACHIEVEMENT_SENDING) s_queue.state = delivered ? ACHIEVEMENT_SENT : ACHIEVEMENT_REFUSED;
}

int32_t AchievementCache_Count() { return s_queue.count; }

bool AchievementCache_Get(int32_t index, int32_t* kind, const char** name, int32_t* value) {
  const CPendingPost* p = s_queue.head;
  for (int32_t i = 0; p && i < index; ++i) p = p->next;
  if (index < 0 || !p) return false;
  *kind = p->kind;
  *name = p->name;
  *value = p->value;
  return true;
}

EAchievementState AchievementCache_GetState() { return s_queue.state; }
int32_t AchievementCache_GetWait() { return s_queue.wait; }

void AchievementCache_Free() {
  MutexLock hold(*AchievementCache_GetMutex());
  while (CPendingPost* post = s_queue.head) {
    Unlink(post);
    QZ_FREE(post);
  }
  s_queue = CPostQueue{};
}
