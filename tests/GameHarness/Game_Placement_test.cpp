// Where the screens' texts land, pixel by pixel: every text and sprite a
// frame draws is taken from the graphics device as the pixels its quads
// cover where their texels are opaque, so a text is checked as it shows,
// whatever the font, the art or the layout code. A text stays inside the
// frame it belongs to (the GUI, the recipe paper, the leaderboards' panel),
// off the art drawn over it, and off every other text: the level end with
// its popups, the recipe paper open, tucked and opened with Tab (its seal,
// rules and the timer off the icons and texts), the leaderboards with rows,
// the menu's credit line and the score counter (their glyphs apart and told
// apart).
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Function.h"
#include "Files/Graphics/Graphics_TextureDraw.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "GameHarness/GameHarness.h"

namespace {

// Pixels as (x, y), sorted and each once.
using CPixels = std::vector<std::pair<int, int>>;
using CColours = std::map<std::pair<int, int>, uint32_t>;  // RGBA8 as the device keeps it

// One draw call: a text (its string) or a sprite (its index), and the
// pixels it covered.
struct CDrawn {
  bool text = false;
  int32_t object = -1;  // of the instance that drew it
  std::string what;
  double x = 0, y = 0;
  CPixels ink;
  CColours colours;
};

std::vector<CDrawn> g_drawn;
std::map<std::string, BuiltinFunction> g_original;
std::set<std::string> g_sprites;  // the sprites whose pixels are taken
std::set<int32_t> g_objects;      // the objects whose texts' pixels are taken

void Tidy(CPixels* pixels) {
  std::sort(pixels->begin(), pixels->end());
  pixels->erase(std::unique(pixels->begin(), pixels->end()), pixels->end());
}

bool Has(const CPixels& pixels, const std::pair<int, int>& p) {
  return std::binary_search(pixels.begin(), pixels.end(), p);
}

// The pixels (by their centres) that the device's new textured draws
// cover with an opaque texel and a visible vertex colour.
CPixels InkOfDraws(size_t from, CColours* colours) {
  CRecordingDevice& device = CGameHarness::Game().Device();
  CPixels ink;
  for (size_t d = from; d < device.draws.size(); ++d) {
    const GPUDrawRecord& draw = device.draws[d];
    if (draw.stride != sizeof(GRTexturedVertex)) continue;
    int32_t tw = 0, th = 0;
    const uint32_t* texels = device.Pixels(draw.textures[0], &tw, &th);
    if (!texels || tw <= 0 || th <= 0) continue;
    const auto* v = reinterpret_cast<const GRTexturedVertex*>(draw.vertices.data());
    for (uint32_t t = 0; t + 3 <= draw.count; t += 3) {
      float x0 = v[t].x, x1 = v[t].x, y0 = v[t].y, y1 = v[t].y;
      float u0 = v[t].u, u1 = v[t].u, w0 = v[t].v, w1 = v[t].v;
      bool visible = false;
      for (uint32_t k = t; k < t + 3; ++k) {
        if (v[k].x < x0) { x0 = v[k].x; u0 = v[k].u; }
        if (v[k].x > x1) { x1 = v[k].x; u1 = v[k].u; }
        if (v[k].y < y0) { y0 = v[k].y; w0 = v[k].v; }
        if (v[k].y > y1) { y1 = v[k].y; w1 = v[k].v; }
        visible = visible || (v[k].colour >> 24) != 0;
      }
      if (!visible || x1 <= x0 || y1 <= y0) continue;
      for (int py = static_cast<int>(std::floor(y0)); py < std::ceil(y1); ++py)
        for (int px = static_cast<int>(std::floor(x0)); px < std::ceil(x1); ++px) {
          const float cx = px + 0.5f, cy = py + 0.5f;
          if (cx < x0 || cx >= x1 || cy < y0 || cy >= y1) continue;
          const float u = u0 + (cx - x0) / (x1 - x0) * (u1 - u0);
          const float w = w0 + (cy - y0) / (y1 - y0) * (w1 - w0);
          const int tx = std::clamp(static_cast<int>(std::floor(u * tw)), 0, tw - 1);
          const int ty = std::clamp(static_cast<int>(std::floor(w * th)), 0, th - 1);
          const uint32_t texel = texels[ty * tw + tx];
          if ((texel >> 24) == 0) continue;
          ink.push_back({px, py});
          if (colours) (*colours)[{px, py}] = texel;
        }
    }
  }
  Tidy(&ink);
  return ink;
}

// The stand-in of the drawing builtins: the real call, with the batch
// flushed around it so that its quads are its own draws.
void Capturing(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args) {
  const std::string name = g_CurrentBuiltin->name;
  CDrawn drawn;
  drawn.text = name.rfind("draw_text", 0) == 0;
  drawn.what = Game_Text(args[drawn.text ? 2 : 0]);

  drawn.x = Game_ToReal(args[drawn.text ? 0 : 2]);
  drawn.y = Game_ToReal(args[drawn.text ? 1 : 3]);
  if (self) {
    CLocal holder;
    RValue_SetObject(holder.get(), self);
    drawn.object = static_cast<int32_t>(Game_ToReal(CGameHarness::Game().Get(holder, "object_index")));
  }
  if (drawn.text ? !g_objects.count(drawn.object) : !g_sprites.count(drawn.what)) {
    g_original.at(name)(result, self, other, argc, args);
    return;
  }
  GR_Batch_Flush();
  const size_t from = CGameHarness::Game().Device().draws.size();
  g_original.at(name)(result, self, other, argc, args);
  GR_Batch_Flush();
  drawn.ink = InkOfDraws(from, drawn.text ? nullptr : &drawn.colours);
  g_drawn.push_back(std::move(drawn));
}

// A text as the player sees it: an outlined one's five draws (right, left,
// below, above, then the text itself) make one.
struct CText {
  std::string what;
  CPixels ink;   // the text and its outline
  CPixels own;   // the text's own draw, in its one colour
  int pile = 0;  // texts of one pile above 0 are not held apart
};

// The texts that instances of these objects drew.
std::vector<CText> Texts(const std::vector<CDrawn>& drawn, std::initializer_list<int32_t> objects) {
  std::vector<CText> texts;
  for (size_t i = 0; i < drawn.size(); ++i) {
    if (!drawn[i].text || std::find(objects.begin(), objects.end(), drawn[i].object) == objects.end()) continue;
    CText text{drawn[i].what, drawn[i].ink, drawn[i].ink};
    if (i + 4 < drawn.size()) {
      const CDrawn& c = drawn[i + 4];
      const double offsets[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      bool outlined = true;
      for (int k = 0; k < 4; ++k) {
        const CDrawn& o = drawn[i + k];
        outlined = outlined && o.text && o.what == c.what && c.text && o.x == c.x + offsets[k][0] &&
                   o.y == c.y + offsets[k][1];
      }
      if (outlined) {
        text.own = c.ink;
        for (int k = 1; k <= 4; ++k) text.ink.insert(text.ink.end(), drawn[i + k].ink.begin(), drawn[i + k].ink.end());
        Tidy(&text.ink);
        i += 4;
      }
    }
    if (!text.ink.empty()) texts.push_back(std::move(text));
  }
  return texts;
}

struct CRect {
  int left, top, right, bottom;  // right and bottom outside
};

std::string Show(const std::string& text) {
  std::string shown = text;
  std::replace(shown.begin(), shown.end(), '\n', '|');
  return "\"" + shown + "\"";
}

CRect Bounds(const CPixels& ink) {
  CRect r{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
  for (const auto& [x, y] : ink) {
    r.left = std::min(r.left, x), r.top = std::min(r.top, y);
    r.right = std::max(r.right, x + 1), r.bottom = std::max(r.bottom, y + 1);
  }
  return r;
}

std::string Show(const CRect& r) {
  std::ostringstream out;
  out << "[" << r.left << ".." << r.right << ") x [" << r.top << ".." << r.bottom << ")";
  return out.str();
}

// The faults of a frame's texts: out of their frame, over each other, over
// the art that must stay clear of them.
std::vector<std::string> Faults(const std::vector<CText>& texts, const CRect& frame,
                                const std::vector<const CPixels*>& clearOf) {
  std::vector<std::string> faults;
  for (size_t i = 0; i < texts.size(); ++i) {
    const CRect b = Bounds(texts[i].ink);
    if (b.left < frame.left || b.top < frame.top || b.right > frame.right || b.bottom > frame.bottom)
      faults.push_back(Show(texts[i].what) + " at " + Show(b) + " leaves its frame " + Show(frame));
    for (size_t j = i + 1; j < texts.size(); ++j)
      if (texts[i].pile == 0 || texts[i].pile != texts[j].pile) {
        for (const auto& p : texts[j].ink)
          if (Has(texts[i].ink, p)) {
            faults.push_back(Show(texts[i].what) + " and " + Show(texts[j].what) + " share pixels");
            break;
          }
      }
    for (const CPixels* art : clearOf)
      for (const auto& p : *art)
        if (Has(texts[i].ink, p)) {
          faults.push_back(Show(texts[i].what) + " lies over the art at " + Show(Bounds(*art)));
          break;
        }
  }
  return faults;
}

// The pieces of a pixel set that touch, diagonals too, from left to
// right: one per glyph of a text whose glyphs stand apart.
std::vector<CPixels> PiecesOf(const CPixels& ink) {
  std::set<std::pair<int, int>> left(ink.begin(), ink.end());
  std::vector<CPixels> pieces;
  while (!left.empty()) {
    CPixels piece;
    std::vector<std::pair<int, int>> todo{*left.begin()};
    left.erase(left.begin());
    while (!todo.empty()) {
      const auto [x, y] = todo.back();
      todo.pop_back();
      piece.push_back({x, y});
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (auto found = left.find({x + dx, y + dy}); found != left.end()) {
            todo.push_back(*found);
            left.erase(found);
          }
    }
    Tidy(&piece);
    pieces.push_back(std::move(piece));
  }
  std::sort(pieces.begin(), pieces.end(),
            [](const CPixels& a, const CPixels& b) { return Bounds(a).left < Bounds(b).left; });
  return pieces;
}

int Pieces(const CPixels& ink) { return static_cast<int>(PiecesOf(ink).size()); }

size_t Shared(const CPixels& a, const CPixels& b) {
  size_t n = 0;
  for (const auto& p : a) n += Has(b, p);
  return n;
}

// How many pixels two glyphs differ by, laid over each other at their left
// edges on one line.
size_t Difference(const CPixels& a, const CPixels& b, int top) {
  auto moved = [top](const CPixels& g) {
    const int left = Bounds(g).left;
    CPixels m;
    for (const auto& [x, y] : g) m.push_back({x - left, y - top});
    Tidy(&m);
    return m;
  };
  const CPixels ma = moved(a), mb = moved(b);
  return ma.size() + mb.size() - 2 * Shared(ma, mb);
}

// The glyphs of a text, drawn in one colour, paired with its characters
// (spaces have none): empty when the pieces and the characters differ in
// number.
std::vector<std::pair<char, CPixels>> Glyphs(const std::string& text, const CPixels& ink) {
  std::string letters;
  for (char c : text)
    if (c != ' ') letters += c;
  const std::vector<CPixels> pieces = PiecesOf(ink);
  std::vector<std::pair<char, CPixels>> glyphs;
  if (pieces.size() != letters.size()) return glyphs;
  for (size_t i = 0; i < pieces.size(); ++i) glyphs.push_back({letters[i], pieces[i]});
  return glyphs;
}

// The faults of a text that must read as its words: its glyphs (in one
// colour) must each be a piece of their own, the glyphs of a word closer to
// each other than the wider of two neighbours is wide (else the digits of
// "980" read as three numbers), and the space between two words wider than
// any gap inside a word.
std::vector<std::string> WordFaults(const std::string& text, const CPixels& ink) {
  const std::vector<std::pair<char, CPixels>> glyphs = Glyphs(text, ink);
  if (glyphs.empty())
    return {Show(text) + " at " + Show(Bounds(ink)) + " draws " + std::to_string(Pieces(ink)) +
            " pieces: its glyphs touch or break"};
  std::vector<std::string> faults;
  std::vector<bool> spaced;  // before each glyph after the first: a word's space
  for (size_t i = 0, g = 0; i < text.size(); ++i) {
    if (text[i] == ' ') continue;
    if (g > 0) spaced.push_back(i > 0 && text[i - 1] == ' ');
    ++g;
  }
  int widestGap = 0, narrowestSpace = 1 << 30;
  for (size_t g = 1; g < glyphs.size(); ++g) {
    const CRect a = Bounds(glyphs[g - 1].second), b = Bounds(glyphs[g].second);
    const int gap = b.left - a.right;
    if (spaced[g - 1]) {
      narrowestSpace = std::min(narrowestSpace, gap);
      continue;
    }
    widestGap = std::max(widestGap, gap);
    if (gap >= std::max(a.right - a.left, b.right - b.left))
      faults.push_back(Show(text) + ": '" + glyphs[g - 1].first + "' and '" + glyphs[g].first + "' stand " +
                       std::to_string(gap) + " pixels apart, as far as they are wide");
  }
  if (narrowestSpace <= widestGap)
    faults.push_back(Show(text) + ": a space of " + std::to_string(narrowestSpace) +
                     " pixels is no wider than a gap inside a word, " + std::to_string(widestGap));
  return faults;
}

class PlacementTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StartRun(1);
  }
  void TearDown() override {
    game.StopRecording();
    game.EnterBareRoom(rmGameOver);
    GameTest::TearDown();
  }
  // One frame's draws, taken from the device: these objects' texts and
  // these sprites.
  std::vector<CDrawn> Frame(std::initializer_list<int32_t> objects, std::initializer_list<int32_t> sprites) {
    g_objects = objects;
    g_sprites.clear();
    for (int32_t sprite : sprites) g_sprites.insert(std::to_string(sprite));
    for (const char* name :
         {"draw_text", "draw_text_color", "draw_text_transformed", "draw_sprite", "draw_sprite_ext"}) {
      for (int i = 0; i < g_BuiltinFunctions.count; ++i)
        if (std::string(g_BuiltinFunctions.records[i].name) == name && !g_original.count(name))
          g_original[name] = g_BuiltinFunctions.records[i].function;
      game.Replace(name, Capturing);
    }
    g_drawn.clear();
    game.RunFrames(1);
    game.StopRecording();
    return g_drawn;
  }
  // The texts of the menu's first frame, with no login running.
  std::vector<CText> MenuTexts() {
    game.Call("instance_destroy", {objQj53});
    game.EnterRoom(rmMainMenu);
    return Texts(Frame({objMainMenu}, {}), {objMainMenu});
  }
  static const CText* Credit(const std::vector<CText>& texts) {
    const auto credit =
        std::find_if(texts.begin(), texts.end(), [](const CText& t) { return t.what == "a game by VELMORA CREW"; });
    return credit == texts.end() ? nullptr : &*credit;
  }
  CRect Gui() {
    return {0, 0, static_cast<int>(Game_ToReal(game.Call("display_get_gui_width"))),
            static_cast<int>(Game_ToReal(game.Call("display_get_gui_height")))};
  }
  static const CDrawn* Sprite(const std::vector<CDrawn>& drawn, int32_t sprite) {
    for (const CDrawn& d : drawn)
      if (!d.text && d.what == std::to_string(sprite)) return &d;
    return nullptr;
  }
  // The inside of the leaderboards' panel: within the light border, the
  // longest straight runs of its colour, and the border's inner line.
  static CRect PanelInside(const CDrawn& background) {
    constexpr uint32_t kBorder = 0xFFF0B45Au;  // 5ab4f0, palette "b"
    std::map<int, int> columns, rows;
    for (const auto& [p, colour] : background.colours)
      if (colour == kBorder) ++columns[p.first], ++rows[p.second];
    CRect r{1 << 30, 1 << 30, -1, -1};
    for (const auto& [x, n] : columns)
      if (n >= 40) r.left = std::min(r.left, x), r.right = std::max(r.right, x);
    for (const auto& [y, n] : rows)
      if (n >= 40) r.top = std::min(r.top, y), r.bottom = std::max(r.bottom, y);
    return {r.left + 2, r.top + 2, r.right - 1, r.bottom - 1};
  }
  // The panel's rules: the lines the rows sit between.
  static CPixels Rules(const CDrawn& background, const CRect& inside) {
    constexpr uint32_t kRule = 0xFF5E403Au, kDivider = 0xFFC8622Eu;  // 3a405e "H", 2e62c8 "B"
    CPixels rules;
    for (const auto& [p, colour] : background.colours)
      if ((colour == kRule || colour == kDivider) && p.first >= inside.left && p.first < inside.right &&
          p.second >= inside.top && p.second < inside.bottom)
        rules.push_back(p);
    Tidy(&rules);
    return rules;
  }
  CLocal Run() { return game.Call("instance_find", {objRun, 0}); }
  void Ask(int32_t type, double units) {
    game.CallMethod(game.Get(Run(), "recipe"), "SetIngredientAmount", {type, units});
  }
  void Carry(int32_t type, double units) {
    game.CallMethod(game.Get(Run(), "inventory"), "SetIngredientAmount", {type, units});
  }
  void SetGlobal(const char* name, const CGameArg& value) {
    CLocal global;
    RValue_SetObject(global.get(), g_GlobalObject);
    game.Set(global, name, value);
  }
};

// The level end from its start to the prompt, every tenth frame: the
// title under the timer, the side effects, the footer and the popups. The
// recipe asks for every kind, three of one, and the run carries a few, so
// that the tally shows points, side effects and a penalty. The popups are
// held off the screen's texts and the timer but not off each other: their
// slots are at most 26 pixels apart (180 / units, clamped to 10-26) and
// rise by a random 10.5-24.75 pixels, where "Side Effect" in any legible
// face (3-pixel glyphs and a gap) is 43 pixels or more.
TEST_F(PlacementTest, TheLevelEndKeepsItsTextsApartAndOffTheTimer) {
  for (int32_t type : {objCaneFresh, objCaneBaked, objFocusLensFresh, objFocusLensBaked, objVisionRootFresh,
                       objVisionRootBaked})
    Ask(type, 1);
  Ask(objCaneFresh, 3);
  Carry(objCaneFresh, 1);
  Carry(objFocusLensFresh, 1);
  SetGlobal("remainingTime", 30);
  game.Seed(5);
  game.EnterRoom(rmLevelEnd);
  const CLocal end = game.Call("instance_find", {objEndOfLevel, 0});
  std::set<std::string> seen;
  int after = 0;
  for (int i = 0; i < 1500 && after < 5; ++i) {
    if (i % 10 != 0) {
      game.RunFrames(1);
      continue;
    }
    const std::vector<CDrawn> drawn = Frame({objEndOfLevel, objTextPopup}, {sprTimerFrame});
    const CDrawn* timer = Sprite(drawn, sprTimerFrame);
    ASSERT_NE(timer, nullptr);
    std::vector<CText> texts = Texts(drawn, {objEndOfLevel});
    for (CText& popup : Texts(drawn, {objTextPopup})) {
      popup.pile = 1;
      texts.push_back(std::move(popup));
    }
    for (const CText& t : texts) seen.insert(t.what);
    const std::vector<std::string> faults = Faults(texts, Gui(), {&timer->ink});
    ASSERT_TRUE(faults.empty()) << "frame " << i << ": " << faults.front();
    if (Game_True(game.Get(end, "animationFinished"))) ++after;
  }
  for (const char* text : {"Side Effect", "-5 sec", "+200", "INCOMPLETE CURE!\n",
                           "You survive, for now.\nPress SPACE to go to the next level."})
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](const std::string& t) { return t.rfind(text, 0) == 0; }))
        << text << " never shown";
}

