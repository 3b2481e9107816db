// A random object graph mutated between incremental collection steps,
// checked against a reachability oracle: no step frees a reachable object,
// and each full collection frees exactly the unreachable ones. Some nodes
// are arrays whose elements hold the edges.
#include <random>
#include <set>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/RefCountedString.h"
#include "GC/GCTestFixture.h"

namespace {
constexpr int kEdges = 3;
const char* const kEdgeNames[kEdges] = {"e0", "e1", "e2"};

// An array node: elements 0-2 the edges, then its id and a label.
constexpr int32_t kIdElement = kEdges;
constexpr int32_t kLabelElement = kEdges + 1;

struct Node {
  QZObjectBase* object;
  bool isArray;
  int edges[kEdges];
  bool rooted;

  // A value naming the node, of the kind a script value holding it has.
  RValue Value() const {
    RValue v{};
    v.ptr = object;
    v.kind = isArray ? RVK_ARRAY : RVK_OBJECT;
    return v;
  }
  // An element write of an array node, as compiled code stores one.
  void SetElement(int32_t index, RValue* value) const {
    RValue self = Value();
    Array_SetElement(&self, value, nullptr, index);
  }
  double Id() const {
    if (isArray) return static_cast<RefDynamicArrayOfRValue*>(object)->m_items[kIdElement].real;
    return object->FindSlot(Code_Variable_FindId("id"))->real;
  }
};

class Graph {
 public:
  explicit Graph(uint32_t seed) : m_rng(seed) {}

  void Mutate(int operations) {
    for (int i = 0; i < operations; ++i) {
      std::vector<int> live = Reachable();
      switch (Pick(7)) {
        case 0:
        case 1:
          Create(live);
          break;
        case 2:
          if (!live.empty()) Link(live[Pick(live.size())], live[Pick(live.size())], Pick(kEdges));
          break;
        case 3:
          if (!live.empty()) Unlink(live[Pick(live.size())], Pick(kEdges));
          break;
        case 4:
          if (!live.empty()) SetRooted(live[Pick(live.size())], true);
          break;
        case 5:
          if (!live.empty()) Move(live[Pick(live.size())], live[Pick(live.size())]);
          break;
        default:
          if (!m_rootedIds.empty()) SetRooted(*std::next(m_rootedIds.begin(), Pick(m_rootedIds.size())), false);
          break;
      }
    }
  }

  // Node ids reachable from the roots along the edges.
  std::vector<int> Reachable() const {
    std::vector<bool> seen(m_nodes.size(), false);
    std::vector<int> order(m_rootedIds.begin(), m_rootedIds.end());
    for (int id : order) seen[size_t(id)] = true;
    for (size_t i = 0; i < order.size(); ++i) {
      for (int to : m_nodes[size_t(order[i])].edges) {
        if (to < 0 || seen[size_t(to)]) continue;
        seen[size_t(to)] = true;
        order.push_back(to);
      }
    }
    return order;
  }

  // Every reachable node is still registered and still the same object.
  void ExpectReachableAlive() const {
    for (int id : Reachable()) {
      const Node& n = m_nodes[size_t(id)];
      ASSERT_GE(n.object->m_tableIndex, 0) << "node " << id << " was freed while reachable";
      ASSERT_EQ(GC_GetTableEntry(n.object->m_tableIndex), n.object);
      ASSERT_EQ(n.Id(), double(id));
    }
  }

  size_t ArraysCreated() const {
    size_t count = 0;
    for (const Node& n : m_nodes) count += n.isArray;
    return count;
  }

  std::set<QZObjectBase*> ReachableObjects() const {
    std::set<QZObjectBase*> objects;
    for (int id : Reachable()) objects.insert(m_nodes[size_t(id)].object);
    return objects;
  }

  size_t Created() const { return m_nodes.size(); }

 private:
  size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(m_rng); }

