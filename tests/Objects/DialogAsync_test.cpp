// The asynchronous dialogs through the dispatch pass to the instances:
// one dialog open at a time in the order they were asked, the event maps
// of each kind with async_load naming them, texts cut on a character
// boundary, and modal dialogs that leave waiting requests alone. A
// scripted back end answers.
#include <cstdio>
#include <cstring>
#include <map>

#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/Text.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Networking/InputQuery.h"
#include "Files/Networking/Async_Event.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Files/Variable/Variable_BuiltIn_Names.h"
#include "Linux/Linux_InputDialogs.h"
#include "Objects/ObjectsFixture.h"
#include "Platform/MemoryManager/MemoryManager.h"

QZ_LOGGED_HANDLER(vrs_Object_objDialog_Other_63)

namespace {

// One dialog event as the handler saw it: async_load's map, read whole.
struct CDialogEvent {
  double asyncLoad;
  std::map<std::string, std::string> values;
};

std::string ValueText(const RValue* v) {
  if (RValue_Kind(v) == RVK_STRING) return RValue_GetCString(v);
  char number[64];
  std::snprintf(number, sizeof number, "%g", v->real);
  return number;
}

class DialogAsyncTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    Variable_BuiltIn_Init();
    m_saved = InputDialogs_Set(&m_dialogs);
    ASSERT_TRUE(LoadObjects(R"([{"name": "objDialog", )" +
                            Events({{EV_OTHER, Event(EV_DIALOG_ASYNC, "objDialog_Other_63")}}) + "}]"));
    Place(0);
    Handlers_SetHook("objDialog_Other_63", [this](CInstance* self, CInstance*) {
      RValue v = RValue_MakeUnset();
      Variable_BuiltIn_Get(self, Variable_BuiltIn_Find("async_load"), 0, &v);
      CDialogEvent event{v.real, {}};
      const CDS_Map* map = DSMap_Get(static_cast<int32_t>(v.real));
      for (const char* key : {"id", "result", "value", "status", "username", "password"}) {
        RValue k = RValue_MakeUnset();
        RValue_CreateString(&k, key);
        if (const DSMapElement* e = map ? map->Find(&k) : nullptr) event.values[key] = ValueText(&e->value);
        RValue_Release(&k);
      }
      m_events.push_back(event);
    });
  }
  void TearDown() override {
    InputDialogs_Set(m_saved);
    ObjectsTest::TearDown();
  }

  // The message pass, then the step's dispatch pass.
  void Step() {
    DialogAsync_Poll();
    HandleAsyncEvents();
  }

  CScriptedDialogs m_dialogs;
  IInputDialogs* m_saved = nullptr;
  std::vector<CDialogEvent> m_events;
};

CInputDialogAnswer Answered(bool confirmed, const char* text = "", const char* password = "") {
  CInputDialogAnswer a;
  a.confirmed = confirmed;
  a.text = text;
  a.password = password;
  return a;
}

TEST_F(DialogAsyncTest, DialogsOpenOneAtATimeInTheOrderTheyWereAsked) {
  const int32_t first = DialogAsync_ShowMessage("Game", "first");
  const int32_t second = DialogAsync_ShowMessage("Game", "second");
  EXPECT_NE(first, second);
  ASSERT_EQ(m_dialogs.m_opened.size(), 1u) << "only the first opens";
  EXPECT_EQ(m_dialogs.m_opened[0].text, "first");
  Step();
  EXPECT_TRUE(m_events.empty()) << "not answered yet";
  m_dialogs.Script(Answered(true));
  Step();
  ASSERT_EQ(m_events.size(), 1u);
  EXPECT_EQ(m_events[0].values["id"], std::to_string(first));
  EXPECT_EQ(m_events[0].values["status"], "1");
  ASSERT_EQ(m_dialogs.m_opened.size(), 2u) << "the second opens once the first is dispatched";
  EXPECT_EQ(m_dialogs.m_opened[1].text, "second");
  m_dialogs.Script(Answered(true));
  Step();
  ASSERT_EQ(m_events.size(), 2u);
  EXPECT_EQ(m_events[1].values["id"], std::to_string(second));
  EXPECT_EQ(DialogAsync_GetQueueLength(), 0);
}

