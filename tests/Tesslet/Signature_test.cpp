// Signature lines and the function registry: what each form of argument
// makes of the counts and checkers, the prefix and meta, the errors (which
// write nothing), copying and removing entries, and a callable that must
// stay alive in the registry.
#include "Files/Code/Code_Method.h"
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/core/Core_ApiText.h"
#include "extensions/interpreter/core/Core_Functions.h"
#include "extensions/interpreter/core/Core_Signature.h"

namespace {
using SignatureTest = TessletTest;

// The registry's entry under name as "least most checkers rest eval marker".
std::string Entry(const std::string& name) {
  CTessState& state = Tess();
  if (!state.vrs_func_script.Has(name)) return "(none)";
  std::string checkers;
  for (const CTypeChecker* c : **state.vrs_func_args.Find(name)) checkers += (checkers.empty() ? "" : ",") + std::string(c->name);
  const double* marker = state.vrs_inst_data.Find(name);
  char text[256];
  std::snprintf(text, sizeof text, "%g %g [%s] %s %s %g", *state.vrs_func_arg0.Find(name), *state.vrs_func_arg1.Find(name),
                checkers.c_str(), (*state.vrs_func_rest.Find(name))->name, *state.vrs_func_eval.Find(name) ? "eval" : "-",
                marker ? *marker : 0);
  return text;
}

std::string Add(const char* signature) {
  std::string error = TessletTest::Thrown([&] { vrs_func_add(signature, g_UndefinedValue); });
  return error.empty() ? "" : "error: " + error;
}
}  // namespace

TEST_F(SignatureTest, WhatEachSignatureRegisters) {
  struct Case {
    const char* signature;
    const char* name;
    const char* entry;
  } cases[] = {
      {"f()", "f", "0 0 [] any - 0"},
      {"f( )", "f", "0 0 [] any - 0"},
      {"f(a,,b)", "f", "3 3 [any,any,any] any - 0"},
      {"f(a,?b)", "f", "0 2 [any,any] any - 0"},
      {"f(a:?number)", "f", "0 1 [?number] any - 0"},
      {"f(a=\"x,y\")", "f", "0 2 [any,any] any - 0"},  // the "," of a default splits it too
      {"f(x: number )", "f", "1 1 [number] any - 0"},
      {"f(a,b=1)", "f", "1 2 [any,any] any - 0"},
      {"f(a,...)", "f", "1 81 [any,any] any - 0"},
      {"f(...)", "f", "0 81 [any] any - 0"},
      {"f(x:number,...:string)", "f", "1 81 [number,string] string - 0"},
      {"asset_get_tags(asset_name_or_id,[asset_type]):", "asset_get_tags", "2 2 [any,any] any - 0"},
      {"f(a):#", "f", "1 1 [any] any eval 0"},
      {":f(a)", "f", "1 1 [any] any - 1"},
      {":::f(a)", "f", "1 1 [any] any - 3"},
      {"${raw}f(a)", "f", "1 1 [any] any - -5"},
      {":${raw}f(a)", "f", "1 1 [any] any - -5"},
      {"f2_x(a)", "f2_x", "1 1 [any] any - 0"},
      {"is_real(val)#:bool", "is_real", "1 1 [any] any eval 0"},
      {"array_create(size:number, ?value:any):array", "array_create", "1 2 [number,any] any - 0"},
      {"mean(...:number)#:number", "mean", "0 81 [number] number eval 0"},
      {":skeleton_animation_set(anim_name)!", "skeleton_animation_set", "1 1 [any] any - 1"},
      {"ds_list_read(:id,:string,?legacy:bool):", "ds_list_read", "2 3 [id,string,bool] any - 0"},
      {"ds_stack_read(:index,:string,?legacy):", "ds_stack_read", "0 3 [index,string,any] any - 0"},
      {"debug_get_callstack([maxdepth],...):", "debug_get_callstack", "1 81 [any,any] any - 0"},
      {"shader_set_uniform_i(uniform_id,val,....)", "shader_set_uniform_i", "2 81 [any,any,any] any - 0"},
      {"window_get_colour()\xC2\xA3:", "window_get_colour", "0 0 [] any - 0"},
      {"tess_execute_string(:string=\"snippet\"):", "tess_execute_string", "0 1 [string] any - 0"},
  };
  for (const Case& c : cases) {
    // Each signature on its own: a runner builtin's open entry from the start-up goes first.
    vrs_api_remove_function(c.name);
    ASSERT_EQ(Add(c.signature), "") << c.signature;
    EXPECT_EQ(Entry(c.name), c.entry) << c.signature;
    EXPECT_EQ(*Tess().vrs_func_sig.Find(c.name), c.signature);
    ASSERT_TRUE(vrs_remove_func(c.name));
    lyre__dynamic_access_dynamic_access_impl__remove(*Tess().vrs_inst_data.h_obj, c.name);
  }
}

