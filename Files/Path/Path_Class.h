// A path: control points with a speed factor each, followed by straight
// lines or turned into a smooth curve, open or closed. From the control
// points the path computes a dense list of points with running lengths, so
// that any fraction of the way (0 the start, 1 the end) maps to a position
// and a speed by linear interpolation.
//
// Every change of the control points, the kind, the closed flag or the
// precision makes the computed points stale; they are rebuilt (Compute) the
// next time something reads them (lengths, positions, drawing), with the
// same result as a rebuild after every change. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

// A control point; speed is a percentage (100 = normal).
struct CPathPoint {
  float x, y;
  float speed;
};

// A computed point with its running length from the first one.
struct CPathComputedPoint {
  float x, y;
  float speed;
  float length;
};

inline constexpr int32_t PATH_KIND_STRAIGHT = 0;
inline constexpr int32_t PATH_KIND_SMOOTH = 1;
inline constexpr int32_t PATH_MAX_PRECISION = 8;
// The deepest a curve piece is split, whatever precision a path record
// holds: each level may double the computed points.
inline constexpr int32_t PATH_MAX_SUBDIVISION = 16;
// The speed of the points the planners put in the paths they make.
inline constexpr float PATH_PLANNED_POINT_SPEED = 100;
// The bytes of a path record before its control points, and of each point.
inline constexpr uint32_t PATH_RECORD_HEAD_SIZE = 20;
inline constexpr uint32_t PATH_RECORD_POINT_SIZE = 12;

class CMotionPath {
 public:
  // No points, straight, closed, precision 4.
  CMotionPath() = default;
  ~CMotionPath();
  CMotionPath(const CMotionPath&) = delete;
  CMotionPath& operator=(const CMotionPath&) = delete;

  // --- control points (indices out of range are ignored) ---
  // Appends; the new point's index.
  int32_t AddPoint(float x, float y, float speed);
  // For 0 <= n <= count: the points from n move up by one.
  void InsertPoint(int32_t n, float x, float y, float speed);
  void ChangePoint(int32_t n, float x, float y, float speed);
  void DeletePoint(int32_t n);
  // Frees both point arrays; the length becomes 0.
  void ClearPoints();
  // Appends copies of the other path's control points (nothing for null or
  // an empty path; its kind, closed flag and precision are not taken). The
  // points are copied before the first one is added, so a path may be
  // appended to itself.
  void Append(const CMotionPath* other);
  // The other's kind, closed flag, precision and a copy of its points.
  void Assign(const CMotionPath* other);
  // From a path record at `record` of the file image: false (the path
  // unchanged) when the record or its points do not lie inside the image.
  // The kind and the precision are kept as stored.
  bool LoadFromChunk(const uint8_t* image, size_t imageSize, uint64_t record);

  // --- transforms about the centre of the control points' box ---
  void Shift(float dx, float dy);
  void Flip();    // y mirrored about the centre
  void Mirror();  // x mirrored about the centre
  // Degrees; a positive angle turns the points anticlockwise on the screen.
  void Rotate(float degrees);
  void Rescale(float xscale, float yscale);
  // With two or more points, their order reversed.
  void Reverse();

  // --- settings ---
  // 0 or 1 (compared unsigned); anything else is straight.
  void SetKind(int32_t kind);
  void SetClosed(bool closed);
  // Clamped into 0..8.
  void SetPrecision(int32_t precision);
  int32_t GetKind() const { return m_kind; }
  bool GetClosed() const { return m_closed != 0; }
  int32_t GetPrecision() const { return m_precision; }
  int32_t GetNumber() const { return m_controlCount; }
  // Control point n; outside 0..count-1 the shared point {0, 0, 1}.
  const CPathPoint& GetPoint(int32_t n) const;

  // --- the computed points ---
  // Rebuilds the computed points and their running lengths now.
  void Compute() const;
  float GetLength() const;
  int32_t GetComputedCount() const;
  const CPathComputedPoint* GetComputedPoints() const;
  // x, y and speed at fraction t (clamped into 0..1): (0, 0) at speed 100
  // without computed points.
  void GetPosition(float t, float* x, float* y, float* speed) const;
  float GetSpeedAt(float t) const;
  // A line strip in the draw colour at the draw depth: starting at (x, y)
  // or, when absolute, with the path's own coordinates offset by (x, y).
  void Draw(float x, float y, bool absolute) const;

  // Frees the path (null is ignored).
  static void Free(CMotionPath* path);

 private:
  void Changed() { m_stale = true; }
  void Fresh() const {
    if (m_stale) Compute();
  }
  void ComputeStraight() const;
  void ComputeSmooth() const;
  void Subdivide(int32_t depth, const CPathPoint& start, const CPathPoint& control, const CPathPoint& end) const;
  void AddComputed(const CPathPoint& point) const;
  void ComputeLengths() const;
  void InsertPoints(int32_t n, const CPathPoint* points, int32_t count);
  // Shift(-cx, -cy), change(point) for every point, Shift(cx, cy).
  template <typename Change>
  void AboutCentre(Change change);

  int32_t m_controlCapacity = 0;
  CPathPoint* m_control = nullptr;
  mutable int32_t m_computedCapacity = 0;
  mutable CPathComputedPoint* m_computed = nullptr;
  int32_t m_controlCount = 0;
  int32_t m_kind = PATH_KIND_STRAIGHT;
  uint8_t m_closed = 1;
  int32_t m_precision = 4;
  mutable int32_t m_computedCount = 0;
  mutable float m_length = 0;
  mutable bool m_stale = false;
};

// The instance-facing reads of a path.
float Path_GetLength(const CMotionPath* path);
void Path_GetPosition(const CMotionPath* path, float t, float* x, float* y, float* speed);
float Path_GetX(const CMotionPath* path, float t);
float Path_GetY(const CMotionPath* path, float t);
