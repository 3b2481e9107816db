/*
 * Plays animations on numbered tracks and writes them into a skeleton's local pose. Update moves
 * the track times on, ends finished crossfades and fires events; Apply then samples the timelines
 * at those times, lower tracks first, so a higher track writes over or blends with what lies
 * below. Apply neither resets the pose nor builds world matrices: values without a key stay as
 * they were, and the skeleton's UpdateWorldTransform must follow.
 */
#include "Files/Animation/Skeleton_State.h"

#include <algorithm>
#include <cmath>

#include "Files/Animation/Skeleton_Pose.h"

namespace {

// The key at or before the time (-1 before the first).
int32_t KeyBefore(const CSkTimeline& t, float time) {
  // Finds the first key later than the time and steps back one, so the times must be sorted. With
  // keys at 0, 0.5 and 1, time 0.5 gives key 1; of keys with equal times the last is taken.
  const auto at = std::upper_bound(t.times.begin(), t.times.end(), time);
  return static_cast<int32_t>(at - t.times.begin()) - 1;
}

// The timeline's values at the time, eased between keys.
void Values(const CSkTimeline& t, float time, float* out) {
  const int32_t k = std::max(KeyBefore(t, time), 0);
  const size_t s = static_cast<size_t>(t.stride);
  const float* a = &t.values[static_cast<size_t>(k) * s];
  // Past the last key its values hold, and before the first key the first values are given, so b
  // below always has a key to point at.
  if (static_cast<size_t>(k) + 1 >= t.times.size() || time < t.times[0]) {
    for (size_t i = 0; i < s; ++i) out[i] = a[i];
    return;
  }
  const float* b = a + s;
  const float span = t.times[static_cast<size_t>(k) + 1] - t.times[static_cast<size_t>(k)];
  const float f = t.curves[static_cast<size_t>(k)].Apply(span > 0 ? (time - t.times[static_cast<size_t>(k)]) / span : 0);
  for (size_t i = 0; i < s; ++i) {
    float delta = b[i] - a[i];
    // Turns the short way round: from 350 to 10 the delta is -340, which becomes 20, so the angle
    // runs from 350 to 370 and is not wrapped back.
    if (t.kind == ESkTimeline::Rotate) delta -= 360 * std::round(delta / 360);
    out[i] = a[i] + delta * f;
  }
}

float Mix(float from, float to, float alpha) { return from + (to - from) * alpha; }

// Blends along the shorter arc: from 170 to -170 at alpha 0.5 gives 180, not 0.
float MixAngle(float from, float to, float alpha) {
  float delta = to - from;
  delta -= 360 * std::round(delta / 360);
  return from + delta * alpha;
}

void ApplyTimeline(const CSkTimeline& t, CSkSkeleton* skeleton, float time, float alpha) {
  float v[4] = {};
  // This test rests on the enum's order: the kinds up to Shear use target as a bone index, and the
  // default case below takes what is left of them as shear.
  if (t.kind <= ESkTimeline::Shear) {
    CSkBone& bone = skeleton->Bones()[static_cast<size_t>(t.target)];
    const CSkBoneData& setup = *bone.data;
    if (time < t.times[0]) return;
    Values(t, time, v);
    switch (t.kind) {
      // Bone keys are relative to the setup pose: a key of 15 on a setup rotation of 30 aims at
      // 45. Translate and shear add in the same way.
      case ESkTimeline::Rotate: bone.rotation = MixAngle(bone.rotation, setup.rotation + v[0], alpha); break;
      case ESkTimeline::Translate:
        bone.x = Mix(bone.x, setup.x + v[0], alpha), bone.y = Mix(bone.y, setup.y + v[1], alpha);
        break;
      case ESkTimeline::Scale:
        // Scale keys multiply the setup scale, so a key of 1.5 on a setup scale of 2 gives 3.
        bone.scaleX = Mix(bone.scaleX, setup.scaleX * v[0], alpha);
        bone.scaleY = Mix(bone.scaleY, setup.scaleY * v[1], alpha);
        break;
      default:
        bone.shearX = Mix(bone.shearX, setup.shearX + v[0], alpha);
        bone.shearY = Mix(bone.shearY, setup.shearY + v[1], alpha);
        break;
    }
    return;
  }
  const int32_t k = KeyBefore(t, time);
  if (t.kind == ESkTimeline::Attachment) {
    // Attachments switch; during a crossfade the incoming animation's win
    // from halfway.
    if (k < 0 || alpha < 0.5f) return;
    CSkSlot& slot = skeleton->Slots()[static_cast<size_t>(t.target)];
    const std::string& name = t.names[static_cast<size_t>(k)];
    // An empty name hides the slot's attachment, and so does a name that neither the current nor
    // the default skin holds.
    slot.attachment = name.empty() ? nullptr : skeleton->GetAttachment(t.target, name);
  } else if (t.kind == ESkTimeline::Colour) {
    if (time < t.times[0]) return;
    Values(t, time, v);
    CSkColour& c = skeleton->Slots()[static_cast<size_t>(t.target)].colour;
    // Colour keys are absolute and replace the slot's colour, unlike the bone keys, which build on
    // the setup values.
    c.r = Mix(c.r, v[0], alpha), c.g = Mix(c.g, v[1], alpha), c.b = Mix(c.b, v[2], alpha), c.a = Mix(c.a, v[3], alpha);
  } else if (t.kind == ESkTimeline::DrawOrder) {
    if (k < 0 || alpha < 0.5f) return;
    const std::vector<int32_t>& order = t.orders[static_cast<size_t>(k)];
    std::vector<int32_t>& draw = skeleton->DrawOrder();
    // An empty order stands for the setup order, in which slots draw by index.
    if (order.empty()) {
      for (size_t i = 0; i < draw.size(); ++i) draw[i] = static_cast<int32_t>(i);
    } else {
      draw = order;
    }
  }
}

}  // namespace

