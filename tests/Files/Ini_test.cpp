// INI text: what a parse keeps, what a save writes, the script's INI
// builtins, and files another INI writer made.
#include <string>

#include "Files/FilesTestUtil.h"
#include "Files/Support/Formats/IniFile.h"

namespace files_test {
namespace {

TEST(IniParseTest, TextsAndWhatTheyHold) {
  const struct {
    const char* text;
    const char* section;
    const char* key;
    const char* value;  // null: no such key
  } kCases[] = {
      {"\xEF\xBB\xBF[s]\nk=v", "s", "k", "v"},
      {"k=v\n[s]\nj=1", "s", "k", nullptr},  // a key above the first section is not kept
      {"[s]\nk=\nj=1", "s", "k", nullptr},   // "=" ending its line gives no key
      {"[s]\nk=\nj=1", "s", "j", "1"},
      {"[s]\nk=\"\"", "s", "k", ""},
      {"[s]\nk = v   ; note", "s", "k", "v"},
      {"[s]\nk='a \"b\"' rest", "s", "k", "a \"b\""},
      {"[s]\nk=\"one two\r\nj=2", "s", "k", "one two"},
      {"[s]\n; note\nkey=1\n", "s", "key", "1"},  // a comment line leaves the next key whole
      {"[s]\r\n# note\r\nkey=1\r\n", "s", "key", "1"},
      {"[s]\nk=1\n[s]\nj=2", "s", "k", nullptr},  // the second of two equal sections is found
      {"[s]\nk=1\n[s]\nj=2", "s", "j", "2"},
      {"[s]\nk=1\nk=2", "s", "k", "2"},           // the key parsed last is found
      {"[s]\nk=v=w", "s", "k", "v=w"},
      {"[s]\nk=", "s", "k", ""},                 // "=" as the last byte
      {"[a b]\nk=1", "a b", "k", "1"},
      {"[s]\nk=1\n[broken\nj=2", "s", "k", "1"},  // an unclosed "[" ends the text
      {"[s]\nk=1\n[broken\nj=2", "s", "j", nullptr},
  };
  for (const auto& c : kCases) {
    const IniFile ini = IniFile::FromText(c.text);
    // The default is null, so a key that is missing can be told from one that is there with an
    // empty value: k="" gives an empty string, while an unknown key gives the null back.
    const char* value = ini.ReadString(c.section, c.key, nullptr);
    if (!c.value)
      EXPECT_EQ(value, nullptr) << c.text;
    else
      EXPECT_STREQ(value, c.value) << c.text;
  }
  // The literal is split because a hex escape takes in all the hex digits that follow it: written
  // together, \xBBA would be one escape instead of the byte BB and the letter A.
  EXPECT_STREQ(IniFile::FromText("\xEF\xBB" "A[s]\nk=v").ReadString("s", "k", nullptr), "v")
      << "EF BB without BF is read from its first byte";
  EXPECT_TRUE(IniFile::FromText("no sections here").Sections().empty());
}

// The given default answers for the missing key alone: a value with no leading digits, such as x,
// reads as 0 and not as 9. Digits are read up to the first other character, so -7x gives -7.
TEST(IniParseTest, IntegersReadTheirLeadingDigits) {
  const IniFile ini = IniFile::FromText("[n]\na=42\nb=-7x\nc=x\nd=+3");
  EXPECT_EQ(ini.ReadInt("n", "a", 9), 42);
  EXPECT_EQ(ini.ReadInt("n", "b", 9), -7);
  EXPECT_EQ(ini.ReadInt("n", "c", 9), 0);
  EXPECT_EQ(ini.ReadInt("n", "d", 9), 3);
  EXPECT_EQ(ini.ReadInt("n", "missing", 9), 9);
}

TEST(IniSaveTest, SavingWritesTheFixedLayoutNewestFirst) {
  // The two [a] sections are kept apart and not merged. Saving goes backwards through sections and
  // keys, so the last [a], with w, comes first, and the first [a] comes last with y before x.
  IniFile ini = IniFile::FromText("[a]\nx=1\ny=2\n[b]\nz=3\n[a]\nw=4");
  EXPECT_EQ(ini.Save(), "[a]\r\nw=\"4\"\r\n[b]\r\nz=\"3\"\r\n[a]\r\ny=\"2\"\r\nx=\"1\"\r\n");
  EXPECT_TRUE(ini.WriteString("new", "k", "v"));
  // Writing to an existing key changes it where it stands: [b] is still behind new in the last
  // save, while the unknown section new went to the front.
  EXPECT_TRUE(ini.WriteString("b", "z", "changed"));
  EXPECT_EQ(ini.Save().substr(0, 24), "[new]\r\nk=\"v\"\r\n[a]\r\nw=\"4\"");
  // Deletion takes the section a lookup finds, the one with w, and leaves the other [a] alone.
  // That one is found from then on, so x can be deleted from it and w is unknown.
  EXPECT_TRUE(ini.DeleteSection("a"));
  EXPECT_TRUE(ini.DeleteKey("a", "x"));
  EXPECT_FALSE(ini.DeleteKey("a", "w")) << "the section that held it is gone";
  EXPECT_EQ(ini.Save(), "[new]\r\nk=\"v\"\r\n[b]\r\nz=\"changed\"\r\n[a]\r\ny=\"2\"\r\n");
}

TEST(IniSaveTest, ScriptTextCannotAddSectionsOrKeys) {
  IniFile ini = IniFile::FromText("");
  // A value is saved up to its first line end; a quote in it is written as
  // it is, and a reload stops at that quote.
  EXPECT_TRUE(ini.WriteString("s", "k", "v\"w\r\n[evil]\r\nx=1"));
  EXPECT_EQ(ini.Save(), "[s]\r\nk=\"v\"w\"\r\n");
  const IniFile reloaded = IniFile::FromText(ini.Save().c_str());
  EXPECT_STREQ(reloaded.ReadString("s", "k", nullptr), "v");
  EXPECT_EQ(reloaded.FindSection("evil"), nullptr);
  EXPECT_TRUE(ini.WriteString("s", "k", "v"));
  for (const char* section : {"a]b", "a\nb", "a\rb"}) EXPECT_FALSE(ini.WriteString(section, "k", "v")) << section;
  // A key is refused when saving it would change how its line reads back: an = would end the key
  // early, a line end would split it, and a leading [, # or ; would turn the line into a section
  // or a comment.
  for (const char* key : {"a=b", "a\nb", "[k", "#k", ";k"}) EXPECT_FALSE(ini.WriteString("s", key, "v")) << key;
  EXPECT_EQ(ini.Save(), "[s]\r\nk=\"v\"\r\n");
}

class IniBuiltinTest : public FilesTest {};

TEST_F(IniBuiltinTest, AFileIsReadFromTheSaveAreaFirstAndWrittenThereOnClose) {
  Write(Game("config.ini"), "[video]\nwidth=640\n");
  Call("ini_open", {"config.ini"});
  EXPECT_EQ(Call("ini_read_real", {"video", "width", 0}).Real(), 640);
  EXPECT_EQ(Call("ini_key_exists", {"video", "width"}).Real(), 1);
  EXPECT_EQ(Call("ini_section_exists", {"audio"}).Real(), 0);
  Call("ini_write_real", {"video", "scale", 1.5});
  EXPECT_EQ(Call("ini_read_string", {"video", "scale", ""}).Text(), "1.500000");
  // A number given as the default comes back as text: a whole one without decimals, 2 as 2, and a
  // fraction with two, 2.5 as 2.50. Values written by ini_write_real have six decimals instead.
  EXPECT_EQ(Call("ini_read_string", {"video", "none", 2}).Text(), "2");
  EXPECT_EQ(Call("ini_read_string", {"video", "none", 2.5}).Text(), "2.50");
  // The close returns the text it saved. The key added last comes first, and width is written anew
  // in quotes though the script never changed it.
  EXPECT_EQ(Call("ini_close", {}).Text(), "[video]\r\nscale=\"1.500000\"\r\nwidth=\"640\"\r\n");
  EXPECT_EQ(Read(Save("config.ini")), "[video]\r\nscale=\"1.500000\"\r\nwidth=\"640\"\r\n");
  EXPECT_EQ(Read(Game("config.ini")), "[video]\nwidth=640\n") << "the game's copy stays";
  // Now the save area's copy wins.
  Call("ini_open", {"config.ini"});
  EXPECT_EQ(Call("ini_read_real", {"video", "scale", 0}).Real(), 1.5);
  Call("ini_key_delete", {"video", "scale"});
  Call("ini_close", {});
  EXPECT_EQ(Read(Save("config.ini")), "[video]\r\nwidth=\"640\"\r\n");
}

TEST_F(IniBuiltinTest, HugeNumbersAreWrittenWhole) {
  Call("ini_open_from_string", {""});
  // 1e300 has 301 digits before its point. All of them are written, with no exponent and none cut
  // off, which lets the read below give back the same double.
  Call("ini_write_real", {"n", "big", 1e300});
  const std::string text = Call("ini_read_string", {"n", "big", ""}).Text();
  EXPECT_EQ(text.size(), 308u) << "301 digits, the point and six decimals";
  EXPECT_EQ(Call("ini_read_real", {"n", "big", 0}).Real(), 1e300);
  Call("ini_close", {});
}

TEST_F(IniBuiltinTest, FlushWritesWithoutClosingAndTextsAreNeverFiles) {
  Call("ini_open", {"flush.ini"});
  Call("ini_write_string", {"a", "b", "c"});
  EXPECT_FALSE(Exists(Save("flush.ini")));
  // This section, key and value together are a command and not data: the open INI is written to
  // its file at once and stays open, and no SYSTEM_COMMAND section is stored.
  Call("ini_write_string", {"SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW"});
  EXPECT_EQ(Read(Save("flush.ini")), "[a]\r\nb=\"c\"\r\n");
  EXPECT_EQ(Call("ini_section_exists", {"SYSTEM_COMMAND"}).Real(), 0);
  Call("ini_write_string", {"a", "d", "e"});
  // Opening another INI saves the first.
  Call("ini_open_from_string", {"[x]\ny=1"});
  EXPECT_EQ(Read(Save("flush.ini")), "[a]\r\nd=\"e\"\r\nb=\"c\"\r\n");
  Call("ini_write_string", {"x", "z", "2"});
  EXPECT_EQ(Call("ini_close", {}).Text(), "[x]\r\nz=\"2\"\r\ny=\"1\"\r\n");
  EXPECT_EQ(Call("ini_close", {}).Text(), "") << "nothing is open";
  EXPECT_EQ(EntriesIn(Save()), 1);
}

TEST_F(IniBuiltinTest, WithNoINIOpenEachFamilyReportsItsError) {
  EXPECT_EQ(ErrorOf("ini_read_string", {"a", "b", "c"}), "Trying to read from undefined INI file");
  EXPECT_EQ(ErrorOf("ini_read_real", {"a", "b", 1}), "Trying to read from undefined INI file");
  EXPECT_EQ(ErrorOf("ini_key_exists", {"a", "b"}), "Trying to read from undefined INI file");
  EXPECT_EQ(ErrorOf("ini_write_string", {"a", "b", "c"}), "Trying to write to undefined INI file");
  EXPECT_EQ(ErrorOf("ini_write_real", {"a", "b", 1}), "Trying to write to undefined INI file");
  EXPECT_EQ(ErrorOf("ini_section_delete", {"a"}), "Trying to change undefined INI file");
}

// A name the sandbox refuses opens nothing, with the line a refused text file
// gives: the writes are reported and the close saves nothing.
TEST_F(IniBuiltinTest, ARefusedNameOpensNothing) {
  for (const char* name : {"../outside.ini", "/etc/quillory-outside.ini"}) {
    Console().Clear();
    Call("ini_open", {name});
    EXPECT_NE(Console().Text().find(std::string("ERROR!!! :: Failed to open file: ") + name + "\n"), std::string::npos)
        << Console().Text();
    {
      CollectedErrors errors;
      Call("ini_write_string", {"s", "k", "v"});
      EXPECT_TRUE(errors.Raised()) << name << ": the write is reported, not lost at the close";
    }
    EXPECT_EQ(Call("ini_close", {}).Text(), "") << name << ": nothing was open to save";
  }
  EXPECT_FALSE(Exists(Root("outside.ini")));
}

TEST_F(IniBuiltinTest, FilesWrittenByPythonsConfigParserReadBack) {
  SKIP_WITHOUT_TOOL("python3");
  // optionxform is replaced because ConfigParser puts keys in lower case by default, and Name
  // would then be written as name. Its output has spaces around the =, which the reader has to
  // drop.
  const std::string script =
      "import configparser\n"
      "c = configparser.ConfigParser()\n"
      "c.optionxform = str\n"
      "c['Player'] = {'Name': 'Ada Lovelace', 'Level': '12', 'Ratio': '0.25'}\n"
      "c['Keys'] = {'jump': 'space', 'fire': 'ctrl'}\n"
      "with open('" + Game("py.ini") + "', 'w') as f:\n"
      "    c.write(f)\n";
  Write(Root("write_ini.py"), script);
  ASSERT_EQ(std::system(("python3 '" + Root("write_ini.py") + "'").c_str()), 0);
  Call("ini_open", {"py.ini"});
  EXPECT_EQ(Call("ini_read_string", {"Player", "Name", ""}).Text(), "Ada Lovelace");
  EXPECT_EQ(Call("ini_read_real", {"Player", "Level", 0}).Real(), 12);
  EXPECT_EQ(Call("ini_read_real", {"Player", "Ratio", 0}).Real(), 0.25);
  EXPECT_EQ(Call("ini_read_string", {"Keys", "fire", ""}).Text(), "ctrl");
  EXPECT_EQ(Call("ini_key_exists", {"Keys", "jump"}).Real(), 1);
  Call("ini_close", {});
}

}  // namespace
}  // namespace files_test
