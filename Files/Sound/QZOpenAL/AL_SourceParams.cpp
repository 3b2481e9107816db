// Source parameters: the setters with their accepted ranges and the getters.
#include <cmath>

#include "Files/Sound/QZOpenAL/AL_Source.h"
#include "Files/Sound/QZOpenAL/QZOpenAL.h"

namespace {
// NaN fails the comparisons here and in NonNegative, so it is refused wherever these guard a
// value.
bool InRange(float v, float lo, float hi) { return v >= lo && v <= hi; }
bool NonNegative(float v) { return v >= 0.0f; }

// Stores value into *field when accepted; otherwise records AL_INVALID_VALUE.
void SetChecked(float* field, float value, bool ok) {
  // A refused value leaves the field as it was.
  if (ok) {
    *field = value;
  } else {
    AL_SetError(AL_INVALID_VALUE);
  }
}

// Stores the offset in frames, rounded down: 0.5 seconds with a 44100 Hz buffer becomes 22050.
// Negative values and NaN are refused.
void SetOffset(ALsource* s, float value, bool seconds) {
  if (!NonNegative(value)) {
    AL_SetError(AL_INVALID_VALUE);
    return;
  }
  double frames = value;
  if (seconds) {
    if (!s->current) return;  // no rate without a buffer
    frames = double(value) * s->current->frequency;
  }
  // Converting a double too large for uint32_t is undefined in C++, so such values are held at the
  // largest one.
  s->offset = frames >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(frames);
}

void SetFloat(ALsource* s, int32_t param, float v) {
  switch (param) {
    case AL_CONE_INNER_ANGLE: SetChecked(&s->coneInnerAngle, v, InRange(v, 0, 360)); break;
    case AL_CONE_OUTER_ANGLE: SetChecked(&s->coneOuterAngle, v, InRange(v, 0, 360)); break;
    // The range check looks at the value as given, and the floor applies to what is stored: 0 is
    // accepted as 0.001, while -1 is refused.
    case AL_PITCH: SetChecked(&s->pitch, v < 0.001f ? 0.001f : v, NonNegative(v)); break;
    // Gains above 1 are accepted here, unlike for the minimum and maximum gain.
    case AL_GAIN: SetChecked(&s->gain, v, NonNegative(v)); break;
    case AL_MIN_GAIN: SetChecked(&s->minGain, v, InRange(v, 0, 1)); break;
    case AL_MAX_GAIN: SetChecked(&s->maxGain, v, InRange(v, 0, 1)); break;
    case AL_REFERENCE_DISTANCE: SetChecked(&s->referenceDistance, v, NonNegative(v)); break;
    case AL_ROLLOFF_FACTOR: SetChecked(&s->rolloffFactor, v, NonNegative(v)); break;
    case AL_CONE_OUTER_GAIN: SetChecked(&s->coneOuterGain, v, InRange(v, 0, 1)); break;
    case AL_MAX_DISTANCE: SetChecked(&s->maxDistance, v, NonNegative(v)); break;
    case AL_SEC_OFFSET: SetOffset(s, v, true); break;
    case AL_SAMPLE_OFFSET: SetOffset(s, v, false); break;
    // A byte offset is checked but not stored, and the getters answer 0 for it.
    case AL_BYTE_OFFSET:
      if (!NonNegative(v)) AL_SetError(AL_INVALID_VALUE);
      break;
    case AL_DOPPLER_FACTOR: SetChecked(&s->dopplerFactor, v, InRange(v, 0, 1)); break;
    default: AL_SetError(AL_INVALID_ENUM);
  }
}

void SetBuffer(ALCcontext* context, ALsource* s, int32_t id) {
  // The current buffer can be changed only on an initial or stopped source, so a playing or paused
  // one must be stopped first.
  if (s->state != AL_INITIAL && s->state != AL_STOPPED) {
    AL_SetError(AL_INVALID_VALUE);
    return;
  }
  // Id 0 takes the current buffer away, and so does an id that names none. The queue's links are
  // not touched.
  s->current = id ? AL_FindBuffer(context, uint32_t(id)) : nullptr;
  s->offset = 0;
  if (!s->current) s->buffersProcessed = 0;
}

void SetInt(ALCcontext* context, ALsource* s, int32_t param, int32_t v) {
  switch (param) {
    case AL_SOURCE_RELATIVE:
    case AL_LOOPING:
      // These two flags take exactly 0 or 1, while AL_BYPASS_SPATIAL below treats any value other
      // than 0 as set.
      if (v != 0 && v != 1) {
        AL_SetError(AL_INVALID_VALUE);
      } else {
        (param == AL_LOOPING ? s->looping : s->relative) = uint8_t(v);
      }
      break;
    case AL_BUFFER: SetBuffer(context, s, v); break;
    case AL_DISTANCE_MODEL: s->distanceModel = v; break;
    case AL_BYPASS_SPATIAL: s->bypassSpatial = v != 0; break;
    default: AL_SetError(AL_INVALID_ENUM);
  }
}

// The float parameters both getters read; false for any other.
bool GetFloat(const ALsource* s, int32_t param, float* out) {
  switch (param) {
    case AL_CONE_INNER_ANGLE: *out = s->coneInnerAngle; return true;
    case AL_CONE_OUTER_ANGLE: *out = s->coneOuterAngle; return true;
    case AL_REFERENCE_DISTANCE: *out = s->referenceDistance; return true;
    case AL_ROLLOFF_FACTOR: *out = s->rolloffFactor; return true;
    case AL_MAX_DISTANCE: *out = s->maxDistance; return true;
    case AL_SEC_OFFSET: *out = AL_GetSourceSecOffset(s); return true;
    case AL_SAMPLE_OFFSET: *out = float(AL_GetSourceSampleOffset(s)); return true;
    case AL_BYTE_OFFSET: *out = 0.0f; return true;
    case AL_DOPPLER_FACTOR: *out = s->dopplerFactor; return true;
    default: return false;
  }
}

// Drops the fraction, so -2.9 becomes -2, and holds values outside the integer range at its ends,
// where a plain cast would be undefined. A source's starting maxDistance therefore reads as
// INT32_MAX, and NaN reads as 0.
int32_t TruncToInt(float v) {
  if (!(v > -2147483648.0f)) return v != v ? 0 : INT32_MIN;
  if (v >= 2147483648.0f) return INT32_MAX;
  return int32_t(v);
}

// The getters' counterpart of AL_WithSource. It records AL_INVALID_NAME for an unknown source, and
// an op returning false means that the parameter is not known. A null out is turned away first, so
// op may write through it freely.
template <typename Op>
void WithSourceOut(uint32_t id, void* out, Op op) {
  ALCcontext* context = alcGetCurrentContext();
  if (!context) return;
  MutexLock lock(context->lock);
  if (!out) {
    AL_SetError(AL_INVALID_VALUE);
    return;
  }
  ALsource* s = AL_FindSource(context, id);
  if (!s) {
    AL_SetError(AL_INVALID_NAME);
    return;
  }
  if (!op(s)) AL_SetError(AL_INVALID_ENUM);
}
}  // namespace