// The paper in its three states, in a level: open before the level
// starts, tucked at the right edge once it has, and opened again with Tab
// (the seal in its corner, the timer widget drawn over the screen's top).
// Every text is inside the paper or wholly off the screen, off the seal and
// off each other; the seal covers no row's icon (tucked, the first row's
// sits just under the corner); the paper's ruled lines run under no text
// and no icon; the timer widget stays off the paper.
TEST_F(PlacementTest, TheRecipePaperKeepsItsTextsOnThePaper) {
  const int32_t types[] = {objCaneFresh, objCaneBaked, objFocusLensFresh, objFocusLensBaked, objVisionRootFresh,
                           objVisionRootBaked};
  for (int32_t type : types) Ask(type, 2);
  Carry(objCaneFresh, 1);
  game.Seed(5);
  game.EnterRoom(rmLevel);
  game.Call("instance_destroy", {objPlayer});  // the timer shows while the level runs, with no player too
  const CLocal hud = game.Instances(objRecipeHud).at(0);
  const CLocal level = game.Instances(objLevel).at(0);
  std::set<std::string> icons;
  for (int32_t type : types) icons.insert(Game_Text(game.Call("object_get_sprite", {type})));
  struct CCase {
    const char* name;
    bool started, opened;
    int64_t clock;  // "Press SPACE to begin!" shows in the first 400 ms of 800
  };
  const CCase cases[] = {{"open before the start", false, true, 100000},
                         {"tucked", true, false, 100000},
                         {"opened with Tab", true, true, 100000}};
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.name);
    game.Set(level, "started", c.started);
    game.Set(level, "timerSeconds", 60);
    game.Set(hud, "opened", c.opened);
    game.PinClock(c.clock);
    game.RunFrames(20);  // the paper eased home
    const std::vector<CDrawn> drawn =
        Frame({objRecipeHud}, {sprRecipePaper, sprRecipeCorner, sprTimerFrame, sprCaneFresh, sprCaneBaked,
                               sprFocusLensFresh, sprFocusLensBaked, sprVisionRootFresh, sprVisionRootBaked});
    const CDrawn* paper = Sprite(drawn, sprRecipePaper);
    ASSERT_NE(paper, nullptr);
    const CRect gui = Gui(), sheet = Bounds(paper->ink);
    const CDrawn* seal = Sprite(drawn, sprRecipeCorner);
    EXPECT_EQ(seal != nullptr, c.started);
    std::vector<CText> onPaper, score;
    for (CText& t : Texts(drawn, {objRecipeHud})) {
      const CRect b = Bounds(t.ink);
      if (b.left >= gui.right) continue;  // wholly off the screen
      (t.what == "0" ? score : onPaper).push_back(std::move(t));
    }
    std::vector<const CDrawn*> rowIcons;
    for (const CDrawn& d : drawn)
      if (!d.text && d.object == objRecipeHud && icons.count(d.what)) rowIcons.push_back(&d);
    EXPECT_EQ(rowIcons.size(), 6u) << "an icon per row";
    std::vector<const CPixels*> clear;
    if (seal) clear.push_back(&seal->ink);
    const CRect frame{sheet.left, sheet.top, std::min(sheet.right, gui.right), sheet.bottom};
    for (const std::string& fault : Faults(onPaper, frame, clear)) ADD_FAILURE() << fault;
    EXPECT_EQ(score.size(), 1u) << "the score counter";
    for (const CText& t : onPaper) {
      if (t.what.size() == 3 && t.what[1] == '/') {
        EXPECT_EQ(Pieces(t.ink), 3) << Show(t.what) << " at " << Show(Bounds(t.ink)) << ": its outlined glyphs touch";
      }
    }
    std::vector<CText> all = onPaper;
    all.insert(all.end(), score.begin(), score.end());
    for (const std::string& fault : Faults(all, gui, {})) ADD_FAILURE() << fault;
    EXPECT_GE(onPaper.size(), c.opened ? 13u : 6u) << "the heading, a count and a name per row";
    // The seal, the rules and the timer against the rows.
    constexpr uint32_t kShade = 0xFF90C0D8u, kRule = 0xFF28548Cu;  // d8c090 "A", 8c5428 "T"
    CPixels rules;
    for (const auto& [p, colour] : paper->colours)
      if (colour == kShade || colour == kRule) rules.push_back(p);
    Tidy(&rules);
    for (size_t row = 0; row < rowIcons.size(); ++row) {
      const CPixels& icon = rowIcons[row]->ink;
      if (seal) {
        EXPECT_EQ(Shared(seal->ink, icon), 0u) << "the seal at " << Show(Bounds(seal->ink)) << " covers row " << row + 1
                                               << "'s icon at " << Show(Bounds(icon));
      }
      EXPECT_EQ(Shared(rules, icon), 0u) << "the paper's lines run through row " << row + 1 << "'s icon at "
                                         << Show(Bounds(icon));
    }
    for (const CText& t : onPaper)
      EXPECT_EQ(Shared(rules, t.ink), 0u) << "the paper's lines run through " << Show(t.what) << " at "
                                          << Show(Bounds(t.ink));
    const CDrawn* timer = Sprite(drawn, sprTimerFrame);
    EXPECT_EQ(timer != nullptr, c.started) << "the timer widget";
    if (timer) {
      EXPECT_EQ(Shared(timer->ink, paper->ink), 0u)
          << "the timer at " << Show(Bounds(timer->ink)) << " lies over the paper at " << Show(sheet);
    }
  }
  game.Set(level, "started", false);
  game.Set(hud, "opened", false);
}

