// The function and variable chunks patch their names' occurrence chains in
// the loaded file, in both formats.
#include <string>

#include "Files/Code/QZVRSException.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureChunks.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Files/Runner/Runner_Chunks.h"
#include "Runner/RunnerTest.h"

namespace {

void Nothing(RValue&, QZObjectBase*, QZObjectBase*, int, RValue*) {}

// A header of the format version, then a chunk of code words to patch.
std::string Header(int version) {
  return R"({"tag": "GEN8", "version": )" + std::to_string(version) + R"(, "name": "P"}, )";
}

std::string Code(const std::string& words) { return R"({"tag": "DAFL", "words": [)" + words + "]}"; }

std::string At(int offset) { return R"({"chunk": "DAFL", "offset": )" + std::to_string(offset) + "}"; }

class NamePatchingTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    Function_Add("fn_zero", Nothing, 0, 0);  // index 0
    Function_Add("fn_one", Nothing, 0, 0);   // index 1
  }
  uint32_t CodeWord(int word) { return FileWord(PayloadOf("DAFL") + 4 * static_cast<size_t>(word)); }
};

// Format 15: the word at each occurrence becomes the function's index; the
// chain's distances were those words.
TEST_F(NamePatchingTest, FunctionChainsOfFormatFifteen) {
  ASSERT_TRUE(Load("{\"chunks\": [" + Header(15) + Code("0, 0, 0, 0, 0, 0") + R"(, {"tag": "FUNC", "functions": [
      {"name": "fn_one", "occurrences": [)" + At(0) + ", " + At(12) + ", " + At(20) + R"(]},
      {"name": "fn_zero", "occurrences": [)" + At(4) + R"(]},
      {"name": "fn_one", "occurrences": []}]}]})"));
  EXPECT_EQ(CodeWord(0), 1u);
  EXPECT_EQ(CodeWord(3), 1u);
  EXPECT_EQ(CodeWord(5), 1u);
  EXPECT_EQ(CodeWord(1), 0u);
  EXPECT_EQ(CodeWord(2), 0u) << "untouched between occurrences";
}

// Older formats: the word 4 bytes after each occurrence holds the distance
// and takes the index; the entries fill the chunk.
TEST_F(NamePatchingTest, FunctionChainsOfOlderFormats) {
  ASSERT_TRUE(Load("{\"chunks\": [" + Header(14) + Code("9, 0, 9, 0, 9, 0") + R"(, {"tag": "FUNC", "functions": [
      {"name": "fn_one", "occurrences": [)" + At(0) + ", " + At(16) + "]}]}]}"));
  EXPECT_EQ(CodeWord(0), 9u);
  EXPECT_EQ(CodeWord(1), 1u);
  EXPECT_EQ(CodeWord(4), 9u);
  EXPECT_EQ(CodeWord(5), 1u);
}

TEST_F(NamePatchingTest, AnUnknownFunctionEndsTheLoadEvenWithoutOccurrences) {
  try {
    Load("{\"chunks\": [" + Header(15) + R"({"tag": "FUNC", "functions": [{"name": "fn_missing"}]}]})");
    FAIL() << "the load went on";
  } catch (const QZVRSException& e) {
    EXPECT_NE(std::string(e.Message()).find("Error on load\nUnable to find function fn_missing\n"), std::string::npos)
        << e.Message();
  }
}

// Format 15: the word 4 bytes after each occurrence keeps its top five bits
// and takes the variable's id below them; its low 28 bits are the signed
// distance, so a chain may run backwards.
TEST_F(NamePatchingTest, VariableChainsKeepTheirTopBits) {
  m_file = PackFile("{\"chunks\": [" + Header(15) + Code("0, 2684354560, 0, 2684354560") + R"(, {"tag": "VARI",
      "globals": 0, "instances": 2, "variables": [
      {"name": "hp", "type": -1, "id": 100000, "occurrences": [)" + At(8) + ", " + At(0) + "]}]}]}");
  PreScanGameData(m_file.data(), m_file.size());
  ASSERT_FALSE(GameFile_IsRefused()) << GameFile_GetRefusal();
  const uint32_t id = static_cast<uint32_t>(Code_Variable_FindGlobalOrAdd("hp", -1, 100000));
  EXPECT_EQ(CodeWord(1), 0xA0000000u | (id & 0x07FFFFFFu));
  // Bit 27 is both the lowest top bit and the distance's sign: the first
  // occurrence, 8 bytes back from the next, keeps it.
  EXPECT_EQ(CodeWord(3), 0xA8000000u | (id & 0x07FFFFFFu));
  EXPECT_EQ(CodeWord(0), 0u);
  EXPECT_EQ(CodeWord(2), 0u);
}

