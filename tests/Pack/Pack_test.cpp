// The data file writer: the container it lays out, the references it
// resolves, the descriptions it refuses, and its dump.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tools/pack/Pack.h"
#include "tools/pack/Pack_Writer.h"

namespace {

// Reads the 32-bit word at a byte offset of a built file. The layout test below feeds one result
// back in as an offset to follow a reference to what it points at.
uint32_t Word(const std::vector<uint8_t>& f, size_t at) { return Pack_GetU32(f, at); }

// Builds a file of two small chunks by hand and checks it word by word, so the offsets here depend
// on the chunk bodies. A value added to either chunk moves everything after it, and the numbers 12
// to 24 and the sum for the string chunk must move with it.
TEST(PackWriter, LaysOutTheContainerAndResolvesTextsAndPlaces) {
  CPackWriter writer;
  // This reference is used again after the second Add, so the writer has to keep earlier chunks in
  // place when it takes a new one.
  CPackChunk& first = writer.Add("AAAA");
  first.Text("hello");
  first.Text("hello");
  CPackChunk& second = writer.Add("BBBB");
  second.U32(7);
  // A place is a chunk's index and an offset into that chunk's body. Offset 0 is the first byte
  // after the tag and length, which is where the 7 went, not the start of the header.
  const CPackPlace seven{second.Index(), 0};
  first.Ref(seven);
  const std::vector<uint8_t> file = writer.Build();
  ASSERT_GE(file.size(), 8u);
  EXPECT_EQ(std::memcmp(file.data(), "FORM", 4), 0);
  // The stored length leaves out the container's own tag and length, four bytes each.
  EXPECT_EQ(Word(file, 4), file.size() - 8);
  EXPECT_EQ(std::memcmp(file.data() + 8, "AAAA", 4), 0);
  // The body of AAAA is three words of four bytes: two text references at 16 and 20, then the
  // place reference at 24. Its own eight-byte header is not counted.
  EXPECT_EQ(Word(file, 12), 12u);
  const uint32_t text = Word(file, 16);
  EXPECT_EQ(Word(file, 20), text) << "one entry per text";
  // A text reference lands on the first character, past the entry's length word. The comparison as
  // a C string also needs a zero byte right after the text.
  EXPECT_STREQ(reinterpret_cast<const char*>(file.data() + text), "hello");
  EXPECT_EQ(Word(file, text - 4), 5u) << "each entry is its length, then its bytes";
  // The inner read gives the file offset that Build put in for the place, and the outer read
  // fetches the word stored there. A reference left relative to its chunk would not lead to the 7.
  EXPECT_EQ(Word(file, Word(file, 24)), 7u);
  // The string chunk was added at the end: count 1, one entry offset.
  const size_t strings = 8 + 8 + 12 + 8 + 4;
  // The sum is 40: the FORM header of 8, AAAA with 8 and 12, BBBB with 8 and 4. The chunk's tag is
  // therefore at 40, its length at 44, its count at 48 and its one entry offset at 52.
  EXPECT_EQ(std::memcmp(file.data() + strings, "STRG", 4), 0);
  EXPECT_EQ(Word(file, strings + 8), 1u);
  // The table points at the entry's length word, four bytes before the characters that the chunk
  // references point at.
  EXPECT_EQ(Word(file, strings + 12), text - 4);
}

// Pairs descriptions that must be refused with a fragment of the message expected for each. Some
// break the syntax or a value's form, such as a hex digit g; others break a link between chunks,
// such as frame 1 where the only texture-page entry is number 0, or offset 400 in a chunk of 4
// bytes.
TEST(PackDescription, RefusesWhatItCannotWrite) {
  // The error field is a piece of the message and not the whole text, so a case stays valid when
  // the words around that piece change.
  const struct {
    const char* json;
    const char* error;
  } kCases[] = {
      {"not json", "not JSON"},
      {"[1]", "JSON object"},
      {R"({"chunks": [{"tag": "GEN"}]})", "four-letter"},
      {R"({"chunks": [{"tag": "ABCD"}]})", "no codec writes \"ABCD\""},
      {R"({"chunks": [{"tag": "GEN8", "version": "x"}]})", "\"version\" must be an integer"},
      {R"({"chunks": [{"tag": "GEN8", "version": 300}]})", "bytes"},
      {R"({"chunks": [{"tag": "GEN8", "guid": "0011"}]})", "16 bytes"},
      {R"({"chunks": [{"tag": "DAFL", "hex": "0g"}]})", "hexadecimal"},
      {R"({"chunks": [{"tag": "FUNC", "functions": [{"name": "f", "occurrences": [{"chunk": "NONE"}]}]}]})",
       "does not have"},
      {R"({"chunks": [{"tag": "DAFL", "size": 4}, {"tag": "FUNC", "functions": [{"name": "f",
          "occurrences": [{"chunk": "DAFL", "offset": 400}]}]}]})", "outside the file"},
      {R"({"chunks": [{"tag": "LANG", "keys": ["a"], "languages": [{"name": "en", "texts": []}]}]})", "one text per key"},
      {R"({"chunks": [{"tag": "TPAG", "entries": [{"w": 70000}]}]})", "16-bit"},
      {R"({"chunks": [{"tag": "BGND", "backgrounds": [{"page": 0}]}]})", "no TPAG chunk"},
      {R"({"chunks": [{"tag": "TPAG", "entries": []}, {"tag": "BGND", "backgrounds": [{"page": 0}]}]})",
       "names no texture-page entry"},
      {R"({"chunks": [{"tag": "FONT", "fonts": [{"page": 0}]}]})", "no TPAG chunk"},
      {R"({"chunks": [{"tag": "FONT", "fonts": [{"glyphs": [{"char": 70000}]}]}]})", "16-bit"},
      {R"({"chunks": [{"tag": "FONT", "fonts": [{"glyphs": [{"kerning": [[1]]}]}]}]})", "a kerning pair is"},
      {R"({"chunks": [{"tag": "SPRT", "sprites": [{"frames": [0]}]}]})", "no TPAG chunk"},
      {R"({"chunks": [{"tag": "TPAG", "entries": [{}]}, {"tag": "SPRT", "sprites": [{"frames": [1]}]}]})",
       "names no texture-page entry"},
      {R"({"chunks": [{"tag": "SPRT", "sprites": [{"width": 2, "height": 2, "masks": [["##"]]}]}]})",
       "one row per pixel row"},
      {R"({"chunks": [{"tag": "SPRT", "sprites": [{"width": 2, "height": 1, "masks": [["#"]]}]}]})",
       "one character per pixel"},
      {R"({"chunks": [{"tag": "SPRT", "sprites": [{"bbox": [1, 2]}]}]})", "wrong number of values"},
  };
  for (const auto& c : kCases) {
    // Both outputs are new for each case, so a message left by an earlier case cannot satisfy the
    // search in this one.
    std::vector<uint8_t> file;
    std::string error;
    // A case that is wrongly accepted is reported and the loop goes on, which shows the state of
    // the whole table in one run.
    EXPECT_FALSE(Pack_BuildFromJson(c.json, &file, &error)) << c.json;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.json << " -> " << error;
  }
}

