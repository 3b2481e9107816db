/*
 * Draws one sequence element by walking its tracks and its evaluated nodes side by side,
 * multiplying each node's matrix onto the world matrix on the way down. Layer_DrawSequence sets up
 * the element's transform and enters Sequence_DrawTracks, which hands the track list to
 * SequenceTracks_Draw; that dispatches by track type and recurses into child tracks, while nested
 * sequences come back in through Sequence_DrawTracks. Scope guards restore the world matrix and
 * pop the evaluation stack, so an early return leaves both balanced. Clip masks share one list of
 * open levels and one set of saved render states, taken when the outermost level opens and put
 * back when it closes.
 */
#include "Files/Room/Draw/Room_DrawSequence.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Draw/Room_Draw.h"
#include "Files/Room/Room_IdTable.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Run/Run_FrameTimer.h"
#include "Files/Sequence/Sequence_Eval.h"
#include "Files/Sequence/Sequence_Keyframes.h"
#include "Files/Sequence/Sequence_Play.h"
#include "Files/Sequence/Sequence_SpriteFrames.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Table/Sprite_Main.h"

namespace {

// Bits tested in a node's overrideFlags. The time bit serves two track kinds: it lets
// integratedImagePosition drive a graphic track's frame, and imagespeed scale a nested sequence's
// rate.
constexpr uint8_t kTimeOverride = 4, kIndexOverride = 8, kWidthOverride = 0x10, kHeightOverride = 0x20;

// The world matrix, replaced for a scope and given back at its end.
class CWorldScope {
 public:
  CWorldScope() { GR_Matrix_Get(GR_MATRIX_WORLD, m_saved); }
  ~CWorldScope() {
    // A scope that never called Set skips the write, so opening one costs just the read of the
    // matrix.
    if (m_changed) GR_Matrix_SetWithCull(GR_MATRIX_WORLD, m_saved);
  }
  const float* Saved() const { return m_saved; }
  void Set(const float m[16]) {
    GR_Matrix_SetWithCull(GR_MATRIX_WORLD, m);
    m_changed = true;
  }
  // world := m x world.
  void Prepend(const float m[16]) {
    float out[16];
    // Multiplies onto the matrix saved at construction, not the one last set, so a second Prepend
    // in the same scope would replace the first instead of adding to it.
    Matrix_Multiply(out, m, m_saved);
    Set(out);
  }

