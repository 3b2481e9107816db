// Paths on their own: the computed points of straight and smooth paths,
// closed and open, the running lengths and the position at a fraction,
// the edits with their index rules, the settings' bounds and the
// transforms about the centre of the control points.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Files/Path/Path_Class.h"

namespace {

struct Point {
  float x, y, speed;
};

std::unique_ptr<CMotionPath> MakePath(const std::vector<Point>& points, int32_t kind, bool closed,
                                      int32_t precision = 4) {
  auto path = std::make_unique<CMotionPath>();
  path->SetKind(kind);
  path->SetClosed(closed);
  path->SetPrecision(precision);
  for (const Point& p : points) path->AddPoint(p.x, p.y, p.speed);
  return path;
}

std::vector<Point> Computed(const CMotionPath& path) {
  std::vector<Point> out;
  const CPathComputedPoint* p = path.GetComputedPoints();
  for (int32_t i = 0; i < path.GetComputedCount(); ++i) out.push_back({p[i].x, p[i].y, p[i].speed});
  return out;
}

void ExpectPoints(const std::vector<Point>& got, const std::vector<Point>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].x, want[i].x) << i;
    EXPECT_EQ(got[i].y, want[i].y) << i;
    EXPECT_EQ(got[i].speed, want[i].speed) << i;
  }
}

Point At(const CMotionPath& path, float t) {
  Point p{};
  path.GetPosition(t, &p.x, &p.y, &p.speed);
  return p;
}

TEST(PathClass, ANewPathHasNoPointsAndStandsAtTheOriginAtFullSpeed) {
  CMotionPath path;
  EXPECT_EQ(path.GetNumber(), 0);
  EXPECT_EQ(path.GetLength(), 0);
  EXPECT_EQ(path.GetKind(), PATH_KIND_STRAIGHT);
  EXPECT_TRUE(path.GetClosed());
  EXPECT_EQ(path.GetPrecision(), 4);
  for (float t : {0.0f, 0.5f, 1.0f, -3.0f}) {
    const Point p = At(path, t);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.speed, 100);
  }
  const CPathPoint& none = path.GetPoint(-1);
  EXPECT_EQ(none.x, 0);
  EXPECT_EQ(none.y, 0);
  EXPECT_EQ(none.speed, 1) << "the shared point outside the list";
}

TEST(PathClass, StraightPathsInterpolatePositionAndSpeedAlongTheirLength) {
  const auto open = MakePath({{0, 0, 100}, {100, 0, 50}}, PATH_KIND_STRAIGHT, false);
  EXPECT_EQ(open->GetLength(), 100);
  const Point quarter = At(*open, 0.25f);
  EXPECT_EQ(quarter.x, 25);
  EXPECT_EQ(quarter.y, 0);
  EXPECT_EQ(quarter.speed, 87.5f);
  EXPECT_EQ(At(*open, 2).x, 100) << "fractions are clamped";

  const auto closed = MakePath({{0, 0, 100}, {100, 0, 50}}, PATH_KIND_STRAIGHT, true);
  EXPECT_EQ(closed->GetComputedCount(), 3) << "the first point again";
  EXPECT_EQ(closed->GetLength(), 200);
  EXPECT_EQ(At(*closed, 0.75f).x, 50);
  EXPECT_EQ(At(*closed, 1).x, 0);

  // Any kind but 1 is straight; SetKind keeps only 0 and 1.
  open->SetKind(5);
  EXPECT_EQ(open->GetKind(), PATH_KIND_STRAIGHT);
  open->SetKind(-1);
  EXPECT_EQ(open->GetKind(), PATH_KIND_STRAIGHT);
}

TEST(PathClass, SmoothPathsRoundTheirCornersByThePrecision) {
  const std::vector<Point> corner = {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}};
  ExpectPoints(Computed(*MakePath(corner, PATH_KIND_SMOOTH, false, 1)),
               {{0, 0, 100}, {87.5f, 12.5f, 100}, {100, 100, 100}});
  // One level deeper: each half of the corner curve is split once.
  ExpectPoints(Computed(*MakePath(corner, PATH_KIND_SMOOTH, false, 2)),
               {{0, 0, 100}, {71.875f, 3.125f, 100}, {87.5f, 12.5f, 100}, {96.875f, 28.125f, 100}, {100, 100, 100}});
  // Precision 0: an open path of any length runs from its first to its last point.
  ExpectPoints(Computed(*MakePath({{0, 0, 10}, {50, 50, 20}, {80, 0, 30}, {90, 90, 40}}, PATH_KIND_SMOOTH, false, 0)),
               {{0, 0, 10}, {90, 90, 40}});
  // One or two points: straight from the first to the last.
  ExpectPoints(Computed(*MakePath({{5, 5, 100}}, PATH_KIND_SMOOTH, false)), {{5, 5, 100}, {5, 5, 100}});
  // Speeds are smoothed like the coordinates.
  const auto speeds = MakePath({{0, 0, 0}, {100, 0, 100}, {100, 100, 200}}, PATH_KIND_SMOOTH, false, 1);
  EXPECT_EQ(Computed(*speeds)[1].speed, 100) << "(50 + 2 x 100 + 150) / 4";
  // Pieces whose control point lies within 4 pixels are not split.
  const auto small = MakePath({{0, 0, 100}, {4, 0, 100}, {4, 4, 100}}, PATH_KIND_SMOOTH, false, 8);
  EXPECT_EQ(small->GetComputedCount(), 3);
}

