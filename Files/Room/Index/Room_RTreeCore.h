// An R-tree over integer rectangles (Guttman, quadratic split): at most six
// and at least two entries per node, leaves at level 0. Nodes come from
// blocks of 1,024 with a free list of released ones, so filing an entry
// allocates nothing once the blocks exist. The data is only stored, never
// followed.
#pragma once

#include <cstdint>
#include <vector>

class CInstance;

// Inclusive integer rectangle, minimum first on both axes.
struct CInstanceBox {
  int32_t left, top, right, bottom;
};

class CRTree {
 public:
  static constexpr int kMaxEntries = 6;
  static constexpr int kMinEntries = 2;
  static constexpr int kBlockNodes = 1024;

  struct Node;
  struct Branch {
    CInstanceBox box;
    Node* child;      // inner nodes
    CInstance* data;  // leaves
  };
  struct Node {
    int32_t count;
    int32_t level;  // 0: leaf; -1 while just allocated
    Branch branches[kMaxEntries];
  };

  // Answers false to stop the walk.
  using Visitor = bool (*)(CInstance* data, void* context);

  CRTree();
  ~CRTree();
  CRTree(const CRTree&) = delete;
  CRTree& operator=(const CRTree&) = delete;

  void Insert(const CInstanceBox& box, CInstance* data);
  // Descends only through branches that overlap the box and takes out the
  // entry holding the data; false when none was found there.
  bool Remove(const CInstanceBox& box, CInstance* data);
  // Every leaf entry overlapping the box (edges inclusive), depth first;
  // the number of entries found, the one that stopped the walk included.
  int Search(const CInstanceBox& box, Visitor visit, void* context) const;
  // Every leaf entry whose rectangle, its maxima counted one further, the
  // segment from (x, y) over (dx, dy) meets.
  int SearchLine(double x, double y, double dx, double dy, Visitor visit, void* context) const;
  // Every entry, for teardown and checks.
  void VisitAll(Visitor visit, void* context) const;

  const Node* Root() const { return m_root; }
  int32_t RootLevel() const { return m_root->level; }
  int32_t NodesInUse() const { return m_nodesInUse; }

  // The segment test the line search applies to branches and entries.
  static bool SegmentMeets(const CInstanceBox& box, double x, double y, double dx, double dy);

 private:
  Node* AllocateNode();
  void ReleaseNode(Node* node);

  bool InsertAt(const Branch& branch, Node* node, Node** split, int32_t level);
  void InsertBranch(const Branch& branch, int32_t level);
  bool AddBranch(const Branch& branch, Node* node, Node** split);
  bool RemoveFrom(const CInstanceBox& box, CInstance* data, Node* node, Node** detached, int* detachedCount);
  void SplitNode(Node* node, const Branch& extra, Node** split);

  template <typename Test>
  bool Walk(const Node* node, const Test& test, Visitor visit, void* context, int* found) const;

  Node* m_root = nullptr;
  std::vector<Node*> m_blocks;
  int32_t m_nextInBlock = kBlockNodes;  // the next unused node of the last block
  Node* m_freeList = nullptr;           // released nodes, linked through their first branch
  int32_t m_nodesInUse = 0;
};

// Helpers of the rectangle arithmetic (float areas of integer extents).
CInstanceBox RTreeBox_Cover(const CInstanceBox& a, const CInstanceBox& b);
bool RTreeBox_Overlaps(const CInstanceBox& a, const CInstanceBox& b);
float RTreeBox_Area(const CInstanceBox& box);
