// The debug overlay on the recording device: timing bars at depth 0.5 in
// their markers' colours over the window's width, tick lines at 0.4 at the
// quarters, text at 0.7, and nothing drawn with both bits clear; the
// markers of a frame, the panel's hit bounds and the tap sequences.
#include "Common/RunnerState.h"
#include "Files/Base/Draw/Common.h"
#include "Files/Font/Font_Class.h"
#include "Files/Font/Font_DefaultData.h"
#include "Files/Graphics/Graphics_Text.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Sound/Audio_Debug.h"
#include "Files/Sound/Draw/Audio_DebugDraw.h"
#include "Files/Sound/QZOpenAL/ALc_Device.h"
#include "Files/Sound/QZOpenAL/ALu.h"
#include "Files/Sound/QZOpenAL/QZOpenAL.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/IO/IO_Events.h"
#include "Files/IO/IO_Tables.h"
#include "Files/Networking/Debug_Link.h"
#include "GraphicsBuiltins/GraphicsBuiltinsTest.h"

namespace {

int64_t s_now = 0;
int64_t Now() { return s_now; }

struct CVertex {
  float x, y, z;
  uint32_t colour;
};

class DebugOverlayTest : public GraphicsBuiltinsTest {
 protected:
  void SetUp() override {
    GraphicsBuiltinsTest::SetUp();
    TimingBars_SetClock(Now);
    s_now = 1000;
    m_debugOverlayFlags.Set(0);
    Overlay_ResetTaps();
    GR_D3D_GetBackBufferSize(&m_w, &m_h);
  }
  void TearDown() override {
    m_debugOverlayFlags.Set(0);
    TimingBars_EndFrame();
    TimingBars_SetClock(nullptr);
    ReleaseAt(-1, -1, false);
    GraphicsBuiltinsTest::TearDown();
  }

  // One frame: "Total" from 1000, a section from 5000 to 10000 (3/4 of a
  // fifteenth of a second later its end), then the overlay.
  void Frame() {
    TimingBars_BeginFrame();
    s_now = 5000;
    TimingBars_Push(0xff0000ffu, "Update");
    s_now = 10000;
    TimingBars_Pop();
    s_now = 17666;
    device().ClearLog();
    DebugOverlay_Draw();
  }

  // Vertices of the draws of a topology and stride: position, depth, colour.
  std::vector<CVertex> Vertices(uint32_t topology, uint32_t stride) {
    std::vector<CVertex> out;
    for (const GPUDrawRecord& d : device().draws) {
      if (d.topology != topology || d.stride != stride) continue;
      for (uint32_t i = 0; i < d.count; ++i) {
        const uint8_t* v = d.vertices.data() + size_t(i) * stride;
        CVertex c{};
        if (stride == 16) {
          std::memcpy(&c, v, 16);
        } else {
          std::memcpy(&c.colour, v + 8, 4);
          std::memcpy(&c.x, v + 12, 12);
        }
        out.push_back(c);
      }
    }
    return out;
  }

  static void ReleaseAt(int32_t x, int32_t y, bool released = true) {
    g_MouseRawX[0] = x;
    g_MouseRawY[0] = y;
    g_IO.step.buttonReleased[IO_ButtonIndex(1, 0)] = released;
  }

