// What the builder refuses, each time naming the table (or file) and line
// and the reason: a row out of its index, a name no asset has, a name two
// assets share, art that does not fit its row, parents leading back to an
// object, an ingredient without a sprite, a persistent corpse, effects that
// do not animate, a font face or shader text that is not there.
#include "GameData/GameDataTest.h"

namespace {

struct CRefusalCase {
  const char* what;
  const char* file;
  const char* from;
  const char* to;
  const char* reason;  // the refusal, after the folder
};

class GameDataRefusalTest : public GameDataTest, public ::testing::WithParamInterface<CRefusalCase> {};

TEST_P(GameDataRefusalTest, TheEditIsRefusedWithItsPlace) {
  const CRefusalCase& r = GetParam();
  CAssetsCopy copy;
  copy.Replace(r.file, r.from, r.to);
  const std::string refusal = GameDataTest::Refusal(Options(copy.dir));
  ASSERT_EQ(refusal.rfind(copy.dir + "/", 0), 0u) << refusal;
  EXPECT_EQ(refusal.substr(copy.dir.size() + 1), r.reason);
}

const CRefusalCase kRefusals[] = {
    {"RowOutOfItsIndex", "objects.txt", "\n1      objCamera", "\n2      objCamera",
     "objects.txt:8: the row's index is not 1 (every index from 0 has one row, in order)"},
    {"UnknownParent", "objects.txt", "objCaneFresh            objIngredientParent",
     "objCaneFresh            objNoSuchParent", "objects.txt:7: no object is named \"objNoSuchParent\""},
    {"UnknownSprite", "objects.txt", "sprCaneFresh         -", "sprNoSuchSprite      -",
     "objects.txt:7: no sprite is named \"sprNoSuchSprite\""},
    {"ParentsInACircle", "objects.txt", "objIngredientParent     objEntity", "objIngredientParent     objCaneFresh",
     "objects.txt:7: its parents lead back to it"},
    {"IngredientWithoutSprite", "objects.txt", "sprCaneFresh         -", "-                    -",
     "objects.txt:7: the ingredient objCaneFresh has no sprite"},
    {"PersistentCorpse", "objects.txt", "objMerekCorpse          -                    no",
     "objMerekCorpse          -                    yes", "objects.txt:29: objMerekCorpse must not be persistent"},
    {"StillEffects", "sprites.txt", "sprFxBack            24x24    12,12   6       15",
     "sprFxBack            24x24    12,12   6       0 ", "sprites.txt:40: sprFxBack must animate (a speed above 0)"},
    {"FieldMissing", "sprites.txt", "12x12    6,6     4       6      fps   1,1,10,10",
     "12x12    6,6     4       6      fps", "sprites.txt:12: 8 fields where the table has 9 columns"},
    {"FramesTheArtLacks", "sprites.txt", "sprCaneFresh         12x12    6,6     4",
     "sprCaneFresh         12x12    6,6     5", "sprites.txt:12: sprites/sprCaneFresh.txt holds 4 frames, the table 5"},
    {"ColourNotInThePalette", "sprites/sprBigCrate.txt", ".kkkkkkkkkkkkkk.", ".kkkkkkk%kkkkkk.",
     "sprites/sprBigCrate.txt:3: '%' is not in the palette"},
    {"NameOfTwoAssets", "sounds.txt", "sndType ", "sprWall ",
     "sounds.txt:7: the name \"sprWall\" is used by sprite 21 and by sound 0"},
    {"SoundOutsideGroupZero", "sounds.txt", "1.0     0      sounds/sndType.txt", "1.0     1      sounds/sndType.txt",
     "sounds.txt:7: every sound is in audio group 0 (the game file's own)"},
    {"UnknownRoomInTheOrder", "header.txt", "rmInit,", "rmNowhere,", "header.txt:17: no room is named \"rmNowhere\""},
    {"UnknownObjectPlaced", "instances.txt", "objEndOfLevel ", "objNowhere    ",
     "instances.txt:4: no object is named \"objNowhere\""},
    {"UnknownTileSet", "layers.txt", "tsFloor", "tsRoof ", "layers.txt:8: no tile set is named \"tsRoof\""},
    {"MissingShaderText", "shaders.txt", "shaders/shOutline.fsh", "shaders/shMissing.fsh",
     "shaders/shMissing.fsh: cannot be read"},
    {"UnknownHeaderKey", "header.txt", "fps            60", "speed          60",
     "header.txt:18: unknown key \"speed\""},
    {"FontSpacingOutOfRange", "fonts.txt", "1      32     126   3 ", "1      32     126   17",
     "fonts.txt:25: a font has a scale of 1 or more, characters first to last, a spacing of 0-16"},
    {"FontAdvanceOfNoKind", "fonts.txt", "ink      -2", "tight    -2", "fonts.txt:25: \"advance\" is face or ink"},
    {"FontOffsetOutOfRange", "fonts.txt", "ink      -2", "ink      -9", "fonts.txt:25: a font's offset is -8 to 8"},
};

INSTANTIATE_TEST_SUITE_P(Assets, GameDataRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<CRefusalCase>& info) { return std::string(info.param.what); });

// A face the font folder lacks is named with the folder it was looked for in.
TEST_F(GameDataTest, AFontFaceMissingFromTheFontFolderIsRefused) {
  CGameDataOptions options = Options();
  options.fontsDir = QZ_ASSETS_DIR;
  const std::string refusal = Refusal(options);
  EXPECT_NE(refusal.find("fonts.txt:21: "), std::string::npos) << refusal;
  EXPECT_NE(refusal.find(std::string(QZ_ASSETS_DIR) + "/X11/misc/spleen-5x8.pcf.gz"), std::string::npos) << refusal;
}

// An overlay's object may not take a name the game's assets use.
TEST_F(GameDataTest, AnOverlayObjectNamedLikeAnAssetIsRefused) {
  CGameDataOptions options = Options();
  options.overlay.objects.push_back({"sprWall"});
  EXPECT_EQ(Refusal(options), std::string(QZ_ASSETS_DIR) + "/sprites.txt:31: the name \"sprWall\" is used by object 47 and by sprite 21");
}

}  // namespace
