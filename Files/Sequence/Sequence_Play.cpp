// The per-step update of sequence instances, the head wrap, pausing and
// releasing, and the first update's track instances and audio emitters.
#include "Files/Sequence/Sequence_Play.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Files/GC/GC.h"
#include "Files/Support/Support_Matrix.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_IdTable.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Run/Run_Commands.h"
#include "Files/Run/Run_FrameTimer.h"
#include "Files/Sequence/Sequence_Eval.h"
#include "Files/Sound/Audio_Emitter.h"
#include "Files/Sound/Audio_Voice.h"
#include "Files/Sprite/Table/Sprite_Main.h"

namespace {

// The entries of a map, copied first: the calls made for them may run
// scripts that change the map.
template <typename Map, typename F>
void ForEachEntry(Map* map, F&& f) {
  std::vector<typename Map::Entry*> entries;
  int32_t it = 0;
  while (auto* e = map->NextEntry(&it, nullptr)) entries.push_back(e);
  for (auto* e : entries) f(e);
}

// Looks a path up; the key is freed unless it went into the map.
template <typename Map>
typename Map::Entry* FindCurrent(Map* map) {
  // The map compares paths by content, so a temporary copy finds the entry and can be freed
  // whether or not there was one.
  TrackPath* path = TrackPath_CopyCurrent();
  auto* e = map->Find(path);
  TrackPath_Free(path);
  return e;
}

// Stores the value under the current stack. An existing entry keeps its own key, so the new copy
// is freed; otherwise the map takes the copy, which must then not be freed here.
template <typename Map, typename V>
void InsertCurrent(Map* map, const V& value) {
  TrackPath* path = TrackPath_CopyCurrent();
  if (auto* e = map->Find(path)) {
    e->value = value;
    TrackPath_Free(path);
    return;
  }
  map->Insert(path, value);
}

template <typename Map>
void RemoveCurrent(Map* map) {
  TrackPath* path = TrackPath_CopyCurrent();
  if (auto* e = map->Find(path)) {
    // Two equal paths are in play, the map's key and the copy made for the lookup. The key is
    // saved while the entry is still valid and freed only after the entry is gone.
    TrackPath* key = e->key;
    map->Remove(path);
    TrackPath_Free(key);
  }
  TrackPath_Free(path);
}

void BuildRootMatrix(const CSequence* s, const CLayerSequenceElement* e, const CRoomLayer* layer, float out[16]) {
  const float lx = layer ? layer->x : 0, ly = layer ? layer->y : 0;
  Matrix_Identity(out);
  // With everything at its default the identity already is the answer, so the build is skipped.
  // Otherwise layer and element offsets add up: a layer at 100 and an element at 20 place the
  // origin at 120.
  if (s->xOrigin == 0 && s->yOrigin == 0 && e->x == 0 && e->y == 0 && e->angle == 0 && e->xscale == 1 &&
      e->yscale == 1 && lx == 0 && ly == 0)
    return;
  Matrix_BuildTrackTransform(out, lx + e->x, ly + e->y, e->xscale, e->yscale, e->angle, s->xOrigin, s->yOrigin);
}

// A layer id of -1 means no layer, and the instance is then created by depth. The callers test for
// null, as creation may fail.
CInstance* CreateTrackInstance(CSequenceInstance* owner, int32_t object, int32_t layerId) {
  if (layerId == -1) return Command_InstanceCreateDepth(object, 0, 0, 0, owner);
  return Command_InstanceCreateLayer(object, 0, 0, layerId, owner);
}

}  // namespace

// Brings a moved head back into the sequence according to the loop mode. `finished` is cleared
// first, but `wrapped` is only ever set, so the caller must start it as false.
void Sequence_WrapHeadPosition(const CSequence* s, float* head, float* direction, bool* finished, bool* wrapped) {
  if (!s) return;
  *finished = false;
  const float L = s->length;
  switch (s->loopMode) {
    case 0:
      // Stops at the ends, and counts as finished only when moving outward. With length 60, a head
      // at 61.5 moving forward is put at 60 and finished; a head at 0 moving forward is not.
      if (*head <= 0) {
        *head = 0;
        if (*direction < 0) *finished = *wrapped = true;
      } else if (*head >= L) {
        *head = L;
        if (*direction > 0) *finished = *wrapped = true;
      }
      return;
    case 1:
      if (*head < 0 || *head >= L) {
        *wrapped = true;
        *head = Sprite_FloatWrap(*head, L);
      }
      return;
    case 2: {
      if (!(*head < 0 || *head >= L)) return;
      *wrapped = true;
      if (L <= 0) {
        // No length to bounce in: the head stays at the start.
        *head = 0;
        return;
      }
      // Bounces by counting whole lengths: an even count plays forward, an odd one backward. With
      // length 60, a head at 70 has passed one length and is 10 into the next, so it lands at 50
      // with direction -1. A head at -5 is mirrored to 5 and plays forward.
      float h = *head < 0 ? -*head : *head;
      const float r = Sprite_FloatWrap(h, L);
      const double q = std::trunc(static_cast<double>(h) / L);
      const bool odd = std::fmod(q, 2.0) != 0;
      if (odd) {
        *head = L - r;
        *direction = -1;
      } else {
        *head = r;
        *direction = 1;
      }
      return;
    }
    default:
      return;
  }
}