TEST(PathClass, ClosedSmoothPathsCurveEveryCornerAndCloseOnTheirFirstComputedPoint) {
  const auto square = MakePath({{0, 0, 100}, {100, 0, 100}, {100, 100, 100}, {0, 100, 100}}, PATH_KIND_SMOOTH,
                               true, 1);
  const std::vector<Point> points = Computed(*square);
  ASSERT_EQ(points.size(), 5u) << "one point per corner, then the first again";
  EXPECT_EQ(points[0].x, 87.5f);
  EXPECT_EQ(points[0].y, 12.5f);
  EXPECT_EQ(points[4].x, points[0].x);
  EXPECT_EQ(points[4].y, points[0].y);
  // Without corner points there is nothing to close: no points at all.
  const auto flat = MakePath({{0, 0, 100}, {100, 0, 100}, {100, 100, 100}}, PATH_KIND_SMOOTH, true, 0);
  EXPECT_EQ(flat->GetComputedCount(), 0);
  EXPECT_EQ(flat->GetLength(), 0);
  EXPECT_EQ(At(*flat, 0.5f).speed, 100);
}

// The position at a fraction is the spec'd walk along the running lengths;
// checked against that walk over a path of many uneven pieces.
TEST(PathClass, PositionsFollowTheRunningLengthsOfManyPoints) {
  std::vector<Point> zigzag;
  for (int i = 0; i < 40; ++i) zigzag.push_back({float(i * 7 % 23) * 9, float(i * 13 % 17) * 5, float(50 + i)});
  const auto path = MakePath(zigzag, PATH_KIND_SMOOTH, true, 6);
  const CPathComputedPoint* p = path->GetComputedPoints();
  const int32_t m = path->GetComputedCount();
  ASSERT_GT(m, 200);
  for (int step = 1; step < 1000; ++step) {
    const float t = float(step) / 1000;
    const float d = path->GetLength() * t;
    int32_t i = 0;
    while (i + 1 <= m - 2 && d >= p[i + 1].length) ++i;
    float x = p[i].x;
    const float span = p[i + 1].length - p[i].length;
    if (span != 0) x += (p[i + 1].x - p[i].x) * (d - p[i].length) / span;
    ASSERT_EQ(At(*path, t).x, x) << t;
  }
}

TEST(PathClass, RunningLengthsSumSingleStepsWithDoubleRoots) {
  const auto path = MakePath({{0, 0, 100}, {3, 4, 100}, {3, 4, 100}, {4, 5, 100}}, PATH_KIND_STRAIGHT, false);
  const CPathComputedPoint* p = path->GetComputedPoints();
  EXPECT_EQ(p[0].length, 0);
  EXPECT_EQ(p[1].length, 5);
  EXPECT_EQ(p[2].length, 5) << "a repeated point adds nothing";
  EXPECT_EQ(p[3].length, float(5.0 + std::sqrt(2.0)));
  EXPECT_NEAR(At(*path, 5 / path->GetLength()).x, 3, 1e-5) << "a piece of no length is stepped over";
}

