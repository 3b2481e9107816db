// objIntro: the story before a run, four pages of a picture and a text
// typed out one character a step with a typing sound. SPACE completes a
// page, or turns a complete one; after the last page a run starts.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"
#include "scripts/Game_Screens.h"

// Keeps the story as two parallel arrays, an index into both, and the part of the current text
// typed so far. Step alone moves the index and the typed part on, and Draw_64 shows whatever they
// hold. Both go through Page first, so once the last page is passed they stop after their parent's
// event and no second run is started.
QZ_INHERITED_EVENT(vrs_Object_objIntro_PreCreate_0)
QZ_EVENT(vrs_Object_objIntro_Create_0);
QZ_EVENT(vrs_Object_objIntro_Step_0);
QZ_INHERITED_EVENT(vrs_Object_objIntro_Draw_0)
QZ_EVENT(vrs_Object_objIntro_Draw_64);
QZ_FUNCTION(fn_string_copy, "string_copy");
QZ_VARIABLE(var_images, "images");
QZ_VARIABLE(var_texts, "texts");
QZ_VARIABLE(var_animatedText, "animatedText");
QZ_VARIABLE(var_index, "index");

namespace {

constexpr int kKeySpace = 32;
constexpr double kWhite = 16777215, kTextScale = 0.4, kTextTop = 110;

// The current page, or -1 once the pages are over.
int32_t Page(CGameFrame& g) {
  const double index = Game_ToReal(g.Get(var_index));
  // Only the length of texts is checked, so images needs an entry for each text. With four pages,
  // index 3 is the last valid one and 4 gives -1.
  return index >= 0 && index < g.Real(fn_array_length, g.Get(var_texts)) ? Game_ToInt(g.Get(var_index)) : -1;
}

}  // namespace

void vrs_Object_objIntro_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objIntro_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_images, g.Array(sprIntro1, sprIntro2, sprIntro3, sprIntro4));
  g.Set(var_texts, g.Array("I was told to go get some\ningredients from the storage room... ",
                           "... but my curiosity got the better\nof me, and I got careless.",
                           "I was splattered with something\nlabelled as \"Quillory Vernalis\".",
                           "I need to make an antidote before I turn into broccoli!\n"
                           "I just need to find the ingredients first."));
  g.Line(10);
  g.Set(var_animatedText, "");
  g.Set(var_index, 0);
}

void vrs_Object_objIntro_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objIntro_Step_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  const int32_t page = Page(g);
  if (page < 0) return;
  g.Line(4);
  CLocal text = Game_Item(g.Get(var_texts), page);
  const double typed = g.Real(fn_string_length, g.Get(var_animatedText));
  if (typed < g.Real(fn_string_length, text)) {
    // Positions in string_copy count from 1. The prefix is copied afresh from the full text, so
    // with 4 characters typed this yields the first 5; a line break counts as one.
    g.Set(var_animatedText, g.Call(fn_string_copy, text, 1, typed + 1));
    // Sounds at typed counts 1, 6, 11 and so on, that is, with the 2nd, 7th and 12th character.
    if (static_cast<int64_t>(typed) % 5 == 1)
      g.Call(fn_SoundPlay, sndType, 0.4, g.Call(fn_random_range, 0.95, 1.05));
  }
  g.Line(12);
  if (!g.Test(fn_keyboard_check_pressed, kKeySpace)) return;
  // The length is read again after typing, so SPACE in the very step that types the last character
  // already turns the page. Comparing lengths is enough, as the typed part is always a prefix of
  // this text.
  if (g.Real(fn_string_length, g.Get(var_animatedText)) == g.Real(fn_string_length, text)) {
    g.Set(var_index, page + 1);
    // Must be cleared along with the index change; otherwise the next page would start typing at
    // the old page's length.
    g.Set(var_animatedText, "");
    if (page + 1 >= g.Real(fn_array_length, g.Get(var_texts))) {
      g.Line(18);
      g.Call(fn_StartNewRun);
      Game_PlayConfirmSound(g);
    }
  } else {
    g.Line(22);
    // The lengths now match, so the next press of SPACE turns the page.
    g.Set(var_animatedText, text);
  }
}

void vrs_Object_objIntro_Draw_64(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objIntro_Draw_64", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  // Draw settings are global and keep what was last set, so each one used below is set here. The
  // font must also be in place before string_width measures with it.
  g.Call(fn_draw_set_colour, kWhite);
  g.Call(fn_draw_set_alpha, 1);
  g.Call(fn_draw_set_font, fntIntro);
  g.Call(fn_draw_set_halign, 0);
  g.Call(fn_draw_set_valign, 0);
  const int32_t page = Page(g);
  if (page < 0) return;
  g.Line(10);
  g.Call(fn_draw_sprite, Game_Item(g.Get(var_images), page), 0, 0, 0);
  // The left edge that centres the whole page, so typing grows rightwards.
  const double w = g.Real(fn_display_get_gui_width);
  // The width is measured unscaled, hence the factor: on a GUI 320 wide, a text 500 wide starts at
  // 160 - 250 * 0.4 = 60.
  const double x = g.Real(fn_round, w / 2 - g.Real(fn_string_width, Game_Item(g.Get(var_texts), page)) / 2 * kTextScale);
  g.Line(14);
  g.Call(fn_draw_text_transformed, x, kTextTop, g.Get(var_animatedText), kTextScale, kTextScale, 0);
}
