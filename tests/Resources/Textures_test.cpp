// The texture builtins on the recording device: texture groups by name in
// any letter case, single textures by id or by texture handle, the members
// of a group, and the texture log lines at each level.
#include <string>

#include "Files/Graphics/Graphics_TextureChunks.h"
#include "Files/Graphics/Graphics_TextureHandle.h"
#include "Resources/ResourceDevice.h"

namespace {

// Pages texture groups and single textures in and out by builtin and checks what the recording
// device holds afterwards. Prefetch and flush answer -1 whether or not they find their texture, so
// the tests look at residency, at texture_is_ready and at the console. Two consoles are involved:
// errors about unknown groups are read from the base fixture's, while the texture log lines go to
// the one installed here for the length of each test.
class TexturesTest : public ResourceDeviceTest {
 protected:
  void SetUp() override {
    ResourceDeviceTest::SetUp();
    // The output in use before is kept, because TearDown has to put it back while m_output still
    // exists.
    m_previousOutput = Console_SetOutput(&m_output);
  }
  void TearDown() override {
    // The steps of SetUp are undone in reverse, so the base class tears down with the earlier
    // output in place.
    Console_SetOutput(m_previousOutput);
    ResourceDeviceTest::TearDown();
  }

  // What scripts hold for the texture-page entry: a pointer value.
  static Arg Handle(int32_t entry) {
    // The handle is wrapped as a pointer and not as a number, which makes the builtins take it for
    // a handle and not for a texture id.
    RValue v = RValue_MakeUnset();
    RValue_SetPointer(&v, reinterpret_cast<void*>(TextureHandle_FromEntry(TPage_Get(entry))), false);
    return Arg(v);
  }

