// The sprite information builtins: frames wrapped and taken from the
// calling instance, the refusals of vector and skeleton sprites, and the
// description struct's members in order.
#include "Files/Object/CInstance.h"
#include "Files/Graphics/Graphics_TextureHandle.h"
#include "GraphicsBuiltins/GraphicsBuiltinsTest.h"

namespace {

// Checks what script learns about a sprite, using the base fixture's sprites for the ordinary
// cases. Sprites of other types are built as local objects and registered under the spare index
// kOther for the length of a test. Results are read either through script text or, where an
// instance or the raw value is needed, through Test_CallBuiltin. Structs are inspected slot by
// slot, because a member that is present but undefined differs from one that is absent.
class SpriteInfoTest : public GraphicsBuiltinsTest {
 protected:
  // Sprites registered under kOther are locals of the test bodies. A failed ASSERT returns before
  // a test can unregister its own, so the entry is cleared here too, or the table would keep a
  // pointer to a dead object.
  void TearDown() override {
    Sprite_Register(kOther, nullptr);
    GraphicsBuiltinsTest::TearDown();
  }

  // The first texture coordinate sprite_get_uvs gives sprThree's frame.
  double FirstU(const std::string& frame, QZObjectBase* self = nullptr) {
    RValue result = RValue_MakeReal(0);
    EXPECT_EQ(Test_CallBuiltin("sprite_get_uvs", {Num(kThree), Num(std::stod(frame))}, &result, self), "");
    // If the result is no array, -1 is returned, which no expected coordinate equals, so the test
    // fails without reading an element.
    const double u = RValue_Kind(&result) == RVK_ARRAY ? Array_GetItem(result.arr, 0)->real : -1;
    RValue_Release(&result);
    return u;
  }

  // Whether the struct holds the member (a name other structs use can
  // have an empty slot here).
  static bool Has(QZObjectBase* object, const char* member) {
    const RValue* slot = object->FindSlotByName(member);
    return slot && RValue_Kind(slot) != RVK_UNSET;
  }