TEST_F(DialogAsyncTest, AsyncLoadNamesTheMapDuringTheEventOnly) {
  DialogAsync_ShowMessage("Game", "hello");
  m_dialogs.Script(Answered(true));
  Step();
  ASSERT_EQ(m_events.size(), 1u);
  EXPECT_GE(m_events[0].asyncLoad, 0);
  EXPECT_EQ(DSMap_Get(static_cast<int32_t>(m_events[0].asyncLoad)), nullptr) << "the map goes after the event";
  RValue v = RValue_MakeUnset();
  Variable_BuiltIn_Get(nullptr, Variable_BuiltIn_Find("async_load"), 0, &v);
  EXPECT_EQ(v.real, -1);
}

TEST_F(DialogAsyncTest, ATextAnswerGivesItsTextItsNumberAndItsStatus) {
  const int32_t id = DialogAsync_GetString("Game", "How many?", "3");
  EXPECT_EQ(m_dialogs.m_opened.at(0).defaultText, "3");
  m_dialogs.Script(Answered(true, "12abc"));
  Step();
  const int32_t cancelled = DialogAsync_GetString("Game", "How many?", "3");
  m_dialogs.Script(Answered(false, "ignored"));
  Step();
  ASSERT_EQ(m_events.size(), 2u);
  EXPECT_EQ(m_events[0].values,
            (std::map<std::string, std::string>{
                {"id", std::to_string(id)}, {"result", "12abc"}, {"value", "12"}, {"status", "1"}}));
  EXPECT_EQ(m_events[1].values,
            (std::map<std::string, std::string>{
                {"id", std::to_string(cancelled)}, {"result", ""}, {"value", "0"}, {"status", "0"}}));
}

TEST_F(DialogAsyncTest, ALoginAnswerGivesTheNameThePasswordAndTheNamesLengthPlusOne) {
  const int32_t id = DialogAsync_GetLogin("guest", "hunter2");
  EXPECT_EQ(m_dialogs.m_opened.at(0).kind, INPUT_DIALOG_LOGIN);
  EXPECT_EQ(m_dialogs.m_opened.at(0).text.find("hunter2"), std::string::npos) << "no password is handed out";
  m_dialogs.Script(Answered(true, "ann", "p#ss word"));
  Step();
  DialogAsync_GetLogin("", "");
  m_dialogs.Script(Answered(false));
  Step();
  DialogAsync_GetLogin("", "");
  m_dialogs.Script(Answered(true, "", "only"));
  Step();
  ASSERT_EQ(m_events.size(), 3u);
  EXPECT_EQ(m_events[0].values["id"], std::to_string(id));
  EXPECT_EQ(m_events[0].values["username"], "ann");
  EXPECT_EQ(m_events[0].values["password"], "p#ss word");
  EXPECT_EQ(m_events[0].values["status"], "4");
  EXPECT_EQ(m_events[1].values["username"], "");
  EXPECT_EQ(m_events[1].values["password"], "");
  EXPECT_EQ(m_events[1].values["status"], "0") << "cancelled";
  EXPECT_EQ(m_events[2].values["status"], "0") << "an empty user name";
}

TEST_F(DialogAsyncTest, AQuestionAnswersOneOrNothingAndSaysHowItFinished) {
  DialogAsync_ShowQuestion("Game", "Quit?");
  m_dialogs.Script(Answered(true));
  Step();
  DialogAsync_ShowQuestion("Game", "Quit?");
  m_dialogs.Script(Answered(false));
  Step();
  ASSERT_EQ(m_events.size(), 2u);
  EXPECT_EQ(m_events[0].values["result"], "1");
  EXPECT_EQ(m_events[0].values["value"], "1");
  EXPECT_EQ(m_events[1].values["result"], "");
  EXPECT_EQ(m_events[1].values["status"], "0");
  m_dialogs.Script(Answered(true));
  EXPECT_TRUE(InputQuery_Question("Game", "Sure?"));
  EXPECT_FALSE(InputQuery_Question("Game", "Sure?")) << "an empty script dismisses: No";
  EXPECT_EQ(debug.text.substr(debug.text.find("Finished")),
            "Finished dialog - IDOK\nFinished dialog - IDCANCEL\nFinished dialog - IDOK\nFinished dialog - IDCANCEL\n");
}

