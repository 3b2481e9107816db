// Where names land: the read location and the save area as the current
// folder, the game's folder and the working directory decide, the allow
// lists and the sandbox switch.
#include <string>

#include "Files/FilesTestUtil.h"
#include "Files/Support/StringList.h"

namespace files_test {
namespace {

// "{R}" in a case stands for the test's folder.
std::string Expand(std::string text, const std::string& root) {
  // The search starts again at the front after each replacement, so this ends only because the
  // root itself holds no "{R}". A text without the marker comes back unchanged, which keeps the
  // table's "" for a refusal.
  for (size_t at; (at = text.find("{R}")) != std::string::npos;) text.replace(at, 3, root);
  return text;
}

// Folds the resolver's two results into one string: the path when it returns true, "" when it
// returns false. A test can then compare a refusal like any other answer.
std::string ReadPath(const std::string& name) {
  char path[FILE_PATH_CAPACITY];
  return File_ResolveReadPath(path, sizeof path, name.c_str()) ? path : "";
}

std::string SavePath(const std::string& name) {
  char path[FILE_PATH_CAPACITY];
  return File_ResolveSavePath(path, sizeof path, name.c_str()) ? path : "";
}

class ResolveTest : public FilesTest {};

TEST_F(ResolveTest, NamesLandInTheGameFolderForReadingAndTheSaveAreaForWriting) {
  // The folder in cwd is taken from the test's root, so "" is the root itself. The last row saves
  // as data/brew/game/f because the current folder is what gets stripped there; from elsewhere the
  // same file loses its game/ part.
  const struct {
    const char* cwd;
    const char* name;
    const char* read;  // "" refused
    const char* save;
  } kCases[] = {
      {"game", "data/a.txt", "{R}/game/data/a.txt", "{R}/data/brew/data/a.txt"},
      {"game", "data\\a.txt", "{R}/game/data/a.txt", "{R}/data/brew/data/a.txt"},
      {"game", "./x/../y.txt", "{R}/game/y.txt", "{R}/data/brew/y.txt"},
      {"game", "../outside.txt", "", ""},
      {"game", "{R}/game/sub/f", "{R}/game/sub/f", "{R}/data/brew/sub/f"},
      {"game", "{R}/data/brew/f", "", "{R}/data/brew/f"},
      // Folders compare by whole names: game2 is not inside game.
      {"game", "{R}/game2/f", "", ""},
      {"game", "{R}/GAME/f", "", ""},
      // A name that is a folder itself names no file.
      {"game", ".", "", ""},
      {"game", "{R}/game", "", ""},
      {"game", "", "", ""},
      // Started elsewhere: the current folder and the working directory both re-root.
      {"elsewhere", "f", "{R}/game/f", "{R}/data/brew/f"},
      {"elsewhere", "{R}/game/f", "{R}/game/f", "{R}/data/brew/f"},
      // Started above the save area: the save area's own paths keep their place.
      {"", "{R}/data/brew/out/f", "{R}/game/data/brew/out/f", "{R}/data/brew/out/f"},
      {"", "game/f", "{R}/game/f", "{R}/data/brew/game/f"},
  };
  // Has to be there before the loop changes into it.
  mkdir(Root("elsewhere").c_str(), 0755);
  for (const auto& c : kCases) {
    // Comes before resolving, since a relative name depends on the working directory. Every case
    // sets its own, so the rows can stand in any order.
    ChangeTo(c.cwd);
    const std::string name = Expand(c.name, Root());
    EXPECT_EQ(ReadPath(name), Expand(c.read, Root())) << "read " << c.name << " from " << c.cwd;
    EXPECT_EQ(SavePath(name), Expand(c.save, Root())) << "save " << c.name << " from " << c.cwd;
  }
}

TEST_F(ResolveTest, ARefusedSavePathIsReportedAndAReadPathIsRefusedSilently) {
  // The refused read goes first: the console is not cleared in between, so its emptiness here can
  // only speak for the read.
  EXPECT_EQ(ReadPath("../outside.txt"), "");
  EXPECT_EQ(Console().Text(), "");
  EXPECT_EQ(SavePath("../outside.txt"), "");
  // The message gives the full path with the ".." already folded away, not the name as it was
  // passed.
  EXPECT_EQ(Console().Text(), "Error! not allowing file operation with filename '" + Root("outside.txt") + "'.\n");
}

TEST_F(ResolveTest, APathIsRefusedRatherThanCutWhenItDoesNotFit) {
  char path[64];
  // 64 bytes hold 63 characters and the NUL, and one character goes to the slash after the save
  // folder. With a folder of 30 characters the name gets 32: 30 + 1 + 32 = 63. The subtraction is
  // unsigned, so the folder must stay shorter than 62 characters.
  const std::string fits(63 - Save().size() - 1, 'a');
  EXPECT_TRUE(File_ResolveSavePath(path, sizeof path, fits.c_str()));
  EXPECT_EQ(std::string(path), Save(fits));
  EXPECT_FALSE(File_ResolveSavePath(path, sizeof path, (fits + "b").c_str()));
  // The buffer still held the path from the call before, so this shows that a refusal empties it.
  EXPECT_STREQ(path, "");
  const std::string huge(5000, 'x');
  EXPECT_EQ(SavePath(huge), "");
  EXPECT_EQ(ReadPath(huge), "");
}

TEST_F(ResolveTest, WithoutASaveAreaNamesStayRelativeAndNoOtherPathPasses) {
  SetSavePrePend("");
  SetSaveAreaGameName(nullptr);
  EXPECT_EQ(SavePath("f.txt"), "f.txt") << "lands in the current folder";
  EXPECT_EQ(SavePath(Save("f.txt")), "") << "with no save area no path is inside it";
  EXPECT_EQ(SavePath("/etc/passwd"), "");
}

TEST_F(ResolveTest, AllowListsOpenPickedFilesExactlyAndFoldersByPrefix) {
  const std::string picked = Root("other/Pick.txt");
  StringList_Push(&g_ReadAllowList, picked.c_str(), 0);
  StringList_Push(&g_SaveAllowList, picked.c_str(), 0);
  // The last argument 1 makes this a prefix, 0 a whole name. Prefixes match by character, so the
  // closing slash is what keeps a sibling such as shared2 out.
  StringList_Push(&g_SaveAllowList, Root("shared/").c_str(), 1);
  EXPECT_EQ(ReadPath(picked), picked);
  EXPECT_EQ(SavePath(picked), picked);
  EXPECT_EQ(ReadPath(Root("other/pick.txt")), "") << "a name differing in case is another file";
  EXPECT_EQ(SavePath(Root("other/PICK.TXT")), "");
  EXPECT_EQ(SavePath(Root("shared/deep/x")), Root("shared/deep/x"));
  EXPECT_EQ(ReadPath(Root("shared/x")), "") << "the save list opens nothing for reading";
  // The refused saves above have written their error lines, and the comparison below wants the
  // warning alone.
  Console().Clear();
  // A path that is re-rooted anyway is still moved, with a warning.
  StringList_Push(&g_SaveAllowList, Game("moved.txt").c_str(), 0);
  EXPECT_EQ(SavePath(Game("moved.txt")), Save("moved.txt"));
  EXPECT_EQ(Console().Text(), "Warning! Save location - redirected to: '" + Save("moved.txt") + "'\n");
}

TEST_F(ResolveTest, TheSandboxSwitchLetsEveryPathThrough) {
  g_Options.bits |= 1u << OPTION_SANDBOX_OFF;
  EXPECT_EQ(ReadPath("../outside.txt"), Root("outside.txt"));
  EXPECT_EQ(SavePath("../outside.txt"), Root("outside.txt"));
  EXPECT_EQ(SavePath("inside.txt"), Save("inside.txt")) << "known folders are still re-rooted";
  // The same outside name draws an error line while the sandbox is on; with the switch set there
  // is neither error nor warning.
  EXPECT_EQ(Console().Text(), "");
}

TEST(StringListTest, PrefixesMatchByCharacterAndWholeNamesExactly) {
  // A null pointer is the empty list. Push gets its address so that it can set it, and Free leaves
  // it null again.
  StringList list = nullptr;
  StringList_Push(&list, "C:/Games/", 1);
  StringList_Push(&list, "Save.ini", 0);
  EXPECT_TRUE(StringList_MatchPrefix(list, "C:/Games/x.txt"));
  EXPECT_FALSE(StringList_MatchPrefix(list, "c:/games/x.txt"));
  EXPECT_FALSE(StringList_MatchPrefix(list, "Save.ini")) << "whole names are no prefixes";
  EXPECT_TRUE(StringList_Match(list, "Save.ini"));
  EXPECT_FALSE(StringList_Match(list, "save.INI"));
  EXPECT_FALSE(StringList_Match(list, "Save.ini2"));
  // Has to come last: from here on every text matches, so the EXPECT_FALSE checks above would fail
  // after it.
  StringList_Push(&list, "", 1);
  EXPECT_TRUE(StringList_Match(list, "anything")) << "an empty prefix matches every text";
  StringList_Free(&list);
  EXPECT_EQ(list, nullptr);
}

}  // namespace
}  // namespace files_test
