// Effect definitions read from writer-made FEDS chunks by the real loader:
// the description's keys and their conversions, parameters malformed or
// not, the file's bounds, and the definitions made on demand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Files/Code/Code_Variable.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Shader/EffectsManager.h"
#include "Rooms/RoomsFixture.h"

namespace {

// Each test writes a chunk from JSON, runs the loader over it and looks at what the effects
// manager then holds. Tests that go through several cases call TearDown and SetUp between them, so
// a case never finds the definitions or console text of the one before.
class DefinitionsTest : public RoomFileTest {
 protected:
  // A file of a header and a FEDS chunk of these entries.
  bool LoadDefinitions(const std::string& entries, const std::string& extra = "") {
    // The extra text lands inside the FEDS object, after its effects array, so it must start with
    // a comma, as in , "count": 40.
    return Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2}, {"tag": "FEDS", "effects": [)" + entries +
                "]" + extra + "}]}");
  }

  // One definition named "d" from its description's JSON.
  const EffectInfo* Define(const std::string& description) {
    // An EXPECT, because an ASSERT cannot be used in a function that returns a value. The entry's
    // own name is always "d", so the lookup works even when the description has another name or
    // none.
    EXPECT_TRUE(LoadDefinitions(R"({"name": "d", "description": )" + description + "}")) << debug.text;
    return EffectsManager_Get()->Find("d");
  }

  // The single parameter of a definition holding one.
  const EffectParameter* DefineParameter(const std::string& parameter) {
    const EffectInfo* info = Define(R"({"name": "d", "type": "filter", "parameters": [)" + parameter + "]}");
    // Null when the definition is missing or its parameter was left out as malformed, so callers
    // assert on the result before using it.
    return info && info->parameterCount == 1 ? &info->parameters[0] : nullptr;
  }
};

// Widens values of each numeric type to double so that one table can hold the expectations for all
// of them. A null array gives an empty list, and so does a parameter with a value count of zero.
std::vector<double> Numbers(const EffectParameter& p, const void* values) {
  std::vector<double> out;
  if (!values) return out;
  // The count is elements times array size: 2 elements with an array size of 2 give 4 values.
  for (int32_t i = 0; i < p.ValueCount(); ++i) {
    switch (p.type) {
      case EFFECT_PARAMETER_FLOAT: out.push_back(static_cast<const float*>(values)[i]); break;
      case EFFECT_PARAMETER_INT: out.push_back(static_cast<const int32_t*>(values)[i]); break;
      case EFFECT_PARAMETER_BOOL: out.push_back(static_cast<const uint8_t*>(values)[i]); break;
      // A marker that no expected row contains, so values kept for a type with no numeric reading
      // make the comparison fail.
      default: out.push_back(-999); break;
    }
  }
  return out;
}