  int32_t m_w = 0, m_h = 0;
  ScopedSwitch<uint32_t> m_debugOverlayFlags{g_DebugOverlayFlags};
};

TEST_F(DebugOverlayTest, BarsTicksAndTextHaveTheirDepths) {
  ScopedSwitch debugOverlayFlags(g_DebugOverlayFlags);
  ASSERT_GT(m_w, 0);
  debugOverlayFlags.Set(DEBUG_OVERLAY_FPS);
  Frame();
  // The bars: "Total" (1000 to 17666) and the section, 10 to 20 high.
  std::vector<CVertex> bars;
  for (const CVertex& v : Vertices(GPU_TOPOLOGY_TRIANGLES, 16))
    if (v.z == 0.5f) bars.push_back(v);
  ASSERT_EQ(bars.size(), 12u);
  const float w = float(m_w);
  EXPECT_EQ(bars[0].colour, 0xFF000080u) << "the words go into the vertices unchanged";
  EXPECT_FLOAT_EQ(bars[0].x, 0);
  EXPECT_FLOAT_EQ(bars[1].x, 16666.0f / TIMING_BAR_SCALE * w);
  EXPECT_EQ(bars[0].y, 10);
  EXPECT_EQ(bars[2].y, 20);
  EXPECT_EQ(bars[6].colour, 0xff0000ffu);
  EXPECT_FLOAT_EQ(bars[6].x, 4000.0f / TIMING_BAR_SCALE * w);
  EXPECT_FLOAT_EQ(bars[7].x, 9000.0f / TIMING_BAR_SCALE * w);
  // Five white ticks at the quarters.
  const std::vector<CVertex> ticks = Vertices(GPU_TOPOLOGY_LINES, 16);
  ASSERT_EQ(ticks.size(), 10u);
  const float xs[5] = {0, float(m_w / 4), float(m_w / 4 * 2), float(m_w / 4 * 3), w};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ticks[2 * i].x, xs[i]);
    EXPECT_EQ(ticks[2 * i].z, 0.4f);
    EXPECT_EQ(ticks[2 * i].y, 8);
    EXPECT_EQ(ticks[2 * i + 1].y, 20);
    EXPECT_EQ(ticks[2 * i].colour, 0xFFFFFFFFu);
  }
  // The fps line's glyphs, four outlines in black and the text in white.
  const std::vector<CVertex> text = Vertices(GPU_TOPOLOGY_TRIANGLES, 24);
  ASSERT_FALSE(text.empty());
  size_t white = 0;
  for (const CVertex& v : text) {
    EXPECT_EQ(v.z, 0.7f);
    white += v.colour == 0xFFFFFFFFu;
  }
  EXPECT_EQ(white * 5, text.size());
}

// A game the debugger holds draws no bars or ticks; the fps line stays.
TEST_F(DebugOverlayTest, ThePausedGameShowsNoTimingBars) {
  ScopedSwitch debugOverlayFlags(g_DebugOverlayFlags);
  const ScopedSwitch<bool> paused(g_DebuggerLink.paused, true);
  debugOverlayFlags.Set(DEBUG_OVERLAY_FPS);
  Frame();
  EXPECT_TRUE(Vertices(GPU_TOPOLOGY_TRIANGLES, 16).empty());
  EXPECT_TRUE(Vertices(GPU_TOPOLOGY_LINES, 16).empty());
  EXPECT_FALSE(Vertices(GPU_TOPOLOGY_TRIANGLES, 24).empty());
}

// The debug font's advance of a character.
float Advance(char c) { return float(g_DebugFontData.boxes[4 * (c - g_DebugFontData.first) + 2]); }

// Outlined text: the four diagonal neighbours in the outline word, then the
// text word, both as given (the vertex layout); the answer is the width + 2.
// Widths and the line height come from the debug font.
TEST_F(DebugOverlayTest, OutlinedTextTakesTheDiagonalsAndTheGivenWords) {
  Overlay_BeginDraw();
  const float width = Overlay_PrintOutlined(10, 20, 0xFF0000FFu, 0xFF00FF00u, "%c", 'A');
  Overlay_EndDraw();
  EXPECT_EQ(width, Advance('A') + 2);
  const std::vector<CVertex> text = Vertices(GPU_TOPOLOGY_TRIANGLES, 24);
  ASSERT_EQ(text.size(), 30u) << "five quads of six vertices";
  const float corners[5][2] = {{9, 19}, {11, 19}, {9, 21}, {11, 21}, {10, 20}};
  for (int q = 0; q < 5; ++q) {
    EXPECT_EQ(text[size_t(q) * 6].x, corners[q][0]) << q;
    EXPECT_EQ(text[size_t(q) * 6].y, corners[q][1]) << q;
    EXPECT_EQ(text[size_t(q) * 6].colour, q < 4 ? 0xFF0000FFu : 0xFF00FF00u) << q;
  }
  EXPECT_EQ(Overlay_TextWidth("AB", 1), Advance('A'));
  EXPECT_EQ(Overlay_TextWidth("AB", 9), Advance('A') + Advance('B'));
  int32_t tallest = 0;
  for (int32_t c = g_DebugFontData.first; c <= g_DebugFontData.last; ++c)
    tallest = std::max<int32_t>(tallest, g_DebugFontData.boxes[4 * (c - g_DebugFontData.first) + 3]);
  Overlay_Init();
  EXPECT_EQ(Overlay_LineHeight(), float(tallest + 2));
}

