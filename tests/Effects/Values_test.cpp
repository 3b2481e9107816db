// Effect values and the fx builtins: a filter's host and an effect's
// constructed struct with their defaults, parameter access, the layer an
// effect is put on, and the builtins' messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Effects/EffectsFixture.h"
#include "Files/Code/Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Code/CScriptRef.h"

namespace {

class ValuesTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    Start(R"([{"name": "first", "level": 2, "width": 64, "height": 48, "layers": [
        {"name": "Top", "id": 30, "type": "instances", "depth": 10},
        {"name": "Bottom", "id": 31, "type": "instances", "depth": 20}]}])");
  }

  // A new effect value of that name, held by the test.
  RValue* Create(const char* name) {
    RValue& held = m_values.emplace_back(RValue_MakeUnset());
    EXPECT_TRUE(EffectsManager_Get()->CreateEffect(name, false, &held)) << name;
    return &held;
  }

  void TearDown() override {
    for (RValue& v : m_values) RValue_Release(&v);
    m_values.clear();
    EffectsTest::TearDown();
  }

  // A string the test holds (the builtins are handed copies of its bits).
  RValue Text(const char* text) {
    RValue& held = m_values.emplace_back(RValue_MakeUnset());
    RValue_SetString(&held, text);
    return held;
  }

  std::deque<RValue> m_values;
};

std::vector<double> Reals(const RValue* value) {
  std::vector<double> out;
  if (!value || RValue_Kind(value) != RVK_ARRAY) return out;
  for (int32_t i = 0; i < value->arr->m_length; ++i) out.push_back(RValue_ToReal(&value->arr->m_items[i]));
  return out;
}

TEST_F(ValuesTest, AFiltersHostIsAFilterHostWithItsMethodsAndTheDefaultsOfItsDefinition) {
  RValue* fx = Create("tint");
  ASSERT_TRUE(FX_IsEffectInstance(fx));
  EffectInstance* instance = FX_GetEffectInstance(fx);
  EXPECT_EQ(instance->m_objectKind, OBJECT_KIND_EFFECT_INSTANCE);
  EXPECT_EQ(instance->m_lastStep, -1);
  EXPECT_EQ(instance->m_info, EffectsManager_Get()->Find("tint"));
  QZObjectBase* host = FX_GetEffectHost(fx);
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->m_objectKind, OBJECT_KIND_FILTER_HOST);
  EXPECT_STREQ(host->m_className, "FilterHost");
  ASSERT_NE(host->m_prototype, nullptr);
  EXPECT_STREQ(host->m_prototype->m_className, "FilterHostPrototype");
  for (const char* method : {"cleanup", "step", "layer_begin", "layer_end", "room_start", "room_end", "@@Dispose@@"}) {
    const RValue* m = Struct_FindMember(host, method);
    ASSERT_NE(m, nullptr) << method;
    EXPECT_EQ(m->obj->m_objectKind, OBJECT_KIND_SCRIPTREF) << method;
  }
  EXPECT_EQ(Reals(Struct_FindMember(host, "g_Tint")), (std::vector<double>{1, 0.5, 0.25, 1}));
  const RValue* mask = Struct_FindMember(host, "g_Mask");
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(RValue_Kind(mask), RVK_INT32);
  EXPECT_EQ(mask->i32, Sprite_Find("sprMask"));
  const RValue* soft = Struct_FindMember(host, "g_Soft");
  ASSERT_NE(soft, nullptr);
  EXPECT_EQ(RValue_Kind(soft), RVK_INT32) << "a bool is held as the int32 1";
  EXPECT_EQ(soft->i32, 1);
  const RValue* missing = Struct_FindMember(host, "g_Missing");
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->i32, -1) << "a sampler naming no sprite";
  // Each value its own serial.
  EXPECT_EQ(FX_GetEffectInstance(Create("tint"))->m_serial, instance->m_serial + 1);
}

TEST_F(ValuesTest, AnEffectsHostIsTheStructItsConstructorBuiltAsTheHiddenInstance) {
  RValue* fx = Create("effect_probe");
  EXPECT_EQ(g_EffectLog, std::vector<std::string>{"construct"});
  CInstance* hidden = EffectsManager_Get()->HiddenInstance();
  EXPECT_EQ(g_ProbeConstructedWith, hidden);
  EXPECT_EQ(Instance_Find(hidden->id), nullptr) << "no id table holds it";
  QZObjectBase* host = FX_GetEffectHost(fx);
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->m_objectKind, OBJECT_KIND_STRUCT);
  const RValue* level = Struct_FindMember(host, "g_Level");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(RValue_ToReal(level), 2.0);
  ASSERT_NE(Struct_FindMember(host, "@@Dispose@@"), nullptr);
  // Disposal is the struct's own cleanup.
  FX_CallHostMethod(host, "@@Dispose@@", 0, nullptr);
  EXPECT_EQ(g_EffectLog.back(), "cleanup@-1:-1/-1");
}