// The leaderboards with rows, a long name among them: every text inside
// the panel that the background draws (its light border's inside).
TEST_F(PlacementTest, TheLeaderboardsKeepTheirTextsInThePanel) {
  game.Call("instance_destroy", {objQj53});
  for (bool started : {false, true}) {
    SCOPED_TRACE(started ? "a run started" : "no run yet");
    SetGlobal("atLeastOneRunStarted", started);
    game.EnterRoom(rmLeaderboards);
    const CLocal board = game.Instances(objLeaderboards).at(0);
    CLocal rows = game.Call("array_create", {0});
    const std::pair<const char*, double> entries[] = {{"ann", 300}, {"bo", 200}, {"cyrilla", 120}, {"dmitri_k", 95},
                                                      {"eve", 40}};
    for (const auto& [name, score] : entries) game.Call("array_push", {rows, game.New("Score", {name, score})});
    game.Set(board, "topScores", rows);
    const std::vector<CDrawn> drawn = Frame({objLeaderboards}, {sprLeaderboardsBg});
    const CDrawn* background = Sprite(drawn, sprLeaderboardsBg);
    ASSERT_NE(background, nullptr);
    const CRect panel = PanelInside(*background);
    const CPixels rules = Rules(*background, panel);
    const std::vector<CText> texts = Texts(drawn, {objLeaderboards});
    EXPECT_EQ(texts.size(), 5u) << "title, ranks, names, scores, footer";
    for (const std::string& fault : Faults(texts, panel, {&rules})) ADD_FAILURE() << fault;
  }
  SetGlobal("atLeastOneRunStarted", false);
}

