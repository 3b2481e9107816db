// The engine API's start-up as a whole: its three steps in order, an
// error in the first ending it there, a second run over the first, and the
// globals its script file binds.
#include <cstring>
#include <string>

#include "Files/Code/Code_Method.h"
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/api/Api_Entries.h"
#include "extensions/interpreter/api/Api_Preinit.h"
#include "extensions/interpreter/core/Core_EngineNames.h"

namespace {
using ApiPreinitTest = TessletTest;

// A new state with every start-up step before the engine API run.
void StartBeforeTheEngineApi() {
  Tess_Shutdown();
  for (const CStartupStep& step : Tess_StartupSteps()) {
    if (std::strcmp(step.name, "engine API") == 0) break;
    step.run();
  }
}
}  // namespace

TEST_F(ApiPreinitTest, AnErrorInTheFunctionsEndsItBeforeTheConstantsAndVariables) {
  CDebugCapture missing;  // the builtins of the list this test's table lacks
  StartBeforeTheEngineApi();
  Tess().vrs_type_check_map.h_obj->Remove("number");
  const std::string error = Thrown([] { tess_preinit_api(); });
  EXPECT_EQ(error.rfind("\"number\" is not a known type (in argument[", 0), 0u) << error;
  CTessState& state = Tess();
  EXPECT_TRUE(state.vrs_func_script.Has("vrs_pragma")) << "what came before the failing line stays";
  EXPECT_TRUE(state.vrs_func_script.Has("is_real"));
  EXPECT_EQ(state.vrs_const_map.Size(), 0u);
  EXPECT_EQ(state.vrs_var_flags.Size(), 0u);

  // The next start with the whole type table registers everything.
  StartBeforeTheEngineApi();
  tess_preinit_api();
  EXPECT_EQ(Tess().vrs_const_map.Size(), size_t(TESS_API_CONSTANT_COUNT));
  EXPECT_EQ(Tess().vrs_var_flags.Size(), size_t(TESS_API_VARIABLE_COUNT));
  const CCheckerList* args = Tess().vrs_func_args.Find("array_create");
  ASSERT_TRUE(args && *args);
  EXPECT_STREQ((**args)[0]->name, "number");
}

TEST_F(ApiPreinitTest, ASecondRunRegistersTheSameNamesWithNewAccessors) {
  CTessState& state = Tess();
  const size_t functions = state.vrs_func_script.Size();
  const CTessValue accessor = *state.vrs_var_refs.Find("room_speed");
  CDebugCapture missing;
  tess_preinit_api();
  EXPECT_EQ(state.vrs_func_script.Size(), functions);
  EXPECT_EQ(state.vrs_const_map.Size(), size_t(TESS_API_CONSTANT_COUNT) + 1) << "and the extension's tess_result";
  EXPECT_NE(state.vrs_var_refs.Find("room_speed")->Get().obj, accessor.Get().obj);
  EXPECT_EQ(*state.vrs_func_sig.Find("method"), "method(arg0,arg1)")
      << "the engine's line registered again over the extension's later entry";
}

// The script file's top-level code binds the four steps to globals of
// their names; calling the global tess_preinit_api is the start-up's call.
TEST_F(ApiPreinitTest, TheScriptFilesGlobalsCallTheSteps) {
  ScopedRValue result;
  RValue_SetUndefined(result.value());
  vrs_GlobalScript_TessletAPI(g_GlobalObject, g_GlobalObject, result.value(), 0, nullptr);
  for (const char* name : {"tess_preinit_init_funcs", "tess_preinit_init_consts", "tess_preinit_init_arrays",
                           "tess_preinit_api"})
    EXPECT_EQ(Tess_CallBuiltin("is_method", {Tess_CallBuiltin("variable_global_get", {Str(name).Get()}).Get()})
                  .Get()
                  .real,
              1)
        << name;
  const CTessValue api = Tess_CallBuiltin("variable_global_get", {Str("tess_preinit_api").Get()});
  const CTessValue accessor = *Tess().vrs_var_refs.Find("room_speed");
  CDebugCapture missing;
  Method_Call(nullptr, nullptr, result.value(), 0, api.Ptr(), nullptr);
  EXPECT_EQ(RValue_Kind(result.value()), static_cast<uint32_t>(RVK_UNDEFINED));
  EXPECT_NE(Tess().vrs_var_refs.Find("room_speed")->Get().obj, accessor.Get().obj) << "registered again";
  EXPECT_EQ(missing.captured, startupOutput) << "the same report as the start-up's";
}
