// Grid operations over many cells: rectangles (x outer, y inner, both
// ascending, clipped to the grid), disks (the cells of the bounding square
// whose centre distance is within the radius) and one grid's rectangle onto
// another's.
#include <cmath>

#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Compare.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/DS/DS_GCProxy.h"
#include "Files/DS/DS_Grid.h"
#include "Files/DS/DS_Registry.h"

namespace {
// Coordinates are 64-bit so that sums and differences of int32 corners, sizes and offsets cannot
// overflow. An empty range is the normal way to say that nothing is visited.
struct Range {
  int64_t x0, x1, y0, y1;  // inclusive; empty when x0 > x1 or y0 > y1
};

int64_t Min(int64_t a, int64_t b) { return a < b ? a : b; }
int64_t Max(int64_t a, int64_t b) { return a > b ? a : b; }

// Sorts the corners, then clips them. In a grid 10 wide, x1 = 12 and x2 = -3 give columns 0 to 9,
// while 12 and 15 give 12 to 9, which is empty. A grid without cells gets an empty range whatever
// width and height it still records.
Range RectRange(const CDS_Grid& g, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!g.m_cells) return {0, -1, 0, -1};
  return {Max(Min(x1, x2), 0), Min(int64_t(g.m_width) - 1, Max(x1, x2)), Max(Min(y1, y2), 0),
          Min(int64_t(g.m_height) - 1, Max(y1, y2))};
}

// The bounding square of a disk, clipped; NaN and huge values clip too.
int64_t ClipLow(double v) { return v > 0 ? (v < 2147483647.0 ? int64_t(std::floor(v)) : 2147483647) : 0; }
// The test is written so that NaN fails it and yields the last index. For size 10, 3.2 gives 4, 50
// gives 9, and -5 gives -1, which empties the range.
int64_t ClipHigh(double v, int32_t size) {
  double last = double(size) - 1;
  return v < last ? (v > -1.0 ? int64_t(std::ceil(v)) : -1) : int64_t(last);
}

// Rounding goes outward so that no cell of the disk is lost, and InDisk then trims the corners.
// With xm = 4.5 and r = 1.2 the columns are 3 to 6, of which 3 and 6 lie 1.5 away and drop out.
Range DiskRange(const CDS_Grid& g, double xm, double ym, double r) {
  if (!g.m_cells) return {0, -1, 0, -1};
  return {ClipLow(xm - r), ClipHigh(xm + r, g.m_width), ClipLow(ym - r), ClipHigh(ym + r, g.m_height)};
}

// Measures to the cell's integer coordinates, and the edge counts as inside: around (2, 2) with r
// = 1, (3, 2) is in and (3, 3) is out. A NaN centre or radius makes the comparison false, so
// nothing is visited.
bool InDisk(int64_t x, int64_t y, double xm, double ym, double r) {
  double dx = double(x) - xm, dy = double(y) - ym;
  return dy * dy + dx * dx <= r * r;
}

// Calls visit(x, y) for every cell of the rectangle; visit answers false to stop.
template <typename Visit>
void ForRect(const Range& r, Visit visit) {
  for (int64_t x = r.x0; x <= r.x1; ++x)
    for (int64_t y = r.y0; y <= r.y1; ++y)
      if (!visit(int32_t(x), int32_t(y))) return;
}

template <typename Visit>
void ForDisk(const CDS_Grid& g, double xm, double ym, double r, Visit visit) {
  // A cell outside the circle must answer true, because false would end the whole walk rather than
  // skip the cell.
  ForRect(DiskRange(g, xm, ym, r), [&](int32_t x, int32_t y) { return InDisk(x, y, xm, ym, r) ? visit(x, y) : true; });
}

// The extreme over the cells a walker visits.
template <typename Walk>
void Extreme(const CDS_Grid& g, bool maximum, RValue* out, const char* warning, Walk walk) {
  // Points into the grid's own cells, so the walk must not change or resize the grid.
  const RValue* best = nullptr;
  bool mixed = false;
  const bool checks = DSGrid_ChecksOn();
  walk([&](int32_t x, int32_t y) {
    const RValue* cell = g.Cell(x, y);
    if (!best) {
      best = cell;
      return true;
    }
    // Comparing with the current best is enough to notice a mix: until the first cell of the other
    // sort arrives, best is still of the first sort.
    if (checks && (cell->kind == RVK_STRING) != (best->kind == RVK_STRING)) mixed = true;
    // On a tie the earlier cell stays. For a maximum over 3, 7, 7 the first 7 replaces 3, and the
    // second compares equal and is passed over.
    int order = RValue_Compare(best, cell, g_DSPrecision, false);
    if (maximum ? order < 0 : order > 0) best = cell;
    return true;
  });
  if (mixed && warning) g_OutputConsole->Write(warning);
  if (best) RValue_Assign(out, best);
}

// Cells that are not RVK_REAL count in neither the sum nor the divisor: 2, "a", 4 gives 6 / 2 = 3.
// With no real cell the answer is 0 instead of a division by zero. The rectangle is ignored for a
// disk, and the centre and radius for a rectangle.
double MeanOfReals(const CDS_Grid& g, bool disk, const Range& rect, double xm, double ym, double r) {
  double sum = 0;
  int64_t n = 0;
  auto add = [&](int32_t x, int32_t y) {
    const RValue* cell = g.Cell(x, y);
    if (cell->kind == RVK_REAL) {
      sum += cell->real;
      ++n;
    }
    return true;
  };
  if (disk)
    ForDisk(g, xm, ym, r, add);
  else
    ForRect(rect, add);
  return n ? sum / double(n) : 0.0;
}
}  // namespace