// Builds a file from a description, dumps it and looks for fragments of the expected lines, then
// damages the same bytes and dumps again. The fragments may appear in any order and anywhere in
// the text, so this does not pin the order of the chunks.
TEST(PackDump, PrintsTheChunksAndTheirTables) {
  std::vector<uint8_t> file;
  std::string error;
  // The two words of DAFL give the function's two occurrences, at offsets 0 and 4, a place to
  // stand. The build is asserted because the dump checks mean nothing without a file.
  ASSERT_TRUE(Pack_BuildFromJson(R"({"chunks": [
      {"tag": "GEN8", "version": 15, "name": "Dumped", "rooms": [4, 5], "fps": 30},
      {"tag": "OPTN", "bits": [4], "constants": [{"name": "K", "value": "1"}]},
      {"tag": "DAFL", "words": [0, 0]},
      {"tag": "FUNC", "functions": [{"name": "f", "occurrences": [{"chunk": "DAFL", "offset": 0},
                                                                  {"chunk": "DAFL", "offset": 4}]}]},
      {"tag": "GLOB", "codes": [3, -1]},
      {"tag": "TPAG", "entries": [{"w": 4}]},
      {"tag": "BGND", "backgrounds": [null, {"name": "tiles", "page": 0, "tile_width": 16, "frames_per_tile": 2,
                                             "tiles": [5, 6, 7, 8]}]}]})",
                                 &file, &error))
      << error;
  const std::string dump = Pack_Dump(file.data(), file.size());
  // Some values are derived. Bit 4 alone makes the mask 0x10, and four tile numbers at two frames
  // per tile make a tile count of 2. The null background keeps its index and prints as none, so
  // the next one stays number 1.
  for (const char* line : {"FORM length", "GEN8 @8 length", "name \"Dumped\"", "rooms 2: 4 5", "fps 30",
                           "bits 0x0000000000000010", "\"K\" = \"1\"", "functions 1", "\"f\" x2: @", "codes 2: 3 -1", "backgrounds 2", "    0 (none)", "\"tiles\" transparent 0",
                           "tile 16x0 border 0,0 columns 0 frames 2 count 2", "frames [5 6 7 8]",
                           "STRG @", "texts "})
    EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;

  // Byte 4 belongs to the container's length. Changing it and cutting three bytes off the end
  // makes the stored length disagree with the real size, and leaves the last chunk claiming bytes
  // that are gone. The dump must report both and still return.
  file[4] = static_cast<uint8_t>(file[4] + 1);
  file.resize(file.size() - 3);
  const std::string damaged = Pack_Dump(file.data(), file.size());
  EXPECT_NE(damaged.find("the length does not match"), std::string::npos) << damaged;
  EXPECT_NE(damaged.find("runs past the end of the file"), std::string::npos) << damaged;
  // Three bytes are too few for even the container's header. The whole output is compared here, so
  // nothing may be printed after the refusal.
  EXPECT_EQ(Pack_Dump(file.data(), 3), "not a data file: 3 bytes\n");
}