void alSourcef(uint32_t id, int32_t param, float value) {
  AL_WithSource(id, [=](ALCcontext*, ALsource* s) { SetFloat(s, param, value); });
}

void alSourcei(uint32_t id, int32_t param, int32_t value) {
  AL_WithSource(id, [=](ALCcontext* context, ALsource* s) { SetInt(context, s, param, value); });
}

void alSource3f(uint32_t id, int32_t param, float x, float y, float z) {
  AL_WithSource(id, [=](ALCcontext*, ALsource* s) {
    // A null target marks a parameter that has no vector.
    float* target = param == AL_POSITION    ? s->position
                    : param == AL_DIRECTION ? s->direction
                    : param == AL_VELOCITY  ? s->velocity
                                            : nullptr;
    if (target) {
      AL_SetVector(target, x, y, z);
    } else {
      AL_SetError(AL_INVALID_ENUM);
    }
  });
}

void alGetSourcef(uint32_t id, int32_t param, float* value) {
  WithSourceOut(id, value, [=](const ALsource* s) {
    switch (param) {
      case AL_PITCH: *value = s->pitch; return true;
      // Reads appliedGain and not the gain field that alSourcef writes, so the answer can differ
      // from the value last set.
      case AL_GAIN: *value = s->appliedGain; return true;
      case AL_MIN_GAIN: *value = s->minGain; return true;
      case AL_MAX_GAIN: *value = s->maxGain; return true;
      case AL_CONE_OUTER_GAIN: *value = s->coneOuterGain; return true;
      default: return GetFloat(s, param, value);
    }
  });
}

void alGetSourcei(uint32_t id, int32_t param, int32_t* value) {
  WithSourceOut(id, value, [=](const ALsource* s) {
    switch (param) {
      case AL_SOURCE_RELATIVE: *value = s->relative; return true;
      case AL_LOOPING: *value = s->looping; return true;
      // Tells whether there is a current buffer and not which one: with buffer 7 set, this reads
      // 1.
      case AL_BUFFER: *value = s->current ? 1 : 0; return true;
      case AL_SOURCE_STATE: *value = s->state; return true;
      case AL_BUFFERS_QUEUED: *value = s->buffersQueued; return true;
      case AL_BUFFERS_PROCESSED: *value = s->buffersProcessed; return true;
      case AL_SOURCE_TYPE: *value = s->sourceType; return true;
      case AL_DISTANCE_MODEL: *value = s->distanceModel; return true;
      default: {
        float f = 0.0f;
        // AL_SAMPLE_OFFSET passes through here just to be recognised. Its value is then read again
        // as an integer, because a float cannot hold every whole number above 16777216: 16777217
        // would come back as 16777216.
        if (!GetFloat(s, param, &f)) return false;
        *value = param == AL_SAMPLE_OFFSET ? int32_t(AL_GetSourceSampleOffset(s)) : TruncToInt(f);
        return true;
      }
    }
  });
}
