// What graphic, audio, sequence and instance tracks do during evaluation:
// the sprite of the key at the head, the sounds of the keys on emitters, a
// nested sequence at a local head, and the instances the sequence drives.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Files/GC/GC.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_IdTable.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Run/Run_FrameTimer.h"
#include "Files/Sequence/Sequence_Eval.h"
#include "Files/Sequence/Sequence_Play.h"
#include "Files/Sound/Audio_Emitter.h"
#include "Files/Sound/Audio_Properties.h"
#include "Files/Sound/Audio_Voice.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Table/Sprite_Main.h"

namespace {

// The shift works on an unsigned 1, so every k from 0 to 31 gives a defined mask: MaskBit(14) is
// 0x4000.
constexpr uint32_t MaskBit(int32_t k) { return 1u << k; }

// The entry a per-instance map holds for the track path being evaluated, or null. The copied path
// serves only as a lookup key and is freed here, so callers keep the entry and never the path. The
// answer depends on what is on the evaluation stack at the moment of the call.
template <typename Map>
typename Map::Entry* FindPath(Map* map) {
  TrackPath* path = TrackPath_CopyCurrent();
  auto* e = map->Find(path);
  TrackPath_Free(path);
  return e;
}

// Frames of the sprite's own sequence per frame of the playing one.
float SpriteRateFactor(const CSequence* playing, const CSequence* own) {
  // A playing speed of 0 would divide by zero below, so the sprite stands still instead. With
  // speed type 0, an own speed of 30 under a playing speed of 60 gives 0.5. With the other type
  // the own speed counts per game frame: at 60 game frames per second, own speed 1 under a playing
  // speed of 30 gives 2.
  if (playing->playbackSpeed == 0) return 0;
  if (own->playbackSpeedType == 0) return own->playbackSpeed / playing->playbackSpeed;
  return static_cast<float>(FrameTimer::GetFPS()) / playing->playbackSpeed * own->playbackSpeed;
}

// Queues the message events that the sprite's own sequence passes between the previous head and
// this one. Both heads are turned into positions in the own sequence, measured from the start of
// the key. Nothing is sent for a sprite without a sequence or with a single frame, or when bit 3
// of the override flags is set.
void GraphicSpriteMessages(TrackEvalNode* node, CSequenceInstance* si, CSequence* playing, float head, float previous,
                           float direction, CSprite* sprite, IKeyframeStore* store, int32_t key) {
  CSequence* own = sprite ? sprite->GetSequence() : nullptr;
  if (!own || (node->overrideFlags & (1u << 3)) || key < 0 || sprite->frameCount <= 1) return;
  const CKeyframeBase* k = store->At(key);
  // The key's end on the playing sequence's timeline. The max in the clamps that use it keeps the
  // upper bound from falling below the lower one, which std::clamp requires.
  const float end = k->frame + store->GetKeyframeDuration(key, playing->length);
  const float factor = SpriteRateFactor(playing, own);
  // A key at frame 10 with the head at 16 and a factor of 0.5 gives position 3.
  float p = (std::clamp(head, k->frame, std::max(k->frame, end)) - k->frame) * factor;
  // With bit 2 set, the position accumulated from the image speed replaces the one derived from
  // the head; a negative value means there is none.
  if ((node->overrideFlags & (1u << 2)) && node->integratedImagePosition >= 0) p = node->integratedImagePosition * factor;
  float d = previous > head ? -1.0f : 1.0f;
  bool finished = false, wrapped = false;
  Sequence_WrapHeadPosition(own, &p, &d, &finished, &wrapped);
  if (!own->firstTrack || own->firstTrack->type != TRACK_SPRITE_FRAMES) return;
  IKeyframeStore* messages = own->messageEventKeyframes;
  if (!messages || messages->GetKeyframeCount() == 0) return;
  float rate = own->playbackSpeed;
  if (own->playbackSpeedType == 0) rate = static_cast<float>(rate / FrameTimer::GetFPS());
  rate *= own->playbackSpeed;
  if (rate < 0) {
    rate = -rate;
    direction = -direction;
  }
  const float from = (std::clamp(previous, k->frame, std::max(k->frame, end)) - k->frame) * factor;
  CKeyframeRanges ranges;
  // The reciprocal is taken only for a positive rate, so a speed of 0 passes 0 instead of dividing
  // by it.
  if (!messages->GetKeyframesInRange(own->loopMode, rate > 0 ? 1 / rate : 0, own->length, from, p, direction, &ranges,
                                     true, false))
    return;
  // The range comes as up to two legs, and a negative first index marks an unused one. A leg may
  // run downwards: first 5 and last 3 visits 5, 4, 3. The end test comes after the body, so the
  // last key is included and a leg of one key is visited once.
  for (int leg = 0; leg < 2; ++leg) {
    if (ranges.first[leg] < 0) continue;
    const int32_t step = ranges.last[leg] >= ranges.first[leg] ? 1 : -1;
    for (int32_t i = ranges.first[leg];; i += step) {
      Sprite_AddMessageEvent(messages->At(i), si->id);
      if (i == ranges.last[leg]) break;
    }
  }
}

}  // namespace

