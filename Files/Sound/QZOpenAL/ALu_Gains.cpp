// A source's gains: distance attenuation, cone, panning over the device's
// speakers and the doppler pitch factor, in the listener's frame of
// reference (x right, y up, z backwards).
#include <algorithm>
#include <cmath>

#include "Files/Sound/QZOpenAL/ALc_Device.h"
#include "Files/Sound/QZOpenAL/ALu.h"

namespace {
struct Vec {
  float x = 0, y = 0, z = 0;
};
Vec Make(const float* v) { return {v[0], v[1], v[2]}; }
float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Length(Vec a) { return std::sqrt(Dot(a, a)); }
// A vector of length 0 stays as it is.
Vec Normalise(Vec a) {
  const float l = Length(a);
  return l > 0.0f ? Vec{a.x / l, a.y / l, a.z / l} : a;
}
Vec InFrame(Vec v, Vec right, Vec up, Vec at) { return {Dot(right, v), Dot(up, v), -Dot(at, v)}; }

float Inverse(float dist, float ref, float roll) {
  const float denominator = ref + roll * (dist - ref);
  return ref > 0.0f && denominator > 0.0f ? ref / denominator : 1.0f;
}

float Attenuation(const ALsource* s, float dist) {
  const float ref = s->referenceDistance, max = s->maxDistance, roll = s->rolloffFactor;
  const int32_t model = s->distanceModel;
  const bool clamped = model == AL_INVERSE_DISTANCE_CLAMPED || model == AL_LINEAR_DISTANCE_CLAMPED ||
                       model == AL_EXPONENT_DISTANCE_CLAMPED;
  if (clamped) {
    if (ref > max) return 1.0f;
    dist = std::min(std::max(dist, ref), max);
  }
  switch (model) {
    case AL_INVERSE_DISTANCE:
    case AL_INVERSE_DISTANCE_CLAMPED:
      return Inverse(dist, ref, roll);
    case AL_LINEAR_DISTANCE:
    case AL_LINEAR_DISTANCE_CLAMPED:
      return max == ref ? 1.0f : 1.0f - roll * (std::min(dist, max) - ref) / (max - ref);
    case AL_EXPONENT_DISTANCE:
    case AL_EXPONENT_DISTANCE_CLAMPED:
      return dist > 0.0f && ref > 0.0f ? std::pow(dist / ref, -roll) : 1.0f;
    default:
      return 1.0f;
  }
}

// Equal inner and outer angles leave no transition zone: inside or on the
// edge is full gain.
float ConeFactor(const ALsource* s, Vec direction, Vec toListener) {
  const float l = Length(direction);
  const Vec d = l > 0.0f ? Vec{direction.x / l, direction.y / l, direction.z / l} : direction;
  const float cosine = std::min(std::max(Dot(d, toListener), -1.0f), 1.0f);
  const float angle = std::acos(cosine) * 57.2957795f;
  const float inner = s->coneInnerAngle, outer = s->coneOuterAngle;
  if (angle > outer) return s->coneOuterGain;
  if (angle >= inner && outer > inner) return 1.0f + (s->coneOuterGain - 1.0f) * (angle - inner) / (outer - inner);
  return 1.0f;
}

float Clamp(float v, float limit) {
  if (v >= limit) return limit - 1.0f;
  if (v <= -limit) return 1.0f - limit;
  return v;
}

float PitchFactor(const ALsource* s, const ALCcontext* c, Vec v, Vec lv, Vec toListener) {
  const float df = s->dopplerFactor * c->dopplerFactor;
  if (df == 0.0f) return 1.0f;
  const float ss = c->speedOfSound * c->dopplerVelocity;
  const float limit = ss / df;
  const float vs = Clamp(Dot(v, toListener), limit);
  const float vl = Clamp(Dot(lv, toListener), limit);
  return (ss - df * vl) / (ss - df * vs);
}

// A place that is no number (or an infinity, which divides into one), or an
// infinite gain, gives no finite gain or doppler factor: such a source is
// not heard and keeps its own pitch, so its samples stay defined and it
// still plays to its end.
void KeepDefined(float out[10]) {
  for (int i = 0; i < AL_MAX_CHANNELS; ++i)
    if (!std::isfinite(out[i])) out[i] = 0.0f;
  if (!std::isfinite(out[9])) out[9] = 1.0f;
}

int PanningRow(float x, float z) {
  const float s = std::fabs(x) + std::fabs(z);
  int r = s > 0.0f ? int(std::fabs(x) * 128.0f / s + 0.5f) : 0;
  if (-z < 0.0f) r = 256 - r;
  if (x < 0.0f) r = 512 - r;
  return ((r % AL_PANNING_ROWS) + AL_PANNING_ROWS) % AL_PANNING_ROWS;
}
}  // namespace

void AL_ComputeSourceGains(const ALsource* s, const ALCcontext* c, const ALCdevice_struct* d, float gain,
                           float out[10]) {
  Vec p = Make(s->position), dir = Make(s->direction), v = Make(s->velocity), lv;
  if (!s->relative) {
    const Vec at = Normalise(Make(c->listenerAt)), up = Normalise(Make(c->listenerUp));
    const Vec right = Normalise(Cross(at, up));
    const Vec lp = Make(c->listenerPosition);
    p = InFrame({p.x - lp.x, p.y - lp.y, p.z - lp.z}, right, up, at);
    dir = InFrame(dir, right, up, at);
    v = InFrame(v, right, up, at);
    lv = InFrame(Make(c->listenerVelocity), right, up, at);
  }
  const float dist = Length(p);
  const Vec toListener = Normalise({-p.x, -p.y, -p.z});
  float g = std::min(gain * Attenuation(s, dist) * ConeFactor(s, dir, toListener), s->maxGain);
  g = std::max(g, s->minGain) * c->listenerGain;
  const int channels = std::min<int>(d->channelCount, AL_MAX_CHANNELS);
  if (s->bypassSpatial) {
    out[9] = 1.0f;
    for (int i = 0; i < AL_MAX_CHANNELS; ++i) out[i] = i < channels ? g : 0.0f;
    KeepDefined(out);
    return;
  }
  out[9] = PitchFactor(s, c, v, lv, toListener);
  for (int i = 0; i < AL_MAX_CHANNELS; ++i) out[i] = 0.0f;
  const float m = std::max(dist, s->referenceDistance);
  const float x = m > 0.0f ? p.x / m : p.x, z = m > 0.0f ? p.z / m : p.z;
  const int row = PanningRow(x, z);
  const float dirGain = std::sqrt(x * x + z * z);
  const float ambient = channels > 0 ? (1.0f - dirGain) / std::sqrt(float(channels)) : 0.0f;
  for (int i = 0; i < channels; ++i) {
    const int ch = d->speakerOrder[i];
    if (ch < 0 || ch >= AL_MAX_CHANNELS) continue;
    out[i] = ch == AL_CH_LFE ? g : (dirGain * d->panningTable[row][ch] + ambient) * g;
  }
  KeepDefined(out);
}
