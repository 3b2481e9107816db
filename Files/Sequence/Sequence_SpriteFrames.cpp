// Sprites that carry their own sequence: the frame shown at a head
// position (the sprite-frames track's key there) and the position that
// shows a frame, for the animation of sprite layer elements and instances.
#include <cmath>

#include "Files/Sequence/Sequence_Play.h"
#include "Files/Sequence/Sequence_SpriteFrames.h"

CSequenceSpriteFramesTrack* Sequence_FramesTrack(const CSequence* sequence) {
  for (CSequenceBaseTrack* t = sequence ? sequence->firstTrack : nullptr; t; t = t->next)
    if (t->type == TRACK_SPRITE_FRAMES) return static_cast<CSequenceSpriteFramesTrack*>(t);
  return nullptr;
}

float Sequence_FrameAt(const CSequence* sequence, float head) {
  CSequenceSpriteFramesTrack* track = Sequence_FramesTrack(sequence);
  IKeyframeStore* store = track ? track->GetKeyframeStore() : nullptr;
  const int32_t k = store ? store->FindKeyframeAt(head, sequence->length) : -1;
  auto* key = k >= 0 ? static_cast<CSpriteFramesTrackKey*>(store->At(k)->FirstKey()) : nullptr;
  return key ? static_cast<float>(key->imageIndex) : -1.0f;
}

bool Sequence_AdvanceFrames(const CSequence* sequence, float* head, float* direction, float step, bool* wrapped) {
  *head += step * *direction;
  bool finished = false;
  *wrapped = false;
  Sequence_WrapHeadPosition(sequence, head, direction, &finished, wrapped);
  return finished;
}
