// The script members of evaluation nodes: the values a track produced this
// step, which scripts may change before the sequence is drawn. Transform
// writes rebuild the node's matrix at once.
#include <iterator>
#include <vector>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Support/Support_Matrix.h"
#include "Files/Sequence/Sequence_Eval.h"
#include "Files/Sequence/Sequence_Main.h"
#include "Files/Sequence/Sequence_Properties.h"

namespace sequence_node_members {
namespace {

// Parameter bits (by track sub type) that matrix and colour writes set.
constexpr uint32_t kMatrixBits = 1u << 8 | 1u << 14 | 1u << 15 | 1u << 19;
constexpr uint32_t kMultiplyBits = 1u << 10 | 1u << 20;
constexpr uint32_t kAddBits = 1u << 9;

// Starts from identity, so nothing of the former matrix is left. Elements that a script wrote
// through SetMatrix are lost at the next write to a position, scale, rotation or origin.
void Rebuild(TrackEvalNode* n) {
  Matrix_Identity(n->matrix);
  Matrix_BuildTrackTransform(n->matrix, n->posx, n->posy, n->scalex, n->scaley, n->rotation, n->xorigin, n->yorigin);
}

// Makes the getter and setter of one plain float. An index is refused before the value is read, so
// an indexed write leaves the node unchanged. Values are narrowed to float: a script that writes
// 0.1 reads back about 0.1000000015. A flag of 0 leaves overrideFlags as it was.
#define QZ_NODE_FLOAT(getter, setter, field, flag, rebuild)                                     \
  RValue* getter(QZObjectBase* self, QZObjectBase*, RValue* result, int argc, RValue** args) {  \
    if (SequenceProperty_RefuseIndex(SequenceProperty_Index(argc, args, 0))) return result;     \
    RValue_SetReal(result, static_cast<TrackEvalNode*>(self)->field);                           \
    return result;                                                                              \
  }                                                                                             \
  RValue* setter(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue** args) {       \
    if (SequenceProperty_RefuseIndex(SequenceProperty_SetterIndex(args))) return result;        \
    auto* n = static_cast<TrackEvalNode*>(self);                                                \
    n->field = static_cast<float>(SequenceProperty_Real(args[0]));                              \
    n->overrideFlags |= (flag);                                                                 \
    if (rebuild) Rebuild(n);                                                                    \
    return result;                                                                              \
  }
// The fields that enter the matrix pass true, so it is current right after the write; the others
// skip that work. The flags are separate bits and add up: writing width and height sets 16 + 32 =
// 48, and writing both origins sets 3. Position, rotation and scale record no override bit.
QZ_NODE_FLOAT(GetPosX, SetPosX, posx, 0, true)
QZ_NODE_FLOAT(GetPosY, SetPosY, posy, 0, true)
QZ_NODE_FLOAT(GetRotation, SetRotation, rotation, 0, true)
QZ_NODE_FLOAT(GetScaleX, SetScaleX, scalex, 0, true)
QZ_NODE_FLOAT(GetScaleY, SetScaleY, scaley, 0, true)
QZ_NODE_FLOAT(GetXOrigin, SetXOrigin, xorigin, 1, true)
QZ_NODE_FLOAT(GetYOrigin, SetYOrigin, yorigin, 2, true)
QZ_NODE_FLOAT(GetGain, SetGain, gain, 0, false)
QZ_NODE_FLOAT(GetPitch, SetPitch, pitch, 0, false)
QZ_NODE_FLOAT(GetFalloff, SetFalloff, falloff, 0, false)
QZ_NODE_FLOAT(GetWidth, SetWidth, width, 16, false)
QZ_NODE_FLOAT(GetHeight, SetHeight, height, 32, false)
QZ_NODE_FLOAT(GetImageIndex, SetImageIndex, imageindex, 8, false)
QZ_NODE_FLOAT(GetImageSpeed, SetImageSpeed, imagespeed, 4, false)

// Reads of an array of n floats; `order` maps array positions to stored ones.
void GetFloats(RValue* result, int32_t index, const float* values, int n, const int* order) {
  // Without an index the script gets a new array holding copies, so changing an element of that
  // array does not reach the node until the array is assigned back.
  if (index == SEQUENCE_PROPERTY_NO_INDEX) {
    RefDynamicArrayOfRValue* array = Array_Create();
    Array_SetLength(array, n);
    // With the alpha-first order, stored values 0.1, 0.2, 0.3, 1 come out as 1, 0.1, 0.2, 0.3. A
    // null order keeps the stored one.
    for (int i = 0; i < n; ++i) *Array_GetItem(array, i) = RValue_MakeReal(values[order ? order[i] : i]);
    RValue_SetArray(result, array);
  } else if (index < 0 || index >= n) {
    // On a bad index the result is left as it came in.
    RuntimeError_Show("trying to access index %d from an array with %d elements", index, n);
  } else {
    // A single index ignores `order` and addresses the stored layout: for a colour, index 0 is red
    // and index 3 is alpha.
    RValue_SetReal(result, values[index]);
  }
}

RValue* GetMatrix(QZObjectBase* self, QZObjectBase*, RValue* result, int argc, RValue** args) {
  GetFloats(result, SequenceProperty_Index(argc, args, 0), static_cast<TrackEvalNode*>(self)->matrix, 16, nullptr);
  return result;
}

// Writes one element or all sixteen straight into the matrix. Position, scale, rotation and origin
// keep their values, so afterwards they need not describe the matrix.
RValue* SetMatrix(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue** args) {
  auto* n = static_cast<TrackEvalNode*>(self);
  const int32_t index = SequenceProperty_SetterIndex(args);
  const RValue* value = args[0];
  if (index != SEQUENCE_PROPERTY_NO_INDEX) {
    if (index < 0 || index > 15) {
      RuntimeError_Show("Trying to access index %d from an array with 16 elements", index);
      return result;
    }
    n->matrix[index] = static_cast<float>(SequenceProperty_Real(value));
  } else {
    // The kind is tested first, because arr has a meaning only for an array. The length is tested
    // before the copy, so a wrong array changes no element.
    if (RValue_Kind(value) != RVK_ARRAY || !value->arr || Array_GetLength(value->arr) != 16) {
      RuntimeError_Show("Invalid array passed to matrix property");
      return result;
    }
    for (int k = 0; k < 16; ++k) n->matrix[k] = static_cast<float>(SequenceProperty_Real(Array_GetItem(value->arr, k)));
  }
  // Both forms of write arrive here: even one changed element marks the whole group of bits.
  n->paramSetMask |= kMatrixBits;
  return result;
}

// Stored red, green, blue, alpha; read as arrays alpha first.
constexpr int kAlphaFirst[4] = {3, 0, 1, 2};

// Accepts three forms: one component by index, an array of four with alpha first, or a packed
// number. The caller passes the error text and the mask bits, so the multiply and add colours
// share the code.
void SetColour(TrackEvalNode* n, float* colour, int32_t index, const RValue* value, const char* invalid, uint32_t bits) {
  if (index != SEQUENCE_PROPERTY_NO_INDEX) {
    if (index < 0 || index > 3) {
      RuntimeError_Show("Trying to access index %d from an array with 4 elements", index);
      return;
    }
    // The index addresses the stored order, matching what GetFloats returns for the same index: 0
    // is red here, though position 0 of a whole array is alpha. This form returns before the mask
    // is touched.
    colour[index] = static_cast<float>(SequenceProperty_Real(value));
    return;
  }
  if (RValue_Kind(value) == RVK_ARRAY) {
    if (!value->arr || Array_GetLength(value->arr) != 4) {
      RuntimeError_Show("%s", invalid);
      return;
    }
    // Array position i goes to stored position kAlphaFirst[i]: 1, 0.5, 0.25, 0 stores alpha 1, red
    // 0.5, green 0.25 and blue 0.
    for (int i = 0; i < 4; ++i) colour[kAlphaFirst[i]] = static_cast<float>(SequenceProperty_Real(Array_GetItem(value->arr, i)));
  } else {
    const auto word = static_cast<uint32_t>(RValue_ToInt32(value));
    // The lowest byte is red and the highest is alpha, scaled from 0..255 to 0..1. 0xFF8000FF
    // gives red 1, green 0, blue 128/255 (about 0.502) and alpha 1; a number with no top byte,
    // such as 0x0000FF, gives alpha 0.
    for (int c = 0; c < 4; ++c) colour[c] = static_cast<float>(((word >> (8 * c)) & 0xFF) / 255.0);
  }
  n->paramSetMask |= bits;
}

RValue* GetMultiply(QZObjectBase* self, QZObjectBase*, RValue* result, int argc, RValue** args) {
  GetFloats(result, SequenceProperty_Index(argc, args, 0), static_cast<TrackEvalNode*>(self)->colourMultiply, 4,
            kAlphaFirst);
  return result;
}
RValue* SetMultiply(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue** args) {
  auto* n = static_cast<TrackEvalNode*>(self);
  SetColour(n, n->colourMultiply, SequenceProperty_SetterIndex(args), args[0],
            "Invalid array passed to colorMultiply property", kMultiplyBits);
  return result;
}
RValue* GetAdd(QZObjectBase* self, QZObjectBase*, RValue* result, int argc, RValue** args) {
  GetFloats(result, SequenceProperty_Index(argc, args, 0), static_cast<TrackEvalNode*>(self)->colourAdd, 4, kAlphaFirst);
  return result;
}
RValue* SetAdd(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue** args) {
  auto* n = static_cast<TrackEvalNode*>(self);
  SetColour(n, n->colourAdd, SequenceProperty_SetterIndex(args), args[0], "Invalid array passed to colorAdd property",
            kAddBits);
  return result;
}

// The asset members answer for the track type that has them.
#define QZ_NODE_ASSET(fn, trackType, field, missing)                                           \
  RValue* fn(QZObjectBase* self, QZObjectBase*, RValue* result, int argc, RValue** args) {     \
    const auto* n = static_cast<TrackEvalNode*>(self);                                         \
    RValue_SetReal(result, missing);                                                           \
    if (SequenceProperty_RefuseIndex(SequenceProperty_Index(argc, args, 0))) return result;    \
    if (n->track && n->track->type == (trackType)) RValue_SetReal(result, n->field);           \
    return result;                                                                             \
  }
// One field holds different things for different track types: assetIndex is a sprite on a graphic
// track, an emitter on an audio track and an instance on an instance track. The type test keeps
// one from being read as another. The last argument is the answer for other types and for a
// refused index: -4 for an instance, -1 for the rest.
QZ_NODE_ASSET(GetSpriteIndex, TRACK_GRAPHIC, assetIndex, -1)
QZ_NODE_ASSET(GetEmitterIndex, TRACK_AUDIO, assetIndex, -1)
QZ_NODE_ASSET(GetSoundIndex, TRACK_AUDIO, assetIndex2, -1)
QZ_NODE_ASSET(GetInstanceId, TRACK_INSTANCE, assetIndex, -4)
QZ_NODE_ASSET(GetSequenceId, TRACK_SEQUENCE, assetIndex2, -1)

#define QZ_NODE_OBJECT(fn, read)                                                               \
  RValue* fn(QZObjectBase* self, QZObjectBase*, RValue* result, int argc, RValue** args) {     \
    const auto* n = static_cast<TrackEvalNode*>(self);                                         \
    RValue_SetReal(result, -1);                                                                \
    if (SequenceProperty_RefuseIndex(SequenceProperty_Index(argc, args, 0))) return result;    \
    if (QZObjectBase* o = (read)) RValue_SetObject(result, o);                                 \
    return result;                                                                             \
  }
QZ_NODE_OBJECT(GetSequence, n->track && n->track->type == TRACK_SEQUENCE ? n->playedSequence : nullptr)
QZ_NODE_OBJECT(GetTrack, n->track)
QZ_NODE_OBJECT(GetParent, n->parentNode)

RValue* GetActiveTracks(QZObjectBase* self, QZObjectBase*, RValue* result, int argc, RValue** args) {
  // Lists the direct children in sibling order; deeper nodes are found by asking each child in
  // turn. The list is rebuilt at each read, so it follows the nodes linked at that moment.
  std::vector<QZObjectBase*> items;
  for (TrackEvalNode* c = static_cast<TrackEvalNode*>(self)->firstChildNode; c; c = c->nextSibling) items.push_back(c);
  SequenceProperty_GetList(result, SequenceProperty_Index(argc, args, 0), items);
  return result;
}

// Ties script names to accessors. Both spellings of the colour members share the same functions
// and so the same stored values. The asset, object and activeTracks rows have no setter.
const CNativeClassMember kNodeMembers[] = {
    {"posx", GetPosX, SetPosX},
    {"posy", GetPosY, SetPosY},
    {"rotation", GetRotation, SetRotation},
    {"scalex", GetScaleX, SetScaleX},
    {"scaley", GetScaleY, SetScaleY},
    {"xorigin", GetXOrigin, SetXOrigin},
    {"yorigin", GetYOrigin, SetYOrigin},
    {"gain", GetGain, SetGain},
    {"pitch", GetPitch, SetPitch},
    {"falloff", GetFalloff, SetFalloff},
    {"width", GetWidth, SetWidth},
    {"height", GetHeight, SetHeight},
    {"imageindex", GetImageIndex, SetImageIndex},
    {"imagespeed", GetImageSpeed, SetImageSpeed},
    {"matrix", GetMatrix, SetMatrix},
    {"colormultiply", GetMultiply, SetMultiply},
    {"colourmultiply", GetMultiply, SetMultiply},
    {"coloradd", GetAdd, SetAdd},
    {"colouradd", GetAdd, SetAdd},
    {"spriteIndex", GetSpriteIndex, nullptr},
    {"emitterIndex", GetEmitterIndex, nullptr},
    {"soundIndex", GetSoundIndex, nullptr},
    {"instanceID", GetInstanceId, nullptr},
    {"sequenceID", GetSequenceId, nullptr},
    {"sequence", GetSequence, nullptr},
    {"track", GetTrack, nullptr},
    {"parent", GetParent, nullptr},
    {"activeTracks", GetActiveTracks, nullptr},
};

}  // namespace
}  // namespace sequence_node_members

CSequenceMemberTable EvalNode_Members() {
  using sequence_node_members::kNodeMembers;
  // The count comes from the array itself, so a new row needs no other change. The table is
  // static, so the returned pointer stays valid.
  return {kNodeMembers, static_cast<int>(std::size(kNodeMembers))};
}