TEST_F(DebugOverlayTest, FilledRectanglesAreStripsOfFourAtDepthZero) {
  Overlay_BeginDraw();
  Overlay_FillRect(5, 6, 10, 4, 0x80112233u);
  Overlay_EndDraw();
  const std::vector<CVertex> strip = Vertices(GPU_TOPOLOGY_TRIANGLE_STRIP, 16);
  ASSERT_EQ(strip.size(), 4u);
  const float corners[4][2] = {{5, 6}, {15, 6}, {5, 10}, {15, 10}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(strip[size_t(i)].x, corners[i][0]) << i;
    EXPECT_EQ(strip[size_t(i)].y, corners[i][1]) << i;
    EXPECT_EQ(strip[size_t(i)].z, 0.0f) << i;
    EXPECT_EQ(strip[size_t(i)].colour, 0x80112233u) << i;
  }
}

// Between BeginDraw and EndDraw window pixel (0, 0) is the top-left corner
// and (w, h) the bottom-right one; only the matrices change, so the
// game's cull region is as it was afterwards, and so are its matrices.
TEST_F(DebugOverlayTest, OverlayDrawingMapsWindowPixelsAndKeepsTheGamesRegion) {
  ASSERT_GT(m_w, 0);
  GR_SetCullViewportRect(3, 4, 50, 60);
  float gameView[16];
  GR_Matrix_Get(GR_MATRIX_VIEW, gameView);
  Overlay_BeginDraw();
  float view[16], projection[16], both[16];
  GR_Matrix_Get(GR_MATRIX_VIEW, view);
  GR_Matrix_Get(GR_MATRIX_PROJECTION, projection);
  Matrix_Multiply(both, view, projection);
  Overlay_EndDraw();
  auto clip = [&](float x, float y, int axis) { return x * both[axis] + y * both[4 + axis] + 0.7f * both[8 + axis] + both[12 + axis]; };
  const float w = float(m_w), h = float(m_h);
  EXPECT_NEAR(clip(0, 0, 0), -1, 1e-3);
  EXPECT_NEAR(clip(0, 0, 1), 1, 1e-3);
  EXPECT_NEAR(clip(w, h, 0), 1, 1e-3);
  EXPECT_NEAR(clip(w, h, 1), -1, 1e-3);
  const float z = clip(0, 0, 2);
  EXPECT_GT(z, 0);
  EXPECT_LT(z, 1);
  const GRIntRect& region = GR_GetCullViewport();
  EXPECT_EQ(region.left, 3);
  EXPECT_EQ(region.top, 4);
  EXPECT_EQ(region.right, 50);
  EXPECT_EQ(region.bottom, 60);
  float after[16];
  GR_Matrix_Get(GR_MATRIX_VIEW, after);
  EXPECT_EQ(std::vector<float>(after, after + 16), std::vector<float>(gameView, gameView + 16));
}

TEST_F(DebugOverlayTest, NothingIsDrawnWithBothBitsClearButTheFrameCloses) {
  Frame();
  EXPECT_TRUE(device().draws.empty());
  EXPECT_FALSE(TimingBars_FrameBegun());
  EXPECT_EQ(TimingBars_Get(0)->end, 17666) << "Total closed";
}

