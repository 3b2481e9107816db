/*
 * Holds the tables of sounds, names, queues, streams and voices, and takes sounds from the game
 * file to samples the mixer can play. Audio_Load creates the sounds, Audio_WAVs then points them
 * at their bytes without copying, Audio_Init opens the hardware and the sources, and
 * Audio_InitWaves prepares group 0. The available flag must be set before Audio_Init, or no
 * sources are made. Audio_Shutdown ends the threads before it empties the tables they read.
 */
#include "Files/Sound/Audio_Main.h"

#include <cstdlib>
#include <cstring>

#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Code/Text.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Runner/Core/Runner_CommandLine.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Runner/Core/Runner_Options.h"
#include "Files/Sound/Audio_Emitter.h"
#include "Files/Sound/Audio_Group.h"
#include "Files/Sound/Audio_Ogg.h"
#include "Files/Sound/Audio_Recording.h"
#include "Files/Sound/QZOpenAL/ALc_Device.h"
#include "Files/Sound/QZOpenAL/QZOpenAL.h"
#include "Platform/MemoryManager/MemoryManager.h"
#include "Platform/Globals/Globals.h"

cARRAY_CLASS<CSound> g_AudioSounds;
// Runs parallel to g_AudioSounds: the same index gives a sound and its name, so both are always
// resized together.
cARRAY_CLASS<CSoundName> g_AudioSoundNames;
cARRAY_CLASS<CSound> g_AudioBufferSounds;
cARRAY_CLASS<CSound> g_AudioQueues;
cARRAY_CLASS<CSound> g_AudioStreams;
cARRAY_CLASS<CAudioVoice> g_AudioVoices;

namespace {
// One less than the first source count: Audio_StartFrontEnd makes 127 + 1 = 128 sources, and
// Audio_CreateSources then stores 128 as the limit. Audio_Shutdown puts 127 back so that the next
// start makes 128 again.
constexpr int32_t kInitialVoiceLimit = 127;

bool s_available = false;
int32_t s_sourceCount = 0;
int32_t s_voiceLimit = kInitialVoiceLimit;
uint32_t* s_sourceIds = nullptr;
SoundHardware* s_hardware = nullptr;

void EmptyTables() {
  g_AudioVoices.SetLength(0);
  g_AudioBufferSounds.SetLength(0);
  g_AudioQueues.SetLength(0);
  g_AudioStreams.SetLength(0);
  g_AudioSounds.SetLength(0);
  g_AudioSoundNames.SetLength(0);
}

// A process that ends without the shutdown (an uncaught error's exit) shuts
// the front end down before the tables and the mixer's buffers go, so no
// device, Ogg, sync-group or group-load thread runs on into them.
void ShutdownAtExit() { Audio_Shutdown(); }

// One sound entry into its slot, with its name; false when it does not lie
// inside the file.
bool ReadSound(const uint8_t* image, size_t imageSize, uint32_t at, int32_t index) {
  auto* sound = new CSound();
  if (!sound->InitFromEntry(image, imageSize, at)) {
    delete sound;
    return false;
  }
  // InitFromEntry has already accepted the entry, so its first field can be read. An offset of 0
  // gives an empty name; unreadable text gives a null name but, unlike in the group table, keeps
  // the sound.
  const uint32_t nameAt = Bytes_ReadU32(image + at);
  const char* name = nameAt == 0 ? "" : Bytes_TextAt(image, imageSize, nameAt);
  g_AudioSounds.Set(index, sound);
  delete g_AudioSoundNames.Get(index);
  g_AudioSoundNames.Set(index, new CSoundName(name));
  return true;
}

// The audio data entry an offset names; false when its bytes run past the data.
bool EntryFits(const uint8_t* base, size_t baseSize, uint32_t at) {
  // Offset 0 marks an entry without data and fits.
  if (at == 0) return true;
  // The length field is checked before it is read, and the sum is made in 64 bits so that a huge
  // offset cannot wrap. An entry at 100 with length 50 needs 104 + 50 = 154 bytes of data.
  return Bytes_Fit(baseSize, at, 4) && Bytes_Fit(baseSize, uint64_t(at) + 4, Bytes_ReadU32(base + at));
}
}  // namespace

