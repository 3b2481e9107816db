// The skeleton JSON reader: bones, slots, skins (the array form and the
// older object form) with region, mesh, bounding-box and clipping
// attachments, events, and animations with bone rotate, translate, scale
// and shear, slot attachment and colour, event and draw-order timelines.
// Every index, count and reference is checked; a bad one fails the read
// with a text naming it. What the runtime does not pose (constraints,
// deform and path timelines, other attachment kinds) is read past and
// named once in the notes.
#pragma once

#include <memory>
#include <string>

#include "Files/Animation/Skeleton_Data.h"

class CSkAtlas;

struct CSkJsonResult {
  std::unique_ptr<CSkSkeletonData> data;  // null when the read failed
  std::string error;
  std::string ignored;  // what was read past, comma-separated; empty when nothing
};

// Reads the text (length bytes, not necessarily terminated); attachments
// find their regions in the atlas (a missing region fails the read).
CSkJsonResult SkeletonJson_Read(const char* text, size_t length, const CSkAtlas* atlas);
