// The development build's debug tools on the game's own data file (where
// the first room places obj_debug): the gizmo queues and their drawing
// pass, the on-screen debug text, the hot keys and the bounding-box
// outlines. Draw handlers run directly where a test wants one pass; the
// rest runs whole frames.
#include <algorithm>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "Files/Base/Common_TimingBars.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Graphics/Graphics_ShapeBatch.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "GameHarness/GameHarness.h"

// Queues gizmo records and debug text through the game's script functions, runs a handler or a
// whole frame, and compares what comes out. Records gather in two arrays on one gizmo instance,
// and a draw pass turns them into builtin calls, which the harness logs as text such as
// "draw_line(0, 0, 5, 5) = undefined". Point marks are read from the recording device's draws
// instead. The key tests build on the same fixture but go through the game's own steps. Draw
// state, instances and the master gain belong to the running game, so tests that change them put
// them back by hand.
void vrs_Object_objDebugGizmos_Step_0(QZObjectBase* self, QZObjectBase* other);
void vrs_Object_objDebugGizmos_Draw_0(QZObjectBase* self, QZObjectBase* other);
void vrs_Object_objDebugBboxVisualizer_Step_0(QZObjectBase* self, QZObjectBase* other);
void vrs_Object_objDebugBboxVisualizer_Draw_73(QZObjectBase* self, QZObjectBase* other);
void vrs_Object_objDebugTextDisplay_CleanUp_0(QZObjectBase* self, QZObjectBase* other);
void vrs_Object_obj_debug_Create_0(QZObjectBase* self, QZObjectBase* other);

