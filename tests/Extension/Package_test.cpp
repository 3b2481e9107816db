// Extension packages: the chunk read into records and its bounds, binding
// at preparation, dispatch by id and by name, the start and end functions,
// and the interface table a library receives.
#include <cstdio>
#include <filesystem>
#include <string>

#include "Common/ChunkFile.h"
#include "Common/RunnerState.h"
#include "Extension/ExtensionTest.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Extension/Extension_Class.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/Run/Frame/Run_Loop.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "tools/asm/Asm_Run.h"

namespace {
// One package of the test library's functions; `more` adds packages after it.
std::string ExtnChunk(const std::string& name, const std::string& functions, const std::string& more = "",
                      const std::string& init = "", const std::string& final_ = "") {
  // The JSON closes the functions list, the file, the files list and the package before `more` is
  // added, so `more` must open with its own comma, as in `, null, {...}`. None of the strings are
  // escaped: a quote or backslash in a name would break the text.
  return R"({"tag": "EXTN", "packages": [{"name": ")" + name + R"(", "second": "s", "third": "t", "files": [
      {"file": "qzext_test.dll", "kind": 1, "init": ")" +
         init + R"(", "final": ")" + final_ + R"(",
       "functions": [)" +
         functions + "]}]}" + more + "]}";
}

// The tests count on these exact ids: 6 is the log that Log() reads, while 2 and 7 are left free
// so that they can stand for ids nobody defined. In `args` and `return`, 1 is a text and 2 a
// number, and they have to agree with the letters of the external name, since `qzt_d_sd` takes a
// text and then a number and answers a number.
const char* const kFunctions = R"(
    {"name": "ext_spell", "external": "qzt_d_sd", "id": 1, "kind": 12, "return": 2, "args": [1, 2]},
    {"name": "ext_text", "external": "qzt_s_dd", "id": 3, "kind": 1, "return": 1, "args": [2, 2]},
    {"name": "qzt_init", "external": "qzt_init", "id": 4, "return": 2, "args": []},
    {"name": "qzt_final", "external": "qzt_final", "id": 5, "return": 2, "args": []},
    {"name": "ext_log", "external": "qzt_log", "id": 6, "return": 1, "args": []})";

// A test loads a chunk with Load, then calls Extension_Prepare, and only then can CallId and Log
// reach the library's functions.
class PackageTest : public ExtensionTest {
 protected:
  // The packages go first, while the base fixture is still set up, and the refusal is cleared
  // because it is global state that a test with a bad chunk would otherwise hand to the next one.
  void TearDown() override {
    Extension_Free();
    GameFile_ClearRefusal();
    ExtensionTest::TearDown();
  }
  // Goes through the chunk reader rather than calling Extension_Load directly, so the result is
  // false when the loader refuses the chunk.
  bool Load(const std::string& chunk) { return m_file.Read(chunk, "EXTN", Extension_Load); }

  // The call's value text; "(not called)" when the id is not callable.
  static std::string CallId(int id, const std::string& text = "3", double number = 4) {
    // Two arguments are passed whatever the function declares: the text first, the number second.
    // Tests use this to call a function with the wrong kind or count of arguments.
    RValue args[2] = {RValue_MakeReal(0), RValue_MakeReal(number)};
    RValue_CreateString(&args[0], text.c_str());
    args[0].kind = RVK_STRING;
    ScopedRValue result;
    const bool called = Extension_CallFunction(nullptr, nullptr, id, 2, args, result.value());
    // Released before the early return below, so that an id that is not callable does not leave
    // the text behind.
    RValue_Release(&args[0]);
    if (!called) return "(not called)";
    // The kind of the result picks the form: a text comes back as it is, a number loses its
    // fraction, so 34.0 gives "34". Both are copied into a std::string before ScopedRValue lets
    // the result go.
    if (RValue_Kind(result.value()) == RVK_STRING) return RValue_GetCString(result.value());
    return std::to_string(static_cast<long long>(result->real));
  }
  static std::string Log() {
    ScopedRValue result;
    // Works only with a chunk that contains kFunctions and after preparation, because the id 6 is
    // fixed here.
    Extension_CallFunction(nullptr, nullptr, 6, 0, nullptr, result.value());
    const char* text = RValue_GetCString(result.value());
    return text ? text : "(none)";
  }

