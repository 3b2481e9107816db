// The two passes over the container: which chunks reach a reader, and what
// a malformed container does.
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Runner/RunnerTest.h"
#include "Files/Base/Common_TimingBars.h"
#include "Files/Object/CInstance.h"
#include "Files/Physics/PhysicsFixture_Class.h"
#include "Files/Run/Run_State.h"
#include "Files/Support/Formats/IniFile_Options.h"
#include "Linux/Linux_InputDialogs.h"
#include "Linux/Linux_Paths.h"

namespace {

constexpr const char* kHeader = R"({"tag": "GEN8", "version": 15, "name": "Walk", "rooms": [0]})";

std::string File(const std::string& chunks, const std::string& extra = "") {
  return "{" + extra + "\"chunks\": [" + chunks + "]}";
}

TEST_F(LoaderTest, EveryChunkIsAnnouncedWithItsLength) {
  ASSERT_TRUE(Load(File(std::string(kHeader) + R"(, {"tag": "OPTN"}, {"tag": "DAFL", "size": 1048576})")));
  EXPECT_NE(trace.text.find("Get Header Information\nInitVRSFunctions\n"), std::string::npos);
  const size_t gen8 = trace.text.find("Process Chunk: GEN8   ");
  const size_t optn = trace.text.find("Process Chunk: OPTN   64  (0.00MB)\n");
  // 1048576 bytes are exactly 1.00MB, while the 64 bytes of OPTN round down to 0.00MB.
  const size_t dafl = trace.text.find("Process Chunk: DAFL   1048576  (1.00MB)\n");
  ASSERT_NE(gen8, std::string::npos) << trace.text;
  ASSERT_NE(optn, std::string::npos) << trace.text;
  ASSERT_NE(dafl, std::string::npos) << trace.text;
  // The positions in the trace stand for the order of the walk, which has to be the order of the
  // chunks in the file.
  EXPECT_LT(gen8, optn);
  EXPECT_LT(optn, dafl);
  EXPECT_EQ(g_GeneralInfo.headerGeneration, 800);
}

// Skipping an empty chunk is no failure: the load succeeds, the general information stays unread
// and the options keep their defaults.
TEST_F(LoaderTest, AChunkOfLengthZeroReachesNoReader) {
  ASSERT_TRUE(Load(File(R"({"tag": "GEN8", "size": 0}, {"tag": "OPTN", "size": 0})")));
  EXPECT_EQ(trace.text.find("Get Header Information"), std::string::npos);
  EXPECT_EQ(trace.text.find("Process Chunk"), std::string::npos);
  EXPECT_FALSE(g_GeneralInfo.read);
  EXPECT_EQ(g_Options.bits, OPTION_DEFAULT_BITS);
}

TEST_F(LoaderTest, AnUnknownChunkFailsTheLoadButTheWalkGoesOn) {
  EXPECT_FALSE(Load(File(std::string(kHeader) + R"(, {"tag": "QQQQ", "words": [7]}, {"tag": "OPTN", "bits": [21]})")));
  // The message gives the tag as a decimal number too. Q is 0x51, and with four equal letters the
  // number is the same in either byte order.
  const std::string expected = "unknown Chunk QQQQ:" + std::to_string(0x51515151) + "\n";
  EXPECT_NE(debug.text.find(expected), std::string::npos) << debug.text;
  EXPECT_NE(trace.text.find("Process Chunk: OPTN"), std::string::npos);
  EXPECT_TRUE(Option_IsSet(OPTION_ABORT_ON_ERROR)) << "the chunk after the unknown one was read";
  EXPECT_FALSE(GameFile_IsRefused()) << "an unknown chunk is not a malformed file";
}

TEST_F(LoaderTest, OlderHeaderTagsLoadWithTheOlderGeneration) {
  // The two tags share one test and one set of globals, so each pass has to undo its load before
  // the next begins.
  for (const char* tag : {"GEN7", "GENL"}) {
    SCOPED_TRACE(tag);
    const std::string header = std::string(R"({"tag": ")") + tag + R"(", "version": 8, "name": "Old", "width": 320, "height": 200})";
    ASSERT_TRUE(Load(File(header)));
    EXPECT_NE(trace.text.find("Get Header Information"), std::string::npos);
    EXPECT_EQ(g_GeneralInfo.headerGeneration, 700);
    EXPECT_EQ(g_GeneralInfo.windowWidth, 320);
    RunnerFreeGame();
    Function_Free();
    // Without this the GENL pass would find the header line that the GEN7 pass left in the trace.
    trace.text.clear();
  }
}

// Unlike an unknown tag, this one is recognised: it is reported on the debug console and the load
// still succeeds.
TEST_F(LoaderTest, NineSliceDataIsNotRead) {
  ASSERT_TRUE(Load(File(std::string(kHeader) + R"(, {"tag": "NINE", "words": [1, 2]})")));
  EXPECT_NE(debug.text.find("Nine-slice resource type not handled yet\n"), std::string::npos);
}

// A malformed container ends the load with a reason, never a crash.
struct MalformedCase {
  // Also the source of the test's name, so two cases must still differ once spaces and punctuation
  // are dropped.
  const char* name;
  const char* description;  // a file the writer makes, then damaged by `damage`
  void (*damage)(std::vector<uint8_t>& file);
  const char* reason;       // part of the reason on the debug console
  // True where the damage lies in what follows an intact GEN8, false where the container length or
  // the header itself is bad.
  bool headerRead;          // the pre-scan still read the header
};

const MalformedCase kMalformed[] = {
    {"the container length is one short",
     R"({"chunks": [{"tag": "GEN8", "version": 15, "name": "M"}]})",
     [](std::vector<uint8_t>& f) { f[4] = static_cast<uint8_t>(f[4] - 1); }, "container length", false},
    {"the container length is the file length",
     R"({"container_length": 0, "chunks": [{"tag": "GEN8", "version": 15, "name": "M"}]})",
     [](std::vector<uint8_t>&) {}, "container length", false},
    {"a chunk's length runs past the end",
     R"({"chunks": [{"tag": "GEN8", "version": 15, "name": "M"}, {"tag": "DAFL", "words": [1]}]})",
     [](std::vector<uint8_t>& f) {
       // The end is taken one short because the literal's array includes its terminating zero,
       // which is not part of the tag in the file.
       const auto dafl = std::search(f.begin(), f.end(), std::begin("DAFL"), std::end("DAFL") - 1);
       // The length follows the four tag bytes, low byte first, so dafl[5] is its second byte: one
       // word gives 4, and 0x10 here makes it 0x1004, or 4100.
       dafl[5] = 0x10;  // a length of 4 + 4096
     },
     "runs past the end", true},
    {"a stray chunk header of four bytes",
     R"({"chunks": [{"tag": "GEN8", "version": 15, "name": "M"}]})",
     [](std::vector<uint8_t>& f) {
       // A tag with no length after it. The container length grows by the same four bytes, since
       // otherwise the file would be refused for that mismatch before the walk came to the stray
       // header.
       f.insert(f.end(), {'D', 'A', 'F', 'L'});
       f[4] = static_cast<uint8_t>(f[4] + 4);
     },
     "runs past the end", true},
    {"the header is shorter than its version's fields",
     R"({"chunks": [{"tag": "GEN8", "hex": "000f0000"}]})",
     [](std::vector<uint8_t>&) {}, "shorter than its version", false},
    {"the game name points outside the file",
     R"({"chunks": [{"tag": "GEN8", "version": 15, "name": "M"}]})",
     [](std::vector<uint8_t>& f) {
       // The GEN8 payload starts at 16, after the eight bytes of the container header and the
       // eight of the chunk's own; its name offset is at 40. Filling the three low bytes makes the
       // offset at least 0xFFFFFF, far beyond this small file.
       f[16 + 40] = 0xFF;
       f[16 + 41] = 0xFF;
       f[16 + 42] = 0xFF;
     },
     "game name", false},
};

class MalformedFileTest : public LoaderTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedFileTest, RefusesTheFileWithItsReason) {
  const MalformedCase& c = GetParam();
  // The file is packed intact and damaged afterwards, so the writer cannot correct the damage.
  m_file = PackFile(c.description);
  c.damage(m_file);
  EXPECT_FALSE(LoadBytes());
  EXPECT_TRUE(GameFile_IsRefused());
  EXPECT_NE(debug.text.find(c.reason), std::string::npos) << debug.text;
  EXPECT_EQ(g_GeneralInfo.read, c.headerRead);
  // The container length is checked before the walk starts, so not even the first chunk may be
  // announced.
  if (std::string(c.reason) == "container length") {
    EXPECT_EQ(trace.text.find("Process Chunk"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedFileTest, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, and they must be unique within the suite.
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

TEST_F(LoaderTest, ANullImageLoadsNothing) { EXPECT_FALSE(ProcessChunks(nullptr, 0)); }

// options.ini beside the game is read as the game is found; its Debug key
// does what "-debug" does, the overlay's fps line included.
TEST_F(LoaderTest, TheOptionsFileBesideTheGameIsReadWithIt) {
  // An array and not a pointer to a literal, because mkdtemp writes the folder's real name over
  // the X's.
  char folder[] = "/tmp/quillory-options-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string game = std::string(folder) + "/game.win";
  const std::vector<uint8_t> bytes = PackFile(File(kHeader));
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the loader opens it.
  std::ofstream(game, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  std::ofstream(std::string(folder) + "/options.ini") << "[DEFAULT]\nDebug=True\n";
  // The flags start from 0 so that the 2 expected below can come only from the Debug key.
  const ScopedSwitch overlay(g_DebugOverlayFlags, 0u);
  const ScopedSwitch quiet(g_PhysicsCheckHook);
  SetGameFilePath(game.c_str());
  RunnerLoadGame();
  EXPECT_NE(trace.text.find("INIFile " + std::string(folder) + "/options.ini Exists, loading....\n"), std::string::npos)
      << trace.text;
  EXPECT_TRUE(g_CommandLine.debugMode);
  EXPECT_EQ(g_DebugOverlayFlags, 2u);
  // The options and the path are global to the process and would otherwise still refer to the
  // removed folder in later tests.
  Options_SetIni(nullptr);
  SetGameFilePath(nullptr);
  std::filesystem::remove_all(folder);
}

// A game unloaded fixes nothing for the next one loaded in the process:
// that one's options.ini is read beside it (the first game's folder no
// longer bounds what is read), and its instances share a live prototype.
TEST_F(LoaderTest, AnUnloadedGameLeavesTheNextOneItsOwnFolderAndInstancePrototype) {
  const auto game = [](const char* pattern) {
    std::string folder = std::filesystem::temp_directory_path() / pattern;
    // ASSERT_NE would not compile here, as it returns without a value and this lambda returns a
    // string.
    if (!mkdtemp(folder.data())) ADD_FAILURE() << "no folder";
    const std::vector<uint8_t> bytes = PackFile(File(kHeader));
    std::ofstream(folder + "/game.win", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return folder;
  };
  const auto instance = [] {
    auto* in = new CInstance(0, 0, 100000, -1, false);
    // Rooted so that the collector keeps the instance while its prototype is examined.
    GC_AddRoot(in);
    return in;
  };
  // Looks the pointer up in the collector's table without dereferencing it, so it can be asked
  // about an object that has already been freed.
  const auto live = [](const QZObjectBase* object) {
    for (int32_t i = 0; i < GC_GetTableCapacity(); ++i)
      if (GC_GetTableEntry(i) == object) return true;
    return false;
  };
  const ScopedSwitch overlay(g_DebugOverlayFlags, 0u);
  const ScopedSwitch quiet(g_PhysicsCheckHook);
  const std::string first = game("quillory-first-XXXXXX"), second = game("quillory-second-XXXXXX");
  SetGameFilePath((first + "/game.win").c_str());
  RunnerLoadGame();
  ASSERT_TRUE(Load(File(kHeader)));
  ASSERT_TRUE(live(instance()->m_prototype));
  Runner_UnloadGame();

  // The first folder has no options.ini, so debug mode below has to come from the second game's
  // folder.
  std::ofstream(second + "/options.ini") << "[DEFAULT]\nDebug=True\n";
  SetGameFilePath((second + "/game.win").c_str());
  RunnerLoadGame();
  EXPECT_TRUE(g_CommandLine.debugMode) << "options.ini beside the second game";
  ASSERT_TRUE(Load(File(kHeader)));
  const QZObjectBase* prototype = instance()->m_prototype;
  // This has to stop the test before the next line, which reads the prototype's memory.
  ASSERT_TRUE(live(prototype));
  EXPECT_STREQ(prototype->m_className, "[[Instance]]");
  Options_SetIni(nullptr);
  SetGameFilePath(nullptr);
  std::filesystem::remove_all(first);
  std::filesystem::remove_all(second);
}

// Without a game file the person is asked for one; cancelling ends the
// process with exit code 1.
TEST_F(LoaderTest, NoGameFileAsksForOne) {
  char folder[] = "/tmp/quillory-choose-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string game = std::string(folder) + "/chosen.win";
  const std::vector<uint8_t> bytes = PackFile(File(kHeader));
  std::ofstream(game, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  CScriptedDialogs dialogs;
  // The scripted dialogs live on this function's stack, so the previous ones are kept and put back
  // before it returns.
  IInputDialogs* const previous = InputDialogs_Set(&dialogs);
  // A headless start would exit at once without asking.
  const ScopedSwitch headless(g_Headless, false);
  CInputDialogAnswer chosen;
  chosen.confirmed = true;
  chosen.text = game;
  // One answer is scripted for two starts: the first start uses it up, and the second finds none
  // and counts as cancelled.
  dialogs.Script(chosen);
  SetGameFilePath(nullptr);
  RunnerLoadGame();
  ASSERT_EQ(dialogs.m_asked.size(), 1u);
  EXPECT_EQ(dialogs.m_asked[0].kind, INPUT_DIALOG_OPEN_FILE);
  ASSERT_EQ(dialogs.m_asked[0].filters.size(), 1u);
  EXPECT_EQ(dialogs.m_asked[0].filters[0].description, "All Files (*.*)");
  // The chosen file becomes the game path, just as if it had been set beforehand, and its whole
  // length is loaded.
  EXPECT_STREQ(GetGameFilePath(), game.c_str());
  EXPECT_EQ(g_GameFileLength, bytes.size());
  // Clears the path just chosen, or the second start would load that file again without asking.
  SetGameFilePath(nullptr);
  try {
    // The exit arrives as an exception, which lets the test check its code and carry on; returning
    // normally is the failure.
    RunnerLoadGame();
    ADD_FAILURE() << "the start went on without a game";
  } catch (const ExitRequested& e) {
    EXPECT_EQ(e.code, 1);
  }
  EXPECT_EQ(dialogs.m_asked.size(), 2u) << "asked again, and cancelled";
  InputDialogs_Set(previous);
  std::filesystem::remove_all(folder);
}

// Without a game file there is nothing to choose one with when headless:
// the process ends with exit code 1.
TEST_F(LoaderTest, NoGameFileEndsAHeadlessStart) {
  SetGameFilePath(nullptr);
  // Set explicitly, because with dialogs allowed the same missing path would lead to a question
  // first.
  const ScopedSwitch headless(g_Headless, true);
  try {
    RunnerLoadGame();
    ADD_FAILURE() << "the start went on";
  } catch (const ExitRequested& e) {
    EXPECT_EQ(e.code, 1);
  }
}

}  // namespace
