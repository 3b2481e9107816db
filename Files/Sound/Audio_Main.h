// The audio front end's base: the module state (the -noaudio switch and the
// available flag the options chunk sets), the tables that hold sounds,
// voices and streams, the readers of the sound chunk (SOND) and the audio
// data chunk (AUDO), start-up (Audio_Init opens the mixer and makes the 128
// mixer sources), the preparation of each sound's samples for the mixer, and
// the lookups by id and name.
//
// Every public operation of the front end answers its neutral result at
// once while audio is disabled (-noaudio) or unavailable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Files/Platform/cARRAY_CLASS.h"
#include "Files/Sound/Audio_Sound.h"
#include "Files/Sound/Audio_Voice.h"

// An owned name of the sound-name table.
struct CSoundName {
  explicit CSoundName(const char* text);
  ~CSoundName();
  CSoundName(const CSoundName&) = delete;
  CSoundName& operator=(const CSoundName&) = delete;
  char* text = nullptr;
};

extern cARRAY_CLASS<CSound> g_AudioSounds;
extern cARRAY_CLASS<CSoundName> g_AudioSoundNames;
extern cARRAY_CLASS<CSound> g_AudioBufferSounds;
extern cARRAY_CLASS<CSound> g_AudioQueues;
extern cARRAY_CLASS<CSound> g_AudioStreams;
extern cARRAY_CLASS<CAudioVoice> g_AudioVoices;

// The -noaudio switch.
bool Audio_IsDisabled();
// Audio is in use: the options chunk turned it on and Audio_Init kept it.
bool Audio_IsAvailable();
void Audio_SetAvailable(bool available);
// Neither disabled nor unavailable: what every operation tests first.
inline bool Audio_InUse() { return !Audio_IsDisabled() && Audio_IsAvailable(); }

// Readers of the game data file. The sound chunk: a u32 count, the entry
// offsets (0 an empty slot); a malformed one refuses the file.
bool Audio_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);
// The audio data chunk of the game file (group 0, offsets absolute) or of a
// group file (offsets from the file's start): a u32 count and the offsets of
// entries {u32 length, bytes}. Points the group's sounds at their entries;
// false (nothing pointed) when a count, offset or length runs past the
// data. With no audio groups defined every sound counts as group 0.
bool Audio_WAVs(const uint8_t* payload, size_t length, const uint8_t* base, size_t baseSize, int32_t group);
// Whether every count, offset and length of such a chunk lies inside the
// data, without pointing any sound at it.
bool Audio_WAVsFit(const uint8_t* payload, size_t length, const uint8_t* base, size_t baseSize);

// Opens the sound hardware, then the front end (PrepareGame, first).
void Audio_Init();
// The front end on the current mixer context: the listener, 128 sources,
// the distance model and the listener's place (tests call it on a context
// of their own).
void Audio_StartFrontEnd();
// Makes n mixer sources and the Ogg channels that share them.
void Audio_CreateSources(int32_t n);
// Deletes the sources and the voices, stopping the Ogg threads first.
void Audio_FreeSources();
int32_t Audio_GetSourceCount();
uint32_t Audio_GetSourceId(int32_t sourceIndex);
// The voice limit (the source count once started; 127 before).
int32_t Audio_GetVoiceLimit();
// Every sound of group 0 prepared for the mixer (PrepareGame, after the
// rooms and sequences).
void Audio_InitWaves();
// One sound's samples for the mixer, when it has data and belongs to group.
void Audio_PrepareSound(CSound* sound, int32_t group);
// Stops every thread of the front end and the device, then empties the
// tables (shutdown; tests).
void Audio_Shutdown();

// The sound of an asset, buffer-sound, queue or stream id; null otherwise.
CSound* Audio_GetSound(int32_t id);
// The last sound whose name is the text exactly; -1 when none.
int32_t Audio_FindSoundByName(const char* name);
const char* Audio_GetSoundName(int32_t index);
int32_t Audio_GetSoundCount();
// "<undefined>" unless the id (or a voice's sound) names a sound asset.
const char* Audio_GetName(int32_t id);
// 1 streamed, 0 any other sound, -1 none.
int32_t Audio_GetType(int32_t id);
bool Audio_SoundExists(int32_t id);

// Reads alGetError; a non-zero code logs "OpenAL error: %d (%s)\n" with the
// tag ("OpenAL error: %d\n" without one). Answers the code.
int32_t Audio_CheckError(const char* tag);
// Installed at start-up (Runner_InstallHooks): A change of options switches
// audio on or off (Options_SetChangeHook).
void Audio_InstallHooks();