// The menu's credit line, plain in the counts' font: every letter a piece
// of its own, inside the screen and off the prompt, and every two letters
// of it drawn 3 pixels or more apart in their shapes, so that none is taken
// for another (an M for an H or a W).
TEST_F(PlacementTest, TheMenusCreditLineSpellsEveryLetterApart) {
  const std::vector<CText> texts = MenuTexts();
  const CText* credit = Credit(texts);
  ASSERT_NE(credit, nullptr) << "the credit line";
  for (const std::string& fault : Faults(texts, Gui(), {})) ADD_FAILURE() << fault;
  const std::vector<std::pair<char, CPixels>> glyphs = Glyphs(credit->what, credit->own);
  ASSERT_EQ(glyphs.size(), 18u) << Show(credit->what) << " draws " << Pieces(credit->own) << " pieces";
  const int top = Bounds(credit->own).top;
  for (size_t i = 0; i < glyphs.size(); ++i)
    for (size_t j = i + 1; j < glyphs.size(); ++j)
      if (glyphs[i].first != glyphs[j].first) {
        EXPECT_GE(Difference(glyphs[i].second, glyphs[j].second, top), 3u)
            << "'" << glyphs[i].first << "' and '" << glyphs[j].first << "' look alike";
      }
}

// The credit line is centred as it shows: its ink's middle within half a
// pixel of the screen's, whatever the font's spacing and offset do to the
// ink against the pen.
TEST_F(PlacementTest, TheMenusCreditLineIsCentredByItsInk) {
  const std::vector<CText> texts = MenuTexts();
  const CText* credit = Credit(texts);
  ASSERT_NE(credit, nullptr) << "the credit line";
  const CRect ink = Bounds(credit->own), gui = Gui();
  EXPECT_LE(std::abs((ink.left + ink.right) - (gui.left + gui.right)), 1) << Show(ink) << " in " << Show(gui);
}

