// The interaction dialogs on the scripted back end: what each asks and how
// its answer becomes the result, the asynchronous ones, the file dialogs
// with their filters, default extension, allow lists and working folder,
// the error and show builtins, and the highscore table's drawing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "Common/EvalCalls.h"
#include "Common/RunnerState.h"
#include "Common/ScopedTerminal.h"
#include "Files/Code/Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Debug/Debug_Output.h"
#include "Files/Event/Event_Dispatch.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Files/Networking/InputQuery.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/IO/IO_File.h"
#include "Files/Networking/Debug_Link.h"
#include "Files/Run/Run_ScoreTable.h"
#include "Files/Run/Run_State.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Input/InputFixture.h"
#include "Input/RecordingGraphics.h"
#include "Files/Variable/Variable_BuiltIn_Names.h"
#include "Linux/Linux_Dialog.h"
#include "Linux/Linux_InputDialogs.h"
#include "Linux/Linux_Paths.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// Keeps the messages it is asked to show.
struct CMessageDialog : ILinuxDialog {
  std::vector<std::string> messages;
  // Answers true just for an error that cannot be continued from, and keeps nothing.
  bool ShowError(const char*, bool canContinue) override { return !canContinue; }
  void ShowMessage(const char*, const char* text) override { messages.push_back(text); }
};

// Changes the working folder while it answers, as a file dialog may.
struct CWanderingDialogs : CScriptedDialogs {
  CInputDialogAnswer Ask(const CInputDialogRequest& request) override {
    // The move gives the tests something to detect: a builtin that did not restore the folder
    // would leave the process in the root. The result goes into a variable because some C
    // libraries warn when it is dropped.
    [[maybe_unused]] int ignored = chdir("/");
    return CScriptedDialogs::Ask(request);
  }
};

// Makes the answer of a user who accepts the dialog with this text. A cancelled one is made by
// clearing confirmed afterwards.
CInputDialogAnswer Confirmed(const std::string& text) {
  CInputDialogAnswer a;
  a.confirmed = true;
  a.text = text;
  return a;
}

class DialogsTest : public InputTest {
 protected:
  // The game is started first, with one instance whose events the tests can hook. Then both dialog
  // back ends are swapped for the fixture's own, and the former ones are kept for TearDown.
  void SetUp() override {
    InputTest::SetUp();
    Start(GameJson_Instance(kObjStep, kFirstId));
    m_previousDialogs = InputDialogs_Set(&m_dialogs);
    m_previousMessages = LinuxDialog_Set(&m_messages);
  }
  // The former back ends go back first, since the installed ones are members that die with the
  // fixture. Dialogs a test left waiting are dropped before the base class takes the game down.
  void TearDown() override {
    InputDialogs_Set(m_previousDialogs);
    LinuxDialog_Set(m_previousMessages);
    DialogAsync_Reset();
    Http_FreeAllRequests();
    InputTest::TearDown();
  }
  // A key held in the step, to see a dialog clear it.
  static void HoldKey() {
    IO_OnKeyDown('H', 0, false);
    IO_UpdateStep();
  }

  CWanderingDialogs m_dialogs;
  CMessageDialog m_messages;
  IInputDialogs* m_previousDialogs = nullptr;
  ILinuxDialog* m_previousMessages = nullptr;
};

