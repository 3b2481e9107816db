// The project API for interpreted code: its eighteen registrations in
// order, each bound to the game's script of its name, and the two small
// functions behind tess_name and the hook names.
#include "HotReload/HotReloadGame.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Runtime.h"
#include "extensions/interpreter/core/Core_Startup.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/hotreload/HotReload_Globals.h"
#include "Files/Code/Array.h"
#include "extensions/interpreter/hotreload/HotReload_Entries.h"
#include "extensions/interpreter/hotreload/HotReload_Execute.h"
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

namespace {
// tess_execute_string's answer as "true value" or "false text", called as
// a script file's code calls it (the global object its self and other).
std::string Interpret(const char* code) {
  CTessValue answer = tess_execute_string(g_GlobalObject, g_GlobalObject, Text(code).Get(), {});
  return std::string(Tess_Truth(answer.Get()) ? "true " : "false ") + Tess_ValueText(tess_global("tess_result").Get());
}

TEST_F(PreinitTest, InterpretedCodeSeesTheProjectAPI) {
  tess_global_set("tess_name", Text("scrWalk").Get());
  EXPECT_EQ(Interpret("return tess_call(1, 2, 3);"), "true 0") << "the hook never diverts an interpreted copy";
  EXPECT_TRUE(tess_global("tess_name").IsUndefined());
  EXPECT_EQ(Interpret("tess_name = \"scrRun\"; return tess_name;"), "true scrRun");
  EXPECT_STREQ(tess_global("tess_name").Text(), "scrRun") << "one value for compiled and interpreted code";
  tess_global_set("tess_result", Text("held by the global").Get());
  EXPECT_EQ(Interpret("return tess_result;"), "true 0") << "the constant false";
  EXPECT_EQ(Interpret("var f = function() { return self.v; }; var g = method({v: 5}, f); return g();"), "true 5")
      << "method is the interpreter's own rebinding";
  EXPECT_EQ(Interpret("shader_set_tess(3, true); room_set_tess(1, true); return sprite_set_tess(0, false);"), "true 0");
  EXPECT_TRUE(Tess_Truth(Call("ds_map_exists", {tess_global("tess_shader_tess_shaders").Get(), Real(3)}).Get()));
  EXPECT_TRUE(Tess_Truth(Call("ds_map_exists", {tess_global("tess_tess_rooms").Get(), Real(1)}).Get()));
  EXPECT_EQ(Interpret("return tess_execute_string(\"return 4 * argument_count;\");"), "true 1")
      << "nested: the inner run answers true; the outer returns that";
}
}  // namespace

namespace {
TEST_F(PreinitTest, TheScriptFilesBindTheirFunctionsToGlobals) {
  // The files' top-level code ran at the game's start (the data file's GLOB).
  for (const char* name : {"tess_temp_path_init", "tess_log", "tess_update_script_impl", "sprite_set_tess",
                           "tess_function_delete", "tess_snippet_call", "tess_preinit_project", "tess_async_http_0",
                           "tess_async_http"}) {
    SCOPED_TRACE(name);
    CTessValue value = tess_global(name);
    ASSERT_EQ(value.Kind(), RVK_OBJECT);
    EXPECT_TRUE(Tess_Truth(Call("is_method", {value.Get()}).Get()));
    EXPECT_EQ(Call("method_get_self", {value.Get()}).Get().obj, g_GlobalObject) << "bound to the global object";
  }
  CTessValue lookup = tess_global("tess_script_get_index");
  CTessValue name = Text("rmBlank");
  RValue* args[] = {const_cast<RValue*>(name.Ptr())};
  ScopedRValue result;
  RValue_SetUndefined(result.value());
  Method_Call(nullptr, nullptr, result.value(), 1, lookup.Ptr(), args);
  EXPECT_EQ(result->real, kRmBlank);
}
}  // namespace

namespace {
TEST_F(PreinitTest, TheClientsGlobalsStartAtTheirFirstValues) {
  for (const char* name : {"tess_request_id", "tess_request_guid", "tess_request_url", "tess_name"})
    EXPECT_TRUE(tess_global(name).IsUndefined()) << name;
  EXPECT_EQ(tess_global("tess_is_ready").Kind(), RVK_BOOL);
  EXPECT_FALSE(Tess_Truth(tess_global("tess_is_ready").Get()));
  EXPECT_STREQ(tess_global("tess_result").Text(), "");
  for (const char* name : {"tess_tess_room", "tess_blank_object", "tess_blank_room"})
    EXPECT_EQ(tess_global_number(name), -1) << name;
  const int32_t live = LiveStructures();
  for (const char* map : {"tess_tess_sprites", "tess_tess_rooms", "tess_tess_room_data", "tess_shader_tess_shaders"})
    EXPECT_TRUE(Tess_Truth(Call("ds_exists", {tess_global(map).Get(), Real(1)}).Get())) << map;  // ds_type_map
  for (const char* list : {"tess_tess_sprites_start", "tess_tess_sprites_stop", "tess_tess_rooms_start",
                           "tess_tess_rooms_stop", "tess_shader_tess_shaders_start", "tess_shader_tess_shaders_stop"})
    EXPECT_TRUE(Tess_Truth(Call("ds_exists", {tess_global(list).Get(), Real(2)}).Get())) << list;  // ds_type_list
  vrs_GlobalScript_Tesslet();
  EXPECT_EQ(LiveStructures(), live) << "a new start's replace the old state's";
}

TEST_F(PreinitTest, CacheDataIsANewCellEachTime) {
  ScopedRValue a, b;
  vrs_Script_tess_cache_data_create(nullptr, nullptr, a.value(), 0, nullptr);
  vrs_Script_tess_cache_data_create(nullptr, nullptr, b.value(), 0, nullptr);
  ASSERT_EQ(RValue_Kind(a.value()), RVK_ARRAY);
  EXPECT_NE(a->arr, b->arr);
  EXPECT_EQ(a->arr->m_length, 1);
  EXPECT_EQ(RValue_Kind(&a->arr->m_items[0]), RVK_UNDEFINED);
}
}  // namespace
