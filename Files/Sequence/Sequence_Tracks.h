// Tracks: a sequence is a tree of them. Each drives one thing over time
// (a sprite, a sound, an instance, a nested sequence, a parameter), keeps
// its keyframes in a store, may own animation curves and sub-tracks, and
// may carry tags that hide it, disable it or link it to another track whose
// keyframes it then plays. Every track has a number (from 0, in the order
// tracks are made) by which the registry finds it while it exists.
#pragma once

#include <cstdint>

#include "Files/Sequence/Sequence_Keyframes.h"

class CAnimCurve;

enum SequenceTrackType : int32_t {
  TRACK_GRAPHIC = 1,
  TRACK_AUDIO = 2,
  TRACK_REAL = 3,
  TRACK_COLOUR = 4,
  TRACK_BOOL = 5,
  TRACK_STRING = 6,
  TRACK_SEQUENCE = 7,
  TRACK_CLIPMASK = 8,
  TRACK_CLIPMASK_MASK = 9,
  TRACK_CLIPMASK_SUBJECT = 10,
  TRACK_GROUP = 11,
  TRACK_SPRITE_FRAMES = 13,
  TRACK_INSTANCE = 14,
};

enum TrackTagType : int32_t { TAG_LINK = 0, TAG_INVISIBLE = 1, TAG_DISABLE = 2 };

class CSequenceBaseTrack;

class TrackTag {
 public:
  explicit TrackTag(int32_t type) : tagType(type) {}
  virtual ~TrackTag() = default;
  int32_t tagType;
};

class TagLink final : public TrackTag {
 public:
  explicit TagLink(int32_t target) : TrackTag(TAG_LINK), linkedTrackId(target) {}
  ~TagLink() override { linkedTrack = nullptr; }
  int32_t linkedTrackId;
  CSequenceBaseTrack* linkedTrack = nullptr;
};

class TagInvisible final : public TrackTag {
 public:
  TagInvisible() : TrackTag(TAG_INVISIBLE) {}
};

class TagDisable final : public TrackTag {
 public:
  TagDisable() : TrackTag(TAG_DISABLE) {}
};

using CTrackTagMap = CIntHashMap<TrackTag*>;

class CSequenceBaseTrack : public CSequenceBaseClass {
 public:
  // Numbered and registered; the class sets its type.
  CSequenceBaseTrack();
  ~CSequenceBaseTrack() override;
  bool Mark(uint32_t* bitmap, int bits) override;
  void Free(bool keepMap) override;
  void FreeDeferred(bool keepMap, GCDeferralRecord* record) override;
  void PreFree() override;

  virtual void SetupScriptObject();
  // The sub type a parameter name gives (ignoring case), else 0.
  void UpdateSubTypeFromName();
  // The address of the track's store field (null without one).
  virtual IKeyframeStore** GetKeyframeStoreRef() { return nullptr; }
  virtual IKeyframeStore* GetOwnKeyframeStore() { return nullptr; }

  // The track the link tag names, resolved on first use; null without a
  // link or while no track of that number exists.
  CSequenceBaseTrack* GetLinkedTrack();
  // The store of the last track along the links (a cycle stops the walk).
  IKeyframeStore* GetKeyframeStore();
  int32_t GetKeyCount();
  bool IsEnabled() const { return !HasTag(TAG_DISABLE); }
  bool IsVisible() const { return !HasTag(TAG_INVISIBLE); }
  bool HasTag(int32_t type) const;
  // The first owned curve whose table index is `id`.
  CAnimCurve* FindOwnedCurve(int32_t id) const;

  // Puts the tag under its type (replacing and freeing an earlier one).
  void AddTag(TrackTag* tag);
  void AppendOwnedCurve(CAnimCurve* curve);
  // The sub-track becomes the first child.
  void AddChildFront(CSequenceBaseTrack* child);

  int32_t trackId;
  int32_t type = 0;
  char* name = nullptr;  // owned
  int32_t subType = 0;
  int32_t traits = 0;
  bool applyOnce = false;
  int32_t ownedCurveCount = 0;
  int32_t ownedCurveCapacity = 0;
  CAnimCurve** ownedCurves = nullptr;
  CSequenceBaseTrack* parent = nullptr;
  CSequenceBaseTrack* firstChild = nullptr;
  CSequenceBaseTrack* lastChild = nullptr;
  CTrackTagMap* tags = nullptr;
  CSequenceBaseTrack* next = nullptr;
  CSequenceBaseTrack* prev = nullptr;

 private:
  void ReleaseOwnedCurves();
};

// A track with a store of its own, made empty with the track.
class CSequenceKeyedTrack : public CSequenceBaseTrack {
 public:
  CSequenceKeyedTrack(int32_t trackType, SequenceKeyKind kind);
  IKeyframeStore** GetKeyframeStoreRef() override { return &keyframes; }
  IKeyframeStore* GetOwnKeyframeStore() override { return keyframes; }
  IKeyframeStore* keyframes = nullptr;
};

struct CTrackSample {
  float time;
  float value;
};

// Real and colour tracks: their channels are sampled into caches (from
// plain keys or through curves) and evaluated by binary search.
class CSequenceParameterTrack : public CSequenceKeyedTrack {
 public:
  CSequenceParameterTrack(int32_t trackType, SequenceKeyKind kind);
  ~CSequenceParameterTrack() override;