  // A new node (a struct, or one time in three an array), linked from a
  // live node, rooted, or left as garbage. Each holds a string for the
  // worker to hand back.
  void Create(const std::vector<int>& live) {
    int id = int(m_nodes.size());
    Node n{nullptr, Pick(3) == 0, {-1, -1, -1}, false};
    if (n.isArray) {
      n.object = Array_Create();
      RValue idValue = RValue_MakeReal(id);
      n.SetElement(kIdElement, &idValue);
      ScopedRValue label;
      RValue_SetString(label.value(), "node");
      n.SetElement(kLabelElement, label.value());
    } else {
      n.object = GCTest::NewStruct();
      n.object->AddInt("id", id, 0);
      n.object->AddString("label", "node", 0);
    }
    m_nodes.push_back(n);
    size_t how = Pick(3);
    if (how == 0 || live.empty())
      SetRooted(id, true);
    else if (how == 1)
      Link(live[Pick(live.size())], id, Pick(kEdges));
  }

  void Link(int from, int to, size_t edge) {
    const Node& n = m_nodes[size_t(from)];
    RValue target = m_nodes[size_t(to)].Value();
    if (n.isArray)
      n.SetElement(int32_t(edge), &target);
    else
      n.object->AddRValue(kEdgeNames[edge], &target, 0);
    m_nodes[size_t(from)].edges[edge] = to;
  }

  void Unlink(int from, size_t edge) {
    const Node& n = m_nodes[size_t(from)];
    if (n.isArray) {
      RValue undefined = g_UndefinedValue;
      n.SetElement(int32_t(edge), &undefined);
    } else {
      RValue_SetUndefined(n.object->GetOwnSlotRef(Code_Variable_GetId(n.object, kEdgeNames[edge])));
    }
    m_nodes[size_t(from)].edges[edge] = -1;
  }

  // Re-links a child of one node under another and drops the old edge: the
  // store an incremental cycle must hear of through the barrier.
  void Move(int from, int to) {
    size_t edge = Pick(kEdges);
    int child = m_nodes[size_t(from)].edges[edge];
    if (child < 0) return;
    Link(to, child, Pick(kEdges));
    if (m_nodes[size_t(from)].edges[edge] == child) Unlink(from, edge);
  }

  void SetRooted(int id, bool rooted) {
    Node& n = m_nodes[size_t(id)];
    if (n.rooted == rooted) return;
    n.rooted = rooted;
    if (rooted) {
      GC_AddRoot(n.object);
      m_rootedIds.insert(id);
    } else {
      GC_RemoveRoot(n.object);
      m_rootedIds.erase(id);
    }
  }

  std::mt19937 m_rng;
  std::vector<Node> m_nodes;
  std::set<int> m_rootedIds;
};
}  // namespace

class GCStress : public GCTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GCStress, FreesExactlyTheUnreachableObjects) {
  if (GetParam()) {
    GC_SetMultithreaded(true);
    GC_StartThread();
  }
  GC_SetTargetFrameTime(0);  // tiny slices: cycles span many mutation rounds
  Graph graph(20240611u);
  int unfinishedSteps = 0;
  for (int round = 1; round <= 60; ++round) {
    graph.Mutate(150);
    for (int step = 0; step < 3; ++step) {
      GC_Collect(-1);
      unfinishedSteps += GC_IsCycleInProgress();
      ASSERT_NO_FATAL_FAILURE(graph.ExpectReachableAlive()) << "round " << round;
    }
    if (round % 15 != 0) continue;
    GC_CollectAll();
    std::set<QZObjectBase*> expected = graph.ReachableObjects();
    expected.insert(g_GlobalObject);
    expected.insert(g_GCRootContainer);
    std::vector<QZObjectBase*> live = LiveObjects();
    EXPECT_EQ(std::set<QZObjectBase*>(live.begin(), live.end()), expected) << "round " << round;
    ASSERT_NO_FATAL_FAILURE(ExpectTableConsistent());
  }
  EXPECT_GT(graph.Created(), 2000u);
  EXPECT_GT(graph.ArraysCreated(), 500u);
  EXPECT_GT(unfinishedSteps, 20) << "cycles must span mutation rounds";
}

INSTANTIATE_TEST_SUITE_P(Worker, GCStress, ::testing::Bool());
