// Machine-bound map files: the layout (signature, then base64 of the JSON
// with its NUL), loading on the same and on another machine, edits to the
// signature and to the content, and the buffer forms.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Builtins/ToolRunner.h"
#include "DSTestUtil.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/DS/DS_Secure.h"
#include "Files/IO/JSON/IO_JSON_Map.h"
#include "Files/OS/OS_Device.h"
#include "Files/Runner/Core/Runner_Paths.h"
#include "Files/Support/Base64.h"
#include "Files/Function/Function_Buffer.h"
#include "Linux/Linux_MachineId.h"
#include "Platform/MemoryManager/MemoryManager.h"

using namespace ds_test;

namespace {

// Saves maps to files and buffers bound to one machine, loads them back and checks the bytes in
// between. The fixture replaces the source of the machine id with FixedMachine, which reads this
// pointer, so a test moves to another machine by pointing it at other text. DeviceId derives from
// the same text the id that the expected signatures are made from. Files go to a temporary folder
// of each test, and TearDown puts the pointer, the source and the save path back for the next
// test.
const char* s_machineId = "0123456789abcdef0123456789abcdef";

// Reads s_machineId anew on each call, so a change made in the middle of a test takes effect at
// the next load. The text is cut to the given capacity and always ends in a NUL.
bool FixedMachine(char* out, size_t capacity) {
  std::snprintf(out, capacity, "%s", s_machineId);
  return true;
}

// The device id the runner signs with: made from the machine id.
std::string DeviceId() {
  char id[33];
  OS_MachineGuidOf(s_machineId, id);
  return id;
}

class SecureTest : public DSTest {
 protected:
  void SetUp() override {
    DSTest::SetUp();
    InitBufferFunctions();
    m_savedSource = LinuxMachineId_SetSource(FixedMachine);
    // mkdtemp writes the chosen name over the six X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char folder[] = "/tmp/qz_secure_testXXXXXX";
    m_folder = mkdtemp(folder);
    // The prefix is put directly before file names, so it needs the closing slash.
    SetSavePrePend((m_folder + "/").c_str());
  }
  void TearDown() override {
    LinuxMachineId_SetSource(m_savedSource);
    // The pointer is shared by all tests, and one of them changes it.
    s_machineId = "0123456789abcdef0123456789abcdef";
    SetSavePrePend("");
    Buffer_FreeAll(true);
    [[maybe_unused]] int ignored = std::system(("rm -rf '" + m_folder + "'").c_str());
    DSTest::TearDown();
  }
  std::string FileText(const char* name) {
    std::string text;
    std::FILE* f = std::fopen((m_folder + "/" + name).c_str(), "rb");
    // A missing file reads as empty text, so the size checks in the tests fail cleanly before the
    // text is cut up.
    if (!f) return text;
    int c;
    while ((c = std::fgetc(f)) != EOF) text += char(c);
    std::fclose(f);
    return text;
  }
  void WriteFile(const char* name, const std::string& text) {
    std::FILE* f = std::fopen((m_folder + "/" + name).c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  double SampleMap() {
    double map = Call("ds_map_create", {}).Real();
    Call("ds_map_add", {map, "name", "hero"});
    Call("ds_map_add", {map, "level", 3});
    double list = Call("ds_list_create", {}).Real();
    Call("ds_list_add", {list, 1, "two"});
    // Stores the list with its mark, so that the JSON holds the list's items and not just its id.
    Call("ds_map_add_list", {map, "items", list});
    return map;
  }

  LinuxMachineIdSource m_savedSource = nullptr;
  std::string m_folder;
};

TEST_F(SecureTest, TheSignatureDependsOnTheMachineOnly) {
  char a[DS_SIGNATURE_LENGTH + 1], b[DS_SIGNATURE_LENGTH + 1];
  DSMap_SignatureOf("machine-one", a);
  DSMap_SignatureOf("machine-one", b);
  EXPECT_STREQ(a, b);
  // Two SHA-1 digests of 20 bytes each, written as hex, give 2 * 40 = 80 characters.
  EXPECT_EQ(std::string(a).size(), 80u);
  EXPECT_EQ(std::string(a).find_first_not_of("0123456789abcdef"), std::string::npos);
  DSMap_SignatureOf("machine-two", b);
  EXPECT_STRNE(a, b);
  char unreadable[DS_SIGNATURE_LENGTH + 1], notSupported[DS_SIGNATURE_LENGTH + 1];
  // An empty id is signed as if it were the text "NOT SUPPORTED", so a machine whose id cannot be
  // read still gets a signature.
  DSMap_SignatureOf("", unreadable);
  DSMap_SignatureOf("NOT SUPPORTED", notSupported);
  EXPECT_STREQ(unreadable, notSupported);
  char* mine = DSMap_MachineSignature();
  DSMap_SignatureOf(DeviceId().c_str(), a);
  EXPECT_STREQ(mine, a);
  EXPECT_TRUE(DSMap_CheckSignature(a));
  // The caller owns the text that DSMap_MachineSignature returns and frees it here.
  MemoryManager_Free(mine);
}

// The signature made step by step by python's hashlib: the index from the
// chosen character, the decimal of at least three digits inserted before
// it, both texts hashed with their NUL, the words of the two digests taken
// in turn.
TEST_F(SecureTest, TheSignatureIsBuiltAsPythonBuildsIt) {
  SKIP_WITHOUT_TOOL("python3");
  // A character of the id, taken modulo its length, gives the position k. If 'a' (97) were chosen
  // in "abc", k would be 97 % 3 = 1: the code of 'b', 98, is XORed with the odd key and its
  // decimal goes between 'a' and 'b'. For "x" k can only be 0. The keys and the position are
  // passed as arguments, so the script holds no copy of the setting.
  const char* script =
      "import hashlib,sys\n"
      "even,odd,pos=map(int,sys.argv[1:4])\n"
      "for t in sys.argv[4:]:\n"
      "  b=t.encode(); k=b[pos%len(b)]%len(b); d=('%03d'%(b[k]^(even if k%2==0 else odd))).encode()\n"
      "  A=hashlib.sha1(b[:k]+d+b[k:]+bytes(1)).digest(); B=hashlib.sha1(d+bytes(1)).digest()\n"
      "  print(''.join(A[4*i:4*i+4].hex()+B[4*i:4*i+4].hex() for i in range(5)))\n";
  tool_test::TempFile program(std::vector<uint8_t>(script, script + std::strlen(script)));
  const DSSignatureSetting& s = DS_SIGNATURE_SETTING;
  const char* ids[] = {"machine-one", "abc", "x", "NOT SUPPORTED", "0123456789abcdef0123456789abcdef"};
  std::string command = "python3 " + program.Path() + " " + std::to_string(s.evenKey) + " " +
                        std::to_string(s.oddKey) + " " + std::to_string(s.indexPosition);
  std::string expected;
  for (const char* id : ids) {
    // The quotes keep "NOT SUPPORTED", which has a space, as one argument.
    command += std::string(" '") + id + "'";
    char signature[DS_SIGNATURE_LENGTH + 1];
    DSMap_SignatureOf(id, signature);
    expected += std::string(signature) + "\n";
  }
  EXPECT_EQ(tool_test::RunTool(command), expected);
}

TEST_F(SecureTest, AFileIsTheSignatureThenBase64OfTheJsonAndItsNul) {
  double map = SampleMap();
  // 0 is not a sign that a map was written: the same answer comes back further down for map 40,
  // which does not exist.
  EXPECT_EQ(Call("ds_map_secure_save", {map, "save.dat"}).Real(), 0);
  std::string text = FileText("save.dat");
  ASSERT_GT(text.size(), 80u);
  char signature[DS_SIGNATURE_LENGTH + 1];
  DSMap_SignatureOf(DeviceId().c_str(), signature);
  EXPECT_EQ(text.substr(0, 80), signature);
  std::string encoded = text.substr(80);
  std::vector<uint8_t> json(size_t(Base64_DecodedSize(encoded.c_str())));
  int64_t n = Base64_Decode(encoded.c_str(), int64_t(json.size()), json.data(), false);
  ASSERT_GT(n, 0);
  EXPECT_EQ(json[size_t(n - 1)], 0) << "the JSON text's NUL is encoded with it";
  // The string is built up to the first NUL, which is why the encoded NUL was checked just before.
  EXPECT_NE(std::string(reinterpret_cast<char*>(json.data())).find("\"name\": \"hero\""), std::string::npos);

  EXPECT_EQ(Call("ds_map_secure_save", {40, "none.dat"}).Real(), 0);
  std::string none = FileText("none.dat");
  ASSERT_GT(none.size(), 80u);
  // Room enough for "{ }" and its NUL, four bytes in all; the rest stays zero.
  std::vector<uint8_t> empty(8);
  Base64_Decode(none.c_str() + 80, 8, empty.data(), false);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(empty.data())), "{ }") << "a map that does not exist";
}

TEST_F(SecureTest, ItLoadsOnTheSameMachineOnly) {
  double map = SampleMap();
  Call("ds_map_secure_save", {map, "save.dat"});
  double loaded = Call("ds_map_secure_load", {"save.dat"}).Real();
  ASSERT_GE(loaded, 0);
  // The sample map is still alive, so the loaded one must have an id of its own. Its nested list
  // is rebuilt too, and its id has to be read from the loaded map.
  EXPECT_NE(loaded, map);
  EXPECT_EQ(Call("ds_map_find_value", {loaded, "name"}).Text(), "hero");
  EXPECT_EQ(Call("ds_map_find_value", {loaded, "level"}).Real(), 3);
  ASSERT_EQ(Call("ds_map_is_list", {loaded, "items"}).Real(), 1);
  double items = Call("ds_map_find_value", {loaded, "items"}).Real();
  EXPECT_EQ(Call("ds_list_find_value", {items, 1}).Text(), "two");

  s_machineId = "another machine";
  // The file has not changed; the signature made for the new machine id no longer matches the
  // stored one. A missing file gives the same -1.
  EXPECT_EQ(Call("ds_map_secure_load", {"save.dat"}).Real(), -1);
  EXPECT_EQ(Call("ds_map_secure_load", {"missing.dat"}).Real(), -1);
}

TEST_F(SecureTest, EveryCharacterOfTheSignatureCounts) {
  Call("ds_map_secure_save", {SampleMap(), "save.dat"});
  const std::string original = FileText("save.dat");
  for (size_t i = 0; i < 80; ++i) {
    std::string edited = original;
    // Swaps in another hex digit that is sure to differ: '0' becomes '1', and anything else
    // becomes '0'.
    edited[i] = edited[i] == '0' ? '1' : '0';
    WriteFile("edited.dat", edited);
    ASSERT_EQ(Call("ds_map_secure_load", {"edited.dat"}).Real(), -1) << i;
  }
  std::string content = original;
  // Position 100 lies 20 characters into the base64 part. 'A' and 'B' are both base64 characters,
  // so the text can still be decoded; the test asks only that loading does not throw.
  content[100] = content[100] == 'A' ? 'B' : 'A';
  WriteFile("content.dat", content);
  EXPECT_NO_THROW(Call("ds_map_secure_load", {"content.dat"})) << "the content is not signed";
  // One character less than a full signature must be refused.
  WriteFile("short.dat", original.substr(0, 79));
  EXPECT_EQ(Call("ds_map_secure_load", {"short.dat"}).Real(), -1);
}

TEST_F(SecureTest, BuffersCarryTheSameBytes) {
  double map = SampleMap();
  double buffer = Call("buffer_create", {0, 1, 1}).Real();
  EXPECT_EQ(Call("ds_map_secure_save_buffer", {map, buffer}).Real(), 0);
  Call("ds_map_secure_save", {map, "file.dat"});
  IBuffer* b = Buffer_Get(int32_t(buffer));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b->Data()), size_t(b->UsedSize())), FileText("file.dat"));
  // Loading reads from the buffer's current position, so it is moved back to the start after the
  // save.
  Call("buffer_seek", {buffer, 0, 0});
  double loaded = Call("ds_map_secure_load_buffer", {buffer}).Real();
  ASSERT_GE(loaded, 0);
  EXPECT_EQ(Call("ds_map_find_value", {loaded, "name"}).Text(), "hero");
  EXPECT_EQ(Call("ds_map_secure_load_buffer", {77}).Real(), -1);
  EXPECT_EQ(ErrorOf("ds_map_secure_save_buffer", {map, 77}), "Illegal Buffer Index 77");
}

