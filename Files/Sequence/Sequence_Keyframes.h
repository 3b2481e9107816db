// Keyframe stores, keyframes and key payloads. A store keeps its keyframes
// sorted by frame (no two at one frame); a keyframe covers [frame, frame +
// length] (or, stretched, up to the next keyframe) and holds one payload
// per channel. The range searches tell which keyframes a play head passed
// between two positions, also across a loop's wrap or a ping-pong bounce.
#pragma once

#include <cstdint>

#include "Files/Sequence/Sequence_Base.h"

class CAnimCurve;

// Which payload class a store or keyframe holds.
enum SequenceKeyKind : int32_t {
  KEY_GRAPHIC,
  KEY_AUDIO,
  KEY_REAL,
  KEY_COLOUR,
  KEY_BOOL,
  KEY_STRING,
  KEY_SEQUENCE,
  KEY_SPRITE_FRAMES,
  KEY_INSTANCE,
  KEY_MESSAGE,
  KEY_MOMENT,
};

class CTrackKeyBase : public CSequenceBaseClass {
 public:
  explicit CTrackKeyBase(SequenceKeyKind kind);
  SequenceKeyKind KeyKind() const { return m_keyKind; }
  // The script class of the payload (no properties yet).
  virtual void SetupScriptObject();
  int32_t channel = -1;

 protected:
  SequenceKeyKind m_keyKind;
};

class CGraphicTrackKey final : public CTrackKeyBase {
 public:
  CGraphicTrackKey() : CTrackKeyBase(KEY_GRAPHIC) { SetupScriptObject(); }
  int32_t spriteIndex = -1;
};

class CAudioTrackKey final : public CTrackKeyBase {
 public:
  CAudioTrackKey() : CTrackKeyBase(KEY_AUDIO) { SetupScriptObject(); }
  int32_t soundIndex = -1;
  int32_t emitterIndex = -1;
  int32_t playMode = 0;
};

// Real and colour keys: a value, or a curve (by table index, or embedded).
class CCurveKeyBase : public CTrackKeyBase {
 public:
  using CTrackKeyBase::CTrackKeyBase;
  bool Mark(uint32_t* bitmap, int bits) override;
  bool HasCurve() const { return curveIndex != -1 || curve != nullptr; }
  int32_t embeddedCurve = 0;
  int32_t curveIndex = -1;
  CAnimCurve* curve = nullptr;
};

class CRealTrackKey final : public CCurveKeyBase {
 public:
  CRealTrackKey() : CCurveKeyBase(KEY_REAL) { SetupScriptObject(); }
  float value = 0;
};

class CColorTrackKey final : public CCurveKeyBase {
 public:
  CColorTrackKey() : CCurveKeyBase(KEY_COLOUR) { SetupScriptObject(); }
  uint32_t colour = 0xFFFFFFFF;
};

class CBoolTrackKey final : public CTrackKeyBase {
 public:
  CBoolTrackKey() : CTrackKeyBase(KEY_BOOL) { SetupScriptObject(); }
  bool value = false;
};

class CStringTrackKey final : public CTrackKeyBase {
 public:
  CStringTrackKey() : CTrackKeyBase(KEY_STRING) { SetupScriptObject(); }
  ~CStringTrackKey() override;
  char* text = nullptr;  // owned
};

class CSequenceTrackKey final : public CTrackKeyBase {
 public:
  CSequenceTrackKey() : CTrackKeyBase(KEY_SEQUENCE) { SetupScriptObject(); }
  bool Mark(uint32_t* bitmap, int bits) override;
  int32_t sequenceIndex = -1;
};

class CSpriteFramesTrackKey final : public CTrackKeyBase {
 public:
  CSpriteFramesTrackKey() : CTrackKeyBase(KEY_SPRITE_FRAMES) { SetupScriptObject(); }
  int32_t imageIndex = 0;
};

class CInstanceTrackKey final : public CTrackKeyBase {
 public:
  CInstanceTrackKey() : CTrackKeyBase(KEY_INSTANCE) { SetupScriptObject(); }
  int32_t objectIndex = -1;
};