void SequenceInstance_SetInstancesAttached(CSequenceInstance* si, bool attached) {
  if (!si) return;
  ForEachEntry(si->trackInstances, [&](CTrackInstanceMap::Entry* e) {
    // Instances are held by id, so one destroyed in the meantime is simply not found.
    CInstance* x = e->value.instanceId >= 0 ? Instance_Find(e->value.instanceId) : nullptr;
    if (!x) return;
    if (attached) {
      x->flags |= INSTANCE_IN_SEQUENCE;
      x->sequenceInstance = si;
      // The instance now refers to a collected object, so the collector must be told.
      GC_WriteBarrier(x, si);
    } else {
      x->flags &= ~INSTANCE_IN_SEQUENCE;
      x->sequenceInstance = nullptr;
    }
  });
}

void SequenceInstance_Pause(CSequenceInstance* si) {
  if (!si || si->paused) return;
  si->paused = true;
  ForEachEntry(si->trackAudio, [](CTrackAudioMap::Entry* e) {
    if (e->value.voice != -1 && !Audio_IsPaused(e->value.voice)) Audio_PauseSound(e->value.voice);
  });
  SequenceInstance_SetInstancesAttached(si, false);
}

void SequenceInstance_Play(CSequenceInstance* si) {
  if (!si || !si->paused) return;
  si->paused = false;
  ForEachEntry(si->trackAudio, [](CTrackAudioMap::Entry* e) {
    // Pause keeps no list of the voices it stopped, so any paused voice of the instance is resumed
    // here.
    if (e->value.voice != -1 && Audio_IsPaused(e->value.voice)) Audio_ResumeSound(e->value.voice);
  });
}

// Walks the map directly, which is possible because nothing is looked up or removed on the way.
// The keys are freed in the loop, so the map must be cleared right after it.
void SequenceInstance_FreeTrackAudio(CSequenceInstance* si) {
  if (!si || !si->trackAudio) return;
  int32_t it = 0;
  while (auto* e = si->trackAudio->NextEntry(&it, nullptr)) {
    if (e->value.voice != -1) Audio_StopSound(e->value.voice);
    if (e->value.emitter >= 0) Audio_EmitterFree(e->value.emitter);
    TrackPath_Free(e->key);
  }
  si->trackAudio->Clear();
}

void SequenceInstance_Release(CSequenceInstance* si) {
  if (!si) return;
  ForEachEntry(si->trackInstances, [](CTrackInstanceMap::Entry* e) {
    CInstance* x = e->value.instanceId >= 0 ? Instance_Find(e->value.instanceId) : nullptr;
    if (x) {
      // Detached first, then destroyed if the sequence created it. An instance that was supplied
      // by id has `created` false and lives on without the sequence.
      x->flags &= ~INSTANCE_IN_SEQUENCE;
      x->sequenceInstance = nullptr;
      if (e->value.created) Command_InstanceDestroy(x);
    }
    e->value.instanceId = -1;
  });
  ForEachEntry(si->trackAudio, [](CTrackAudioMap::Entry* e) {
    if (e->value.emitter < 0) return;
    if (e->value.voice != -1) Audio_StopSound(e->value.voice);
    Audio_EmitterFree(e->value.emitter);
    // Reset so that SequenceInstance_FreeTrackAudio, run later from PreFree, does not free the
    // same emitter again.
    e->value.emitter = -1;
    e->value.voice = -1;
  });
  // Never deleted here: scripts may still hold it; the collector frees it.
  SequenceInstance_Unlist(si);
}