TEST_F(ValuesTest, ANameWhoseShaderOrScriptIsMissingMakesNoValue) {
  ScopedRValue made;
  for (const char* name : {"nothing", "effect_nothing", "_effect_nothing"}) {
    EXPECT_FALSE(EffectsManager_Get()->CreateEffect(name, false, made.value())) << name;
    EXPECT_EQ(Call("fx_create", {Text(name)}), "-1") << name;
  }
  EXPECT_FALSE(EffectsManager_Get()->CreateEffect(nullptr, false, made.value()));
  EXPECT_TRUE(FX_IsEffectInstance(Create("broken"))) << "a shader that did not build still makes a filter";
  EXPECT_TRUE(FX_IsEffectInstance(Create("_filter_invert"))) << "by the shader named after it";
}

TEST_F(ValuesTest, TheBuiltinsReadAndWriteTheParametersOnTheHost) {
  ScopedRValue fx;
  Call("fx_create", {Text("tint")}, fx.value());
  ASSERT_TRUE(FX_IsEffectInstance(fx.value()));
  EXPECT_EQ(Call("fx_get_name", {*fx.value()}), "tint");
  EXPECT_EQ(Call("fx_get_parameter_names", {*fx.value()}), R"([ "g_Tint","g_Mask","g_Soft","g_Missing" ])");
  EXPECT_EQ(Call("fx_get_parameter", {*fx.value(), Text("g_Soft")}), "1");
  EXPECT_EQ(Call("fx_get_parameter", {*fx.value(), Text("g_Nothing")}), "-1") << "no message";
  // Three arguments pass the value; more pass an array of them.
  EXPECT_EQ(Call("fx_set_parameter", {*fx.value(), Text("g_Soft"), RValue_MakeReal(0)}), "-1");
  EXPECT_EQ(Call("fx_get_parameter", {*fx.value(), Text("g_Soft")}), "0");
  EXPECT_EQ(Call("fx_set_parameter", {*fx.value(), Text("g_Tint"), RValue_MakeReal(0.1), RValue_MakeReal(0.2),
                                      RValue_MakeReal(0.3)}),
            "-1");
  EXPECT_EQ(Call("fx_get_parameter", {*fx.value(), Text("g_Tint")}), "[ 0.10,0.20,0.30 ]");
  EXPECT_EQ(Call("fx_set_parameter", {*fx.value(), Text("g_Other"), RValue_MakeReal(1)}), "-1");
  EXPECT_EQ(Struct_FindMember(FX_GetEffectHost(fx.value()), "g_Other"), nullptr) << "only the definition's parameters";

  ScopedRValue parameters;
  Call("fx_get_parameters", {*fx.value()}, parameters.value());
  ASSERT_EQ(RValue_Kind(parameters.value()), RVK_OBJECT);
  QZObjectBase* p = parameters->obj;
  EXPECT_STREQ(p->m_className, "EffectParameterObject");
  ASSERT_NE(p->m_prototype, nullptr);
  EXPECT_STREQ(p->m_prototype->m_className, "[[EffectParameterObject]]");
  EXPECT_EQ(p->m_prototype->m_prototype, nullptr);
  ASSERT_NE(Struct_FindMember(p->m_prototype, "toString"), nullptr);
  EXPECT_EQ(Reals(Struct_FindMember(p, "g_Tint")), (std::vector<double>{0.1, 0.2, 0.3}));
  EXPECT_EQ(RValue_ToReal(Struct_FindMember(p, "g_Mask")), 0.0);
  EXPECT_EQ(Struct_FindMember(p, "step"), nullptr) << "parameters only";

  // A struct's matching members become the parameters.
  p->AddReal("g_Soft", 1, JS_FLAGS_DATA);
  p->AddReal("g_Unknown", 5, JS_FLAGS_DATA);
  RValue_Release(Struct_FindMember(p, "g_Tint"));
  EXPECT_EQ(Call("fx_set_parameters", {*fx.value(), *parameters.value()}), "-1");
  EXPECT_EQ(Call("fx_get_parameter", {*fx.value(), Text("g_Soft")}), "1");
  EXPECT_EQ(Struct_FindMember(FX_GetEffectHost(fx.value()), "g_Unknown"), nullptr);

  // Without parameters there are no names and no struct.
  ScopedRValue plain;
  Call("fx_create", {Text("_filter_invert")}, plain.value());
  EXPECT_EQ(Call("fx_get_parameter_names", {*plain.value()}), "-1");
  EXPECT_EQ(Call("fx_get_parameters", {*plain.value()}), "-1");
}

