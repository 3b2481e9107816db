// Animation curves: named sets of channels, each a function of x in 0..1
// given by points and drawn as straight lines, a centripetal Catmull-Rom
// spline or cubic Bezier segments. A channel samples its points into a
// cache, rebuilt when a point changed (change stamps); evaluation
// interpolates linearly between cached samples.
//
// The curve table holds every curve of the ACRV chunk, every curve a
// script makes and every curve a track owns; a key's embedded curve is not
// in it. Listed curves are collector roots.
//
// ACRV: u32 unread, u32 N, N file offsets of curve records. A curve: u32
// name offset, u32 unread, u32 C, C channel records. A channel: u32 name
// offset, u32 type, u32 iterations, u32 P, P points of six f32 (x, value,
// in-handle x and y, out-handle x and y). An embedded curve (in sequence
// data): u32 unread, u32 C, then the channels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Files/Sequence/Sequence_Base.h"

class CSequenceParameterTrack;

struct CCurveSample {
  float x;
  float y;
};

class CCurvePoint final : public CSequenceBaseClass {
 public:
  CCurvePoint();
  float posx = 0;
  float value = 0;
  float handles[4] = {};  // in x, in y, out x, out y
};

enum AnimCurveType : int32_t { ANIMCURVE_LINEAR = 0, ANIMCURVE_CATMULLROM = 1, ANIMCURVE_BEZIER = 2 };

class CAnimCurveChannel final : public CSequenceBaseClass {
 public:
  CAnimCurveChannel();
  ~CAnimCurveChannel() override;
  bool Mark(uint32_t* bitmap, int bits) override;
  void CollectChildChanges() override;

  // The value at x (limited to 0..1); 0 without samples.
  float Evaluate(float x);
  void BuildSamples();
  bool PointsChanged();
  // Takes over an array of points (the previous array is freed).
  void SetPoints(CCurvePoint** array, int32_t n);

  char* name = nullptr;  // owned
  int32_t curveType = ANIMCURVE_LINEAR;
  int32_t iterations = 16;
  int32_t pointCount = 0;
  CCurvePoint** points = nullptr;
  int32_t sampleCount = 0;
  int32_t sampleCapacity = 0;
  CCurveSample* samples = nullptr;

 private:
  void Append(float x, float y);
  void BuildBezierSamples();
  void BuildCatmullRomSamples();
  // Samples a build would make, refused above 2^24.
  bool SampleBudget(int64_t n);
};

class CAnimCurve final : public CSequenceBaseClass {
 public:
  CAnimCurve();
  ~CAnimCurve() override;
  bool Mark(uint32_t* bitmap, int bits) override;
  void Free(bool keepMap) override;
  void PreFree() override;
  void CollectChildChanges() override;

  // Appends channel j's samples to the track's channel c as (span x + start, scale y).
  void AppendChannelSamples(CSequenceParameterTrack* track, int32_t j, int32_t c, float start, float span,
                            float scale);
  void SetChannels(CAnimCurveChannel** array, int32_t n);

  int32_t index = -1;
  char* name = nullptr;  // owned
  int32_t channelCount = 0;
  CAnimCurveChannel** channels = nullptr;
  uint8_t fromGameData = 0;
};

// The chunk reader: false (the file refused) when a record, text or count
// does not lie inside the file.
bool AnimCurve_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);
// Reads an embedded curve at *cursor (moved past it); null when it does not
// lie inside the image. `enter` lists the curve in the table.
CAnimCurve* AnimCurve_ReadEmbedded(uint64_t* cursor, const uint8_t* image, size_t imageSize, bool enter);

CAnimCurve* AnimCurve_Create();
// Unlists the curve; deleted at once only while the collector is off and
// nothing can hold it.
void AnimCurve_Destroy(CAnimCurve* curve);
// Takes a listed curve out of the table (slot cleared, no longer a root).
void AnimCurve_Unlist(CAnimCurve* curve);
CAnimCurve* AnimCurve_Get(int32_t index);
bool AnimCurve_Exists(const QZObjectBase* object);
bool AnimCurve_ExistsIndex(int32_t index);
int32_t AnimCurve_FindIndexByName(const char* name);
const char* AnimCurve_GetName(int32_t index);
int32_t AnimCurve_Count();
int32_t AnimCurve_Capacity();
void AnimCurve_FreeAll();
