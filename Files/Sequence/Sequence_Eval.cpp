/*
 * Evaluates the tracks of a sequence at a playhead into a tree of nodes that mirrors the enabled
 * tracks. For each track the parameter sub-tracks fill the node, its own matrix is built, the
 * parent's values are folded in, and the product with the running matrix M goes on to the
 * children. A parent must be finished before its children, as they read its masks, origin and
 * combined values. Nodes stay between calls, and their parameters are recomputed only when the
 * head moved or the caller forces it.
 */
#include "Files/Sequence/Sequence_Eval.h"
#include "Files/Sequence/Sequence_Properties.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Files/GC/GC.h"
#include "Files/Support/Support_Matrix.h"
#include "Files/Sequence/Sequence_Play.h"

namespace {

QZObjectBase* s_nodePrototype = nullptr;

// Kinds from 0 to 31 each have a bit of their own; the mask keeps the shift defined for larger
// ones, so 33 would share bit 1.
constexpr uint32_t Bit(int32_t k) { return 1u << (static_cast<uint32_t>(k) & 31); }

// The last track along the links (a cycle stops at the first track met twice).
CSequenceBaseTrack* LastLinked(CSequenceBaseTrack* track) {
  CSequenceBaseTrack* at = track;
  std::vector<CSequenceBaseTrack*> seen;
  while (CSequenceBaseTrack* linked = at->GetLinkedTrack()) {
    // For links A to B to C to A the walk ends at C, because its link A is already in seen.
    // Without the list such a ring would loop forever.
    seen.push_back(at);
    if (std::find(seen.begin(), seen.end(), linked) != seen.end()) break;
    at = linked;
  }
  return at;
}

bool RealValue(CSequenceBaseTrack* c, int32_t channel, float head, float length, float* out) {
  CSequenceBaseTrack* source = c->GetLinkedTrack() ? LastLinked(c) : c;
  // The type is checked on the track at the end of the links, not on c. If it is not a real track,
  // out stays untouched and the node's field keeps its value.
  if (source->type != TRACK_REAL) return false;
  return static_cast<CSequenceRealTrack*>(source)->EvaluateChannel(channel, head, length, out);
}

bool ColourValue(CSequenceBaseTrack* c, float head, float length, uint32_t* out) {
  CSequenceBaseTrack* source = c->GetLinkedTrack() ? LastLinked(c) : c;
  if (source->type != TRACK_COLOUR) return false;
  return static_cast<CSequenceColorTrack*>(source)->EvaluateColour(head, length, out);
}

// The lowest byte goes to out[0]: 0xFF0080FF gives 1, about 0.502, 0 and 1.
void SplitColour(uint32_t word, float out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<float>((word >> (8 * i)) & 0xFF) / 255.0f;
}

// The value kinds of one parameter sub-track.
void ApplyParameter(CSequenceBaseTrack* t, CSequenceBaseTrack* c, int32_t k, float head, float length,
                    TrackEvalNode* v) {
  const bool real = c->type == TRACK_REAL, colour = c->type == TRACK_COLOUR;
  uint32_t bits = Bit(k);
  // Both kinds write v->rotation, so either one sets both bits; the two blend kinds share
  // colourMultiply in the same way. A later applyOnce track of the pair then finds the field
  // taken.
  if (k == PARAM_ROTATION || k == PARAM_IMAGE_ANGLE) bits = Bit(PARAM_ROTATION) | Bit(PARAM_IMAGE_ANGLE);
  if (k == PARAM_BLEND_MULTIPLY || k == PARAM_IMAGE_BLEND) bits = Bit(PARAM_BLEND_MULTIPLY) | Bit(PARAM_IMAGE_BLEND);
  auto setBits = [&] { v->paramSetMask |= bits; };
  if (c->applyOnce && (v->paramSetMask & bits)) return;
  switch (k) {
    case PARAM_GAIN:
    case PARAM_PITCH:
    case PARAM_FALLOFF:
    case PARAM_IMAGE_SPEED:
    case PARAM_IMAGE_INDEX: {
      if (!real) return;
      float* field = k == PARAM_GAIN ? &v->gain : k == PARAM_PITCH ? &v->pitch : k == PARAM_FALLOFF ? &v->falloff
                     : k == PARAM_IMAGE_SPEED ? &v->imagespeed : &v->imageindex;
      RealValue(c, 0, head, length, field);
      setBits();
      if (k == PARAM_IMAGE_INDEX) v->overrideFlags |= 1u << 3;
      if (k != PARAM_IMAGE_SPEED) return;
      v->overrideFlags |= 1u << 2;
      // -1 stays when there is no keyframe store or no key under the head. Otherwise the speed is
      // integrated from the start of that key: with a key at frame 10 and the head at 25, from 10
      // to 25.
      v->integratedImagePosition = -1;
      if (t->type == TRACK_GRAPHIC || t->type == TRACK_INSTANCE)
        if (IKeyframeStore* store = t->GetKeyframeStore()) {
          const int32_t at = store->FindKeyframeAt(head, length);
          auto* source = static_cast<CSequenceParameterTrack*>(c);
          if (at >= 0) source->IntegrateChannel(0, store->At(at)->frame, head, length, &v->integratedImagePosition);
        }
      return;
    }
    case PARAM_ROTATION:
    case PARAM_IMAGE_ANGLE:
      if (!real) return;
      RealValue(c, 0, head, length, &v->rotation);
      setBits();
      return;
    case PARAM_BLEND_ADD:
    case PARAM_BLEND_MULTIPLY:
    case PARAM_IMAGE_BLEND: {
      if (!colour) return;
      uint32_t word = k == PARAM_BLEND_ADD ? 0u : 0xFFFFFFFFu;
      if (ColourValue(c, head, length, &word)) SplitColour(word, k == PARAM_BLEND_ADD ? v->colourAdd : v->colourMultiply);
      setBits();
      return;
    }
    case PARAM_POSITION:
    case PARAM_SCALE:
    case PARAM_ORIGIN: {
      if (!real) return;
      float* x = k == PARAM_POSITION ? &v->posx : k == PARAM_SCALE ? &v->scalex : &v->xorigin;
      float* y = k == PARAM_POSITION ? &v->posy : k == PARAM_SCALE ? &v->scaley : &v->yorigin;
      RealValue(c, 0, head, length, x);
      RealValue(c, 1, head, length, y);
      setBits();
      return;
    }
    case PARAM_WIDTH:
    case PARAM_HEIGHT:
      if (!real) return;
      RealValue(c, 0, head, length, k == PARAM_WIDTH ? &v->width : &v->height);
      v->overrideFlags |= k == PARAM_WIDTH ? 1u << 4 : 1u << 5;
      setBits();
      return;
    default:
      return;
  }
}

// Position, scale and rotation are left out because they reach the child through the matrix. The
// result replaces the node's own values, so this must run once per evaluation: a gain of 0.5 under
// a parent of 0.5 becomes 0.25, and a second run would make it 0.125.
void Inherit(TrackEvalNode* node) {
  const TrackEvalNode* p = node->parentNode;
  const uint32_t own = node->paramSetMask, par = p->paramSetMask;
  const uint32_t onlyParent = par & ~own;
  const uint32_t both = own | par;
  node->paramSetMask = both;
  auto group = [&](uint32_t bits, auto copy, auto combine) {
    if (!(both & bits)) return;
    // A value only the parent set is copied. One the node set is combined, even when the parent
    // lacks the bit, with whatever the parent holds there.
    if (onlyParent & bits)
      copy();
    else
      combine();
  };
  group(Bit(10) | Bit(20), [&] { std::memcpy(node->colourMultiply, p->colourMultiply, sizeof node->colourMultiply); },
        [&] { for (int i = 0; i < 4; ++i) node->colourMultiply[i] *= p->colourMultiply[i]; });
  group(Bit(9), [&] { std::memcpy(node->colourAdd, p->colourAdd, sizeof node->colourAdd); },
        [&] { for (int i = 0; i < 4; ++i) node->colourAdd[i] += p->colourAdd[i]; });
  struct CField {
    uint32_t bit;
    float TrackEvalNode::*field;
    bool add;
  };
  const CField fields[] = {{Bit(5), &TrackEvalNode::gain, false},        {Bit(6), &TrackEvalNode::pitch, false},
                           {Bit(7), &TrackEvalNode::falloff, false},     {Bit(17), &TrackEvalNode::imagespeed, false},
                           {Bit(18), &TrackEvalNode::imageindex, true}};
  for (const CField& f : fields)
    group(f.bit, [&] { node->*f.field = p->*f.field; },
          [&] { node->*f.field = f.add ? node->*f.field + p->*f.field : node->*f.field * p->*f.field; });
}

}  // namespace

