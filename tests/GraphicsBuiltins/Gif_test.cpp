// Animated GIFs recorded from surfaces, read back by independent readers
// (python3's PIL and gifsicle): frames, delays, the loop, the size and the
// background; the 3-3-2 colours exactly, the quantised ones closely.
#include <regex>
#include <sstream>

#include "Builtins/ToolRunner.h"
#include "Common/RunnerState.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Function/Function_Misc_Groups.h"
#include "Files/Graphics_API/Device/Graphics_FunctionsM.h"
#include "Files/Support/Formats/GifWriter.h"
#include "GraphicsBuiltins/GraphicsBuiltinsTest.h"

namespace {

using tool_test::HaveTool;
using tool_test::RunTool;

// Each frame's duration (ms) and RGB at the points, after a first line of
// width, height, frame count, loop and background index.
constexpr const char* kReadFrames = R"PY(
import sys
from PIL import Image, ImageSequence
im = Image.open(sys.argv[1])
points = [tuple(map(int, p.split(','))) for p in sys.argv[2:]]
print(im.size[0], im.size[1], im.n_frames, im.info.get('loop'), im.info.get('background'))
for frame in ImageSequence.Iterator(im):
    rgb = frame.convert('RGB')
    print(frame.info.get('duration'), ' '.join('%d,%d,%d' % rgb.getpixel(p) for p in points))
)PY";

// The python3 that has PIL: the first on the path, else the system's.
std::string PythonWithPIL() {
  for (const char* python : {"python3", "/usr/bin/python3"})
    if (std::system((std::string(python) + " -c 'import PIL' 2>/dev/null").c_str()) == 0) return python;
  return "";
}

class GifTest : public GraphicsBuiltinsTest {
 protected:
  // A surface of the words (red in the low byte), row 0 first.
  static std::string Surface(int32_t w, int32_t h, const std::vector<uint32_t>& words) {
    const int32_t s = GR_Surface_Create(w, h, -1);
    IBuffer_SetSurfaceData(words.data(), GR_Texture_Get(GR_Surface_GetTexture(s)), 0, 0, w, h);
    return std::to_string(s);
  }

  // Four quadrants of the colours.
  static std::vector<uint32_t> Quadrants(int32_t w, int32_t h, const uint32_t (&colours)[4]) {
    std::vector<uint32_t> words(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) words[size_t(y * w + x)] = colours[(y >= h / 2) * 2 + (x >= w / 2)];
    return words;
  }

