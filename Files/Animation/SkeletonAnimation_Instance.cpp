// An instance's skeleton: building it from the sprite's data, posing it at
// an engine frame (frames wrap forward and back through the animation),
// tracks, skins, attachments, slots and bones for the builtins.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Event/Event_Perform.h"
#include "Files/Event/Event_State.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Shared/Graphics_TexturePage.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_FrameTimer.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Table/Sprite_Main.h"

namespace {
constexpr int32_t kEventOther = 7;
constexpr int32_t kAnimationUpdate = 58;
constexpr int32_t kAnimationEvent = 59;

// Zero counts as positive, so the skeleton's scale sign is never 0.
float Sign(float v) { return v < 0 ? -1.0f : 1.0f; }

// Lets the lookups by name take a null from a caller, as building a std::string from null is
// undefined.
std::string Text(const char* s) { return s ? s : ""; }

// A missing key leaves *out as it was, which is what lets SetBoneData and SetBoneState accept maps
// holding only some of the fields.
bool MapReal(CDS_Map* map, const char* key, float* out) {
  ScopedRValue k;
  RValue_SetString(k.value(), key);
  const DSMapElement* e = map->Find(k.value());
  if (!e) return false;
  *out = static_cast<float>(RValue_ToReal(&e->value));
  return true;
}

void Warn(const char* format, const char* a, const char* b = "") { g_DebugConsole->Output(format, a, b); }
}  // namespace

// Gives the frames per second that tie engine frames to animation seconds: at 30, a 2 second
// animation is 60 frames long. A null sprite falls back to the game's own rate, or to the room's
// speed with older data.
float SkeletonAnimation_FrameRate(const CSprite* sprite) {
  if (g_DataVersion2) {
    if (sprite && sprite->speedType == SPRITE_SPEED_FRAMES_PER_SECOND) return sprite->playbackSpeed;
    return static_cast<float>(FrameTimer::GetFPS());
  }
  return g_CurrentRoom ? static_cast<float>(g_CurrentRoom->speed) : 30.0f;
}

CSkeletonInstance::CSkeletonInstance(CSkeletonSprite* sprite) : m_sprite(sprite) {
  // Without sprite data m_skeleton stays null, and the other methods test for that before they
  // work.
  if (sprite && sprite->Data()) Build();
}

CSkeletonInstance::~CSkeletonInstance() = default;

void SkeletonInstance_Release(CSkeletonInstance* skeleton) {
  if (!skeleton) return;
  // While UpdatePose is running an instance's events, a script may release this very skeleton.
  // Deleting it then would pull the object from under the running call, so it is only marked.
  if (skeleton->busy > 0) {
    skeleton->freePending = true;
    return;
  }
  delete skeleton;
}

void CSkeletonInstance::Build() {
  const CSkSkeletonData* data = m_sprite->Data();
  m_skeleton = std::make_unique<CSkSkeleton>(data);
  // Pose overwrites the root bone's scale with the combined one, so the setup scale is kept apart
  // here as the factor for every later pose. The data must hold at least one bone.
  m_rootScaleX = data->bones[0].scaleX, m_rootScaleY = data->bones[0].scaleY;
  m_stateData = std::make_unique<CSkAnimationStateData>(data);
  m_state = std::make_unique<CSkAnimationState>(m_stateData.get());
  m_state->SetListener(OnEvent, this);
  // Null picks the first animation here and the default skin below.
  if (!data->animations.empty()) SetAnimation(nullptr);
  SetSkin(nullptr);
}

