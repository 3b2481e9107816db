// Animations over time: applying one animation at a time to a skeleton,
// and the animation state that plays tracks (applied in order, later
// tracks over earlier ones), crossfades from the previous animation of a
// track for the mix duration set for that pair, steps time forward and
// back, and reports the events it passes going forward.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Files/Animation/Skeleton_Data.h"

class CSkSkeleton;

// Poses the skeleton at the time (already within the animation) over what
// it holds, by alpha (1: the animation's values replace the pose).
void SkeletonAnimation_Apply(const CSkAnimation& animation, CSkSkeleton* skeleton, float time, float alpha);

class CSkAnimationStateData {
 public:
  explicit CSkAnimationStateData(const CSkSkeletonData* data) : m_data(data) {}
  const CSkSkeletonData* Data() const { return m_data; }
  // False when either animation is not found.
  bool SetMix(const std::string& from, const std::string& to, float seconds);
  float GetMix(const CSkAnimation* from, const CSkAnimation* to) const;
  const std::map<std::pair<std::string, std::string>, float>& Mixes() const { return m_mixes; }

 private:
  const CSkSkeletonData* m_data;
  std::map<std::pair<std::string, std::string>, float> m_mixes;
};

struct CSkTrackEntry {
  const CSkAnimation* animation = nullptr;
  bool loop = true;
  float trackTime = 0;
  float mixTime = 0, mixDuration = 0;
  std::unique_ptr<CSkTrackEntry> mixingFrom;
  // The time within the animation of the last apply.
  float AnimationTime() const;
};

class CSkAnimationState {
 public:
  using Listener = void (*)(void* user, int32_t track, const CSkEvent& event);

  explicit CSkAnimationState(const CSkAnimationStateData* data) : m_data(data) {}
  void SetListener(Listener listener, void* user) { m_listener = listener, m_user = user; }

  // The new entry; it mixes from the track's previous animation when a mix
  // is set for the pair.
  CSkTrackEntry* SetAnimation(int32_t track, const CSkAnimation* animation, bool loop);
  void ClearTrack(int32_t track);
  void ClearTracks();
  // Moves every track by delta seconds (negative steps back; events are
  // reported only going forward).
  void Update(float delta);
  void Apply(CSkSkeleton* skeleton) const;

  int32_t TrackCount() const { return static_cast<int32_t>(m_tracks.size()); }
  // The entry playing on a track, null for an empty or missing one.
  CSkTrackEntry* Track(int32_t track) const;
  const CSkAnimationStateData* Data() const { return m_data; }

 private:
  void Events(int32_t track, const CSkAnimation* animation, bool loop, float from, float to);

  const CSkAnimationStateData* m_data;
  std::vector<std::unique_ptr<CSkTrackEntry>> m_tracks;
  Listener m_listener = nullptr;
  void* m_user = nullptr;
};
