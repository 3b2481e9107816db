// Sequence elements on the OpenGL device. A writer-made room plays a
// sequence of graphic tracks (moved, turned, scaled and tinted, about their
// sprite's origin), a nested sequence with an origin of its own and an
// instance track; two of its frames are compared pixel for pixel with
// golden images (see Golden.h). Clip masks draw their subject only inside
// their mask, through the stencil buffer: python3 counts the pixels of the
// frames they make.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Common/Requires.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Run/Run_Room.h"
#include "GraphicsGL/GLRoomTest.h"

namespace sequence_scene_test {

constexpr int kPageWidth = 128, kPageHeight = 64;

// The page: a white 32 x 32 square at (0, 0), a red 64 x 64 square at
// (32, 0), a green 32 x 32 square at (96, 0); two 16 x 16 hero frames
// (blue and cyan, each with a white nose on the right and a black eye at
// the top left) at (0, 32) and (16, 32); an 8 x 8 magenta actor at (96, 32).
std::string PagePixels() {
  std::string hex;
  for (int y = 0; y < kPageHeight; ++y) {
    for (int x = 0; x < kPageWidth; ++x) {
      const char* c = "00000000";
      if (x < 32 && y < 32) {
        c = "ffffffff";
      } else if (x >= 32 && x < 96) {
        c = "ff0000ff";
      } else if (x >= 96 && y < 32) {
        c = "00ff00ff";
      } else if (x < 32 && y >= 32 && y < 48) {
        const int fx = x % 16, fy = y - 32;
        if (fx >= 12 && fy >= 6 && fy < 10) c = "ffffffff";
        else if (fx >= 3 && fx < 6 && fy >= 3 && fy < 6) c = "000000ff";
        else if (fx >= 1 && fx < 15 && fy >= 1 && fy < 15) c = x < 16 ? "2040e0ff" : "20e0e0ff";
      } else if (x >= 96 && x < 104 && y >= 32 && y < 40) {
        c = "ff00ffff";
      }
      hex += c;
    }
  }
  return hex;
}

const char* const kSprites = R"({"tag": "SPRT", "sprites": [
    {"name": "sprMask", "width": 32, "height": 32, "frames": [0]},
    {"name": "sprRed", "width": 64, "height": 64, "frames": [1]},
    {"name": "sprGreen", "width": 32, "height": 32, "frames": [2]},
    {"name": "sprSmall", "width": 16, "height": 16, "frames": [3]},
    {"name": "sprHero", "width": 16, "height": 16, "origin": [8, 8], "version": 1, "speed": 1, "speed_type": 1,
     "frames": [4, 5]},
    {"name": "sprActor", "width": 8, "height": 8, "origin": [4, 4], "frames": [6]}]},
  {"tag": "TPAG", "entries": [
    {"x": 0, "y": 0, "w": 32, "h": 32, "tw": 32, "th": 32, "fw": 32, "fh": 32, "page": 0},
    {"x": 32, "y": 0, "w": 64, "h": 64, "tw": 64, "th": 64, "fw": 64, "fh": 64, "page": 0},
    {"x": 96, "y": 0, "w": 32, "h": 32, "tw": 32, "th": 32, "fw": 32, "fh": 32, "page": 0},
    {"x": 0, "y": 0, "w": 16, "h": 16, "tw": 16, "th": 16, "fw": 16, "fh": 16, "page": 0},
    {"x": 0, "y": 32, "w": 16, "h": 16, "tw": 16, "th": 16, "fw": 16, "fh": 16, "page": 0},
    {"x": 16, "y": 32, "w": 16, "h": 16, "tw": 16, "th": 16, "fw": 16, "fh": 16, "page": 0},
    {"x": 96, "y": 32, "w": 8, "h": 8, "tw": 8, "th": 8, "fw": 8, "fh": 8, "page": 0}]})";