void CSkeletonInstance::OnEvent(void* user, int32_t track, const CSkEvent& event) {
  CSkeletonInstance* self = static_cast<CSkeletonInstance*>(user);
  CInstance* instance = self->m_eventInstance;
  // UpdatePose sets m_eventInstance and clears it when done; events raised with no instance, as in
  // collision tests, are dropped.
  if (!instance) return;
  const DSMapPair pairs[5] = {{"name", 0, event.data->name.c_str()},
                              {"track", static_cast<double>(track), nullptr},
                              {"integer", static_cast<double>(event.intValue), nullptr},
                              {"float", event.floatValue, nullptr},
                              {"string", 0, event.stringValue.c_str()}};
  const int32_t map = DSMap_CreateFromPairs(5, pairs);
  // The script reads the event's values through this map, which lives only until the event
  // returns; an id kept longer names a destroyed map.
  g_EventDataMap = map;
  PerformEvent_Catch(instance, instance, kEventOther, kAnimationEvent);
  // Taken only after the event, so the script doesn't run under this lock.
  DSLockScope lock;
  DSMap_Destroy(map);
  g_EventDataMap = -1;
}

// Seeks track 0 by the distance from the last frame to the new one, applies the tracks to the
// bones, then puts the caller's transform on the root. World transforms and bounds are left to the
// caller to refresh, and m_skeleton must not be null.
void CSkeletonInstance::Pose(float frame, float x, float y, float xscale, float yscale, float angle,
                             const CSprite* sprite, bool force) {
  const float xs = xscale * m_rootScaleX, ys = yscale * m_rootScaleY;
  // The sign of the scale goes to the skeleton and its size to the root bone. With xscale -2 and a
  // root scale of 0.5, xs is -1, so the skeleton gets -1 and the root gets 1.
  const float sx = Sign(xs), sy = Sign(ys);
  CSkBone& root = m_skeleton->Bones()[0];
  // Exact float comparison works because the previous Pose stored these same values unchanged.
  const bool same = !m_dirty && frame == m_lastFrame && x == m_skeleton->x && y == m_skeleton->y &&
                    std::fabs(xs) == root.scaleX && std::fabs(ys) == root.scaleY && sx == m_skeleton->scaleX &&
                    sy == m_skeleton->scaleY && angle == root.rotation;
  if (same && !force) return;
  const CSkTrackEntry* entry = m_state->Track(0);
  if (entry && entry->animation) {
    const float L = SkeletonAnimation_FrameRate(sprite) * entry->animation->duration;
    if (L > 0) {
      float t = Sprite_FloatWrap(frame, L), u = Sprite_FloatWrap(m_lastFrame, L);
      if (m_dirty || u != t) {
        // A jump of half the loop or more could be a wrap either way, so its direction is recorded
        // as unknown (0).
        const int32_t direction = std::fabs(t - u) < L / 2 ? (t > u ? 1 : t < u ? -1 : 0) : 0;
        // These two lines carry a known direction over the loop's ends. With L = 60 and playing
        // forward, going from 58 to 2 turns t into 62, a step of +4; playing backward, 2 to 58
        // turns u into 62, a step of -4.
        if (m_lastDirection < 0 && t > u) u += L;
        if (m_lastDirection > 0 && t < u) t += L;
        const float duration = entry->animation->duration;
        // With no direction known, a drop of nearly the whole loop still counts as a forward step:
        // for L = 60, u = 59 and t = 0, t becomes 60 and time moves on one frame rather than back
        // 59. The step is then scaled from frames to seconds.
        m_state->Update(((u - t >= L - 1 ? t + L : t) - u) / L * duration);
        m_lastDirection = direction;
      }
    }
  }
  // Apply comes before the root is written below, so the caller's scale and angle win over
  // whatever the animation sets on the root bone.
  m_state->Apply(m_skeleton.get());
  // Stored unwrapped, since the next call compares it with the raw frame.
  m_lastFrame = frame;
  m_skeleton->x = x, m_skeleton->y = y, m_skeleton->scaleX = sx, m_skeleton->scaleY = sy;
  root.scaleX = std::fabs(xs), root.scaleY = std::fabs(ys), root.rotation = angle;
  m_dirty = false;
}