  GraphicsCaptureConsole m_output;
  tagIConsole* m_previousOutput = nullptr;
};

TEST_F(TexturesTest, AGroupIsReadyWhenEveryPageIs) {
  EXPECT_EQ(Resource_Call("texture_is_ready", {"Forest"}), "0");
  // The group is written in three letter cases in this test, and each must find Forest.
  EXPECT_EQ(Resource_Call("texture_prefetch", {"FOREST"}), "-1");
  EXPECT_TRUE(Resident(Page(0)));
  EXPECT_FALSE(Resident(Page(1))) << "not in the group";
  EXPECT_EQ(Resource_Call("texture_is_ready", {"forest"}), "1");
  // With no page to wait for, the group is ready without a prefetch.
  EXPECT_EQ(Resource_Call("texture_is_ready", {"Empty"}), "1") << "a group without pages";
  EXPECT_EQ(Resource_Call("texture_flush", {"Forest"}), "-1");
  EXPECT_EQ(Resource_Call("texture_is_ready", {"Forest"}), "0");
  EXPECT_TRUE(m_console.text.empty()) << m_console.text;

  // An unknown group answers 0, the same as one that is not loaded; the console line is what tells
  // them apart.
  EXPECT_EQ(Resource_Call("texture_is_ready", {"nowhere"}), "0");
  EXPECT_EQ(Resource_Call("texture_prefetch", {"nowhere"}), "-1");
  EXPECT_EQ(Resource_Call("texture_flush", {"nowhere"}), "-1");
  EXPECT_EQ(m_console.text,
            "texture_is_ready(): Texture group nowhere not found\n"
            "texture_prefetch(): Texture group nowhere not found\n"
            "texture_flush(): Texture group nowhere not found\n");
}

TEST_F(TexturesTest, ATextureIsAnIdOrAHandleWhoseEntryStandsForItsPage) {
  const int32_t page1 = Texture_GetId(1);
  EXPECT_EQ(Resource_Call("texture_is_ready", {page1}), "0");
  EXPECT_EQ(Resource_Call("texture_prefetch", {page1}), "-1");
  EXPECT_EQ(Resource_Call("texture_is_ready", {page1}), "1");
  // Entry 2 is not page 2: it lies on page 0, which has not been loaded yet, so it is not ready
  // even though page 1 is.
  EXPECT_EQ(Resource_Call("texture_is_ready", {Handle(2)}), "0");
  EXPECT_EQ(Resource_Call("texture_prefetch", {Handle(2)}), "-1");
  EXPECT_TRUE(Resident(Page(0))) << "the entry's page";
  // Entry 0 lies on page 0 too, so the prefetch through entry 2 has made it ready.
  EXPECT_EQ(Resource_Call("texture_is_ready", {Handle(0)}), "1");
  EXPECT_EQ(Resource_Call("texture_flush", {page1}), "-1");
  EXPECT_FALSE(Resident(Page(1)));
  // An id past the textures, a negative one and a number in the handle range with no entry behind
  // it are each answered quietly: not ready, and nothing to flush.
  for (Arg nothing : {Arg(9999), Arg(-1), Arg(TEXTURE_HANDLE_PAGE + 999.0)}) {
    EXPECT_EQ(Resource_Call("texture_is_ready", {nothing}), "0");
    EXPECT_EQ(Resource_Call("texture_flush", {nothing}), "-1");
  }
}

TEST_F(TexturesTest, AGroupListsItsMembers) {
  // The textures are listed by texture id and not by page number, so the expected text is built
  // from Texture_GetId.
  EXPECT_EQ(Resource_Call("texturegroup_get_textures", {"forest"}), "[ " + std::to_string(Texture_GetId(0)) + " ]");
  EXPECT_EQ(Resource_Call("texturegroup_get_sprites", {"Forest"}), "[ 0,1 ]");
  EXPECT_EQ(Resource_Call("texturegroup_get_fonts", {"Forest"}), "[  ]");
  EXPECT_EQ(Resource_Call("texturegroup_get_tilesets", {"Forest"}), "[ 5 ]");
  EXPECT_EQ(Resource_Call("texturegroup_get_sprites", {"nowhere"}), "[  ]") << "an empty array, not -1";
  // Exactly one argument is accepted: none and two give the same error, while an unknown name
  // above gives an empty array.
  EXPECT_EQ(Resource_Call("texturegroup_get_fonts", {}),
            "error: texturegroup_get_fonts() - needs the name of the texture group");
  EXPECT_EQ(Resource_Call("texturegroup_get_textures", {"a", "b"}),
            "error: texturegroup_get_textures() - needs the name of the texture group");
}

TEST_F(TexturesTest, LogLinesFollowTheDebugLevel) {
  const int32_t page0 = Texture_GetId(0), page1 = Texture_GetId(1);
  Resource_Call("texture_prefetch", {page0});
  // The flush leaves page 0 out of memory again, so the first prefetch at level 1 really has
  // something to unpack.
  Resource_Call("texture_flush", {page0});
  EXPECT_TRUE(m_output.text.empty()) << "level 0 writes nothing";

  EXPECT_EQ(Resource_Call("texture_debug_messages", {1}), "-1");
  Resource_Call("texture_prefetch", {page0});
  // The second prefetch finds the texture resident and must not write a second line.
  Resource_Call("texture_prefetch", {page0});
  // Page 1 belongs to no group, so at level 1 neither its prefetch nor its flush is logged.
  Resource_Call("texture_prefetch", {page1});
  Resource_Call("texture_flush", {page1});
  Resource_Call("texture_flush", {page0});
  const std::string group = "Group: \"Forest\", Texture ID: " + std::to_string(page0) + ", Width: 32, Height 8\n";
  EXPECT_EQ(m_output.text, "Texture unpacked - " + group + "Texture flushed - " + group)
      << "once each, and nothing for a texture of no group";

  m_output.text.clear();
  Resource_Call("texture_debug_messages", {2});
  // Page 1 was flushed above, so it is unpacked anew; level 2 also logs textures without a group,
  // as "Group: None".
  Resource_Call("texture_prefetch", {page1});
  Resource_Call("texture_flush", {page1});
  const std::string none = "Group: None, Texture ID: " + std::to_string(page1) + ", Width: 8, Height 8\n";
  EXPECT_EQ(m_output.text, "Texture unpacked - " + none + "Texture flushed - " + none);
}

}  // namespace