namespace {

using Handler = void (*)(QZObjectBase*, QZObjectBase*);

// Holds the one gizmo instance that the tests queue on, and the helpers that run a handler or log
// builtin calls. A test may destroy that instance, but it must then store a live one in gizmos,
// because TearDown still writes to it.
class DebugToolsTest : public GameTest {
 protected:
  // The size is asserted before the index, so a room without its gizmo object, or with two, ends
  // the set-up instead of picking an arbitrary one. Empty comes last because it writes through
  // gizmos.
  void SetUp() override {
    GameTest::SetUp();
    game.EnterBareRoom(rmGameOver);
    ASSERT_EQ(game.Instances(objDebugGizmos).size(), 1u) << "made by obj_debug";
    gizmos = game.Instances(objDebugGizmos)[0];
    Empty();
  }
  // The queues are emptied before the base class tears down, while the instance is still there to
  // write to. A permanent record left behind would otherwise be drawn in a later test's pass.
  void TearDown() override {
    Empty();
    GameTest::TearDown();
  }
  // Puts a new array in each queue instead of shortening the old one. Two separate arrays are
  // made, so the frame queue and the permanent queue can't end up as the same one.
  void Empty() {
    game.Set(gizmos, "gizmos", game.Call("array_create", {0}));
    game.Set(gizmos, "permanentGizmos", game.Call("array_create", {0}));
  }
  double Count(const CLocal& holder, const char* queue) { return Game_ToReal(game.Call("array_length", {game.Get(holder, queue)})); }
  CLocal Record(const CLocal& holder, const char* queue, int32_t i) { return Game_Item(game.Get(holder, queue), i); }
  // One event handler with the instance as self, as the frame runs it.
  void RunOn(const CLocal& instance, Handler handler) {
    // The handler gets the instance as both self and other. The loop body runs once for the
    // instance, inside a frame whose self the with-loop has switched to it.
    CLocal result;
    CCompiledFrame frame("DebugToolsTest", g_GlobalObject, g_GlobalObject, result.get(), 0, nullptr);
    for (CWith with(frame, instance); with.Pass();) handler(frame.Self(), frame.Self());
  }
  // The calls of these builtins while work runs.
  template <typename Work>
  std::vector<std::string> Recorded(std::initializer_list<const char*> builtins, Work&& work) {
    // The log is cleared after recording is set up and read after it stops, so it holds just what
    // work called. If work throws, StopRecording is skipped, so a test that expects an error has
    // to catch it inside work.
    game.RecordCalls(builtins);
    game.ClearCalls();
    work();
    game.StopRecording();
    return game.Calls();
  }
  CLocal gizmos;
};

TEST_F(DebugToolsTest, PermanentChoosesTheQueueAndEveryCallAnswersUndefined) {
  // One way of passing the last argument, and the queue it has to choose. A missing, undefined, 0
  // or false value means the frame queue; 1 or true means the permanent one.
  struct CCase {
    const char* what;
    std::function<CLocal()> call;
    bool permanent;
  };
  CGameHarness& g = game;
  const CCase cases[] = {
      {"no permanent", [&] { return g.Call("vrs_Script_GizmoLine", {1, 2, 3, 4}); }, false},
      {"undefined", [&] { return g.Call("vrs_Script_GizmoLine", {1, 2, 3, 4, Game_Undefined()}); }, false},
      {"0", [&] { return g.Call("vrs_Script_GizmoSetAlpha", {0.5, 0}); }, false},
      {"false", [&] { return g.Call("vrs_Script_GizmoText", {1, 2, "t", false}); }, false},
      {"1", [&] { return g.Call("vrs_Script_GizmoCircle", {1, 2, 3, true, 1}); }, true},
      {"true", [&] { return g.Call("vrs_Script_GizmoSetFont", {0, true}); }, true},
  };
  for (const CCase& c : cases) {
    // Both queues start empty for each case, so a record that landed in the wrong queue, or in
    // both, shows up as a wrong count.
    Empty();
    EXPECT_TRUE(Game_IsUndefined(c.call())) << c.what;
    EXPECT_EQ(Count(gizmos, "gizmos"), c.permanent ? 0 : 1) << c.what;
    EXPECT_EQ(Count(gizmos, "permanentGizmos"), c.permanent ? 1 : 0) << c.what;
  }
}

// Each kind's record: `type` the 64-bit kind, then its fields as passed
// (a text stays a text), missing ones undefined, anything after
// `permanent` left out.
TEST_F(DebugToolsTest, EachRecordHoldsItsKindAndTheArgumentsUnchanged) {
  // A gizmo function, its field names in argument order and the number its record must carry as
  // type. The field order matters: the name at index i is checked against the argument at index i.
  struct CCase {
    const char* function;
    std::vector<const char*> fields;
    int64_t type;
  };
  const CCase cases[] = {
      {"vrs_Script_GizmoLine", {"x1", "y1", "x2", "y2"}, 0},
      {"vrs_Script_GizmoCircle", {"x", "y", "radius", "outline"}, 1},
      {"vrs_Script_GizmoRectangle", {"x1", "y1", "x2", "y2", "outline"}, 2},
      {"vrs_Script_GizmoTriangle", {"x1", "y1", "x2", "y2", "x3", "y3", "outline"}, 3},
      {"vrs_Script_GizmoText", {"x", "y", "string"}, 4},
      {"vrs_Script_GizmoSetColor", {"color"}, 5},
      {"vrs_Script_GizmoSetAlpha", {"alpha"}, 6},
      {"vrs_Script_GizmoSetHalign", {"halign"}, 7},
      {"vrs_Script_GizmoSetValign", {"valign"}, 8},
      {"vrs_Script_GizmoSetFont", {"font"}, 9},
  };
  for (const CCase& c : cases) {
    Empty();
    // The fields 10, 11, ... with the first one a text; then permanent
    // false and two arguments more.
    switch (c.fields.size()) {
      // The argument list is a braced literal, so each field count in the table needs its own
      // call. Field i gets 10 + i, except the first, which is the text "7": a circle is called
      // with "7", 11, 12, 13, and its outline must read 13. A new kind with 2 or 6 fields would
      // match no case here, queue nothing and fail the count below.
      case 1: game.Call(c.function, {"7", false, 99, 98}); break;
      case 3: game.Call(c.function, {"7", 11, 12, false, 99, 98}); break;
      case 4: game.Call(c.function, {"7", 11, 12, 13, false, 99, 98}); break;
      case 5: game.Call(c.function, {"7", 11, 12, 13, 14, false, 99, 98}); break;
      case 7: game.Call(c.function, {"7", 11, 12, 13, 14, 15, 16, false, 99, 98}); break;
    }
    ASSERT_EQ(Count(gizmos, "gizmos"), 1) << c.function;
    const CLocal record = Record(gizmos, "gizmos", 0);
    const CLocal type = game.Get(record, "type");
    // The kind is checked as well as the number, since a plain real of the same value would look
    // equal to a script but is not a 64-bit integer.
    EXPECT_EQ(RValue_Kind(type.get()), static_cast<uint32_t>(RVK_INT64)) << c.function;
    EXPECT_EQ(type.get()->i64, c.type) << c.function;
    // One more than the fields, for type itself: a triangle has 7 fields and so 8 names. The
    // permanent flag, 99 or 98 being stored under any name would raise the count.
    EXPECT_EQ(Game_ToReal(game.Call("variable_struct_names_count", {record})), 1 + c.fields.size()) << c.function;
    const CLocal first = game.Get(record, c.fields[0]);
    EXPECT_EQ(Game_Text(game.Call("typeof", {first})), "string") << c.function;
    EXPECT_EQ(Game_Text(first), "7") << c.function;
    for (size_t i = 1; i < c.fields.size(); ++i)
      EXPECT_EQ(Game_ToReal(game.Get(record, c.fields[i])), 10 + i) << c.function << " " << c.fields[i];
  }
  Empty();
  // With two of four coordinates given, the call still queues a record: x1 and y1 hold 1 and 2,
  // and the other two read undefined instead of raising an error.
  game.Call("vrs_Script_GizmoLine", {1, 2});
  const CLocal line = Record(gizmos, "gizmos", 0);
  EXPECT_TRUE(Game_IsUndefined(game.Get(line, "x2")));
  EXPECT_TRUE(Game_IsUndefined(game.Get(line, "y2")));
  EXPECT_EQ(Game_ToReal(game.Get(line, "y1")), 2);
}

TEST_F(DebugToolsTest, EveryGizmoObjectGetsARecordOfItsOwn) {
  // With two gizmo objects alive, one call must queue on both. Writing 50 into the second one's
  // record and still reading 1 from the first shows that they don't share one struct.
  const CLocal second = game.Call("instance_create_depth", {0, 0, 0, objDebugGizmos});
  game.Call("vrs_Script_GizmoCircle", {1, 2, 3, false, true});
  ASSERT_EQ(Count(gizmos, "permanentGizmos"), 1);
  ASSERT_EQ(Count(second, "permanentGizmos"), 1);
  game.Set(Record(second, "permanentGizmos", 0), "x", 50);
  EXPECT_EQ(Game_ToReal(game.Get(Record(gizmos, "permanentGizmos", 0), "x")), 1);
  game.Call("instance_destroy", {second});
  // Emptied while the instance still exists, then destroyed to leave no gizmo object at all. A new
  // one is made at the end, because TearDown writes to gizmos and SetUp insists on exactly one.
  Empty();
  game.Call("instance_destroy", {gizmos});
  EXPECT_TRUE(Game_IsUndefined(game.Call("vrs_Script_GizmoLine", {1, 2, 3, 4}))) << "no gizmo object: nothing";
  gizmos = game.Call("instance_create_depth", {0, 0, 0, objDebugGizmos});
}

// Two permanent records, then three of the frame: the pass starts from
// the defaults, the permanent colour carries into the frame's shapes, the
// state comes back as the getters read it, the frame queue empties; a
// second view's pass finds nothing; the next frame starts white again.
TEST_F(DebugToolsTest, APassAppliesPermanentThenFrameRecordsAndPutsTheStateBack) {
  // Each value differs from the default the pass starts with (16777215, 1, 0, 0 and -1), so a pass
  // that forgot to put one back would be caught by the getters below.
  game.Call("draw_set_colour", {255});
  game.Call("draw_set_alpha", {0.5});
  game.Call("draw_set_halign", {2});
  game.Call("draw_set_valign", {1});
  game.Call("draw_set_font", {0});
  // Alpha is read back instead of taken as 0.5: the restoring call is expected to carry what the
  // getter reports, narrowed to single precision.
  const double alpha = Game_ToReal(game.Call("draw_get_alpha"));
  // The fractions show how each field is converted. The colour 255.9 becomes 255, the halign 1.7
  // becomes 1 and the valign -0.5 becomes 0, so they are cut towards zero, not rounded or floored.
  // The rectangle's 1.5 is a coordinate and keeps its fraction.
  game.Call("vrs_Script_GizmoSetColor", {255.9, true});
  game.Call("vrs_Script_GizmoLine", {0, 0, 5, 5, true});
  game.Call("vrs_Script_GizmoRectangle", {1.5, 2, 3, 4, 1});
  game.Call("vrs_Script_GizmoSetHalign", {1.7});
  game.Call("vrs_Script_GizmoSetValign", {-0.5});
  const std::initializer_list<const char*> drawing = {"draw_set_color", "draw_set_alpha", "draw_set_halign",
                                                      "draw_set_valign", "draw_set_font",  "draw_line",
                                                      "draw_rectangle"};
  const std::vector<std::string> pass = Recorded(drawing, [&] { RunOn(gizmos, vrs_Object_objDebugGizmos_Draw_0); });
  const std::vector<std::string> defaults = {"draw_set_alpha(1) = undefined", "draw_set_color(16777215) = undefined",
                                             "draw_set_halign(0) = undefined", "draw_set_valign(0) = undefined",
                                             "draw_set_font(-1) = undefined"};
  // The whole sequence is compared, so order counts: five defaults, the permanent colour and line,
  // the frame's rectangle and two alignments, then the five saved values going back.
  std::vector<std::string> expected = defaults;
  for (const char* call : {"draw_set_color(255) = undefined", "draw_line(0, 0, 5, 5) = undefined",
                           "draw_rectangle(1.50, 2, 3, 4, 1) = undefined", "draw_set_halign(1) = undefined",
                           "draw_set_valign(0) = undefined", "draw_set_color(255) = undefined"})
    expected.push_back(call);
  expected.push_back("draw_set_alpha(" + Game_Text(Game_Real(static_cast<float>(alpha))) + ") = undefined");
  for (const char* call : {"draw_set_halign(2) = undefined", "draw_set_valign(1) = undefined", "draw_set_font(0) = undefined"})
    expected.push_back(call);
  EXPECT_EQ(pass, expected);
  EXPECT_EQ(Game_ToReal(game.Call("draw_get_colour")), 255);
  EXPECT_EQ(Game_ToReal(game.Call("draw_get_alpha")), alpha);
  EXPECT_EQ(Game_ToReal(game.Call("draw_get_halign")), 2);
  EXPECT_EQ(Game_ToReal(game.Call("draw_get_valign")), 1);
  EXPECT_EQ(Game_ToReal(game.Call("draw_get_font")), 0);
  EXPECT_EQ(Count(gizmos, "gizmos"), 0);
  EXPECT_EQ(Count(gizmos, "permanentGizmos"), 2);
  // The two permanent records are still queued here, yet the pass makes none of the listed calls,
  // not even the defaults: with the frame queue empty it does nothing.
  EXPECT_TRUE(Recorded(drawing, [&] { RunOn(gizmos, vrs_Object_objDebugGizmos_Draw_0); }).empty())
      << "the second view's pass: nothing queued for the frame";
  game.Call("vrs_Script_GizmoLine", {7, 7, 8, 8});
  const std::vector<std::string> next = Recorded(drawing, [&] { RunOn(gizmos, vrs_Object_objDebugGizmos_Draw_0); });
  // Guards the indexes below. Entries 0 to 4 are the defaults, 5 and 6 the permanent colour and
  // line, and 7 the line just queued.
  ASSERT_GE(next.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(next.begin(), next.begin() + 5), defaults);
  EXPECT_EQ(next[5], "draw_set_color(255) = undefined");
  EXPECT_EQ(next[7], "draw_line(7, 7, 8, 8) = undefined");
  game.Call("draw_set_colour", {16777215});
  game.Call("draw_set_alpha", {1});
  game.Call("draw_set_halign", {0});
  game.Call("draw_set_valign", {0});
}

// A run-time error is raised as a script exception: a field no number
// conversion takes stops the pass at its record with the conversion's
// report, and the records after it are not applied.
TEST_F(DebugToolsTest, AFieldThatIsNoNumberStopsThePassWithItsError) {
  // The bad record goes in first and the line second, so a pass that skipped the error and went on
  // would leave a draw_line in the log.
  game.Call("vrs_Script_GizmoSetColor", {Game_Undefined()});
  game.Call("vrs_Script_GizmoLine", {0, 0, 5, 5});
  std::string message;
  const std::vector<std::string> pass = Recorded({"draw_line"}, [&] {
    // Caught inside the recorded work, so that Recorded still reaches StopRecording and returns
    // its log.
    try {
      RunOn(gizmos, vrs_Object_objDebugGizmos_Draw_0);
    } catch (const QZVRSException& e) {
      message = e.Message();
    }
  });
  EXPECT_NE(message.find("REAL argument is undefined"), std::string::npos) << message;
  EXPECT_TRUE(pass.empty());
  // The exception cut the pass short, so the test sets these defaults itself and doesn't count on
  // the pass's own restoring.
  game.Call("draw_set_colour", {16777215});
  game.Call("draw_set_alpha", {1});
  game.Call("draw_set_halign", {0});
  game.Call("draw_set_valign", {0});
}

TEST_F(DebugToolsTest, AHiddenGizmoObjectDropsTheFrameQueueAtEveryStep) {
  game.Call("vrs_Script_GizmoLine", {0, 0, 1, 1, true});
  game.Call("vrs_Script_GizmoLine", {0, 0, 2, 2});
  // The same step is run twice, visible and then hidden, and only the second may drop the frame's
  // line. The permanent line has to survive both.
  RunOn(gizmos, vrs_Object_objDebugGizmos_Step_0);
  EXPECT_EQ(Count(gizmos, "gizmos"), 1) << "kept while visible";
  game.Set(gizmos, "visible", false);
  RunOn(gizmos, vrs_Object_objDebugGizmos_Step_0);
  game.Set(gizmos, "visible", true);
  EXPECT_EQ(Count(gizmos, "gizmos"), 0);
  EXPECT_EQ(Count(gizmos, "permanentGizmos"), 1);
}

// The GUI block: four black copies around the white one, the lines in
// call order, each ending in a line break; gone the frame after.
TEST_F(DebugToolsTest, DebugTextIsDrawnOutlinedAtTheTopLeftForOneFrame) {
  // Builds the five calls expected for one block. The black copies stand one pixel right, left,
  // below and above (2, 2), and the white one is last so that it lies on top of them.
  const auto copies = [](const std::string& text) {
    std::vector<std::string> calls;
    for (const char* at : {"3, 2", "1, 2", "2, 3", "2, 1"})
      calls.push_back(std::string("draw_text_color(") + at + ", " + text + ", 0, 0, 0, 0, 1) = undefined");
    calls.push_back("draw_text_color(2, 2, " + text + ", 16777215, 16777215, 16777215, 16777215, 1) = undefined");
    return calls;
  };
  // Picks the block's calls out of a whole frame by their position, since other text may be drawn
  // in it. The prefix with x 2 and no y takes in the copies below and above as well as the white
  // one.
  const auto block = [&](const std::vector<std::string>& calls) {
    std::vector<std::string> found;
    for (const std::string& call : calls)
      if (call.rfind("draw_text_color(3, 2, ", 0) == 0 || call.rfind("draw_text_color(1, 2, ", 0) == 0 ||
          call.rfind("draw_text_color(2, ", 0) == 0)
        found.push_back(call);
    return found;
  };
  game.Call("vrs_Script_ShowDebugText", {"a"});
  game.Call("vrs_Script_ShowDebugText", {5});
  EXPECT_EQ(block(Recorded({"draw_text_color"}, [&] { game.RunFrames(1); })), copies("a\n5\n"));
  // The frame after still makes the five calls, with an empty text: the lines are gone, but the
  // drawing itself is not skipped.
  EXPECT_EQ(block(Recorded({"draw_text_color"}, [&] { game.RunFrames(1); })), copies(""));
}

// Beside an instance: its parts joined with no separator, one line per
// call, bottom-left 5 pixels right of its box on its bottom edge, a black
// copy a pixel down and right first.
TEST_F(DebugToolsTest, InstanceTextStandsBesideTheBoxAndStacks) {
  const CLocal wall = game.Call("instance_create_depth", {100, 40, 0, objWall});
  game.Call("vrs_Script_ShowDebugTextOnInstance", {wall, "x", 10});
  game.Call("vrs_Script_ShowDebugTextOnInstance", {wall, "y"});
  const std::string right = Game_Text(game.Get(wall, "bbox_right")), bottom = Game_Text(game.Get(wall, "bbox_bottom"));
  // A wall at (100, 40) with a 16 x 16 mask has its box end at 115 and 55, so the white text
  // stands at (120, 55) and its black copy at (121, 56).
  const double x = Game_ToReal(game.Get(wall, "bbox_right")) + 5, y = Game_ToReal(game.Get(wall, "bbox_bottom"));
  const std::vector<std::string> calls = Recorded({"draw_text", "draw_set_colour"}, [&] { game.RunFrames(1); });
  std::vector<std::string> drawn;  // each draw of the lines with the colour set before it
  // Starts at 1 because each match is stored with the call before it. Only draw_text and
  // draw_set_colour are recorded, so that neighbour shows the colour in force for the draw.
  for (size_t i = 1; i < calls.size(); ++i)
    if (calls[i].find("x10") != std::string::npos) drawn.insert(drawn.end(), {calls[i - 1], calls[i]});
  EXPECT_EQ(drawn, (std::vector<std::string>{
                      "draw_set_colour(0) = undefined",
                      "draw_text(" + Game_Text(Game_Real(x + 1)) + ", " + Game_Text(Game_Real(y + 1)) + ", x10\ny\n) = undefined",
                      "draw_set_colour(16777215) = undefined",
                      "draw_text(" + Game_Text(Game_Real(x)) + ", " + Game_Text(Game_Real(y)) + ", x10\ny\n) = undefined"}))
      << "bbox_right " << right << ", bbox_bottom " << bottom;
  const CLocal display = game.Instances(objDebugTextDisplay).at(0);
  EXPECT_EQ(Game_ToReal(game.Call("ds_map_size", {game.Get(display, "instanceLines")})), 0) << "cleared after drawing";
  game.Call("instance_destroy", {wall});
  game.Call("vrs_Script_ShowDebugTextOnInstance", {wall, "gone"});
  EXPECT_EQ(Game_ToReal(game.Call("ds_map_size", {game.Get(display, "instanceLines")})), 0) << "no instance: nothing";
}

TEST_F(DebugToolsTest, WithoutADisplayTheTextCallsDoNothingAndCleanUpDropsTheMap) {
  const CLocal other = game.Call("instance_create_depth", {0, 0, 0, objDebugTextDisplay});
  const CLocal map = game.Get(other, "instanceLines");
  ASSERT_TRUE(Game_True(game.Call("ds_exists", {map, 1})));
  // The handler is run directly so that the field can be read while the instance still exists. It
  // must leave -1 there, since destroying the instance brings its Clean Up on again and the map is
  // already gone.
  RunOn(other, vrs_Object_objDebugTextDisplay_CleanUp_0);
  EXPECT_EQ(Game_ToReal(game.Get(other, "instanceLines")), -1);
  EXPECT_FALSE(Game_True(game.Call("ds_exists", {map, 1})));
  game.Call("instance_destroy", {other});

  // Deactivation hides the display from the script calls without destroying it. Once it is active
  // again its queues can be read, and finding them empty shows the text was dropped, not kept for
  // later.
  game.Call("instance_deactivate_object", {objDebugTextDisplay});
  const CLocal wall = game.Call("instance_create_depth", {0, 0, 0, objWall});
  game.Call("vrs_Script_ShowDebugText", {"hidden"});
  game.Call("vrs_Script_ShowDebugTextOnInstance", {wall, "hidden"});
  game.Call("instance_activate_object", {objDebugTextDisplay});
  const CLocal display = game.Instances(objDebugTextDisplay).at(0);
  EXPECT_EQ(Count(display, "lines"), 0);
  EXPECT_EQ(Game_ToReal(game.Call("ds_map_size", {game.Get(display, "instanceLines")})), 0);
  game.Call("instance_destroy", {wall});
}

// The points a pass drew in the shapes' plain vertices (draw_point and
// draw_point_colour), read from the device's draws: where each lit its pixel
// and in which colour (RGBA8 as the device keeps it).
struct CPoint {
  float x, y;
  uint32_t colour;
};
// Flushes before taking the start index, so that shapes batched earlier aren't counted as the
// pass's, and again after the pass, so that its own last shapes reach the device. The stride check
// keeps draws with another vertex layout away from the cast.
std::vector<CPoint> PointsDrawnBy(const std::function<void()>& pass) {
  CRecordingDevice& device = CGameHarness::Game().Device();
  GR_Batch_Flush();
  const size_t from = device.draws.size();
  pass();
  GR_Batch_Flush();
  std::vector<CPoint> points;
  for (size_t d = from; d < device.draws.size(); ++d) {
    const GPUDrawRecord& draw = device.draws[d];
    if (draw.topology != GPU_TOPOLOGY_POINTS || draw.stride != sizeof(GRPlainVertex)) continue;
    const auto* v = reinterpret_cast<const GRPlainVertex*>(draw.vertices.data());
    for (uint32_t i = 0; i < draw.count; ++i) points.push_back({v[i].x, v[i].y, v[i].colour});
  }
  return points;
}

// Made visible after its step, the visualizer outlines each box to one
// less than its right and bottom edges (a 16-pixel mask at 0 reads 0 to
// 15, outlined to 14) and marks each origin with a magenta pixel, whatever
// the colour before; it leaves white at alpha 1.
TEST_F(DebugToolsTest, TheVisualizerOutlinesBoxesAndMarksOrigins) {
  const CLocal visualizer = game.Instances(objDebugBboxVisualizer).at(0);
  RunOn(visualizer, vrs_Object_objDebugBboxVisualizer_Step_0);
  EXPECT_FALSE(Game_True(game.Get(visualizer, "visible")));
  const CLocal wall = game.Call("instance_create_depth", {0, 0, 0, objWall});
  ASSERT_EQ(Game_ToReal(game.Get(wall, "bbox_right")), 15) << "the 16 x 16 mask";
  ASSERT_EQ(Game_ToReal(game.Get(wall, "bbox_bottom")), 15);
  // Placed away from the wall so that its box and origin can't be mistaken for the wall's. Its box
  // is read from the instance, with 1 taken off right and bottom, so the test doesn't depend on
  // the crate's sprite size.
  const CLocal crate = game.Call("instance_create_depth", {40, 30, 0, objBigCrate});
  const std::string crateBox = "draw_rectangle(" + Game_Text(game.Get(crate, "bbox_left")) + ", " +
                               Game_Text(game.Get(crate, "bbox_top")) + ", " +
                               Game_Text(Game_Real(Game_ToReal(game.Get(crate, "bbox_right")) - 1)) + ", " +
                               Game_Text(Game_Real(Game_ToReal(game.Get(crate, "bbox_bottom")) - 1)) + ", 1) = undefined";
  game.Call("draw_set_colour", {255});
  game.Call("draw_set_alpha", {0.5});
  game.Set(visualizer, "visible", true);
  std::vector<CPoint> points;
  const std::vector<std::string> calls = Recorded({"draw_rectangle", "draw_set_alpha", "draw_set_colour"}, [&] {
    // The point reader is nested in the call recorder so that a single pass yields both the
    // rectangles and the marks.
    points = PointsDrawnBy([&] { RunOn(visualizer, vrs_Object_objDebugBboxVisualizer_Draw_73); });
  });
  game.Set(visualizer, "visible", false);
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0], "draw_set_alpha(1) = undefined");
  EXPECT_EQ(calls[1], "draw_set_colour(16777215) = undefined");
  int outlined = 0;
  for (size_t i = 2; i < calls.size(); ++i) outlined += calls[i] == "draw_rectangle(0, 0, 14, 14, 1) = undefined" || calls[i] == crateBox;
  EXPECT_EQ(outlined, 2) << crateBox << "\n" << testing::PrintToString(calls);
  const double instances = Game_ToReal(game.Call("instance_number", {-3}));
  // The two state calls at the front are taken off, and the rest must be one rectangle for each
  // instance. A further colour or alpha call during the pass would upset the count too.
  EXPECT_EQ(static_cast<double>(calls.size() - 2), instances) << "every instance outlined";
  EXPECT_EQ(static_cast<double>(points.size()), instances) << "and marked";
  constexpr uint32_t kMagenta = 0xFFFF00FFu;
  for (const CPoint& p : points) EXPECT_EQ(p.colour, kMagenta) << p.x << ", " << p.y;
  // The marks of the wall and the crate (and of the debug objects at 0, 0)
  // at their origins: the shapes draw a position one whole pixel on, as the
  // outlines' far corners.
  for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, std::pair{40.0f, 30.0f}}) {
    // The copies x = x and y = y are there because lambdas could not capture structured bindings
    // by name before C++20.
    const auto at = [&, x = x, y = y](const CPoint& p) {
      return p.x == x + GR_PRIMITIVE_OFFSET && p.y == y + GR_PRIMITIVE_OFFSET && p.colour == kMagenta;
    };
    EXPECT_TRUE(std::any_of(points.begin(), points.end(), at)) << x << ", " << y;
  }
  EXPECT_EQ(Game_ToReal(game.Call("draw_get_colour")), 16777215);
  EXPECT_EQ(Game_ToReal(game.Call("draw_get_alpha")), 1);
  game.Call("instance_destroy", {wall});
  game.Call("instance_destroy", {crate});
}