// A real parameter track of one key per channel value at each frame.
std::string Param(const char* name, int subType, const std::vector<std::pair<int, std::vector<double>>>& keys) {
  std::string frames;
  for (const auto& [frame, values] : keys) {
    std::string channels;
    for (size_t c = 0; c < values.size(); ++c)
      channels += std::string(c ? ", " : "") + R"({"channel": )" + std::to_string(c) + R"(, "value": )" +
                  std::to_string(values[c]) + "}";
    frames += std::string(frames.empty() ? "" : ", ") + R"({"frame": )" + std::to_string(frame) + R"(, "keys": [)" +
              channels + "]}";
  }
  return R"({"type": "RealTrack", "name": ")" + std::string(name) + R"(", "sub_type": )" + std::to_string(subType) +
         R"(, "interpolation": 1, "keyframes": [)" + frames + "]}";
}

std::string Tint(uint32_t colour) {
  std::string keys;
  for (int c = 0; c < 4; ++c)
    keys += std::string(c ? ", " : "") + R"({"channel": )" + std::to_string(c) + R"(, "colour": )" +
            std::to_string(colour) + "}";
  return R"({"type": "ColourTrack", "name": "blend_multiply", "sub_type": 10, "keyframes": [{"frame": 0, "keys": [)" +
         keys + "]}]}";
}

std::string Graphic(const char* name, int sprite, int length, const std::string& params) {
  return R"({"type": "GraphicTrack", "name": ")" + std::string(name) + R"(", "keyframes": [{"frame": 0, "length": )" +
         std::to_string(length) + R"(, "keys": [{"sprite": )" + std::to_string(sprite) + R"(}]}], "tracks": [)" +
         params + "]}";
}

// A clip mask of a mask sprite at (x, y) and a subject sprite at (0, 0)
// scaled by s.
std::string ClipSequence(const char* name, int mask, double x, double y, int subject, double s) {
  return R"({"name": ")" + std::string(name) + R"(", "length": 10, "speed": 1, "speed_type": 1, "loop": 1,
      "tracks": [{"type": "ClipMaskTrack", "name": "clip", "tracks": [
        {"type": "ClipMask_Subject", "name": "subject", "tracks": [)" +
         Graphic("shown", subject, 10, Param("scale", 15, {{0, {s, s}}})) + R"(]},
        {"type": "ClipMask_Mask", "name": "mask", "tracks": [)" +
         Graphic("shape", mask, 10, Param("position", 14, {{0, {x, y}}})) + "]}]}]}";
}

class SequenceSceneTest : public GLRoomTest {
 protected:
  SequenceSceneTest() : GLRoomTest(80, 80) {}

  void StartRoom(const std::string& sequences, const std::string& elements, const std::string& objects = "[]",
                 const char* back = "4278190080") {
    ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2, "rooms": [0], "last_instance_id": 100100},
        {"tag": "OBJT", "objects": )" + objects + "}, " + kSprites + R"(,
        {"tag": "SEQN", "sequences": [)" + sequences + R"(]},
        {"tag": "ROOM", "rooms": [{"name": "rmScene", "level": 2, "width": 80, "height": 80,
          "layers": [{"name": "Seq", "id": 11, "type": "assets", "depth": 0, "sequences": [)" + elements + R"(]},
                     {"name": "Back", "id": 10, "type": "background", "depth": 100,
                      "background": {"colour": )" + back + R"(}}]}]},
        {"tag": "TXTR", "textures": [{"flags": 1, "png": {"width": 128, "height": 64, "pixels": ")" + PagePixels() +
                     R"("}}]}]})"));
    Run_StartFirstRoom();
  }

  // The pixels of each colour (RRGGBBAA) python3 finds in the frame:
  // "count left top right bottom" per colour.
  std::vector<std::string> Count(const std::vector<uint32_t>& frame, const std::string& name,
                                 const std::vector<std::string>& colours) {
    const std::string png = std::string(QZ_ACTUAL_DIR) + "/" + name + ".png";
    Golden_WritePNG(png, frame, m_width, m_height);
    std::string command = "python3 " + std::string(QZ_GL_TEST_DIR) + "/count_colours.py " + QZ_IMAGES_TEST_DIR +
                          "/check_png.py " + png;
    for (const std::string& c : colours) command += " " + c;
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return lines;
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) {
      std::string text(line);
      if (!text.empty() && text.back() == '\n') text.pop_back();
      lines.push_back(text.substr(text.find(' ') + 1));
    }
    EXPECT_EQ(pclose(pipe), 0) << command;
    return lines;
  }

  static void NeedPython() {
    QZ_SKIP_UNLESS(std::system("python3 -c 'import zlib' 2>/dev/null") == 0, "python3 is not installed");
  }
};