TEST_F(DialogAsyncTest, AModalDialogLeavesAWaitingRequestUnanswered) {
  DialogAsync_ShowMessage("Game", "waiting");
  m_dialogs.Script(Answered(true, "modal answer"));
  char* text = String_Duplicate("old");
  EXPECT_TRUE(InputQuery_Show("Game", "Name?", "def", &text));
  EXPECT_STREQ(text, "modal answer");
  EXPECT_EQ(m_dialogs.m_asked.at(0).defaultText, "def");
  HandleAsyncEvents();
  EXPECT_TRUE(m_events.empty()) << "the open dialog is still waiting";
  EXPECT_FALSE(InputQuery_Show("Game", "Name?", "", &text)) << "dismissed";
  EXPECT_STREQ(text, "modal answer") << "a cancelled input leaves the text";
  QZ_FREE(text);
  m_dialogs.Script(Answered(true));
  Step();
  EXPECT_EQ(m_events.size(), 1u);
}

TEST_F(DialogAsyncTest, LongTextsAreCutOnACharacterBoundary) {
  std::string text(DIALOG_TEXT_LIMIT - 1, 'a');
  text += "\xc3\xa9tail";  // é straddles the limit
  DialogAsync_GetString("Game", "Long?", text.c_str());
  EXPECT_EQ(m_dialogs.m_opened.at(0).defaultText, std::string(DIALOG_TEXT_LIMIT - 1, 'a'));
  m_dialogs.Script(Answered(true, std::string(DIALOG_TEXT_LIMIT + 5, 'b').c_str()));
  Step();
  ASSERT_EQ(m_events.size(), 1u);
  EXPECT_EQ(m_events[0].values["result"].size(), size_t(DIALOG_TEXT_LIMIT));
  char* cut = Dialog_CutText(std::string(DIALOG_TEXT_LIMIT, 'c').c_str());
  EXPECT_EQ(std::strlen(cut), size_t(DIALOG_TEXT_LIMIT)) << "a text at the limit stays whole";
  QZ_FREE(cut);
}

// Only the text the answer starts from is cut: captions, prompts, questions
// and messages are shown whole.
TEST_F(DialogAsyncTest, CaptionsAndPromptsAreShownWhole) {
  const std::string caption(DIALOG_TEXT_LIMIT + 10, 'c');
  const std::string prompt(DIALOG_TEXT_LIMIT + 20, 'p');
  const std::string start(DIALOG_TEXT_LIMIT + 30, 's');
  DialogAsync_GetString(caption.c_str(), prompt.c_str(), start.c_str());
  DialogAsync_ShowQuestion(caption.c_str(), prompt.c_str());
  DialogAsync_ShowMessage(caption.c_str(), prompt.c_str());
  DialogAsync_GetLogin(start.c_str(), "");
  for (int i = 0; i < 4; ++i) {
    m_dialogs.Script(Answered(false));
    Step();
  }
  ASSERT_EQ(m_dialogs.m_opened.size(), 4u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(m_dialogs.m_opened[i].caption == caption) << i << ": " << m_dialogs.m_opened[i].caption.size();
    EXPECT_TRUE(m_dialogs.m_opened[i].text == prompt) << i << ": " << m_dialogs.m_opened[i].text.size();
  }
  EXPECT_TRUE(m_dialogs.m_opened[0].defaultText == std::string(DIALOG_TEXT_LIMIT, 's'));
  EXPECT_TRUE(m_dialogs.m_opened[3].defaultText == std::string(DIALOG_TEXT_LIMIT, 's')) << "the login's user name";
}

TEST_F(DialogAsyncTest, WithNoOneToAskEachDialogAnswersAsDismissed) {
  CDismissingDialogs nobody;
  InputDialogs_Set(&nobody);
  DialogAsync_GetString("Game", "?", "x");
  DialogAsync_ShowQuestion("Game", "?");
  DialogAsync_ShowMessage("Game", "!");
  for (int i = 0; i < 3; ++i) Step();
  InputDialogs_Set(&m_dialogs);
  ASSERT_EQ(m_events.size(), 3u);
  EXPECT_EQ(m_events[0].values["status"], "0") << "Cancel";
  EXPECT_EQ(m_events[1].values["status"], "0") << "No";
  EXPECT_EQ(m_events[2].values["status"], "1") << "OK";
}

}  // namespace