// Gives each audio track path that has a sound one emitter. The stack must hold the same chain as
// during evaluation, since it forms the key.
void SequenceInstance_CreateAudioEmitters(CSequenceInstance* si, CSequenceBaseTrack* first) {
  for (CSequenceBaseTrack* t = first; t; t = t->next) {
    SequenceEvalStack_Push(t);
    if (t->type == TRACK_AUDIO) {
      Sequence_ForEachKey(t->GetOwnKeyframeStore(), [&](int32_t, CKeyframeBase*, CTrackKeyBase* key) {
        // Once the first key with a sound has made an entry, the other keys of the track share it.
        // If no emitter could be made, there is no entry and the next key tries again.
        if (static_cast<CAudioTrackKey*>(key)->soundIndex == -1 || FindCurrent(si->trackAudio)) return;
        const int32_t emitter = Audio_EmitterCreate();
        if (emitter != -1) InsertCurrent(si->trackAudio, CTrackAudioEntry{-1, 1, emitter});
      });
    } else if (t->type == TRACK_CLIPMASK) {
      auto* clip = static_cast<CSequenceClipMaskTrack*>(t);
      SequenceInstance_CreateAudioEmitters(si, clip->maskTrack);
      SequenceInstance_CreateAudioEmitters(si, clip->subjectTrack);
    } else if (t->type == TRACK_SEQUENCE) {
      Sequence_ForEachKey(t->GetOwnKeyframeStore(), [&](int32_t, CKeyframeBase*, CTrackKeyBase* key) {
        CSequence* nested = Sequence_Get(static_cast<CSequenceTrackKey*>(key)->sequenceIndex);
        // A sequence already on the stack is being walked further up; entering it again would not
        // end.
        if (!nested || SequenceEvalStack_Contains(nested)) return;
        SequenceEvalStack_Push(nested);
        SequenceInstance_CreateAudioEmitters(si, nested->firstTrack);
        SequenceEvalStack_Pop();
      });
    }
    SequenceInstance_CreateAudioEmitters(si, t->firstChild);
    SequenceEvalStack_Pop();
  }
}

// Creates or replaces the object instances of instance tracks. `a` picks the object to replace,
// with -3 matching any, and `b` is the replacement. The first update passes -1 for both, which
// matches no key, as keys with object -1 are skipped, so missing instances are just created.
void SequenceInstance_UpdateTrackInstances(CSequenceInstance* si, CSequenceBaseTrack* first, int32_t a, int32_t b,
                                           int32_t layerId) {
  for (CSequenceBaseTrack* t = first; t; t = t->next) {
    SequenceEvalStack_Push(t);
    if (t->type == TRACK_INSTANCE) {
      Sequence_ForEachKey(t->GetOwnKeyframeStore(), [&](int32_t, CKeyframeBase*, CTrackKeyBase* key) {
        auto* p = static_cast<CInstanceTrackKey*>(key);
        if (p->objectIndex == -1) return;
        auto* e = FindCurrent(si->trackInstances);
        if (a == -3 || a == p->objectIndex) {
          if (e && e->value.created)
            if (CInstance* x = Instance_Find(e->value.instanceId)) Command_InstanceDestroy(x);
          if (e) RemoveCurrent(si->trackInstances);
          // Up to 9999, `b` is taken as an object, above that as an instance id. 12 stores
          // override object 12 with no instance yet and `created` true; 100005 stores that
          // instance with `created` false, so it is not destroyed with the sequence.
          const bool object = b <= 9999;
          InsertCurrent(si->trackInstances, CTrackInstanceEntry{p, object ? b : -1, object ? -1 : b, object});
          GC_WriteBarrier(si, p);
        } else if (e && e->value.overrideObject != -1 && e->value.instanceId < 0) {
          const int32_t object = e->value.overrideObject;
          CInstance* x = CreateTrackInstance(si, object, layerId);
          // Creation may run scripts that change the map: look again.
          if (auto* again = FindCurrent(si->trackInstances)) again->value.instanceId = x ? x->id : -1;
        } else if (!e) {
          CInstance* x = CreateTrackInstance(si, p->objectIndex, layerId);
          if (x) {
            // Recorded only after creation succeeded, so after a failure a later call finds no
            // entry and tries again.
            InsertCurrent(si->trackInstances, CTrackInstanceEntry{p, -1, x->id, true});
            GC_WriteBarrier(si, p);
          }
        }
      });
    } else if (t->type == TRACK_CLIPMASK) {
      auto* clip = static_cast<CSequenceClipMaskTrack*>(t);
      SequenceInstance_UpdateTrackInstances(si, clip->maskTrack, a, b, layerId);
      SequenceInstance_UpdateTrackInstances(si, clip->subjectTrack, a, b, layerId);
    } else if (t->type == TRACK_SEQUENCE) {
      Sequence_ForEachKey(t->GetOwnKeyframeStore(), [&](int32_t, CKeyframeBase*, CTrackKeyBase* key) {
        CSequence* nested = Sequence_Get(static_cast<CSequenceTrackKey*>(key)->sequenceIndex);
        if (!nested || SequenceEvalStack_Contains(nested)) return;
        SequenceEvalStack_Push(nested);
        SequenceInstance_UpdateTrackInstances(si, nested->firstTrack, a, b, layerId);
        SequenceEvalStack_Pop();
      });
    }
    SequenceInstance_UpdateTrackInstances(si, t->firstChild, a, b, layerId);
    SequenceEvalStack_Pop();
  }
}