// Past the limit a push is dropped; its pop closes the marker below it,
// and so on down the stack.
TEST_F(DebugOverlayTest, APushPastTheLimitIsDroppedAndItsPopClosesTheMarkerBelow) {
  TimingBars_BeginFrame();
  for (int i = 1; i < TIMING_MARKER_MAX; ++i) TimingBars_Push(0, "section");
  EXPECT_EQ(TimingBars_Count(), TIMING_MARKER_MAX);
  s_now = 2000;
  TimingBars_Push(0, "one too many");
  EXPECT_EQ(TimingBars_Count(), TIMING_MARKER_MAX);
  TimingBars_Pop();
  EXPECT_EQ(TimingBars_Get(TIMING_MARKER_MAX - 1)->end, 2000) << "the dropped push's pop closes the marker below";
  s_now = 3000;
  TimingBars_Pop();
  EXPECT_EQ(TimingBars_Get(TIMING_MARKER_MAX - 2)->end, 3000);
  EXPECT_EQ(TimingBars_Get(TIMING_MARKER_MAX - 1)->end, 2000);
  // Pops past the last open marker do nothing.
  for (int i = 0; i < TIMING_MARKER_MAX + 5; ++i) TimingBars_Pop();
  EXPECT_EQ(TimingBars_Get(0)->end, 3000);
}

TEST_F(DebugOverlayTest, APushBeginsTheFrameAndAZeroFrameShowsNoFps) {
  ScopedSwitch debugOverlayFlags(g_DebugOverlayFlags);
  TimingBars_EndFrame();
  TimingBars_Push(0xff804040u, "TimingWait");
  EXPECT_TRUE(TimingBars_FrameBegun());
  EXPECT_STREQ(TimingBars_Get(0)->name, "Total");
  EXPECT_STREQ(TimingBars_Get(1)->name, "TimingWait");
  TimingBars_Pop();
  debugOverlayFlags.Set(DEBUG_OVERLAY_FPS);
  device().ClearLog();
  DebugOverlay_Draw();  // "Total" of no length: 0 fps, not a division by 0
  EXPECT_FALSE(Vertices(GPU_TOPOLOGY_TRIANGLES, 24).empty());
}

TEST_F(DebugOverlayTest, ThePanelsButtonsHaveExclusiveBounds) {
  ScopedSwitch debugOverlayFlags(g_DebugOverlayFlags);
  struct Case {
    int32_t x, y;
    uint32_t before, after;
  };
  const uint32_t open = DEBUG_OVERLAY_PANEL | DEBUG_OVERLAY_MENU;
  const Case cases[] = {
      {m_w - 80, 88, open, open},                         // CLOSE's left edge is outside
      {m_w - 79, 81, open, 0},                            // its top row is inside
      {m_w - 17, 95, DEBUG_OVERLAY_PANEL, 0},
      {m_w - 16, 88, DEBUG_OVERLAY_PANEL, DEBUG_OVERLAY_PANEL},
      {11, 11, open, open | DEBUG_OVERLAY_FPS},            // FPS : ON/OFF
      {73, 25, open | DEBUG_OVERLAY_FPS, open},
      {11, 31, open, open | DEBUG_OVERLAY_AUDIO},          // AUDIO : ON/OFF
      {10, 31, open, open},
      {73, 45, open | DEBUG_OVERLAY_AUDIO, open},
      {74, 45, open, open},
  };
  for (const Case& c : cases) {
    debugOverlayFlags.Set(c.before);
    ReleaseAt(c.x, c.y);
    TimingBars_BeginFrame();
    DebugOverlay_Draw();
    EXPECT_EQ(g_DebugOverlayFlags, c.after) << c.x << ", " << c.y;
  }
}

// A tap at the middle of the grid cell of an entry.
void TapEntry(uint32_t entry, int32_t w, int32_t h, bool* done, const uint32_t* sequence, int count) {
  const int32_t x = int32_t(((entry & 0xFF) * 10 + 5) * w / 100), y = int32_t(((entry >> 8 & 0xFF) * 10 + 5) * h / 100);
  *done = Overlay_FeedTap(sequence, count, x, y, w, h);
}