// The hot keys, over whole frames.
class DebugKeysTest : public DebugToolsTest {
 protected:
  // A key tapped before the process's first frame is not seen by that
  // frame's step: a frame runs first.
  void SetUp() override {
    DebugToolsTest::SetUp();
    game.RunFrames(1);
  }
  // Looks the run up afresh at each call instead of keeping it, so a run must exist when it is
  // used.
  CLocal Run() { return game.Instances(objRun).at(0); }
  bool Has(const char* effect) { return Game_True(game.CallMethod(Run(), "HasSideEffect", {game.Global(effect)})); }
  // The frame's GUI block of debug text (its white copy).
  std::string DebugText() {
    // Runs a frame itself, so a key tapped just before takes effect in the text returned. "(none)"
    // means no block was drawn, while an empty string means a block without lines. The 22 is the
    // length of the prefix matched below, and the text ends where the first colour argument
    // begins.
    std::string text = "(none)";
    for (const std::string& call : Recorded({"draw_text_color"}, [&] { game.RunFrames(1); }))
      if (call.rfind("draw_text_color(2, 2, ", 0) == 0) text = call.substr(22, call.find(", 16777215") - 22);
    return text;
  }
};

TEST_F(DebugKeysTest, TheObjectBringsTheOtherDebugObjectsInItsOrder) {
  ASSERT_EQ(game.Instances(obj_debug).size(), 1u);
  for (int32_t object : {obj_tesslet, objDebugTextDisplay, objDebugBboxVisualizer})
    EXPECT_EQ(game.Instances(object).size(), 1u) << "made at the game's start: " << object;
  // Runs Create a second time on the living object to log what it makes, which leaves a second set
  // of debug objects beside the first.
  const std::vector<std::string> calls =
      Recorded({"instance_create_depth"}, [&] { RunOn(game.Instances(obj_debug)[0], vrs_Object_obj_debug_Create_0); });
  const std::vector<CGameMade> made = Game_Made(calls);
  EXPECT_EQ(made, (std::vector<CGameMade>{{obj_tesslet, 0, 0}, {objDebugTextDisplay, 0, 0}, {objDebugGizmos, 0, 0},
                                          {objDebugBboxVisualizer, 0, 0}}));
  // The name instance_create_depth is 21 characters long, so finding the zeros at 21 means they
  // are its first three arguments: x, y and depth.
  for (const std::string& call : calls) EXPECT_EQ(call.find("(0, 0, 0, "), 21u) << "depth 0: " << call;
  for (const char* place : {"x", "y", "depth"})
    EXPECT_EQ(Game_ToReal(game.Get(game.Instances(obj_tesslet)[0], place)), 0) << "the hot-reload controller's " << place;
  // Only the second set is destroyed, by id. The next test's SetUp would fail on two gizmo
  // objects.
  for (const CGameMade& m : made) game.Call("instance_destroy", {m.id});
}

