// Sequences, first form: the record a sprite made from a sequence embeds,
// with the fixed head of a sequence record read (name, loop mode, playback
// speed and its kind, length, origin, volume). Tracks, keyframes, events
// and the sequence table come with the sequences' own chunk.
//
// A sequence record: u32 name offset, i32 loop mode, f32 playback speed,
// i32 playback speed type, f32 length, i32 x origin, i32 y origin, f32
// volume, then the keyframe and track blocks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Files/Object/QZObjectBase.h"

inline constexpr uint32_t OBJECT_KIND_SEQUENCE = 8;

class CSequence : public QZObjectBase {
 public:
  // Empty, registered with the collector.
  CSequence();
  ~CSequence() override;
  void Free(bool keepMap) override;
  void FreeDeferred(bool keepMap, GCDeferralRecord* record) override;

  char* name = nullptr;  // owned
  int32_t loopMode = 0;
  float playbackSpeed = 0;
  int32_t playbackSpeedType = 0;
  float length = 0;
  float xOrigin = 0, yOrigin = 0;
  float volume = 1;
};

// The bytes of a sequence record's head.
inline constexpr uint32_t SEQUENCE_HEAD_SIZE = 32;

// Fills the sequence from the record at `at` of the file image. False (the
// sequence unchanged) when the head or its name does not lie inside the
// image; nothing happens for a null sequence or image.
bool Sequence_LoadOne(CSequence* sequence, const uint8_t* image, size_t imageSize, uint64_t at);

// A key of a sequence track: where it starts and how long it lasts, in
// frames.
struct CSequenceKey {
  float start;
  float length;
};
// The keys of a sequence's sprite-frames track (track type 13), following
// a linked track to the one that holds them: false when the sequence has no
// such track. The tracks are read by the sequence module, which installs
// the lookup; until then no sequence has one.
using SequenceFramesTrackLookup = bool (*)(const CSequence* sequence, const CSequenceKey** keys, int32_t* count);
bool Sequence_GetFramesTrackKeys(const CSequence* sequence, const CSequenceKey** keys, int32_t* count);
// Installs the lookup (null: none); returns the previous one.
SequenceFramesTrackLookup Sequence_SetFramesTrackLookup(SequenceFramesTrackLookup lookup);