  // A member rather than a local of Load, so it outlives the load and still exists when TearDown
  // frees the packages.
  CChunkFile m_file;
};
}  // namespace

TEST_F(PackageTest, TheChunkBecomesPackagesFilesAndFunctions) {
  // Three slots: a full package, a null one, and one whose only file is null. The start function
  // is named and the end function is left empty, to tell the two fields apart.
  ASSERT_TRUE(Load(ExtnChunk("pkg", kFunctions, R"(, null, {"name": "second", "files": [null]})", "qzt_init")));
  ASSERT_EQ(Extension_GetPackageCount(), 3);
  const CExtensionPackage* p = Extension_GetPackage(0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->name, "pkg");
  EXPECT_EQ(p->second, "s");
  EXPECT_EQ(p->third, "t");
  ASSERT_EQ(p->files.size(), 1u);
  const CExtensionFile& file = *p->files[0];
  EXPECT_EQ(file.fileName, "qzext_test.dll");
  EXPECT_EQ(file.kind, 1);
  EXPECT_EQ(file.initName, "qzt_init");
  EXPECT_EQ(file.finalName, "");
  ASSERT_EQ(file.functions.size(), 5u);
  const CExtensionFunction& f = *file.functions[0];
  EXPECT_EQ(f.name, "ext_spell");
  EXPECT_EQ(f.externalName, "qzt_d_sd");
  EXPECT_EQ(f.id, 1);
  EXPECT_EQ(f.kind, 12);
  EXPECT_EQ(f.argumentCount, 2);
  EXPECT_EQ(f.ArgumentKind(0), 1);
  EXPECT_EQ(f.ArgumentKind(1), 2);
  // Index 16 lies far past the two declared arguments and must still answer, with the number kind.
  EXPECT_EQ(f.ArgumentKind(16), 2);
  // A null slot keeps its place in the count and in the numbering, so the package after it stays
  // at index 2.
  EXPECT_EQ(Extension_GetPackage(1), nullptr);
  ASSERT_NE(Extension_GetPackage(2), nullptr);
  ASSERT_EQ(Extension_GetPackage(2)->files.size(), 1u);
  EXPECT_TRUE(Extension_GetPackage(2)->files[0]->functions.empty());  // an empty slot keeps an empty record
  // A new package is "temp" and a number until the chunk names it.
  const CExtensionPackage fresh;
  // Searching backwards from position 0 can match only at the very start, which makes this a test
  // for the prefix; the number after it is left open.
  EXPECT_EQ(fresh.name.rfind("temp", 0), 0u);
}

TEST_F(PackageTest, AnEmptyChunkPreparesNothing) {
  ASSERT_TRUE(Load(R"({"tag": "EXTN", "packages": []})"));
  EXPECT_EQ(Extension_GetPackageCount(), 0);
  // Having nothing to prepare or to start counts as success, while every id asked for stays
  // uncallable.
  EXPECT_TRUE(Extension_Prepare());
  EXPECT_EQ(DLL_GetDefinitionCount(), 0);
  EXPECT_EQ(CallId(0), "(not called)");
  EXPECT_EQ(CallId(1), "(not called)");
  EXPECT_TRUE(Extension_Initialize());
}

TEST_F(PackageTest, ChunksThatPointOutsideTheFileAreRefused) {
  // In turn: a package count of 1000 over an empty list, a null function slot, and a package that
  // claims 99999 files while its function claims an argument it does not list. A null function is
  // refused although a null package or a null file loads, as the first test shows.
  const char* const cases[] = {
      R"({"tag": "EXTN", "count": 1000, "packages": []})",
      R"({"tag": "EXTN", "packages": [{"name": "p", "files": [{"file": "f", "functions": [null]}]}]})",
      R"({"tag": "EXTN", "packages": [{"name": "p", "files": [{"file": "f", "functions": [
          {"name": "n", "id": 1, "args": [], "count": 1}]}], "count": 99999}]})",
  };
  for (const char* chunk : cases) {
    EXPECT_FALSE(Load(chunk)) << chunk;
    // A refused chunk must leave no packages behind, not even the ones read before the bad offset.
    EXPECT_EQ(Extension_GetPackageCount(), 0) << chunk;
    // Without this the refusal of one case would still be set when the next one loads.
    GameFile_ClearRefusal();
  }
}