// An array is cut or filled with zeros to the value count: [3, 4, 5] for 2 elements gives 3, 4,
// and [1, 2] for 4 gives 1, 2, 0, 0. A single value counts only for one element with no arraysize
// key; even an arraysize of 1 makes it ignored. "defaults" wins over "default", an int cuts 1.9 to
// 1 and reads "2" as 2, and a bool's min array exists but stays zero.
TEST_F(DefinitionsTest, AParametersValuesComeFromItsArraysOrFromASingleValue) {
  const struct {
    const char* json;
    int32_t type;
    std::vector<double> defaults, minimum, maximum;
  } kCases[] = {
      {R"({"name": "a", "type": "float", "elements": 1, "default": 0.5})", 1, {0.5}, {}, {}},
      {R"({"name": "a", "type": "float", "elements": 3, "default": 0.5})", 1, {}, {}, {}},
      {R"({"name": "a", "type": "float", "elements": 4, "defaults": [1, 2]})", 1, {1, 2, 0, 0}, {}, {}},
      {R"({"name": "a", "type": "float", "elements": 2, "default": [3, 4, 5]})", 1, {3, 4}, {}, {}},
      {R"({"name": "a", "type": "float", "elements": 2, "defaults": [1, 2], "default": [8, 9]})", 1, {1, 2}, {}, {}},
      {R"({"name": "a", "type": "float", "elements": 1, "defaults": 7})", 1, {7}, {}, {}},
      {R"({"name": "a", "type": "float", "elements": 1, "arraysize": 1, "default": 7})", 1, {}, {}, {}},
      {R"({"name": "a", "type": "int", "elements": 2, "arraysize": 2, "defaults": [1.9, "2", 3, 4, 5]})", 2,
       {1, 2, 3, 4}, {}, {}},
      {R"({"name": "a", "type": "bool", "elements": 1, "default": true})", 3, {1}, {}, {}},
      {R"({"name": "a", "type": "bool", "elements": 2, "defaults": [0, 1], "min": [1, 1]})", 3, {0, 1}, {0, 0}, {}},
      {R"({"name": "a", "type": "float", "elements": 2, "min": [0, 1], "max": 5})", 1, {}, {0, 1}, {}},
      {R"({"name": "a", "type": "int", "elements": 1, "min": -3, "max": "12"})", 2, {}, {-3}, {12}},
      {R"({"name": "a", "type": "vec4", "elements": 4, "default": [1, 2, 3, 4]})", 0, {}, {}, {}},
      {R"({"name": "a", "type": "float", "elements": 0, "default": [1]})", 1, {}, {}, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.json);
    const EffectParameter* p = DefineParameter(c.json);
    ASSERT_NE(p, nullptr) << debug.text;
    EXPECT_STREQ(p->name, "a");
    EXPECT_EQ(p->type, c.type);
    EXPECT_EQ(Numbers(*p, p->defaults), c.defaults);
    EXPECT_EQ(Numbers(*p, p->minimum), c.minimum);
    EXPECT_EQ(Numbers(*p, p->maximum), c.maximum);
    // Checked apart from the lists, since an empty list alone could also come from a value count
    // of zero.
    if (c.type == 0) {
      EXPECT_EQ(p->defaults, nullptr) << "an unrecognised type keeps no values";
    }
    TearDown();
    SetUp();
  }
}

TEST_F(DefinitionsTest, ASamplerKeepsItsSpriteNamesAndItsOptions) {
  const EffectParameter* p = DefineParameter(
      R"({"name": "s", "displayname": "Mask", "type": "sampler", "elements": 1, "default": "sprMask",
          "options": "filter|wrap|repeat"})");
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->defaults, nullptr);
  // A sampler's defaults are an array of text pointers, not numbers, which is why Numbers is not
  // used here.
  EXPECT_STREQ(static_cast<char* const*>(p->defaults)[0], "sprMask");
  EXPECT_STREQ(p->displayName, "Mask");
  // The options are separated by bars, and the unknown "wrap" in the middle does not keep "repeat"
  // after it from being read.
  EXPECT_EQ(p->repeat, 1);
  EXPECT_EQ(p->filter, 1);
  TearDown();
  SetUp();
  const EffectParameter* f = DefineParameter(R"({"name": "f", "type": "float", "elements": 1, "options": "repeat"})");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->repeat, 0) << "options are read for samplers only";
  EXPECT_EQ(f->filter, 0);
}

