// A stand-in for the platform's audio: one playback device whose periods
// the test hands out, and capture devices by name.
#pragma once

#include <string>
#include <vector>

#include "Linux/Linux_Audio.h"

// Replaces the platform's audio backend with one shared object that records what was opened and
// keeps the callbacks it was given. Tests call those callbacks themselves, so sound moves only
// when a test asks for it. Install must run before the code under test opens a device.
struct FakeAudio {
  static FakeAudio& Get() {
    static FakeAudio fake;
    return fake;
  }
  // Makes both kinds of open return 0, the failure answer, before anything is stored.
  bool failOpen = false;
  bool paused = true;
  int opens = 0;
  LinuxAudioCallback fill = nullptr;
  LinuxAudioRemoved removed = nullptr;
  void* user = nullptr;
  // Read at the moment of the query, so names are set before enumerating; changing them ends the
  // pointers handed out earlier.
  std::vector<std::string> captureNames;
  LinuxAudioCallback take = nullptr;
  void* takeUser = nullptr;
  LinuxAudioFormat captureFormat;

  static const LinuxAudioBackend* Backend() {
    // The entries are matched to the backend's members by position, so their order must not
    // change.
    static const LinuxAudioBackend backend = {
        [] { return true; },
        [] {},
        [](const LinuxAudioFormat&, int, LinuxAudioCallback fill, LinuxAudioRemoved removed, void* user) -> uint32_t {
          FakeAudio& f = Get();
          if (f.failOpen) return 0;
          ++f.opens;
          f.fill = fill;
          f.removed = removed;
          f.user = user;
          return 1;
        },
        [](const char*, const LinuxAudioFormat& format, int, LinuxAudioCallback take, void* user) -> uint32_t {
          FakeAudio& f = Get();
          if (f.failOpen) return 0;
          f.take = take;
          f.takeUser = user;
          f.captureFormat = format;
          return 2;
        },
        [](uint32_t, bool paused) { Get().paused = paused; },
        [](uint32_t device) {
          // The ids from the opens, 1 for playback and 2 for capture, tell which callback to drop.
          if (device == 1) Get().fill = nullptr;
          if (device == 2) Get().take = nullptr;
        },
        [] { return int(Get().captureNames.size()); },
        [](int i) { return Get().captureNames[size_t(i)].c_str(); },
        [] { return "fake"; }};
    return &backend;
  }
  static void Install() {
    // A fresh object wipes callbacks, names and flags left by an earlier test.
    Get() = FakeAudio();
    LinuxAudio_SetBackend(Backend());
  }
};