// The tables' own destructors delete their elements at exit.

CSoundName::CSoundName(const char* name) : text(name ? String_Duplicate(name) : nullptr) {}
CSoundName::~CSoundName() { QZ_FREE(text); }

bool Audio_IsDisabled() { return g_CommandLine.noAudio; }
bool Audio_IsAvailable() { return s_available; }
void Audio_SetAvailable(bool available) { s_available = available; }

bool Audio_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  g_DebugConsole->Output("Audio_Load()\n");
  g_AudioSounds.SetLength(0);
  g_AudioSoundNames.SetLength(0);
  const bool ok = GameFile_ReadEntries(
      payload, length, "the sound table runs past its chunk", "sound",
      [](uint32_t count) {
        g_AudioSounds.SetLength(int32_t(count));
        g_AudioSoundNames.SetLength(int32_t(count));
      },
      [&](uint32_t at, int32_t index) { return ReadSound(image, imageSize, at, index); });
  // A failed read leaves both tables empty rather than half filled.
  if (!ok) {
    g_AudioSounds.SetLength(0);
    g_AudioSoundNames.SetLength(0);
  }
  return ok;
}

bool Audio_WAVsFit(const uint8_t* payload, size_t length, const uint8_t* base, size_t baseSize) {
  CEntryList entries;
  if (!entries.Open(payload, length)) return false;
  for (uint32_t i = 0; i < entries.count; ++i)
    if (!EntryFits(base, baseSize, entries.At(i))) return false;
  return true;
}

// Needs the sound table and the group table to be read first. The sounds keep pointers into base,
// so base must outlive their use; for a group file AudioGroup_Update sees to that.
bool Audio_WAVs(const uint8_t* payload, size_t length, const uint8_t* base, size_t baseSize, int32_t group) {
  g_DebugConsole->Output("Audio_WAVs()\n");
  // Everything is checked before the first sound is touched, so a bad chunk changes nothing.
  if (!Audio_WAVsFit(payload, length, base, baseSize)) return false;
  CEntryList entries;
  if (!entries.Open(payload, length)) return false;
  const bool noGroups = AudioGroup_Count() == 0;
  for (int32_t i = 0; i < g_AudioSounds.Length(); ++i) {
    CSound* sound = g_AudioSounds.Get(i);
    if (!sound) continue;
    if (noGroups) sound->groupId = 0;
    if (sound->groupId != group) continue;
    // A sound whose index lies outside the chunk gets null data, and Audio_PrepareSound later
    // passes over it.
    const bool inTable = sound->audioIndex >= 0 && uint32_t(sound->audioIndex) < entries.count;
    const uint32_t at = inTable ? entries.At(uint32_t(sound->audioIndex)) : 0;
    // Points at the entry's length field, not at its first sample byte.
    sound->data = at != 0 ? base + at : nullptr;
  }
  return true;
}

void Audio_Init() {
  static bool s_exitHandled = false;
  // Registered once, and tried again on the next call if registration failed. Exit handlers and
  // static destructors run in reverse order, so this one runs before the tables, built earlier,
  // are destroyed.
  if (!s_exitHandled) s_exitHandled = std::atexit(ShutdownAtExit) == 0;
  delete s_hardware;
  s_hardware = new SoundHardware();
  s_hardware->Init();
  if (Audio_IsDisabled()) {
    s_available = false;
    return;
  }
  if (s_available) Audio_StartFrontEnd();
  Audio_CheckError("Audio_Init");
}