TEST_F(DebugKeysTest, KeysOneToSixSwitchTheirSideEffects) {
  StartRun(1);
  // The order is that of the keys: index 2 is key 3, sent as code 51, the character's own code.
  const char* effects[] = {"SE_BlackAndWhite", "SE_NearSight", "SE_TunnelVision",
                           "SE_BlindSpot",     "SE_MouseSight", "SE_Invisibility"};
  for (int key = 0; key < 6; ++key) {
    game.TapKey(49 + key);
    game.RunFrames(1);
    // Checks all six effects, not just the key's own, so a key that also switched a neighbour
    // fails. Earlier keys were tapped twice and must be off again by now.
    for (int e = 0; e < 6; ++e) EXPECT_EQ(Has(effects[e]), e == key) << "key " << key + 1 << ", " << effects[e];
    game.TapKey(49 + key);
    game.RunFrames(1);
    EXPECT_FALSE(Has(effects[key])) << "key " << key + 1 << " again";
  }
}

TEST_F(DebugKeysTest, AnEffectIsListedWhileItIsOnAndAHeldKeyActsOnce) {
  StartRun(1);
  EXPECT_EQ(DebugText(), "");
  game.TapKey(49);
  EXPECT_EQ(DebugText(), "Color Blindness\n");
  // Read again without a tap: the text lasts one frame, so seeing it twice means the effect queues
  // its line anew at each step.
  EXPECT_EQ(DebugText(), "Color Blindness\n");
  game.TapKey(49);
  EXPECT_EQ(DebugText(), "");
  game.HoldKey(50);
  // Two frames on purpose: if a held key acted in both, the effect would go on and off again and
  // the check below would find it off.
  game.RunFrames(2);
  game.ReleaseKey(50);
  EXPECT_TRUE(Has("SE_NearSight")) << "switched once in two held frames";
}