// Feeds one font description through data versions 16 and 17 and expects different results. At 17
// the size keeps its fraction and the ascender comes through as 3; at 16 the size 10.5 reads back
// as 10 and the ascender as 0.
TEST(PackDump, PrintsFontsInBothEntryLayouts) {
  for (int version : {16, 17}) {
    SCOPED_TRACE(version);
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(Pack_BuildFromJson(R"({"chunks": [{"tag": "GEN8", "name": "T", "version": )" + std::to_string(version) +
                                       R"(}, {"tag": "FONT", "fonts": [null, {"name": "fnt", "face": "Face",
        "size": 10.5, "italic": 1, "antialias": 2, "ascender": 3, "glyphs": [{"char": 65, "w": 4, "shift": 5},
        {"char": 86, "x": 7, "kerning": [[65, -2]]}]}]}]})",
                                   &file, &error))
        << error;
    const std::string dump = Pack_Dump(file.data(), file.size());
    // The space at the end matters: without it, "size 10" would also be found inside "size 10.5",
    // and a wrong layout at version 16 would pass.
    const std::string size = version >= 17 ? "size 10.5 " : "size 10 ";
    const std::string ascender = version >= 17 ? "ascender 3" : "ascender 0";
    // The elements are spelled as std::string because a braced list in a range loop needs one
    // common type, and the entry joined with size already is one. The antialias value 2 of the
    // description shows up as byte 3.
    for (const std::string& line : {std::string("fonts 2"), std::string("    0 (none)"), "\"fnt\" face \"Face\" " + size,
                                    std::string("italic 1"), std::string("aa byte 3"), ascender,
                                    std::string("glyphs 2"), std::string("char 65 x 0 y 0 w 4 h 0 shift 5"),
                                    std::string("char 86 x 7"), std::string("pairs 1 [65 -2]")})
      EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
  }
}

