/*
 * Insertion descends from the root by the branch that grows least; an overfull node splits in two,
 * and the split can travel up until a new root is put on top. Removal finds the entry through
 * overlapping branches, detaches nodes left with fewer than two entries and files their branches
 * again at the same level, so the leaves stay at level 0. The searches share one recursive walk
 * and differ in the rectangle test they hand it. Nodes come from a free list or the newest block.
 */
#include "Files/Room/Index/Room_RTreeCore.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// A remove detaches at most one node per level; no tree of int32 counts of
// entries is this high.
constexpr int kMaxDetached = 64;

// The node must hold at least one branch, as the cover starts from the first; a freshly allocated
// node has none.
CInstanceBox NodeCover(const CRTree::Node* node) {
  CInstanceBox cover = node->branches[0].box;
  for (int i = 1; i < node->count; ++i) cover = RTreeBox_Cover(cover, node->branches[i].box);
  return cover;
}

// The branch whose rectangle grows least to take the box; ties go to the
// smaller rectangle, then to the first.
int PickBranch(const CInstanceBox& box, const CRTree::Node* node) {
  int best = 0;
  float bestGrowth = 0, bestArea = 0;
  for (int i = 0; i < node->count; ++i) {
    const CInstanceBox& at = node->branches[i].box;
    const float area = RTreeBox_Area(at);
    const float growth = RTreeBox_Area(RTreeBox_Cover(box, at)) - area;
    if (i == 0 || growth < bestGrowth || (growth == bestGrowth && area < bestArea)) {
      best = i;
      bestGrowth = growth;
      bestArea = area;
    }
  }
  return best;
}

// The last branch fills the gap, so the order changes; a caller looping over the node has to stop
// or look at the same index again.
void Disconnect(CRTree::Node* node, int index) {
  node->branches[index] = node->branches[node->count - 1];
  --node->count;
}

// The quadratic split's partition of seven branches into two groups.
class CPartition {
 public:
  static constexpr int kTotal = CRTree::kMaxEntries + 1;
  // Seven less two: a group of five leaves exactly the two branches the other group needs as its
  // minimum.
  static constexpr int kMostPerGroup = kTotal - CRTree::kMinEntries;

  explicit CPartition(const CRTree::Branch* branches) : m_branches(branches) {
    for (int i = 0; i < kTotal; ++i) m_area[i] = RTreeBox_Area(branches[i].box);
  }

  void Run() {
    PickSeeds();
    while (m_count[0] + m_count[1] < kTotal && m_count[0] < kMostPerGroup && m_count[1] < kMostPerGroup) AssignNext();
    if (m_count[0] + m_count[1] == kTotal) return;
    // Reached when one group has five: the other takes what is left, whatever the growth. Counts
    // of 5 and 1 end as 5 and 2.
    const int rest = m_count[0] >= kMostPerGroup ? 1 : 0;
    for (int i = 0; i < kTotal; ++i)
      if (m_group[i] < 0) Assign(i, rest);
  }

  int GroupOf(int i) const { return m_group[i]; }

 private:
  // The pair whose cover wastes the most area.
  void PickSeeds() {
    int seed0 = 0, seed1 = 1;
    // Waste is negative when rectangles overlap enough, so the start must lie below that: two
    // equal rectangles of area 100 give 100 - 100 - 100 = -100.
    float worst = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < kTotal - 1; ++i)
      for (int j = i + 1; j < kTotal; ++j) {
        const float waste =
            RTreeBox_Area(RTreeBox_Cover(m_branches[i].box, m_branches[j].box)) - m_area[i] - m_area[j];
        if (waste > worst) {
          worst = waste;
          seed0 = i;
          seed1 = j;
        }
      }
    Assign(seed0, 0);
    Assign(seed1, 1);
  }

  // The unassigned branch whose growths differ most goes to the group that
  // grows less (equal growths: the smaller group, then the first); between
  // equal differences the one bound for the smaller group wins.
  void AssignNext() {
    int chosen = -1, chosenGroup = 0;
    // A difference is at least 0, so the first unassigned branch beats -1 and chosen is a valid
    // index as long as one branch is left.
    float biggest = -1;
    for (int i = 0; i < kTotal; ++i) {
      if (m_group[i] >= 0) continue;
      const float growth0 = RTreeBox_Area(RTreeBox_Cover(m_branches[i].box, m_cover[0])) - m_coverArea[0];
      const float growth1 = RTreeBox_Area(RTreeBox_Cover(m_branches[i].box, m_cover[1])) - m_coverArea[1];
      const int group = growth0 < growth1 ? 0 : growth1 < growth0 ? 1 : (m_count[1] < m_count[0] ? 1 : 0);
      const float difference = std::fabs(growth1 - growth0);
      if (difference > biggest || (difference == biggest && m_count[group] < m_count[chosenGroup])) {
        biggest = difference;
        chosen = i;
        chosenGroup = group;
      }
    }
    Assign(chosen, chosenGroup);
  }

  void Assign(int i, int group) {
    m_group[i] = group;
    // An empty group takes the branch's rectangle as it is; covering it with the zeroed m_cover
    // would pull the point (0, 0) into the group.
    m_cover[group] = m_count[group] == 0 ? m_branches[i].box : RTreeBox_Cover(m_cover[group], m_branches[i].box);
    m_coverArea[group] = RTreeBox_Area(m_cover[group]);
    ++m_count[group];
  }

  const CRTree::Branch* m_branches;
  float m_area[kTotal];
  int m_group[kTotal] = {-1, -1, -1, -1, -1, -1, -1};
  int m_count[2] = {0, 0};
  CInstanceBox m_cover[2] = {};
  float m_coverArea[2] = {0, 0};
};

}  // namespace