 private:
  float m_saved[16];
  bool m_changed = false;
};

// Pushed on the evaluation stack for a scope: the path instance tracks
// look their instances up by is the path evaluation made them under.
class CStackEntry {
 public:
  explicit CStackEntry(QZObjectBase* o) { SequenceEvalStack_Push(o); }
  ~CStackEntry() { SequenceEvalStack_Pop(); }
  CStackEntry(const CStackEntry&) = delete;
  CStackEntry& operator=(const CStackEntry&) = delete;
};

// A range test on the enum: a type numbered between these two counts as a value track, and both
// track walks below then pass it by without taking a node.
bool IsValueTrack(int32_t type) { return type >= TRACK_REAL && type <= TRACK_STRING; }

// ---- graphic tracks ----

// Frames of the sprite per frame of the drawn sequence.
float SpriteFrameRatio(const CSprite* sprite, const CSequence* drawn) {
  // The result turns a distance in frames of the drawn sequence into sprite frames. For a sprite
  // sequence of speed 15 and speed type 0 inside a sequence of speed 30 it is 0.5; with another
  // speed type, speed 1 at 60 FPS gives 1 * 60 / 30 = 2. A drawn speed of 0 returns before the
  // division and holds the sprite on its start.
  const float speed = drawn->playbackSpeed;
  if (const CSequence* own = sprite->GetSequence()) {
    if (speed == 0) return 0;
    if (own->playbackSpeedType != 0) return own->playbackSpeed * static_cast<float>(FrameTimer::GetFPS()) / speed;
    return own->playbackSpeed / speed;
  }
  // Without a sequence of its own, a sprite speed of 0 counts as 1. Only a per-second speed is
  // divided by the drawn sequence's speed; otherwise it is taken as frames per sequence frame.
  float ratio = sprite->playbackSpeed == 0 ? 1.0f : sprite->playbackSpeed;
  if (sprite->speedType == SPRITE_SPEED_FRAMES_PER_SECOND && speed != 0) ratio /= speed;
  return ratio;
}

// A whole frame wrapped into 0 .. frames - 1 (-v wraps to frames - v mod frames).
int32_t WrapFrame(int32_t frame, int32_t frames) {
  // With 4 frames, 5 gives 1, -1 gives 3 and -4 gives 0. The negation is done in 64 bits because
  // the lowest int32_t has no positive counterpart. The count must not be 0, which the caller
  // ensures by returning early below 2 frames.
  if (frame >= 0) return frame % frames;
  const int64_t m = -static_cast<int64_t>(frame) % frames;
  return m == 0 ? 0 : static_cast<int32_t>(frames - m);
}

float GraphicFrame(const CSprite* sprite, const TrackEvalNode* node, IKeyframeStore* store, int32_t key, float head,
                   float previous, const CSequence* drawn) {
  const int32_t frames = sprite->frameCount;
  if (frames < 2) return 0;
  const CKeyframeBase* k = store->At(key);
  const float length = store->GetKeyframeDuration(key, drawn->length);
  // The head is held inside the key's span before becoming a distance from its start: a key at 10
  // of length 20 with the head at 35 gives 30 - 10 = 20, which a ratio of 0.5 turns into sprite
  // time 10.
  const float local = std::min(std::max(head, k->frame), k->frame + length) - k->frame;
  const float ratio = SpriteFrameRatio(sprite, drawn);
  float time = ratio * local;
  // A negative integratedImagePosition leaves the time worked out from the key in place.
  if ((node->overrideFlags & kTimeOverride) && node->integratedImagePosition >= 0)
    time = node->integratedImagePosition * ratio;
  // An explicit image index beats both times, and it is clamped rather than wrapped: index 9 of a
  // 4-frame sprite shows frame 3.
  if (node->overrideFlags & kIndexOverride)
    return static_cast<float>(std::clamp(Sequence_WholeFrame(node->imageindex), 0, frames - 1));
  if (const CSequence* own = sprite->GetSequence()) {
    // The sprite's sequence is wrapped as if played in the direction the head moved since the
    // previous position; an unmoved head counts as forward. The wrap changes time in place, and
    // the frame is then looked up from the changed value.
    float direction = head < previous ? -1.0f : 1.0f;
    bool finished = false, wrapped = false;
    Sequence_WrapHeadPosition(own, &time, &direction, &finished, &wrapped);
    return Sequence_FrameAt(own, time);
  }
  return static_cast<float>(WrapFrame(Sequence_WholeFrame(time), frames));
}

// (multiply + add) x the element's channel, within 0 .. 255.
uint32_t GraphicColour(const TrackEvalNode* node, uint32_t blend) {
  uint32_t colour = 0;
  // Channel 0 is the lowest byte. The add term is scaled by the element's channel as well:
  // multiply 0.5 and add 0.25 on a channel of 200 give 150, and a channel of 0 stays 0.
  for (int c = 0; c < 3; ++c) {
    const float channel = static_cast<float>((blend >> (8 * c)) & 0xFF);
    const float v = std::clamp((node->colourMultiply[c] + node->colourAdd[c]) * channel, 0.0f, 255.0f);
    colour |= static_cast<uint32_t>(v) << (8 * c);
  }
  return colour;
}

void DrawGraphic(const CSequenceDrawContext& ctx, const TrackEvalNode* node, CSequenceBaseTrack* track, float head,
                 float previous, const CSequence* drawn) {
  IKeyframeStore* store = track->GetKeyframeStore();
  // A missing store, no key under the head, a key without payload and an unknown sprite all end in
  // a null sprite, so the single test below covers them. One payload per key is drawn, the first.
  const int32_t key = store ? store->FindKeyframeAt(head, drawn->length) : -1;
  const auto* payload = key >= 0 ? static_cast<const CGraphicTrackKey*>(store->At(key)->FirstKey()) : nullptr;
  CSprite* sprite = payload ? Sprite_Get(payload->spriteIndex) : nullptr;
  if (!sprite) return;
  const float frame = GraphicFrame(sprite, node, store, key, head, previous, drawn);
  const CLayerSequenceElement* e = ctx.element;
  const uint32_t colour = GraphicColour(node, e->blend);
  const float alpha = std::max(0.0f, std::min(1.0f, (node->colourMultiply[3] + node->colourAdd[3]) * e->alpha));

  float xscale = 1, yscale = 1;
  float xorigin = static_cast<float>(sprite->xOrigin), yorigin = static_cast<float>(sprite->yOrigin);
  CWorldScope world;
  if (sprite->NineSliceEnabled()) {
    // Nine-slice frames stretch their middle instead of scaling their
    // borders: the node's scale leaves the matrix for the draw's own.
    const float* m = node->matrix;
    // The scales are the lengths of the matrix's first two rows, so a rotation does not disturb
    // them. Lengths are never negative, so a mirroring stays behind in the matrix.
    const float sx = std::sqrt(m[0] * m[0] + m[1] * m[1]), sy = std::sqrt(m[4] * m[4] + m[5] * m[5]);
    // Scales within 0.001 of 1 leave the matrix alone, and a scale of 0 is kept out because the
    // rows are divided by it below.
    if ((std::fabs(sx - 1) > 0.001f || std::fabs(sy - 1) > 0.001f) && sx != 0 && sy != 0) {
      float unscaled[16];
      // The saved world matrix already contains the node's matrix, prepended by
      // SequenceTracks_Draw before this call. Dividing its first two rows therefore takes out the
      // node's scale and keeps rotation, position and the outer transforms.
      std::memcpy(unscaled, world.Saved(), sizeof unscaled);
      for (int i = 0; i < 4; ++i) {
        unscaled[i] /= sx;
        unscaled[4 + i] /= sy;
      }
      world.Set(unscaled);
      xscale = sx;
      yscale = sy;
      // The origin serves as the draw position, so it must take on the scale the matrix no longer
      // applies, or the frame would shift.
      xorigin *= sx;
      yorigin *= sy;
    }
  }
  // An overriding size replaces the nine-slice scale instead of multiplying it, and the origin is
  // recomputed from the sprite's own value for the same reason. Width 50 on a 100-wide sprite
  // gives scale 0.5 and moves an origin of 40 to 20; a sprite of width 0 falls back to 1.
  if (node->overrideFlags & kWidthOverride) {
    xscale = sprite->width != 0 ? node->width / static_cast<float>(sprite->width) : 1.0f;
    xorigin = static_cast<float>(sprite->xOrigin) * xscale;
  }
  if (node->overrideFlags & kHeightOverride) {
    yscale = sprite->height != 0 ? node->height / static_cast<float>(sprite->height) : 1.0f;
    yorigin = static_cast<float>(sprite->yOrigin) * yscale;
  }
  const float lx = ctx.layer ? ctx.layer->x : 0, ly = ctx.layer ? ctx.layer->y : 0;
  sprite->Draw(frame, xorigin + lx, yorigin + ly, xscale, yscale, 0, colour, alpha);
}

// ---- instance tracks ----

const CTrackInstanceEntry* FindTrackInstance(CSequenceInstance* si) {
  if (!si || !si->trackInstances) return nullptr;
  // The path is built from what is on the evaluation stack now, so the key and payload must be
  // pushed before this call. It is a copy that must be freed here; the result points at the found
  // entry itself.
  TrackPath* path = TrackPath_CopyCurrent();
  const auto* e = si->trackInstances->Find(path);
  TrackPath_Free(path);
  return e ? &e->value : nullptr;
}

void DrawInstances(const CSequenceDrawContext& ctx, CSequenceBaseTrack* track, float head, const CSequence* drawn) {
  IKeyframeStore* store = track->GetKeyframeStore();
  const int32_t key = store ? store->FindKeyframeAt(head, drawn->length) : -1;
  CKeyframeBase* k = key >= 0 ? store->At(key) : nullptr;
  if (!k || !k->channels) return;
  CStackEntry keyEntry(k);
  CWorldScope world;
  float identity[16];
  Matrix_Identity(identity);
  world.Set(identity);  // the instances stand in room space
  // The payloads are gathered first so that the walk over the channels is finished before
  // Draw_Instance can run an object's draw event.
  std::vector<CTrackKeyBase*> payloads;
  int32_t it = 0;
  while (auto* entry = k->channels->NextEntry(&it, nullptr))
    if (entry->value) payloads.push_back(entry->value);
  for (CTrackKeyBase* payload : payloads) {
    CStackEntry payloadEntry(payload);
    const CTrackInstanceEntry* found = FindTrackInstance(ctx.instance);
    // A negative id means no instance. The id is looked up afresh on each draw, so an instance
    // that is gone simply draws nothing.
    CInstance* instance = found && found->instanceId >= 0 ? Instance_Find(found->instanceId) : nullptr;
    if (instance && Draw_IsDrawable(instance)) Draw_Instance(instance);
  }
}

// ---- sequence tracks ----

void DrawNested(const CSequenceDrawContext& ctx, TrackEvalNode* node, CSequenceBaseTrack* track, float head,
                float previous, float direction, const CSequence* parent) {
  IKeyframeStore* store = track->GetKeyframeStore();
  if (!store) return;
  const int32_t whole = Sequence_WholeFrame(head);
  for (int32_t i : SequenceTrack_KeysInEffect(track, parent, head, previous, direction)) {
    CKeyframeBase* k = store->At(i);
    auto* payload = k ? static_cast<CSequenceTrackKey*>(k->FirstKey()) : nullptr;
    CSequence* nested = payload ? Sequence_Get(payload->sequenceIndex) : nullptr;
    // A sequence already being drawn is not drawn again inside itself.
    if (!nested || SequenceEvalStack_Contains(nested)) continue;
    // Pushed as key, payload, sequence, and popped in the reverse order, since locals are
    // destroyed backwards. With the nested sequence on the stack, the test above stops it from
    // being entered again further down.
    CStackEntry keyEntry(k), payloadEntry(payload), nestedEntry(nested);
    const float start = k->frame, span = SequenceKey_Span(store, i, parent->length);
    // The span is half open and tested on the whole frame: a key at 10 with span 5 draws on frames
    // 10 to 14 and not on 15.
    if (!(start <= static_cast<float>(whole) && static_cast<float>(whole) < start + span)) continue;
    // Nested frames per parent frame: speed 30 inside a parent of speed 60 and speed type 0 gives
    // 0.5. A parent speed of 0 leaves the rate at 1 and avoids the division.
    float rate = 1;
    if (parent->playbackSpeed != 0) {
      rate = nested->playbackSpeed;
      if (parent->playbackSpeedType == 0) rate /= parent->playbackSpeed;
    }
    if (node->overrideFlags & kTimeOverride) rate *= node->imagespeed;
    // Both positions are held to the key's last frame before scaling. For a key at 10 with span 5
    // the limit is 14; a head at 12 with rate 0.5 gives local position 1, and a previous position
    // of 11 gives 0.5.
    const float last = start + span - 1;
    float local = (std::min(std::max(head, start), last) - start) * rate;
    const float localPrevious = (std::min(std::max(previous, start), last) - start) * rate;
    float localDirection = head < previous ? -1.0f : 1.0f;
    bool finished = false, wrapped = false;
    Sequence_WrapHeadPosition(nested, &local, &localDirection, &finished, &wrapped);
    // The nested sequence's nodes hang below this track's node. Passing true keeps the nested
    // origin from shifting the tracks.
    Sequence_DrawTracks(ctx, node->firstChildNode, local, localPrevious, localDirection, nested, true);
  }
}

// ---- clip masks ----

// The render states a clip mask changes, in the order they are saved.
constexpr uint32_t kClipStates[9] = {GR_RS_STENCILREF,       GR_RS_STENCILENABLE, GR_RS_STENCILFUNC,
                                     GR_RS_STENCILPASS,      GR_RS_COLORWRITEENABLE, GR_RS_ZWRITEENABLE,
                                     GR_RS_ALPHATESTENABLE,  GR_RS_ALPHAREF,      GR_RS_ALPHAFUNC};
// The order must match kClipStates, because a slot is used directly as an index into that table
// and into the value arrays.
enum ClipSlot { CLIP_REF, CLIP_ENABLE, CLIP_FUNC, CLIP_PASS, CLIP_COLOUR, CLIP_ZWRITE, CLIP_ATEST, CLIP_AREF, CLIP_AFUNC };
// Marks a slot that a level leaves alone; ApplyClipValues passes over it.
constexpr uint32_t kUntouched = 0xCAFEBABEu;
// Comparisons and stencil operations of the render-state table.
constexpr uint32_t kLess = 2, kEqual = 3, kLessEqual = 4, kGreater = 5;
constexpr uint32_t kZero = 2, kReplace = 3, kIncrement = 7;

struct CClipLevel {
  uint32_t values[9];
};
// The states from before the outermost clip mask, meaningful only while s_clipLevels is not empty.
uint32_t s_clipSaved[9];
// The size is the nesting depth and supplies the stencil reference. A level's values are applied
// once, when it is pushed.
std::vector<CClipLevel> s_clipLevels;

void SetClipState(ClipSlot slot, uint32_t value) { GR_State_SetRenderState(kClipStates[slot], value); }

void ApplyClipValues(const uint32_t values[9]) {
  for (int i = 0; i < 9; ++i)
    if (values[i] != kUntouched) GR_State_SetRenderState(kClipStates[i], values[i]);
}

// Alpha test on, passing any alpha above 0: clear pixels of the mask mark nothing.
void AlphaTestForMask() {
  // When the alpha test was already on outside the clip mask, its own threshold and comparison
  // stay in force.
  if (s_clipSaved[CLIP_ATEST] != 0) return;
  SetClipState(CLIP_ATEST, 1);
  SetClipState(CLIP_AREF, 0);
  SetClipState(CLIP_AFUNC, kGreater);
}

void DrawPart(const CSequenceDrawContext& ctx, CSequenceBaseTrack* part, TrackEvalNode* node, float head,
              float previous, float direction, const CSequence* sequence) {
  if (!part) return;
  // SequenceTracks_Draw skips mask and subject tracks, so their stack entry and matrix have to be
  // supplied here for the path and transform of their children to be complete. Without a node the
  // children get none either, and nothing is drawn.
  CStackEntry entry(part);
  CWorldScope world;
  if (node) world.Prepend(node->matrix);
  SequenceTracks_Draw(ctx, node ? node->firstChildNode : nullptr, head, previous, direction, part->firstChild,
                      sequence);
}

void DrawClipMask(const CSequenceDrawContext& ctx, TrackEvalNode* node, CSequenceBaseTrack* track, float head,
                  float previous, float direction, const CSequence* sequence) {
  CSequenceBaseTrack *mask = nullptr, *subject = nullptr;
  TrackEvalNode *maskNode = nullptr, *subjectNode = nullptr;
  TrackEvalNode* n = node->firstChildNode;
  for (CSequenceBaseTrack* t = track->firstChild; t; t = t->next) {
    if (IsValueTrack(t->type) || !t->IsEnabled()) continue;
    TrackEvalNode* own = n && n->track == t ? n : nullptr;
    // The node list advances for each child that has a node, even one that is neither mask nor
    // subject; otherwise later children would be compared with the wrong node. The first mask and
    // the first subject win.
    if (own) n = n->nextSibling;
    if (t->type == TRACK_CLIPMASK_MASK && !mask) {
      mask = t;
      maskNode = own;
    } else if (t->type == TRACK_CLIPMASK_SUBJECT && !subject) {
      subject = t;
      subjectNode = own;
    }
  }
  if (s_clipLevels.empty()) {
    // Saved only when no level is open; a nested mask would otherwise record the states its outer
    // mask had changed.
    for (int i = 0; i < 9; ++i) s_clipSaved[i] = GR_State_GetRenderState(kClipStates[i]);
    SetClipState(CLIP_ENABLE, 1);
  }
  CClipLevel level;
  std::fill(std::begin(level.values), std::end(level.values), kUntouched);
  // Levels count from 1 because 0 is the unmarked value that the last pass writes back.
  level.values[CLIP_REF] = static_cast<uint32_t>(s_clipLevels.size()) + 1;
  level.values[CLIP_FUNC] = kGreater;
  level.values[CLIP_PASS] = kReplace;
  // With colour and depth writes off, the mask leaves nothing but its stencil marks.
  level.values[CLIP_COLOUR] = 0;
  level.values[CLIP_ZWRITE] = 0;
  s_clipLevels.push_back(level);
  ApplyClipValues(level.values);
  // Read after the push, so a size of 1 means the outermost mask.
  const bool only = s_clipLevels.size() == 1;

  // The mask marks its pixels with the level.
  AlphaTestForMask();
  DrawPart(ctx, mask, maskNode, head, previous, direction, sequence);

  // The subject draws where the marks are.
  SetClipState(CLIP_PASS, kIncrement);
  // At the outermost level the reference is 1. The mask raises pixels from 0 to 1, and the subject
  // passes where 1 <= stencil and increments to 2, so a second overlapping piece of the subject
  // still passes. Unmarked pixels stay at 0 and reject it.
  SetClipState(CLIP_FUNC, only ? kLessEqual : kEqual);
  SetClipState(CLIP_COLOUR, only ? s_clipSaved[CLIP_COLOUR] : 0);
  SetClipState(CLIP_ZWRITE, only ? s_clipSaved[CLIP_ZWRITE] : 0);
  // Undoes AlphaTestForMask, which changed these states under the same condition, so the subject
  // draws with the alpha test found outside.
  if (s_clipSaved[CLIP_ATEST] == 0) {
    SetClipState(CLIP_ATEST, 0);
    SetClipState(CLIP_AREF, s_clipSaved[CLIP_AREF]);
    SetClipState(CLIP_AFUNC, s_clipSaved[CLIP_AFUNC]);
  }
  DrawPart(ctx, subject, subjectNode, head, previous, direction, sequence);

  // The mask again clears the marks: those the subject pass raised above
  // the level too, so a later clip mask finds none of this one's.
  AlphaTestForMask();
  SetClipState(CLIP_PASS, kZero);
  // Less-or-equal catches the marks at the level and the higher ones left by the increments; each
  // passing pixel goes back to 0.
  SetClipState(CLIP_FUNC, kLessEqual);
  SetClipState(CLIP_COLOUR, 0);
  SetClipState(CLIP_ZWRITE, 0);
  DrawPart(ctx, mask, maskNode, head, previous, direction, sequence);

  s_clipLevels.pop_back();
  if (s_clipLevels.empty()) ApplyClipValues(s_clipSaved);
}

void DrawTrack(const CSequenceDrawContext& ctx, TrackEvalNode* node, CSequenceBaseTrack* track, float head,
               float previous, float direction, const CSequence* sequence) {
  switch (track->type) {
    case TRACK_GRAPHIC:
      DrawGraphic(ctx, node, track, head, previous, sequence);
      break;
    case TRACK_SEQUENCE:
      DrawNested(ctx, node, track, head, previous, direction, sequence);
      break;
    case TRACK_CLIPMASK:
      DrawClipMask(ctx, node, track, head, previous, direction, sequence);
      break;
    // The node is not handed over, since instances are drawn under an identity world matrix
    // instead of the track's.
    case TRACK_INSTANCE:
      DrawInstances(ctx, track, head, sequence);
      break;
    default:
      break;
  }
}

}  // namespace

