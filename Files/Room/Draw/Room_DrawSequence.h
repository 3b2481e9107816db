// Drawing a sequence layer element: the tree of evaluated track nodes its
// instance holds, track by track under the element's transform. Graphic
// tracks draw a sprite frame, instance tracks the instances the sequence
// drives (in room space), sequence tracks a nested sequence at its own local
// head, and clip-mask tracks their subject only where their mask drew,
// through the stencil buffer.
#pragma once

#include <cstdint>

#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"

class CSequence;
class CSequenceBaseTrack;
class CSequenceInstance;
class TrackEvalNode;
struct CLayerSequenceElement;
struct CRoomLayer;

// What every track routine of one element's drawing reads.
struct CSequenceDrawContext {
  const GRIntRect* rect;
  const CRoomLayer* layer;
  const CLayerSequenceElement* element;
  CSequenceInstance* instance;
};

// Nothing when the element's instance or its sequence is gone.
void Layer_DrawSequence(const GRIntRect& rect, const CRoomLayer* layer, const CLayerSequenceElement* element);
// A sequence's tracks with their nodes; a top-level sequence (not nested)
// moves by its origin first.
void Sequence_DrawTracks(const CSequenceDrawContext& ctx, TrackEvalNode* nodes, float head, float previous,
                         float direction, const CSequence* sequence, bool nested);
// One track list against its node list. Value tracks and disabled tracks
// have no node; an invisible track has one but draws nothing. A node is
// taken only for the track it was made for.
void SequenceTracks_Draw(const CSequenceDrawContext& ctx, TrackEvalNode* nodes, float head, float previous,
                         float direction, CSequenceBaseTrack* first, const CSequence* sequence);

// The clip-mask levels open now (0 outside any clip mask).
int32_t SequenceClipMask_Depth();