  std::vector<std::string> ReadFrames(const std::string& name, const std::string& points) {
    std::vector<std::string> lines;
    std::istringstream in(RunTool(PythonWithPIL() + " -c \"$(cat <<'EOF'\n" + std::string(kReadFrames) + "\nEOF\n)\" " +
                                  SavedPath(name) + " " + points));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

uint32_t Word(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | 0xFF000000u; }

TEST_F(GifTest, QualityZeroKeepsTheExactPaletteAndTheBackground) {
  QZ_SKIP_UNLESS(!PythonWithPIL().empty(),
                 "python3 with PIL is needed (tools/setup.sh installs python3-pil)");
  QZ_SKIP_UNLESS(HaveTool("gifsicle"), "gifsicle is needed (tools/setup.sh installs it)");
  // A 4 x 2 surface in an 8 x 6 GIF: its pixels at (0, 0), the rest the
  // background, which is the 3-3-2 entry of the third argument's colour.
  const uint32_t colours[4] = {Word(255, 0, 0), Word(0, 255, 0), Word(0, 0, 255), Word(200, 100, 50)};
  const std::string s = Surface(4, 2, Quadrants(4, 2, colours));
  const std::string gif = std::to_string(int(Eval_Real("gif_open(8, 6, " + std::to_string(Word(255, 255, 0) & 0xFFFFFF) + ")")));
  EXPECT_EQ(Eval_Real("gif_add_surface(" + gif + ", " + s + ", 5, 0, 0, 0)"), 0);
  // The second frame from (1, 1) of the surface: one row of it is covered.
  EXPECT_EQ(Eval_Real("gif_add_surface(" + gif + ", " + s + ", 70000, 1, 1, 0)"), 0);
  EXPECT_EQ(Eval_Real("gif_save(" + gif + ", 'q0.gif')"), 0);

  const auto lines = ReadFrames("q0.gif", "0,0 3,0 0,1 3,1 7,5 0,2");
  ASSERT_EQ(lines.size(), 3u);
  const int yellow = Gif_PaletteIndex(Word(255, 255, 0));
  EXPECT_EQ(lines[0], "8 6 2 0 " + std::to_string(yellow));
  // 3-3-2 entries: 255 -> 239 (r, g), 0 -> 15, blue 255 -> 223, 0 -> 31.
  EXPECT_EQ(lines[1], "50 239,15,31 15,239,31 15,15,223 207,111,31 239,239,31 239,239,31");
  // 70000 hundredths are held to 65,535; from (1, 1) only the surface's
  // second row, from its second pixel, is covered.
  EXPECT_EQ(lines[2], "655350 15,15,223 239,239,31 239,239,31 239,239,31 239,239,31 239,239,31");

  const std::string info = RunTool("gifsicle --info " + SavedPath("q0.gif"));
  for (const char* expected : {"2 images", "logical screen 8x6", "loop forever", "delay 0.05s", "delay 655.35s"})
    EXPECT_NE(info.find(expected), std::string::npos) << expected << " in\n" << info;
  EXPECT_NE(info.find("background " + std::to_string(yellow)), std::string::npos) << info;
}

TEST_F(GifTest, QuantisedColoursStayCloseToTheSurfaces) {
  QZ_SKIP_UNLESS(!PythonWithPIL().empty(),
                 "python3 with PIL is needed (tools/setup.sh installs python3-pil)");
  const uint32_t colours[4] = {Word(250, 20, 30), Word(20, 200, 60), Word(40, 60, 220), Word(128, 128, 128)};
  const std::string s = Surface(40, 30, Quadrants(40, 30, colours));
  // Every quality: 1, 2, 3 and one outside them (as 2).
  for (int quality : {1, 2, 3, 7}) {
    const std::string gif = std::to_string(int(Eval_Real("gif_open(40, 30)")));
    EXPECT_EQ(Eval_Real("gif_add_surface(" + gif + ", " + s + ", 2, 0, 0, " + std::to_string(quality) + ")"), 0);
    const std::string name = "q" + std::to_string(quality) + ".gif";
    Eval_Real("gif_save(" + gif + ", '" + name + "')");
    const auto lines = ReadFrames(name, "5,5 35,5 5,25 35,25");
    ASSERT_EQ(lines.size(), 2u) << quality;
    std::istringstream frame(lines[1]);
    int duration = 0;
    frame >> duration;
    EXPECT_EQ(duration, 20);
    for (uint32_t c : colours) {
      int r, g, b;
      char comma;
      frame >> r >> comma >> g >> comma >> b;
      EXPECT_LE(std::abs(r - int(c & 0xFF)), 16) << "quality " << quality;
      EXPECT_LE(std::abs(g - int(c >> 8 & 0xFF)), 16) << "quality " << quality;
      EXPECT_LE(std::abs(b - int(c >> 16 & 0xFF)), 16) << "quality " << quality;
    }
  }
}

TEST_F(GifTest, BadArgumentsAnswerMinusOne) {
  const std::string s = Surface(2, 2, std::vector<uint32_t>(4, Word(1, 2, 3)));
  const std::string gif = std::to_string(int(Eval_Real("gif_open(4, 4)")));
  struct Case {
    std::string call;
    double result;
  };
  const Case cases[] = {
      // Sizes that do not fit the file's 16-bit fields, and none at all.
      {"gif_open(0, 10)", -1},
      {"gif_open(10, -1)", -1},
      {"gif_open(65536, 1)", -1},
      {"gif_open(4294967297, 1)", -1},
      {"gif_add_surface(99, " + s + ", 1)", -1},
      {"gif_add_surface(-1, " + s + ", 1)", -1},
      {"gif_add_surface(" + gif + ", 99, 1)", -1},
      {"gif_save(99, 'x.gif')", -1},
      {"gif_save_buffer(99)", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval_Real(c.call), c.result) << c.call;
  EXPECT_EQ(Eval_Error("gif_open(10)"), "gif_open: must specify dimensions for gif");
  EXPECT_FALSE(std::filesystem::exists(SavedPath("x.gif")));
}

TEST_F(GifTest, SmallFramesAreQuantisedWhileTheErrorIsCollected) {
  ScopedSwitch runtimeErrorPending(g_RuntimeErrorPending);
  // 16 x 16 is under the quantiser's 503 pixels: the error, and the frame
  // is still made. 30 x 30 at quality 1 samples 30 pixels, fewer than the
  // quantiser's 100 cycles.
  const std::string s = Surface(30, 30, Quadrants(30, 30, {Word(255, 0, 0), Word(0, 0, 0), Word(0, 0, 0), Word(0, 255, 0)}));
  struct Case {
    int size, quality;
    bool tooSmall;
  };
  for (const Case c : {Case{16, 2, true}, Case{30, 1, false}, Case{23, 3, false}}) {
    const ScopedSwitch collect(g_SuppressRuntimeErrors, true);
    runtimeErrorPending.Set(false);
    const std::string n = std::to_string(c.size);
    const std::string gif = std::to_string(int(Eval_Real("gif_open(" + n + ", " + n + ")")));
    EXPECT_EQ(Eval_Real("gif_add_surface(" + gif + ", " + s + ", 1, 0, 0, " + std::to_string(c.quality) + ")"), 0);
    EXPECT_EQ(g_RuntimeErrorPending, c.tooSmall) << c.size;
    const int32_t buffer = int32_t(Eval_Real("gif_save_buffer(" + gif + ")"));
    IBuffer* b = Buffer_Get(buffer);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Data()[b->UsedSize() - 1], 0x3B) << "the trailer ends the file";
    Eval_Text("buffer_delete(" + std::to_string(buffer) + ")");
  }
  runtimeErrorPending.Set(false);
  const std::string gif = std::to_string(int(Eval_Real("gif_open(16, 16)")));
  EXPECT_EQ(Eval_Error("gif_add_surface(" + gif + ", " + s + ", 1, 0, 0, 2)"), "Gif too small");
  EXPECT_EQ(Eval_Error("gif_add_surface(" + gif + ", " + s + ", 1, 0, 0, 0)"), "") << "no quantiser, no limit";
}

TEST_F(GifTest, SavedBuffersBelongToTheScriptAndSlotsAreReused) {
  const std::string s = Surface(2, 2, std::vector<uint32_t>(4, Word(9, 9, 9)));
  EXPECT_EQ(Eval_Real("gif_open(2, 2)"), 0);
  EXPECT_EQ(Eval_Real("gif_open(2, 2)"), 1);
  EXPECT_EQ(Eval_Real("gif_open(2, 2)"), 2) << "the table doubles to 4";
  Eval_Real("gif_add_surface(1, " + s + ", 3, 0, 0, 0)");
  const std::string buffer = std::to_string(int(Eval_Real("gif_save_buffer(1)")));
  IBuffer* b = Buffer_Get(std::stoi(buffer));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b->Data()), 6), "GIF89a");
  EXPECT_EQ(Eval_Real("gif_open(4, 4)"), 1) << "the saved GIF's slot";
  const double other = Eval_Real("gif_save_buffer(0)");
  EXPECT_GE(other, 0);
  EXPECT_NE(other, std::stoi(buffer));
  EXPECT_EQ(Eval_Real("buffer_exists(" + buffer + ")"), 1);
  Eval_Text("buffer_delete(" + buffer + ")");
  EXPECT_EQ(Eval_Real("buffer_exists(" + buffer + ")"), 0);
}

}  // namespace
