#include "Common/RunnerState.h"
// CODE entries of bytecode code, read within the image's bytes.
#include "Script/ScriptTest.h"

namespace {

// An image with a name, a bytecode block and entries of both formats.
class CodeChunkTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    m_name = m_data.AddText("vrs_Object_o_Step_0");
    m_bytecode = m_data.AddU32s({0x11111111u, 0x22222222u});
    // Newer format: name, length, locals, argument word, relative offset, start offset.
    m_newEntry = m_data.Size();
    uint32_t relative = m_bytecode - (m_newEntry + 12);
    m_data.AddU32s({m_name, 8, 5u | (0xA003u << 16), relative, 4});
    // Older format: the bytecode follows the first two words.
    m_oldEntry = m_data.AddU32s({m_name, 4, 0x33333333u});
  }

  // The offset table is the fixture's: one chunk at a time.
  CCodeChunk Chunk(std::vector<uint32_t> entries, bool newFormat) {
    m_offsets.clear();
    for (uint32_t e : entries) GameDataBuilder::PutU32(m_offsets, e);
    return CCodeChunk{m_data.Image(), m_data.Size(), m_offsets.data(), static_cast<int32_t>(entries.size()), newFormat};
  }

  uint32_t m_name = 0, m_bytecode = 0, m_newEntry = 0, m_oldEntry = 0;
  std::vector<uint8_t> m_offsets;
};

}  // namespace

TEST_F(CodeChunkTest, EntriesOfBothFormatsAreRead) {
  ScopedSwitch compiledCodeFlag(g_CompiledCodeFlag);
  CCodeChunk newer = Chunk({m_newEntry}, true);
  CCodeEntryInfo info;
  ASSERT_TRUE(Code_ReadEntry(&newer, 0, &info));
  EXPECT_STREQ(info.name, "vrs_Object_o_Step_0");
  EXPECT_EQ(info.bytecode, m_data.Image() + m_bytecode);
  EXPECT_EQ(info.bytecodeLength, 8u);
  EXPECT_EQ(info.localsCount, 5);
  EXPECT_EQ(info.argumentCount, 3);
  EXPECT_EQ(info.flags, 5) << "the argument word's top three bits";
  EXPECT_EQ(info.startOffset, 4);

  CCodeChunk older = Chunk({m_oldEntry}, false);
  ASSERT_TRUE(Code_ReadEntry(&older, 0, &info));
  EXPECT_EQ(info.bytecode, m_data.Image() + m_oldEntry + 8);
  EXPECT_EQ(info.bytecodeLength, 4u);
  EXPECT_EQ(info.localsCount, 0);

  // A bytecode entry takes its description from the chunk.
  compiledCodeFlag.Set(false);
  newer = Chunk({m_newEntry}, true);
  Code_SetChunk(&newer);
  CCode code(static_cast<int>(0u | CODE_INDEX_UNLISTED), 0);
  EXPECT_STREQ(code.m_name, "vrs_Object_o_Step_0");
  EXPECT_EQ(code.m_localsCount, 5);
  EXPECT_EQ(code.m_argumentCount, 3);
  EXPECT_EQ(code.m_callForm, 4);
  EXPECT_EQ(static_cast<uint32_t>(code.m_flags), 5u | CODE_INDEX_UNLISTED);
  CCode beyond(1, 0);
  EXPECT_EQ(beyond.m_name, nullptr);
}

TEST_F(CodeChunkTest, CountsAndOffsetsOutsideTheImageAreRefused) {
  uint32_t size = m_data.Size();
  uint32_t badName = m_data.AddU32s({size + 64, 4, 0});
  uint32_t longCode = m_data.AddU32s({m_name, 1000, 0});
  uint32_t newEntryAt = m_data.Size();
  // A relative offset reaching 100 bytes before the image's start.
  uint32_t before = static_cast<uint32_t>(-static_cast<int32_t>(newEntryAt + 12) - 100);
  uint32_t backwards = m_data.AddU32s({m_name, 4, 0, before, 0});
  size = m_data.Size();
  struct {
    const char* what;
    std::vector<uint32_t> entries;
    bool newFormat;
    int index;
  } cases[] = {
      {"index past the table", {m_newEntry}, true, 1},
      {"negative index", {m_newEntry}, true, -1},
      {"entry past the image", {size + 4}, false, 0},
      {"newer entry cut by the image's end", {size - 12}, true, 0},
      {"name outside the image", {badName}, false, 0},
      {"bytecode longer than the image", {longCode}, false, 0},
      {"bytecode before the image", {backwards}, true, 0},
  };
  for (const auto& c : cases) {
    CCodeChunk chunk = Chunk(c.entries, c.newFormat);
    CCodeEntryInfo info;
    EXPECT_FALSE(Code_ReadEntry(&chunk, c.index, &info)) << c.what;
  }
  CCodeEntryInfo info;
  EXPECT_FALSE(Code_ReadEntry(nullptr, 0, &info));
}