TEST_F(SignatureTest, SignaturesWithoutTheirParenthesesAreReadWithinTheText) {
  struct Case {
    const char* signature;
    const char* name;
    const char* entry;
  } cases[] = {
      // The list runs from after the first "(" to the first ")", cut as the
      // library's substring cuts (a missing ")" is position 0, and reversed
      // ends are swapped); the tail is everything after the first ")".
      {"f", "f", "0 0 [] any - 0"},                  // no "(": no arguments
      {"f#", "f", "0 0 [] any eval 0"},              // no ")": the whole text is the tail
      {"f(a,b", "f", "1 1 [any] any - 0"},           // no ")": the list is the text up to the "("
      {"f(x:bogus", "f", "1 1 [any] any - 0"},       // ... so a type after the "(" is never read
      {"fx)", "fx", "1 1 [any] any - 0"},            // no "(": the list is the text before the ")"
      {"f)#(a", "f", "1 1 [any] any eval 0"},        // a ")" before the "(": the text between them
      {"f)(a:bogus)#", "f", "1 1 [any] any eval 0"},
  };
  for (const Case& c : cases) {
    // Each signature on its own: a runner builtin's open entry from the start-up goes first.
    vrs_api_remove_function(c.name);
    ASSERT_EQ(Add(c.signature), "") << c.signature;
    EXPECT_EQ(Entry(c.name), c.entry) << c.signature;
    vrs_remove_func(c.name);
  }
}

TEST_F(SignatureTest, BadSignaturesRaiseTheirErrorAndWriteNothing) {
  struct Case {
    const char* signature;
    const char* error;
  } cases[] = {
      {"f(x:bogus)", "\"bogus\" is not a known type (in argument[0] \"x:bogus\" in \"f(x:bogus)\")"},
      {"f(a, y : nope =3)", "\"nope\" is not a known type (in argument[1] \" y : nope \" in \"f(a, y : nope =3)\")"},
      {"${f(a)", "Unclosed $(meta)"},
      {"${x}f(a)", "Unknown meta $(x)"},
      {"::::f(a)", "API.parseName: wrong format in ::::f(a)"},
      {"2f(a)", "API.parseName: wrong format in 2f(a)"},
      {"", "API.parseName: wrong format in "},
      {"$f(a)", "API.parseName: wrong format in $f(a)"},
      {"(x)", "API.parseName: wrong format in (x)"},
      {"::::f(x:bogus)", "\"bogus\" is not a known type (in argument[0] \"x:bogus\" in \"::::f(x:bogus)\")"},
  };
  const size_t before = Tess().vrs_func_sig.Size();
  ASSERT_EQ(Add("f(a:number)"), "");
  for (const Case& c : cases) {
    EXPECT_EQ(Add(c.signature), std::string("error: ") + c.error) << c.signature;
    EXPECT_EQ(Entry("f"), "1 1 [number] any - 0") << "unchanged after " << c.signature;
    EXPECT_EQ(Tess().vrs_func_sig.Size(), before + 1);
  }
}

