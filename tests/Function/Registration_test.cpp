// The builtin table the runner registers, compared with the checked-in list
// tests/Function/Builtin_Table.txt: every name with its argument count, in
// table order, tagged with the run switches that leave it out.
//
// The list changes only on purpose. An issue that adds, removes or moves
// builtins updates it deliberately: run this binary with
// QZ_WRITE_BUILTIN_TABLE=1 and review the difference.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Common/RunnerState.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Camera.h"
#include "Files/Runner/Runner_Functions.h"
#include "Files/Runner/Core/Runner_State.h"

namespace {

struct Row {
  std::string name;
  BuiltinFunction function;
  int argumentCount;
};

struct Switches {
  bool dataVersion2;
  bool steam;
};

// The start-up's own registration, then every family in order (as the
// runner and the developer evaluator do).
std::vector<Row> RegisteredUnder(Switches switches) {
  ScopedSwitch dataVersion2(g_DataVersion2, switches.dataVersion2);
  ScopedSwitch steamEnabled(g_SteamEnabled, switches.steam);
  Function_Free();
  InitCameraFunctions();
  for (int i = 0; i < g_BuiltinFamilyCount; ++i)
    for (void (*routine)() : g_BuiltinFamilies[i].routines)
      if (routine) routine();
  std::vector<Row> rows;
  for (int i = 0; i < g_BuiltinFunctions.count; ++i) {
    const BuiltinFunctionRecord& r = g_BuiltinFunctions.records[i];
    rows.push_back({r.name, r.function, r.argumentCount});
  }
  Function_Free();
  return rows;
}

constexpr const char* kNewerData = "newer-data";  // left out for game data before major version 2
constexpr const char* kNotSteam = "not-steam";    // left out in Steam mode

struct ListedRow {
  std::string name;
  int argumentCount;
  bool newerData;
  bool notSteam;
};

bool Holds(const ListedRow& row, Switches switches) {
  return (!row.newerData || switches.dataVersion2) && (!row.notSteam || !switches.steam);
}

std::vector<ListedRow> ReadList() {
  std::ifstream in(QZ_BUILTIN_TABLE_FILE);
  EXPECT_TRUE(in) << "cannot read " << QZ_BUILTIN_TABLE_FILE;
  std::vector<ListedRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    ListedRow row{};
    fields >> row.name >> row.argumentCount;
    for (std::string tag; fields >> tag;) {
      if (tag == kNewerData) row.newerData = true;
      else if (tag == kNotSteam) row.notSteam = true;
      else ADD_FAILURE() << "unknown tag " << tag << " in: " << line;
    }
    rows.push_back(row);
  }
  return rows;
}

// The rows of the full table (every switch letting its entries in) that a
// narrower table lacks; the narrower table keeps the others in order.
std::vector<bool> MissingFrom(const std::vector<Row>& full, const std::vector<Row>& narrower) {
  std::vector<bool> missing(full.size(), true);
  size_t at = 0;
  for (size_t i = 0; i < full.size() && at < narrower.size(); ++i) {
    const Row& n = narrower[at];
    if (n.name == full[i].name && n.function == full[i].function && n.argumentCount == full[i].argumentCount) {
      missing[i] = false;
      ++at;
    }
  }
  EXPECT_EQ(at, narrower.size()) << "a narrower table is not the full one with rows left out";
  return missing;
}

void WriteList(const std::vector<Row>& full) {
  const std::vector<bool> older = MissingFrom(full, RegisteredUnder({false, false}));
  const std::vector<bool> steam = MissingFrom(full, RegisteredUnder({true, true}));
  std::ofstream out(QZ_BUILTIN_TABLE_FILE);
  out << "# Every builtin the runner registers, in table order: name, argument count (-1: any),\n"
      << "# and \"" << kNewerData << "\" / \"" << kNotSteam << "\" for entries the run switches leave out.\n";
  for (size_t i = 0; i < full.size(); ++i) {
    out << full[i].name << ' ' << full[i].argumentCount;
    if (older[i]) out << ' ' << kNewerData;
    if (steam[i]) out << ' ' << kNotSteam;
    out << '\n';
  }
}

TEST(BuiltinRegistration, EveryTableFollowsTheCheckedInList) {
  if (std::getenv("QZ_WRITE_BUILTIN_TABLE")) WriteList(RegisteredUnder({true, false}));
  const std::vector<ListedRow> list = ReadList();
  ASSERT_FALSE(list.empty());
  for (Switches switches : {Switches{false, false}, Switches{true, false}, Switches{false, true}, Switches{true, true}}) {
    SCOPED_TRACE(testing::Message() << "data version 2: " << switches.dataVersion2 << ", steam: " << switches.steam);
    std::vector<std::string> expected, actual;
    for (const ListedRow& row : list)
      if (Holds(row, switches)) expected.push_back(row.name + " " + std::to_string(row.argumentCount));
    for (const Row& row : RegisteredUnder(switches))
      actual.push_back(row.name + " " + std::to_string(row.argumentCount));
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) ASSERT_EQ(actual[i], expected[i]) << "at table index " << i;
  }
}

}  // namespace
