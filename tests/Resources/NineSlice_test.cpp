// Nine-slice settings as scripts see them: the builtins that hand a sprite's
// settings out, attach and take them off, and the members of the settings'
// shared prototype read and written whole or by index.
#include <string>

#include "Common/ErrorText.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/QZVRSException.h"
#include "Resources/ResourceDevice.h"

namespace {

class NineSliceTest : public ResourceDeviceTest {
 protected:
  void SetUp() override {
    ResourceDeviceTest::SetUp();
    m_settings = new CNineSliceData();
    // The root keeps the settings alive across collections while only the fixture points to them;
    // TearDown takes it off again.
    GC_AddRoot(m_settings);
    // Cleared so that a later true can only come from a write made by the test.
    m_settings->dirty = false;
  }
  void TearDown() override {
    GC_RemoveRoot(m_settings);
    ResourceDeviceTest::TearDown();
  }

  // A member is reached by name, then variable id, then slot, and the slot is looked up anew on
  // each call.
  RValue* Slot(const char* member) { return m_settings->GetSlotRef(Code_Variable_FindId(member)); }

  // The member read (with an index, or ARRAY_INDEX_NONE) as value text, or
  // "error: <message>".
  std::string Read(const char* member, int32_t index = ARRAY_INDEX_NONE) {
    // Released on both ways out, the caught error included.
    ScopedRValue out;
    try {
      Variable_GetSlotValue(out.value(), Slot(member), m_settings, index, false, false);
    } catch (const QZVRSException& e) {
      return std::string("error: ") + e.Message();
    }
    ScopedTextAccumulator text(64);
    RValue_AppendText(text.get(), out.value());
    return text.text();
  }

  // The message the write raised, or "".
  std::string Write(const char* member, Arg value, int32_t index = ARRAY_INDEX_NONE) {
    // The error comes back as text instead of leaving this method, so the release below is reached
    // after a refused write too. Arg has no destructor, which makes that release the only one.
    const std::string error =
        Test_ErrorText([&] { Variable_SetSlotValue(Slot(member), &value.value, m_settings, index); });
    RValue_Release(&value.value);
    return error;
  }

  // A copy of the five modes, so a whole row can be compared at once.
  std::vector<int32_t> Modes() const { return {m_settings->tileModes, m_settings->tileModes + 5}; }