TrackEvalNode::TrackEvalNode() {
  m_objectKind = OBJECT_KIND_EVAL_NODE;
  ResetValues();
  SetupScriptObject();
}

void TrackEvalNode::ResetValues() {
  lastEvaluatedHead = -1;
  overrideFlags = 0;
  posx = posy = rotation = 0;
  scalex = scaley = 1;
  xorigin = yorigin = 0;
  gain = pitch = 1;
  falloff = 0;
  imageindex = 0;
  imagespeed = 1;
  for (int i = 0; i < 4; ++i) {
    colourMultiply[i] = 1;
    colourAdd[i] = 0;
  }
  appliedOnceMask = paramSetMask = 0;
  Matrix_Identity(matrix);
}

void TrackEvalNode::SetupScriptObject() {
  const CSequenceMemberTable t = EvalNode_Members();
  InitNativeClass(this, &s_nodePrototype, "SequenceEvalNode", "SequenceEvalNodePrototype", t.members, t.count);
}

bool TrackEvalNode::Mark(uint32_t* bitmap, int bits) {
  const bool marked = QZObjectBase::Mark(bitmap, bits);
  if (!marked) return marked;
  if (track) GC_AddToMarkQueue(track, false);
  // A node can be reused for another track, so playedSequence counts only while the track is a
  // sequence track; a pointer left from earlier use does not keep its sequence alive.
  if (track && track->type == TRACK_SEQUENCE && playedSequence) GC_AddToMarkQueue(playedSequence, false);
  if (nextSibling) GC_AddToMarkQueue(nextSibling, false);
  if (parentNode) GC_AddToMarkQueue(parentNode, false);
  if (firstChildNode) GC_AddToMarkQueue(firstChildNode, false);
  return marked;
}