TEST_F(DefinitionsTest, AMalformedParameterIsLeftOutWithAConsoleLineAndTheRestStands) {
  // Negative counts and more values than one parameter may hold size
  // nothing; neither does an entry that is no object.
  const EffectInfo* info = Define(R"({"name": "d", "type": "filter", "parameters": [
      {"name": "before", "type": "float", "elements": 1, "default": 1},
      5,
      {"name": "negative", "type": "float", "elements": -1, "default": [1]},
      {"name": "negative array", "type": "float", "elements": 1, "arraysize": -2},
      {"name": "huge", "type": "float", "elements": 257, "arraysize": 256, "defaults": [1]},
      {"name": "unreadable", "type": "float", "elements": [1, 2]},
      {"name": "largest", "type": "int", "elements": 256, "arraysize": 256, "defaults": [7]},
      {"name": "after", "type": "int", "elements": 1, "default": 3}]})");
  ASSERT_NE(info, nullptr);
  // Five of the eight entries are dropped and the others close up, so "largest" is at index 1. The
  // limit is 65536 values: 256 x 256 just fits, while 257 x 256 = 65792 does not.
  ASSERT_EQ(info->parameterCount, 3) << debug.text;
  EXPECT_STREQ(info->parameters[0].name, "before");
  EXPECT_STREQ(info->parameters[1].name, "largest");
  EXPECT_EQ(info->parameters[1].ValueCount(), 65536);
  EXPECT_EQ(static_cast<const int32_t*>(info->parameters[1].defaults)[0], 7);
  // The single given value fills index 0 only; the last index shows that the rest of the array is
  // zeroed up to its end.
  EXPECT_EQ(static_cast<const int32_t*>(info->parameters[1].defaults)[65535], 0);
  EXPECT_STREQ(info->parameters[2].name, "after");
  size_t lines = 0;
  // Searching on from one past each match counts every line, one for each dropped entry.
  for (size_t at = debug.text.find("Malformed parameter in filter/effect d\n"); at != std::string::npos;
       at = debug.text.find("Malformed parameter in filter/effect d\n", at + 1))
    ++lines;
  EXPECT_EQ(lines, 5u) << debug.text;
}

