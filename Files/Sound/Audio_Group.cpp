/*
 * Keeps the table of audio groups and moves each group through unloaded, loading, loaded and
 * unloading. AudioGroup_LoadAsync reads the group's file, points the group's sounds into those
 * bytes with Audio_WAVs and leaves their preparation to a thread; AudioGroup_Update later turns
 * loading into loaded and unloading into unloaded. AudioGroup_Load must build the table and
 * AudioGroup_AssignSounds must count the sounds before a load is accepted. The sounds borrow the
 * file's bytes, so AudioGroup_Update clears their pointers before it frees the file.
 */
#include "Files/Sound/Audio_Group.h"

#include <cstdio>
#include <cstring>

#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Code/Text.h"
#include "Files/DS/DS_Map.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/IO/IO_File.h"
#include "Files/Networking/Async_Event.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Audio_Properties.h"
#include "Files/Sound/QZOpenAL/QZOpenAL.h"
#include "Files/Support/Mutex.h"
#include "Files/Support/Thread.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// The group file: "FORM", its length, then one chunk "AUDO" whose entry
// offsets count from the file's start.
constexpr int64_t kGroupHeaderBytes = 16;

// Holds s_groupCount pointers, none of them null once the table is built, so the loops index it
// without testing the slots.
CAudioGroup** s_groups = nullptr;
int32_t s_groupCount = 0;

const char* StateName(int32_t state) {
  // The texts follow the values of EAudioGroupState, so a new state needs its text here and a
  // higher upper bound below.
  static const char* const kNames[] = {"Unloaded", "Loading...", "Loaded", "Unloading..."};
  return state >= 0 && state <= 3 ? kNames[state] : "";
}

void SetState(CAudioGroup* group, int32_t state) {
  group->state = state;
  g_DebugConsole->Output("Audio group %d -> %s\n", group->index, StateName(state));
}

// Groups 1 and up (0 is the game file's and always loaded).
CAudioGroup* Loadable(int32_t id) { return id > 0 ? AudioGroup_Get(id) : nullptr; }

// The entry at this offset is itself an offset to the text. Zero means an unnamed group, which is
// accepted; a non-zero offset without readable text refuses the whole table.
bool ReadGroupName(const uint8_t* image, size_t imageSize, uint32_t at, int32_t index) {
  if (!Bytes_Fit(imageSize, at, 4)) return false;
  const uint32_t nameAt = Bytes_ReadU32(image + at);
  const char* name = nameAt == 0 ? nullptr : Bytes_TextAt(image, imageSize, nameAt);
  if (nameAt != 0 && !name) return false;
  s_groups[index]->SetName(name);
  return true;
}

// Runs on the loader thread, or on the caller's when the thread does not start. It walks the
// shared sound table, so that table must not be emptied or resized until the thread has been
// joined.
void PrepareGroupSounds(CAudioGroup* group) {
  for (int32_t i = 0; i < g_AudioSounds.Length(); ++i) {
    CSound* sound = g_AudioSounds.Get(i);
    if (!sound || sound->groupId != group->index) continue;
    Audio_PrepareSound(sound, group->index);
    // Taken only after the sound is prepared, so AudioGroup_GetProgress never waits for a decode.
    // The percentage rounds down: 3 of 8 sounds give 300 / 8 = 37.
    MutexLock lock(*group->termMutex);
    ++group->progressCount;
    group->progress = group->soundCount > 0 ? group->progressCount * 100 / group->soundCount : 100;
  }
}

int LoadThread(Thread* thread) {
  PrepareGroupSounds(static_cast<CAudioGroup*>(thread->m_userData));
  return 0;
}

// The file's audio data chunk, when it and its entries fit the bytes.
bool GroupFileChunk(const uint8_t* bytes, int64_t size, uint32_t* chunkLength) {
  // The size test comes first because the tag at byte 8 and the length at byte 12 are read without
  // further checks.
  if (size < kGroupHeaderBytes || std::memcmp(bytes + 8, "AUDO", 4) != 0) return false;
  *chunkLength = Bytes_ReadU32(bytes + 12);
  // The size is at least 16 here, so the subtraction cannot go negative. A file of 100 bytes may
  // claim a chunk of at most 84.
  if (*chunkLength == 0 || *chunkLength > uint64_t(size - kGroupHeaderBytes)) return false;
  return Audio_WAVsFit(bytes + kGroupHeaderBytes, *chunkLength, bytes, size_t(size));
}