void Matrix_BuildTranslation(float out[16], float x, float y) {
  Matrix_Identity(out);
  out[12] = x;
  out[13] = y;
}

// Multiplies origin shift, scale, rotation and translation onto the given matrix in that order;
// another order would scale or turn about the wrong point. From an identity matrix, with origin
// (10,0), scale 2, rotation 0 and position (100,50), the point (14,0) goes to (4,0), (8,0) and
// (108,50).
void Matrix_BuildTrackTransform(float matrix[16], float posx, float posy, float scalex, float scaley, float rotation,
                                float xorigin, float yorigin) {
  float step[16], scratch[16], out[16];
  std::memcpy(out, matrix, sizeof out);
  auto then = [&](const float m[16]) {
    Matrix_Multiply(scratch, out, m);
    std::memcpy(out, scratch, sizeof out);
  };
  if (xorigin != 0 || yorigin != 0) {
    Matrix_BuildTranslation(step, -xorigin, -yorigin);
    then(step);
  }
  Matrix_Identity(step);
  step[0] = scalex;
  step[5] = scaley;
  then(step);
  Matrix_BuildRotationZ(step, rotation);
  then(step);
  Matrix_BuildTranslation(step, posx, posy);
  then(step);
  std::memcpy(matrix, out, sizeof out);
}

void CSequenceBaseTrack_EvaluateParameterTracks(CSequenceBaseTrack* t, float head, float length, TrackEvalNode* v,
                                                uint32_t mask) {
  const uint32_t origin = Bit(PARAM_ORIGIN);
  // A kept bit means an applyOnce track of that kind has run before and its value still stands.
  // The origin never keeps one, since its fields are zeroed next and have to be filled again.
  uint32_t applied = v->appliedOnceMask & mask & ~origin;
  v->xorigin = v->yorigin = 0;
  v->paramSetMask = 0;
  v->appliedOnceMask = applied;
  v->overrideFlags = 0;
  for (CSequenceBaseTrack* c = t->firstChild; c; c = c->next) {
    if (c->type < TRACK_REAL || c->type > TRACK_STRING || !c->IsEnabled()) continue;
    const int32_t k = c->subType;
    if (k < 0) continue;  // no kind: a negative sub type names no bit
    const uint32_t b = Bit(k);
    // An applyOnce track claims the kind only if no earlier sibling set it in this pass; an
    // ordinary track gives the claim up, so the kind is evaluated again next time.
    if (c->applyOnce) {
      if (applied & b) continue;
      if (!(v->paramSetMask & b)) applied |= b;
    } else {
      applied &= ~b;
    }
    ApplyParameter(t, c, k, head, length, v);
  }
  // Masked again because the loop may have added bits that mask rules out.
  v->appliedOnceMask = applied & mask & ~origin;
}

