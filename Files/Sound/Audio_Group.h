// Audio groups: group 0's sample data comes with the game data file; every
// other group n keeps its data in "audiogroup%d.dat" beside the game until a
// script loads it. A loader thread ("Audio group load thread") prepares the
// group's sounds and reports progress under its "TermMutex"; the tick that
// sees it finished marks the group loaded and posts one event 72. Unloading
// waits until none of the group's sounds plays.
#pragma once

#include <cstddef>
#include <cstdint>

class Mutex;
class Thread;
struct CSound;

inline constexpr int32_t AUDIO_EVENT_GROUP_LOADED = 72;

enum EAudioGroupState : int32_t {
  AUDIO_GROUP_UNLOADED = 0,
  AUDIO_GROUP_LOADING = 1,
  AUDIO_GROUP_LOADED = 2,
  AUDIO_GROUP_UNLOADING = 3,
};

struct CAudioGroup {
  int32_t state = AUDIO_GROUP_UNLOADED;
  int32_t index = 0;
  int32_t soundCount = 0;
  int32_t assigned = 0;
  int32_t progressCount = 0;  // under the thread's termination mutex
  int32_t progress = 0;       // percent, likewise
  uint8_t* fileData = nullptr;  // the group file while loaded (owned)
  char* name = nullptr;         // owned
  Thread* thread = nullptr;     // made on the first load, kept for later ones
  Mutex* termMutex = nullptr;   // "TermMutex"
  CSound** sounds = nullptr;    // soundCount entries, filled once

  CAudioGroup() = default;
  ~CAudioGroup();
  CAudioGroup(const CAudioGroup&) = delete;
  CAudioGroup& operator=(const CAudioGroup&) = delete;
  void SetName(const char* text);
};

// The group chunk: a u32 count and the offsets of entries holding the
// offset of each group's name. A malformed one refuses the file.
bool AudioGroup_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);
int32_t AudioGroup_Count();
CAudioGroup* AudioGroup_Get(int32_t id);
// Gives every group the sounds that name it (once, at preparation).
void AudioGroup_AssignSounds();
bool AudioGroup_LoadAsync(int32_t id);
bool AudioGroup_Unload(int32_t id);
bool AudioGroup_IsLoaded(int32_t id);
double AudioGroup_GetProgress(int32_t id);
const char* AudioGroup_GetName(int32_t id);
void AudioGroup_StopAll(int32_t id);
void AudioGroup_SetGain(int32_t id, float gain, int32_t milliseconds);
// No active voice plays a sound of the group.
bool AudioGroup_IsIdle(int32_t id);
// The tick's group step: finished loads and idle unloads.
void AudioGroup_Update();
// Waits for every loader thread, then frees the groups (shutdown).
void AudioGroup_FreeAll();