// The mask, a 32 x 32 white square at (16, 16), lets the 64 x 64 red
// subject at (0, 0) through on its 1,024 pixels only; the black room shows
// everywhere else.
TEST_F(SequenceSceneTest, AClipMaskShowsItsSubjectOnlyInsideTheMask) {
  NeedPython();
  StartRoom(ClipSequence("clipRed", 0, 16, 16, 1, 1), R"({"name": "el", "sequence": 0})");
  const std::vector<uint32_t> frame = Step();
  EXPECT_EQ(Count(frame, "sequence_clip_mask", {"ff0000ff", "ffffffff", "000000ff"}),
            (std::vector<std::string>{"1024 16 16 47 47", "0 -1 -1 -1 -1", "5376 0 0 79 79"}));
  ExpectGolden(frame, "sequence_clip_mask");
}

// A second clip mask in the same frame finds none of the first one's marks:
// its green subject, three times as large over the room, shows only
// in its own 16 x 16 mask at (64, 64), and the red square stays.
TEST_F(SequenceSceneTest, AClipMaskLeavesNoMarksForTheNext) {
  NeedPython();
  StartRoom(ClipSequence("clipRed", 0, 16, 16, 1, 1) + ", " + ClipSequence("clipGreen", 3, 64, 64, 2, 3),
            R"({"name": "first", "sequence": 0}, {"name": "second", "sequence": 1})");
  const std::vector<uint32_t> frame = Step();
  EXPECT_EQ(Count(frame, "sequence_clip_masks", {"ff0000ff", "00ff00ff"}),
            (std::vector<std::string>{"1024 16 16 47 47", "256 64 64 79 79"}));
}

// Graphic tracks moved, turned, scaled and tinted about their sprite's
// origin; a nested sequence at its local head and with its own origin;
// an instance track's actor in room space; the element placed at (40, 40).
TEST_F(SequenceSceneTest, ASequencesTracksMakeTheGoldenFrames) {
  const std::string inner = R"({"name": "inner", "length": 4, "speed": 1, "speed_type": 1, "loop": 1,
      "origin_x": 4, "origin_y": -4, "tracks": [)" +
                            Graphic("blink", 4, 4, Param("position", 14, {{0, {0, 0}}, {4, {8, 0}}})) + "]}";
  // In file order; the track list runs the other way: slide, spin, the
  // nested sequence, the actor.
  const std::string scene = R"({"name": "scene", "length": 20, "speed": 1, "speed_type": 1, "loop": 1, "tracks": [
      {"type": "InstanceTrack", "name": "actor", "keyframes": [{"frame": 0, "length": 20, "keys": [{"object": 0}]}],
       "tracks": [)" + Param("position", 14, {{0, {30, 30}}, {20, {-30, 30}}}) + R"(]},
      {"type": "SequenceTrack", "name": "nested", "keyframes": [{"frame": 0, "length": 20, "keys": [{"sequence": 1}]}],
       "tracks": [)" + Param("position", 14, {{0, {-24, 16}}}) + R"(]},
      )" + Graphic("spin", 4, 20,
                   Param("position", 14, {{0, {16, 4}}}) + ", " + Param("rotation", 8, {{0, {0}}, {20, {180}}}) +
                       ", " + Param("scale", 15, {{0, {2, 1.5}}}) + ", " + Tint(0xFF00FFFFu)) +
                            ", " + Graphic("slide", 4, 20, Param("position", 14, {{0, {-40, -30}}, {20, {40, -30}}})) +
                            "]}";
  StartRoom(scene + ", " + inner, R"({"name": "el", "sequence": 0, "x": 40, "y": 40})",
            R"([{"name": "objActor", "sprite": 5}])", "4282392608");
  const std::vector<uint32_t> first = Step();
  ExpectGolden(first, "sequence_scene_first");
  for (int i = 0; i < 4; ++i) Step();
  const std::vector<uint32_t> fifth = Step();
  ExpectGolden(fifth, "sequence_scene_sixth");
}

}  // namespace sequence_scene_test