TEST_F(DebugKeysTest, MFlipsTheMasterGain) {
  // Gain before and after. Only full gain goes to 0; the partly lowered 0.3 goes up to 1, as
  // silence does.
  const double cases[][2] = {{0.3, 1}, {1, 0}, {0, 1}};
  for (const auto& c : cases) {
    game.Call("audio_master_gain", {c[0]});
    game.TapKey(77);
    game.RunFrames(1);
    EXPECT_EQ(Game_ToReal(game.Call("audio_get_master_gain", {0})), c[1]) << c[0];
  }
  game.Call("audio_master_gain", {1});
}

TEST_F(DebugKeysTest, GAddsOneOfEachIngredientAndAfterRItGoesToTheNewRecipe) {
  StartRun(1);
  const CLocal types = game.Global("allIngredientTypes");
  const int32_t count = Game_Length(types);
  ASSERT_GT(count, 0);
  const auto counts = [&](const CLocal& recipe) {
    std::vector<double> n;
    for (int32_t i = 0; i < count; ++i) n.push_back(Game_ToReal(game.CallMethod(recipe, "GetNumIngredients", {Game_Item(types, i)})));
    return n;
  };
  game.TapKey(71);
  game.RunFrames(1);
  EXPECT_EQ(counts(game.Get(Run(), "recipe")), std::vector<double>(count, 1));

  // The recipe the next level gets, from the same draws.
  game.Set(Run(), "level", 2);
  // Works out the recipe R will produce: with the level at 2 and seed 11, the generator makes the
  // same draws as it will in the step. The level then goes back to 1 and the seed is set again,
  // because generating has used up draws. G adds 1 to each count on top.
  game.Seed(11);
  std::vector<double> expected = counts(game.Call("vrs_Script_GenerateRecipe"));
  for (double& n : expected) n += 1;
  game.Set(Run(), "level", 1);
  const CLocal before = game.Get(Run(), "recipe");
  game.Seed(11);
  // Both keys fall in the same step, and R must act first. If G came first, the old recipe would
  // hold 2 of each and the new one would lack its extra 1.
  game.TapKey(82);
  game.TapKey(71);
  game.RunFrames(1);
  EXPECT_EQ(Game_ToReal(game.Get(Run(), "level")), 2);
  EXPECT_EQ(counts(game.Get(Run(), "recipe")), expected);
  EXPECT_EQ(counts(before), std::vector<double>(count, 1)) << "the old recipe untouched";
  EXPECT_EQ(Game_ToReal(game.Global("room")), rmLevel);
}

