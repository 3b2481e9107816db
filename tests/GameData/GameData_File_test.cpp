// The data file the builder writes from the game's assets: read back by
// the writer's dumper, every table row is where its index says, with the
// values the row gives; the file is the same whenever and wherever it is
// built, names no folder of the machine, and keeps what must stay secret
// out; the release build leaves out the development-only instance.
#include <algorithm>
#include <cstring>
#include <map>
#include <regex>

#include "GameData/GameDataTest.h"
#include "tools/pack/Pack.h"

namespace {

// The dump of one chunk: from its line to the next chunk's.
std::string Section(const std::string& dump, const std::string& tag) {
  // The leading newline ties the tag to the start of a line, so the same letters inside a quoted
  // name or further along a line do not match.
  const size_t at = dump.find("\n" + tag + " @");
  if (at == std::string::npos) {
    ADD_FAILURE() << "no chunk " << tag << " in the dump";
    return "";
  }
  static const std::regex kChunkLine("\n[A-Z0-9]{4} @");
  std::smatch next;
  // The section starts at the tag itself, without the newline before it. The search for the next
  // chunk runs on a string one character shorter, so a newline found at p there is at p + 1 here,
  // and taking p + 1 characters stops just before it. A section followed by another chunk thus
  // lacks its final newline, while the last chunk runs to the end of the dump.
  const std::string rest = dump.substr(at + 1);
  const std::string tail = rest.substr(1);
  return std::regex_search(tail, next, kChunkLine) ? rest.substr(0, size_t(next.position(0)) + 1) : rest;
}

// The entries of a chunk's dump (lines "    <index> ..." and what is
// indented under them), by index.
std::vector<std::string> Entries(const std::string& section) {
  // A line opens an entry only with exactly four spaces before its number; deeper lines, such as a
  // room's numbered instances at eight spaces, fail the pattern and join the entry above. Lines
  // before the first entry, like the chunk's own, are dropped.
  std::vector<std::string> entries;
  std::istringstream in(section);
  static const std::regex kEntry("^    (\\d+) .*");
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_match(line, m, kEntry)) {
      // The indices must run 0, 1, 2 without gap or repeat, so a position in the returned vector
      // can be used as the asset's index.
      EXPECT_EQ(std::stoul(m[1]), entries.size()) << line;
      entries.push_back("");
    }
    // getline strips the newline, so it is put back; the last entry of a section ends with one
    // even where Section cut it off.
    if (!entries.empty()) entries.back() += line + "\n";
  }
  return entries;
}

// Splits at commas without trimming spaces. An empty text gives no parts, and a comma at the very
// end adds no empty one.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
  return parts;
}

// A number as the dumper writes it (%g).
std::string Number(const std::string& text) {
  // The table's spelling may differ from the dump's: 0.50 and 0.5 both come out as 0.5, and 1.0 as
  // 1.
  char out[32];
  std::snprintf(out, sizeof out, "%g", std::stod(text));
  return out;
}

// A dash in a table column means no reference, which the dump shows as -1.
int IndexOf(const CTestTable& table, const std::string& name) {
  return name == "-" ? -1 : table.Find("name", name);
}

// The development file is built and dumped once, and the tests share both results. They must only
// read them, since a change would reach whichever test runs next; a test that needs other options
// builds a file of its own.
class GameDataFileTest : public GameDataTest {
 protected:
  static void SetUpTestSuite() {
    // The dump is made from the bytes just built, so this order is needed, and offsets printed in
    // s_dump are valid positions in s_file.
    s_file = new std::vector<uint8_t>(Build(Options()));
    s_dump = new std::string(Pack_Dump(s_file->data(), s_file->size()));
  }
  static void TearDownTestSuite() {
    delete s_file;
    delete s_dump;
  }
  static std::vector<uint8_t>* s_file;
  static std::string* s_dump;
};
std::vector<uint8_t>* GameDataFileTest::s_file = nullptr;
std::string* GameDataFileTest::s_dump = nullptr;

