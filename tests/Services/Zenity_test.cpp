// The zenity back end of the dialogs: the arguments it starts the program
// with, the answers it reads from the program's exit and output, and, on a
// display, real text and login dialogs answered by xdotool.
#include <unistd.h>

#include <chrono>
#include <thread>

#include "Linux/Linux_InputDialogs.h"
#include "Services/ServicesTest.h"

namespace {

// Compares whole arguments, so "--help" inside "--text=... & --help" is not a match. The check
// that no text becomes an option of its own depends on that.
bool Has(const std::vector<std::string>& arguments, const std::string& argument) {
  for (const std::string& a : arguments)
    if (a == argument) return true;
  return false;
}

TEST(ZenityArguments, TextsArePlainValuesOfTheirOptions) {
  // Title, text and default all look like options or markup. Each must reach zenity behind its own
  // "--name=" prefix, in one argument.
  CInputDialogRequest text{INPUT_DIALOG_TEXT, "--version", "<b>one_two\\n</b> & --help", "--default"};
  const std::vector<std::string> entry = CZenityDialogs::Arguments(text);
  EXPECT_EQ(entry[0], "zenity");
  EXPECT_TRUE(Has(entry, "--entry"));
  EXPECT_TRUE(Has(entry, "--title=--version"));
  // The request holds a backslash followed by n, not a newline. Its backslash is doubled so that
  // zenity does not read an escape, and one_two becomes one__two so that the underscore is not
  // taken as a mnemonic.
  EXPECT_TRUE(Has(entry, "--text=<b>one__two\\\\n</b> & --help")) << "escapes and mnemonics undone";
  EXPECT_TRUE(Has(entry, "--entry-text=--default"));
  EXPECT_FALSE(Has(entry, "--help")) << "no text becomes an option of its own";

  const std::vector<std::string> question =
      CZenityDialogs::Arguments({INPUT_DIALOG_QUESTION, "Quit", "<i>Sure?</i>", ""});
  EXPECT_TRUE(Has(question, "--no-markup"));
  EXPECT_TRUE(Has(question, "--text=<i>Sure?</i>"));
  EXPECT_TRUE(Has(question, "--ok-label=Yes"));
  EXPECT_TRUE(Has(question, "--cancel-label=No"));
  EXPECT_TRUE(Has(CZenityDialogs::Arguments({INPUT_DIALOG_MESSAGE, "Note", "a & b", ""}), "--no-markup"));

  const std::vector<std::string> login = CZenityDialogs::Arguments({INPUT_DIALOG_LOGIN, "", "user", "secret"});
  EXPECT_TRUE(Has(login, "--title=Login"));
  // Searched as a part of each argument, not with Has, so a password inside "--option=secret"
  // would be found too.
  for (const std::string& a : login) EXPECT_EQ(a.find("secret"), std::string::npos) << "no password on its command line";
}

TEST(ZenityAnswers, TheExitStatusAndOutputGiveTheAnswer) {
  CInputDialogAnswer a = CZenityDialogs::Answer(INPUT_DIALOG_TEXT, 0, "typed text\n");
  EXPECT_TRUE(a.confirmed);
  EXPECT_EQ(a.text, "typed text");
  EXPECT_FALSE(CZenityDialogs::Answer(INPUT_DIALOG_TEXT, 1, "").confirmed) << "Cancel";
  EXPECT_FALSE(CZenityDialogs::Answer(INPUT_DIALOG_QUESTION, 1, "").confirmed) << "No";
  EXPECT_FALSE(CZenityDialogs::Answer(INPUT_DIALOG_QUESTION, -1, "").confirmed) << "the program failed";
  EXPECT_TRUE(CZenityDialogs::Answer(INPUT_DIALOG_MESSAGE, 1, "").confirmed) << "a message is only confirmed";
  // The fields are split at the first byte 0x1F, so a '|' stays in the name and a second 0x1F
  // stays in the password.
  a = CZenityDialogs::Answer(INPUT_DIALOG_LOGIN, 0, "ann|x\x1fp|w\x1fz\n");
  EXPECT_EQ(a.text, "ann|x");
  EXPECT_EQ(a.password, "p|w\x1fz");
}

class ZenityOnADisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    QZ_SKIP_UNLESS(std::getenv("DISPLAY") && *std::getenv("DISPLAY"), "a display is needed" << Test_DisplayNote());
    QZ_SKIP_UNLESS(InputDialogs_HaveZenity(), "zenity is needed (tools/setup.sh installs it)");
    QZ_SKIP_UNLESS(tool_test::HaveTool("xdotool"), "xdotool is needed (tools/setup.sh installs it)");
  }

  // xdotool waits for the window titled so, gives it the focus and sends
  // the keys (each an xdotool command of its own, run on that window).
  static void Answer(const std::string& title, const std::vector<std::string>& keys) {
    // The name is a regular expression inside single quotes, so a title must hold neither quotes
    // nor pattern characters.
    std::string script = "w=$(timeout 30 xdotool search --sync --name '^" + title + "$' | head -n 1) && sleep 0.5";
    for (const std::string& k : keys) script += " && xdotool windowfocus $w && xdotool " + k;
    // The script runs in the background, so 0 says only that the shell started it. A key that
    // fails shows up later, as a timeout in AwaitAnswer.
    ASSERT_EQ(std::system(("(" + script + ") >/dev/null 2>&1 &").c_str()), 0);
  }

  static CInputDialogAnswer AwaitAnswer(CZenityDialogs& dialogs) {
    CInputDialogAnswer answer;
    // Longer than the 30 seconds the script waits for its window.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (!dialogs.Poll(&answer)) {
      if (std::chrono::steady_clock::now() > end) {
        ADD_FAILURE() << "the dialog was not answered";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return answer;
  }
};

// One case, so that no other dialog of these tests is on the display.
TEST_F(ZenityOnADisplay, TextAndLoginDialogsReturnWhatWasTyped) {
  CZenityDialogs dialogs;
  dialogs.Open({INPUT_DIALOG_TEXT, "Quillory text", "Your name?", "default"});
  // Ctrl+A selects the prefilled "default", so the typing replaces it. The inner single quotes
  // keep the shell from acting on < and &.
  Answer("Quillory text", {"key ctrl+a", "type --delay 20 'Ann <b>&'", "key Return"});
  CInputDialogAnswer answer = AwaitAnswer(dialogs);
  EXPECT_TRUE(answer.confirmed);
  EXPECT_EQ(answer.text, "Ann <b>&");

  dialogs.Open({INPUT_DIALOG_LOGIN, "", "", ""});
  // The empty title gives a window named "Login". The '|' in both fields would split them wrongly
  // if it were the separator.
  Answer("Login", {"type --delay 20 'ann|x'", "key Tab", "type --delay 20 'pa|ss'", "key Tab Tab Return"});
  answer = AwaitAnswer(dialogs);
  EXPECT_TRUE(answer.confirmed);
  EXPECT_EQ(answer.text, "ann|x");
  EXPECT_EQ(answer.password, "pa|ss");
}

}  // namespace
