// objGameOver: the screen of a lost run. It sends the run's score when
// the player is logged in, opens under a black overlay whose hole grows
// until the scale reaches 10, writes the run's result line by line, and
// from step 500 (or a skip after step 60) takes the keys: SPACE or ENTER
// to try again, ESC to quit, TAB to the leaderboards when available.
#include <string>

#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"
#include "scripts/Game_Screens.h"

// Runs the screen on two counters that Create sets to 0 and Step alone advances: a timer in steps
// and the scale of the overlay's hole. The two draw events only read them, the timer choosing
// which text is shown and the scale deciding whether the overlay is still drawn. Skipping moves
// the timer but not the scale, so text and overlay run independently. The overlay made in Create
// lives until CleanUp frees it.
QZ_INHERITED_EVENT(vrs_Object_objGameOver_PreCreate_0)
QZ_EVENT(vrs_Object_objGameOver_Create_0);
QZ_EVENT(vrs_Object_objGameOver_Step_0);
QZ_EVENT(vrs_Object_objGameOver_Draw_64);
QZ_EVENT(vrs_Object_objGameOver_Draw_75);
QZ_EVENT(vrs_Object_objGameOver_CleanUp_0);
QZ_SCRIPT(vrs_Script_anon_vrs_Object_objGameOver_Create_0_83114_vrs_Object_objGameOver_Create_0);
QZ_FUNCTION(fn_QjSubmitScore, "vrs_Script_QjSubmitScore");
QZ_FUNCTION(fn_game_end, "game_end");

namespace {

constexpr int kKeyTab = 9, kKeyEnter = 13, kKeyEsc = 27, kKeySpace = 32;
// The first two are compared with the timer, in steps; the third with the scale.
constexpr double kReady = 500, kSkipAfter = 60, kOverlayUntil = 10;
constexpr double kText = 15987199, kOutline = 6827068;
// Two separate alignment scales share these numbers: 0 and 2 are vertical, 1 and 2 horizontal, so
// kBottom and kRight are equal but not interchangeable.
constexpr double kTop = 0, kBottom = 2, kCentre = 1, kRight = 2;

bool Pressed(CGameFrame& g, int key) { return g.Test(fn_keyboard_check_pressed, key); }

// The result, one more piece at each of the thresholds.
std::string Result(CGameFrame& g, double timer) {
  std::string text = "GAME OVER!";
  const double level = Game_ToReal(g.ObjectGet(objRun, var_level));
  // The current level was not cleared, hence level - 1. At level 2 this reads "1 level", at level
  // 1 "0 levels". The test is strict, so the piece first shows at step 151.
  if (timer > 150)
    text += "\n\nAfter clearing " + Game_Text(g.Call(fn_string, level - 1)) + " level" + (level == 2 ? "" : "s");
  if (timer > 230) text += "\nand collecting " + Game_Text(g.Call(fn_string, g.Get(var_score))) + " score";
  if (timer > 360) text += "\n\nthe curse has turned\nyou into a broccoli.";
  return text;
}

}  // namespace

void vrs_Object_objGameOver_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objGameOver_Create_0", self, other);
  g.Line(1);
  // The score is read and sent once, here; later events submit nothing.
  if (Game_LeaderboardsAvailable(g))
    g.Call(fn_QjSubmitScore, g.Get(var_score),
           g.Method(vrs_Script_anon_vrs_Object_objGameOver_Create_0_83114_vrs_Object_objGameOver_Create_0, g.Self()));
  g.Line(4);
  Game_CreateOverlay(g);
  g.Set(var_scale, 0);
  g.Call(fn_SoundPlay, sndGameOver, 1, 0.7, 0.4, false);
  g.Set(var_timer, 0);
}

// The upload's answer changes nothing here.
RValue* vrs_Script_anon_vrs_Object_objGameOver_Create_0_83114_vrs_Object_objGameOver_Create_0(
    QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_anon_vrs_Object_objGameOver_Create_0_83114_vrs_Object_objGameOver_Create_0", self, other,
               result, argc, args);
  return g.Return();
}