void StartLoader(CAudioGroup* group) {
  // The thread object and its mutex are made together on the first load and reused by later ones.
  if (!group->thread) {
    group->termMutex = new Mutex("TermMutex");
    group->thread = new Thread();
    group->thread->m_termMutex = group->termMutex;
  }
  if (!group->thread->Start(LoadThread, group, "Audio group load thread", 1)) PrepareGroupSounds(group);
}

// An unloaded group's sounds keep nothing that points into its file.
void ReleaseGroupSounds(CAudioGroup* group) {
  // Clears everything Audio_WAVs and Audio_PrepareSound set from the file, so a later load starts
  // afresh and Audio_PrepareSound skips the sound until then.
  for (int32_t i = 0; i < group->assigned; ++i) {
    CSound* sound = group->sounds[i];
    if (sound->alBuffer > 0 && alIsBuffer(uint32_t(sound->alBuffer))) {
      const uint32_t id = uint32_t(sound->alBuffer);
      alDeleteBuffers(1, &id);
    }
    sound->alBuffer = -1;
    sound->data = nullptr;
    sound->compressedData = nullptr;
    sound->compressedSize = 0;
  }
}

void PostLoaded(int32_t id) {
  const DSMapPair pairs[] = {{"type", 0.0, "audiogroup_load"}, {"group_id", double(id), nullptr}};
  AsyncEvent_Post(DSMap_CreateFromPairs(2, pairs), AUDIO_EVENT_GROUP_LOADED);
}
}  // namespace

CAudioGroup::~CAudioGroup() {
  // The loader uses the sounds, the file bytes and the mutex, so it has to end before any of them
  // goes. The sounds themselves belong to the sound table; only the pointer array is freed here.
  if (thread) thread->Join();
  delete thread;
  delete termMutex;
  QZ_FREE(fileData);
  QZ_FREE(name);
  QZ_FREE(sounds);
}

void CAudioGroup::SetName(const char* text) {
  QZ_FREE(name);
  name = text ? String_Duplicate(text) : nullptr;
}

bool AudioGroup_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  g_DebugConsole->Output("AudioGroup_Load()\n");
  AudioGroup_FreeAll();
  const bool ok = GameFile_ReadEntries(
      payload, length, "the audio group table runs past its chunk", "audio group",
      [](uint32_t count) {
        s_groupCount = int32_t(count);
        // Every group is made before the first name is read, because ReadGroupName writes into its
        // slot. An empty table still allocates one pointer.
        s_groups = static_cast<CAudioGroup**>(QZ_ALLOC(sizeof(CAudioGroup*) * (count > 0 ? count : 1)));
        for (uint32_t i = 0; i < count; ++i) {
          s_groups[i] = new CAudioGroup();
          s_groups[i]->index = int32_t(i);
        }
      },
      [&](uint32_t at, int32_t index) { return ReadGroupName(image, imageSize, at, index); });
  if (!ok) AudioGroup_FreeAll();
  return ok;
}

int32_t AudioGroup_Count() { return s_groupCount; }

CAudioGroup* AudioGroup_Get(int32_t id) { return id >= 0 && id < s_groupCount ? s_groups[id] : nullptr; }

// Two passes: the first counts each group's sounds, the second allocates an array of exactly that
// size and fills it. Sounds with groups 0, 1 and 1 give counts of 1 and 2. Run it once per table,
// since the counts are added to and the arrays keep their first size.
void AudioGroup_AssignSounds() {
  if (s_groupCount == 0) return;
  for (int32_t i = 0; i < g_AudioSounds.Length(); ++i)
    if (const CSound* sound = g_AudioSounds.Get(i))
      if (CAudioGroup* group = AudioGroup_Get(sound->groupId)) ++group->soundCount;
  for (int32_t i = 0; i < g_AudioSounds.Length(); ++i) {
    CSound* sound = g_AudioSounds.Get(i);
    CAudioGroup* group = sound ? AudioGroup_Get(sound->groupId) : nullptr;
    if (!group || group->assigned >= group->soundCount) continue;
    if (!group->sounds) group->sounds = static_cast<CSound**>(QZ_ALLOC(sizeof(CSound*) * size_t(group->soundCount)));
    group->sounds[group->assigned++] = sound;
  }
}

