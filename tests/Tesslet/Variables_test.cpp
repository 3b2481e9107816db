// The variable, constant and asset registries, and the engine's names that
// start-up registers in them.
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/core/Core_EngineNames.h"
#include "extensions/interpreter/core/Core_Variables.h"

namespace {
using VariablesTest = TessletTest;

std::string Entry(const char* name) {
  CTessState& state = Tess();
  if (!state.vrs_var_flags.Has(name)) return "(none)";
  return std::to_string(static_cast<int>(*state.vrs_var_flags.Find(name))) + " " + (*state.vrs_var_types.Find(name))->name;
}
}  // namespace

TEST_F(VariablesTest, FlagsAndTypesFromTheSignature) {
  struct Case {
    const char* signature;
    const char* name;
    const char* entry;
  } cases[] = {
      {"fps*", "fps", "1 any"},           {"view_camera[]", "view_camera", "2 any"}, {"room", "room", "0 any"},
      {"a*[]", "a", "3 any"},             {"b[]*", "b", "3 any"},                    {":x", "x", "4 any"},
      {":y*:number", "y", "5 number"},    {"background_colour\xC2\xA3", "background_colour", "0 any"},
      {"background_color$", "background_color", "0 any"},
  };
  CTessValue accessor = CTessValue::Real(42);
  for (const Case& c : cases) {
    ASSERT_EQ(Thrown([&] { vrs_var_add(c.signature, accessor.Get()); }), "") << c.signature;
    EXPECT_EQ(Entry(c.name), c.entry) << c.signature;
    EXPECT_EQ(Show(*Tess().vrs_var_refs.Find(c.name)), "42");
  }
  EXPECT_FALSE(Tess().vrs_var_flags.Has("fps*")) << "the marks are no part of the name";
}

TEST_F(VariablesTest, BadSignaturesRaiseAndRegisterNothing) {
  struct Case {
    const char* signature;
    const char* error;
  } cases[] = {
      {"x:number*", "`number*` is not a known type."},
      {"x:", "`` is not a known type."},
      {"9x", "API.parseName: wrong format in 9x"},
      {"", "API.parseName: wrong format in "},
      {":*:int", "API.parseName: wrong format in *"},
  };
  size_t before = Tess().vrs_var_flags.Size();
  for (const Case& c : cases) {
    EXPECT_EQ(Thrown([&] { vrs_var_add(c.signature, g_UndefinedValue); }), c.error) << c.signature;
    EXPECT_EQ(Tess().vrs_var_flags.Size(), before);
  }
}

TEST_F(VariablesTest, RegisteringAgainReplacesAndRemovalTakesTheBareName) {
  vrs_var_add("score", CTessValue::Real(1).Get());
  vrs_var_add("score*", CTessValue::Real(2).Get());
  EXPECT_EQ(Entry("score"), "1 any");
  EXPECT_EQ(Show(*Tess().vrs_var_refs.Find("score")), "2");
  EXPECT_FALSE(vrs_remove_var("fps*"));
  EXPECT_TRUE(vrs_remove_var("fps"));
  EXPECT_EQ(Entry("fps"), "(none)");
  EXPECT_FALSE(Tess().vrs_var_refs.Has("fps"));
  EXPECT_FALSE(vrs_remove_var("fps"));
}

TEST_F(VariablesTest, ConstantsAndAssets) {
  CTessState& state = Tess();
  vrs_const_add("k", g_UndefinedValue);
  EXPECT_TRUE(*state.vrs_const_map.Find("k"));
  EXPECT_TRUE(state.vrs_const_val.Find("k")->IsUndefined());
  EXPECT_FALSE(vrs_remove_const("room")) << "a variable is no constant";
  EXPECT_TRUE(state.vrs_var_flags.Has("room"));
  EXPECT_TRUE(vrs_remove_const("k"));
  EXPECT_FALSE(state.vrs_const_val.Has("k"));
  EXPECT_FALSE(vrs_remove_const("k"));
  vrs_asset_add("spr Player!", Num(3));
  EXPECT_EQ(Show(*state.vrs_asset_index.Find("spr Player!")), "3");
}

TEST_F(VariablesTest, TheEngineNamesAreRegisteredAtStartUp) {
  CTessState& state = Tess();
  std::vector<std::string> names;
  for (size_t start = 0, end;; start = end + 1) {
    end = tess_api_constants_text.find('\n', start);
    names.emplace_back(tess_api_constants_text.substr(start, end - start));
    if (end == std::string_view::npos) break;
  }
  EXPECT_EQ(tess_api_constants_text.size(), 12050u);
  ASSERT_EQ(names.size(), size_t(TESS_API_CONSTANT_COUNT));
  EXPECT_EQ(names.front(), "undefined");
  EXPECT_EQ(names.back(), "animcurvetype_catmullrom");
  EXPECT_EQ(tess_api_constants_text.find('\r'), std::string_view::npos);
  for (const std::string& name : names) EXPECT_TRUE(state.vrs_const_map.Has(name)) << name;
  EXPECT_EQ(state.vrs_const_map.Size(), size_t(TESS_API_CONSTANT_COUNT) + 1) << "and the extension's tess_result";
  const CTessValue& result = *state.vrs_const_val.Find("tess_result");
  EXPECT_EQ(result.Kind(), RVK_BOOL);
  EXPECT_EQ(result.Get().real, 0);

  int readOnly = 0, indexed = 0;
  for (const char* signature : tess_api_variable_signatures) {
    readOnly += std::string(signature).find('*') != std::string::npos;
    indexed += std::string(signature).find('[') != std::string::npos;
  }
  EXPECT_EQ(readOnly, 42);
  EXPECT_EQ(indexed, 7);
  EXPECT_EQ(state.vrs_var_flags.Size(), size_t(TESS_API_VARIABLE_COUNT) + 1) << "and the extension's tess_name";
  EXPECT_EQ(Entry("view_camera"), "2 any");
  EXPECT_EQ(Entry("instance_count"), "1 any");
  EXPECT_EQ(state.vrs_var_flags.h_obj->Names().front(), "instance_count");
}