TEST_F(DialogsTest, GetIntegerReadsTheAnswerAsANumber) {
  const struct {
    bool confirmed;
    const char* typed;
    const char* result;
  } kCases[] = {{true, "abc", "0"}, {true, "42.5", "42.50"}, {true, " 7x", "7"}, {false, "", "undefined"}};
  // Text without a leading number counts as 0, and whatever follows a number is ignored, so \"
  // 7x\" gives 7. A real with a fraction is printed with two decimals, hence 42.50. Cancelling
  // gives undefined, not 0.
  for (const auto& c : kCases) {
    HoldKey();
    CInputDialogAnswer answer = Confirmed(c.typed);
    answer.confirmed = c.confirmed;
    m_dialogs.Script(answer);
    EXPECT_EQ(Eval_Text("get_integer(\"Age?\", 12)"), c.result) << c.typed;
    EXPECT_FALSE(IO_KeyDown('H')) << "the input is cleared after the dialog";
  }
  // The last request stands for all four, since they ask the same. It is read before the next
  // dialog adds another request to the list. The default 12 was given as a number and must arrive
  // as text.
  const CInputDialogRequest& asked = m_dialogs.m_asked.back();
  EXPECT_EQ(asked.kind, INPUT_DIALOG_TEXT);
  EXPECT_EQ(asked.caption, Interaction_GetCaption());
  EXPECT_EQ(asked.text, "Age?");
  EXPECT_EQ(asked.defaultText, "12");
  // The four scripted answers are used up by now, and a request without one counts as cancelled.
  // Here that gives an empty string, where get_integer gives undefined.
  EXPECT_EQ(Eval_Text("get_string(\"Name?\", \"ann\")"), "") << "cancelled: an empty string";
  m_dialogs.Script(Confirmed("bob"));
  EXPECT_EQ(Eval_Text("get_string(\"Name?\", \"ann\")"), "bob");
}

TEST_F(DialogsTest, MessagesAndQuestionsShowTheValueAsText) {
  Eval_Text("show_message(12)");
  m_dialogs.Script(Confirmed(""));
  EXPECT_EQ(Eval_Text("show_question(\"Sure?\")"), "1");
  EXPECT_EQ(Eval_Text("show_question(\"Really?\")"), "0") << "no answer: No";
  // Messages go to the message back end and questions to the scripted dialogs, so each list is
  // counted from its own start.
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0], "12");
  EXPECT_EQ(m_dialogs.m_asked[0].kind, INPUT_DIALOG_QUESTION);
  EXPECT_EQ(m_dialogs.m_asked[0].text, "Sure?");
  {
    ScopedSwitch<bool> older(g_DataVersion2, false);
    // After the C++ and the script escapes the text is one#two\\#three. The bare # becomes a line
    // break, and the one behind a backslash stays as a plain #.
    Eval_Text("show_message(\"one#two\\\\#three\")");
  }
  EXPECT_EQ(m_messages.messages[1], "one\ntwo#three") << "older data breaks lines at #";
}

// "Show modal dialog" goes to the debug output only while a debugger is
// connected, for newer game data whose header does not silence it.
TEST_F(DialogsTest, AModalDialogIsAnnouncedOnlyToAConnectedDebugger) {
  const struct {
    bool connected, newer;
    uint8_t flags;
    bool announced;
  } kCases[] = {{false, true, 0, false}, {true, true, 0, true}, {true, false, 0, false}, {true, true, 1, false}};
  // The three switches live for one pass of the loop, so each case starts from the original
  // values. The last case differs from the announced one only in bit 0 of the flags, which
  // silences the line.
  for (const auto& c : kCases) {
    ScopedSwitch<bool> connected(g_DebuggerLink.connected, c.connected);
    ScopedSwitch<bool> newer(g_DataVersion2, c.newer);
    ScopedSwitch<uint8_t> flags(g_GeneralInfoFlags, c.flags);
    for (const char* call : {"show_message(\"hi\")", "show_question(\"sure?\")"}) {
      Debug_OutputClear();
      Eval_Text(call);
      const bool announced = Debug_OutputCount() > 0 && Debug_OutputLine(0) == "Show modal dialog";
      EXPECT_EQ(announced, c.announced) << call << " connected " << c.connected << " newer " << c.newer;
    }
  }
}