TEST_F(DebugOverlayTest, TapSequencesCompleteAndAWrongTapRestarts) {
  ScopedSwitch debugOverlayFlags(g_DebugOverlayFlags);
  const int32_t w = 640, h = 480;
  bool done = false;
  for (int i = 0; i < OVERLAY_PANEL_TAPS; ++i) {
    TapEntry(g_OverlayPanelTaps[i], w, h, &done, g_OverlayPanelTaps, OVERLAY_PANEL_TAPS);
    EXPECT_EQ(done, i == OVERLAY_PANEL_TAPS - 1) << i;
  }
  // Three right, one wrong (the far corner), then the whole sequence again.
  for (int i = 0; i < 3; ++i) TapEntry(g_OverlayMenuTaps[i], w, h, &done, g_OverlayMenuTaps, OVERLAY_MENU_TAPS);
  EXPECT_FALSE(Overlay_FeedTap(g_OverlayMenuTaps, OVERLAY_MENU_TAPS, w - 1, 0, w, h));
  for (int i = 0; i < OVERLAY_MENU_TAPS; ++i) {
    TapEntry(g_OverlayMenuTaps[i], w, h, &done, g_OverlayMenuTaps, OVERLAY_MENU_TAPS);
    EXPECT_EQ(done, i == OVERLAY_MENU_TAPS - 1) << i;
  }
  EXPECT_FALSE(Overlay_FeedTap(g_OverlayMenuTaps, OVERLAY_MENU_TAPS, w, 0, w, h)) << "outside the grid";
  // The panel opens from a hidden state through the overlay's own release handling.
  debugOverlayFlags.Set(0);
  for (int i = 0; i < OVERLAY_PANEL_TAPS; ++i) {
    const uint32_t e = g_OverlayPanelTaps[i];
    ReleaseAt(int32_t(((e & 0xFF) * 10 + 5) * m_w / 100), int32_t(((e >> 8 & 0xFF) * 10 + 5) * m_h / 100));
    TimingBars_BeginFrame();
    DebugOverlay_Draw();
  }
  EXPECT_EQ(g_DebugOverlayFlags, DEBUG_OVERLAY_PANEL);
}

// The audio view's gain column (the gain x 65536) holds at the largest
// integer for a gain past its range: as wide as a ten-digit gain, where a
// wrapped one would print its minus sign and an eleventh character.
TEST_F(DebugOverlayTest, TheAudioViewHoldsAGainPastItsColumnAtTheLargestInteger) {
  ALCdevice_struct output;
  ALCcontext* const before = alcGetCurrentContext();
  ALCcontext* context = alcCreateContext(&output, nullptr);
  alcMakeContextCurrent(context);
  const int16_t samples[4] = {};
  uint32_t source = 0, buffer = 0;
  alGenSources(1, &source);
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, samples, sizeof samples, 48000);
  alSourcei(source, AL_BUFFER, int32_t(buffer));
  alSourcePlay(source);
  auto textVertices = [&](float gain) {
    alSourcef(source, AL_GAIN, gain);
    int16_t mixed[2];
    AL_MixData(&output, mixed, 1);  // the view shows the gain of the latest mix
    device().ClearLog();
    Overlay_BeginDraw();
    Audio_DrawDebug();
    Overlay_EndDraw();
    return Vertices(GPU_TOPOLOGY_TRIANGLES, 24).size();
  };
  const size_t tenDigits = textVertices(32767.0f);  // 2147418112
  EXPECT_GT(tenDigits, 0u);
  EXPECT_EQ(textVertices(1e10f), tenDigits);
  alcMakeContextCurrent(before);
  alcDestroyContext(context);
}