TEST_F(ValuesTest, TheNameOfAnEffectWhoseDefinitionHasNoneIsTheEmptyText) {
  // A description without "name" names no shader or script, so no value is
  // made from it; a value given such a definition still answers.
  for (const char* kind : {"filter", "effect"}) {
    EffectInfo* info = EffectInfo_New();
    EffectsManager::ParseEffectInfo(info, (std::string(R"({"type": ")") + kind + "\"}").c_str());
    EXPECT_EQ(info->implementation, nullptr) << kind;
    EffectsManager_Get()->Register("anonymous", info);
    ScopedRValue made;
    EXPECT_FALSE(EffectsManager_Get()->CreateEffect("anonymous", false, made.value())) << kind;
  }
  EffectInfo* nameless = EffectsManager_Get()->Find("anonymous");
  RValue* fx = Create("tint");
  FX_GetEffectInstance(fx)->m_info = nameless;
  EXPECT_EQ(Call("fx_get_name", {*fx}), "");
  EXPECT_EQ(Call("fx_get_parameter_names", {*fx}), "-1");
}

TEST_F(ValuesTest, ALayerHoldsOneEffectAndTheRoomListsItOnce) {
  ScopedRValue fx;
  Call("fx_create", {Text("tint")}, fx.value());
  EXPECT_EQ(Call("layer_get_fx", {Text("Top")}), "-1");
  EXPECT_EQ(Call("layer_set_fx", {Text("top"), *fx.value()}), "-1") << "names ignore case";
  EXPECT_EQ(Call("layer_set_fx", {RValue_MakeReal(30), *fx.value()}), "-1");
  ScopedRValue got;
  Call("layer_get_fx", {RValue_MakeReal(30)}, got.value());
  EXPECT_EQ(got->obj, fx->obj);
  ASSERT_EQ(g_CurrentRoom->effectLayerIds.count, 1);
  EXPECT_EQ(g_CurrentRoom->effectLayerIds.items[0], 30);
  EXPECT_EQ(Call("layer_clear_fx", {Text("Top")}), "-1");
  EXPECT_EQ(Call("layer_get_fx", {Text("Top")}), "-1");
  EXPECT_EQ(g_CurrentRoom->effectLayerIds.count, 0);
  EXPECT_EQ(RValue_Kind(&Layer(30)->effect), RVK_UNDEFINED);
  // A layer that is not there is no error.
  EXPECT_EQ(Call("layer_set_fx", {Text("Nowhere"), *fx.value()}), "-1");
  EXPECT_EQ(Call("layer_clear_fx", {RValue_MakeReal(999)}), "-1");
  EXPECT_EQ(g_CurrentRoom->effectLayerIds.count, 0);
}

TEST_F(ValuesTest, TheBuiltinsNameThemselvesInTheirMessages) {
  ScopedRValue fx;
  Call("fx_create", {Text("tint")}, fx.value());
  const RValue number = RValue_MakeReal(5);
  const struct {
    const char* builtin;
    std::vector<RValue> args;
    const char* message;
  } kCases[] = {
      {"fx_create", {}, "fx_create() - wrong number of arguments"},
      {"fx_get_name", {number}, "fx_get_name() - parameter should be an FX object"},
      {"fx_get_name", {}, "fx_get_name() - wrong number of arguments"},
      {"fx_get_parameter_names", {number}, "fx_get_parameter_names() - parameter should be an FX object"},
      {"fx_get_parameter", {number, Text("a")}, "fx_get_parameter() - first parameter should be an FX object"},
      {"fx_get_parameter", {*fx.value()}, "fx_get_parameter() - wrong number of arguments"},
      {"fx_get_parameters", {number}, "fx_get_parameters() - parameter should be an FX object"},
      {"fx_set_parameter", {number, Text("a")}, "fx_set_parameter() - wrong number of arguments"},
      {"fx_set_parameter", {number, Text("a"), number}, "fx_set_parameter() - first parameter should be an FX object"},
      {"fx_set_parameters", {number, number}, "fx_set_parameters() - first parameter should be an FX object"},
      {"fx_set_parameters", {*fx.value(), number}, "fx_set_parameters() - second parameter should be a parameter struct"},
      {"layer_set_fx", {Text("Top"), number}, "layer_set_fx() - second parameter should be an FX object"},
      {"layer_get_fx", {}, "layer_get_fx() - wrong number of arguments"},
      {"layer_clear_fx", {Text("Top"), number}, "layer_clear_fx() - wrong number of arguments"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Call(c.builtin, c.args), std::string("error: ") + c.message) << c.builtin;
}

}  // namespace