bool AudioGroup_LoadAsync(int32_t id) {
  CAudioGroup* group = Loadable(id);
  // A group that is still unloading is refused too, so its old file is gone before a new one takes
  // its place.
  if (!group || group->soundCount == 0 || group->state != AUDIO_GROUP_UNLOADED) return false;
  char fileName[128];
  std::snprintf(fileName, sizeof fileName, "audiogroup%d.dat", id);
  int64_t size = 0;
  uint8_t* bytes = File_LoadFromReadPath(fileName, &size);
  if (!bytes) {
    g_DebugConsole->Output("Failed to load %s\n", fileName);
    return false;
  }
  uint32_t chunkLength = 0;
  if (!GroupFileChunk(bytes, size, &chunkLength)) {
    g_DebugConsole->Output("Format error loading %s\n", fileName);
    QZ_FREE(bytes);
    return false;
  }
  group->fileData = bytes;
  SetState(group, AUDIO_GROUP_LOADING);
  group->progressCount = 0;
  group->progress = 0;
  // Must come before the loader starts: Audio_PrepareSound passes over sounds whose data is still
  // null.
  Audio_WAVs(bytes + kGroupHeaderBytes, chunkLength, bytes, size_t(size), id);
  StartLoader(group);
  return true;
}

// Only asks the voices to stop. The buffers and the file stay until AudioGroup_Update finds the
// group idle, as voices may still be using them.
bool AudioGroup_Unload(int32_t id) {
  CAudioGroup* group = Loadable(id);
  if (!group || group->state != AUDIO_GROUP_LOADED) return false;
  SetState(group, AUDIO_GROUP_UNLOADING);
  AudioGroup_StopAll(id);
  return true;
}

bool AudioGroup_IsLoaded(int32_t id) {
  if (id == 0) return true;
  const CAudioGroup* group = AudioGroup_Get(id);
  return group && group->state == AUDIO_GROUP_LOADED;
}

double AudioGroup_GetProgress(int32_t id) {
  if (id == 0) return 100.0;
  CAudioGroup* group = AudioGroup_Get(id);
  if (!group) return 0.0;
  if (group->state == AUDIO_GROUP_LOADED) return 100.0;
  if (group->state != AUDIO_GROUP_LOADING) return 0.0;
  // Pairs with the lock in PrepareGroupSounds. The mutex exists in this state because StartLoader
  // makes it during the first load.
  MutexLock lock(*group->termMutex);
  return group->progress;
}

const char* AudioGroup_GetName(int32_t id) {
  const CAudioGroup* group = AudioGroup_Get(id);
  if (!group) return "<undefined>";
  return group->name ? group->name : "";
}

void AudioGroup_StopAll(int32_t id) {
  if (!Audio_InUse()) return;
  for (int32_t i = 0; i < g_AudioVoices.Length(); ++i) {
    CAudioVoice* voice = g_AudioVoices.Get(i);
    const CSound* sound = voice && voice->active ? Audio_GetSound(voice->soundId) : nullptr;
    if (sound && sound->groupId == id) Audio_StopVoice(voice, false);
  }
}

// Goes through the sound table by group id, so it also reaches sounds whose group is not loaded.
void AudioGroup_SetGain(int32_t id, float gain, int32_t milliseconds) {
  for (int32_t i = 0; i < g_AudioSounds.Length(); ++i) {
    const CSound* sound = g_AudioSounds.Get(i);
    if (sound && sound->groupId == id) Audio_SetSoundGain(i, gain, milliseconds);
  }
}

bool AudioGroup_IsIdle(int32_t id) {
  for (int32_t i = 0; i < g_AudioVoices.Length(); ++i) {
    const CAudioVoice* voice = g_AudioVoices.Get(i);
    const CSound* sound = voice && voice->active ? Audio_GetSound(voice->soundId) : nullptr;
    if (sound && sound->groupId == id) return false;
  }
  return true;
}

void AudioGroup_Update() {
  // Starts at 1 because group 0 is never loaded or unloaded here.
  for (int32_t id = 1; id < s_groupCount; ++id) {
    CAudioGroup* group = s_groups[id];
    if (group->state == AUDIO_GROUP_UNLOADING && AudioGroup_IsIdle(id)) {
      ReleaseGroupSounds(group);
      QZ_FREE(group->fileData);
      group->fileData = nullptr;
      SetState(group, AUDIO_GROUP_UNLOADED);
    } else if (group->state == AUDIO_GROUP_LOADING && !group->thread->m_running) {
      // The state changes before the event is posted, so whoever handles the event already finds
      // the group loaded.
      SetState(group, AUDIO_GROUP_LOADED);
      group->thread->Join();
      PostLoaded(id);
    }
  }
}

// Also used before a table is read and after a failed read. Resetting the count makes
// AudioGroup_Get answer null and a second call do nothing.
void AudioGroup_FreeAll() {
  for (int32_t i = 0; i < s_groupCount; ++i) delete s_groups[i];
  QZ_FREE(s_groups);
  s_groups = nullptr;
  s_groupCount = 0;
}
