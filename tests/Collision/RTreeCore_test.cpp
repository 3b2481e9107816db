// The R-tree itself: its shape after long runs of inserts and removes, its
// searches against brute force and against Box2D's b2DynamicTree, and the
// quadratic split worked by hand.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "Files/Room/Index/Room_RTreeCore.h"

namespace {

// Entries stand for instances the tree never looks at.
CInstance* Data(size_t i) { return reinterpret_cast<CInstance*>(uintptr_t{0x1000} + 16 * i); }

using Entries = std::map<CInstance*, CInstanceBox>;

bool Same(const CInstanceBox& a, const CInstanceBox& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Checks every node below the root holds 2 to 6 entries, every branch
// box is exactly its child's cover, levels fall by one to leaves at 0, and
// the leaves hold exactly the expected entries.
class CShapeCheck {
 public:
  // Only a reference is kept, so the map must outlive the checker; a temporary checker used within
  // one statement meets that.
  explicit CShapeCheck(const Entries& expected) : m_expected(expected) {}

  // One checker serves one run: m_found is never emptied, so a second run would report entries as
  // held twice.
  void Run(const CRTree& tree) {
    const CRTree::Node* root = tree.Root();
    ASSERT_GE(root->level, 0);
    ASSERT_LE(root->count, CRTree::kMaxEntries);
    // The root is exempt from the minimum: as a leaf it may hold few entries or none, but as an
    // inner node one branch alone would be a level too many.
    if (root->level > 0) {
      EXPECT_GE(root->count, 2) << "an inner root keeps two branches";
    }
    Visit(root, true);
    // Visit has already tested each leaf entry for being expected and not repeated, so equal sizes
    // leave no room for a missing one.
    EXPECT_EQ(m_found.size(), m_expected.size());
  }

 private:
  // Returns the cover of the node's own branch boxes, which the caller compares with the box it
  // stores for that node. An error is thus caught at the level where it sits.
  CInstanceBox Visit(const CRTree::Node* node, bool isRoot) {
    if (!isRoot) {
      EXPECT_GE(node->count, CRTree::kMinEntries);
      EXPECT_LE(node->count, CRTree::kMaxEntries);
    }
    // Starts from a real entry's box; starting from a zero box would stretch the cover to the
    // origin.
    CInstanceBox cover = node->branches[0].box;
    for (int i = 0; i < node->count; ++i) {
      const CRTree::Branch& b = node->branches[i];
      cover = RTreeBox_Cover(cover, b.box);
      if (node->level == 0) {
        auto it = m_expected.find(b.data);
        EXPECT_TRUE(it != m_expected.end() && Same(it->second, b.box)) << "an entry the tree should not hold";
        EXPECT_TRUE(m_found.insert(b.data).second) << "an entry held twice";
        continue;
      }
      EXPECT_EQ(b.child->level, node->level - 1);
      EXPECT_TRUE(Same(Visit(b.child, false), b.box)) << "a branch box that is not its child's cover";
    }
    return cover;
  }

  const Entries& m_expected;
  std::set<CInstance*> m_found;
};

// Extents start at 0, so boxes without width or height occur, and right and bottom are never below
// left and top. Braces evaluate their values left to right, which keeps the sequence the same for
// a seed.
CInstanceBox RandomBox(std::mt19937& rng, int span = 1000, int size = 60) {
  std::uniform_int_distribution<int> at(-span, span), extent(0, size);
  const int left = at(rng), top = at(rng);
  return {left, top, left + extent(rng), top + extent(rng)};
}

bool Collect(CInstance* data, void* context) {
  static_cast<std::set<CInstance*>*>(context)->insert(data);
  return true;
}

std::set<CInstance*> Search(const CRTree& tree, const CInstanceBox& q) {
  std::set<CInstance*> found;
  tree.Search(q, Collect, &found);
  return found;
}

// Removes are drawn 30% of the time for the first 3000 steps and 70% after, so the tree grows to
// around 1200 entries and then shrinks back towards none, passing through splits and underfull
// nodes.
TEST(RTreeCore, KeepsItsShapeThroughLongRunsOfInsertsAndRemoves) {
  std::mt19937 rng(20240611);
  CRTree tree;
  Entries live;
  // The live pointers again, as a vector, so that one can be picked by number; it must change
  // together with `live`.
  std::vector<CInstance*> order;
  size_t next = 0;
  for (int step = 0; step < 6000; ++step) {
    const bool remove = !order.empty() && (rng() % 100) < (step < 3000 ? 30 : 70);
    if (remove) {
      const size_t pick = rng() % order.size();
      CInstance* data = order[pick];
      // The box must be read before the erase below: `live[data]` on a missing key would make a
      // new zero box and pass that.
      ASSERT_TRUE(tree.Remove(live[data], data));
      live.erase(data);
      // The last pointer fills the gap, so removal moves one element; it also works when the pick
      // is itself the last.
      order[pick] = order.back();
      order.pop_back();
    } else {
      // `next` only rises, so a removed entry's pointer never comes back for another box.
      CInstance* data = Data(next++);
      live[data] = RandomBox(rng);
      tree.Insert(live[data], data);
      order.push_back(data);
    }
    if (step % 499 == 0) CShapeCheck(live).Run(tree);
  }
  CShapeCheck(live).Run(tree);
  for (CInstance* data : order) ASSERT_TRUE(tree.Remove(live[data], data));
  EXPECT_EQ(tree.RootLevel(), 0) << "removing everything collapses the root to a leaf";
  EXPECT_EQ(tree.Root()->count, 0);
  EXPECT_EQ(tree.NodesInUse(), 1) << "every released node went back to the pool";
}

TEST(RTreeCore, RemoveFindsOnlyByThePathOfTheBoxGiven) {
  CRTree tree;
  for (int i = 0; i < 40; ++i) tree.Insert({i * 10, 0, i * 10 + 5, 5}, Data(size_t(i)));
  // Entry 3 is filed, but under 30..35; the box given steers the descent, so the data alone does
  // not find it.
  EXPECT_FALSE(tree.Remove({1000, 1000, 1001, 1001}, Data(3))) << "a box far from the entry misses it";
  EXPECT_FALSE(tree.Remove({30, 0, 35, 5}, Data(99))) << "data that is not filed";
  EXPECT_TRUE(tree.Remove({30, 0, 35, 5}, Data(3)));
  // The neighbours end at 25 and start at 40, so only the removed entry could have answered this
  // query.
  EXPECT_TRUE(Search(tree, {30, 0, 35, 5}).empty());
}

// Six boxes fill the root leaf; the seventh splits it. Seeds: the pair
// wasting most area. Then each branch whose growths differ most joins the
// group it grows less.
TEST(RTreeCore, TheQuadraticSplitOfSevenEntriesByHand) {
  struct Case {
    const char* name;
    CInstanceBox boxes[7];
    std::set<int> firstGroup, secondGroup;
  };
  // A to G are boxes 0 to 6. The waste of a pair is its cover less both areas: A and E cover 107 x
  // 103 = 11,021, less 4 and 3 gives 11,014. In the second case A and G waste 101 x 101 - 1 - 1 =
  // 10,199. Five is the most a group may take because the other needs two of the seven.
  const Case cases[] = {
      // Seeds A and E (waste 11,014). Then B (growths 6 and 10,709), C (20,
      // 10,697), D (10,578, 18), G (9,078, 115), F (102, 8,825).
      {"two clusters", {{0, 0, 2, 2}, {3, 0, 5, 1}, {0, 3, 1, 6}, {100, 100, 104, 102}, {106, 100, 107, 103},
                        {20, 0, 22, 3}, {90, 95, 92, 99}},
       {0, 1, 2, 5}, {3, 4, 6}},
      // Seeds A and G; B, D, E and C join A's group, which then holds the
      // five a group may take, so F goes to G's although it would grow A's less.
      {"a full group", {{0, 0, 1, 1}, {2, 0, 3, 1}, {4, 0, 5, 1}, {0, 2, 1, 3}, {2, 2, 3, 3}, {4, 2, 5, 4},
                        {100, 100, 101, 101}},
       {0, 1, 2, 3, 4}, {5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRTree tree;
    for (int i = 0; i < 7; ++i) tree.Insert(c.boxes[i], Data(size_t(i)));
    // These two stop the case before `child` is read from a root that is still a leaf or has fewer
    // than two branches.
    ASSERT_EQ(tree.RootLevel(), 1);
    ASSERT_EQ(tree.Root()->count, 2);
    std::set<int> groups[2];
    for (int g = 0; g < 2; ++g) {
      const CRTree::Node* child = tree.Root()->branches[g].child;
      // Undoes Data() to get the box number back: 0x1030 less 0x1000 is 48, and 48 / 16 is entry
      // 3.
      for (int i = 0; i < child->count; ++i)
        groups[g].insert(int((reinterpret_cast<uintptr_t>(child->branches[i].data) - 0x1000) / 16));
    }
    EXPECT_EQ(groups[0], c.firstGroup) << "the node that split keeps the first seed's group";
    EXPECT_EQ(groups[1], c.secondGroup);
  }
}

struct Box2DRay {
  const std::vector<CInstanceBox>* boxes;
  double x, y, dx, dy;
  const std::vector<int32>* proxyToIndex;
  std::set<CInstance*> found;
  // Returning the input's own maxFraction leaves the ray at full length, so the walk goes on to
  // every proxy; 0 would end it and a smaller value would clip it.
  float RayCastCallback(const b2RayCastInput& input, int32 proxy) {
    const size_t index = size_t((*proxyToIndex)[size_t(proxy)]);
    if (CRTree::SegmentMeets((*boxes)[index], x, y, dx, dy)) found.insert(Data(index));
    return input.maxFraction;
  }
};

// Box2D's tree fattens its boxes, so what it reports is filtered by the
// exact test before comparing.
class RTreeAgainstOthers : public ::testing::Test {
 protected:
  // Files the same 3000 boxes in the vector, the R-tree and Box2D's tree. The position i ties them
  // together: it gives the Data pointer and is what proxyToIndex answers.
  void SetUp() override {
    std::mt19937 rng(7);
    for (size_t i = 0; i < 3000; ++i) {
      boxes.push_back(RandomBox(rng, 2000, 80));
      tree.Insert(boxes.back(), Data(i));
      // The line test counts maxima one further: Box2D gets those boxes.
      const CInstanceBox& b = boxes.back();
      b2AABB box;
      box.lowerBound.Set(float(b.left), float(b.top));
      box.upperBound.Set(float(b.right) + 1, float(b.bottom) + 1);
      const int32 proxy = box2d.CreateProxy(box, nullptr);
      // Box2D numbers its inner nodes from the same pool as its proxies, so proxy ids have gaps;
      // those slots stay -1 and are never asked for.
      if (proxyToIndex.size() <= size_t(proxy)) proxyToIndex.resize(size_t(proxy) + 1, -1);
      proxyToIndex[size_t(proxy)] = int32(i);
    }
  }

  std::set<CInstance*> BruteBox(const CInstanceBox& q) const {
    std::set<CInstance*> found;
    for (size_t i = 0; i < boxes.size(); ++i)
      if (RTreeBox_Overlaps(boxes[i], q)) found.insert(Data(i));
    return found;
  }
  // Shares SegmentMeets with the other line searches, so a comparison shows whether a tree skipped
  // a box, not whether the segment test itself is right.
  std::set<CInstance*> BruteLine(double x, double y, double dx, double dy) const {
    std::set<CInstance*> found;
    for (size_t i = 0; i < boxes.size(); ++i)
      if (CRTree::SegmentMeets(boxes[i], x, y, dx, dy)) found.insert(Data(i));
    return found;
  }

  std::set<CInstance*> Box2DBox(const CInstanceBox& q) const {
    struct Query {
      const RTreeAgainstOthers* test;
      CInstanceBox q;
      std::set<CInstance*> found;
      bool QueryCallback(int32 proxy) {
        const size_t index = size_t(test->proxyToIndex[size_t(proxy)]);
        if (RTreeBox_Overlaps(test->boxes[index], q)) found.insert(Data(index));
        return true;
      }
    } query{this, q, {}};
    b2AABB box;
    box.lowerBound.Set(float(q.left), float(q.top));
    box.upperBound.Set(float(q.right), float(q.bottom));
    box2d.Query(&query, box);
    return query.found;
  }

  // The end points are rounded to float for Box2D, while the callback tests the doubles; the
  // fattened boxes make up for the rounding.
  std::set<CInstance*> Box2DLine(double x, double y, double dx, double dy) const {
    Box2DRay ray{&boxes, x, y, dx, dy, &proxyToIndex, {}};
    b2RayCastInput input;
    input.p1.Set(float(x), float(y));
    input.p2.Set(float(x + dx), float(y + dy));
    input.maxFraction = 1;
    box2d.RayCast(&ray, input);
    return ray.found;
  }

  std::vector<CInstanceBox> boxes;
  CRTree tree;
  b2DynamicTree box2d;
  std::vector<int32> proxyToIndex;
};

TEST_F(RTreeAgainstOthers, BoxSearchesFindWhatBruteForceAndBox2DFind) {
  std::mt19937 rng(11);
  size_t total = 0;
  for (int k = 0; k < 400; ++k) {
    const CInstanceBox q = RandomBox(rng, 2100, 300);
    const std::set<CInstance*> expected = BruteBox(q);
    total += expected.size();
    ASSERT_EQ(Search(tree, q), expected);
    ASSERT_EQ(Box2DBox(q), expected);
  }
  // Empty results would agree with each other too, so the comparison counts only if the queries
  // found something.
  EXPECT_GT(total, 400u) << "the queries met boxes";
  // Edges count: a query touching a box at one corner finds it.
  const CInstanceBox& b = boxes[0];
  EXPECT_EQ(Search(tree, {b.right, b.bottom, b.right + 5, b.bottom + 5}).count(Data(0)), 1u);
}

TEST_F(RTreeAgainstOthers, LineSearchesFindWhatBruteForceAndBox2DFind) {
  std::mt19937 rng(13);
  // Extents of both signs send the segments in all four diagonal directions.
  std::uniform_real_distribution<double> at(-2100, 2100), extent(-900, 900);
  for (int k = 0; k < 300; ++k) {
    const double x = at(rng), y = at(rng), dx = extent(rng), dy = extent(rng);
    const std::set<CInstance*> expected = BruteLine(x, y, dx, dy);
    std::set<CInstance*> found;
    tree.SearchLine(x, y, dx, dy, Collect, &found);
    ASSERT_EQ(found, expected) << "from " << x << "," << y << " over " << dx << "," << dy;
    ASSERT_EQ(Box2DLine(x, y, dx, dy), expected);
  }
}

// A vertical segment or a single point never divides by its x extent.
TEST_F(RTreeAgainstOthers, VerticalLinesAndPointsSearchWithoutAnXExtent) {
  const CInstanceBox& b = boxes[5];
  // In order: down the left edge, up half a unit inside it, a point half a unit past the right
  // edge, which still counts since maxima reach one further, and a point 3 to the left, outside
  // this box.
  const struct {
    double x, y, dx, dy;
  } lines[] = {{double(b.left), double(b.top) - 50, 0, 100}, {double(b.left) + 0.5, double(b.bottom) + 50, 0, -100},
               {double(b.right) + 0.5, double(b.top), 0, 0}, {double(b.left) - 3, double(b.top), 0, 0}};
  // Brute force is the only reference here, as Box2D's ray cast asserts a length above zero and
  // two of these are points.
  for (const auto& l : lines) {
    std::set<CInstance*> found;
    tree.SearchLine(l.x, l.y, l.dx, l.dy, Collect, &found);
    EXPECT_EQ(found, BruteLine(l.x, l.y, l.dx, l.dy));
  }
  EXPECT_TRUE(CRTree::SegmentMeets(b, b.left, b.top - 50.0, 0, 100));
  EXPECT_FALSE(CRTree::SegmentMeets(b, b.left - 3.0, b.top, 0, 0));
}

TEST_F(RTreeAgainstOthers, AVisitorAnsweringFalseStopsTheWalk) {
  struct Stop {
    int seen = 0;
  } stop;
  // The query covers all 3000 boxes, which lie within -2000..2080, so only the visitor can end the
  // walk. It answers true for entries 1 to 4 and false at the fifth.
  const int found = tree.Search({-3000, -3000, 3000, 3000},
                                [](CInstance*, void* c) { return ++static_cast<Stop*>(c)->seen < 5; }, &stop);
  EXPECT_EQ(stop.seen, 5);
  EXPECT_EQ(found, 5) << "the entry that stopped the walk is counted";
}

}  // namespace