  virtual bool EvaluateChannel(int32_t channel, float time, float length, float* out) = 0;
  virtual void BuildChannelSamples(int32_t channel, float length);
  bool KeyframesChangedSince(int32_t stamp);
  int32_t GetKeyframesStamp();
  bool SampleChannel(int32_t channel, float x, float length, float* out);
  bool IntegrateChannel(int32_t channel, float from, float to, float length, float* out);
  // Appends a sample to a channel's list (the list grows by doubling).
  void AppendSample(int32_t channel, float time, float value);
  int32_t SampleCount(int32_t channel) const {
    return channel >= 0 && channel < channelCount ? sampleCounts[channel] : -1;
  }
  const CTrackSample* Samples(int32_t channel) const { return samples[channel]; }

  int32_t interpolation = 0;
  int32_t channelCount = 0;
  int32_t* sampleCounts = nullptr;      // -1: never built
  int32_t* sampleCapacities = nullptr;
  CTrackSample** samples = nullptr;

 protected:
  bool HasOwnKeys() const { return keyframes && keyframes->GetKeyframeCount() > 0; }
  void GrowChannels(int32_t n);
};

class CSequenceGraphicTrack final : public CSequenceKeyedTrack {
 public:
  CSequenceGraphicTrack() : CSequenceKeyedTrack(TRACK_GRAPHIC, KEY_GRAPHIC) {}
};
class CSequenceAudioTrack final : public CSequenceKeyedTrack {
 public:
  CSequenceAudioTrack() : CSequenceKeyedTrack(TRACK_AUDIO, KEY_AUDIO) {}
};
class CSequenceRealTrack final : public CSequenceParameterTrack {
 public:
  CSequenceRealTrack();
  void SetupScriptObject() override;
  bool EvaluateChannel(int32_t channel, float time, float length, float* out) override;
};
class CSequenceColorTrack final : public CSequenceParameterTrack {
 public:
  CSequenceColorTrack();
  void SetupScriptObject() override;
  // Channels 0..3 into the colour word (a << 24 | b << 16 | g << 8 | r).
  bool EvaluateChannel(int32_t channel, float time, float length, float* out) override;
  bool EvaluateColour(float time, float length, uint32_t* out);
};
class CSequenceBoolTrack final : public CSequenceKeyedTrack {
 public:
  CSequenceBoolTrack() : CSequenceKeyedTrack(TRACK_BOOL, KEY_BOOL) {}
};
class CSequenceStringTrack final : public CSequenceKeyedTrack {
 public:
  CSequenceStringTrack() : CSequenceKeyedTrack(TRACK_STRING, KEY_STRING) {}
};
class CSequenceSequenceTrack final : public CSequenceKeyedTrack {
 public:
  CSequenceSequenceTrack() : CSequenceKeyedTrack(TRACK_SEQUENCE, KEY_SEQUENCE) {}
};
class CSequenceClipMaskTrack final : public CSequenceBaseTrack {
 public:
  CSequenceClipMaskTrack();
  bool Mark(uint32_t* bitmap, int bits) override;
  void SetupScriptObject() override;
  CSequenceBaseTrack* maskTrack = nullptr;
  CSequenceBaseTrack* subjectTrack = nullptr;
};
class CSequenceClipMask_MaskTrack final : public CSequenceBaseTrack {
 public:
  CSequenceClipMask_MaskTrack() { type = TRACK_CLIPMASK_MASK; }
};
class CSequenceClipMask_SubjectTrack final : public CSequenceBaseTrack {
 public:
  CSequenceClipMask_SubjectTrack() { type = TRACK_CLIPMASK_SUBJECT; }
};
class CSequenceGroupTrack final : public CSequenceBaseTrack {
 public:
  CSequenceGroupTrack() { type = TRACK_GROUP; }
};
class CSequenceSpriteFramesTrack final : public CSequenceKeyedTrack {
 public:
  CSequenceSpriteFramesTrack() : CSequenceKeyedTrack(TRACK_SPRITE_FRAMES, KEY_SPRITE_FRAMES) {}
  // The image index at t, interpolated toward the next key; -1 when none.
  float GetImageIndexAt(float t);
};
class CSequenceInstanceTrack final : public CSequenceKeyedTrack {
 public:
  CSequenceInstanceTrack() : CSequenceKeyedTrack(TRACK_INSTANCE, KEY_INSTANCE) {}
};

// A new track of the type (null for a type no class has).
CSequenceBaseTrack* SequenceTrack_New(int32_t type);
// The payload kind of a keyed track type, or -1 for a type without keys.
int32_t SequenceTrack_KeyKindOf(int32_t type);
// The registered track of that number, or null.
CSequenceBaseTrack* TrackRegistry_Find(int32_t trackId);
// The number the next track gets.
int32_t TrackRegistry_NextId();

// The last track along the links, evaluated at (channel, time).
bool CSequenceBaseTrack_EvaluateLinkedChannel(CSequenceBaseTrack* track, int32_t channel, float time, float length,
                                             float* out);
// A colour's channel in 0..1: 0 alpha, 1 red, 2 green, 3 blue.
float Colour_GetChannel(uint32_t colour, int32_t channel);