TEST(PathClass, EditsKeepTheirIndicesInRange) {
  CMotionPath path;
  path.SetClosed(false);
  EXPECT_EQ(path.AddPoint(0, 0, 100), 0);
  EXPECT_EQ(path.AddPoint(10, 0, 100), 1);
  path.InsertPoint(2, 20, 0, 100);  // at the count: appends
  path.InsertPoint(4, 99, 99, 100);  // past it: nothing
  path.InsertPoint(-1, 99, 99, 100);
  path.InsertPoint(0, -10, 0, 50);
  ASSERT_EQ(path.GetNumber(), 4);
  EXPECT_EQ(path.GetPoint(0).x, -10);
  EXPECT_EQ(path.GetPoint(3).x, 20);
  EXPECT_EQ(path.GetLength(), 30);

  path.ChangePoint(3, 40, 0, 100);
  path.ChangePoint(4, 99, 99, 100);
  EXPECT_EQ(path.GetLength(), 50);
  path.DeletePoint(0);
  path.DeletePoint(3);
  EXPECT_EQ(path.GetNumber(), 3);
  EXPECT_EQ(path.GetLength(), 40);

  // Appending copies the points only; appending a path to itself doubles it.
  CMotionPath other;
  other.SetKind(PATH_KIND_SMOOTH);
  other.AddPoint(40, 10, 100);
  path.Append(&other);
  path.Append(nullptr);
  EXPECT_EQ(path.GetNumber(), 4);
  EXPECT_EQ(path.GetKind(), PATH_KIND_STRAIGHT);
  path.Append(&path);
  ASSERT_EQ(path.GetNumber(), 8);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(path.GetPoint(i + 4).x, path.GetPoint(i).x) << i;

  // Assigning takes the settings and the points; clearing empties both lists.
  other.Assign(&path);
  EXPECT_EQ(other.GetKind(), PATH_KIND_STRAIGHT);
  EXPECT_FALSE(other.GetClosed());
  EXPECT_EQ(other.GetNumber(), 8);
  other.ClearPoints();
  EXPECT_EQ(other.GetNumber(), 0);
  EXPECT_EQ(other.GetComputedCount(), 0);
  EXPECT_EQ(other.GetLength(), 0);
  EXPECT_EQ(path.GetNumber(), 8) << "the copy was its own";
}

TEST(PathClass, PrecisionIsBoundedAndReverseNeedsTwoPoints) {
  CMotionPath path;
  const struct {
    int32_t in, out;
  } kPrecisions[] = {{12, 8}, {-3, 0}, {0, 0}, {8, 8}, {5, 5}, {INT32_MIN, 0}};
  for (const auto& c : kPrecisions) {
    path.SetPrecision(c.in);
    EXPECT_EQ(path.GetPrecision(), c.out) << c.in;
  }
  path.AddPoint(1, 2, 3);
  path.Reverse();
  EXPECT_EQ(path.GetPoint(0).x, 1);
  path.AddPoint(4, 5, 6);
  path.Reverse();
  EXPECT_EQ(path.GetPoint(0).x, 4);
  EXPECT_EQ(path.GetPoint(1).speed, 3);
}

TEST(PathClass, TransformsTurnAboutTheCentreOfThePointsBox) {
  struct Case {
    const char* name;
    void (*apply)(CMotionPath*);
    std::vector<Point> before, after;
  } cases[] = {
      {"flip", [](CMotionPath* p) { p->Flip(); }, {{0, 0, 1}, {10, 20, 2}}, {{0, 20, 1}, {10, 0, 2}}},
      {"mirror", [](CMotionPath* p) { p->Mirror(); }, {{0, 0, 1}, {10, 20, 2}}, {{10, 0, 1}, {0, 20, 2}}},
      {"rescale", [](CMotionPath* p) { p->Rescale(2, -1); }, {{0, 0, 1}, {10, 20, 2}}, {{-5, 20, 1}, {15, 0, 2}}},
      {"shift", [](CMotionPath* p) { p->Shift(3, -4); }, {{0, 0, 1}}, {{3, -4, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = MakePath(c.before, PATH_KIND_STRAIGHT, false);
    c.apply(path.get());
    for (size_t i = 0; i < c.after.size(); ++i) {
      EXPECT_EQ(path->GetPoint(int32_t(i)).x, c.after[i].x) << i;
      EXPECT_EQ(path->GetPoint(int32_t(i)).y, c.after[i].y) << i;
      EXPECT_EQ(path->GetPoint(int32_t(i)).speed, c.after[i].speed) << i;
    }
  }
  // A quarter turn, anticlockwise on the screen (y down).
  const auto bar = MakePath({{0, 0, 100}, {10, 0, 100}}, PATH_KIND_STRAIGHT, false);
  bar->Rotate(90);
  EXPECT_NEAR(bar->GetPoint(0).x, 5, 1e-5);
  EXPECT_NEAR(bar->GetPoint(0).y, 5, 1e-5);
  EXPECT_NEAR(bar->GetPoint(1).x, 5, 1e-5);
  EXPECT_NEAR(bar->GetPoint(1).y, -5, 1e-5);
  EXPECT_NEAR(bar->GetLength(), 10, 1e-5) << "rebuilt";
  // Without points nothing changes.
  CMotionPath empty;
  empty.Rotate(45);
  empty.Flip();
  EXPECT_EQ(empty.GetNumber(), 0);
}

}  // namespace