void CDS_Grid::ApplyRegion(DSGridOp op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) {
  ForRect(RectRange(*this, x1, y1, x2, y2), [&](int32_t x, int32_t y) {
    Apply(op, x, y, value);
    return true;
  });
}

void CDS_Grid::ApplyDisk(DSGridOp op, double xm, double ym, double r, const RValue* value) {
  ForDisk(*this, xm, ym, r, [&](int32_t x, int32_t y) {
    Apply(op, x, y, value);
    return true;
  });
}

void CDS_Grid::ApplyGridRegion(DSGridOp op, const CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                               int32_t xpos, int32_t ypos) {
  // The source rectangle is clipped to the source first, and its first remaining column and row
  // then land at the target position.
  int64_t sx0 = Max(Min(x1, x2), 0), sx1 = Min(int64_t(source->m_width) - 1, Max(x1, x2));
  int64_t sy0 = Max(Min(y1, y2), 0), sy1 = Min(int64_t(source->m_height) - 1, Max(y1, y2));
  int64_t dx0 = Max(xpos, 0), dy0 = Max(ypos, 0);
  // A negative target position skips that many source cells: columns 0 to 4 at xpos = -2 become
  // source columns 2 to 4, landing on 0 to 2.
  if (xpos < 0) sx0 -= xpos;
  if (ypos < 0) sy0 -= ypos;
  // Cuts what would pass the far edge. Source columns 0 to 4 at xpos 8 in a grid 10 wide reach 12,
  // so sx1 becomes 0 + 10 - 8 - 1 = 1 and only columns 8 and 9 are written.
  if (dx0 + (sx1 - sx0) > int64_t(m_width) - 1) sx1 = sx0 + m_width - dx0 - 1;
  if (dy0 + (sy1 - sy0) > int64_t(m_height) - 1) sy1 = sy0 + m_height - dy0 - 1;
  if (!m_proxy && source->m_proxy) DSProxy_Ensure(&m_proxy, DS_KIND_GRID, this);
  // Read every cell before it is overwritten when a grid meets itself.
  const bool xDown = sx0 < dx0, yDown = sy0 < dy0;
  for (int64_t i = 0; i <= sx1 - sx0; ++i) {
    // Moving columns 0 to 3 onto 1 to 4 starts with 3 onto 4; going upward would overwrite column
    // 1 before it was read. The row direction matters when the columns coincide.
    int64_t sx = xDown ? sx1 - i : sx0 + i;
    for (int64_t j = 0; j <= sy1 - sy0; ++j) {
      int64_t sy = yDown ? sy1 - j : sy0 + j;
      int64_t dx = sx - sx0 + dx0, dy = sy - sy0 + dy0;
      // Inside also fails for a grid that has no cells, which the clipping above does not test.
      if (!source->Inside(sx, sy) || !Inside(dx, dy)) continue;
      Apply(op, int32_t(dx), int32_t(dy), source->Cell(int32_t(sx), int32_t(sy)));
    }
  }
}

double CDS_Grid::RegionSum(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
  double sum = 0;
  ForRect(RectRange(*this, x1, y1, x2, y2), [&](int32_t x, int32_t y) {
    // Every visited cell goes through Arg_GetReal whatever its kind, while DiskSum and both means
    // take only RVK_REAL cells.
    sum += Arg_GetReal(Cell(x, y), 0);
    return true;
  });
  return sum;
}

double CDS_Grid::RegionMean(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
  return MeanOfReals(*this, false, RectRange(*this, x1, y1, x2, y2), 0, 0, 0);
}

double CDS_Grid::DiskSum(double xm, double ym, double r) const {
  double sum = 0;
  ForDisk(*this, xm, ym, r, [&](int32_t x, int32_t y) {
    if (Cell(x, y)->kind == RVK_REAL) sum += Cell(x, y)->real;
    return true;
  });
  return sum;
}

double CDS_Grid::DiskMean(double xm, double ym, double r) const { return MeanOfReals(*this, true, {}, xm, ym, r); }

void CDS_Grid::RegionExtreme(bool maximum, int32_t x1, int32_t y1, int32_t x2, int32_t y2, RValue* out,
                             const char* warning) const {
  Range range = RectRange(*this, x1, y1, x2, y2);
  Extreme(*this, maximum, out, warning, [&](auto visit) { ForRect(range, visit); });
}

void CDS_Grid::DiskExtreme(bool maximum, double xm, double ym, double r, RValue* out, const char* warning) const {
  Extreme(*this, maximum, out, warning, [&](auto visit) { ForDisk(*this, xm, ym, r, visit); });
}

bool CDS_Grid::RegionFind(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value,
                          DSGridCell* found) const {
  bool hit = false;
  ForRect(RectRange(*this, x1, y1, x2, y2), [&](int32_t x, int32_t y) {
    // Columns are walked first, so a match at (0, 5) wins over one at (1, 0). Without a match
    // found is left unwritten.
    if (RValue_Compare(Cell(x, y), value, g_DSPrecision, false) != 0) return true;
    *found = {x, y};
    hit = true;
    return false;
  });
  return hit;
}

bool CDS_Grid::DiskFind(double xm, double ym, double r, const RValue* value, DSGridCell* found) const {
  bool hit = false;
  ForDisk(*this, xm, ym, r, [&](int32_t x, int32_t y) {
    // The first match follows the same column order, so it need not be the one nearest the centre.
    if (RValue_Compare(Cell(x, y), value, g_DSPrecision, false) != 0) return true;
    *found = {x, y};
    hit = true;
    return false;
  });
  return hit;
}