// Taps counted towards the menu do not carry over to the panel once
// something else hides the panel (the audio view takes the whole flag
// word): the panel's own seven taps open it again, the seventh and no
// earlier. With the whole menu sequence but its last tap counted, the next
// tap once read past the panel's table.
TEST_F(DebugOverlayTest, MenuTapsDoNotCountTowardsThePanel) {
  ScopedSwitch debugOverlayFlags(g_DebugOverlayFlags);
  auto release = [&](uint32_t e) {
    ReleaseAt(int32_t(((e & 0xFF) * 10 + 5) * m_w / 100), int32_t(((e >> 8 & 0xFF) * 10 + 5) * m_h / 100));
    TimingBars_BeginFrame();
    DebugOverlay_Draw();
  };
  for (int menuTaps : {3, OVERLAY_MENU_TAPS - 1}) {
    Overlay_ResetTaps();
    debugOverlayFlags.Set(DEBUG_OVERLAY_PANEL);
    for (int i = 0; i < menuTaps; ++i) release(g_OverlayMenuTaps[i]);
    ASSERT_EQ(g_DebugOverlayFlags, DEBUG_OVERLAY_PANEL) << menuTaps;
    Audio_SetDebug(true);
    for (int i = 0; i < OVERLAY_PANEL_TAPS; ++i) {
      release(g_OverlayPanelTaps[i]);
      EXPECT_EQ((g_DebugOverlayFlags & DEBUG_OVERLAY_PANEL) != 0, i == OVERLAY_PANEL_TAPS - 1)
          << menuTaps << " menu taps, panel tap " << i;
    }
    EXPECT_EQ(g_DebugOverlayFlags, DEBUG_OVERLAY_PANEL | DEBUG_OVERLAY_AUDIO) << menuTaps;
  }
}

}  // namespace

namespace {

// The fps line's two counters: texture-stage binds and batch flushes of
// the frame, cleared when the next frame begins.
TEST_F(DebugOverlayTest, TheFrameCountsTextureSwitchesAndBatchFlushes) {
  TimingBars_BeginFrame();
  EXPECT_EQ(g_TimingCounters[0], 0);
  EXPECT_EQ(g_TimingCounters[1], 0);
  const double surface = Eval_Real("surface_create(8, 8)");
  ASSERT_GE(surface, 0);
  const int32_t bindsBefore = g_TimingCounters[0];
  EXPECT_EQ(Eval_Error("draw_rectangle(0, 0, 4, 4, false)"), "");
  EXPECT_EQ(Eval_Error("draw_surface(" + std::to_string(int(surface)) + ", 0, 0)"), "");  // another texture: a flush
  EXPECT_EQ(Eval_Error("draw_rectangle(0, 0, 4, 4, false)"), "");
  GR_Batch_Flush();
  EXPECT_EQ(g_TimingCounters[1], 3);
  EXPECT_GE(g_TimingCounters[0], bindsBefore + 3);
  TimingBars_BeginFrame();
  EXPECT_EQ(g_TimingCounters[0], 0);
  EXPECT_EQ(g_TimingCounters[1], 0);
  EXPECT_EQ(Eval_Error("surface_free(" + std::to_string(int(surface)) + ")"), "");
}

// The legacy default font draws from the overlay's glyph texture (one
// texture, not two) and lets go of it at reset: the overlay keeps it. The
// embedded default font of newer data has a texture of its own.
TEST_F(DebugOverlayTest, TheLegacyDefaultFontSharesTheOverlaysTexture) {
  const bool newer = g_DataVersion2;
  ScopedSwitch dataVersion2(g_DataVersion2, false);
  GR_Text_Reset();
  const int32_t overlay = DebugOverlay_FontTexture();
  ASSERT_TRUE(GR_Texture_Exists(overlay));
  GR_Text_SetFont(-1);
  CFontCV* font = GR_Text_ChooseFont();
  ASSERT_NE(font, nullptr);
  EXPECT_STREQ(font->GetFontName(), "debug");
  EXPECT_EQ(font->GetTextureId(), overlay);
  GR_Text_Reset();
  EXPECT_TRUE(GR_Texture_Exists(overlay)) << "the reset frees no texture of the overlay";
  EXPECT_EQ(DebugOverlay_FontTexture(), overlay);
  EXPECT_EQ(GR_Text_ChooseFont()->GetTextureId(), overlay) << "built again over the same texture";

  GR_Text_Reset();
  dataVersion2.Set(true);
  CFontCV* embedded = GR_Text_ChooseFont();
  const int32_t own = embedded->GetTPE()->texturePage;
  EXPECT_NE(own, overlay);
  GR_Text_Reset();
  EXPECT_FALSE(GR_Texture_Exists(own)) << "its own texture goes with it";
  EXPECT_TRUE(GR_Texture_Exists(overlay));
  dataVersion2.Set(newer);
}

}  // namespace