class CMessageEventKey final : public CTrackKeyBase {
 public:
  CMessageEventKey() : CTrackKeyBase(KEY_MESSAGE) { SetupScriptObject(); }
  ~CMessageEventKey() override;
  // Takes over `texts` (owned texts, null entries allowed).
  void SetMessages(char** texts, int32_t count);
  int32_t messageCount = 0;
  char** messages = nullptr;
};

// A moment: the name of a script function until it is bound, then the
// member "event" holds its method value (-1 when none).
class CMomentEventKey final : public CTrackKeyBase {
 public:
  CMomentEventKey();
  ~CMomentEventKey() override;
  char* eventName = nullptr;  // owned
};

// A new payload of the kind, or null for a kind without payloads.
CTrackKeyBase* TrackKey_New(SequenceKeyKind kind);

// Channel -> payload.
using CKeyChannelMap = CIntHashMap<CTrackKeyBase*>;

class CKeyframeBase : public CSequenceBaseClass {
 public:
  explicit CKeyframeBase(SequenceKeyKind kind);
  ~CKeyframeBase() override;
  bool Mark(uint32_t* bitmap, int bits) override;
  void CollectChildChanges() override;
  // The first payload in map order, or null.
  CTrackKeyBase* FirstKey() const;
  // The payload of a channel, or null.
  CTrackKeyBase* KeyOf(int32_t channel) const;
  // Takes over a map (the previous one is freed) with a write barrier to
  // each of its payloads.
  void TakeChannels(CKeyChannelMap* map);
  SequenceKeyKind KeyKind() const { return m_keyKind; }

  float frame = 0;
  float length = 0;
  bool stretch = false;
  bool disabled = false;
  CKeyChannelMap* channels;

 private:
  SequenceKeyKind m_keyKind;
};

// Up to two ranges of keyframe indices, in the order the head met them;
// a range whose first index is -1 is empty.
struct CKeyframeRanges {
  int32_t first[2] = {-1, -1};
  int32_t last[2] = {-1, -1};
};

class IKeyframeStore : public CSequenceBaseClass {
 public:
  explicit IKeyframeStore(SequenceKeyKind kind);
  ~IKeyframeStore() override;
  bool Mark(uint32_t* bitmap, int bits) override;
  void CollectChildChanges() override;

  int32_t GetKeyframeCount() const { return count; }
  CKeyframeBase* At(int32_t i) const { return i >= 0 && i < count ? keyframes[i] : nullptr; }
  SequenceKeyKind KeyKind() const { return m_keyKind; }

  // Adds a keyframe that takes over the map; false (nothing changed, the
  // map still the caller's) when one exists at exactly that frame.
  bool AddKeyframe(float frame, float length, bool stretch, bool disabled, CKeyChannelMap* channels);
  // The keyframes a head passed going from `from` to `to`.
  bool FindKeyframeRange(float from, float to, int32_t* first, int32_t* last, float direction, bool inclusive,
                         float boundary) const;
  // The same for a movement that may wrap (loop) or bounce (ping-pong).
  bool GetKeyframesInRange(int32_t loopMode, float rate, float length, float from, float to, float direction,
                           CKeyframeRanges* out, bool inclusive, bool wrapped) const;
  // The keyframe in effect at t, or -1.
  int32_t FindKeyframeAt(float t, float length) const;
  // A keyframe's length in frames as playback measures it.
  float GetKeyframeDuration(int32_t i, float length) const;

  CKeyframeBase** keyframes = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;

 private:
  float SpanOf(int32_t i) const;
  SequenceKeyKind m_keyKind;
};

template <typename K>
class CKeyFrameStore final : public IKeyframeStore {
 public:
  explicit CKeyFrameStore(SequenceKeyKind kind) : IKeyframeStore(kind) {}
  K* FirstKeyOf(int32_t i) const { return At(i) ? static_cast<K*>(At(i)->FirstKey()) : nullptr; }
};

// A new empty store for payloads of the kind.
IKeyframeStore* KeyframeStore_New(SequenceKeyKind kind);