TEST_F(SecureTest, JsonKeepsNestedStructuresMarked) {
  double map = Call("ds_map_create", {}).Real();
  // Given a map id, the decoder fills that map and answers the same id; with -1, as below, it
  // makes a new one. A top-level array or text that breaks off answers -1.
  EXPECT_EQ(JSON_DecodeToMap("{\"a\": [1, {\"b\": true}], \"c\": null, \"d\": 2.5}", int32_t(map)), map);
  ASSERT_EQ(Call("ds_map_is_list", {map, "a"}).Real(), 1);
  double list = Call("ds_map_find_value", {map, "a"}).Real();
  EXPECT_EQ(Call("ds_list_is_map", {list, 1}).Real(), 1);
  EXPECT_EQ(Call("ds_map_find_value", {map, "c"}).Kind(), RVK_PTR) << "null in a map is a null pointer";
  EXPECT_EQ(JSON_DecodeToMap("[1, 2]", -1), -1);
  EXPECT_EQ(JSON_DecodeToMap("{\"a\": ", -1), -1);
  char* text = nullptr;
  JSON_EncodeMap(int32_t(map), &text);
  ASSERT_NE(text, nullptr);
  double again = JSON_DecodeToMap(text, -1);
  MemoryManager_Free(text);
  // Cleared so that the null check after encoding id 99 shows the pointer was not written, and so
  // that the freed text is not used again.
  text = nullptr;
  EXPECT_EQ(Call("ds_map_find_value", {again, "d"}).Real(), 2.5);
  JSON_EncodeMap(99, &text);
  EXPECT_EQ(text, nullptr) << "an id that is not a map leaves the text";

  // A map that holds itself, and a list that holds itself twice, end.
  double loop = Call("ds_map_create", {}).Real();
  Call("ds_map_add_map", {loop, "self", loop});
  double twice = Call("ds_list_create", {}).Real();
  Call("ds_list_add", {twice, twice, twice});
  // ds_list_add stored the ids as plain numbers. Only the marks at positions 0 and 1 make the
  // encoder follow them as lists.
  Call("ds_list_mark_as_list", {twice, 0});
  Call("ds_list_mark_as_list", {twice, 1});
  Call("ds_map_add_list", {loop, "twice", twice});
  JSON_EncodeMap(int32_t(loop), &text);
  ASSERT_NE(text, nullptr);
  // A structure met again while it is still being written comes out as null, which ends the
  // recursion for the map inside itself and for both entries of the list.
  EXPECT_STREQ(text, "{ \"self\": null, \"twice\": [ null, null ] }");
  MemoryManager_Free(text);
}

}  // namespace
