// The path record's setters; the record is made by the first of them.
#include <algorithm>

#include "Files/Object/CInstance.h"

namespace {
// Limits a value to 0 through 1: 1.25 becomes 1 and -0.5 becomes 0.
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// The setters go through Path() and not pathRec, so they also work on an instance that has no
// record yet.
void CInstance::SetPathIndex(int32_t value) { Path()->pathIndex = value; }
// Only the two positions are clamped; the other fields are stored as given.
void CInstance::SetPathPosition(float value) { Path()->position = Clamp01(value); }
void CInstance::SetPathPositionPrevious(float value) { Path()->positionPrevious = Clamp01(value); }
void CInstance::SetPathSpeed(float value) { Path()->speed = value; }
void CInstance::SetPathScale(float value) { Path()->scale = value; }
void CInstance::SetPathOrientation(float value) { Path()->orientation = value; }
void CInstance::SetPathEndAction(int32_t value) { Path()->endAction = value; }
void CInstance::SetPathStartX(float value) { Path()->startX = value; }
void CInstance::SetPathStartY(float value) { Path()->startY = value; }
