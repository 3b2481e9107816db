/*
 * Keeps two tables: the names of the capture devices and the recorders opened on them. A refresh
 * fills the first; starting by device index finds or opens a recorder and returns its index in the
 * second table, which is the number that stopping and the posted events use. On each update a
 * running recorder passes its waiting samples on in a new buffer with a map that describes it.
 * Device indexes and recorder indexes are separate: device 2 may well be recorder 0.
 */
#include "Files/Sound/Audio_Recording.h"

#include <cstring>

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Text.h"
#include "Files/DS/DS_Map.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Networking/Async_Event.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/QZOpenAL/ALc_Capture.h"
#include "Files/Sound/QZOpenAL/QZOpenAL.h"
#include "Platform/MemoryManager/MemoryManager.h"

cARRAY_CLASS<CAudioRecordingDevice> g_AudioRecordingDevices;
cARRAY_CLASS<CAudioRecorder> g_AudioRecorders;

namespace {
// Size of the device's own sample store, in samples: 32000 / 16000 gives two seconds of sound
// between hand-overs.
constexpr int32_t kCaptureSamples = 32000;

// Needs an open device. Clearing the handle afterwards is what lets the destructor tell a closed
// recorder from an open one.
void CloseRecorder(CAudioRecorder* recorder) {
  alcCaptureStop(recorder->device);
  alcCaptureCloseDevice(recorder->device);
  recorder->device = nullptr;
  recorder->recording = 0;
}

// Hands what the recorder's device holds to the script once it is more
// than a tenth of a second.
void HandOver(CAudioRecorder* recorder, int32_t index) {
  // Starts at -1 so that a query that writes nothing gives a negative share below and ends the
  // call.
  int32_t available = -1;
  alcGetIntegerv(recorder->device, ALC_CAPTURE_SAMPLES, 1, &available);
  // At 16000 Hz, 1600 waiting samples are exactly 0.1 and stay in the device; 1601 go out as 3202
  // bytes. Samples left behind are not lost, they count towards the next tick.
  if (!(double(available) / double(recorder->frequency) > 0.1)) return;
  const int32_t id = Buffer_Create(2 * available, BUFFER_KIND_FAST, 0);
  IBuffer* buffer = Buffer_Get(id);
  if (!buffer) return;
  alcCaptureSamples(recorder->device, buffer->Data(), available);
  // A sample is two bytes wide, so sizes are twice the sample count; the smaller value keeps the
  // used size within the buffer.
  const int32_t bytes = 2 * available < buffer->Size() ? 2 * available : buffer->Size();
  buffer->m_usedSize = bytes;
  // The channel index is the recorder's slot, the same number the start call returned, so a script
  // can tell several recorders apart.
  const DSMapPair pairs[] = {{"buffer_id", double(id), nullptr},
                             {"channel_index", double(index), nullptr},
                             {"data_len", double(bytes), nullptr}};
  AsyncEvent_PostWithBuffer(DSMap_CreateFromPairs(3, pairs), id, AUDIO_EVENT_RECORDING);
}
}  // namespace

CAudioRecordingDevice::~CAudioRecordingDevice() { QZ_FREE(name); }

CAudioRecorder::~CAudioRecorder() {
  if (device) CloseRecorder(this);
  QZ_FREE(name);
}

int32_t Audio_RefreshRecorderList() {
  // Emptied first, so a second refresh replaces the names instead of appending them again.
  g_AudioRecordingDevices.SetLength(0);
  const char* names = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
  int32_t count = 0;
  // The names lie one after another, each with its own terminator, and an empty name ends the
  // list: "Mic", "Line" and then an empty one give 2. A null list gives 0.
  for (const char* name = names; name && *name; name += std::strlen(name) + 1) {
    ++count;
    if (char* copy = String_Duplicate(name))
      g_AudioRecordingDevices.Insert(g_AudioRecordingDevices.Length(), new CAudioRecordingDevice(copy));
  }
  return count;
}

