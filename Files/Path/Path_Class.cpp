// The control points of a path, its settings and its transforms.
#include "Files/Path/Path_Class.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Support/Support_Constants.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// Room for this many more points whenever the control array is full.
constexpr int32_t kControlGrowth = 5;

// What GetPoint answers for an index outside the path: position 0, 0 with speed 1. It has static
// storage, so the reference handed out stays valid.
const CPathPoint kNoPoint = {0, 0, 1};

// The bits are copied rather than the pointer cast, which keeps clear of alignment and aliasing
// rules.
float ReadF32(const uint8_t* p) {
  const uint32_t bits = Bytes_ReadU32(p);
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

}  // namespace

CMotionPath::~CMotionPath() {
  QZ_FREE(m_control);
  QZ_FREE(m_computed);
}

// Null is accepted, since delete ignores it.
void CMotionPath::Free(CMotionPath* path) { delete path; }

// Callers keep n within 0 .. m_controlCount. The points must not lie in m_control itself, as the
// reallocation may move that block before they are copied.
void CMotionPath::InsertPoints(int32_t n, const CPathPoint* points, int32_t count) {
  const int32_t total = m_controlCount + count;
  if (total > m_controlCapacity) {
    // The spare room is counted from the new total: the first point of an empty path gives room
    // for 6, and the seventh makes it 12.
    m_controlCapacity = total + kControlGrowth;
    m_control = static_cast<CPathPoint*>(QZ_REALLOC(m_control, sizeof(CPathPoint) * size_t(m_controlCapacity)));
  }
  // The tail moves up to open the gap, and source and destination can overlap, hence memmove. At n
  // == m_controlCount nothing moves.
  std::memmove(m_control + n + count, m_control + n, sizeof(CPathPoint) * size_t(m_controlCount - n));
  std::memcpy(m_control + n, points, sizeof(CPathPoint) * size_t(count));
  m_controlCount = total;
  Changed();
}

int32_t CMotionPath::AddPoint(float x, float y, float speed) {
  const int32_t n = m_controlCount;
  InsertPoint(n, x, y, speed);
  return n;
}

void CMotionPath::InsertPoint(int32_t n, float x, float y, float speed) {
  // Unlike in ChangePoint and DeletePoint, n == m_controlCount is valid here and appends, which
  // AddPoint relies on.
  if (n < 0 || n > m_controlCount) return;
  const CPathPoint point = {x, y, speed};
  InsertPoints(n, &point, 1);
}

void CMotionPath::ChangePoint(int32_t n, float x, float y, float speed) {
  if (n < 0 || n >= m_controlCount) return;
  m_control[n] = {x, y, speed};
  Changed();
}

void CMotionPath::DeletePoint(int32_t n) {
  if (n < 0 || n >= m_controlCount) return;
  // Closes the gap with the points after n (none when n is the last). The capacity stays for later
  // inserts.
  std::memmove(m_control + n, m_control + n + 1, sizeof(CPathPoint) * size_t(m_controlCount - n - 1));
  --m_controlCount;
  Changed();
}

void CMotionPath::ClearPoints() {
  QZ_FREE(m_control);
  QZ_FREE(m_computed);
  m_control = nullptr;
  m_computed = nullptr;
  m_controlCapacity = m_computedCapacity = 0;
  m_controlCount = m_computedCount = 0;
  m_length = 0;
  // An empty path's computed points and length were just set above, so nothing is left to
  // recompute. Kind, closed flag and precision are kept.
  m_stale = false;
}

// Takes only the control points; this path's own kind, closed flag and precision stay.
void CMotionPath::Append(const CMotionPath* other) {
  if (!other || other->m_controlCount == 0) return;
  // A copy first: appending a path to itself reallocates its own points.
  const std::vector<CPathPoint> points(other->m_control, other->m_control + other->m_controlCount);
  InsertPoints(m_controlCount, points.data(), static_cast<int32_t>(points.size()));
}

void CMotionPath::Assign(const CMotionPath* other) {
  // Assigning a path to itself must stop here, because the source points would be freed below
  // before being copied.
  if (!other || other == this) return;
  m_kind = other->m_kind;
  m_closed = other->m_closed;
  m_precision = other->m_precision;
  QZ_FREE(m_control);
  m_control = nullptr;
  // The capacity is exactly the count, so the next insert reallocates.
  m_controlCount = m_controlCapacity = other->m_controlCount;
  if (m_controlCount > 0) {
    m_control = static_cast<CPathPoint*>(QZ_ALLOC_NOZERO(sizeof(CPathPoint) * size_t(m_controlCount)));
    std::memcpy(m_control, other->m_control, sizeof(CPathPoint) * size_t(m_controlCount));
  }
  Changed();
}