TEST_F(PackageTest, PreparedFunctionsAreCalledByIdAndFoundByName) {
  ASSERT_TRUE(Load(ExtnChunk("pkg", kFunctions)));
  ASSERT_TRUE(Extension_Prepare());
  // The text "3" counts as 3, then 3 * 10 + 4 = 34. For ext_text, declared with two numbers, the
  // text "x" becomes 0, then 0 * 10 + 7 = 7, which comes back as a text.
  EXPECT_EQ(CallId(1), "34");         // text then number, spelled in order
  EXPECT_EQ(CallId(3, "x", 7), "7");  // a text where a number goes passes 0
  EXPECT_EQ(Extension_FindFunction("ext_text"), 3);
  // Names are matched with their case, and -1 means not found.
  EXPECT_EQ(Extension_FindFunction("EXT_TEXT"), -1);
  // Below the range, zero, the gap between ids 1 and 3, one past the last id, and the base of the
  // script numbering, which is not an id itself.
  for (int id : {-1, 0, 2, 7, 500000}) EXPECT_EQ(CallId(id), "(not called)") << id;
  // Through the function numbering scripts see.
  int index = -1;
  ASSERT_TRUE(Function_Find("ext_spell", &index));
  // A script number is the base plus the id, so id 1 becomes 500001, the word the bytecode test
  // below uses.
  EXPECT_EQ(index, FUNCTION_INDEX_EXTENSION_BASE + 1);
  RValue text = RValue_MakeReal(0);
  RValue_CreateString(&text, "5");
  text.kind = RVK_STRING;
  RValue number = RValue_MakeReal(6);
  // This route takes an array of pointers to values, unlike Extension_CallFunction, which takes
  // the values in one block.
  RValue* args[] = {&text, &number};
  ScopedRValue result;
  // Spelled as 5 * 10 + 6 = 56.
  Function_CallBuiltin(nullptr, nullptr, result.value(), 2, index, args);
  EXPECT_EQ(result->real, 56);
  // Called as a method value, the number runs the same function.
  const RValue callee = RValue_MakeReal(index);
  ScopedRValue called;
  Method_Call(nullptr, nullptr, called.value(), 2, &callee, args);
  EXPECT_EQ(called->real, 56);
  // Both calls above share this text through `args`, so it can be released only after the second.
  RValue_Release(&text);
}

// Bytecode calls an extension function by its number above 500000: its
// result takes the place of the arguments.
TEST_F(PackageTest, BytecodeCallsAnExtensionFunctionByItsNumber) {
  ASSERT_TRUE(Load(ExtnChunk("pkg", kFunctions)));
  ASSERT_TRUE(Extension_Prepare());
  CAsmProgram program;
  std::string error;
  // The number is pushed first and the text last, because argument 0 is taken from the top of the
  // stack. The word 500001 is the base 500000 plus id 1.
  ASSERT_TRUE(Asm_Assemble(R"(.function main args=0 locals=0
  push.d 4
  conv.d.v
  push.s "3"
  conv.s.v
  .word 0xD9020002
  .word 500001
  ret.v)",
                           CAsmResolver{}, &program, &error))
      << error;
  CAsmInstalled installed(program, true);
  ASSERT_TRUE(installed.Ok());
  ScopedRValue result;
  ASSERT_TRUE(installed.Call("main", result.value()));
  // Had the arguments been taken in the other order, the text and the number would have changed
  // places and the answer would not be 34.
  EXPECT_EQ(result->real, 34) << "argument 0 (on top) is the text, argument 1 the number";
}

TEST_F(PackageTest, TheLibraryGetsTheTableAfterItsRoutines) {
  // Listing RegisterCallbacks among the functions makes the library see the four routines twice,
  // where a chunk without it gives a single "routines" entry.
  ASSERT_TRUE(Load(ExtnChunk(
      "pkg", std::string(kFunctions) + R"(, {"name": "reg", "external": "RegisterCallbacks", "id": 7, "args": []})")));
  ASSERT_TRUE(Extension_Prepare());
  // Defining the export as a function calls it with the four routines, and
  // so does defining it for the file; then the table follows.
  EXPECT_EQ(Log().substr(Log().find(';', Log().find(';') + 1) + 1), "table 648 null YWJj dup;") << Log();
  // Only the start is compared: the 1 says that the first routine was there, and the map number
  // after it is left open.
  EXPECT_EQ(Log().rfind("routines 1 ", 0), 0u) << Log();
}