TEST_F(GameDataFileTest, EveryObjectIsItsRow) {
  const CTestTable objects = Table("objects.txt"), sprites = Table("sprites.txt");
  const std::vector<std::string> entries = Entries(Section(*s_dump, "OBJT"));
  ASSERT_EQ(entries.size(), objects.rows.size());
  // The fixed count catches a row added or lost in the table itself, which the comparison with the
  // table cannot see.
  ASSERT_EQ(entries.size(), 47u);
  for (size_t i = 0; i < objects.rows.size(); ++i) {
    // The index column must equal the row's position, because the other tables' references are
    // resolved by position.
    EXPECT_EQ(objects.Get(i, "index"), std::to_string(i));
    const std::string expected = "    " + std::to_string(i) + " \"" + objects.Get(i, "name") + "\" sprite " +
                                 std::to_string(IndexOf(sprites, objects.Get(i, "sprite"))) + " visible " +
                                 (objects.Get(i, "visible") == "yes" ? "1" : "0") + " solid 0 depth 0 persistent " +
                                 (objects.Get(i, "persistent") == "yes" ? "1" : "0") + " parent " +
                                 std::to_string(IndexOf(objects, objects.Get(i, "parent"))) + " mask " +
                                 std::to_string(IndexOf(sprites, objects.Get(i, "mask"))) + "\n";
    // Only the beginning of the entry is compared, through the newline after the mask; what the
    // dump lists below that line is left to other tests.
    EXPECT_EQ(entries[i].substr(0, expected.size()), expected);
  }
}

TEST_F(GameDataFileTest, EverySpriteIsItsRow) {
  const CTestTable sprites = Table("sprites.txt");
  const std::vector<std::string> entries = Entries(Section(*s_dump, "SPRT"));
  ASSERT_EQ(entries.size(), sprites.rows.size());
  ASSERT_EQ(entries.size(), 62u);
  for (size_t i = 0; i < sprites.rows.size(); ++i) {
    const std::string& e = entries[i];
    const auto [w, h] = Test_Size(sprites.Get(i, "size"));
    std::string box = sprites.Get(i, "box");
    // The box's right and bottom edges are inclusive, so a full box of a 16x16 sprite is
    // 0,0,15,15.
    if (box == "full") box = "0,0," + std::to_string(w - 1) + "," + std::to_string(h - 1);
    // The mode follows from the table's word: auto is 0, full is 1 and explicit numbers are 2. The
    // column is read again for full because box already holds the numbers by now.
    const std::string mode = box == "auto" ? "0" : sprites.Get(i, "box") == "full" ? "1" : "2";
    // The table gives no numbers for an automatic box, so any four are accepted there.
    const std::string boxPattern = sprites.Get(i, "box") == "auto" ? "\\d+,\\d+,\\d+,\\d+" : box;
    // The whole entry has to match, so nothing may follow the masks line. File offsets and the
    // contents of the frame list are left open, as the table does not give them.
    const std::regex line("    " + std::to_string(i) + " @\\d+ \"" + sprites.Get(i, "name") + "\" " +
                          sprites.Get(i, "size") + " bbox " + boxPattern +
                          " transparent 0 smooth 0 preload 1 mode " + mode + " collision 0 origin " +
                          sprites.Get(i, "origin") + "\n      extended version 1 kind 0 speed " +
                          sprites.Get(i, "speed") + " type " + (sprites.Get(i, "type") == "fps" ? "0" : "1") +
                          "\n      frames " + sprites.Get(i, "frames") + " \\[[^\\]]*\\] masks 0\n");
    EXPECT_TRUE(std::regex_match(e, line)) << e;
  }
}

