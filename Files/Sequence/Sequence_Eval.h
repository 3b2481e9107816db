// The evaluation tree of a playing instance: one node per evaluated track,
// holding the track's parameter values at the head (position, rotation,
// scale, origin, colours, gain, pitch, falloff, size, image index and
// speed) and its local transform. Parameter values come from the track's
// real and colour sub-tracks, a node inherits its parent's colours and
// gains, and the matrices compose down the tree.
#pragma once

#include <cstdint>

#include "Files/Sequence/Sequence_Main.h"

struct CLayerSequenceElement;

// Parameter kinds (a parameter track's sub type) with a value.
enum ParameterKind : int32_t {
  PARAM_GAIN = 5,
  PARAM_PITCH = 6,
  PARAM_FALLOFF = 7,
  PARAM_ROTATION = 8,
  PARAM_BLEND_ADD = 9,
  PARAM_BLEND_MULTIPLY = 10,
  PARAM_POSITION = 14,
  PARAM_SCALE = 15,
  PARAM_ORIGIN = 16,
  PARAM_IMAGE_SPEED = 17,
  PARAM_IMAGE_INDEX = 18,
  PARAM_IMAGE_ANGLE = 19,
  PARAM_IMAGE_BLEND = 20,
  PARAM_WIDTH = 22,
  PARAM_HEIGHT = 23,
};

class TrackEvalNode final : public CSequenceBaseClass {
 public:
  TrackEvalNode();
  bool Mark(uint32_t* bitmap, int bits) override;
  void ResetValues();
  void SetupScriptObject();

  CSequenceBaseTrack* track = nullptr;
  float matrix[16] = {};
  float lastEvaluatedHead = -1;
  uint8_t overrideFlags = 0;
  uint32_t appliedOnceMask = 0;
  uint32_t paramSetMask = 0;
  float posx = 0, posy = 0, rotation = 0, scalex = 1, scaley = 1;
  float colourMultiply[4] = {1, 1, 1, 1};
  float colourAdd[4] = {0, 0, 0, 0};
  float xorigin = 0, yorigin = 0, gain = 1, pitch = 1, falloff = 0, width = 0, height = 0;
  float imageindex = 0, imagespeed = 1;
  float integratedImagePosition = 0;
  int32_t assetIndex = 0;
  int32_t assetIndex2 = 0;
  CSequence* playedSequence = nullptr;  // the sub-sequence a sequence track plays
  TrackEvalNode* nextSibling = nullptr;
  TrackEvalNode* parentNode = nullptr;
  TrackEvalNode* firstChildNode = nullptr;
};

// The context one update evaluates in.
struct CSequenceEvalContext {
  CLayerSequenceElement* element;
  float layerX, layerY;
  CSequenceInstance* instance;
};

// Evaluates one track list at `head` into the node slot.
void SequenceInstance_EvaluateTracks(const CSequenceEvalContext& ctx, CSequence* sequence, TrackEvalNode** slot,
                                     QZObjectBase* parentObject, float matrix[16], CSequenceBaseTrack* parentTrack,
                                     CSequenceBaseTrack* first, float head, float previous, float direction,
                                     bool force);
// The parameter sub-tracks of t at head into the node's values.
void CSequenceBaseTrack_EvaluateParameterTracks(CSequenceBaseTrack* t, float head, float length, TrackEvalNode* v,
                                                uint32_t mask);
// matrix := matrix x translate(-origin) x scale x rotate x translate(pos).
void Matrix_BuildTrackTransform(float matrix[16], float posx, float posy, float scalex, float scaley, float rotation,
                                float xorigin, float yorigin);
void Matrix_BuildTranslation(float out[16], float x, float y);
