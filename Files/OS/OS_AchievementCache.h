// The queue of achievement and score posts waiting for the platform's
// achievement service. It survives restarts: it is written to
// "playerachievementcache.dat" in the save area whenever it changes and
// read back at start-up. Each entry of the file is a little-endian i32
// kind, the name with its NUL and a little-endian i32 value; the file has
// no header.
#pragma once

#include <cstdint>

inline constexpr int32_t ACHIEVEMENT_POST_SCORE = 1;  // 2 and 3: achievement posts
inline constexpr int32_t ACHIEVEMENT_CACHE_LIMIT = 2048;  // the queue holds one more at most
inline constexpr int32_t ACHIEVEMENT_RETRY_STEPS = 600;

// The service's states.
enum EAchievementState {
  ACHIEVEMENT_IDLE = 0,
  ACHIEVEMENT_SENDING = 1,
  ACHIEVEMENT_SENT = 2,
  ACHIEVEMENT_REFUSED = 3,
  ACHIEVEMENT_WAITING = 4,
};

// The cache file's name: the user name ("player" here) and the fixed part.
const char* AchievementCache_FileName();

// Appends a post at the tail and saves; refused (false) when the queue
// already holds more than the limit.
bool AchievementCache_Append(int32_t kind, const char* name, int32_t value);
// Reads the cache file into an empty queue, in file order; an entry cut
// short at the end of the file is dropped. Nothing is written.
void AchievementCache_Load();
// Writes every entry; an empty queue writes nothing (an old file stays).
void AchievementCache_Save();
// The save at shutdown.
void AchievementCache_Flush();

// One step of the service; available is whether the platform's service is.
void AchievementCache_Step(bool available);
// What the platform service reports of the post being sent.
void AchievementCache_PostFinished(bool delivered);

// For tests: the queue in order, the state and the wait counter.
int32_t AchievementCache_Count();
bool AchievementCache_Get(int32_t index, int32_t* kind, const char** name, int32_t* value);
EAchievementState AchievementCache_GetState();
int32_t AchievementCache_GetWait();
// Empties the queue and the service state without touching the file.
void AchievementCache_Free();

class Mutex;
// "comsachievementcache", made once.
Mutex* AchievementCache_GetMutex();