TEST_F(GameDataFileTest, RoomsLayersAndInstancesAreTheirRows) {
  const CTestTable rooms = Table("rooms.txt"), layers = Table("layers.txt"), instances = Table("instances.txt"),
                   objects = Table("objects.txt"), tilesets = Table("tilesets.txt");
  const std::vector<std::string> entries = Entries(Section(*s_dump, "ROOM"));
  ASSERT_EQ(entries.size(), rooms.rows.size());
  ASSERT_EQ(entries.size(), 7u);
  // Instance ids start at 100001 and run on from room to room, in room order and then row order
  // within a room. The counter is therefore declared outside the room loop and must not restart.
  int id = 100001;
  for (size_t r = 0; r < rooms.rows.size(); ++r) {
    const std::string& e = entries[r];
    const std::string name = rooms.Get(r, "name");
    const bool view = rooms.Get(r, "view") != "-";
    EXPECT_EQ(e.find("    " + std::to_string(r) + " \"" + name + "\" caption \"\" size " + rooms.Get(r, "size") +
                     " speed " + rooms.Get(r, "speed") + " persistent " +
                     (rooms.Get(r, "persistent") == "yes" ? "1" : "0") + " colour 0x3d1712 show_colour 1 code -1\n"),
              0u)
        << e;
    // Bit 0 says the room uses views and bit 1 that it is cleared, so a room with both has flags
    // 0x3. The value never exceeds 3, so its decimal digits are also its hexadecimal ones.
    const int flags = (view ? 1 : 0) | (rooms.Get(r, "clear") == "yes" ? 2 : 0);
    EXPECT_NE(e.find("      flags 0x" + std::to_string(flags) + " level 2 "), std::string::npos) << e;
    if (view) {
      // The column reads as two sizes joined by @: the part before it is the view's size and the
      // part after it the port's.
      const std::string v = rooms.Get(r, "view");
      const auto [vw, vh] = Test_Size(v.substr(0, v.find('@')));
      const auto [pw, ph] = Test_Size(v.substr(v.find('@') + 1));
      EXPECT_NE(e.find("      views 1\n        0 visible 1 x 0 y 0 width " + std::to_string(vw) + " height " +
                       std::to_string(vh) + " port_x 0 port_y 0 port_width " + std::to_string(pw) + " port_height " +
                       std::to_string(ph)),
                std::string::npos)
          << e;
    } else {
      EXPECT_NE(e.find("      views 0\n"), std::string::npos) << e;
    }
    // The room's instances in creation order, every build's and the
    // development build's.
    std::string placed;
    int count = 0;
    for (size_t i = 0; i < instances.rows.size(); ++i) {
      if (instances.Get(i, "room") != name) continue;
      // The first number is the instance's place within its room and restarts at 0, while the id
      // does not. The closing space keeps an id from matching the beginning of a longer number.
      placed = "        " + std::to_string(count++) + " x " + instances.Get(i, "x") + " y " + instances.Get(i, "y") +
                " object " + std::to_string(IndexOf(objects, instances.Get(i, "object"))) + " id " +
                std::to_string(id++) + " ";
      EXPECT_NE(e.find(placed), std::string::npos) << e;
    }
    // The exact count completes the loop above, which would not notice an instance the table does
    // not have.
    EXPECT_NE(e.find("      instances " + std::to_string(count) + "\n"), std::string::npos) << e;
    // Its layers, from the front.
    int layerCount = 0;
    for (size_t l = 0; l < layers.rows.size(); ++l) {
      if (layers.Get(l, "room") != name) continue;
      const bool tilemap = layers.Get(l, "type") == "tilemap";
      const std::string line = "        " + std::to_string(layerCount++) + " name \"" + layers.Get(l, "name") + "\" id ";
      // The searches below start at this layer's own line, so an earlier layer of the room cannot
      // satisfy them.
      const size_t at = e.find(line);
      ASSERT_NE(at, std::string::npos) << e;
      // Tile layers are type 4 in the dump and the other layers of the table are type 2.
      EXPECT_NE(e.find(std::string(" type ") + (tilemap ? "4" : "2") + " depth " + layers.Get(l, "depth") + " ", at),
                std::string::npos);
      if (tilemap) {
        const auto [cw, ch] = Test_Size(layers.Get(l, "cells"));
        EXPECT_NE(e.find("          tilemap tileset " +
                             std::to_string(tilesets.Find("name", layers.Get(l, "tileset"))) + " width " +
                             std::to_string(cw) + " height " + std::to_string(ch) + "\n",
                         at),
                  std::string::npos)
            << e;
      }
    }
    EXPECT_NE(e.find("      layers " + std::to_string(layerCount) + "\n"), std::string::npos) << e;
  }
}