void Layer_DrawSequence(const GRIntRect& rect, const CRoomLayer* layer, const CLayerSequenceElement* element) {
  CSequenceInstance* si = element ? SequenceInstance_Get(element->sequenceInstanceId) : nullptr;
  CSequence* sequence = si ? Sequence_Get(si->sequenceIndex) : nullptr;
  if (!sequence) return;
  CWorldScope world;
  const CLayerSequenceElement* e = element;
  // An element with no offset, rotation or scaling keeps the current world matrix and skips the
  // matrix work.
  if (e->x != 0 || e->y != 0 || e->angle != 0 || e->xscale != 1 || e->yscale != 1) {
    float scale[16], rotation[16], transform[16];
    Matrix_Identity(scale);
    scale[0] = e->xscale;
    scale[5] = e->yscale;
    Matrix_BuildRotationZ(rotation, e->angle);
    Matrix_Multiply(transform, scale, rotation);
    // The position is written into the translation row after scale and rotation are combined, so
    // neither affects it: with x 100, xscale 2 and no rotation, local x 10 lands at 120.
    transform[12] = e->x;
    transform[13] = e->y;
    world.Prepend(transform);
  }
  const CSequenceDrawContext ctx{&rect, layer, element, si};
  // The top-level sequence goes on the stack too, so a track that nests it inside itself is
  // recognised.
  CStackEntry entry(sequence);
  Sequence_DrawTracks(ctx, si->firstEvalNode, si->headPosition, si->lastHeadPosition, si->headDirection, sequence,
                      false);
}