// Covers a plain sprite, an empty slot, an extended sprite with a nine-slice and a vector sprite
// in one chunk. Offsets that depend on the layout are cut off after the @ sign, while the null
// frame of the first sprite is expected as exactly @0.
TEST(PackDump, PrintsTheSpriteChunk) {
  std::vector<uint8_t> file;
  std::string error;
  ASSERT_TRUE(Pack_BuildFromJson(R"({"chunks": [{"tag": "GEN8", "major": 2}, {"tag": "TPAG", "entries": [{}, {}]},
      {"tag": "SPRT", "sprites": [{"name": "plain", "width": 3, "height": 1, "bbox": [1, 0, 2, 0], "collision": 2,
        "origin": [1, 0], "frames": [1, null], "masks": [["#.#"]]}, null,
        {"name": "ext", "version": 3, "speed": 12, "speed_type": 1, "frames": [0], "nineslice": {"left": 2}},
        {"name": "vec", "version": 1, "kind": 1, "vector": {"version": 8, "pages": [0], "block": {"format": 6,
          "tables": "ffd8ffd9", "items": [{"type": "bitmap", "id": 3, "kind": 9, "width": 1, "height": 1, "image":
          "01020304"}, {"type": "shape", "id": 1, "subshapes": [{"fills": [{"gradient": 0, "records": [[0, 1]]}],
          "lines": [255], "meshes": [{"fill": 0, "fill_vertices": [0, 0, 1, 0, 0, 1], "fill_triangles": [0, 1, 2],
          "fill_fringe_edges": [0, 1], "fill_fringe_offsets": [0, 1, 0, 1, 0, 1]}]}]}], "timeline": {"width": 4,
          "height": 2, "frames": [{"objects": [{"item": 1}]}, {}], "masks": [["1100", "0011"]]}}}}]}]})",
                                 &file, &error))
      << error;
  const std::string dump = Pack_Dump(file.data(), file.size());
  // The vector line sums up its block: the hex text of eight digits is 4 bytes of tables, the two
  // items are one bitmap and one shape, and the one mask has two rows of four characters, hence
  // 4x2.
  for (const char* line : {"sprites 4", "\"plain\" 3x1 bbox 1,0,2,0", "collision 2 origin 1,0", "frames 2 [@",
                           " @0] masks 1", "    1 (none)", "extended version 3 kind 0 speed 12 type 1 sequence @0",
                           "nineslice @", "frames 1 [@", "extended version 1 kind 1", "vector version 8 pages 1",
                           "vector block format 6 tables 4: 2 items (1 shapes, 1 bitmaps), 2 frames, 1 masks 4x2"})
    EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
}

// Gives one layer for each named type and a sixth whose type is the bare number 9. The number is
// written and dumped as it is, whereas an unknown name is refused at the end of the test.
TEST(PackDump, PrintsEveryLayerType) {
  std::vector<uint8_t> file;
  std::string error;
  ASSERT_TRUE(Pack_BuildFromJson(R"({"chunks": [{"tag": "GEN8", "name": "T"}, {"tag": "ROOM", "rooms": [
      {"name": "a", "level": 2, "layers": [
        {"name": "Back", "id": 5, "type": "background", "depth": 100, "background": {"sprite": 3}},
        {"id": 6, "type": "instances", "instances": [100001, 100002]},
        {"id": 7, "type": "assets", "sprites": [{"name": "S", "frame": 1.5}], "tiles": [{"x": 3}]},
        {"id": 8, "type": "tilemap", "tileset": 2, "width": 2, "height": 2, "cells": [1, 268435458]},
        {"id": 9, "type": "effect", "effect_type": "blur", "params": [{"kind": 1, "name": "A", "value": "#FF"}]},
        {"id": 10, "type": 9}]}]}]})",
                                 &file, &error))
      << error;
  const std::string dump = Pack_Dump(file.data(), file.size());
  // The tile map has four cells but the description gives two, so the rest read back as zero. The
  // cell 268435458 is 0x10000000 plus 2, which shows that high bits survive. Visible 1 was not in
  // the description and is the default.
  for (const char* line : {"layers 6", "name \"Back\" id 5 type 1 depth 100", "background visible 1 foreground 0 sprite 3",
                           "instances 2: 100001 100002", "sprites 1", "name \"S\" sprite 0", "frame 1.5", "tiles 1",
                           "sequences 0", "tilemap tileset 2 width 2 height 2", "cells 0x1 0x10000002 0x0 0x0",
                           "effect \"blur\" params 1", "kind 1 name \"A\" value \"#FF\"", "id 10 type 9"})
    EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
  // The dump is already made, so the outputs can be used again for a build that has to fail.
  EXPECT_FALSE(Pack_BuildFromJson(R"({"chunks": [{"tag": "ROOM", "rooms": [{"level": 2, "layers": [{"type": "x"}]}]}]})",
                                  &file, &error));
  EXPECT_NE(error.find("unknown layer type \"x\""), std::string::npos) << error;
}