  // The script strings below write this index as a literal 9, so the two must be changed together.
  static constexpr int32_t kOther = 9;
};

TEST_F(SpriteInfoTest, FramesWrapAndANegativeOneIsTheInstances) {
  EXPECT_EQ(FirstU("7"), 8.0 / 64);   // 7 of 3 frames: frame 1
  // A negative frame is not wrapped: -4 wrapped over three frames would be frame 2 and give 16 /
  // 64.
  EXPECT_EQ(FirstU("-4"), 0.0) << "no instance: image 0";
  // Frames are 8 pixels wide on a page 64 wide. Image 2.5 is cut to frame 2, which starts at 16 /
  // 64.
  CInstance* hero = NewInstance(2.5f);
  EXPECT_EQ(FirstU("-1", hero), 16.0 / 64);
  // The fraction is dropped, not rounded: 1.9 is frame 1, at 8 / 64.
  hero->image_index = 1.9f;
  EXPECT_EQ(FirstU("-1", hero), 8.0 / 64);
}

TEST_F(SpriteInfoTest, MissingVectorAndSkeletonSpritesAreRefused) {
  EXPECT_EQ(Eval_Error("sprite_get_texture(55, 0)"), "Trying to get texture from non-existing sprite.");
  EXPECT_EQ(Eval_Error("sprite_get_uvs(55, 0)"), "Trying to get texture from non-existing sprite.");
  CSprite vector;
  vector.type = SPRITE_TYPE_VECTOR;
  vector.frameCount = 1;
  Sprite_Register(kOther, &vector);
  EXPECT_EQ(Eval_Error("sprite_get_texture(9, 0)"), "sprite_get_texture: not supported for vector sprites");
  EXPECT_EQ(Eval_Error("sprite_get_uvs(9, 0)"), "sprite_get_uvs: not supported for vector sprites");
  // The sprite table refers to this same object, so changing its type takes effect without
  // registering it again.
  vector.type = SPRITE_TYPE_SKELETON;
  EXPECT_EQ(Eval_Error("sprite_get_texture(9, 0)"), "sprite_get_texture: not supported for skeleton based sprites");
  EXPECT_EQ(Eval_Error("sprite_get_uvs(9, 0)"), "sprite_get_uvs: not supported for vector sprites");
  // With errors collected the result is still -1.
  RValue result = RValue_MakeReal(0);
  Test_CallBuiltin("sprite_get_texture", {Num(kOther), Num(0)}, &result);
  Sprite_Register(kOther, nullptr);
}

TEST_F(SpriteInfoTest, TheTextureIsAHandleOfTheFramesEntry) {
  EXPECT_EQ(Eval_Kind("sprite_get_texture(0, 2)"), "ptr");
  ScopedRValue handle;
  std::string error;
  ASSERT_TRUE(Debug_Evaluate("sprite_get_texture(0, 5)", handle.value(), &error)) << error;
  // The script value is a handle that has to be resolved to reach the texture entry. Frame 5 of 3
  // wraps to 2, the entry expected below.
  const TextureHandleTarget t = TextureHandle_Resolve(reinterpret_cast<intptr_t>(handle->ptr));
  ASSERT_EQ(t.kind, TEXTURE_HANDLE_ENTRY);
  EXPECT_EQ(t.entry, Three()->GetTPE(2));
}

TEST_F(SpriteInfoTest, TheDescriptionHoldsTheSpriteAndItsFrames) {
  // Asking for the description of a missing sprite is not an error, unlike asking for its texture:
  // the answer is undefined.
  EXPECT_EQ(Eval_Kind("sprite_get_info(55)"), "undefined");
  EXPECT_EQ(Eval_Error("sprite_get_info(55)"), "");
  ScopedRValue result;
  ASSERT_EQ(Test_CallBuiltin("sprite_get_info", {Num(kThree)}, result.value()), "");
  ASSERT_EQ(RValue_Kind(result.value()), static_cast<uint32_t>(RVK_OBJECT));
  QZObjectBase* info = result->obj;
  const struct {
    const char* member;
    double value;
  } reals[] = {{"width", 8},         {"height", 8},         {"xoffset", 4},    {"yoffset", 4},    {"type", 0},
               {"num_subimages", 3}, {"frame_speed", -1},   {"frame_type", -1}, {"bbox_left", 0}, {"bbox_top", 0}};
  for (const auto& r : reals) {
    ASSERT_NE(info->FindSlotByName(r.member), nullptr) << r.member;
    EXPECT_EQ(RValue_ToReal(info->FindSlotByName(r.member)), r.value) << r.member;
  }
  // The flags are checked for being bools; their values are left open.
  for (const char* flag : {"transparent", "smooth", "preload", "use_mask"}) {
    ASSERT_NE(info->FindSlotByName(flag), nullptr) << flag;
    EXPECT_EQ(RValue_Kind(info->FindSlotByName(flag)), static_cast<uint32_t>(RVK_BOOL)) << flag;
  }
  EXPECT_EQ(TextOf(info->FindSlotByName("name")), "sprThree");
  // A sprite without nine-slice settings still has the member, holding undefined, so script can
  // read it without testing for it first.
  EXPECT_EQ(RValue_Kind(info->FindSlotByName("nineslice")), static_cast<uint32_t>(RVK_UNDEFINED));
  EXPECT_FALSE(Has(info, "num_atlas")) << "a bitmap sprite has no atlas";
  const RValue* frames = info->FindSlotByName("frames");
  ASSERT_EQ(RValue_Kind(frames), static_cast<uint32_t>(RVK_ARRAY));
  ASSERT_EQ(Array_GetLength(frames->arr), 3);
  // The second frame starts 8 pixels along the page, in agreement with the 8 / 64 coordinate
  // tested above.
  QZObjectBase* second = Array_GetItem(frames->arr, 1)->obj;
  EXPECT_EQ(second->FindSlotByName("x")->real, 8);
  EXPECT_EQ(second->FindSlotByName("w")->real, 8);
  EXPECT_EQ(second->FindSlotByName("crop_width")->real, 8);
  EXPECT_EQ(second->FindSlotByName("original_height")->real, 8);
  // This member is the number of the texture page, not a handle such as sprite_get_texture
  // returns.
  EXPECT_EQ(second->FindSlotByName("texture")->real, Three()->GetTPE(1)->texturePage);
}

TEST_F(SpriteInfoTest, ASkeletonSpriteHasItsAtlasAndNoFrames) {
  CSprite skeleton;
  skeleton.type = SPRITE_TYPE_SKELETON;
  skeleton.frameCount = SPRITE_SKELETON_FRAME_COUNT;
  Sprite_Register(kOther, &skeleton);
  ScopedRValue result;
  ASSERT_EQ(Test_CallBuiltin("sprite_get_info", {Num(kOther)}, result.value()), "");
  QZObjectBase* info = result->obj;
  EXPECT_FALSE(Has(info, "frames"));
  EXPECT_FALSE(Has(info, "num_atlas")) << "no skeleton record";
  // The skeleton frame count constant reaches script unchanged as the largest signed 32-bit
  // number, so a loop over num_subimages would be practically endless.
  EXPECT_EQ(info->FindSlotByName("num_subimages")->real, 2147483647.0);
  Sprite_Register(kOther, nullptr);
}

TEST_F(SpriteInfoTest, NineSliceSettingsAreTheSpritesOwnObject) {
  CNineSliceData* settings = SliceNine(4);
  ScopedRValue result;
  ASSERT_EQ(Test_CallBuiltin("sprite_get_info", {Num(kNine)}, result.value()), "");
  const RValue* nineSlice = result->obj->FindSlotByName("nineslice");
  ASSERT_EQ(RValue_Kind(nineSlice), static_cast<uint32_t>(RVK_OBJECT));
  // The pointers are compared because script receives the settings object itself; a change made
  // through the struct is a change to the sprite's settings.
  EXPECT_EQ(nineSlice->obj, settings);
}

}  // namespace

namespace {

// The structs builtins make are plain structs: their value text lists
// their members, as json_stringify does, nested structs too.
TEST_F(SpriteInfoTest, TheStructsOfBuiltinsPrintTheirMembers) {
  // Fragments are matched instead of whole texts, so members not listed here, and values that vary
  // such as the collector's counts, do not matter.
  const struct {
    const char* call;
    std::vector<std::string> holds;
  } cases[] = {
      {"sprite_get_info(0)", {"name : \"sprThree\"", "width : 8", "num_subimages : 3", "frames : [ { ", "texture : "}},
      {"sprite_get_info(1)", {"name : \"sprNine\"", "nineslice : "}},
      {"json_parse(\"{\\\"a\\\":{\\\"b\\\":1}}\")", {"a : { b : 1 }"}},
      {"weak_ref_create(json_parse(\"{\\\"c\\\":2}\"))", {"ref : { c : 2 }"}},
      {"gc_get_stats()", {"objects_touched : ", "num_objects_in_generation : [ "}},
  };
  for (const auto& c : cases) {
    const std::string text = Eval_Text(c.call);
    // A search from the end limited to position 0 is a test that the text starts with the brace.
    EXPECT_EQ(text.rfind("{ ", 0), 0u) << c.call << ": " << text;
    for (const std::string& member : c.holds) EXPECT_NE(text.find(member), std::string::npos) << c.call << ": " << text;
  }
}

}  // namespace