CInstanceBox RTreeBox_Cover(const CInstanceBox& a, const CInstanceBox& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

bool RTreeBox_Overlaps(const CInstanceBox& a, const CInstanceBox& b) {
  return a.right >= b.left && b.right >= a.left && a.bottom >= b.top && b.bottom >= a.top;
}

float RTreeBox_Area(const CInstanceBox& box) {
  // Widened before subtracting, since a box from -2,000,000,000 to 2,000,000,000 spans more than
  // int32_t holds. The maximum is inclusive but no 1 is added, so a box with left equal to right
  // has area 0.
  const float width = float(int64_t{box.right} - box.left);
  const float height = float(int64_t{box.bottom} - box.top);
  return width * height;
}

CRTree::CRTree() {
  m_root = AllocateNode();
  m_root->level = 0;
}

CRTree::~CRTree() {
  for (Node* block : m_blocks) delete[] block;
}

CRTree::Node* CRTree::AllocateNode() {
  Node* node;
  if (m_freeList) {
    node = m_freeList;
    m_freeList = node->branches[0].child;
  } else {
    if (m_nextInBlock == kBlockNodes) {
      m_blocks.push_back(new Node[kBlockNodes]);
      m_nextInBlock = 0;
    }
    node = &m_blocks.back()[m_nextInBlock++];
  }
  node->count = 0;
  node->level = -1;
  ++m_nodesInUse;
  return node;
}

void CRTree::ReleaseNode(Node* node) {
  node->count = 0;
  node->level = -1;
  node->branches[0].child = m_freeList;
  m_freeList = node;
  --m_nodesInUse;
}

void CRTree::SplitNode(Node* node, const Branch& extra, Node** split) {
  Branch all[CPartition::kTotal];
  // The node must be full. Its six branches and the extra one are copied out first because the
  // node is refilled in place below.
  std::copy(node->branches, node->branches + kMaxEntries, all);
  all[kMaxEntries] = extra;
  CPartition partition(all);
  partition.Run();
  const int32_t level = node->level;
  node->count = 0;
  Node* other = AllocateNode();
  other->level = level;
  for (int i = 0; i < CPartition::kTotal; ++i) {
    Node* into = partition.GroupOf(i) == 0 ? node : other;
    into->branches[into->count++] = all[i];
  }
  *split = other;
}

bool CRTree::AddBranch(const Branch& branch, Node* node, Node** split) {
  if (node->count < kMaxEntries) {
    node->branches[node->count++] = branch;
    return false;
  }
  SplitNode(node, branch, split);
  return true;
}

// True when the node split (its new sibling in *split).
bool CRTree::InsertAt(const Branch& branch, Node* node, Node** split, int32_t level) {
  // Level 0 files a data entry in a leaf; a higher level hangs a whole subtree back in at the
  // height it came from.
  if (node->level == level) return AddBranch(branch, node, split);
  const int index = PickBranch(branch.box, node);
  Branch& into = node->branches[index];
  Node* childSplit = nullptr;
  if (!InsertAt(branch, into.child, &childSplit, level)) {
    into.box = RTreeBox_Cover(branch.box, into.box);
    return false;
  }
  // The split moved some of the child's branches to the sibling, so the child's rectangle is
  // computed afresh and may shrink. The sibling then needs a place here, which can split this node
  // as well.
  into.box = NodeCover(into.child);
  return AddBranch({NodeCover(childSplit), childSplit, nullptr}, node, split);
}

void CRTree::InsertBranch(const Branch& branch, int32_t level) {
  Node* split = nullptr;
  if (!InsertAt(branch, m_root, &split, level)) return;
  Node* root = AllocateNode();
  root->level = m_root->level + 1;
  root->branches[0] = {NodeCover(m_root), m_root, nullptr};
  root->branches[1] = {NodeCover(split), split, nullptr};
  root->count = 2;
  m_root = root;
}

void CRTree::Insert(const CInstanceBox& box, CInstance* data) { InsertBranch({box, nullptr, data}, 0); }

bool CRTree::RemoveFrom(const CInstanceBox& box, CInstance* data, Node* node, Node** detached, int* detachedCount) {
  if (node->level == 0) {
    for (int i = 0; i < node->count; ++i) {
      // Entries are matched by pointer alone; the box only steers the descent. If the same data is
      // filed twice, one call removes one entry.
      if (node->branches[i].data != data) continue;
      Disconnect(node, i);
      return true;
    }
    return false;
  }
  for (int i = 0; i < node->count; ++i) {
    if (!RTreeBox_Overlaps(box, node->branches[i].box)) continue;
    Node* child = node->branches[i].child;
    if (!RemoveFrom(box, data, child, detached, detachedCount)) continue;
    if (child->count >= kMinEntries) {
      node->branches[i].box = NodeCover(child);
    } else {
      // The child is kept aside, not released, since Remove still has to file its remaining
      // branches.
      if (*detachedCount < kMaxDetached) detached[(*detachedCount)++] = child;
      Disconnect(node, i);
    }
    return true;
  }
  return false;
}

bool CRTree::Remove(const CInstanceBox& box, CInstance* data) {
  Node* detached[kMaxDetached];
  int count = 0;
  if (!RemoveFrom(box, data, m_root, detached, &count)) return false;
  // The shallowest node goes back first; each entry at its node's level.
  for (int k = count - 1; k >= 0; --k) {
    Node* node = detached[k];
    for (int i = 0; i < node->count; ++i) InsertBranch(node->branches[i], node->level);
    // Released after its branches are back in: InsertBranch may allocate, and a node released
    // earlier could be handed out and overwritten while still being read.
    ReleaseNode(node);
  }
  // An inner root with one branch adds a level without any choice, so its child takes over. The
  // child is read first because ReleaseNode overwrites that pointer.
  if (m_root->count == 1 && m_root->level > 0) {
    Node* child = m_root->branches[0].child;
    ReleaseNode(m_root);
    m_root = child;
  }
  return true;
}

template <typename Test>
bool CRTree::Walk(const Node* node, const Test& test, Visitor visit, void* context, int* found) const {
  for (int i = 0; i < node->count; ++i) {
    const Branch& branch = node->branches[i];
    if (!test(branch.box)) continue;
    if (node->level > 0) {
      if (!Walk(branch.child, test, visit, context, found)) return false;
      continue;
    }
    ++*found;
    if (!visit(branch.data, context)) return false;
  }
  return true;
}

int CRTree::Search(const CInstanceBox& box, Visitor visit, void* context) const {
  int found = 0;
  Walk(m_root, [&](const CInstanceBox& at) { return RTreeBox_Overlaps(box, at); }, visit, context, &found);
  return found;
}

bool CRTree::SegmentMeets(const CInstanceBox& box, double x, double y, double dx, double dy) {
  if (dx < 0) {
    x += dx;
    y += dy;
    dx = -dx;
    dy = -dy;
  }
  const double left = box.left, right = double(box.right) + 1;
  const double x0 = std::max(x, left), x1 = std::min(x + dx, right);
  // Written as a negation so that a NaN in x or dx is rejected as well.
  if (!(x0 <= x1)) return false;
  double y0 = y, y1 = y + dy;
  // A vertical segment or a point keeps its whole vertical range.
  if (dx > 0) {
    const double slope = dy / dx;
    y0 = y + (x0 - x) * slope;
    y1 = y + (x1 - x) * slope;
  }
  if (y0 > y1) std::swap(y0, y1);
  // For the box 0, 0, 9, 9 and a segment from (-10, 0) over (20, 20), x is clipped to 0..10 and y
  // becomes 10..20; 10 <= 9 + 1 makes it a hit.
  return y0 <= double(box.bottom) + 1 && y1 >= box.top;
}

int CRTree::SearchLine(double x, double y, double dx, double dy, Visitor visit, void* context) const {
  int found = 0;
  Walk(m_root, [&](const CInstanceBox& at) { return SegmentMeets(at, x, y, dx, dy); }, visit, context, &found);
  return found;
}

void CRTree::VisitAll(Visitor visit, void* context) const {
  int found = 0;
  Walk(m_root, [](const CInstanceBox&) { return true; }, visit, context, &found);
}