void SequenceInstance_EvaluateGraphicTrack(const CSequenceEvalContext& ctx, CSequence* sequence, TrackEvalNode* node,
                                           float head, float previous, float direction) {
  // Reset before the early returns, so a head outside every key, or a key naming a sprite that
  // does not exist, leaves no sprite from an earlier evaluation on the node.
  node->assetIndex = -1;
  IKeyframeStore* store = node->track->GetKeyframeStore();
  const int32_t at = store ? store->FindKeyframeAt(head, sequence->length) : -1;
  if (at < 0) return;
  auto* key = static_cast<CGraphicTrackKey*>(store->At(at)->FirstKey());
  if (!key || !Sprite_Exists(key->spriteIndex)) return;
  CSprite* sprite = Sprite_Get(key->spriteIndex);
  node->assetIndex = key->spriteIndex;
  // The origin joins the values only when they were just recomputed.
  if (node->lastEvaluatedHead == head && !(node->overrideFlags & 0x40)) {
    // Bits 0 and 1 mark an overridden x and y origin, which must stay as set, so each axis is
    // tested on its own.
    if (!(node->overrideFlags & 1)) node->xorigin += static_cast<float>(sprite->xOrigin);
    if (!(node->overrideFlags & 2)) node->yorigin += static_cast<float>(sprite->yOrigin);
    // Marks the origin as added. Another pass over the same values then skips this block, where it
    // would otherwise add the origin a second time.
    node->overrideFlags |= 0x40;
  }
  GraphicSpriteMessages(node, ctx.instance, sequence, head, previous, direction, sprite, store, at);
}

// Keeps at most the voice of the key under the head playing, one map entry per key path. Each call
// visits all keys, because those the head has left must have their voices stopped here.
void SequenceInstance_EvaluateAudioTrack(const CSequenceEvalContext& ctx, CSequence* sequence, TrackEvalNode* node,
                                         const float world[16], float head, float previous, float direction) {
  node->assetIndex = node->assetIndex2 = -1;
  CSequenceInstance* si = ctx.instance;
  IKeyframeStore* store = node->track->GetKeyframeStore();
  if (!store) return;
  const float x = world[12], y = world[13];
  const float gain = si->volume * node->gain * sequence->volume;
  // An active index of -1 matches no key, so a finished or paused instance or an invisible track
  // stops every voice in the loop below.
  int32_t active = store->FindKeyframeAt(head, sequence->length);
  if (si->finished || si->paused || !node->track->IsVisible()) active = -1;
  Sequence_ForEachKey(store, [&](int32_t i, CKeyframeBase* k, CTrackKeyBase* key) {
    auto* p = static_cast<CAudioTrackKey*>(key);
    auto* e = FindPath(si->trackAudio);
    if (!e) return;
    CTrackAudioEntry& E = e->value;
    if (i != active) {
      if (E.voice != -1) Audio_StopSound(E.voice);
      E.voice = -1;
      return;
    }
    // A voice plays on only while the head advances in the direction it was started in. When a
    // loop takes the head from 12 back to 3, the product is -9, so the voice is stopped and the
    // next block starts a new one at the new position within the same call. A head that did not
    // move gives 0 and restarts it too.
    if (E.voice != -1 && (E.startDirection * direction <= 0 || (head - previous) * E.startDirection <= 0)) {
      Audio_StopSound(E.voice);
      E.voice = -1;
    }
    if (E.voice == -1) {
      E.startDirection = static_cast<int32_t>(direction);
      E.voice = Audio_PlaySoundOn(E.emitter, p->soundIndex, p->playMode == 0 ? 1 : 0, 1.0);
      // Forwards, the offset is the distance from the key's start. Backwards it is counted from
      // the key's last frame: with frame 20, length 10 and head 25 it is 10 - 1 + 20 - 25 = 4,
      // never less than 0.
      float offset = E.startDirection > 0 ? head - k->frame : std::max(0.0f, k->length - 1 + k->frame - head);
      // Frames into seconds: the rate in frames per second.
      double rate = static_cast<double>(sequence->playbackSpeed) * si->speedScale;
      if (sequence->playbackSpeedType == 1) rate *= FrameTimer::GetFPS();
      // 30 frames at a rate of 60 become 0.5 seconds. The absolute value keeps the offset positive
      // when the playback speed or the speed scale is negative.
      if (rate != 0) offset = static_cast<float>(offset / std::fabs(rate));
      if (E.voice != -1) Audio_SetTrackPosition(E.voice, offset);
    }
    // Applied on every evaluation, not just at the start, so a running voice follows changes of
    // gain, pitch and position.
    if (E.voice != -1) {
      Audio_EmitterGain(E.emitter, gain);
      Audio_EmitterPitch(E.emitter, node->pitch);
      Audio_EmitterPosition(E.emitter, x, y, 0);
    }
    node->assetIndex = E.emitter;
    node->assetIndex2 = E.voice;
  });
}