// The text is shown as it is: "%d" stays two characters. After the report
// the debug output hears "Show error", whether the error is raised or only
// collected, for newer game data whose header does not silence it.
TEST_F(DialogsTest, ShowErrorReportsTheTextAsItIsThenTellsTheDebugOutput) {
  const struct {
    bool collected, newer;
    uint8_t flags;
    bool told;
  } kCases[] = {{false, true, 0, true}, {true, true, 0, true}, {false, false, 0, false}, {true, true, 1, false}};
  for (const auto& c : kCases) {
    ScopedSwitch<bool> newer(g_DataVersion2, c.newer);
    ScopedSwitch<uint8_t> flags(g_GeneralInfoFlags, c.flags);
    // The collector exists only in the collected cases. While it lives the error is gathered
    // there; without it the error is raised, and Eval_Text returns its text.
    std::optional<CollectedErrors> errors;
    if (c.collected) errors.emplace();
    Debug_OutputClear();
    const std::string shown = Eval_Text("show_error(\"%d %s\", true)");
    if (c.collected)
      EXPECT_TRUE(errors->Raised());
    else
      EXPECT_NE(shown.find("%d %s"), std::string::npos) << shown;
    // The last line is compared, not the first, since the report itself may write to the debug
    // output before this line.
    const bool told = Debug_OutputCount() > 0 && Debug_OutputLine(Debug_OutputCount() - 1) == "Show error";
    EXPECT_EQ(told, c.told) << "collected " << c.collected << " newer " << c.newer << " flags " << int(c.flags);
  }
}

TEST_F(DialogsTest, AsynchronousDialogsQueueAndAnswerLater) {
  // The call returns the request's id at once, without waiting for an answer. The game later tells
  // its answers apart by this id.
  const std::string id = Eval_Text("get_integer_async(\"How many?\", 3)");
  Eval_Text("show_message_async(\"hello\")");
  Eval_Text("get_login_async(\"ann\", \"pw\")");
  // All three requests count towards the queue, the open one included. None is answered here, so
  // TearDown clears them.
  EXPECT_EQ(DialogAsync_GetQueueLength(), 3);
  ASSERT_EQ(m_dialogs.m_opened.size(), 1u) << "one open at a time";
  EXPECT_EQ(m_dialogs.m_opened[0].text, "How many?");
  EXPECT_EQ(m_dialogs.m_opened[0].defaultText, "3");
  EXPECT_EQ(m_dialogs.m_opened[0].caption, Interaction_GetCaption());
  // The dialog on screen must be the first one asked for, which its id shows.
  EXPECT_EQ(std::to_string(DialogAsync_GetShown()->m_id), id);
}

// The answer comes as the dialog event, whose async_load is the answer's
// map.
TEST_F(DialogsTest, AnAsynchronousAnswerIsReadThroughAsyncLoad) {
  Variable_BuiltIn_Init();  // the built-in variables' table, as the start-up makes it
  const double id = Eval_Real("get_string_async(\"Name?\", \"\")");
  m_dialogs.Script(Confirmed("typed"));
  // Polling collects the scripted answer, but the game hears of it only when HandleAsyncEvents
  // runs below. The hook therefore has to be set in between.
  DialogAsync_Poll();
  std::string result;
  double answered = -1;
  Handlers_SetHook("objStep_Other_63", [&](CInstance* self, CInstance*) {
    RValue map = RValue_MakeUnset();
    Variable_BuiltIn_Get(self, Variable_BuiltIn_Find("async_load"), ARRAY_INDEX_NONE, &map);
    // The built-in variable holds a map's number, not the map. Should there be no such map, the
    // lookups find nothing, answered stays -1 and the checks below fail.
    const CDS_Map* answer = DSMap_Get(RValue_ToInt32(&map));
    RValue key = RValue_MakeUnset();
    for (const char* name : {"result", "id"}) {
      RValue_CreateString(&key, name);
      const DSMapElement* e = answer ? answer->Find(&key) : nullptr;
      // Each value is taken only if it has the expected kind, text for the result and a number for
      // the id. The text is copied into a std::string, so it can be compared after the event is
      // over.
      if (e && RValue_Kind(&e->value) == RVK_STRING) result = RValue_GetCString(&e->value);
      if (e && RValue_Kind(&e->value) == RVK_REAL) answered = e->value.real;
      RValue_Release(&key);
    }
  });
  HandleAsyncEvents();
  EXPECT_EQ(result, "typed");
  EXPECT_EQ(answered, id);
}