// Runs the whole pose in order: track time and bones, the instance's update event, world
// transforms, then the collision bounds.
void CSkeletonInstance::UpdatePose(float frame, float x, float y, float xscale, float yscale, float angle,
                                   CInstance* instance, const CSprite* sprite) {
  if (!m_skeleton) return;
  if (!sprite && instance) sprite = Sprite_Get(instance->sprite_index);
  // Held above zero while events may run, so SkeletonInstance_Release won't delete this object
  // meanwhile.
  ++busy;
  m_eventInstance = instance;
  const CSkBone& root = m_skeleton->Bones()[0];
  const float xs = xscale * m_rootScaleX, ys = yscale * m_rootScaleY;
  const bool same = !m_dirty && frame == m_lastFrame && x == m_skeleton->x && y == m_skeleton->y &&
                    std::fabs(xs) == root.scaleX && std::fabs(ys) == root.scaleY &&
                    Sign(xs) == m_skeleton->scaleX && Sign(ys) == m_skeleton->scaleY && angle == root.rotation;
  // An unchanged pose is skipped only when there is no instance. With one, the update event must
  // still run on each call, though Pose itself returns early.
  if (!(same && !instance)) {
    Pose(frame, x, y, xscale, yscale, angle, sprite, false);
    // The event sits between posing and the world transforms, so that bone changes a script makes
    // here, such as through SetBoneState, reach both the drawn pose and the bounds.
    if (instance) PerformEvent_Catch(instance, instance, kEventOther, kAnimationUpdate);
    m_skeleton->UpdateWorldTransform();
    m_bounds.Update(*m_skeleton);
  }
  m_eventInstance = nullptr;
  --busy;
}

// Rebuilds the other's state by name in this skeleton's own data; it does nothing unless both have
// a skeleton.
void CSkeletonInstance::CopyFrom(const CSkeletonInstance& other) {
  if (!other.m_skeleton || !m_skeleton) return;
  const CSkTrackEntry* entry = other.m_state->Track(0);
  const CSkAnimation* animation = entry && entry->animation ? entry->animation : nullptr;
  if (animation) SetAnimation(animation->name.c_str());
  else SetAnimation(nullptr);
  // The skin comes before the attachments, because SetSkin resets the slots and ApplyAttachment
  // refuses to work without a skin.
  if (other.m_skeleton->Skin() != m_skeleton->Skin() && other.m_skeleton->Skin())
    SetSkin(other.m_skeleton->Skin()->name.c_str());
  // Created attachments are copied with an atlas of their own, so this skeleton doesn't point into
  // memory the other one frees. They must be in m_created before the slots below look them up by
  // name.
  for (const Created& c : other.m_created) {
    Created copy;
    copy.atlas = std::make_unique<CSkAtlas>();
    const CSkAtlasRegion* from = c.attachment->region;
    const CSkAtlasPage& page = *c.atlas->Pages().front();
    CSkAtlasRegion* region = copy.atlas->AddWholePage(page.name, from->name, page.texture, page.width, page.height);
    *region = *from;
    // The assignment above also copied the page links, which still lead to the other's atlas, so
    // they are set anew.
    region->page = 0, region->pageRef = copy.atlas->Pages().back().get();
    copy.attachment = std::make_unique<CSkAttachment>(*c.attachment);
    copy.attachment->region = region;
    m_created.push_back(std::move(copy));
  }
  const auto& slots = other.m_skeleton->Slots();
  for (size_t i = 0; i < slots.size(); ++i) {
    const std::string& slot = slots[i].data->name;
    // An empty slot passes null, which clears whatever the skin's setup put there.
    ApplyAttachment(slot.c_str(), slots[i].attachment ? slots[i].attachment->name.c_str() : nullptr, false);
  }
  for (const auto& [pair, seconds] : other.m_stateData->Mixes())
    m_stateData->SetMix(pair.first, pair.second, seconds);
  drawCollision = other.drawCollision;
  // The copy starts where the other's track 0 stands and is posed as it was.
  CSkTrackEntry* mine = m_state->Track(0);
  if (mine && entry) mine->trackTime = entry->trackTime;
  const CSkBone& root = other.m_skeleton->Bones()[0];
  // Set before Pose so that the old and new frames are equal and the seek adds nothing to the
  // track time just copied.
  m_lastFrame = other.m_lastFrame;
  // Dividing by the setup scale recovers the arguments Pose expects: a root scale of 1 with setup
  // 0.5 and sign -1 gives -2, which Pose turns back into -1.
  Pose(other.m_lastFrame, other.m_skeleton->x, other.m_skeleton->y,
       root.scaleX / m_rootScaleX * other.m_skeleton->scaleX, root.scaleY / m_rootScaleY * other.m_skeleton->scaleY,
       root.rotation, nullptr, true);
  m_skeleton->UpdateWorldTransform();
  m_bounds.Update(*m_skeleton);
  m_lastDirection = 0;
  m_dirty = false;
}

