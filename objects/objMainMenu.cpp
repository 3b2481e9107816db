// objMainMenu: the title screen. It asks once per visit whether to log in
// to the online leaderboards, starts the login on Y, and leads on with
// SPACE to the intro and, once logged in, TAB to the leaderboards. N also
// gives up a login that is still running, so a login that never
// completes cannot lock the player out of the game.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"
#include "scripts/Game_Screens.h"

QZ_INHERITED_EVENT(vrs_Object_objMainMenu_PreCreate_0)
QZ_EVENT(vrs_Object_objMainMenu_Create_0);
QZ_EVENT(vrs_Object_objMainMenu_Step_0);
QZ_EVENT(vrs_Object_objMainMenu_Draw_64);
QZ_SCRIPT(vrs_Script_CanStart_vrs_Object_objMainMenu_Create_0);
QZ_FUNCTION(fn_InitQj53, "vrs_Script_InitQj53");
QZ_VARIABLE(var_STATE_ASKING, "STATE_ASKING");
QZ_VARIABLE(var_STATE_AUTHENTICATING, "STATE_AUTHENTICATING");
QZ_VARIABLE(var_STATE_AUTHENTICATED, "STATE_AUTHENTICATED");
QZ_VARIABLE(var_STATE_DONT_WANT_TO_AUTH, "STATE_DONT_WANT_TO_AUTH");
QZ_VARIABLE(var_state, "state");
QZ_VARIABLE(var_CanStart, "CanStart");

namespace {

constexpr int kKeyTab = 9, kKeySpace = 32, kKeyN = 78, kKeyY = 89;
constexpr double kWhite = 16777215, kGrey = 8421504, kPromptBlue = 15915457;
constexpr double kCentre = 1, kMiddle = 1;  // fa_center, fa_middle
// The counts' font starts its ink 2 pixels left of the pen and ends its box
// with 3 pixels of spacing, so its ink stands 3 pixels left of the centre
// the box is given: the credit line is centred that much further right.
constexpr double kCountInkLead = 3;

bool InState(CGameFrame& g, const VariableNameRecord& state) { return Game_Equal(g.Get(var_state), g.Get(state)); }
bool Pressed(CGameFrame& g, int key) { return g.Test(fn_keyboard_check_pressed, key); }

const char* Prompt(CGameFrame& g) {
  if (InState(g, var_STATE_ASKING)) return "This game has online leaderboards.\nAuthenticate on QJ53?\n[Y] / [N]";
  if (InState(g, var_STATE_AUTHENTICATING)) return "Authenticating...\nPlease check your internet browser.";
  if (InState(g, var_STATE_AUTHENTICATED)) return "Press SPACE to play.\n\nPress TAB to view the leaderboards.";
  if (InState(g, var_STATE_DONT_WANT_TO_AUTH)) return "Press SPACE to play.";
  return "";
}

}  // namespace

void vrs_Object_objMainMenu_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objMainMenu_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  double counter = 0;
  for (const VariableNameRecord* state :
       {&var_STATE_ASKING, &var_STATE_AUTHENTICATING, &var_STATE_AUTHENTICATED, &var_STATE_DONT_WANT_TO_AUTH})
    g.Set(*state, counter++);
  g.Line(8);
  g.Set(var_state, g.Get(var_STATE_ASKING));
  if (g.Test(fn_instance_exists, objQj53)) g.Set(var_state, g.Get(var_STATE_AUTHENTICATING));
  g.Line(11);
  g.Set(var_CanStart, g.Method(vrs_Script_CanStart_vrs_Object_objMainMenu_Create_0, g.Self()));
}

// CanStart(): the question has been answered, by a completed login or a no.
RValue* vrs_Script_CanStart_vrs_Object_objMainMenu_Create_0(QZObjectBase* self, QZObjectBase* other, RValue* result,
                                                            int argc, RValue** args) {
  CGameFrame g("vrs_Script_CanStart_vrs_Object_objMainMenu_Create_0", self, other, result, argc, args);
  g.Line(12);
  return g.Return(Game_Bool(InState(g, var_STATE_AUTHENTICATED) || InState(g, var_STATE_DONT_WANT_TO_AUTH)));
}

// Each block sees the state the blocks before it left.
void vrs_Object_objMainMenu_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objMainMenu_Step_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  if (Game_True(g.CallMethod(g.Get(var_CanStart))) && Pressed(g, kKeySpace)) {
    Game_PlayConfirmSound(g);
    g.Call(fn_room_goto, rmIntro);
  }
  g.Line(8);
  if (InState(g, var_STATE_ASKING)) {
    if (Pressed(g, kKeyY)) {
      g.Call(fn_InitQj53);
      g.Set(var_state, g.Get(var_STATE_AUTHENTICATING));
      // A login that could not start leaves no controller: nothing to wait for.
      if (!g.Test(fn_instance_exists, objQj53)) g.Set(var_state, g.Get(var_STATE_DONT_WANT_TO_AUTH));
      Game_PlayConfirmSound(g);
    } else if (Pressed(g, kKeyN)) {
      g.Set(var_state, g.Get(var_STATE_DONT_WANT_TO_AUTH));
      Game_PlayConfirmSound(g);
    }
  } else if (InState(g, var_STATE_AUTHENTICATING) && Pressed(g, kKeyN)) {
    // Giving up a login that may never complete.
    g.Set(var_state, g.Get(var_STATE_DONT_WANT_TO_AUTH));
    Game_PlayConfirmSound(g);
  }
  g.Line(18);
  if (InState(g, var_STATE_AUTHENTICATING) && Game_LeaderboardsAvailable(g))
    g.Set(var_state, g.Get(var_STATE_AUTHENTICATED));
  g.Line(22);
  if (InState(g, var_STATE_AUTHENTICATED) && Pressed(g, kKeyTab)) {
    g.Call(fn_room_goto, rmLeaderboards);
    Game_PlayConfirmSound(g);
  }
}

void vrs_Object_objMainMenu_Draw_64(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objMainMenu_Draw_64", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  const double w = g.Real(fn_display_get_gui_width);
  g.Line(4);
  g.Call(fn_draw_sprite, sprMenuArt, 0, 0, 0);
  g.Call(fn_draw_set_alpha, 1);
  g.Call(fn_draw_set_colour, kWhite);
  g.Call(fn_draw_set_halign, kCentre);
  g.Call(fn_draw_set_valign, kMiddle);
  g.Line(10);
  g.Call(fn_draw_set_font, fntCount);
  g.Call(fn_draw_set_colour, kGrey);
  g.Call(fn_draw_text, g.Real(fn_round, w / 2) + kCountInkLead, 86, "a game by VELMORA CREW");
  g.Line(14);
  g.Call(fn_draw_set_colour, kPromptBlue);
  g.Call(fn_draw_set_font, fntPrompt);
  g.Line(16);
  g.Call(fn_draw_text_transformed, g.Real(fn_round, w / 2), 110, Prompt(g), 0.5, 0.5, 0);
  g.Line(30);
  g.Call(fn_draw_set_colour, kWhite);
}