TEST_F(DialogsTest, TheShowAndSplashBuiltinsOnlyClearTheInput) {
  for (const char* call : {"show_image(\"a.png\", 0, 0)", "show_video(\"a.mp4\", 0, 0)", "show_text(\"a.txt\", 0, 0, 0)",
                           "splash_show_image(\"a.png\", 0)", "show_info()"}) {
    // The key is pressed again for every call; otherwise the first builtin would clear it and the
    // others would pass without doing anything.
    HoldKey();
    EXPECT_EQ(Eval_Text(call), "undefined") << call;
    EXPECT_FALSE(IO_KeyDown('H')) << call;
  }
  EXPECT_EQ(Eval_Text("load_info(\"x\")"), "0");
  EXPECT_EQ(Eval_Text("splash_set_size(1, 2)"), "undefined");
}

TEST_F(DialogsTest, TheOpenDialogOffersTheFiltersAndAllowsThePath) {
  m_dialogs.Script(Confirmed("/data/pictures/b.png"));
  // The scripted dialog moves to the root folder while it answers, so equal paths before and after
  // show that the builtin moved back. Both strings are blocks that have to be freed.
  char* before = GetWorkingDirectory();
  EXPECT_EQ(Eval_Text("get_open_filename_ext(\"Images|*.png;*.jpg|All|*.*|odd\", \"x.png\", \"/data\", \"Pick\")"),
            "/data/pictures/b.png");
  char* after = GetWorkingDirectory();
  EXPECT_STREQ(after, before) << "the working folder is restored";
  QZ_FREE(before);
  QZ_FREE(after);
  // The filter text is read in pairs of description and patterns split at the bars. The five parts
  // here make two pairs, and the last part, odd, is left over.
  const CInputDialogRequest& r = m_dialogs.m_asked[0];
  EXPECT_EQ(r.kind, INPUT_DIALOG_OPEN_FILE);
  ASSERT_EQ(r.filters.size(), 2u) << "a description without patterns offers nothing";
  EXPECT_EQ(r.filters[0].description, "Images");
  EXPECT_EQ(r.filters[0].patterns, "*.png;*.jpg");
  EXPECT_EQ(r.filters[1].patterns, "*.*");
  EXPECT_EQ(r.folder, "/data");
  EXPECT_EQ(r.caption, "Pick");
  EXPECT_EQ(r.defaultText, "x.png");
  // Choosing a file to open permits reading that path and no more, so the save list must not match
  // it.
  EXPECT_TRUE(StringList_Match(g_ReadAllowList, "/data/pictures/b.png"));
  EXPECT_FALSE(StringList_Match(g_SaveAllowList, "/data/pictures/b.png"));
  EXPECT_EQ(Eval_Text("get_open_filename(\"\", \"\")"), "") << "cancelled";
}

// "Images|*.png" proposes png: a name typed without an extension gets it.
TEST_F(DialogsTest, TheSaveDialogProposesTheFirstPatternsExtension) {
  // The answers are used in the order they were scripted. The first has no extension and gets png;
  // the second keeps its jpeg although the filter names another.
  m_dialogs.Script(Confirmed("/out/picture"));
  m_dialogs.Script(Confirmed("/out/picture.jpeg"));
  EXPECT_EQ(Eval_Text("get_save_filename(\"Images|*.png\", \"picture\")"), "/out/picture.png");
  EXPECT_EQ(Eval_Text("get_save_filename(\"Images|*.png\", \"picture\")"), "/out/picture.jpeg");
  EXPECT_EQ(m_dialogs.m_asked[0].kind, INPUT_DIALOG_SAVE_FILE);
  EXPECT_TRUE(StringList_Match(g_SaveAllowList, "/out/picture.png"));
  const struct {
    const char* filter;
    const char* extension;
  } kCases[] = {{"Images|*.png", "png"},   {"Images|*.png;*.jpg|All|*.*", "png"}, {"Text|*.txt|All|*.*", "txt"},
                {"a.b|*", ""},             {"a|*|b|*.c", "c"},                     {"", ""},
                {"no bar.txt", ""}};
  for (const auto& c : kCases) EXPECT_EQ(Dialog_DefaultExtension(c.filter), c.extension) << c.filter;
}