void Sequence_DrawTracks(const CSequenceDrawContext& ctx, TrackEvalNode* nodes, float head, float previous,
                         float direction, const CSequence* sequence, bool nested) {
  CWorldScope world;
  if (!nested && (sequence->xOrigin != 0 || sequence->yOrigin != 0)) {
    float shift[16];
    // Prepended, so it acts before the element's transform: a sequence point at the origin ends up
    // at the element's position, and scale and rotation turn about it.
    Matrix_BuildTranslation(shift, -sequence->xOrigin, -sequence->yOrigin);
    world.Prepend(shift);
  }
  SequenceTracks_Draw(ctx, nodes, head, previous, direction, sequence->firstTrack, sequence);
}

void SequenceTracks_Draw(const CSequenceDrawContext& ctx, TrackEvalNode* nodes, float head, float previous,
                         float direction, CSequenceBaseTrack* first, const CSequence* sequence) {
  TrackEvalNode* n = nodes;
  for (CSequenceBaseTrack* t = first; t; t = t->next) {
    // Evaluation makes no node for value tracks and disabled tracks.
    if (IsValueTrack(t->type) || !t->IsEnabled()) continue;
    // Nodes must be in track order. A node that does not match is kept until its own track comes
    // along, and the unmatched track draws nothing, including its children.
    TrackEvalNode* node = n && n->track == t ? n : nullptr;
    // Advanced before the visibility test, because an invisible track also has a node that must be
    // used up.
    if (node) n = n->nextSibling;
    if (!node || !t->IsVisible()) continue;
    if (t->type == TRACK_CLIPMASK_MASK || t->type == TRACK_CLIPMASK_SUBJECT) continue;  // their clip mask draws them
    CStackEntry entry(t);
    CWorldScope world;
    world.Prepend(node->matrix);
    DrawTrack(ctx, node, t, head, previous, direction, sequence);
    // Runs inside this track's matrix and stack scopes, so children inherit its transform and draw
    // after it. Children of a clip-mask track that are its mask or subject are passed over by the
    // test above.
    SequenceTracks_Draw(ctx, node->firstChildNode, head, previous, direction, t->firstChild, sequence);
  }
}

int32_t SequenceClipMask_Depth() { return static_cast<int32_t>(s_clipLevels.size()); }