TEST_F(NamePatchingTest, VariableChainsOfOlderFormats) {
  m_file = PackFile("{\"chunks\": [" + Header(14) + Code("0, 0, 0, 0") + R"(, {"tag": "VARI", "variables": [
      {"name": "speed_old", "occurrences": [)" + At(0) + ", " + At(8) + "]}, {\"name\": \"pad_entry_a\"}, {\"name\": \"pad_entry_b\"}]}]}");
  PreScanGameData(m_file.data(), m_file.size());
  ASSERT_FALSE(GameFile_IsRefused()) << GameFile_GetRefusal();
  const uint32_t id = static_cast<uint32_t>(Code_Variable_FindOrAddName("speed_old"));
  EXPECT_GE(id, 100000u);
  EXPECT_EQ(CodeWord(1), id & 0x07FFFFFFu);
  EXPECT_EQ(CodeWord(3), id & 0x07FFFFFFu);
}

// Chains are walked only inside the file, and never longer than it allows.
TEST_F(NamePatchingTest, ChainsThatLeaveTheFileRefuseIt) {
  const std::string functions = "{\"chunks\": [" + Header(15) + Code("0, 0") + R"(, {"tag": "FUNC", "functions": [
      {"name": "fn_one", "occurrences": [)" + At(0) + ", " + At(4) + "]}]}]}";
  m_file = PackFile(functions);
  // The first occurrence's distance now points 1 GiB ahead.
  const size_t code = PayloadOf("DAFL");
  m_file[code + 3] = 0x40;
  EXPECT_FALSE(LoadBytes());
  EXPECT_NE(debug.text.find("occurrence lies outside the file"), std::string::npos) << debug.text;

  RunnerFreeGame();
  Function_Free();
  Function_Add("fn_one", Nothing, 0, 0);
  debug.text.clear();
  m_file = PackFile(functions);
  const size_t entry = PayloadOf("FUNC") + 4;
  m_file[entry + 7] = 0x7F;  // about two billion occurrences
  EXPECT_FALSE(LoadBytes());
  EXPECT_NE(debug.text.find("outnumber the file's words"), std::string::npos) << debug.text;
}

// The variable chunk's global count sizes a table: one the file could not
// possibly name is refused rather than allocated.
TEST_F(NamePatchingTest, AnImpossibleGlobalCountRefusesTheFile) {
  m_file = PackFile("{\"chunks\": [" + Header(15) + R"({"tag": "VARI", "globals": 1409286145, "instances": 2,
      "variables": [{"name": "v"}, {"name": "w"}]}]})");
  PreScanGameData(m_file.data(), m_file.size());
  EXPECT_TRUE(GameFile_IsRefused());
  EXPECT_NE(std::string(GameFile_GetRefusal()).find("global variable count"), std::string::npos);
}

TEST_F(NamePatchingTest, AShortVariableChunkReadsNothing) {
  m_file = PackFile("{\"chunks\": [" + Header(15) + R"({"tag": "VARI", "words": [1, 2, 3, 4, 5, 6, 7]}]})");
  PreScanGameData(m_file.data(), m_file.size());
  EXPECT_FALSE(GameFile_IsRefused());
}

// --- textures ---

// A texture made before the load takes id 0, so the chunk's one texture is
// not at its own position: the page word must become the id, not stay 0.
TEST_F(LoaderTest, TexturePagesTakeTheirTexturesIds) {
  const uint8_t pixel[4] = {1, 2, 3, 4};
  const int32_t before = GR_Texture_CreateFromBitmap(1, 1, pixel, 4);
  ASSERT_GE(before, 0);
  ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2},
      {"tag": "TPAG", "entries": [{"w": 8, "h": 8, "page": 0}, {"w": 4, "h": 4, "page": 1}]},
      {"tag": "TXTR", "textures": [{"flags": 1, "scale": 2,
          "raw": {"width": 1, "height": 1, "pixels": "ff00ff80"}}]}]})"));
  ASSERT_EQ(Texture_GetCount(), 1);
  const int32_t id = Texture_GetId(0);
  ASSERT_TRUE(GR_Texture_Exists(id));
  EXPECT_NE(id, before);
  EXPECT_NE(id, 0);
  EXPECT_EQ(Texture_GetScale(0), 2u);
  EXPECT_EQ(GR_Texture_Get(id)->mipCount, 2) << "the page's mip-level count";
  const size_t table = PayloadOf("TPAG");
  const uint32_t first = FileWord(table + 4), second = FileWord(table + 8);
  EXPECT_EQ(m_file[first + 20], id) << "the page index became the texture id";
  EXPECT_EQ(m_file[second + 20], 1) << "a page index past the textures stays";
  EXPECT_NE(debug.text.find("what!!!!\n"), std::string::npos);
  GR_Texture_FreeAll();
  Textures_Reset();
}

TEST_F(LoaderTest, ATextureEntryOutsideTheFileRefusesIt) {
  m_file = PackFile(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 1},
      {"tag": "TXTR", "textures": [{"data": "89504e47"}]}]})");
  const size_t table = PayloadOf("TXTR");
  m_file[table + 7] = 0x7F;
  EXPECT_FALSE(LoadBytes());
  EXPECT_NE(debug.text.find("texture entry lies outside"), std::string::npos);
}

}  // namespace