// The result holds 260 bytes: a default name is cut to 259 (never inside a
// character), and a chosen path that does not fit is none.
TEST_F(DialogsTest, TheFileDialogsKeepToTheirResultSize) {
  // The name is 258 letters, a character of two bytes and two more letters. A cut at 259 would
  // split that character, so it goes entirely and 258 bytes remain.
  const std::string longName = std::string(258, 'a') + "\xC3\xA9" + "zz";
  m_dialogs.Script(Confirmed("/" + std::string(259, 'p')));
  EXPECT_EQ(Eval_Text("get_open_filename(\"\", \"" + longName + "\")"), "") << "a 260-byte path does not fit";
  EXPECT_EQ(m_dialogs.m_asked[0].defaultText, std::string(258, 'a'));
  // One byte shorter than the path refused above: 259 bytes and the terminator fill the 260
  // exactly.
  m_dialogs.Script(Confirmed("/" + std::string(258, 'p')));
  EXPECT_EQ(Eval_Text("get_open_filename(\"\", \"\")").size(), 259u);
}

TEST_F(DialogsTest, TheHighscoreBuiltinsKeepTenPlaces) {
  // The table outlives a test, so it is emptied before and after use.
  Eval_Text("highscore_clear()");
  EXPECT_EQ(Eval_Text("highscore_name(1)"), "<nobody>");
  Eval_Text("highscore_add(\"ann\", 50)");
  Eval_Text("highscore_add(\"bob\", 70)");
  // The higher score moves ahead although it was added later. Places outside 1 to 10 give an empty
  // name and a score of 0.
  EXPECT_EQ(Eval_Text("highscore_name(1)"), "bob");
  EXPECT_EQ(Eval_Text("highscore_value(2)"), "50");
  EXPECT_EQ(Eval_Text("highscore_name(11)"), "");
  EXPECT_EQ(Eval_Text("highscore_value(0)"), "0");
  Eval_Text("highscore_clear()");
}

// y2 - y1 = 95 places the ten lines 9 pixels apart; the scores end at x2.
TEST_F(DialogsTest, DrawHighscoreStepsATenthOfTheHeight) {
  CRecordingGraphics graphics;
  ASSERT_TRUE(graphics.Start());
  Eval_Text("highscore_clear()");
  // Frame runs the lambda and returns the vertices drawn by it, so they can be examined after the
  // graphics have stopped.
  const std::vector<GRTexturedVertex> drawn =
      graphics.Frame([] { EXPECT_EQ(Eval_Text("draw_highscore(10, 20, 200, 115)"), "undefined"); });
  graphics.Stop();
  // Glyphs are quads of six vertices, drawn line by line: each line's "0"
  // lies right of the middle.
  ASSERT_EQ(drawn.size() % 6, 0u);
  std::vector<float> scoreTops;
  float rightmost = 0;
  bool names = false;
  for (size_t q = 0; q < drawn.size(); q += 6) {
    float top = drawn[q].y, left = drawn[q].x;
    for (size_t i = q; i < q + 6; ++i) {
      // The top and left edges are searched for over the whole quad, so the order of its corners
      // does not matter.
      top = std::min(top, drawn[i].y);
      left = std::min(left, drawn[i].x);
      rightmost = std::max(rightmost, drawn[i].x);
    }
    // Names start at x1 = 10 and scores end at x2 = 200, so 100 separates them. In the cleared
    // table every score is the single digit 0, so ten lines give exactly ten quads on the right.
    if (left > 100) {
      scoreTops.push_back(top);
    } else {
      names = true;
    }
  }
  ASSERT_EQ(scoreTops.size(), 10u);
  for (size_t i = 1; i < scoreTops.size(); ++i) EXPECT_FLOAT_EQ(scoreTops[i] - scoreTops[i - 1], 9.0f) << i;
  EXPECT_LE(rightmost, 202.0f) << "ending at x2, give or take the glyph's own edge";
  EXPECT_GE(rightmost, 195.0f);
  EXPECT_TRUE(names);
  Eval_Text("highscore_clear()");
}