// Starts a looping animation on track 0, the first one if name is null. True means that it blends
// in from the previous one; false covers both a start without a blend and a name that isn't found.
bool CSkeletonInstance::SetAnimation(const char* name) {
  if (!m_skeleton) return false;
  const CSkSkeletonData* data = m_skeleton->Data();
  const CSkAnimation* animation = nullptr;
  if (!name) animation = data->animations.empty() ? nullptr : &data->animations.front();
  else animation = data->FindAnimation(name);
  if (!animation) return false;
  const CSkTrackEntry* entry = m_state->SetAnimation(0, animation, true);
  m_current = animation;
  if (entry->mixDuration != 0) return true;
  // With no blend, the next Pose measures its step from the animation's start. During a blend the
  // old frame is kept.
  m_lastFrame = 0;
  return false;
}

// The result only tells of blending on track 0; for other tracks it is false whether or not the
// name was found.
bool CSkeletonInstance::SetAnimationExt(const char* name, int32_t track) {
  if (track == 0) return SetAnimation(name);
  if (!m_skeleton || !name || track < 0) return false;
  if (const CSkAnimation* animation = m_skeleton->Data()->FindAnimation(name))
    m_state->SetAnimation(track, animation, true);
  return false;
}

std::string CSkeletonInstance::GetAnimation(int32_t track) const {
  const CSkTrackEntry* entry = m_state ? m_state->Track(track) : nullptr;
  return entry && entry->animation ? entry->animation->name : "";
}

void CSkeletonInstance::ClearTrack(int32_t track) {
  // Clearing is limited to tracks that exist, so a number out of range does nothing.
  if (m_state && track >= 0 && track < m_state->TrackCount()) m_state->ClearTrack(track);
}

void CSkeletonInstance::Mix(const char* from, const char* to, float seconds) {
  if (m_stateData) m_stateData->SetMix(Text(from), Text(to), seconds);
}

float CSkeletonInstance::GetDuration(const char* name) const {
  const CSkAnimation* a = m_skeleton ? m_skeleton->Data()->FindAnimation(Text(name)) : nullptr;
  if (!a) {
    Warn("WARNING: Could not find animation \"%s\"\n", Text(name).c_str());
    return 0;
  }
  return a->duration;
}

int32_t CSkeletonInstance::GetFrames(const char* name) const {
  const CSkAnimation* a = m_skeleton ? m_skeleton->Data()->FindAnimation(Text(name)) : nullptr;
  if (!a) {
    Warn("WARNING: Could not find animation \"%s\"\n", Text(name).c_str());
    return 0;
  }
  // Rounds to the nearest frame: 1.01 seconds at 30 is 30.3, giving 30.
  return static_cast<int32_t>(SkeletonAnimation_FrameRate(nullptr) * a->duration + 0.5f);
}

float CSkeletonInstance::GetFrame(int32_t track) const {
  const CSkTrackEntry* entry = m_state ? m_state->Track(track) : nullptr;
  const float rate = std::trunc(SkeletonAnimation_FrameRate(nullptr));
  if (!entry || !entry->animation || rate <= 0) return 0;
  // Track time can run past the duration when looping. At rate 30, 2.5 seconds into a 2 second
  // loop is frame 75, wrapped by 60 to 15.
  return Sprite_FloatWrap(rate * entry->trackTime, rate * entry->animation->duration);
}