// The score counter in the top-left corner, drawn outlined over the level
// end's timer widget: with nothing to come and while points are counted up.
// Its outlined glyphs stand apart, its digits read as one number and its
// words apart, and it ends left of the timer.
TEST_F(PlacementTest, TheScoreCounterReadsAsItsNumbersLeftOfTheTimer) {
  SetGlobal("remainingTime", 0);
  game.EnterRoom(rmLevelEnd);
  const CLocal hud = game.Instances(objRecipeHud).at(0);
  // Shown, then the score: nothing to come, and points counted up at a
  // level end (the recorded run's third).
  const std::pair<double, double> scores[] = {{4210, 4210}, {980, 1320}, {2170, 2780}};
  for (const auto& [shown, score] : scores) {
    SetGlobal("score", score);
    game.Set(hud, "scorePrevious", score);
    game.Set(hud, "visibleScore", shown);
    game.Set(hud, "scoreDelay", 90);
    const std::vector<CDrawn> drawn = Frame({objRecipeHud}, {sprTimerFrame});
    const CDrawn* timer = Sprite(drawn, sprTimerFrame);
    ASSERT_NE(timer, nullptr);
    const std::string text = Game_Text(game.Call("string", {shown})) +
                             (score > shown ? " +" + Game_Text(game.Call("string", {score - shown})) : "");
    const std::vector<CText> texts = Texts(drawn, {objRecipeHud});
    const auto counter = std::find_if(texts.begin(), texts.end(), [&](const CText& t) { return t.what == text; });
    ASSERT_NE(counter, texts.end()) << Show(text);
    for (const std::string& fault : Faults({*counter}, Gui(), {&timer->ink})) ADD_FAILURE() << fault;
    EXPECT_LT(Bounds(counter->ink).right, Bounds(timer->ink).left) << Show(text) << " reaches the timer";
    EXPECT_EQ(static_cast<size_t>(Pieces(counter->ink)), text.size() - std::count(text.begin(), text.end(), ' '))
        << Show(text) << " at " << Show(Bounds(counter->ink)) << ": its outlined glyphs touch";
    for (const std::string& fault : WordFaults(text, counter->own)) ADD_FAILURE() << fault;
  }
}

}  // namespace
