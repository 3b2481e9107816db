// Sound capture for scripts: the list of recording devices, recorders on
// them (16-bit mono at 16000 Hz), and each tick's hand-over of the captured
// samples as event 73 with a new fast buffer once more than a tenth of a
// second waits.
#pragma once

#include <cstdint>

#include "Files/Platform/cARRAY_CLASS.h"

struct ALCdevice_struct;

inline constexpr int32_t AUDIO_EVENT_RECORDING = 73;
inline constexpr int32_t AUDIO_RECORDING_RATE = 16000;

struct CAudioRecordingDevice {
  explicit CAudioRecordingDevice(char* ownedName) : name(ownedName) {}
  ~CAudioRecordingDevice();
  CAudioRecordingDevice(const CAudioRecordingDevice&) = delete;
  CAudioRecordingDevice& operator=(const CAudioRecordingDevice&) = delete;
  char* name;
};

struct CAudioRecorder {
  int32_t frequency = AUDIO_RECORDING_RATE;
  int32_t format = 0;
  char* name = nullptr;  // owned
  uint8_t recording = 0;
  ALCdevice_struct* device = nullptr;
  ~CAudioRecorder();
};

extern cARRAY_CLASS<CAudioRecordingDevice> g_AudioRecordingDevices;
extern cARRAY_CLASS<CAudioRecorder> g_AudioRecorders;

// Rebuilds the device list from the capture devices; their count.
int32_t Audio_RefreshRecorderList();
// A new ds_map {"name", "index", "data_format", "sample_rate", "channels"}, or -1.
int32_t Audio_GetRecorderInfo(int32_t device);
// The recorder index, or -1.
int32_t Audio_StartRecording(int32_t device);
// 0, or -1 when the recorder was not recording.
int32_t Audio_StopRecording(int32_t recorder);
// The tick's hand-over of captured samples.
void Audio_UpdateRecorders();
// Stops and closes every recorder and empties both tables (shutdown).
void Audio_FreeRecorders();
