// url_open against a fake opener on PATH that logs the arguments it is
// started with, one per line: slashes folded except after the scheme, file
// URLs refused, saved files opened by their absolute file URL, shell
// characters kept inside the one argument, a double quote written as %22,
// and schemes other than web and mail links refused.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "Files/IO/IO_File.h"
#include "Files/OS/OS_URL.h"
#include "Linux/Linux_Opener.h"
#include "Services/ServicesTest.h"

namespace {

// The text as a string literal of the evaluator's language.
std::string Escaped(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (*p == '\\' || *p == '"') out += '\\';
    out += *p;
  }
  return out;
}

class URLTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    const char* path = std::getenv("PATH");
    m_path = path ? path : "";
    mkdir(Path("bin").c_str(), 0755);
    // Each start appends its arguments, then a line "--".
    WriteFile("bin/xdg-open",
              "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + Path("opened.log") +
                  "'; done\necho -- >> '" + Path("opened.log") + "'\n");
    chmod(Path("bin/xdg-open").c_str(), 0755);
    setenv("PATH", (Path("bin") + ":" + m_path).c_str(), 1);
  }
  void TearDown() override {
    WaitForOpeners();
    setenv("PATH", m_path.c_str(), 1);
    ServicesTest::TearDown();
  }

  static void WaitForOpeners() {
    for (int i = 0; i < 5000 && LinuxOpener_GetRunningCount() > 0; ++i) {
      usleep(1000);
      LinuxOpener_Reap();
    }
    ASSERT_EQ(LinuxOpener_GetRunningCount(), 0) << "an opener did not end";
  }
  // What the openers were started with, after they all ended.
  std::string Opened() {
    WaitForOpeners();
    std::string log = ReadFile("opened.log");
    std::remove(Path("opened.log").c_str());
    return log;
  }

  std::string m_path;
};

struct COpenCase {
  const char* url;
  const char* opened;  // the one argument the opener got
};

TEST_F(URLTest, WebAndMailLinksReachTheOpenerAsOneArgument) {
  const COpenCase kCases[] = {
      {"http://example.com//a\\\\b///c", "http://example.com/a/b/c"},
      {"https://example.com/x", "https://example.com/x"},
      {"HTTPS://Example.com/", "HTTPS://Example.com/"},
      {"http:///triple", "http://triple"},
      {"mailto:someone@example.com", "mailto:someone@example.com"},
      {"http://example.com/?a=1;b=$(touch pwned)&c=`id`", "http://example.com/?a=1;b=$(touch pwned)&c=`id`"},
      {"http://example.com/it's \"quoted\"", "http://example.com/it's %22quoted%22"},
      {"mailto:a@example.com?subject=\"hi\"\\\"", "mailto:a@example.com?subject=%22hi%22/%22"},
  };
  for (const COpenCase& c : kCases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(Text(std::string("url_open(\"") + Escaped(c.url) + "\")"), "0");
    EXPECT_EQ(Opened(), std::string(c.opened) + "\n--\n");
  }
  EXPECT_FALSE(Exists("pwned")) << "nothing ran the URL's text";
}

TEST_F(URLTest, TheOtherTwoNamesOpenTheSameAndIgnoreTheirExtraArguments) {
  EXPECT_EQ(Text("url_open_ext(\"http://a.example/\", \"_blank\")"), "0");
  EXPECT_EQ(Opened(), "http://a.example/\n--\n");
  EXPECT_EQ(Text("Kivo_OpenURL_full(\"http://b.example/\", \"_self\", \"width=10\")"), "0");
  EXPECT_EQ(Opened(), "http://b.example/\n--\n");
  EXPECT_EQ(Text("url_open_ext(\"http://a.example/\")"), "error: Illegal argument count");
}

TEST_F(URLTest, FileURLsAndOtherSchemesAreRefused) {
  EXPECT_EQ(Text("url_open(\"file:/x\")"), "error: file URI protocol not support.");
  EXPECT_EQ(Text("url_open(\"FILE:///etc/passwd\")"), "error: file URI protocol not support.");
  for (const char* url : {"javascript:alert(1)", "ftp://example.com/", "smb://host/share", "x-scheme:open"}) {
    SCOPED_TRACE(url);
    EXPECT_EQ(Text(std::string("url_open(\"") + url + "\")"), "1");
    EXPECT_NE(m_debug.Take().find("OpenURL: only http, https and mailto URLs are opened"), std::string::npos);
  }
  EXPECT_EQ(Opened(), "") << "no opener was started";
}

TEST_F(URLTest, ASavedFileOpensAsItsAbsoluteFileURL) {
  WriteFile("notes 1%.txt", "hello");
  EXPECT_EQ(Text("url_open(\"notes 1%.txt\")"), "0");
  char* absolute = realpath(m_folder.c_str(), nullptr);
  EXPECT_EQ(Opened(), "file://" + std::string(absolute) + "/notes%201%25.txt\n--\n");
  free(absolute);
}

TEST_F(URLTest, AFileInNeitherPlaceIsReportedAndADriveLetterNamesAFile) {
  const std::string missing =
      "error: Protocol missing from URL. Should start with http, https, mailto etc or reference a saved or included "
      "file.";
  EXPECT_EQ(Text("url_open(\"missing.txt\")"), missing);
  EXPECT_EQ(Text("url_open(\"C:missing.txt\")"), missing) << "a colon after one letter is a drive";
  WriteFile("C:page.html", "<p>");
  EXPECT_EQ(Text("url_open(\"C:page.html\")"), "0");
  EXPECT_NE(Opened().find("/C%3Apage.html\n"), std::string::npos);
}

TEST_F(URLTest, WithoutAnOpenerTheAnswerIsOne) {
  setenv("PATH", Path("nothing-here").c_str(), 1);
  EXPECT_EQ(Text("url_open(\"http://example.com/\")"), "1");
  EXPECT_EQ(m_debug.Take(), "OpenURL: Failed to identify registry key.");
}

TEST_F(URLTest, FoldingKeepsThePairAfterEachColon) {
  EXPECT_EQ(OS_FoldURLSlashes("http://a//b"), "http://a/b");
  EXPECT_EQ(OS_FoldURLSlashes("a\\\\b"), "a/b");
  EXPECT_EQ(OS_FoldURLSlashes("x:////y"), "x://y");
  EXPECT_EQ(OS_FoldURLSlashes("http://a/b:c//d"), "http://a/b:c/d");
  EXPECT_EQ(OS_FoldURLSlashes("http://a/b://d"), "http://a/b://d");
  EXPECT_EQ(OS_FoldURLSlashes(""), "");
}

}  // namespace