// Converts a head to an integer by dropping the fraction (7.9 gives 7, -0.5 gives 0). NaN and
// out-of-range values are caught first, because casting them to an integer is undefined. The upper
// limit rounds to 2147483648 as a float, so the test must be >= and not >.
int32_t Sequence_WholeFrame(float head) {
  if (!(head == head)) return 0;
  if (head >= 2147483647.0f) return INT32_MAX;
  if (head <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(head);
}

// The indices of the keys passed since the previous head, in the order of travel, followed by the
// key at the head if the range did not already hold it. No key at the head adds nothing, and a
// null track or sequence skips that lookup.
std::vector<int32_t> SequenceTrack_KeysInEffect(CSequenceBaseTrack* track, const CSequence* sequence, float head,
                                                float previous, float direction) {
  std::vector<int32_t> visit;
  CKeyframeRanges ranges;
  Sequence_GetTrackKeyframesInRange(head, previous, direction, 1, track, sequence, &ranges);
  for (int leg = 0; leg < 2; ++leg) {
    if (ranges.first[leg] < 0) continue;
    const int32_t step = ranges.last[leg] >= ranges.first[leg] ? 1 : -1;
    for (int32_t i = ranges.first[leg];; i += step) {
      visit.push_back(i);
      if (i == ranges.last[leg]) break;
    }
  }
  IKeyframeStore* store = track && sequence ? track->GetKeyframeStore() : nullptr;
  const int32_t at = store ? store->FindKeyframeAt(head, sequence->length) : -1;
  if (at >= 0 && std::find(visit.begin(), visit.end(), at) == visit.end()) visit.push_back(at);
  return visit;
}

// How many frames a key covers. A stretched key reaches to the next key, or to the sequence's end
// when it is the last: with keys at 10 and 25 in a sequence of length 60, the spans are 15 and 35.
// This relies on the keys being in frame order.
float SequenceKey_Span(const IKeyframeStore* store, int32_t i, float length) {
  const CKeyframeBase* k = store->At(i);
  if (!k) return 0;
  if (!k->stretch) return k->length;
  return i + 1 < store->GetKeyframeCount() ? store->At(i + 1)->frame - k->frame : length - k->frame;
}

// Works in two phases on the same keys. Phase 0 only adds the nested sequence's origin to the
// node's values; the other phase records the nested sequence on the node and evaluates its tracks
// below it with the given world matrix.
void SequenceInstance_EvaluateSequenceTrack(const CSequenceEvalContext& ctx, CSequence* sequence, TrackEvalNode* node,
                                            float world[16], float head, float previous, float direction, int phase,
                                            bool force) {
  if (phase == 1) {
    node->assetIndex2 = -1;
    node->playedSequence = nullptr;
  }
  IKeyframeStore* store = node->track->GetKeyframeStore();
  if (!store || !sequence) return;
  const std::vector<int32_t> visit = SequenceTrack_KeysInEffect(node->track, sequence, head, previous, direction);
  const int32_t h = Sequence_WholeFrame(head);
  for (int32_t i : visit) {
    CKeyframeBase* k = store->At(i);
    auto* p = k ? static_cast<CSequenceTrackKey*>(k->FirstKey()) : nullptr;
    CSequence* S = p ? Sequence_Get(p->sequenceIndex) : nullptr;
    // A sequence already being evaluated is not entered again: a sequence
    // that plays itself would recurse without end.
    if (!S || SequenceEvalStack_Contains(S)) continue;
    // Key, payload and sequence together extend the path under which nested tracks find their map
    // entries. The order is part of that path, and the three pops at the end of the loop must
    // match these pushes; the skip above comes before them for that reason.
    SequenceEvalStack_Push(k);
    SequenceEvalStack_Push(p);
    SequenceEvalStack_Push(S);
    const float start = k->frame;
    const float span = SequenceKey_Span(store, i, sequence->length);
    // Keys that were merely passed are on the visit list too, but only one whose span holds the
    // whole frame has an effect. A key at 10 with span 5 covers frames 10 to 14.
    if (start <= h && h < start + span) {
      if (phase == 0) {
        if (!(node->overrideFlags & 1)) node->xorigin += S->xOrigin;
        if (!(node->overrideFlags & 2)) node->yorigin += S->yOrigin;
      } else {
        node->assetIndex2 = S->id;
        node->playedSequence = S;
        GC_WriteBarrier(node, S);
        float factor = 1;
        if (sequence->playbackSpeed != 0)
          factor = sequence->playbackSpeedType == 0 ? S->playbackSpeed / sequence->playbackSpeed : S->playbackSpeed;
        const float end = start + span;
        // The head is held within the key and then scaled: start 10, head 20 and a factor of 0.5
        // give local frame 5. The wrap below then applies the nested sequence's own loop mode.
        float local = (std::clamp(head, start, std::max(start, end)) - start) * factor;
        const float localPrevious = (std::clamp(previous, start, std::max(start, end)) - start) * factor;
        float localDirection = head < previous ? -1.0f : 1.0f;
        bool finished = false, wrapped = false;
        Sequence_WrapHeadPosition(S, &local, &localDirection, &finished, &wrapped);
        SequenceInstance_EvaluateTracks(ctx, S, &node->firstChildNode, node, world, node->track, S->firstTrack, local,
                                        localPrevious, localDirection, force);
      }
    }
    SequenceEvalStack_Pop();
    SequenceEvalStack_Pop();
    SequenceEvalStack_Pop();
  }
}

// Writes the node's values to the instances the track's keys drive. Only the instance of the key
// at the head is shown and updated; those of the other keys are hidden but stay tied to the
// sequence instance.
void SequenceInstance_EvaluateInstanceTrack(const CSequenceEvalContext& ctx, CSequence* sequence, TrackEvalNode* node,
                                            const float M[16], float head, float previous) {
  node->assetIndex = -4;
  CSequenceInstance* si = ctx.instance;
  IKeyframeStore* store = node->track->GetKeyframeStore();
  if (!store) return;
  float angle = std::atan2(M[1], M[0]) * -57.29578f;
  float sx = std::sqrt(M[0] * M[0] + M[1] * M[1]);
  float sy = std::sqrt(M[4] * M[4] + M[5] * M[5]);
  // A negative determinant means the matrix mirrors, which lengths alone cannot show. If the angle
  // still agrees with the node's rotation, the flip is on y. Otherwise it is on x: M[0] = -1 with
  // rotation 0 reads as -180, and after the flip and the further 180 it becomes -360, the same as
  // no turn.
  if (M[5] * M[0] - M[4] * M[1] < 0) {
    if (std::fabs(angle - node->rotation) > 0.0001f) {
      sx = -sx;
      angle -= 180;
    } else {
      sy = -sy;
    }
  }
  const int32_t active = store->FindKeyframeAt(head, sequence->length);
  const CLayerSequenceElement* e = ctx.element;
  const uint32_t change = e ? e->changeMask : 0;
  const uint32_t set = node->paramSetMask;
  const uint32_t blend = e ? (e->blend & 0xFFFFFF) : 0xFFFFFF;
  const float alpha = e ? e->alpha : 1;
  Sequence_ForEachKey(store, [&](int32_t i, CKeyframeBase*, CTrackKeyBase*) {
    auto* entry = FindPath(si->trackInstances);
    if (!entry || entry->value.instanceId < 0) return;
    CInstance* X = Instance_Find(entry->value.instanceId);
    if (!X) return;
    X->flags |= INSTANCE_IN_SEQUENCE;
    X->sequenceInstance = si;
    GC_WriteBarrier(X, si);
    if (i != active) {
      X->flags &= ~INSTANCE_VISIBLE;
      return;
    }
    node->assetIndex = X->id;
    X->flags |= INSTANCE_VISIBLE;
    // Each property is written only when the track sets it or the layer element changed it, here
    // also when the layer is offset. Otherwise the instance keeps the value its own code gave it.
    if ((set & MaskBit(14)) || (change & MaskBit(14)) || ctx.layerX != 0 || ctx.layerY != 0) X->SetPosition(M[12], M[13]);
    if ((set & (MaskBit(8) | MaskBit(19))) || (change & MaskBit(19))) X->SetImageAngle(angle);
    if ((set & MaskBit(15)) || (change & MaskBit(15))) {
      X->SetImageXScale(sx);
      X->SetImageYScale(sy);
    }
    if ((set & (MaskBit(10) | MaskBit(20))) || blend != 0xFFFFFF || alpha != 1) {
      uint32_t rgb[3];
      for (int c = 0; c < 3; ++c) {
        const float component = node->colourMultiply[c];
        // The layer blend scales the component by its own byte: 0.5 with a byte of 128 gives 64.
        // The clamp keeps the cast to an integer defined, and the final mask wraps instead of
        // saturating, so 300 becomes 44.
        const float scaled = blend != 0xFFFFFF
                                 ? component * static_cast<float>((blend >> (8 * c)) & 0xFF) / 255.0f * 255.0f
                                 : component * 255.0f;
        // A component that is no number has no byte: 0.
        rgb[c] = std::isnan(scaled)
                     ? 0u
                     : static_cast<uint32_t>(static_cast<int64_t>(std::clamp(scaled, -1e9f, 1e9f))) & 0xFF;
      }
      X->image_blend = rgb[2] << 16 | rgb[1] << 8 | rgb[0];
      X->UpdateDefaultTransformFlag();
      X->image_alpha = node->colourMultiply[3] * alpha;
      X->UpdateDefaultTransformFlag();
    }
    if (set & MaskBit(17)) X->image_speed = node->imagespeed;
    // An image index set by the track wins. Only without one is the frame derived from the
    // position accumulated through the image speed.
    if (set & MaskBit(18)) {
      X->image_index = node->imageindex;
    } else if ((set & MaskBit(17)) && node->integratedImagePosition >= 0) {
      CSprite* sprite = Sprite_Get(X->sprite_index);
      CSequence* own = sprite ? sprite->GetSequence() : nullptr;
      if (own) {
        // The position is scaled to the sprite's own sequence and wrapped by its loop mode before
        // the frame key is looked up there, so a long-running position still lands on a frame.
        float p = node->integratedImagePosition * SpriteRateFactor(sequence, own);
        float d = previous > head ? -1.0f : 1.0f;
        bool finished = false, wrapped = false;
        Sequence_WrapHeadPosition(own, &p, &d, &finished, &wrapped);
        if (own->firstTrack && own->firstTrack->type == TRACK_SPRITE_FRAMES) {
          IKeyframeStore* frames = own->firstTrack->GetKeyframeStore();
          const int32_t k = frames ? frames->FindKeyframeAt(p, own->length) : -1;
          auto* key = k >= 0 ? static_cast<CSpriteFramesTrackKey*>(frames->At(k)->FirstKey()) : nullptr;
          X->image_index = key ? static_cast<float>(key->imageIndex) : -1.0f;
        }
      }
    }
  });
}