void SequenceInstance_EvaluateTracks(const CSequenceEvalContext& ctx, CSequence* sequence, TrackEvalNode** slot,
                                     QZObjectBase* parentObject, float M[16], CSequenceBaseTrack* parentTrack,
                                     CSequenceBaseTrack* first, float head, float previous, float direction,
                                     bool force) {
  for (CSequenceBaseTrack* t = first; t; t = t->next) {
    if ((t->type >= TRACK_REAL && t->type <= TRACK_STRING) || !t->IsEnabled()) continue;
    SequenceEvalStack_Push(t);
    // Nodes are matched to enabled tracks by position. With tracks A, B and C and B disabled, the
    // second node serves C; once B is enabled it serves B, so node->track is written on each
    // visit.
    TrackEvalNode* node = *slot;
    if (!node) {
      node = new TrackEvalNode();
      if (parentObject && parentObject->m_objectKind == OBJECT_KIND_EVAL_NODE)
        node->parentNode = static_cast<TrackEvalNode*>(parentObject);
      if (node->parentNode) GC_WriteBarrier(node, node->parentNode);
      GC_WriteBarrier(parentObject, node);
      *slot = node;
    }
    slot = &node->nextSibling;
    node->track = t;
    GC_WriteBarrier(node, t);
    const bool recompute = force || !(head == node->lastEvaluatedHead);
    if (recompute) {
      const TrackEvalNode* p = node->parentNode;
      // A kind the parent has set, and not as applyOnce, may not keep its earlier value here. Its
      // track would be skipped, the node's bit would stay clear, and Inherit would overwrite the
      // value with the parent's.
      const uint32_t mask = p ? (~p->paramSetMask | p->appliedOnceMask) : 0xFFFFFFFFu;
      CSequenceBaseTrack_EvaluateParameterTracks(t, head, sequence->length, node, mask);
      node->lastEvaluatedHead = head;
    }
    if (t->type == TRACK_GRAPHIC)
      SequenceInstance_EvaluateGraphicTrack(ctx, sequence, node, head, previous, direction);
    else if (t->type == TRACK_SEQUENCE && recompute)
      SequenceInstance_EvaluateSequenceTrack(ctx, sequence, node, M, head, previous, direction, 0, force);
    if (recompute) {
      Matrix_Identity(node->matrix);
      Matrix_BuildTrackTransform(node->matrix, node->posx, node->posy, node->scalex, node->scaley, node->rotation,
                                 node->xorigin, node->yorigin);
      // The parent's matrix starts by subtracting its origin, and this adds it back for the child.
      // With a parent origin of (16,16), a point the child puts at (0,0) becomes (16,16), then
      // (0,0) again, and lands on the parent's position. Bit 0 of the parent's traits turns this
      // off.
      if (node->parentNode && parentTrack && !(parentTrack->traits & 1)) {
        float shift[16], out[16];
        Matrix_BuildTranslation(shift, node->parentNode->xorigin, node->parentNode->yorigin);
        Matrix_Multiply(out, node->matrix, shift);
        std::memcpy(node->matrix, out, sizeof out);
      }
      if (node->parentNode) Inherit(node);
    }
    float incoming[16], world[16];
    // Siblings start from the same incoming matrix, so M is saved here, carries this track's
    // product down to its children, and is put back at the end. The caller also gets M back
    // unchanged.
    std::memcpy(incoming, M, sizeof incoming);
    Matrix_Multiply(world, node->matrix, M);
    std::memcpy(M, world, sizeof world);
    if (t->type == TRACK_AUDIO)
      SequenceInstance_EvaluateAudioTrack(ctx, sequence, node, M, head, previous, direction);
    else if (t->type == TRACK_SEQUENCE)
      SequenceInstance_EvaluateSequenceTrack(ctx, sequence, node, M, head, previous, direction, 1, recompute);
    else if (t->type == TRACK_INSTANCE)
      SequenceInstance_EvaluateInstanceTrack(ctx, sequence, node, M, head, previous);
    // recompute is passed on as force: once this node has new values, the children must fold them
    // in even if their own head is unchanged.
    if (t->firstChild)
      SequenceInstance_EvaluateTracks(ctx, sequence, &node->firstChildNode, node, M, t, t->firstChild, head, previous,
                                      direction, recompute);
    std::memcpy(M, incoming, sizeof incoming);
    // Pairs with the push at the top of the loop body; an early continue between the two would
    // leave the track on the stack.
    SequenceEvalStack_Pop();
  }
}