void vrs_Object_objGameOver_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objGameOver_Step_0", self, other);
  g.Line(1);
  g.Set(var_timer, Game_ToReal(g.Get(var_timer)) + 1);
  // Each step closes 0.75% of the gap to 11: 0, 0.0825, about 0.164 and so on. The target lies
  // above kOverlayUntil because the approach keeps slowing; aiming at 10 itself would leave the
  // overlay up far longer. The scale passes 10 after about 319 steps.
  g.Set(var_scale, g.Call(fn_lerp, g.Get(var_scale), 11, 0.0075));
  const double timer = Game_ToReal(g.Get(var_timer));
  if (timer >= kReady) {
    g.Line(5);
    if (Pressed(g, kKeyEsc)) g.Call(fn_game_end);
    if (Pressed(g, kKeySpace) || Pressed(g, kKeyEnter)) {
      g.Line(8);
      // Silencing comes before the confirm sound, which would otherwise be cut off with the rest.
      g.Call(fn_audio_stop_all);
      Game_PlayConfirmSound(g);
      g.Call(fn_StartNewRun);
    }
    // The same availability test guards the prompt in Draw_64, so TAB does nothing while its line
    // is not offered.
    if (Pressed(g, kKeyTab) && Game_LeaderboardsAvailable(g)) g.Call(fn_room_goto, rmLeaderboards);
  } else if (timer > kSkipAfter &&
             (Pressed(g, kKeyEsc) || Pressed(g, kKeySpace) || Pressed(g, kKeyEnter) || Pressed(g, kKeyTab))) {
    g.Line(16);
    // This sits in the else branch, so the key that skips cannot also quit or restart: the keys
    // act from the next step, when the timer is 501. All the result's thresholds are below 500, so
    // the whole text appears at once.
    g.Set(var_timer, kReady);
  }
}

void vrs_Object_objGameOver_Draw_64(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objGameOver_Draw_64", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  const double w = g.Real(fn_display_get_gui_width), h = g.Real(fn_display_get_gui_height);
  g.Line(4);
  g.Call(fn_draw_set_alpha, 1);
  g.Call(fn_draw_set_font, fntSmall);
  g.Call(fn_draw_set_valign, kTop);
  g.Call(fn_draw_set_halign, kRight);
  const double timer = Game_ToReal(g.Get(var_timer));
  g.Line(10);
  g.Call(fn_DrawTextOutline, g.Real(fn_round, w / 1.08), g.Real(fn_round, h / 16), Result(g, timer).c_str(), kText,
         kOutline, 1);
  // Step takes the keys at exactly 500, but the prompt waits for 501.
  if (timer <= kReady) return;
  g.Line(20);
  g.Call(fn_draw_set_valign, kBottom);
  g.Call(fn_draw_set_halign, kCentre);
  std::string prompt = "Press SPACE to try again.\nPress ESC to quit.";
  // The text is aligned to its bottom, so the extra first line grows the block upwards and leaves
  // the other two in place.
  if (Game_LeaderboardsAvailable(g)) prompt = "Press TAB to view the leaderboards.\n" + prompt;
  g.Call(fn_DrawTextOutline, g.Real(fn_round, w / 2), g.Real(fn_round, h / 1.05), prompt.c_str(), kText, kOutline, 1);
}

// The overlay covers the screen's text until its hole is large enough.
void vrs_Object_objGameOver_Draw_75(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objGameOver_Draw_75", self, other);
  g.Line(1);
  // After a skip at step 61 the scale is only about 4, so the overlay goes on being drawn while
  // the keys already work.
  if (Game_ToReal(g.Get(var_scale)) < kOverlayUntil) Game_DrawHoleOverlay(g, 96, 60, Game_ToReal(g.Get(var_scale)));
}

void vrs_Object_objGameOver_CleanUp_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objGameOver_CleanUp_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  // Pairs with Game_CreateOverlay in Create; Clean Up runs both when the instance is destroyed and
  // when its room ends.
  Game_FreeOverlay(g);
}