TEST_F(GameDataFileTest, FontsShadersAndTheTileSetAreTheirRows) {
  const CTestTable fonts = Table("fonts.txt"), shaders = Table("shaders.txt"), tilesets = Table("tilesets.txt");
  const std::vector<std::string> fontEntries = Entries(Section(*s_dump, "FONT"));
  ASSERT_EQ(fontEntries.size(), fonts.rows.size());
  for (size_t i = 0; i < fonts.rows.size(); ++i) {
    // The face name and the point size are matched only in form, since they are not compared with
    // the table; the character range must be the row's.
    const std::regex line("    " + std::to_string(i) + " @\\d+ \"" + fonts.Get(i, "name") +
                          "\" face \"[^\"]+\" size \\d+ bold 0 italic 0 first " + fonts.Get(i, "first") +
                          " charset 0 aa byte 1 last " + fonts.Get(i, "last") + " page @\\d+");
    const std::string head = fontEntries[i].substr(0, fontEntries[i].find('\n'));
    EXPECT_TRUE(std::regex_match(head, line)) << head;
    // Every character of the range the face has: all of ASCII, and of
    // Latin-1 all but the control characters.
    const int last = std::stoi(fonts.Get(i, "last")), first = std::stoi(fonts.Get(i, "first"));
    // The 33 characters taken off are 127 to 159, the delete character and the control block after
    // it. A range of 32 to 255 gives 224 - 33 = 191 glyphs, and one of 32 to 126 gives all 95.
    const int glyphs = last - first + 1 - (last >= 159 ? 33 : 0);
    EXPECT_NE(fontEntries[i].find("      glyphs " + std::to_string(glyphs) + "\n"), std::string::npos)
        << fontEntries[i].substr(0, 300);
  }
  const std::vector<std::string> shaderEntries = Entries(Section(*s_dump, "SHDR"));
  ASSERT_EQ(shaderEntries.size(), shaders.rows.size());
  for (size_t i = 0; i < shaders.rows.size(); ++i)
    EXPECT_EQ(shaderEntries[i].find("    " + std::to_string(i) + " \"" + shaders.Get(i, "name") + "\" kind 1 "), 0u);
  const std::vector<std::string> tileEntries = Entries(Section(*s_dump, "BGND"));
  ASSERT_EQ(tileEntries.size(), tilesets.rows.size());
  for (size_t i = 0; i < tilesets.rows.size(); ++i) {
    EXPECT_NE(tileEntries[i].find("\"" + tilesets.Get(i, "name") + "\""), std::string::npos);
    // One border value serves both directions, and the tile count also stands as the number of
    // columns, because the tiles lie in a single row.
    const std::string border = tilesets.Get(i, "border");
    EXPECT_NE(tileEntries[i].find("      tile " + tilesets.Get(i, "tile") + " border " + border + "," + border +
                                  " columns " + tilesets.Get(i, "tiles") + " frames 1 count " +
                                  tilesets.Get(i, "tiles") + " frame time " + tilesets.Get(i, "frame_time") + "\n"),
              std::string::npos)
        << tileEntries[i];
  }
}

