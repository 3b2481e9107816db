// The keys of a sequence's sprite-frames track as the sprite animation
// reads them: {start, length} per keyframe, kept per sequence and made again
// when the track's keyframes changed.
#include <unordered_map>
#include <vector>

#include "Files/Sequence/Sequence_Main.h"

namespace {

// The stamp of -1 means the keys have not been built yet.
struct CFramesKeys {
  int32_t stamp = -1;
  std::vector<CSequenceKey> keys;
};

// Allocated once and not destroyed, so it remains usable during program exit.
std::unordered_map<const CSequence*, CFramesKeys>& Cache() {
  static auto* cache = new std::unordered_map<const CSequence*, CFramesKeys>();
  return *cache;
}

bool ModuleLookup(const CSequence* sequence, const CSequenceKey** keys, int32_t* count) {
  CSequenceBaseTrack* track = nullptr;
  for (CSequenceBaseTrack* t = sequence->firstTrack; t && !track; t = t->next)
    if (t->type == TRACK_SPRITE_FRAMES) track = t;
  IKeyframeStore* store = track ? track->GetKeyframeStore() : nullptr;
  if (!store) return false;
  // Entries are keyed by the sequence's address. The pointer handed out refers to this vector, so
  // it holds until the keys are rebuilt or forgotten.
  CFramesKeys& cached = Cache()[sequence];
  if (cached.stamp < 0 || store->ChangedSince(cached.stamp)) {
    cached.keys.clear();
    for (int32_t i = 0; i < store->GetKeyframeCount(); ++i)
      cached.keys.push_back(CSequenceKey{store->At(i)->frame, store->At(i)->length});
    cached.stamp = store->changeStamp;
  }
  *keys = cached.keys.data();
  *count = static_cast<int32_t>(cached.keys.size());
  return true;
}

SequenceFramesTrackLookup s_lookup = nullptr;

}  // namespace

// Needed when a sequence goes away, since a new one at the same address would otherwise find the
// old entry.
void Sequence_ForgetFramesKeys(const CSequence* sequence) { Cache().erase(sequence); }

bool Sequence_GetFramesTrackKeys(const CSequence* sequence, const CSequenceKey** keys, int32_t* count) {
  *keys = nullptr;
  *count = 0;
  SequenceFramesTrackLookup lookup = s_lookup ? s_lookup : ModuleLookup;
  if (!sequence || !lookup(sequence, keys, count)) return false;
  // Success promises at least one key; an empty track is reported as false with a null pointer.
  if (*keys && *count > 0) return true;
  *keys = nullptr;
  *count = 0;
  return false;
}

// Null brings back ModuleLookup. The returned value lets a caller restore what was set before.
SequenceFramesTrackLookup Sequence_SetFramesTrackLookup(SequenceFramesTrackLookup lookup) {
  SequenceFramesTrackLookup previous = s_lookup;
  s_lookup = lookup;
  return previous;
}