void CSkeletonInstance::SetImageIndex(int32_t track, float frame) {
  CSkTrackEntry* entry = m_state ? m_state->Track(track) : nullptr;
  const float rate = std::trunc(SkeletonAnimation_FrameRate(nullptr));
  if (!entry || !entry->animation || rate <= 0) return;
  // The reverse of GetFrame, using the same truncated rate: frame 75 of a 60 frame loop wraps to
  // 15, which is 0.5 seconds.
  entry->trackTime = Sprite_FloatWrap(frame, rate * entry->animation->duration) / rate;
  // Makes the next Pose apply the new time even if its arguments haven't changed.
  m_dirty = true;
}

// Returns the length of the track's animation in frames, not its current position;
// SkeletonAnimation_InstanceFrameCount relies on that.
float CSkeletonInstance::GetImageIndex(const CSprite* sprite, int32_t track) const {
  const CSkTrackEntry* entry = m_state ? m_state->Track(track) : nullptr;
  if (!entry || !entry->animation) return 0;
  return SkeletonAnimation_FrameRate(sprite) * entry->animation->duration;
}

bool CSkeletonInstance::GetEventFrames(const char* animation, const char* event, std::vector<float>* frames) const {
  // Cleared first, so any false return leaves the list empty.
  frames->clear();
  const CSkAnimation* a = m_skeleton ? m_skeleton->Data()->FindAnimation(Text(animation)) : nullptr;
  if (!a) {
    Warn("WARNING: Could not find animation \"%s\"\n", Text(animation).c_str());
    return false;
  }
  if (a->timelines.empty()) {
    Warn("WARNING: Animation \"%s\" has no timelines\n", a->name.c_str());
    return false;
  }
  const CSkTimeline* events = nullptr;
  // Only the first event timeline is kept; the loop passes over later ones.
  for (const CSkTimeline& t : a->timelines)
    if (!events && t.kind == ESkTimeline::Event) events = &t;
  if (!events) {
    Warn("WARNING: Could not find any events in animation \"%s\"\n", a->name.c_str());
    return false;
  }
  const float rate = SkeletonAnimation_FrameRate(nullptr);
  // An event at 0.5 seconds is reported as frame 15 at rate 30; fractions are kept.
  for (const CSkEvent& e : events->events)
    if (e.data->name == Text(event)) frames->push_back(rate * e.time);
  if (frames->empty()) {
    Warn("WARNING: Could not find event with name \"%s\" in animation \"%s\"\n", Text(event).c_str(),
         a->name.c_str());
    return false;
  }
  return true;
}

std::string CSkeletonInstance::GetSkin() const {
  return m_skeleton && m_skeleton->Skin() ? m_skeleton->Skin()->name : "";
}

void CSkeletonInstance::SetSkin(const char* name) {
  if (!m_skeleton) return;
  const CSkSkeletonData* data = m_skeleton->Data();
  const CSkSkin* skin = name ? data->FindSkin(name) : data->defaultSkin;
  // An unknown name keeps the present skin. Choosing the same skin again returns before the reset
  // below, so attachments set on the slots survive.
  if (!skin || skin == m_skeleton->Skin()) return;
  m_skeleton->SetSkin(skin);
  m_skeleton->SetSlotsToSetupPose();
}

std::string CSkeletonInstance::GetAttachment(const char* slot) const {
  const int32_t s = m_skeleton ? m_skeleton->FindSlot(Text(slot)) : -1;
  if (s < 0) return "";
  const CSkAttachment* a = m_skeleton->Slots()[static_cast<size_t>(s)].attachment;
  return a ? a->name : "";
}

// Changes nothing: it reports whether the name can be found for this slot in some skin or among
// the created attachments. ApplyAttachment does the actual switch.
bool CSkeletonInstance::SetAttachment(const char* slot, const char* name) const {
  const int32_t s = m_skeleton ? m_skeleton->FindSlot(Text(slot)) : -1;
  if (s < 0 || !name) return false;
  for (const auto& skin : m_skeleton->Data()->skins)
    if (skin->Find(s, name)) return true;
  for (const Created& c : m_created)
    if (c.attachment->name == name) return true;
  return false;
}