TEST_F(GameDataFileTest, EverySoundIsItsRowWithTheDataItsRecipeMakes) {
  const CTestTable sounds = Table("sounds.txt");
  const std::vector<std::string> entries = Entries(Section(*s_dump, "SOND")), data = Entries(Section(*s_dump, "AUDO"));
  ASSERT_EQ(entries.size(), sounds.rows.size());
  ASSERT_EQ(data.size(), sounds.rows.size());
  const std::vector<std::string> groups = Entries(Section(*s_dump, "AGRP"));
  ASSERT_EQ(groups.size(), 1u) << "group 0 alone, the game file's own";
  EXPECT_TRUE(std::regex_match(groups[0], std::regex("    0 @\\d+ \"audiogroup_default\"\n"))) << groups[0];
  CAssetsCopy folder;
  std::string error;
  // The sounds are written out separately, so the bytes packed in the data file can be compared
  // with what the same recipes produce on their own. The copied folder only serves as a place that
  // is removed afterwards.
  ASSERT_TRUE(GameData_WriteSounds(Options(), folder.dir, &error)) << error;
  for (size_t i = 0; i < sounds.rows.size(); ++i) {
    const std::string name = sounds.Get(i, "name"), kind = sounds.Get(i, "kind");
    const std::string file = name + "." + kind;
    const std::regex line("    " + std::to_string(i) + " @\\d+ \"" + name + "\" kind " +
                          (kind == "ogg" ? "102" : "101") + " flags 0 file \"" + file + "\" volume " +
                          Number(sounds.Get(i, "volume")) + " pitch 1 group " + sounds.Get(i, "group") +
                          " audio " + std::to_string(i) + "\n");
    EXPECT_TRUE(std::regex_match(entries[i], line)) << entries[i];
    std::smatch m;
    // The three groups are the entry's offset, its length in bytes and the four letters its data
    // begins with.
    static const std::regex kData("    \\d+ @(\\d+) (\\d+) bytes (RIFF|OggS)\n");
    ASSERT_TRUE(std::regex_match(data[i], m, kData)) << data[i];
    EXPECT_EQ(m[3], kind == "ogg" ? "OggS" : "RIFF") << name;
    // The printed offset is that of the entry, and the sound's bytes begin four bytes after it.
    const size_t at = std::stoul(m[1]) + 4, length = std::stoul(m[2]);
    std::ifstream in(folder.dir + "/" + file, std::ios::binary);
    const std::vector<uint8_t> made((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The range must lie inside the file before iterators are formed from it; past the end they
    // would be undefined behaviour.
    ASSERT_LE(at + length, s_file->size());
    // The comparison sits inside EXPECT_TRUE so that a mismatch reports the sound's name and not
    // two long lists of bytes.
    EXPECT_TRUE(std::vector<uint8_t>(s_file->begin() + long(at), s_file->begin() + long(at + length)) == made) << name;
  }
}

TEST_F(GameDataFileTest, TheHeaderIsHeaderTxt) {
  const CTestTable header = Table("header.txt"), rooms = Table("rooms.txt");
  const std::string gen8 = Section(*s_dump, "GEN8");
  const auto [w, h] = Test_Size(header.Value("window"));
  std::string order;
  int count = 0;
  // The order column holds room names, and the dump holds their indices, each after a space, with
  // the number of rooms and a colon in front.
  for (const std::string& name : Split(header.Value("room_order")))
    order += " " + std::to_string(rooms.Find("name", name)), ++count;
  // The last instance id, 100009, is the ninth id counted from 100001, so adding an instance to
  // the tables changes this line too.
  for (const std::string& line :
       {"  debug_off 0  version " + header.Value("version") + "\n",
        "  file_name \"" + header.Value("name") + "\"  config \"" + header.Value("config") + "\"\n",
        "  last_instance_id 100009  last_tile_id " + header.Value("last_tile_id") + "  game_id " +
            header.Value("game_id") + "\n",
        "  name \"" + header.Value("name") + "\"  major " + header.Value("major") + "  minor 0",
        "  width " + std::to_string(w) + "  height " + std::to_string(h) + "  info_flags 16\n",
        "  display_name \"" + header.Value("display_name") + "\"\n",
        "  debugger_port " + header.Value("debugger_port") + "\n",
        "  rooms " + std::to_string(count) + ":" + order + "\n", std::string("  fps 60")})
    EXPECT_NE(gen8.find(line), std::string::npos) << line << "\n--- in ---\n" << gen8;
  uint64_t bits = 0;
  // The column lists bit numbers, so 0,4 would give 0x11. The shifted one is 64 bits wide because
  // a shift of 32 or more on a plain int is undefined.
  for (const std::string& bit : Split(header.Value("option_bits"))) bits |= uint64_t{1} << std::stoi(bit);
  char expected[64];
  std::snprintf(expected, sizeof expected, "bits 0x%016llx", static_cast<unsigned long long>(bits));
  const std::string optn = Section(*s_dump, "OPTN");
  EXPECT_NE(optn.find(expected), std::string::npos) << optn;
  EXPECT_NE(optn.find("window_colour 0x3d1712"), std::string::npos) << "18,23,61 as 0xBBGGRR";
}

TEST_F(GameDataFileTest, TheSameSourcesInAnotherFolderGiveTheSameBytes) {
  CAssetsCopy copy;
  // Equal bytes require that neither the folder's path nor the order in which its files are
  // visited influences the output.
  EXPECT_TRUE(Build(Options(copy.dir)) == *s_file);
}

TEST_F(GameDataFileTest, NoFolderOfTheMachineAppearsInTheFile) {
  // Built from iterators, the string keeps the file's zero bytes, so the searches cover the whole
  // file and do not end at the first zero.
  const std::string text(s_file->begin(), s_file->end());
  for (const std::string& path : {std::string(QZ_ASSETS_DIR), std::string(QZ_GAME_FONT_DIR), std::string("/usr/"),
                                  std::string("/tmp/"), std::string("/home/"), std::string("/root"),
                                  std::string(".txt"), std::string(".png"), std::string(".pcf")})
    EXPECT_EQ(text.find(path), std::string::npos) << path;
}

TEST_F(GameDataFileTest, TheReleaseBuildLeavesOutTheDebugObjectAndTurnsDebugOff) {
  CGameDataOptions release = Options();
  release.release = true;
  const std::vector<uint8_t> file = Build(release);
  const std::string dump = Pack_Dump(file.data(), file.size());
  EXPECT_NE(Section(dump, "GEN8").find("  debug_off 1  version 17\n"), std::string::npos);
  // Without the debug instance the highest id falls from 100009 to 100008; the remaining ids are
  // unchanged because the one left out is the last.
  EXPECT_NE(Section(dump, "GEN8").find("last_instance_id 100008 "), std::string::npos);
  const int debugObject = Table("objects.txt").Find("name", "obj_debug");
  ASSERT_GE(debugObject, 0);
  // Room 6 is rmInit, which holds the debug instance in the development build. Using at() makes a
  // missing room an exception instead of an invalid read.
  const std::string development = Entries(Section(*s_dump, "ROOM")).at(6), released = Entries(Section(dump, "ROOM")).at(6);
  EXPECT_NE(development.find(" object " + std::to_string(debugObject) + " id 100009 "), std::string::npos);
  // The space after the index matters: without it, an object 4 would also be found in a line about
  // object 46.
  EXPECT_EQ(released.find(" object " + std::to_string(debugObject) + " "), std::string::npos) << released;
  EXPECT_NE(released.find("      instances 1\n"), std::string::npos) << released;
  EXPECT_NE(released.find("          instances 1: 100008\n"), std::string::npos) << released;
}

// Only the development file places obj_debug (which brings in the
// hot-reload client), once, in the first room of the order; the release
// file places it in no room, while the object records stay where they are.
TEST_F(GameDataFileTest, OnlyTheDevelopmentFilePlacesTheDebugObjectInItsFirstRoom) {
  CGameDataOptions release = Options();
  release.release = true;
  const std::vector<uint8_t> file = Build(release);
  const std::string releaseDump = Pack_Dump(file.data(), file.size());
  const std::string debugObject = " object " + std::to_string(Table("objects.txt").Find("name", "obj_debug")) + " ";
  // A room is listed once for each placement, so two debug instances in one room give two entries
  // and fail the comparison with the single expected room.
  const auto roomsPlacingIt = [&](const std::string& dump) {
    std::vector<size_t> rooms;
    const std::vector<std::string> entries = Entries(Section(dump, "ROOM"));
    for (size_t i = 0; i < entries.size(); ++i)
      for (size_t at = entries[i].find(debugObject); at != std::string::npos; at = entries[i].find(debugObject, at + 1))
        rooms.push_back(i);
    return rooms;
  };
  std::smatch first;
  // The match refers into this string, so it needs a name and must live as long as the match is
  // used.
  const std::string general = Section(*s_dump, "GEN8");
  ASSERT_TRUE(std::regex_search(general, first, std::regex("\n  rooms \\d+: (\\d+)")));
  EXPECT_EQ(roomsPlacingIt(*s_dump), std::vector<size_t>{std::stoul(first[1])});
  EXPECT_TRUE(roomsPlacingIt(releaseDump).empty());
  // Each section begins with the chunk's own line, offset included, so equality means the object
  // records are the same and also lie at the same place.
  EXPECT_EQ(Section(releaseDump, "OBJT"), Section(*s_dump, "OBJT"));
}

// A secret in the file is refused where it lies; an empty one (a
// credential the configuration lacks) and an absent one are not found.
TEST_F(GameDataFileTest, AFileHoldingASecretIsRefused) {
  CGameDataOptions options = Options();
  // The first two entries must be passed over for the third to be reported. The third is a room's
  // name, which the file is bound to contain.
  options.secrets = {"", "not-in-the-file-9f2c1e", "rmLeaderboards"};
  const std::string text(s_file->begin(), s_file->end());
  // The refused build hands back no file, so the offset comes from the shared one. Both have the
  // same bytes up to this point only if the list of secrets has no influence on the output.
  const size_t at = text.find("rmLeaderboards");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(Refusal(options), "a build setting that must stay secret appears in the file at offset " + std::to_string(at));
}

}  // namespace