TEST_F(PackageTest, KivoGamesIsDroppedAndItsLibraryNeverLoads) {
  const std::string marker = m_root + "/loaded";
  // Has to be set before preparation, since the library reads it once, while it is being loaded.
  setenv("QZEXT_MARKER", marker.c_str(), 1);
  ASSERT_TRUE(Load(ExtnChunk("KivoGames", kFunctions)));
  ASSERT_TRUE(Extension_Prepare());
  // Loading the chunk succeeds and preparation succeeds too; the package is simply gone from its
  // slot afterwards.
  EXPECT_EQ(Extension_GetPackage(0), nullptr);
  EXPECT_EQ(CallId(1), "(not called)");
  // The library's load-time constructor creates this file, so its absence shows that no code of
  // the library ran.
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(PackageTest, TheFirstPackageWithANameWinsAndIdsOutsideTheRangeAreNeverCallable) {
  // Its ext_spell repeats a name of the first package under a free id; the other two have ids
  // below and above the range.
  const std::string other = R"(, {"name": "other", "files": [{"file": "qzext_test.dll", "functions": [
      {"name": "ext_spell", "external": "qzt_d_", "id": 9, "args": []},
      {"name": "ext_negative", "external": "qzt_d_", "id": -4, "args": []},
      {"name": "ext_huge", "external": "qzt_d_", "id": 2147483647, "args": []}]}]})";
  ASSERT_TRUE(Load(ExtnChunk("pkg", kFunctions, other)));
  ASSERT_TRUE(Extension_Prepare());
  EXPECT_EQ(Extension_FindFunction("ext_spell"), 1);
  // The answer is "0" and not "(not called)", so id 9 is still found: losing the name to the first
  // package does not take the id away.
  EXPECT_EQ(CallId(9, "", 0), "0");  // two arguments to a function of none call nothing
  // Drops what was printed so far, so the message checked below can only come from the two lookups
  // after this line.
  TakeDebug();
  EXPECT_EQ(Extension_FindFunction("ext_negative"), -1);
  EXPECT_EQ(Extension_FindFunction("ext_huge"), -1);
  // The upper limit is 2147483647 - 500000 = 2146983647: a larger id plus the script base would no
  // longer fit a 32-bit int.
  EXPECT_NE(TakeDebug().find("outside 1..2146983647"), std::string::npos);
  EXPECT_EQ(CallId(-4), "(not called)");
  EXPECT_EQ(CallId(2147483647), "(not called)");
}

TEST_F(PackageTest, StartAndEndFunctionsRunInPackageOrder) {
  ASSERT_TRUE(Load(ExtnChunk("pkg", kFunctions, "", "qzt_init", "qzt_final")));
  ASSERT_TRUE(Extension_Prepare());
  EXPECT_TRUE(Extension_Initialize());
  EXPECT_TRUE(Extension_Finalize());
  // The comparison is exact, so the log must start empty; entries left in a library that stayed
  // loaded would break it. The table arrives before the start function runs, so a start function
  // may already use it.
  EXPECT_EQ(Log(), "routines 1 0;table 648 null YWJj dup;init;final;");
}

TEST_F(PackageTest, AMissingStartFunctionIsARunTimeError) {
  ASSERT_TRUE(Load(ExtnChunk("pkg", kFunctions, "", "nope", "nope either")));
  // Preparation succeeds with both names missing: they are looked up only when the start or end
  // functions are to run.
  ASSERT_TRUE(Extension_Prepare());
  try {
    Extension_Initialize();
    // Reached only if the call above returns, so a missing exception fails the test instead of
    // passing unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const QZVRSException& e) {
    EXPECT_NE(std::string(e.Message()).find("Could not locate initialization function nope"), std::string::npos);
  }
  try {
    // The end functions are still looked for after the start has failed, and have a message of
    // their own.
    Extension_Finalize();
    ADD_FAILURE() << "no error";
  } catch (const QZVRSException& e) {
    EXPECT_NE(std::string(e.Message()).find("Could not locate finalization function nope either"), std::string::npos);
  }
}