void SkeletonAnimation_Apply(const CSkAnimation& animation, CSkSkeleton* skeleton, float time, float alpha) {
  for (const CSkTimeline& t : animation.timelines) ApplyTimeline(t, skeleton, time, alpha);
}

bool CSkAnimationStateData::SetMix(const std::string& from, const std::string& to, float seconds) {
  if (!m_data->FindAnimation(from) || !m_data->FindAnimation(to)) return false;
  // The pair is ordered: a mix from one animation to another does not serve the way back. Setting
  // the same pair again replaces its time.
  m_mixes[{from, to}] = seconds;
  return true;
}

float CSkAnimationStateData::GetMix(const CSkAnimation* from, const CSkAnimation* to) const {
  if (!from || !to) return 0;
  const auto found = m_mixes.find({from->name, to->name});
  return found == m_mixes.end() ? 0 : found->second;
}

float CSkTrackEntry::AnimationTime() const {
  const float duration = animation ? animation->duration : 0;
  if (duration <= 0) return 0;
  if (!loop) return std::clamp(trackTime, 0.0f, duration);
  // A loop wraps: with duration 1, track time 2.5 gives 0.5. fmod keeps the sign, so -0.25 needs
  // the duration added and gives 0.75.
  const float t = std::fmod(trackTime, duration);
  return t < 0 ? t + duration : t;
}

// The state owns the returned entry; the pointer dies when the entry is cleared or its fade-out
// ends or is cut short. Without a mix time for the pair, or with a null animation on either side,
// the old entry is dropped at once.
CSkTrackEntry* CSkAnimationState::SetAnimation(int32_t track, const CSkAnimation* animation, bool loop) {
  if (track < 0) return nullptr;
  if (static_cast<size_t>(track) >= m_tracks.size()) m_tracks.resize(static_cast<size_t>(track) + 1);
  auto entry = std::make_unique<CSkTrackEntry>();
  entry->animation = animation;
  entry->loop = loop;
  std::unique_ptr<CSkTrackEntry>& slot = m_tracks[static_cast<size_t>(track)];
  if (slot) {
    entry->mixDuration = m_data->GetMix(slot->animation, animation);
    if (entry->mixDuration > 0) {
      // If A is still fading into B when C is set, A is dropped and C fades in over B at full
      // strength.
      slot->mixingFrom.reset();  // one crossfade at a time
      entry->mixingFrom = std::move(slot);
    }
  }
  slot = std::move(entry);
  return slot.get();
}