// The listener record has to exist before its position and orientation are set. The orientation
// replaces the record's default with a look-at of (0, 0, 1) and an up of (0, 1, 0), and is pushed
// at once instead of on the first tick.
void Audio_StartFrontEnd() {
  Audio_CreateListener();
  Audio_CreateSources(s_voiceLimit + 1);
  alDistanceModel(AL_INVERSE_DISTANCE);
  Audio_SetListenerPosition(0, 0.0f, 0.0f, 0.0f);
  Audio_SetListenerOrientation(0, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  if (CAudioListener* listener = Audio_GetListener()) Audio_UpdateListener(listener);
}

int32_t Audio_GetSourceCount() { return s_sourceCount; }

uint32_t Audio_GetSourceId(int32_t sourceIndex) {
  return sourceIndex >= 0 && sourceIndex < s_sourceCount ? s_sourceIds[sourceIndex] : 0;
}

int32_t Audio_GetVoiceLimit() { return s_voiceLimit; }

// Frees only the array of ids, not the mixer sources it names, so existing sources must first go
// through Audio_FreeSources. A negative n counts as 0.
void Audio_CreateSources(int32_t n) {
  if (n < 0) n = 0;
  QZ_FREE(s_sourceIds);
  s_sourceCount = n;
  s_sourceIds = static_cast<uint32_t*>(QZ_ALLOC(sizeof(uint32_t) * size_t(n > 0 ? n : 1)));
  alGenSources(n, s_sourceIds);
  // Reading the error also clears it, so the check at the end reports only what happened after
  // this point.
  const int32_t error = alGetError();
  if (error != 0) g_DebugConsole->Output("Error creating audio sources %d\n", error);
  g_OggAudio.CreateChannels(4, n);
  s_voiceLimit = n;
  Audio_CheckError("Audio_CreateSources");
}

void Audio_FreeSources() {
  g_OggAudio.StopAll();
  // The voices go: neither an emitter nor a queue may keep pointing at one.
  for (int32_t i = 0; i < g_AudioEmitters.Length(); ++i)
    if (CAudioEmitter* emitter = g_AudioEmitters.Get(i)) emitter->ForgetVoices();
  for (int32_t i = 0; i < g_AudioQueues.Length(); ++i)
    if (CSound* queue = g_AudioQueues.Get(i)) queue->queueVoice = nullptr;
  // Buffers are detached first, so that no source still holds one when the sources are deleted.
  for (int32_t i = 0; i < s_sourceCount; ++i) alSourcei(s_sourceIds[i], AL_BUFFER, 0);
  alDeleteSources(s_sourceCount, s_sourceIds);
  QZ_FREE(s_sourceIds);
  s_sourceIds = nullptr;
  s_sourceCount = 0;
  g_AudioVoices.SetLength(0);
}

void Audio_InitWaves() {
  if (!Audio_InUse()) return;
  // Counts the sounds of every group, while the loop below prepares only group 0; the others wait
  // for AudioGroup_LoadAsync.
  AudioGroup_AssignSounds();
  for (int32_t i = 0; i < g_AudioSounds.Length(); ++i) Audio_PrepareSound(g_AudioSounds.Get(i), 0);
}

// Called for group 0 at start-up and from a loader thread for the other groups. Streamed sounds
// get no buffer here, compressed ones keep a pointer to their bytes and are decoded now only if
// decompressOnLoad is set, and the rest become a mixer buffer.
void Audio_PrepareSound(CSound* sound, int32_t group) {
  if (Audio_IsDisabled() || !sound || !sound->data) return;
  if (AudioGroup_Count() == 0) {
    sound->groupId = 0;
  } else if (sound->groupId != group) {
    return;
  }
  const uint32_t size = sound->ByteCount();
  if (sound->streamed) {
    QZ_FREE(sound->streamPath);
    sound->streamPath = nullptr;
  } else if (sound->decompressOnLoad || sound->compressed) {
    sound->compressedData = sound->Bytes();
    // A size that does not fit in 32 signed bits is stored as 0 instead of a negative number.
    sound->compressedSize = size <= INT32_MAX ? int32_t(size) : 0;
    if (sound->decompressOnLoad) sound->alBuffer = int32_t(DecompressOgg(sound));  // the buffer owns its block
  } else {
    const uint32_t id = AL_CreateBufferFromWave(sound->Bytes(), size);
    if (alGetError() == 0 && id != 0) sound->alBuffer = int32_t(id);
  }
}

// The order matters: the Ogg threads and the group loaders end first, then the device, and only
// then do the tables go. Pointers and counts are reset, so the exit handler can run after an
// explicit shutdown.
void Audio_Shutdown() {
  g_OggAudio.StopAll();
  AudioGroup_FreeAll();
  Audio_FreeRecorders();
  AL_Shutdown();  // the device's thread ends before the samples it reads go
  delete s_hardware;
  s_hardware = nullptr;
  QZ_FREE(s_sourceIds);
  s_sourceIds = nullptr;
  s_sourceCount = 0;
  s_voiceLimit = kInitialVoiceLimit;
  EmptyTables();
  Audio_FreeEmitters();
}

// Buffer sounds, queues and streams are numbered from their own bases, so AUDIO_STREAM_BASE + 3 is
// slot 3 of the streams. A stream marked destroyed answers null even while its slot is still
// filled.
CSound* Audio_GetSound(int32_t id) {
  if (id >= 0 && id <= g_AudioSounds.Length()) return g_AudioSounds.Get(id);
  if (CSound* s = g_AudioBufferSounds.Get(id - AUDIO_BUFFER_SOUND_BASE); s && id >= AUDIO_BUFFER_SOUND_BASE) return s;
  if (CSound* s = g_AudioQueues.Get(id - AUDIO_QUEUE_BASE); s && id >= AUDIO_QUEUE_BASE) return s;
  if (CSound* s = g_AudioStreams.Get(id - AUDIO_STREAM_BASE); s && id >= AUDIO_STREAM_BASE)
    return s->destroyed ? nullptr : s;
  return nullptr;
}

int32_t Audio_FindSoundByName(const char* name) {
  if (!name) return -1;
  int32_t found = -1;
  for (int32_t i = 0; i < g_AudioSoundNames.Length(); ++i) {
    const CSoundName* slot = g_AudioSoundNames.Get(i);
    // Slots without text are skipped. The loop does not stop at a match, so with the same name at
    // 2 and 5 the answer is 5.
    if (slot && slot->text && std::strcmp(slot->text, name) == 0) found = i;
  }
  return found;
}

const char* Audio_GetSoundName(int32_t index) {
  const CSoundName* slot = g_AudioSoundNames.Get(index);
  return slot ? slot->text : nullptr;
}

int32_t Audio_GetSoundCount() { return g_AudioSoundNames.Length(); }

const char* Audio_GetName(int32_t id) {
  if (!Audio_IsAvailable()) return "<undefined>";
  // A voice id is first turned into its sound's id; a voice that is not found becomes -1 and ends
  // as undefined.
  if (Audio_IsVoiceId(id)) {
    const CAudioVoice* voice = Audio_FindVoice(id);
    id = voice ? voice->soundId : -1;
  }
  const char* name = id >= 0 && id < g_AudioSounds.Length() && g_AudioSounds.Get(id) ? Audio_GetSoundName(id) : nullptr;
  return name ? name : "<undefined>";
}

int32_t Audio_GetType(int32_t id) {
  if (Audio_IsDisabled()) return -1;
  const CSound* sound = Audio_GetSound(id);
  if (!sound) return -1;
  return sound->streamed ? 1 : 0;
}

bool Audio_SoundExists(int32_t id) {
  if (Audio_IsDisabled()) return false;
  // A voice counts as existing only while it plays.
  if (Audio_IsVoiceId(id)) return Audio_VoiceIsPlaying(Audio_FindVoice(id));
  if (Audio_IsStreamId(id) || Audio_IsQueueId(id)) return true;
  return id >= 0 && id < g_AudioSounds.Length() && g_AudioSounds.Get(id) != nullptr;
}

int32_t Audio_CheckError(const char* tag) {
  // OpenAL keeps an error until it is read, so the tag names where it was noticed; the cause may
  // be any call since the last check.
  const int32_t error = alGetError();
  if (error == 0) return 0;
  if (tag) {
    g_DebugConsole->Output("OpenAL error: %d (%s)\n", error, tag);
  } else {
    g_DebugConsole->Output("OpenAL error: %d\n", error);
  }
  return error;
}

// The options say whether audio is in use; they lie below the sound module,
// which installs this at start-up (Runner_InstallHooks).
namespace {
// Sets the flag only. Sources are made when Audio_Init runs with it set.
void OnOptionsChanged() { Audio_SetAvailable(Option_IsSet(OPTION_AUDIO_AVAILABLE)); }
}  // namespace
void Audio_InstallHooks() {
  Options_SetChangeHook(&OnOptionsChanged);
}
