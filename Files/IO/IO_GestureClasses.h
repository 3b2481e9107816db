// The gesture recognisers and what they share: touch records (a pressed
// pointer device with its last samples), the gestures (one finger: unknown,
// tap, double tap, drag; two fingers: pinch, rotate), each advanced once a
// step by Process, and the events they queue for the step's dispatch.
// Positions are raw window pixels, or inches (pixels over the screen's
// DPI); times are microseconds of the runner's clock. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

struct TouchSample {
  int64_t time;
  int32_t rawX, rawY;
  float x, y;  // inches
};

// A pressed device from its press until one step after its release. The
// ring holds at most 63 samples; the oldest goes when it is full.
inline constexpr int32_t TOUCH_RING = 64;
struct TouchRecord {
  int32_t device;
  int32_t id;
  TouchSample first;
  TouchSample ring[TOUCH_RING];
  int32_t write = 0, read = 0;
  bool released = false;
  int64_t releaseTime = 0;

  void Add(const TouchSample& sample);
  bool Empty() const { return write == read; }
  // The latest sample, or null; the one before a given sample, or null.
  const TouchSample* Latest() const;
  const TouchSample* Before(const TouchSample* sample) const;
};

enum GestureKind : int32_t {
  GESTURE_UNKNOWN = 0,
  GESTURE_TAP = 1,
  GESTURE_DOUBLE_TAP = 2,
  GESTURE_DRAG = 3,
  GESTURE_PINCH = 4,
  GESTURE_ROTATE = 5,
};
inline constexpr int32_t GESTURE_NEW = -2, GESTURE_STARTED = 0, GESTURE_RUNNING = 1, GESTURE_PRESSED_AGAIN = 2,
                         GESTURE_FINISHED = -1;

class CGesture {
 public:
  explicit CGesture(int32_t kind);
  virtual ~CGesture() = default;
  virtual void Process(int64_t now) = 0;
  virtual bool UsesDevice(int32_t device) const = 0;
  virtual bool UsesTouch(int32_t touchId) const = 0;
  virtual int32_t TouchCount() const = 0;

  int32_t id;
  int32_t kind;
  std::vector<int32_t> instances;  // the receivers of the local events
  int32_t state = GESTURE_NEW;
  int64_t startTime = -1;
  int64_t lastProcessed = 0;
};

class CSingleFingerGesture : public CGesture {
 public:
  using CGesture::CGesture;
  bool UsesDevice(int32_t d) const override { return d == device; }
  bool UsesTouch(int32_t) const override { return false; }
  int32_t TouchCount() const override { return 1; }
  // While the touch is held: current, previous and step delta follow the
  // device, and the view under it is chosen once.
  virtual void UpdatePosition(int64_t now);
  // A new ds_map of a one-finger event (20 entries).
  virtual int32_t MakeEventMap(int32_t cx, int32_t cy, int32_t px, int32_t py, int64_t now);

  // A new gesture of this device: state 0, both times now, at (x, y).
  template <typename G>
  G* Spawn(int64_t now, int32_t x, int32_t y, int32_t startX, int32_t startY) const;
  bool Held() const;

  int32_t device = -1;
  int32_t view = -1;
  int32_t curX = 0, curY = 0, prevX = 0, prevY = 0, startX = 0, startY = 0, deltaX = 0, deltaY = 0;
};

class CGestureUnknown : public CSingleFingerGesture {
 public:
  CGestureUnknown() : CSingleFingerGesture(GESTURE_UNKNOWN) {}
  void Process(int64_t now) override;
};

class CGestureTap : public CSingleFingerGesture {
 public:
  CGestureTap() : CSingleFingerGesture(GESTURE_TAP) {}
  void Process(int64_t now) override;
  int32_t tapCount = 0;

 protected:
  explicit CGestureTap(int32_t kind) : CSingleFingerGesture(kind) {}
  // A tap event at a point with its map's "tapcount".
  void QueueTap(int64_t now, int32_t x, int32_t y, int32_t count);
  void ProcessCounting(int64_t now);
  void ProcessSingle(int64_t now);
};

class CGestureDoubleTap : public CGestureTap {
 public:
  CGestureDoubleTap() : CGestureTap(GESTURE_DOUBLE_TAP) {}
  void Process(int64_t now) override;
};

class CGestureDrag : public CSingleFingerGesture {
 public:
  CGestureDrag() : CSingleFingerGesture(GESTURE_DRAG) {}
  void Process(int64_t now) override;

 private:
  void Release(int64_t now);
};

// What pinch and rotate share: two touch records by id, their latest
// positions, and the view chosen at their start.
class CTwoFingerGesture : public CGesture {
 public:
  CTwoFingerGesture(int32_t kind, int32_t touch1, int32_t touch2) : CGesture(kind), touch1(touch1), touch2(touch2) {}
  bool UsesDevice(int32_t device) const override;
  bool UsesTouch(int32_t touchId) const override { return touchId == touch1 || touchId == touch2; }
  int32_t TouchCount() const override { return 2; }

  int32_t touch1, touch2;
  int32_t view = -1;

 protected:
  struct CFingers {
    const TouchRecord *r1, *r2;
    const TouchSample *s1, *s2;  // latest samples, or null
    bool ended;
    int32_t rawX1, rawY1, rawX2, rawY2;
  };
  CFingers Fingers() const;
  // A new ds_map: "gesture", the touches' devices and positions, the
  // centre under the given keys, then the two measures.
  int32_t MakeEventMap(const CFingers& f, const char* const centreKeys[6], float cx, float cy,
                       const char* measure1, double value1, const char* measure2, double value2) const;
};

class CGesturePinch : public CTwoFingerGesture {
 public:
  CGesturePinch(int32_t touch1, int32_t touch2) : CTwoFingerGesture(GESTURE_PINCH, touch1, touch2) {}
  void Process(int64_t now) override;
  float midX = 0, midY = 0;
  float startDistance = 0, previousDistance = 0;

 private:
  void QueueScales(int32_t subtype, const CFingers& f, double relative, double absolute);
};

class CGestureRotate : public CTwoFingerGesture {
 public:
  CGestureRotate(int32_t touch1, int32_t touch2) : CTwoFingerGesture(GESTURE_ROTATE, touch1, touch2) {}
  void Process(int64_t now) override;
  float pivotX = 0, pivotY = 0;
  float startAngle = 0, previousAngle = 0, totalAngle = 0;

 private:
  void QueueAngles(int32_t subtype, const CFingers& f, double relative, double absolute);
};

// The module's lists, for the recognisers.
std::vector<CGesture*>& Gesture_List();
std::vector<TouchRecord*>& Gesture_Touches();
TouchRecord* Gesture_FindTouch(int32_t id);
// Appended gestures are processed in the same pass when the walk reaches them.
void Gesture_Append(CGesture* gesture);
// Queues an event with a copy of the receivers.
void Gesture_Queue(int32_t subtype, int32_t map, const std::vector<int32_t>& instances);

// Touch records of the step: released ones go, held ones get a sample,
// newly held devices get a record.
void Gesture_UpdateTouches(int64_t now);
// New two-finger gestures from the touch records' movement.
void Gesture_DetectPinches(int64_t now);
void Gesture_DetectRotations(int64_t now);

// The angle of a vector in [0, 2 pi] (measured from +y), and a difference
// brought into (-pi, pi].
float Gesture_Angle(float x, float y);
float Gesture_Wrap(float difference);
inline constexpr float GESTURE_DEGREES = 57.2957763671875f;  // per radian