// The type is matched with its case, so "Filter" gives kind 0. Only an effect is implemented under
// its bare name; other kinds get "_shader" appended, and without a name there is no
// implementation. The last two descriptions are valid JSON but no objects, and still leave a
// registered definition.
TEST_F(DefinitionsTest, TheDescriptionGivesNameKindAndImplementation) {
  const struct {
    const char* description;
    const char* name;
    int32_t kind;
    const char* implementation;
  } kCases[] = {
      {R"({"name": "glow", "displayname": "Glow", "type": "filter"})", "glow", 1, "glow_shader"},
      {R"({"name": "glow", "type": "Filter"})", "glow", 0, "glow_shader"},
      {R"({"name": "glow", "type": "effect"})", "glow", 2, "glow"},
      {R"({"name": "glow"})", "glow", 0, "glow_shader"},
      {R"({"name": 12, "type": "effect"})", "12", 2, "12"},
      {R"({"type": "filter"})", nullptr, 1, nullptr},
      {R"("\"a text\"")", nullptr, 0, nullptr},
      {R"("[1, 2]")", nullptr, 0, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    const EffectInfo* info = Define(c.description);
    ASSERT_NE(info, nullptr);
    // EXPECT_STREQ takes two null pointers as equal but a null and an empty text as different, so
    // the nullptr rows demand a missing name.
    EXPECT_STREQ(info->name, c.name);
    EXPECT_EQ(info->kind, c.kind);
    EXPECT_STREQ(info->implementation, c.implementation);
    TearDown();
    SetUp();
  }
}

TEST_F(DefinitionsTest, ADescriptionThatDoesNotParseLeavesAnEmptyDefinitionAndTheLoadGoesOn) {
  // The first description is a text that breaks off after its key, so the chunk itself is well
  // formed and only the inner parse fails.
  ASSERT_TRUE(LoadDefinitions(R"({"name": "bad", "description": "{ \"name\": "},
                                 {"name": "good", "description": {"name": "good", "type": "filter"}})"))
      << debug.text;
  EXPECT_NE(debug.text.find("JSON parse error\n"), std::string::npos) << debug.text;
  const EffectInfo* bad = EffectsManager_Get()->Find("bad");
  ASSERT_NE(bad, nullptr) << "the empty definition is registered";
  EXPECT_EQ(bad->kind, EFFECT_KIND_NONE);
  EXPECT_EQ(bad->name, nullptr);
  EXPECT_EQ(bad->parameterCount, 0);
  ASSERT_NE(EffectsManager_Get()->Find("good"), nullptr);
  EXPECT_EQ(EffectsManager_Get()->Find("good")->kind, EFFECT_KIND_FILTER);
  ScopedRValue made;
  EXPECT_FALSE(EffectsManager_Get()->CreateEffect("bad", false, made.value())) << "kind 0 makes no effect value";
}

TEST_F(DefinitionsTest, ALaterEntryOfTheSameNameReplacesTheEarlierAndEntriesWithoutTextsAreSkipped) {
  ASSERT_TRUE(LoadDefinitions(R"({"name": "twice", "description": {"name": "first", "type": "filter"}},
                                 {"name": "twice", "description": {"name": "second", "type": "effect"}},
                                 {"description": {"name": "nameless"}},
                                 {"name": "empty"})"));
  // Four entries leave one definition: the second "twice" takes the first one's place, and the
  // other two lack a name or a description.
  EXPECT_EQ(EffectsManager_Get()->Count(), 1);
  ASSERT_NE(EffectsManager_Get()->Find("twice"), nullptr);
  // The lookup goes by the entry's name; the name inside the description tells which of the two
  // entries stands.
  EXPECT_STREQ(EffectsManager_Get()->Find("twice")->name, "second");
  EXPECT_EQ(EffectsManager_Get()->Find("empty"), nullptr);
}

// The offset 4294967295 is the largest 32-bit value, where adding a size in 32 bits would wrap
// round to a small position.
TEST_F(DefinitionsTest, AChunkThatDoesNotLieInsideTheFileIsRefusedWithNothingRegistered) {
  const struct {
    const char* entries;
    const char* extra;
    const char* refusal;
  } kCases[] = {
      {R"({"name": "a", "description": {"name": "a"}})", R"(, "count": 40)", "run past their chunk"},
      {R"({"name": "a", "description": {"name": "a"}}, {"offset": 4000000})", "", "lies outside the file"},
      {R"({"name": "a", "description": {"name": "a"}}, {"offset": 4294967295})", "", "lies outside the file"},
      {R"({"name": "b", "description_offset": 3999999})", "", "text lies outside the file"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.entries);
    EXPECT_FALSE(LoadDefinitions(c.entries, c.extra));
    EXPECT_NE(std::string(GameFile_GetRefusal()).find(c.refusal), std::string::npos) << GameFile_GetRefusal();
    // Two of the cases have an intact entry "a" ahead of the bad offset; it must not stay
    // registered once the file is refused.
    EXPECT_EQ(EffectsManager_Get()->Count(), 0);
    TearDown();
    SetUp();
  }
}

// The prefix is matched with its case: "_effect_" and "effect_" give an effect, and any other
// name, "Effect_glow" included, becomes a filter with a shader.
TEST_F(DefinitionsTest, ANameNothingDescribesGetsADefaultDefinitionByItsPrefix) {
  ASSERT_TRUE(LoadDefinitions(""));
  const struct {
    const char* name;
    int32_t kind;
    const char* implementation;
  } kCases[] = {
      {"_effect_glow", 2, "_effect_glow"},
      {"effect_glow", 2, "effect_glow"},
      {"_filter_blur", 1, "_filter_blur_shader"},
      {"blur", 1, "blur_shader"},
      {"Effect_glow", 1, "Effect_glow_shader"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EffectInfo* info = EffectsManager_Get()->GetEffectInfo(c.name);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->name, c.name);
    EXPECT_STREQ(info->displayName, c.name);
    EXPECT_EQ(info->kind, c.kind);
    EXPECT_STREQ(info->implementation, c.implementation);
    EXPECT_EQ(info->parameterCount, 0);
    // The same pointer must come back, so the second call finds the first call's definition
    // instead of making another.
    EXPECT_EQ(EffectsManager_Get()->GetEffectInfo(c.name), info) << "registered once";
  }
  EXPECT_EQ(EffectsManager_Get()->GetEffectInfo(nullptr), nullptr);
}

TEST_F(DefinitionsTest, AGlobalInfoStringDescribesAnEffect) {
  ASSERT_TRUE(LoadDefinitions(""));
  const char* text = R"({"name": "glow", "type": "effect", "parameters": [{"name": "r", "type": "float",
      "elements": 1, "default": 4}]})";
  // The lookup for "glow" reads the global variable "glow_info", so the variable has to exist
  // before GetEffectInfo is called.
  g_GlobalObject->AddString("glow_info", text, JS_FLAGS_DATA);
  EffectInfo* info = EffectsManager_Get()->GetEffectInfo("glow");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->kind, EFFECT_KIND_EFFECT);
  ASSERT_EQ(info->parameterCount, 1);
  EXPECT_EQ(static_cast<const float*>(info->parameters[0].defaults)[0], 4.0f);
  // The console repeats the text unchanged, line break included.
  EXPECT_NE(debug.text.find(std::string("Info string found for filter/effect \"glow\":\n") + text + "\n"),
            std::string::npos)
      << debug.text;
  // A value that is not a text is read as one.
  g_GlobalObject->AddReal("num_info", 3, JS_FLAGS_DATA);
  // The info value still decides here: without it, "num" would get the default filter definition
  // of kind 1.
  EffectInfo* number = EffectsManager_Get()->GetEffectInfo("num");
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->kind, EFFECT_KIND_NONE) << "3 is JSON, but no object";
}