void CSkAnimationState::ClearTrack(int32_t track) {
  if (track >= 0 && static_cast<size_t>(track) < m_tracks.size()) m_tracks[static_cast<size_t>(track)].reset();
}

void CSkAnimationState::ClearTracks() { m_tracks.clear(); }

CSkTrackEntry* CSkAnimationState::Track(int32_t track) const {
  return track >= 0 && static_cast<size_t>(track) < m_tracks.size() ? m_tracks[static_cast<size_t>(track)].get()
                                                                    : nullptr;
}

void CSkAnimationState::Events(int32_t track, const CSkAnimation* animation, bool loop, float from, float to) {
  if (!m_listener || !animation || to <= from) return;
  const float duration = animation->duration;
  for (const CSkTimeline& t : animation->timelines) {
    if (t.kind != ESkTimeline::Event) continue;
    // Track times (from, to] cover whole loops: each pass of a key's time fires it.
    for (const CSkEvent& e : t.events) {
      if (!loop || duration <= 0) {
        if (e.time > from && e.time <= to) m_listener(m_user, track, e);
        continue;
      }
      // The first pass that can reach past from. For an event at 0.25, duration 1 and times 0.9 to
      // 2.3, first is 1, and it fires at 1.25 and 2.25.
      const double first = std::ceil((from - e.time) / duration);
      for (double n = first; e.time + n * duration <= to; n += 1) {
        const double at = e.time + n * duration;
        // A key exactly at from belongs to the update that ended there, so it must not fire again.
        if (at > from) m_listener(m_user, track, e);
      }
    }
  }
}

void CSkAnimationState::Update(float delta) {
  // Goes by index and reads the size anew each turn, since a listener may grow or clear the tracks
  // meanwhile.
  for (size_t i = 0; i < m_tracks.size(); ++i) {
    CSkTrackEntry* entry = m_tracks[i].get();
    if (!entry) continue;
    const float before = entry->trackTime;
    entry->trackTime += delta;
    if (entry->mixingFrom) {
      // The outgoing animation keeps moving while it fades, but its events no longer fire, as only
      // the entry's own animation goes to Events.
      entry->mixingFrom->trackTime += delta;
      entry->mixTime += delta;
      if (entry->mixTime >= entry->mixDuration) entry->mixingFrom.reset();
      else if (entry->mixTime < 0) entry->mixTime = 0;
    }
    // The listener may change the tracks: nothing of the entry is used after.
    Events(static_cast<int32_t>(i), entry->animation, entry->loop, before, before + delta);
  }
}

void CSkAnimationState::Apply(CSkSkeleton* skeleton) const {
  for (const auto& entry : m_tracks) {
    if (!entry || !entry->animation) continue;
    float alpha = 1;
    // The outgoing animation is posed in full first, then the incoming one is mixed over it. At
    // 0.1 of a 0.4 second mix alpha is 0.25, so a bone's x going from 0 to 100 stands at 25.
    if (entry->mixingFrom && entry->mixingFrom->animation) {
      SkeletonAnimation_Apply(*entry->mixingFrom->animation, skeleton, entry->mixingFrom->AnimationTime(), 1);
      alpha = entry->mixDuration > 0 ? std::min(entry->mixTime / entry->mixDuration, 1.0f) : 1;
    }
    SkeletonAnimation_Apply(*entry->animation, skeleton, entry->AnimationTime(), alpha);
  }
}