int32_t Audio_GetRecorderInfo(int32_t index) {
  const int32_t count = g_AudioRecordingDevices.Length();
  if (index < 0 || index > count) {
    g_DebugConsole->Output("audio_get_recorder_info: device %d not available\n", index);
    return -1;
  }
  const CAudioRecordingDevice* device = g_AudioRecordingDevices.Get(index);
  if (!device) {
    g_DebugConsole->Output("audio_get_recorder_info: device %d no longer attached\n", index);
    return -1;
  }
  // The name goes in as text, the other values as numbers with a null text.
  const DSMapPair pairs[] = {{"name", 0.0, device->name},
                             {"index", double(index), nullptr},
                             {"data_format", 4.0, nullptr},
                             {"sample_rate", double(AUDIO_RECORDING_RATE), nullptr},
                             {"channels", 0.0, nullptr}};
  return DSMap_CreateFromPairs(5, pairs);
}

int32_t Audio_StartRecording(int32_t index) {
  const int32_t count = g_AudioRecordingDevices.Length();
  if (index < 0 || index > count) {
    g_DebugConsole->Output("audio_start_recording: device %d out of range\n", index);
    return -1;
  }
  const CAudioRecordingDevice* device = g_AudioRecordingDevices.Get(index);
  if (!device) {
    g_DebugConsole->Output("audio_start_recording: device %d not available\n", index);
    return -1;
  }
  CAudioRecorder* recorder = nullptr;
  // Recorders are matched by device name and not by index, because a refresh can renumber the
  // devices while a recorder runs.
  for (int32_t i = 0; i < g_AudioRecorders.Length() && !recorder; ++i) {
    CAudioRecorder* r = g_AudioRecorders.Get(i);
    if (r && r->name && std::strcmp(r->name, device->name) == 0) recorder = r;
  }
  if (recorder && recorder->recording) {
    g_DebugConsole->Output("audio_start_recording: device %d already recording\n", index);
    return -1;
  }
  if (!recorder) {
    // Takes the first empty slot and grows the table only when there is none, so the indexes
    // scripts hold stay valid: with slots 0 and 2 in use the new recorder gets 1.
    int32_t slot = 0;
    while (slot < g_AudioRecorders.Length() && g_AudioRecorders.Get(slot)) ++slot;
    if (slot == g_AudioRecorders.Length()) g_AudioRecorders.SetLength(slot + 1);
    recorder = new CAudioRecorder();
    g_AudioRecorders.Set(slot, recorder);
    recorder->device = alcCaptureOpenDevice(device->name, AUDIO_RECORDING_RATE, AL_FORMAT_MONO16, kCaptureSamples);
    Audio_CheckError("alcCaptureOpenDevice");
    if (!recorder->device) {
      // The slot is emptied again, so a failed open leaves no entry behind for the update loop or
      // the next search.
      g_AudioRecorders.Set(slot, nullptr);
      delete recorder;
      g_DebugConsole->Output("audio_start_recording : Unable to open recording device '%s'\n", device->name);
      return -1;
    }
    recorder->frequency = AUDIO_RECORDING_RATE;
    recorder->format = AL_FORMAT_MONO16;
    // The recorder keeps a name of its own, since a refresh discards the device entry it came
    // from.
    recorder->name = String_Duplicate(device->name);
  }
  alcCaptureStart(recorder->device);
  Audio_CheckError("alcCaptureStart");
  recorder->recording = 1;
  // Looks the slot up again, because the one found above is known only on the path that makes a
  // new recorder.
  for (int32_t i = 0; i < g_AudioRecorders.Length(); ++i)
    if (g_AudioRecorders.Get(i) == recorder) return i;
  g_DebugConsole->Output("audio_start_recording: error finding recording device\n");
  return -1;
}

int32_t Audio_StopRecording(int32_t index) {
  CAudioRecorder* recorder = g_AudioRecorders.Get(index);
  if (!recorder || !recorder->recording) {
    g_DebugConsole->Output("audio_stop_recording : recorder %d is not currently recording\n", index);
    return -1;
  }
  delete recorder;  // stops and closes its device
  // The slot stays in the table as an empty one; shortening the table would shift the indexes of
  // the other recorders.
  g_AudioRecorders.Set(index, nullptr);
  return 0;
}

void Audio_UpdateRecorders() {
  for (int32_t i = 0; i < g_AudioRecorders.Length(); ++i) {
    CAudioRecorder* recorder = g_AudioRecorders.Get(i);
    if (recorder && recorder->recording) HandOver(recorder, i);
  }
}

void Audio_FreeRecorders() {
  g_AudioRecorders.SetLength(0);
  g_AudioRecordingDevices.SetLength(0);
}