  CNineSliceData* m_settings = nullptr;
};

TEST_F(NineSliceTest, ASpriteHandsOutItsOwnSettings) {
  // The sprite has no settings until a script asks for them; the first get makes them and the
  // second must hand out the same object.
  ASSERT_EQ(Sprite_Get(kStrip)->GetNineSlice(), nullptr);
  ScopedRValue first, second;
  ASSERT_EQ(Test_CallBuiltin("sprite_get_nineslice", {RValue_MakeReal(kStrip)}, first.value()), "");
  ASSERT_EQ(RValue_Kind(first.value()), uint32_t(RVK_OBJECT));
  EXPECT_EQ(first->obj, Sprite_Get(kStrip)->GetNineSlice()) << "made for the sprite";
  EXPECT_EQ(first->obj->m_objectKind, OBJECT_KIND_NINESLICE);
  Test_CallBuiltin("sprite_get_nineslice", {RValue_MakeReal(kStrip)}, second.value());
  EXPECT_EQ(second->obj, first->obj);

  // The answer is -1 for a refused value and for an accepted one alike, so only the sprite and the
  // console tell them apart. The number -1 takes the settings off.
  EXPECT_EQ(Resource_Call("sprite_set_nineslice", {kStrip, 5}), "-1");
  EXPECT_EQ(Sprite_Get(kStrip)->GetNineSlice(), first->obj) << "5 changes nothing";
  EXPECT_EQ(m_console.text,
            "Invalid second argument passed to sprite_set_nineslice() - should be a nineslice object\n");
  EXPECT_EQ(Resource_Call("sprite_set_nineslice", {kStrip, -1}), "-1");
  EXPECT_EQ(Sprite_Get(kStrip)->GetNineSlice(), nullptr);
  EXPECT_EQ(Resource_Call("sprite_set_nineslice", {kHalf, Resource_Object(m_settings)}), "-1");
  // The sprite holds the very object it was given, not a copy.
  EXPECT_EQ(Sprite_Get(kHalf)->GetNineSlice(), m_settings);

  // Emptied so that the text compared below comes from the two calls with sprite 99 alone. A
  // missing sprite is only logged, while a wrong argument count raises an error.
  m_console.text.clear();
  EXPECT_EQ(Resource_Call("sprite_set_nineslice", {99, -1}), "-1");
  EXPECT_EQ(Resource_Call("sprite_get_nineslice", {99}), "-1");
  EXPECT_EQ(m_console.text, "Sprite id 99 not found\nSprite id 99 not found\n");
  EXPECT_EQ(Resource_Call("sprite_get_nineslice", {kStrip, 1}),
            "error: Invalid number of arguments to sprite_get_nineslice() - should be 1 argument");
  EXPECT_EQ(Resource_Call("sprite_set_nineslice", {kStrip}),
            "error: Invalid number of arguments passed to sprite_set_nineslice() - should be 2 arguments");
  ScopedRValue made;
  Test_CallBuiltin("sprite_nineslice_create", {}, made.value());
  ASSERT_EQ(RValue_Kind(made.value()), uint32_t(RVK_OBJECT));
  EXPECT_STREQ(made->obj->m_className, "NineSlice");
  ASSERT_NE(made->obj->m_prototype, nullptr);
  EXPECT_STREQ(made->obj->m_prototype->m_className, "NineSlicePrototype");
}

TEST_F(NineSliceTest, InsetsAndTheSwitchAreNumbers) {
  // The fraction is cut off, not rounded: 3.7 is stored as 3.
  EXPECT_EQ(Write("left", 3.7), "");
  EXPECT_EQ(m_settings->left, 3);
  EXPECT_TRUE(m_settings->dirty);
  // Cleared again, or the mark left by "left" would hide whether "enabled" sets it.
  m_settings->dirty = false;
  EXPECT_EQ(Read("left"), "3");
  EXPECT_EQ(Read("enabled"), "0");
  EXPECT_EQ(Write("enabled", 1), "");
  EXPECT_EQ(Read("enabled"), "1") << "a real, not a bool";
  EXPECT_FALSE(m_settings->dirty) << "the switch leaves the geometry";
  for (const char* inset : {"top", "right", "bottom"}) {
    EXPECT_EQ(Write(inset, 2), "");
    EXPECT_EQ(Read(inset), "2");
  }
  EXPECT_EQ(Write("left", 1, 0), "trying to index a property which is not an array");
  EXPECT_EQ(Read("enabled", 1), "error: trying to index a property which is not an array");
  // The refused write of 1 at index 0 left the earlier 3 in place.
  EXPECT_EQ(m_settings->left, 3);
}

TEST_F(NineSliceTest, TileModesWholeOrByIndex) {
  // Valid indices are 0 to 4. Neither this write nor the short array may change a mode or set the
  // dirty mark.
  EXPECT_EQ(Write("tilemode", 2, 5), "trying to access index 5 from an array with 5 elements");
  EXPECT_EQ(Write("tilemode", Resource_Array({1, 2})),
            "Array passed to tilemode property is too small - should have 5 elements");
  EXPECT_FALSE(m_settings->dirty);
  // Six values for five modes: the 9 at index 3 becomes 0 with a message, and the sixth, 7, is
  // dropped without one.
  EXPECT_EQ(Write("tilemode", Resource_Array({0, 1, 2, 9, 4, 7})), "");
  EXPECT_EQ(Modes(), (std::vector<int32_t>{0, 1, 2, 0, 4}));
  EXPECT_EQ(m_console.text,
            "Invalid mode (9) passed to tilemode property in nineslice, defaulting to stretch mode\n");
  EXPECT_TRUE(m_settings->dirty);
  // Only whole arrays have their modes checked; by index the same 9 goes in unchanged.
  EXPECT_EQ(Write("tilemode", 9, 0), "") << "one mode is stored as given";
  EXPECT_EQ(Modes(), (std::vector<int32_t>{9, 1, 2, 0, 4}));
  EXPECT_EQ(Write("tilemode", "stretch"), "") << "not an array: ignored";
  EXPECT_EQ(Read("tilemode"), "[ 9,1,2,0,4 ]");
  EXPECT_EQ(Read("tilemode", 2), "2");
  // An index of -1 is an error and does not read the whole array, so it is distinct from
  // ARRAY_INDEX_NONE.
  EXPECT_EQ(Read("tilemode", -1), "error: trying to access index -1 from an array with 5 elements");
}

}  // namespace
