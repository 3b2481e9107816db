// Variable names and ids: the name tables, the name map and the built-in
// lookups they defer to.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Common/RunnerState.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"

namespace {

// Taken during static set-up, before any test empties the tables.
const int s_startGlobalCapacity = g_GlobalVariableNames.capacity;
const int s_startInstanceCapacity = g_InstanceVariableNames.capacity;
const int s_startGrowStep = g_InstanceVariableNames.growStep;

TEST(VariableNameArraysTest, ExistBeforeStartUpWithRoomForEight) {
  EXPECT_EQ(s_startGlobalCapacity, 8);
  EXPECT_EQ(s_startInstanceCapacity, 8);
  EXPECT_EQ(s_startGrowStep, 8);
}

class CodeVariableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Code_Variable_FreeAll();
    Variable_BuiltIn_Free();
    for (const char* name : {"x", "y", "room"}) Variable_BuiltIn_Add(name, nullptr, nullptr);
    Code_Variable_Init(2, 4);
    Code_Variable_SetGlobalName(0, "score_total");
    Code_Variable_SetGlobalName(1, "level");
    m_bytecodeV15.Set(true);
  }
  void TearDown() override {
    Code_Variable_FreeAll();
    Variable_BuiltIn_Free();
    m_bytecodeV15.Set(false);
  }
  ScopedSwitch<bool> m_bytecodeV15{g_BytecodeV15};
};

enum class Op { GetId, FindId, FindIdFor, FindGlobalOrAdd, FindIdByKind, FindOrAddName };

struct Step {
  Op op;
  const char* name;
  int kind;
  int expected;
};

int RunStep(const Step& s) {
  switch (s.op) {
    case Op::GetId: return Code_Variable_GetId(nullptr, s.name);
    case Op::FindId: return Code_Variable_FindId(s.name);
    case Op::FindIdFor: return Code_Variable_FindIdFor(nullptr, s.name);
    case Op::FindGlobalOrAdd: return Code_Variable_FindGlobalOrAdd(s.name, s.kind, -1);
    case Op::FindIdByKind: return Code_Variable_FindIdByKind(s.name, s.kind);
    case Op::FindOrAddName: return Code_Variable_FindOrAddName(s.name);
  }
  return -2;
}

// One sequence: each step sees what the earlier ones added.
TEST_F(CodeVariableTest, NamesGetTheirIdsInOrder) {
  const Step steps[] = {
      {Op::GetId, "alpha", 0, 100000},
      {Op::GetId, "alpha", 0, 100000},  // the same id every time
      {Op::GetId, "beta", 0, 100001},   // the next free id
      {Op::GetId, "x", 0, 0},           // a built-in name keeps its index
      {Op::FindId, "x", 0, -1},         // the map alone has no built-ins
      {Op::FindId, "alpha", 0, 100000},
      {Op::FindIdFor, "beta", 0, 100001},
      {Op::FindId, "gamma", 0, -1},
      {Op::GetId, "gamma", 0, 100002},  // the lookup above added nothing
      {Op::FindGlobalOrAdd, "level", 0, 1},  // its position in the global table
      {Op::FindGlobalOrAdd, "score_total", 0, 0},
      {Op::FindGlobalOrAdd, "alpha", 0, 100000},
      {Op::FindGlobalOrAdd, "room", 0, 2},
      {Op::FindGlobalOrAdd, "delta", 0, 100003},  // a new user variable
      {Op::FindId, "delta", 0, 100003},
      {Op::FindIdByKind, "alpha", 0, 100000},
      {Op::FindIdByKind, "alpha", 1, 100000},
      {Op::FindIdByKind, "alpha", 2, 100000},
      {Op::FindIdByKind, "alpha", 4, 100000},
      {Op::FindIdByKind, "alpha", 3, -1},
      {Op::FindIdByKind, "alpha", 5, -1},
      {Op::FindIdByKind, "y", 3, 1},  // built-ins whatever the kind
      {Op::FindIdByKind, "nowhere", 0, -1},
      {Op::FindOrAddName, "x", 0, 0},
      {Op::FindOrAddName, "alpha", 0, 100000},   // a run-time name is the loader's too
      {Op::FindOrAddName, "first", 0, 100004},   // past every name the other roads made
      {Op::FindOrAddName, "second", 0, 100005},
      {Op::FindOrAddName, "first", 0, 100004},
      {Op::FindId, "first", 0, 100004},          // and found at run time by the same id
      {Op::GetId, "epsilon", 0, 100006},
  };
  int i = 0;
  for (const Step& s : steps) EXPECT_EQ(RunStep(s), s.expected) << "step " << i++ << " " << s.name;
}

