// Sequences: the asset (CSequence: playback settings, message and moment
// keyframes, a tree of tracks, event functions) and the playing instance
// (CSequenceInstance), with the two tables that hold them by id. A table's
// objects are collector roots; out of the table, an object lives while
// anything reaches it. A sprite made from a sequence keeps its own, not in
// the table.
//
// A sequence record (file offsets; all words 32-bit little-endian): name,
// loop mode, playback speed (f32), speed type, length (f32), x and y origin
// (i32), volume (f32); then the broadcast-message keyframes, the tracks,
// the event functions and the moment keyframes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Files/Sequence/Sequence_Tracks.h"

class TrackEvalNode;

class CSequence final : public CSequenceBaseClass {
 public:
  // The defaults, the two empty event stores and the eight event members.
  CSequence();
  ~CSequence() override;
  bool Mark(uint32_t* bitmap, int bits) override;

  // The top-level track becomes the first.
  void AddTrackFront(CSequenceBaseTrack* track);
  // The object indices the instance tracks create, in order of discovery
  // (nested sequences too; a sequence met twice is not walked again).
  // Caller frees; null with *count 0 when none.
  int32_t* GetObjects(int32_t* count);

  int32_t id = 0;
  char* name = nullptr;  // owned
  int32_t loopMode = 0;
  float playbackSpeed = 30;
  int32_t playbackSpeedType = 0;
  float length = 0;
  float xOrigin = 0, yOrigin = 0;
  float volume = 1;
  bool fromGameData = false;
  IKeyframeStore* messageEventKeyframes;
  IKeyframeStore* momentKeyframes;
  CSequenceBaseTrack* firstTrack = nullptr;
  CSequenceBaseTrack* lastTrack = nullptr;
  int32_t eventFunctionCount = 0;
  CIntHashMap<int32_t>* eventFunctions;  // event number -> function index
};

// A key of trackAudio and trackInstances: the evaluation stack's objects.
struct TrackPath {
  int32_t count;
  uintptr_t* words;  // full addresses
};
uint32_t TrackPath_Hash(const TrackPath* path);
bool TrackPath_Equal(const TrackPath* a, const TrackPath* b);
// A copy of g_SequenceEvalStack, owned by the caller (TrackPath_Free).
TrackPath* TrackPath_CopyCurrent();
void TrackPath_Free(TrackPath* path);

struct TrackPathKey {
  using Key = TrackPath*;
  static uint32_t Hash(const TrackPath* key) { return TrackPath_Hash(key); }
  static bool Equal(const TrackPath* a, const TrackPath* b) { return TrackPath_Equal(a, b); }
};

struct CTrackAudioEntry {
  int32_t voice = -1;
  int32_t startDirection = 1;
  int32_t emitter = -1;
};

struct CTrackInstanceEntry {
  CInstanceTrackKey* key = nullptr;
  int32_t overrideObject = -1;
  int32_t instanceId = -1;
  bool created = false;
};

using CTrackAudioMap = CHashMap<TrackPathKey, CTrackAudioEntry>;
using CTrackInstanceMap = CHashMap<TrackPathKey, CTrackInstanceEntry>;

class CSequenceInstance final : public CSequenceBaseClass {
 public:
  CSequenceInstance();
  ~CSequenceInstance() override;
  bool Mark(uint32_t* bitmap, int bits) override;
  // Stops the voices and frees the emitters (the audio map emptied).
  void PreFree() override;

  int32_t id = -1;
  TrackEvalNode* firstEvalNode = nullptr;
  int32_t sequenceIndex = -1;
  float headPosition = 0;
  float lastHeadPosition = 0;
  float headDirection = 1;
  float speedScale = 1;
  float volume = 1;
  bool paused = false;
  bool finished = false;
  bool playbackStarted = false;
  bool wrappedThisStep = false;
  int32_t elementId = -1;
  CTrackAudioMap* trackAudio;
  CTrackInstanceMap* trackInstances;
};

// ---- the tables ----
CSequence* Sequence_Create();
void Sequence_Destroy(CSequence* sequence);
CSequence* Sequence_Get(int32_t index);
bool Sequence_ExistsIndex(int32_t index);
bool Sequence_Exists(const QZObjectBase* object);
CSequence* Sequence_FindByName(const char* name);
int32_t Sequence_FindIndexByName(const char* name);
const char* Sequence_GetName(int32_t index);
int32_t Sequence_Count();
int32_t Sequence_Capacity();
CSequenceInstance* SequenceInstance_Create();
CSequenceInstance* SequenceInstance_Get(int32_t id);
int32_t SequenceInstance_Count();
// Takes the instance out of its table (slot cleared, no longer a root).
void SequenceInstance_Unlist(CSequenceInstance* instance);
// Every sequence and instance leaves its table (the collector frees them).
void Sequence_FreeAll();
// Sequence_FreeAll, then the animation curves.
void Sequence_Shutdown();

// The keyframes of a track (along its links) that a head moving from `from`
// to `to` passed, at the sequence's rate times `speedFactor` (a negative
// rate turns the direction): up to two ranges, as after a wrap or bounce.
// False without a track, a sequence or a store.
bool Sequence_GetTrackKeyframesInRange(float to, float from, float direction, float speedFactor,
                                       CSequenceBaseTrack* track, const CSequence* sequence, CKeyframeRanges* out);

// ---- the evaluation stack ----
void SequenceEvalStack_Push(QZObjectBase* object);
void SequenceEvalStack_Pop();
int32_t SequenceEvalStack_Count();
bool SequenceEvalStack_Contains(const QZObjectBase* object);

// ---- reading ----
// The SEQN reader: false (the file refused) when a count, offset, text or
// curve does not lie inside the file, or a track's type is unknown.
bool Sequence_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);
// Fills the sequence from the record at `at`; false when the record does not
// lie inside the image or holds a track of an unknown type. Nothing happens
// (true) for a null sequence or image.
bool Sequence_LoadOne(CSequence* sequence, const uint8_t* image, size_t imageSize, uint64_t at);
// Binds the event and moment functions of every sequence of the table.
bool Sequence_Prepare();

// A key of a sequence track: where it starts and how long it lasts, in
// frames.
struct CSequenceKey {
  float start;
  float length;
};
// The keys of a sequence's sprite-frames track (track type 13), following
// a linked track to the one that holds them: false when the sequence has no
// such track. The sequence module's lookup is the default; tests may
// install another.
using SequenceFramesTrackLookup = bool (*)(const CSequence* sequence, const CSequenceKey** keys, int32_t* count);
bool Sequence_GetFramesTrackKeys(const CSequence* sequence, const CSequenceKey** keys, int32_t* count);
// Installs the lookup (null: the sequence module's); returns the previous one.
SequenceFramesTrackLookup Sequence_SetFramesTrackLookup(SequenceFramesTrackLookup lookup);
// Drops the keys kept for a sequence that goes.
void Sequence_ForgetFramesKeys(const CSequence* sequence);