// Both size checks come before any member is written, so a false return leaves the path as it was.
bool CMotionPath::LoadFromChunk(const uint8_t* image, size_t imageSize, uint64_t record) {
  if (!image || !Bytes_Fit(imageSize, record, PATH_RECORD_HEAD_SIZE)) return false;
  const uint8_t* r = image + record;
  const uint32_t count = Bytes_ReadU32(r + 16);
  const uint64_t points = record + PATH_RECORD_HEAD_SIZE;
  // The count must fit the signed member, and the product is taken in 64 bits so that a large
  // count cannot wrap round and pass.
  if (count > INT32_MAX || !Bytes_Fit(imageSize, points, uint64_t{count} * PATH_RECORD_POINT_SIZE)) return false;
  m_kind = static_cast<int32_t>(Bytes_ReadU32(r + 4));
  m_closed = Bytes_ReadU32(r + 8) != 0 ? 1 : 0;
  m_precision = static_cast<int32_t>(Bytes_ReadU32(r + 12));
  QZ_FREE(m_control);
  m_control = nullptr;
  m_controlCount = m_controlCapacity = static_cast<int32_t>(count);
  if (count > 0) m_control = static_cast<CPathPoint*>(QZ_ALLOC_NOZERO(sizeof(CPathPoint) * count));
  const uint8_t* p = r + PATH_RECORD_HEAD_SIZE;
  for (uint32_t i = 0; i < count; ++i, p += PATH_RECORD_POINT_SIZE)
    m_control[i] = {ReadF32(p), ReadF32(p + 4), ReadF32(p + 8)};
  Changed();
  return true;
}

// --- transforms ---

void CMotionPath::Shift(float dx, float dy) {
  for (int32_t i = 0; i < m_controlCount; ++i) {
    m_control[i].x += dx;
    m_control[i].y += dy;
  }
  Changed();
}

// Applies change with the centre of the control points' bounding box as origin. With x from 10 to
// 30 the centre is 20, so Mirror takes 10 to -10, then 10, then back to 30.
template <typename Change>
void CMotionPath::AboutCentre(Change change) {
  if (m_controlCount == 0) return;
  float minX = 1e8f, minY = 1e8f, maxX = -1e8f, maxY = -1e8f;
  for (int32_t i = 0; i < m_controlCount; ++i) {
    minX = std::min(minX, m_control[i].x);
    maxX = std::max(maxX, m_control[i].x);
    minY = std::min(minY, m_control[i].y);
    maxY = std::max(maxY, m_control[i].y);
  }
  const float cx = (maxX + minX) / 2, cy = (maxY + minY) / 2;
  Shift(-cx, -cy);
  for (int32_t i = 0; i < m_controlCount; ++i) change(m_control[i]);
  // This also calls Changed after the points have taken their new values, so the transforms need
  // no call of their own.
  Shift(cx, cy);
}

void CMotionPath::Flip() {
  AboutCentre([](CPathPoint& p) { p.y = -p.y; });
}

void CMotionPath::Mirror() {
  AboutCentre([](CPathPoint& p) { p.x = -p.x; });
}

// Positive angles turn counterclockwise where y grows downward: at 90 degrees an offset of (1, 0)
// becomes (0, -1).
void CMotionPath::Rotate(float degrees) {
  const float r = degrees * kPiF / 180.0f;
  const float s = float(std::sin(double(r))), c = float(std::cos(double(r)));
  AboutCentre([s, c](CPathPoint& p) {
    // Both old coordinates are kept, since the second assignment still needs the x that the first
    // overwrites.
    const float x = p.x, y = p.y;
    p.x = c * x + s * y;
    p.y = c * y - s * x;
  });
}

// A negative scale also mirrors that axis; 0 collapses it onto the centre.
void CMotionPath::Rescale(float xscale, float yscale) {
  AboutCentre([xscale, yscale](CPathPoint& p) {
    p.x *= xscale;
    p.y *= yscale;
  });
}

void CMotionPath::Reverse() {
  if (m_controlCount < 2) return;
  // Whole points are swapped, so each speed stays with its position.
  std::reverse(m_control, m_control + m_controlCount);
  Changed();
}

// --- settings ---

void CMotionPath::SetKind(int32_t kind) {
  // As unsigned, a negative kind becomes a huge number, so one comparison lets through just 0 and
  // 1.
  m_kind = static_cast<uint32_t>(kind) <= 1 ? kind : PATH_KIND_STRAIGHT;
  Changed();
}

void CMotionPath::SetClosed(bool closed) {
  m_closed = closed ? 1 : 0;
  Changed();
}

void CMotionPath::SetPrecision(int32_t precision) {
  m_precision = std::clamp(precision, 0, PATH_MAX_PRECISION);
  Changed();
}

// The reference may point into m_control, so it must not be held across an insert, a clear or
// anything else that replaces the array.
const CPathPoint& CMotionPath::GetPoint(int32_t n) const {
  return n >= 0 && n < m_controlCount ? m_control[n] : kNoPoint;
}