TEST_F(CodeVariableTest, NamesOfIdsFromEitherTable) {
  ScopedSwitch bytecodeV15(g_BytecodeV15);
  Code_Variable_GetId(nullptr, "alpha");       // position 0
  Code_Variable_FindOrAddName("loaded");       // the next position, in both tables
  const int count = g_InstanceVariableNames.count;
  struct Case {
    bool v15;
    int id;
    const char* name;
  } cases[] = {
      {true, 100000, "alpha"},
      {true, 100001, "loaded"},
      {true, 100000 + count, "<unknown variable>"},
      {true, 0, "x"},
      {true, 2, "room"},
      {true, 3, "<unknown built-in variable>"},
      {true, 5000, "<unknown built-in variable>"},
      {true, -1, "<unknown built-in variable>"},
      {false, 100000, "alpha"},
      {false, 100001, "loaded"},
      {false, 100002, "<unknown variable>"},
      {false, 1, "y"},
  };
  for (const Case& c : cases) {
    bytecodeV15.Set(c.v15);
    EXPECT_STREQ(Code_Variable_GetName(nullptr, 0, c.id), c.name) << c.id << (c.v15 ? " newer" : " older");
  }
}

// Names come by four roads: members made at run time, the older loader's
// numbering, the newer loader, and the compiled code's fixed ids. Whichever
// table the data version reads names from, each id names the one name it
// was given, and every road finds the id another road gave a name.
TEST_F(CodeVariableTest, EveryRoadsNamesReadBackInEveryDataVersion) {
  ScopedSwitch bytecodeV15(g_BytecodeV15);
  using Road = int (*)(const char*);
  const Road member = [](const char* n) { return Code_Variable_GetId(nullptr, n); };
  const Road loaded = [](const char* n) { return Code_Variable_FindOrAddName(n); };
  const Road newer = [](const char* n) { return Code_Variable_FindGlobalOrAdd(n, 0, -1); };
  const Road fixed = [](const char* n) {
    Code_Variable_BindName(n, 100012);
    return 100012;
  };
  const struct {
    const char* name;
    Road road;
  } kNames[] = {{"m1", member}, {"l1", loaded}, {"m2", member}, {"l2", loaded}, {"g1", newer},
                {"b1", fixed},  {"m3", member}, {"l3", loaded}, {"m4", member}};
  std::map<int, std::string> named;
  for (const auto& n : kNames) {
    const int id = n.road(n.name);
    EXPECT_GE(id, 100000) << n.name;
    EXPECT_TRUE(named.emplace(id, n.name).second) << n.name << " was given " << named[id] << "'s id " << id;
  }
  for (bool v15 : {false, true}) {
    bytecodeV15.Set(v15);
    for (const auto& [id, name] : named) {
      EXPECT_STREQ(Code_Variable_GetName(nullptr, 0, id), name.c_str()) << id << (v15 ? " newer" : " older");
      EXPECT_EQ(Code_Variable_GetId(nullptr, name.c_str()), id) << name;
      EXPECT_EQ(Code_Variable_FindOrAddName(name.c_str()), id) << name;
      EXPECT_EQ(Code_Variable_FindGlobalOrAdd(name.c_str(), 0, -1), id) << name;
    }
  }
}

