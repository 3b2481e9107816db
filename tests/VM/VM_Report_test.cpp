// Error reports made while bytecode runs: the action number from an object
// event's name, the place " at NAME (line N) - TEXT" from the line table and
// the source text, and the script and line of the exception struct.
#include <cstring>

#include "Common/RunnerState.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Code_ErrorReport.h"
#include "Files/Script/Table/Script_Class.h"
#include "Files/Script/Table/Script_Main.h"
#include "Files/Code/Code_SourceLines.h"
#include "VM/VMTest.h"

namespace {

// The report text a run-time error would get here.
void F_ReportText(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) {
  RValue_CreateString(&result, Error_BuildReportText("boom").c_str());
}

const char kSource[] = "var a = 1;\nshow(a);\nboom();\n";

class VMReportTest : public VMTest {
 protected:
  void SetUp() override {
    VMTest::SetUp();
    int index;
    if (!Function_Find("vmtest_report_text", &index)) Function_Add("vmtest_report_text", F_ReportText, 0, 1);
    ErrorContext_Reset();
    m_errorContextEventNumber.Set(7);
  }
  void TearDown() override {
    ErrorContext_Reset();
    VMTest::TearDown();
  }

  // Runs NAME's only function with a line table {0: line 1, 16: line 3}.
  std::string ReportOf(const std::string& name, const char* source = kSource) {
    CAsmProgram program = Assemble(".function " + name + R"( args=0 locals=0
  push.d 1
  popz.d
  push.d 2
  popz.d
  call.i vmtest_report_text 0
  ret.v)");
    CAsmInstalled installed(program, true);
    EXPECT_TRUE(installed.Ok());
    CCode* code = Script_Get(0)->GetCode();
    const int32_t table[] = {0, 1, 16, 3};
    auto* pairs = static_cast<uint8_t*>(MemoryManager_Alloc(sizeof table, __FILE__, __LINE__, false));
    std::memcpy(pairs, table, sizeof table);
    delete code->m_lineBuffer;
    code->m_lineBuffer = new VMBuffer(pairs, sizeof table, 0, 0, true);
    code->m_sourceText = source;
    ScopedRValue result;
    RValue_SetUndefined(result.value());
    EXPECT_TRUE(installed.Call(name, result.value()));
    std::string text = Text(result.value());
    delete code->m_lineBuffer;
    code->m_lineBuffer = nullptr;
    code->m_sourceText = nullptr;
    return text;
  }
  ScopedSwitch<decltype(g_ErrorContext.eventNumber)> m_errorContextEventNumber{g_ErrorContext.eventNumber};
};

TEST_F(VMReportTest, AnObjectEventsNameGivesTheActionNumberAndTheLineTableThePlace) {
  std::string text = ReportOf("vrs_Object_objPlayer_Step_2");
  EXPECT_NE(text.find("action number 2\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" at vrs_Object_objPlayer_Step_2 (line 3) - boom();\n"), std::string::npos) << text;
}

TEST_F(VMReportTest, OtherCodeKeepsTheEventsActionNumber) {
  std::string text = ReportOf("vrs_Script_Shoot");
  EXPECT_NE(text.find("action number 8\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" at vrs_Script_Shoot (line 3) - boom();\n"), std::string::npos) << text;
}

// The line of a code offset: the last pair at or before it.
TEST_F(VMReportTest, LineEntriesAreTheLastPairAtOrBeforeTheOffset) {
  const int32_t table[] = {4, 10, 12, 11, 40, 12};
  VMBuffer lines(reinterpret_cast<const uint8_t*>(table), sizeof table, 0, 0, false);
  const int32_t cases[][2] = {{0, -1}, {4, 10}, {8, 10}, {12, 11}, {39, 11}, {40, 12}, {400, 12}};
  for (const auto& c : cases) EXPECT_EQ(VM_FindLineEntry(&lines, c[0]), c[1]) << "offset " << c[0];
  EXPECT_EQ(VM_FindLineEntry(nullptr, 8), -1);
  EXPECT_EQ(Code_SourceLineText(kSource, 2), "show(a);");
  EXPECT_EQ(Code_SourceLineText(kSource, 9), "<unknown source line>");
  EXPECT_EQ(Code_SourceLineText(kSource, -1), "<unknown source line>");
}

// A "#line" directive renumbers the lines after it; the report still shows
// the text of the line the code stands on, not of the line the new number
// would name.
TEST_F(VMReportTest, ARenumberedLineShowsTheTextOfItsOwnLine) {
  const char source[] = "var a = 1;\n #line other 40\nboom();\n";
  std::string text = ReportOf("vrs_Script_Shoot", source);
  EXPECT_NE(text.find(" at vrs_Script_Shoot (line 41) - boom();\n"), std::string::npos) << text;
  const std::string longLine(300, 'x');
  const std::string longSource = "a;\nb;\n" + longLine + "\n";
  text = ReportOf("vrs_Script_Shoot", longSource.c_str());
  EXPECT_NE(text.find(" at vrs_Script_Shoot (line 3) - " + std::string(255, 'x') + "\n"), std::string::npos)
      << "a long line is cut at 255 bytes";
}

}  // namespace