// The dialog program gets every text as an option's value, the patterns
// space-separated, the save dialog's overwrite confirmation.
TEST(FileDialogArguments, TheDialogProgramsFileSelection) {
  // The caption and the file name look like options on purpose. Joined to their option by an
  // equals sign they stay values, and the folder in front of the name gives /data/--help.png.
  CInputDialogRequest open{INPUT_DIALOG_OPEN_FILE, "--title", "", "--help.png"};
  open.filters = {{"Images", "*.png;*.jpg"}, {"All", "*.*"}};
  open.folder = "/data";
  const std::vector<std::string> a = CZenityDialogs::Arguments(open);
  const std::vector<std::string> expected{"zenity", "--file-selection", "--title=--title", "--filename=/data/--help.png",
                                          "--file-filter=Images | *.png *.jpg", "--file-filter=All | *.*"};
  EXPECT_EQ(a, expected);
  // With neither a folder nor a name the --filename option is left out, while an empty title is
  // still passed.
  const std::vector<std::string> save = CZenityDialogs::Arguments({INPUT_DIALOG_SAVE_FILE, "", "", ""});
  EXPECT_EQ(save, (std::vector<std::string>{"zenity", "--file-selection", "--title=", "--save", "--confirm-overwrite"}));
  // The arguments are the kind, the program's exit status and its output. The line end is removed
  // and the space inside the path is kept; status 1 means cancelled.
  const CInputDialogAnswer chosen = CZenityDialogs::Answer(INPUT_DIALOG_SAVE_FILE, 0, "/tmp/a b.png\n");
  EXPECT_TRUE(chosen.confirmed);
  EXPECT_EQ(chosen.text, "/tmp/a b.png");
  EXPECT_FALSE(CZenityDialogs::Answer(INPUT_DIALOG_OPEN_FILE, 1, "").confirmed);
  EXPECT_FALSE(InputDialog_Dismissed(INPUT_DIALOG_OPEN_FILE).confirmed) << "without the program: cancelled";
}

// The environment's dialogs start the dialog program (here a stand-in on
// PATH that answers at once) when there is a display and a real video
// driver, with no terminal (a game started from a desktop), and never in a
// run marked unattended.
TEST(EnvironmentDialogs, TheDialogProgramAsksWheneverSomeoneCanAnswer) {
  // mkdtemp replaces the X's in place, so this must be an array that can be written to.
  char folder[] = "/tmp/quillory-zenity-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string program = std::string(folder) + "/zenity";
  {
    std::ofstream out(program);
    out << "#!/bin/sh\necho typed\n";
  }
  ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  // The new folder comes first on PATH, so its script is found before an installed zenity.
  ScopedEnvironment path("PATH", (std::string(folder) + ":" + std::getenv("PATH")).c_str());
  // A null value removes the variable. The Wayland display stays unset throughout, so DISPLAY
  // alone decides whether there is a screen.
  ScopedEnvironment display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr);
  ScopedEnvironment driver("SDL_VIDEODRIVER", nullptr), unattended(kLinuxDialogUnattended, nullptr);
  // With nothing installed, InputDialogs_Get falls back to the environment's dialogs, which are
  // under test here. The former ones are put back at the end.
  IInputDialogs* installed = InputDialogs_Set(nullptr);
  struct Case {
    const char *display, *driver, *unattended;
    bool asked;
  } cases[] = {
      {":0", nullptr, nullptr, true},  {":0", "x11", "0", true},       {":0", nullptr, "1", false},
      {":0", "dummy", nullptr, false}, {nullptr, nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    display.Set(c.display);
    driver.Set(c.driver);
    unattended.Set(c.unattended);
    CInputDialogAnswer answer;
    {
      // The terminal is hidden just for the question and is back before the checks.
      const ScopedTerminal none(false);
      answer = InputDialogs_Get()->Ask({INPUT_DIALOG_TEXT, "Name", "Your name?", ""});
    }
    EXPECT_EQ(answer.confirmed, c.asked) << (c.display ? c.display : "-") << " " << (c.driver ? c.driver : "-") << " "
                                         << (c.unattended ? c.unattended : "-");
    // The script ends its answer with a line break, which must not reach the text. Where nothing
    // may be asked the text stays empty.
    EXPECT_EQ(answer.text, c.asked ? "typed" : "");
  }
  InputDialogs_Set(installed);
  std::filesystem::remove_all(folder);
}

}  // namespace