TEST_F(CodeVariableTest, BoundNamesLeaveHolesThatRunTimeNamesFill) {
  ScopedSwitch bytecodeV15(g_BytecodeV15);
  Code_Variable_GetId(nullptr, "alpha");  // position 0
  Code_Variable_BindName("bound", 100005);
  EXPECT_EQ(g_InstanceVariableNames.count, 6);
  EXPECT_EQ(Code_Variable_FindId("bound"), 100005);
  EXPECT_STREQ(Code_Variable_GetName(nullptr, 0, 100005), "bound");
  EXPECT_EQ(Code_Variable_GetName(nullptr, 0, 100003), nullptr) << "an empty entry below the count";
  bytecodeV15.Set(false);
  EXPECT_STREQ(Code_Variable_GetName(nullptr, 0, 100005), "bound") << "also in the loader's list";
  EXPECT_EQ(Code_Variable_FindOrAddName("bound"), 100005);

  EXPECT_EQ(Code_Variable_GetId(nullptr, "hole1"), 100001);
  EXPECT_EQ(Code_Variable_GetId(nullptr, "hole2"), 100002);
  EXPECT_EQ(Code_Variable_GetId(nullptr, "hole3"), 100003);
  EXPECT_EQ(Code_Variable_GetId(nullptr, "hole4"), 100004);
  EXPECT_EQ(Code_Variable_GetId(nullptr, "past"), 100006);
}

// The ids run-time names get, against a plain search of the table from
// entry 0 for the first empty one. Holes come from ids the compiled code
// binds past the count and from the table being laid anew; the table grows
// past its capacity on the way.
struct NameStep {
  char op;       // 'n': a new run-time name; 'b': bind the next name at id; 'i': Init(0, id)
  int32_t arg;   // the id - 100000 for 'b', the instance capacity for 'i'
};

class CReferenceTable {
 public:
  int32_t FirstEmpty() const {
    for (size_t i = 0; i < m_filled.size(); ++i)
      if (!m_filled[i]) return int32_t(i);
    return int32_t(m_filled.size());
  }
  void Fill(int32_t position) {
    if (size_t(position) >= m_filled.size()) m_filled.resize(size_t(position) + 1, false);
    m_filled[size_t(position)] = true;
  }
  void Clear() { m_filled.clear(); }
  int32_t Count() const { return int32_t(m_filled.size()); }

 private:
  std::vector<char> m_filled;  // below the count
};

// Runs the steps on the runner's table and the reference side by side.
void ExpectIdsOfAPlainSearch(const std::vector<NameStep>& steps, const std::string& label) {
  CReferenceTable reference;
  int serial = 0;
  for (size_t k = 0; k < steps.size(); ++k) {
    const NameStep& step = steps[k];
    const std::string name = "n" + std::to_string(serial++);
    if (step.op == 'i') {
      Code_Variable_Init(0, step.arg);
      reference.Clear();
    } else if (step.op == 'b') {
      Code_Variable_BindName(name.c_str(), VARIABLE_ID_USER_BASE + step.arg);
      reference.Fill(step.arg);
    } else {
      const int32_t expected = reference.FirstEmpty();
      ASSERT_EQ(Code_Variable_GetId(nullptr, name.c_str()), VARIABLE_ID_USER_BASE + expected)
          << label << ": step " << k;
      reference.Fill(expected);
    }
    ASSERT_EQ(g_InstanceVariableNames.count, reference.Count()) << label << ": step " << k;
  }
}

