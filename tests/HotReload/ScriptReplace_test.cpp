// Script replacement: an identity's cell made on its first update, a ready
// program installed in place (the one before released), a failed compile
// logged and leaving the cell as it was, warnings logged before the reload.
#include "Files/Code/Array.h"
#include "HotReload/ReplyTest.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/hotreload/HotReload_Owned.h"
#include "extensions/interpreter/hotreload/HotReload_Programs.h"
#include "extensions/interpreter/hotreload/HotReload_Script.h"
#include "extensions/interpreter/vm/Vm_Program.h"

namespace {
class ScriptReplaceTest : public ReplyTest {
 public:
  static const CTessValue& Cell(const char* ident) { return *tess_tess_map_cell(ident); }
  static vrs_program* Current(const char* ident) { return tess_tess_map_program(Cell(ident)); }
};

TEST_F(ScriptReplaceTest, EachCompiledVersionReplacesTheLast) {
  EXPECT_TRUE(tess_update_script_impl("scr_a.gml", "scr_a", "return 1;").IsUndefined());
  EXPECT_EQ(Log(), std::vector<std::string>{"0|Reloaded scr_a.gml."});
  vrs_program* first = Current("scr_a");
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->h_tess_ident.Text(), "scr_a");
  EXPECT_STREQ(first->h_tag.Text(), "scr_a.gml") << "the script the hook runs";
  EXPECT_TRUE(tess_program_is_owned(first));
  const RValue* array = Cell("scr_a").Get().arr->m_items;
  const double firstSerial = first->h_serial;

  tess_update_script_impl("scr_a.gml", "scr_a", "return 2;");
  vrs_program* second = Current("scr_a");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second->h_serial, firstSerial);
  EXPECT_EQ(vrs_program_find(firstSerial), nullptr) << "the old version is released";
  EXPECT_EQ(Cell("scr_a").Get().arr->m_items, array) << "the same cell, changed in place";

  ClearLog();
  EXPECT_EQ(tess_update_script_impl("scr_a.gml", "scr_a", "return (;").Get().real, 0);
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[0], "2|Error in scr_a.gml:");
  EXPECT_EQ(Log()[1], "2|" + *Tess().tess_tesslet_patcher_error_text);
  EXPECT_EQ(Current("scr_a"), second) << "a failed compile keeps the last version";
  EXPECT_FALSE(second->h_is_destroyed());
}

TEST_F(ScriptReplaceTest, AFirstFailureStillMakesTheCell) {
  EXPECT_EQ(tess_update_script_impl("scr_b.gml", "scr_b", "x = \"open").Get().real, 0);
  ASSERT_NE(tess_tess_map_cell("scr_b"), nullptr);
  EXPECT_EQ(Cell("scr_b").Get().arr->m_length, 1);
  EXPECT_EQ(RValue_Kind(&Cell("scr_b").Get().arr->m_items[0]), RVK_UNDEFINED);
  EXPECT_EQ(Log().front(), "2|Error in scr_b.gml:");
}

TEST_F(ScriptReplaceTest, WarningsComeBeforeTheReload) {
  CTessState& state = Tess();
  {
    CTessPoolScope lasting(state.pool);
    state.tess_tess_enums.Set("Broken", vrs_source::Make("enum Broken", "enum Broken {", "enum Broken", true));
  }
  tess_update_script_impl("scr_c.gml", "scr_c", "return Broken.A;");
  ASSERT_EQ(Log().size(), 3u);
  EXPECT_EQ(Log()[0], "2|Warning in scr_c.gml:");
  EXPECT_NE(Log()[1].find("enum Broken"), std::string::npos) << Log()[1];
  EXPECT_EQ(Log()[2], "0|Reloaded scr_c.gml.");
  EXPECT_NE(Current("scr_c"), nullptr);
}

TEST_F(ScriptReplaceTest, TheUpdateReplyCallsTheHookItFinds) {
  Reply(R"({"files": [{"name": "scr_d.gml", "ident": "scr_d", "code": "return 4;"}]})");
  EXPECT_NE(Current("scr_d"), nullptr) << "the default hook";
  tess_global_set("tess_update_script", RecordingHook().Get());
  Reply(R"({"files": [{"name": "scr_e.gml", "ident": "scr_e", "code": "return 5;"}]})");
  EXPECT_EQ(tess_tess_map_cell("scr_e"), nullptr) << "a game's own hook leaves the table alone";
  EXPECT_EQ(HookCalls(), std::vector<std::string>{"scr_e.gml|scr_e|return 5;"});
}

TEST_F(ScriptReplaceTest, AnAssetIndexByName) {
  EXPECT_EQ(tess_script_get_index(Text("sprTarget").Get()).Get().real, kSprTarget);
  EXPECT_EQ(tess_script_get_index(Text("rmBlank").Get()).Get().real, kRmBlank);
  EXPECT_EQ(tess_script_get_index(Text("nothing").Get()).Get().real, -1);
}
}  // namespace