// Moves and evaluates the sequence elements of the room, and gathers their events to run after the
// loop.
void SequenceInstance_UpdateAll(CRoomDef* room) {
  if (!room) return;
  Sequence_ClearPendingEvents();
  const double fps = FrameTimer::GetFPS();
  // The list is copied: the scripts the update runs may add or remove elements.
  const std::vector<int32_t> ids(room->sequenceElementIds.items,
                                 room->sequenceElementIds.items + room->sequenceElementIds.count);
  for (int32_t elementId : ids) {
    CRoomLayer* layer = nullptr;
    CRoomLayerElement* found = Layer_GetElementById(room, elementId, &layer);
    if (!found || found->kind != LAYER_ELEMENT_SEQUENCE) continue;
    auto* e = static_cast<CLayerSequenceElement*>(found);
    CSequenceInstance* si = SequenceInstance_Get(e->sequenceInstanceId);
    if (!si) continue;
    // Scripts run below may release the instance, which takes away its root, while this iteration
    // still uses it.
    CSequenceKeepAlive keep(si);
    // A pending change forces one evaluation even when finished or paused. A paused instance that
    // has not started also passes once, so its track instances and emitters get made.
    if (e->changeMask == 0 && (si->finished || (si->paused && si->playbackStarted))) continue;
    si->wrappedThisStep = false;
    if (!si->playbackStarted) {
      if (CSequence* s = Sequence_Get(si->sequenceIndex)) {
        SequenceEvalStack_Push(s);
        SequenceInstance_UpdateTrackInstances(si, s->firstTrack, -1, -1, layer ? layer->id : -1);
        SequenceInstance_CreateAudioEmitters(si, s->firstTrack);
        SequenceEvalStack_Pop();
      }
      si->playbackStarted = true;
    }
    // Looked up again, since scripts run by the creation above may have changed or removed the
    // sequence.
    CSequence* s = Sequence_Get(si->sequenceIndex);
    // Creating track instances may have released the element or the instance.
    if (!s || Layer_GetElementById(room, elementId, &layer) != found) continue;
    SequenceEvalStack_Push(s);
    // Saved before the move, even when paused, so a standing head gives equal positions and passes
    // no keyframes.
    si->lastHeadPosition = si->headPosition;
    if (!si->paused && !si->finished) {
      float rate = s->playbackSpeed;
      // Speed type 0 is per second and is divided by the frame rate; others are per step. Speed 30
      // at 60 fps gives 0.5, and with a speed scale of 2 the head moves by 1.
      if (s->playbackSpeedType == 0) rate = static_cast<float>(static_cast<double>(rate) / fps);
      si->headPosition = (si->speedScale * si->headDirection) * rate + si->headPosition;
    }
    bool finishedNow = false, wrapped = false;
    Sequence_WrapHeadPosition(s, &si->headPosition, &si->headDirection, &finishedNow, &wrapped);
    si->wrappedThisStep = wrapped;
    float M[16];
    BuildRootMatrix(s, e, layer, M);
    const CSequenceEvalContext ctx{e, layer ? layer->x : 0, layer ? layer->y : 0, si};
    SequenceInstance_EvaluateTracks(ctx, s, &si->firstEvalNode, si, M, nullptr, s->firstTrack, si->headPosition,
                                    si->lastHeadPosition, si->headDirection, false);
    // `finished` still has last step's value here, so the step that reaches the end still collects
    // its events.
    if (!si->paused && !si->finished) {
      SequenceInstance_CollectMessageEvents(si, s, elementId, fps);
      SequenceInstance_CollectMomentEvents(si, s, elementId, fps);
    }
    // Voices stop, but the emitters and map entries stay for playing again.
    if (finishedNow) {
      SequenceInstance_SetInstancesAttached(si, false);
      ForEachEntry(si->trackAudio, [](CTrackAudioMap::Entry* a) {
        if (a->value.voice != -1) Audio_StopSound(a->value.voice);
        a->value.voice = -1;
      });
    }
    // Set anew at each evaluation, so a finished instance whose head was moved back can run on.
    si->finished = finishedNow;
    e->changeMask = 0;
    SequenceEvalStack_Pop();
  }
  // Run after the loop, when the elements have been updated and the stack entries pushed here are
  // popped.
  Sequence_DispatchMessageEvents();
  Sequence_PerformMomentEvents();
}
