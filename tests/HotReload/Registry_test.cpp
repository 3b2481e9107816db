// What game code registers for interpreted code: constants, variables with
// their flags and types, functions under a signature line; the errors that
// register nothing, and the deletes that answer whether there was a name.
#include "HotReload/HotReloadGame.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/hotreload/HotReload_Registry.h"

namespace {
using RegistryTest = HotReloadTest;

TEST_F(RegistryTest, ConstantsAreReplacedAndDeletedOnce) {
  EXPECT_TRUE(tess_constant_add(Text("GRAVITY").Get(), Real(9.8)).IsUndefined());
  EXPECT_TRUE(tess_constant_add(Text("GRAVITY").Get(), Real(1.6)).IsUndefined());
  EXPECT_EQ(Tess().vrs_const_val.Find("GRAVITY")->Get().real, 1.6);
  CTessValue first = tess_constant_delete(Text("GRAVITY").Get());
  EXPECT_EQ(first.Kind(), RVK_BOOL);
  EXPECT_TRUE(Tess_Truth(first.Get()));
  EXPECT_FALSE(Tess_Truth(tess_constant_delete(Text("GRAVITY").Get()).Get()));
  EXPECT_FALSE(Tess().vrs_const_map.Find("GRAVITY"));
  EXPECT_TRUE(Tess_Truth(tess_constant_delete(Text("pi").Get()).Get())) << "an engine constant goes the same way";
}

TEST_F(RegistryTest, AVariablesTextGivesItsNameFlagsAndType) {
  struct Row {
    const char* text;
    const char* name;
    double flags;
    const char* type;
  };
  const Row rows[] = {{"hp*", "hp", 1, "any"},          {"cells[]", "cells", 2, "any"},
                      {":own", "own", 4, "any"},        {"speed:number", "speed", 0, "number"},
                      {":grid[]*:index", "grid", 7, "index"}};
  const CTessValue accessor = RecordingHook();
  CTessState& state = Tess();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_TRUE(tess_variable_add(Text(row.text).Get(), accessor.Get()).IsUndefined());
    ASSERT_TRUE(state.vrs_var_flags.Find(row.name));
    EXPECT_EQ(*state.vrs_var_flags.Find(row.name), row.flags);
    EXPECT_STREQ((*state.vrs_var_types.Find(row.name))->name, row.type);
    EXPECT_EQ(state.vrs_var_refs.Find(row.name)->Get().obj, accessor.Get().obj);
  }
  EXPECT_EQ(Thrown([&] { tess_variable_add(Text("bad:nope").Get(), accessor.Get()); }), "`nope` is not a known type.");
  EXPECT_FALSE(state.vrs_var_flags.Find("bad"));
  EXPECT_FALSE(Tess_Truth(tess_variable_delete(Text("hp*").Get()).Get())) << "the bare name, not the text";
  EXPECT_TRUE(Tess_Truth(tess_variable_delete(Text("hp").Get()).Get()));
  EXPECT_FALSE(Tess_Truth(tess_variable_delete(Text("hp").Get()).Get()));
}

TEST_F(RegistryTest, FunctionsAndTheErrorsThatRegisterNothing) {
  CTessState& state = Tess();
  const CTessValue callable = RecordingHook();
  EXPECT_TRUE(tess_function_add(Text(":f(a, ?b:number)#").Get(), callable.Get()).IsUndefined());
  EXPECT_EQ(*state.vrs_func_arg0.Find("f"), 1);
  EXPECT_EQ(*state.vrs_func_arg1.Find("f"), 2);
  EXPECT_TRUE(*state.vrs_func_eval.Find("f"));
  EXPECT_EQ(*state.vrs_inst_data.Find("f"), 1);
  tess_function_add(Text("f()").Get(), g_UndefinedValue);
  EXPECT_EQ(*state.vrs_inst_data.Find("f"), 1) << "no mark leaves the earlier one";
  EXPECT_TRUE(state.vrs_func_script.Find("f")->IsUndefined()) << "a missing callable is stored as undefined";
  struct Row {
    const char* signature;
    const char* error;
  };
  const Row rows[] = {
      {"f(x:integer)", "\"integer\" is not a known type (in argument[0] \"x:integer\" in \"f(x:integer)\")"},
      {"f(a, b:foo=1)", "\"foo\" is not a known type (in argument[1] \" b:foo\" in \"f(a, b:foo=1)\")"},
      {"${x}f()", "Unknown meta $(x)"},
      {"${rawf()", "Unclosed $(meta)"},
      {"::::f()", "API.parseName: wrong format in ::::f()"},
      {"(x)", "API.parseName: wrong format in (x)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.signature);
    EXPECT_EQ(Thrown([&] { tess_function_add(Text(row.signature).Get(), callable.Get()); }), row.error);
    EXPECT_EQ(*state.vrs_func_sig.Find("f"), "f()") << "the earlier entry stays";
  }
  EXPECT_TRUE(Tess_Truth(tess_function_delete(Text("f").Get()).Get()));
  EXPECT_FALSE(Tess_Truth(tess_function_delete(Text("f").Get()).Get()));
  EXPECT_EQ(*state.vrs_inst_data.Find("f"), 1) << "a delete keeps the instance mark";
}
}  // namespace