TEST_F(CodeVariableTest, NewNamesTakeTheFirstEmptyEntryAsAPlainSearchDoes) {
  const struct {
    const char* label;
    std::vector<NameStep> steps;
  } cases[] = {
      {"no holes", {{'n', 0}, {'n', 0}, {'n', 0}}},
      {"one hole below the count", {{'b', 2}, {'n', 0}, {'n', 0}, {'n', 0}, {'n', 0}}},
      {"holes across a 64-entry word",
       {{'b', 63}, {'b', 64}, {'b', 130}, {'n', 0}, {'b', 1}, {'n', 0}, {'n', 0}}},
      {"a hole filled by a binding before a name reaches it",
       {{'b', 70}, {'n', 0}, {'b', 1}, {'b', 2}, {'n', 0}, {'b', 68}, {'n', 0}}},
      {"the table laid anew drops the old holes",
       {{'b', 100}, {'n', 0}, {'i', 4}, {'b', 3}, {'n', 0}, {'n', 0}, {'n', 0}, {'n', 0}, {'n', 0}}},
      {"laid anew with the same count", {{'b', 5}, {'i', 0}, {'b', 0}, {'b', 1}, {'b', 5}, {'n', 0}, {'n', 0}}},
  };
  for (const auto& c : cases) {
    Code_Variable_Init(0, 0);
    ExpectIdsOfAPlainSearch(c.steps, c.label);
  }
}

TEST_F(CodeVariableTest, ALongMixOfNamesAndBindingsMatchesAPlainSearch) {
  std::vector<NameStep> steps;
  uint32_t x = 2463534242u;
  auto next = [&x] { return x ^= x << 13, x ^= x >> 17, x ^= x << 5; };
  int32_t top = 0;
  for (int k = 0; k < 3000; ++k) {
    const uint32_t r = next() % 100;
    if (r < 70) {
      steps.push_back({'n', 0});
    } else if (r < 98) {
      // Mostly just past the names so far, sometimes well past, sometimes below them.
      const int32_t at = r < 85   ? top + int32_t(next() % 3)
                         : r < 90 ? top + int32_t(next() % 150)
                                  : int32_t(next() % uint32_t(top + 1));
      steps.push_back({'b', at});
      if (at >= top) top = at + 1;
    } else {
      steps.push_back({'i', int32_t(next() % 50)});
      top = 0;
    }
    if (steps.back().op == 'n') ++top;
  }
  Code_Variable_Init(0, 0);
  ExpectIdsOfAPlainSearch(steps, "mixed");
}

TEST_F(CodeVariableTest, InstanceTableGrowsByEight) {
  Code_Variable_Init(0, 0);
  EXPECT_EQ(g_InstanceVariableNames.capacity, 0);
  for (int i = 0; i < 9; ++i) {
    std::string name = "v" + std::to_string(i);
    EXPECT_EQ(Code_Variable_GetId(nullptr, name.c_str()), 100000 + i);
    EXPECT_EQ(g_InstanceVariableNames.capacity, i < 8 ? 8 : 16) << i;
  }
  // Names added past the room the loader asked for still land in the table.
  EXPECT_EQ(Code_Variable_FindGlobalOrAdd("late", 0, -1), 100009);
  EXPECT_STREQ(Code_Variable_GetName(nullptr, 0, 100009), "late");
}

TEST_F(CodeVariableTest, InitStartsAFreshMapAndTables) {
  Code_Variable_GetId(nullptr, "alpha");
  Code_Variable_AddName("named", 100042);
  EXPECT_EQ(Code_Variable_FindId("named"), 100042);
  Code_Variable_Init(3, 5);
  EXPECT_EQ(Code_Variable_FindId("alpha"), -1);
  EXPECT_EQ(Code_Variable_FindId("named"), -1);
  EXPECT_EQ(g_GlobalVariableNames.capacity, 3);
  EXPECT_EQ(g_InstanceVariableNames.capacity, 5);
  EXPECT_EQ(g_InstanceVariableNames.count, 0);
  EXPECT_EQ(Code_Variable_FindGlobalOrAdd("level", 0, -1), 100000) << "the global names went too";
}