// No run (the menus): R and G do nothing, where they used to raise a
// missing-instance error; the overlay is switched on at every step.
TEST_F(DebugKeysTest, WithoutARunTheRunKeysDoNothingAndTheOverlayStaysOn) {
  game.EnterBareRoom(rmMainMenu);
  game.Call("instance_destroy", {objRun});
  // Switched off and checked first, so the flag found set after the frame can only have come from
  // that frame.
  game.Call("show_debug_overlay", {false});
  ASSERT_FALSE(g_DebugOverlayFlags & DEBUG_OVERLAY_FPS);
  game.ClearOutput();
  // R, G and 1 by their character codes. The output was cleared just before, so an error text
  // found in it belongs to this frame.
  for (int32_t key : {82, 71, 49}) game.TapKey(key);
  game.RunFrames(1);
  EXPECT_EQ(game.Output().find("Unable to find"), std::string::npos) << game.Output();
  EXPECT_EQ(Game_ToReal(game.Global("room")), rmMainMenu);
  EXPECT_TRUE(game.Instances(objRun).empty());
  EXPECT_TRUE(g_DebugOverlayFlags & DEBUG_OVERLAY_FPS);
  game.Call("show_debug_overlay", {false});
  game.RunFrames(1);
  EXPECT_TRUE(g_DebugOverlayFlags & DEBUG_OVERLAY_FPS) << "again the next step";
}

}  // namespace
