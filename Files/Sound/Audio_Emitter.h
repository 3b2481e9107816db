// Positional sound: emitters (points in space that voices play on, with
// gain, pitch, falloff distances and a listener mask), the one listener
// (position, velocity, orientation, master gain), the default listener mask
// and the falloff model scripts choose. The mixer applies the attenuation;
// this module hands it the parameters.
#pragma once

#include <cstdint>

#include "Files/Platform/cARRAY_CLASS.h"

struct CAudioVoice;

struct CAudioEmitter {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float vx = 0.0f, vy = 0.0f, vz = 0.0f;
  uint8_t active = 0;
  float falloffRef = 100.0f;
  float falloffMax = 100000.0f;
  float falloffFactor = 1.0f;
  float gain = 1.0f;
  float pitch = 1.0f;
  int32_t listenerMask = 1;
  cARRAY_CLASS<CAudioVoice> voices;  // references: the voice table owns them

  CAudioEmitter();
  ~CAudioEmitter();
  CAudioEmitter(const CAudioEmitter&) = delete;
  CAudioEmitter& operator=(const CAudioEmitter&) = delete;
  // Links the voice (the first empty slot or one holding an inactive voice,
  // else a new one) and gives it the emitter's listener mask.
  void AddVoice(CAudioVoice* voice);
  void RemoveVoice(CAudioVoice* voice);
  // The defaults, inactive, no voices.
  void Reset();
  // Empties the list without deleting the voices.
  void ForgetVoices();
};

struct CAudioListener {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float vx = 0.0f, vy = 0.0f, vz = 0.0f;
  float orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 1.0f};  // look-at, then up
  float gain = 1.0f;
  bool changed = true;
};

extern cARRAY_CLASS<CAudioEmitter> g_AudioEmitters;

// The emitter of a valid index (inside the table, slot filled), or null.
CAudioEmitter* Audio_GetEmitter(int32_t index);
int32_t Audio_EmitterCreate();
void Audio_EmitterFree(int32_t index);
bool Audio_EmitterExists(int32_t index);
void Audio_EmitterPosition(int32_t index, float x, float y, float z);
void Audio_EmitterVelocity(int32_t index, float vx, float vy, float vz);
void Audio_EmitterGain(int32_t index, float gain);
void Audio_EmitterPitch(int32_t index, float pitch);
void Audio_EmitterFalloff(int32_t index, float reference, float maximum, float factor);
float Audio_EmitterGetGain(int32_t index);
float Audio_EmitterGetPitch(int32_t index);
void Audio_EmitterGetPosition(int32_t index, float out[3]);
void Audio_EmitterGetVelocity(int32_t index, float out[3]);
int32_t Audio_EmitterGetListenerMask(int32_t index);
void Audio_EmitterSetListenerMask(int32_t index, int32_t mask);
// Non-empty slots, active or not (the resource counts).
int32_t Audio_CountEmitters();
// Drops the voices that ended from each active emitter's list and moves the
// others' sources to it (the tick's emitter step).
void Audio_UpdateEmitters();
// Deletes every emitter (shutdown).
void Audio_FreeEmitters();

// The listener record: made by Audio_Init, null before.
void Audio_CreateListener();
CAudioListener* Audio_GetListener();
// Pushes the record's position, velocity and orientation to the mixer
// (each tick) and clears its changed flag.
void Audio_UpdateListener(CAudioListener* listener);
void Audio_SetListenerPosition(int32_t index, float x, float y, float z);
void Audio_SetListenerVelocity(int32_t index, float vx, float vy, float vz);
void Audio_SetListenerOrientation(int32_t index, float ax, float ay, float az, float ux, float uy, float uz);
// A new ds_map of the listener's twelve values, or -1.
int32_t Audio_GetListenerData(int32_t index);
int32_t Audio_GetListenerCount();
// A new ds_map {"name", "mask", "index"} for listener 0, else -1.
int32_t Audio_GetListenerInfo(int32_t index);
int32_t Audio_GetListenerMask();
void Audio_SetListenerMask(int32_t mask);
void Audio_SetMasterGain(int32_t index, float gain);
float Audio_GetMasterGain(int32_t index);

// The falloff model (0 .. 6, as the script constants) and its mixer
// distance model (-1 for a model it does not know, with a log line).
void Audio_SetFalloffModel(int32_t model);
int32_t Audio_GetFalloffModel();
