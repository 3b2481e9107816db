// Globals made before the entry point, released in reverse at exit.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Globals/Globals.h"

namespace {

std::string s_log;
void InitA() { s_log += "+A"; }
void InitB() { s_log += "+B"; }
void InitC() { s_log += "+C"; }
void ReleaseA() { s_log += "-A"; }
void ReleaseC() { s_log += "-C"; }

// Registered through the process-wide table: already set up when main runs.
int s_madeBeforeMain = 0;
void MakeBeforeMain() { ++s_madeBeforeMain; }
QZ_GLOBAL(InstanceIdTable, MakeBeforeMain, nullptr);

TEST(GlobalsTest, ProcessTableRanBeforeMain) { EXPECT_EQ(s_madeBeforeMain, 1); }

TEST(GlobalsTest, InitialisersRunInTableOrderAndReleasesInReverse) {
  CGlobalTable table;
  table.Add({GlobalOrder::RandomState, "C", InitC, ReleaseC});
  table.Add({GlobalOrder::InstanceIdTable, "A", InitA, ReleaseA});
  table.Add({GlobalOrder::RandomState, "B", InitB, nullptr});  // same row: after C
  s_log.clear();
  table.RunInitialisers();
  EXPECT_EQ(s_log, "+A+C+B");
  table.RunInitialisers();  // each runs once
  table.RunReleases();
  EXPECT_EQ(s_log, "+A+C+B-C-A");
  table.RunReleases();
  EXPECT_EQ(s_log, "+A+C+B-C-A");
}

// A program's own entries come after the runner's table ran when the runner
// is a shared library: they run at once, and are released first.
TEST(GlobalsTest, AnEntryAddedAfterTheTableRanRunsAtOnce) {
  CGlobalTable table;
  table.Add({GlobalOrder::RandomState, "C", InitC, ReleaseC});
  s_log.clear();
  table.RunInitialisers();
  table.Add({GlobalOrder::InstanceIdTable, "A", InitA, ReleaseA});
  EXPECT_EQ(s_log, "+C+A");
  table.RunInitialisers();
  table.RunReleases();
  EXPECT_EQ(s_log, "+C+A-A-C");
}

}  // namespace