void CSkeletonInstance::ApplyAttachment(const char* slot, const char* name, bool createdOnly) {
  if (!m_skeleton) {
    Warn("Skeleton instance invalid - attempting to set attachment \"%s\" on slot \"%s\"\n", Text(name).c_str(),
         Text(slot).c_str());
    return;
  }
  // Checked before the null name, so even emptying a slot needs a skin.
  const CSkSkin* current = m_skeleton->Skin();
  if (!current) {
    Warn("Skeleton instance has no skin set so cannot set attachment \"%s\" on slot \"%s\"\n", Text(name).c_str(),
         Text(slot).c_str());
    return;
  }
  const int32_t s = m_skeleton->FindSlot(Text(slot));
  if (s < 0) return;
  CSkSlot& target = m_skeleton->Slots()[static_cast<size_t>(s)];
  if (!name) {
    target.attachment = nullptr;
    return;
  }
  const CSkAttachment* found = nullptr;
  if (!createdOnly) {
    // The current skin has first say, then the other skins in order, then created attachments; the
    // !found tests keep the first match.
    found = current->Find(s, name);
    for (const auto& skin : m_skeleton->Data()->skins)
      if (!found && skin.get() != current) found = skin->Find(s, name);
  }
  for (const Created& c : m_created)
    if (!found && c.attachment->name == name) found = c.attachment.get();
  // A name found nowhere leaves the slot's present attachment in place.
  if (found) target.attachment = found;
}