// The end of a run stops where the extensions' finalisation fails: the
// state it would reset next (the cursor first) stays as the game left it.
TEST_F(PackageTest, AFailedEndFunctionEndsTheRunsEndThere) {
  ASSERT_TRUE(Load(ExtnChunk("pkg", kFunctions, "", "", "nope")));
  ASSERT_TRUE(Extension_Prepare());
  // With this switch on, the error shows in g_RuntimeErrorPending instead of leaving Run_End as an
  // exception, so no try block is needed. Both switches go back to their old values at the end of
  // the scope.
  const ScopedSwitch collected(g_SuppressRuntimeErrors, true);
  const ScopedSwitch pending(g_RuntimeErrorPending, false);
  // Serves as a mark: if Run_End went on to reset the cursor, the -1 would be gone.
  Window_SetCursor(-1);
  Run_End();
  EXPECT_TRUE(g_RuntimeErrorPending) << "the missing function was reported";
  EXPECT_EQ(Window_GetCursor(), -1);
  // Run_End stopped before its own reset, so the test puts the cursor back for those that follow.
  Window_SetCursor(0);
}

namespace {
// A hand-made image: the chunk body at offset 0, records after it.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words, const char* tail = "") {
  // Words are written lowest byte first, whatever the host's order: 5000, or 0x1388, becomes 88 13
  // 00 00.
  std::vector<uint8_t> image;
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i) image.push_back(static_cast<uint8_t>(w >> (8 * i)));
  // Stops before the terminating zero and does not add one, which is how an image with an
  // unfinished text can be made.
  for (const char* p = tail; *p; ++p) image.push_back(static_cast<uint8_t>(*p));
  return image;
}
}  // namespace

TEST_F(PackageTest, HandMadeChunksWithBadOffsetsOrTextsAreRefused) {
  // A package at 8: three texts, 1 file at 28; the file: three texts, its
  // kind, 1 function at 52; the function: name, id, kind, return kind,
  // external name, 0 arguments; the text at 76.
  const auto image = [](uint32_t package, uint32_t name, uint32_t function, const char* text) {
    // Nineteen words of four bytes take up 76 bytes, which is why the text starts at 76. Adding or
    // removing a word moves it and every record after the change, so the offsets 28, 52 and 76
    // must be changed along with it.
    return Words({1, package, name, 0, 0, 1, 28, 0, 0, 0, 0, 1, function, 76, 1, 0, 2, 76, 0}, text);
  };
  // In the case of the unfinished text, six words make 24 bytes and the name points at 24. The
  // last case asks for 0x40000000 offsets of four bytes each, which is 2^32 bytes: worked out in
  // 32 bits the size would wrap to 0 and seem to fit.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool loads;
  } cases[] = {
      {"well formed", image(8, 76, 52, "f"), true},
      {"a package outside the file", image(5000, 76, 52, "f"), false},
      {"a text outside the file", image(8, 9000, 52, "f"), false},
      {"a text without its end", Words({1, 8, 24, 0, 0, 0}, "abc"), false},
      {"a function offset of 0", image(8, 76, 0, "f"), false},
      {"a function count past the file", Words({1, 8, 0, 0, 0, 1, 28, 0, 0, 0, 0, 0x40000000}), false},
  };
  for (Case& c : cases) {
    // Words leaves the text open, and the image that is meant to load needs a zero after its "f".
    if (c.loads) c.bytes.push_back(0);
    // The same bytes are passed as the chunk and as the whole file, since the chunk body sits at
    // offset 0 and the offsets count from there.
    EXPECT_EQ(Extension_Load(c.bytes.data(), c.bytes.size(), c.bytes.data(), c.bytes.size()), c.loads) << c.what;
    if (!c.loads) {
      EXPECT_EQ(Extension_GetPackageCount(), 0) << c.what;
      EXPECT_TRUE(GameFile_IsRefused()) << c.what;
    }
    GameFile_ClearRefusal();
  }
}