// Six tenths of 128 is 76.8, cut to 76. The check looks at the entries already in use, before the
// new one counts: the 77th insertion sees 76 and keeps the size, the 78th sees 77 and doubles it.
TEST_F(DefinitionsTest, TheTypeTableDoublesOnceMoreThanSixTenthsOfItsBucketsAreInUse) {
  ASSERT_TRUE(LoadDefinitions(""));
  EffectsManager* manager = EffectsManager_Get();
  EXPECT_EQ(manager->BucketCount(), 128);
  for (int i = 0; i < 77; ++i) manager->GetEffectInfo(("e" + std::to_string(i)).c_str());
  EXPECT_EQ(manager->BucketCount(), 128) << "77 entries: 76 were in use at the last insertion";
  manager->GetEffectInfo("e77");
  EXPECT_EQ(manager->BucketCount(), 256);
  // Growing moves entries to new buckets, so each name is looked up again, from before and after
  // the doubling.
  for (int i = 0; i < 78; ++i) EXPECT_NE(manager->Find(("e" + std::to_string(i)).c_str()), nullptr) << i;
}

}  // namespace

namespace {

// Any word of a valid chunk replaced by any of these values: the file is
// read or refused, never read outside itself (the sanitizer build watches).
TEST_F(DefinitionsTest, ADamagedWordAnywhereInTheChunkIsReadOrRefused) {
  ASSERT_TRUE(LoadDefinitions(R"({"name": "a", "description": {"name": "a", "type": "filter", "parameters": [
      {"name": "p", "type": "float", "elements": 2, "default": [1, 2]}]}}, {"name": "b", "description": "{}"})"));
  const size_t payload = PayloadOf("FEDS");
  // The word just before the payload holds the chunk's size, which gives the end of the range to
  // damage.
  const size_t end = payload + FileWord(payload - 4);
  // A copy, because m_file is overwritten in every round; each round then damages exactly one word
  // of an otherwise valid file.
  const std::vector<uint8_t> good = m_file;
  int refused = 0;
  for (size_t at = payload; at + 4 <= end; at += 4) {
    // Zero, one, the largest unsigned and signed values, and the position of the file's last byte:
    // an offset that is still inside the file but leaves no room for a whole word.
    for (uint32_t word : {0u, 1u, 0xFFFFFFFFu, 0x7FFFFFFFu, static_cast<uint32_t>(good.size() - 1)}) {
      SCOPED_TRACE(::testing::Message() << "word at " << at << " = " << word);
      TearDown();
      SetUp();
      m_file = good;
      // Writes the word with its lowest byte first.
      for (int i = 0; i < 4; ++i) m_file[at + static_cast<size_t>(i)] = static_cast<uint8_t>(word >> (8 * i));
      // Both outcomes are accepted, but a failed load must also have marked the file as refused.
      if (!LoadBytes()) {
        EXPECT_TRUE(GameFile_IsRefused());
        ++refused;
      }
    }
  }
  // Without this the test would pass even if the loader took every damaged file, or if the loop
  // never ran.
  EXPECT_GT(refused, 0);
}

}  // namespace
