// Playing sequences: the per-step update of the current room's sequence
// instances (head, wrap, evaluation, events), pausing, releasing, the head
// wrap shared with sprite animation, the per-kind work of graphic, audio,
// sequence and instance tracks, and the sequences' events: event methods,
// moments and broadcast messages.
#pragma once

#include <cstdint>
#include <vector>

#include "Files/Sequence/Sequence_Keyframes.h"
#include "Files/Sequence/Sequence_Main.h"

struct CRoomDef;
struct CSequenceEvalContext;
class TrackEvalNode;

// Once per step, for the room in play.
void SequenceInstance_UpdateAll(CRoomDef* room);
// Wraps the head by the sequence's loop mode: finished is cleared first,
// wrapped only ever set.
void Sequence_WrapHeadPosition(const CSequence* sequence, float* head, float* direction, bool* finished,
                               bool* wrapped);
void SequenceInstance_Pause(CSequenceInstance* instance);
void SequenceInstance_Play(CSequenceInstance* instance);
// Destroys or detaches the track instances, stops the voices, frees the
// emitters and takes the instance out of its table; the collector frees it.
void SequenceInstance_Release(CSequenceInstance* instance);
void SequenceInstance_FreeTrackAudio(CSequenceInstance* instance);
void SequenceInstance_SetInstancesAttached(CSequenceInstance* instance, bool attached);
// Track instances for the instance keys of a track list (object filter a:
// -1 none, -3 every key; replacement b up to 9999 an object, above an
// instance id); layer -1 creates at depth 0.
void SequenceInstance_UpdateTrackInstances(CSequenceInstance* instance, CSequenceBaseTrack* first, int32_t a,
                                           int32_t b, int32_t layerId);
void SequenceInstance_CreateAudioEmitters(CSequenceInstance* instance, CSequenceBaseTrack* first);

// Per-kind work during evaluation.
void SequenceInstance_EvaluateGraphicTrack(const CSequenceEvalContext& ctx, CSequence* sequence, TrackEvalNode* node,
                                           float head, float previous, float direction);
void SequenceInstance_EvaluateAudioTrack(const CSequenceEvalContext& ctx, CSequence* sequence, TrackEvalNode* node,
                                         const float world[16], float head, float previous, float direction);
void SequenceInstance_EvaluateSequenceTrack(const CSequenceEvalContext& ctx, CSequence* sequence, TrackEvalNode* node,
                                            float world[16], float head, float previous, float direction, int phase,
                                            bool force);
void SequenceInstance_EvaluateInstanceTrack(const CSequenceEvalContext& ctx, CSequence* sequence, TrackEvalNode* node,
                                            const float world[16], float head, float previous);

// A head truncated to a whole frame; what lies outside the integers clamps
// (NaN is 0).
int32_t Sequence_WholeFrame(float head);
// The keys of a sequence track in effect for a head that moved from
// `previous` to `head`: those it passed (across a wrap or bounce too), then
// the one it stands in (a head that lands on a key's first frame has not
// passed it yet, but the key is showing).
std::vector<int32_t> SequenceTrack_KeysInEffect(CSequenceBaseTrack* track, const CSequence* sequence, float head,
                                                float previous, float direction);
// How long key i lasts: its length, or for a stretched key up to the next
// key (the last one to the sequence's end).
float SequenceKey_Span(const IKeyframeStore* store, int32_t i, float length);

// ---- events ----
// type 0 create, 1 destroy, 12 clean-up, 3 step (subtype 0, 1 begin, 2 end).
void Sequence_PerformEvent(CSequenceInstance* instance, int32_t type, int32_t subtype);
// Step methods (3, 0/1/2), async system (7, 75) and broadcasts (7, 76) on
// the room's running instances.
void Sequence_PerformEventAll(CRoomDef* room, int32_t type, int32_t subtype);
void SequenceInstance_CollectMessageEvents(CSequenceInstance* instance, CSequence* sequence, int32_t elementId,
                                           double fps);
void SequenceInstance_CollectMomentEvents(CSequenceInstance* instance, CSequence* sequence, int32_t elementId,
                                          double fps);
void Sequence_ClearPendingEvents();
void Sequence_DispatchMessageEvents();
void Sequence_PerformMomentEvents();
// A message keyframe of a sprite's own sequence, broadcast as a sprite event.
void Sprite_AddMessageEvent(CKeyframeBase* keyframe, int32_t id);
void Sprite_CollectMessageEvents(CSequence* sequence, int32_t id, double fps, float scale, float direction, float from,
                                 float to);
void Sprite_DispatchMessageEvents();
void Sprite_ClearMessageEvents();
int32_t Sprite_PendingMessageCount();

// The room's "Sequence" layer for a ROOM sequence list (u32 count, then
// the sequence ids); false when the list does not lie inside the image.
bool Room_CreateSequenceLayer(CRoomDef* room, const uint8_t* image, size_t imageSize, uint32_t listOffset);

// f(index, keyframe, key) for every key of every keyframe of a store (none
// when it is null), with the keyframe and the key pushed on the evaluation
// stack meanwhile. The keys are listed first: f may change the channels.
template <typename F>
void Sequence_ForEachKey(IKeyframeStore* store, F&& f) {
  for (int32_t i = 0; store && i < store->GetKeyframeCount(); ++i) {
    CKeyframeBase* k = store->At(i);
    std::vector<CTrackKeyBase*> keys;
    int32_t it = 0;
    while (auto* e = k->channels->NextEntry(&it, nullptr))
      if (e->value) keys.push_back(e->value);
    for (CTrackKeyBase* key : keys) {
      SequenceEvalStack_Push(k);
      SequenceEvalStack_Push(key);
      f(i, k, key);
      SequenceEvalStack_Pop();
      SequenceEvalStack_Pop();
    }
  }
}
