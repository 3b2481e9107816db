// The project API for interpreted code: its eighteen registrations in
// order, each bound to the game's script of its name, and the two small
// functions behind tess_name and the hook names.
#include "HotReload/HotReloadGame.h"
#include "extensions/interpreter/core/Core_Startup.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/hotreload/HotReload_Globals.h"
#include "extensions/interpreter/hotreload/HotReload_Preinit.h"

namespace {
using PreinitTest = HotReloadTest;

double ScriptId(const char* name) { return HotReloadTest::Call("asset_get_index", {Text(name).Get()}).Get().real; }

TEST_F(PreinitTest, TheFunctionsAreBoundToTheGamesScripts) {
  struct Row {
    const char* name;
    const char* signature;
    const char* script;
  };
  const Row rows[] = {
      {"tess_call", "tess_call(...):", "tess_preinit_project_fake_call"},
      {"tess_defcall", "tess_defcall(...):", "tess_preinit_project_fake_call"},
      {"tess_call_ext", "tess_call_ext(...):", "tess_preinit_project_fake_call"},
      {"tess_defcall_ext", "tess_defcall_ext(...):", "tess_preinit_project_fake_call"},
      {"tess_method", "tess_method(self, func):", "tess_method"},
      {"method", "method(self, func):", "tess_method"},
      {"tess_method_get_self", "tess_method_get_self(func):", "tess_method_get_self"},
      {"method_get_self", "method_get_self(func):", "tess_method_get_self"},
      {"tess_execute_string", "tess_execute_string(:string):", "tess_execute_string"},
      {"tess_snippet_create", "tess_snippet_create(:string, :string=\"snippet\"):", "tess_snippet_create"},
      {"tess_snippet_call", "tess_snippet_call(snip, ...rest):", "tess_snippet_call"},
      {"tess_snippet_destroy", "tess_snippet_destroy(snip):", "tess_snippet_destroy"},
      {"sprite_set_tess", "sprite_set_tess(spr:index, status:bool)", "sprite_set_tess"},
      {"shader_set_tess", "shader_set_tess(sh:index, status:bool)", "shader_set_tess"},
      {"room_set_tess", "room_set_tess(rm:index, status:bool)", "room_set_tess"},
      {"room_goto_tess", "room_goto_tess(rm:index)", "room_goto_tess"},
  };
  CTessState& state = Tess();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(state.vrs_func_sig.Find(row.name), nullptr);
    EXPECT_EQ(*state.vrs_func_sig.Find(row.name), row.signature);
    const double id = ScriptId(row.script);
    EXPECT_GE(id, 100000) << "a script of the game";
    const CTessValue& callable = *state.vrs_func_script.Find(row.name);
    ASSERT_EQ(callable.Kind(), RVK_REAL);
    EXPECT_EQ(callable.Get().real, id);
  }
  EXPECT_EQ(*state.vrs_func_arg0.Find("tess_snippet_create"), 1);
  EXPECT_EQ(*state.vrs_func_arg1.Find("tess_snippet_create"), 2);
  EXPECT_EQ(*state.vrs_func_arg1.Find("tess_call"), 81) << "any arguments";
  EXPECT_FALSE(state.vrs_func_sig.Find("tess_throw_error")) << "not offered to interpreted code";

  const CTessValue& result = *state.vrs_const_val.Find("tess_result");
  EXPECT_EQ(result.Kind(), RVK_BOOL);
  EXPECT_FALSE(Tess_Truth(result.Get()));
  EXPECT_EQ(*state.vrs_var_flags.Find("tess_name"), 0) << "read and written";
  EXPECT_EQ(state.vrs_var_refs.Find("tess_name")->Get().real, ScriptId("tess_preinit_project_lf"));
}

TEST_F(PreinitTest, TheHooksStartAtTheDefaultScripts) {
  vrs_GlobalScript_Tesslet();  // without the tests' log sink
  for (const auto& [hook, script] : {std::pair{"tess_log_script", "tess_log_impl"},
                                     {"tess_update_script", "tess_update_script_impl"},
                                     {"tess_room_updated", "tess_room_updated_impl"},
                                     {"tess_shader_updated", "tess_shader_updated_default"}}) {
    SCOPED_TRACE(hook);
    EXPECT_EQ(tess_global(hook).Get().real, ScriptId(script));
  }
}

TEST_F(PreinitTest, TheFakeCallClearsTheNameAndTheAccessorSharesIt) {
  tess_global_set("tess_name", Text("scrWalk").Get());
  CTessValue answer = tess_preinit_project_fake_call();
  EXPECT_EQ(answer.Kind(), RVK_BOOL);
  EXPECT_FALSE(Tess_Truth(answer.Get()));
  EXPECT_TRUE(tess_global("tess_name").IsUndefined());

  EXPECT_EQ(Tess_ValueText(tess_preinit_project_lf(CTessValue::Bool(true).Get(), Text("scrRun").Get()).Get()),
            "scrRun");
  EXPECT_STREQ(tess_global("tess_name").Text(), "scrRun") << "what compiled code reads";
  EXPECT_STREQ(tess_preinit_project_lf(CTessValue::Bool(false).Get(), Text("ignored").Get()).Text(), "scrRun");
  EXPECT_STREQ(tess_preinit_project_lf(g_UndefinedValue, g_UndefinedValue).Text(), "scrRun") << "missing: a read";
}
}  // namespace