void CSkeletonInstance::CreateAttachment(const char* name, const CSprite* sprite, int32_t frame, float x, float y,
                                         float xscale, float yscale, float angle, uint32_t colour, float alpha) {
  if (!m_skeleton || !sprite || !name) return;
  if (!sprite->HasTPE() || sprite->frameCount <= 0) {
    g_OutputConsole->Output("ERROR: Sprite '%s' is not valid for use as an attachment\n", sprite->name ? sprite->name : "");
    return;
  }
  // The frame is wrapped by the frame count, so a number beyond the last frame still picks an
  // image.
  const TPageEntry* e = sprite->GetTPE(Sprite_WrapFrame(frame, sprite->frameCount));
  const TextureEntry* texture = e ? GR_Texture_GetEntry(e->texturePage) : nullptr;
  if (!e || !texture) return;
  // A cropped sprite only draws a warning, and the attachment is still made from the cropped part.
  if (e->sourceWidth != e->fullWidth || e->sourceHeight != e->fullHeight)
    g_OutputConsole->Output("WARNING: Sprite '%s' is cropped, sprites used by Spine must be uncropped\n",
                            sprite->name ? sprite->name : "");
  Created c;
  c.atlas = std::make_unique<CSkAtlas>();
  CSkAtlasRegion* region =
      c.atlas->AddWholePage(sprite->name ? sprite->name : "", name, e->texturePage, texture->width, texture->height);
  region->x = e->sourceX, region->y = e->sourceY, region->width = e->sourceWidth, region->height = e->sourceHeight;
  region->originalWidth = e->sourceWidth, region->originalHeight = e->sourceHeight;
  // Texture coordinates are page pixels times the size of a texel: a sourceX of 256 on a page 1024
  // wide gives u = 0.25.
  region->u = e->sourceX * texture->texelWidth, region->u2 = (e->sourceX + e->sourceWidth) * texture->texelWidth;
  region->v = e->sourceY * texture->texelHeight, region->v2 = (e->sourceY + e->sourceHeight) * texture->texelHeight;
  c.attachment = std::make_unique<CSkAttachment>();
  CSkAttachment& a = *c.attachment;
  a.kind = ESkAttachment::Region;
  a.name = a.path = name;
  a.region = region;
  a.x = x - e->targetX, a.y = y - e->targetY, a.scaleX = xscale, a.scaleY = yscale, a.rotation = angle;
  a.width = e->sourceWidth, a.height = e->sourceHeight;
  // Red is in the lowest byte, so 0x0000FF gives r = 1 with g and b at 0. Alpha comes from its own
  // argument.
  a.colour = {(colour & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, ((colour >> 16) & 0xFF) / 255.0f, alpha};
  // Derives the corner offsets from the size, position, scale, rotation and region, so those must
  // all be set before it.
  a.UpdateOffset();
  // Moving c keeps the region and attachment at their addresses, as both are held through
  // unique_ptr, so slots pointing at earlier entries stay valid when the vector grows. Of two
  // entries with the same name, lookups find the older.
  m_created.push_back(std::move(c));
}

int64_t CSkeletonInstance::GetSlotColour(const char* slot) const {
  const int32_t s = m_skeleton ? m_skeleton->FindSlot(Text(slot)) : -1;
  // Can't be mistaken for a colour, since real results are positive 64-bit values.
  if (s < 0) return -1;
  const CSkColour& c = m_skeleton->Slots()[static_cast<size_t>(s)].colour;
  // Clamped, then truncated: 0.5 gives 127.
  auto byte = [](float v) { return static_cast<int64_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
  // The top byte is always 0xFF; the slot's real alpha comes from GetSlotAlpha.
  return 0xFF000000LL + byte(c.b) * 65536 + byte(c.g) * 256 + byte(c.r);
}

float CSkeletonInstance::GetSlotAlpha(const char* slot) const {
  const int32_t s = m_skeleton ? m_skeleton->FindSlot(Text(slot)) : -1;
  return s < 0 ? 1.0f : m_skeleton->Slots()[static_cast<size_t>(s)].colour.a;
}

void CSkeletonInstance::SetSlotColour(const char* slot, uint32_t bgr) {
  const int32_t s = m_skeleton ? m_skeleton->FindSlot(Text(slot)) : -1;
  if (s < 0) return;
  CSkColour& c = m_skeleton->Slots()[static_cast<size_t>(s)].colour;
  // Only the low 24 bits are read, and the slot's alpha is left alone.
  c.r = (bgr & 0xFF) / 255.0f, c.g = ((bgr >> 8) & 0xFF) / 255.0f, c.b = ((bgr >> 16) & 0xFF) / 255.0f;
}

void CSkeletonInstance::SetSlotAlpha(const char* slot, float alpha) {
  const int32_t s = m_skeleton ? m_skeleton->FindSlot(Text(slot)) : -1;
  if (s >= 0) m_skeleton->Slots()[static_cast<size_t>(s)].colour.a = alpha;
}

void CSkeletonInstance::GetSlotData(int32_t list) const {
  if (!m_skeleton) return;
  // Appends one new map per slot, in slot order, with "(none)" standing for an empty slot.
  for (const CSkSlot& s : m_skeleton->Slots()) {
    const DSMapPair pairs[3] = {
        {"name", 0, s.data->name.c_str()},
        {"bone", 0, m_skeleton->Data()->bones[static_cast<size_t>(s.bone)].name.c_str()},
        {"attachment", 0, s.attachment ? s.attachment->name.c_str() : "(none)"}};
    DSList_AddMap(list, DSMap_CreateFromPairs(3, pairs));
  }
}

// Reads the setup pose, not the animated one, for which there is GetBoneState. The map is cleared
// only once both bone and map are known to exist, and the root's parent is an empty string.
bool CSkeletonInstance::GetBoneData(const char* bone, int32_t map) const {
  DSLockScope lock;
  const int32_t b = m_skeleton ? m_skeleton->FindBone(Text(bone)) : -1;
  if (b < 0 || !g_DSMaps.Get(map)) return false;
  const CSkBoneData& d = m_skeleton->Data()->bones[static_cast<size_t>(b)];
  DSMap_Clear(map);
  DSMap_AddReal(map, "length", d.length);
  DSMap_AddReal(map, "x", d.x);
  DSMap_AddReal(map, "y", d.y);
  DSMap_AddReal(map, "angle", d.rotation);
  DSMap_AddReal(map, "xscale", d.scaleX);
  DSMap_AddReal(map, "yscale", d.scaleY);
  DSMap_AddString(map, "parent", d.parent < 0 ? "" : m_skeleton->Data()->bones[static_cast<size_t>(d.parent)].name.c_str());
  return true;
}

bool CSkeletonInstance::SetBoneData(const char* bone, int32_t map) {
  DSLockScope lock;
  const int32_t b = m_skeleton ? m_skeleton->FindBone(Text(bone)) : -1;
  CDS_Map* m = g_DSMaps.Get(map);
  if (b < 0 || !m) return false;
  // Setup data is the sprite's, shared by every instance, as the builtin intends.
  CSkBoneData& d = const_cast<CSkBoneData&>(m_skeleton->Data()->bones[static_cast<size_t>(b)]);
  // Only keys present in the map change the setup. The root scale kept by Build is not read again,
  // so built instances go on using the old factor.
  MapReal(m, "length", &d.length);
  MapReal(m, "x", &d.x);
  MapReal(m, "y", &d.y);
  MapReal(m, "angle", &d.rotation);
  MapReal(m, "xscale", &d.scaleX);
  MapReal(m, "yscale", &d.scaleY);
  return true;
}

// Reports the bone as currently posed, with world values as of the last UpdateWorldTransform. The
// root gets no "parent" key.
bool CSkeletonInstance::GetBoneState(const char* bone, int32_t map) const {
  DSLockScope lock;
  const int32_t b = m_skeleton ? m_skeleton->FindBone(Text(bone)) : -1;
  if (b < 0 || !g_DSMaps.Get(map)) return false;
  const CSkBone& p = m_skeleton->Bones()[static_cast<size_t>(b)];
  DSMap_Clear(map);
  const std::pair<const char*, float> fields[] = {
      {"x", p.x},           {"y", p.y},           {"angle", p.rotation},
      {"xscale", p.scaleX}, {"yscale", p.scaleY}, {"worldX", p.worldX},
      {"worldY", p.worldY}, {"worldAngleX", p.WorldRotationX()}, {"worldAngleY", p.WorldRotationY()},
      {"worldScaleX", p.WorldScaleX()}, {"worldScaleY", p.WorldScaleY()}, {"appliedAngle", p.appliedRotation}};
  for (const auto& [key, value] : fields) DSMap_AddReal(map, key, value);
  if (p.parent >= 0) DSMap_AddString(map, "parent", m_skeleton->Data()->bones[static_cast<size_t>(p.parent)].name.c_str());
  return true;
}

bool CSkeletonInstance::SetBoneState(const char* bone, int32_t map) {
  DSLockScope lock;
  const int32_t b = m_skeleton ? m_skeleton->FindBone(Text(bone)) : -1;
  CDS_Map* m = g_DSMaps.Get(map);
  if (b < 0 || !m) return false;
  CSkBone& p = m_skeleton->Bones()[static_cast<size_t>(b)];
  MapReal(m, "angle", &p.rotation);
  MapReal(m, "xscale", &p.scaleX);
  MapReal(m, "yscale", &p.scaleY);
  float wx = p.worldX, wy = p.worldY;
  MapReal(m, "worldX", &wx);
  MapReal(m, "worldY", &wy);
  // A map filled by GetBoneState holds both local and world positions, so the one the script
  // changed must be told apart. If the world position is still within 0.01 of the bone's, the
  // local x and y are taken; otherwise the world position wins.
  if (std::fabs(wx - p.worldX) < 0.01f && std::fabs(wy - p.worldY) < 0.01f) {
    MapReal(m, "x", &p.x);
    MapReal(m, "y", &p.y);
  } else {
    // A bone's x and y are relative to its parent, so the world position is converted into the
    // parent's space.
    m_skeleton->WorldToParent(b, wx, wy, &p.x, &p.y);
  }
  return true;
}

int32_t SkeletonAnimation_InstanceFrameCount(const CInstance* instance) {
  const CSkeletonInstance* s = instance ? instance->skeleton : nullptr;
  if (!s || !s->HasSkeleton()) return 0;
  // The length is truncated, so 59.9 frames count as 59.
  return static_cast<int32_t>(s->GetImageIndex(Sprite_Get(instance->sprite_index), 0));
}