TEST_F(CodeVariableTest, AddNameReplacesTheIdOfAKnownName) {
  Code_Variable_AddName("named", 100042);
  Code_Variable_AddName("named", 100043);
  EXPECT_EQ(Code_Variable_FindId("named"), 100043);
  EXPECT_EQ(Code_Variable_GetId(nullptr, "named"), 100043);
}

TEST(NameMapTest, StringKeyedMapsStartWithTheirBucketsAndThreshold) {
  auto* map = Code_Variable_AllocNameMap<int32_t>(VARIABLE_NAME_MAP_BUCKETS, nullptr);
  EXPECT_EQ(map->Size(), 128);
  EXPECT_EQ(map->Mask(), 127);
  EXPECT_EQ(map->Threshold(), 76);
  EXPECT_EQ(map->Used(), 0);
  delete map;
}

// The remembered ids of names by text answer what both tables answer now,
// through new names, a new map, a new built-in table, names sharing a
// place in the memory (more names than it has places, in turns), the same
// text in another buffer and names too long to be kept.
TEST_F(CodeVariableTest, NameIdsAnswerAsBothTablesDoNow) {
  auto plain = [](const std::string& name) {
    return std::make_pair(Variable_BuiltIn_Find(name.c_str()), Code_Variable_FindIdFor(nullptr, name.c_str()));
  };
  auto ids = [](const std::string& name) {
    const CVariableNameIds found = Code_Variable_NameIds(name.c_str());
    return std::make_pair(found.builtin, found.id);
  };
  const std::string long_name(40, 'q');
  std::vector<std::string> names = {"x", "room", "fresh", long_name, long_name + "r"};
  for (int i = 0; i < 600; ++i) names.push_back("n" + std::to_string(i));
  auto check_all = [&](const char* when) {
    for (int pass = 0; pass < 2; ++pass)
      for (const std::string& name : names) ASSERT_EQ(ids(name), plain(name)) << name << " " << when;
  };
  check_all("before any has an id");
  EXPECT_EQ(ids("x").first, 0);
  EXPECT_EQ(ids("fresh"), std::make_pair(-1, -1));
  for (size_t i = 2; i < names.size(); i += 2) Code_Variable_GetId(nullptr, names[i].c_str());
  check_all("after every other name got an id");
  EXPECT_GE(ids("fresh").second, VARIABLE_ID_USER_BASE);
  char buffer[] = "fresh";
  EXPECT_EQ(Code_Variable_NameIds(buffer).id, ids("fresh").second) << "the text, not the buffer";
  buffer[0] = 'x';
  buffer[1] = '\0';
  EXPECT_EQ(Code_Variable_NameIds(buffer).builtin, 0) << "the buffer's new text";
  Code_Variable_Init(2, 4);
  check_all("in a new map");
  EXPECT_EQ(ids("fresh").second, -1);
  Variable_BuiltIn_Free();
  check_all("without built-in variables");
  EXPECT_EQ(ids("x").first, -1);
  EXPECT_EQ(Code_Variable_NameIds(nullptr).id, -1);
}

TEST(PtrArrayTest, SetLengthGrowsWithNullEntriesAndZeroFrees) {
  CPtrArray array = {0, 0, 8, nullptr};
  PtrArray_SetLength(&array, 4);
  ASSERT_NE(array.items, nullptr);
  EXPECT_EQ(array.capacity, 4);
  static char name[] = "kept";
  array.items[1] = name;
  array.count = 2;
  PtrArray_SetLength(&array, 12);
  EXPECT_EQ(array.items[1], name);
  for (int i : {0, 2, 11}) EXPECT_EQ(array.items[i], nullptr) << i;
  EXPECT_EQ(array.count, 2);
  array.items[1] = nullptr;  // not ours to free
  PtrArray_SetLength(&array, 0);
  EXPECT_EQ(array.items, nullptr);
  EXPECT_EQ(array.count, 0);
}

}  // namespace