// The third path claims 99 points and supplies none, so the dump has to check the count against
// the file's end before it reads points. That path also shows the defaults: no name, closed 1 and
// precision 4.
TEST(PackDump, PrintsPathsAndTimeLines) {
  std::vector<uint8_t> file;
  std::string error;
  ASSERT_TRUE(Pack_BuildFromJson(R"({"chunks": [{"tag": "GEN8", "name": "T"},
      {"tag": "PATH", "paths": [{"name": "p", "kind": 1, "closed": 0, "precision": 3,
                                 "points": [[1, 2, 50], [3.5, 4, 100]]},
        null, {"point_count": 99}]},
      {"tag": "TMLN", "timelines": [null, {"name": "t", "moments": [{"step": 4, "code": 12}, {"step": 9}]}]}]})",
                                 &file, &error))
      << error;
  const std::string dump = Pack_Dump(file.data(), file.size());
  // A moment without code prints none in place of a code number, and the empty time line still
  // counts towards the 2.
  for (const char* line : {"paths 3", "\"p\" kind 1 closed 0 precision 3 points 2 (1, 2, 50) (3.5, 4, 100)",
                           "    1 (none)", "(none) kind 0 closed 1 precision 4 points 99 (past the file)",
                           "timelines 2",
                           "\"t\" moments 2 [4 code 12] [9 none]"})
    EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
}

// A description given as an object is stored as compact JSON text, and one given as a string is
// stored untouched, even where it is not valid JSON. The last two effects carry raw offsets, one
// for the description and one for the whole entry, to show how the dump handles offsets that lead
// nowhere.
TEST(PackDump, PrintsTheEffectDefinitions) {
  std::vector<uint8_t> file;
  std::string error;
  ASSERT_TRUE(Pack_BuildFromJson(R"({"chunks": [{"tag": "GEN8", "name": "T"}, {"tag": "FEDS", "effects": [
      {"name": "glow", "description": {"name": "glow", "type": "filter"}}, {"name": "raw", "description": "{ x"},
      {"description_offset": 7}, {"offset": 99999}]}]})",
                                 &file, &error))
      << error;
  const std::string dump = Pack_Dump(file.data(), file.size());
  // The dump escapes the quotes inside a description, so each one needs a backslash and a quote
  // here, both escaped again for C++. The line breaks in the fragments pin where a line ends.
  for (const char* line : {"FEDS @", "  version 1\n", "  effects 4\n",
                           "    0 \"glow\" \"{\\\"name\\\":\\\"glow\\\",\\\"type\\\":\\\"filter\\\"}\"\n",
                           "    1 \"raw\" \"{ x\"\n", "    2 (none) ", "    3 (bad offset 99999)\n"})
    EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
}

}  // namespace

// Places a null before the real package and before the real file, so both levels must handle an
// empty slot. The names left out, second and final, are expected as none, and the leading spaces
// require at least that much indentation for files and functions.
TEST(PackDump, PrintsExtensionPackagesFilesAndFunctions) {
  std::vector<uint8_t> file;
  std::string error;
  ASSERT_TRUE(Pack_BuildFromJson(R"({"chunks": [{"tag": "EXTN", "packages": [null, {"name": "pkg", "third": "t",
      "files": [null, {"file": "lib.dll", "kind": 1, "init": "go", "functions": [
        {"name": "f", "external": "f_native", "id": 7, "kind": 12, "return": 1, "args": [1, 2]}]}]}]}]})",
                                 &file, &error))
      << error;
  const std::string dump = Pack_Dump(file.data(), file.size());
  for (const char* line : {"packages 2", "    0 (none)", "    1 \"pkg\" second (none) third \"t\" files 2",
                           "      file (none)", "      file \"lib.dll\" kind 1 init \"go\" final (none) functions 1",
                           "        function \"f\" id 7 kind 12 return 1 external \"f_native\" args 1 2 (2)"})
    EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
}