TEST_F(SignatureTest, NamesAreReadFromACharacterPosition) {
  EXPECT_EQ(vrs_parse_name("  abc", 2), "abc");
  EXPECT_EQ(vrs_parse_name("a-b", 0), "a");
  EXPECT_EQ(vrs_parse_name("\xC2\xA3\xC2\xA3x_1!", 2), "x_1") << "positions count characters";
  for (int at : {3, 4, 100})
    EXPECT_EQ(Thrown([&] { vrs_parse_name("abc", at); }), "API.parseName: wrong format in abc") << at;
}

TEST_F(SignatureTest, ASecondRegistrationReplacesAllButTheMarker) {
  ASSERT_EQ(Add(":f(a)"), "");
  ASSERT_EQ(Add("f(a,b)#"), "");
  EXPECT_EQ(Entry("f"), "2 2 [any,any] any eval 1") << "a signature without colons leaves the marker";
  ASSERT_EQ(Add("::f()"), "");
  EXPECT_EQ(Entry("f"), "0 0 [] any - 2");
  // Removed and registered again, an instance-specific name stays one.
  ASSERT_TRUE(vrs_remove_func("f"));
  ASSERT_EQ(Add("f(a)"), "");
  EXPECT_EQ(Entry("f"), "1 1 [any] any - 2");
}

TEST_F(SignatureTest, RemovalLeavesTheRestCheckerAndMarker) {
  CTessState& state = Tess();
  ASSERT_EQ(Add(":f(...:string)"), "");
  EXPECT_TRUE(vrs_remove_func("f"));
  EXPECT_FALSE(state.vrs_func_script.Has("f"));
  EXPECT_FALSE(state.vrs_func_eval.Has("f"));
  EXPECT_FALSE(state.vrs_func_args.Has("f"));
  EXPECT_FALSE(state.vrs_func_arg0.Has("f"));
  EXPECT_FALSE(state.vrs_func_arg1.Has("f"));
  EXPECT_FALSE(state.vrs_func_sig.Has("f"));
  EXPECT_STREQ((*state.vrs_func_rest.Find("f"))->name, "string");
  EXPECT_EQ(*state.vrs_inst_data.Find("f"), 1);
  EXPECT_FALSE(vrs_remove_func("f"));
}

TEST_F(SignatureTest, ACopySharesTheCheckersButNotTheMarker) {
  CTessState& state = Tess();
  ASSERT_EQ(Add(":f(x:number)#"), "");
  ASSERT_EQ(Add("::g()"), "");
  vrs_func_copy("g", "f");
  EXPECT_EQ(state.vrs_func_args.Find("g")->get(), state.vrs_func_args.Find("f")->get()) << "the same checker list";
  EXPECT_EQ(Entry("g"), "1 1 [number] any eval 2");
  EXPECT_EQ(*state.vrs_func_sig.Find("g"), ":f(x:number)#");
  EXPECT_EQ(Thrown([] { vrs_func_copy("g", "nothing"); }), "Can't find nothing");
}

TEST_F(SignatureTest, ACallableMethodValueSurvivesCollectionsAndStaysCallable) {
  ScopedRValue method;
  RValue_SetUndefined(method.value());
  ASSERT_TRUE(Method_CreateFromIndex(method.value(), Tess_BuiltinIndex("abs"), nullptr));
  QZObjectBase* object = method->obj;
  vrs_func_add("my_abs(x:number)", *method.value());
  RValue_SetUndefined(method.value());
  GC_Collect(4);
  GC_Collect(4);
  ASSERT_TRUE(Registered(object));
  const CTessValue& callable = *Tess().vrs_func_script.Find("my_abs");
  RValue argument = Num(-3);
  RValue* arguments[] = {&argument};
  ScopedRValue result;
  RValue_SetUndefined(result.value());
  Method_Call(nullptr, nullptr, result.value(), 1, callable.Ptr(), arguments);
  EXPECT_EQ(Show(CTessValue(*result.value())), "3");
  vrs_remove_func("my_abs");
  GC_Collect(4);
  EXPECT_FALSE(Registered(object)) << "removed, nothing keeps it";
}
