// The runner interface table as a library sees it: its layout, and entries
// whose edges matter (base64 sizes, allow lists, buffer contents, arrays)
// and the guard that keeps run-time errors out of a library's frames.
#include <cstring>
#include <string>
#include <thread>

#include "Extension/ExtensionTest.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Code/Array.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Extension/Extension_Interface.h"
#include "Files/Extension/Extension_RunnerTable.h"
#include "Files/Networking/Async_Event.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Files/Support/StringList.h"

namespace {
// A null list is an empty one and counts 0.
int Nodes(StringList list) {
  int n = 0;
  for (const StringListNode* node = list; node; node = node->next) ++n;
  return n;
}
}  // namespace

TEST_F(ExtensionTest, TheTableHas81EntriesWithItsDataWordsInPlace) {
  RunnerInterface* t = ExtInterface_GetTable();
  // Reading the struct as a plain array of pointers works because each of its members is one
  // pointer wide: 81 * 8 = 648.
  void* const* entries = reinterpret_cast<void* const*>(t);
  ASSERT_EQ(sizeof *t, 648u);
  for (int k = 0; k < RUNNER_INTERFACE_ENTRIES; ++k) {
    const bool empty = k == 31;
    // Checks both ways: entry 31 has to be null, and an entry that someone forgot to fill fails
    // with its index.
    EXPECT_EQ(entries[k] == nullptr, empty) << "entry " << k;
  }
  // The table holds the address of the global itself, so a library sees later changes to the id.
  EXPECT_EQ(t->async_request_id, &g_AsyncRequestId);
  EXPECT_EQ(*t->spare_word, 0);
  EXPECT_EQ(ExtInterface_GetTable(), t);  // one table for the run
}

TEST_F(ExtensionTest, Base64NeedsRoomForTheTextItsEndAndASpare) {
  RunnerInterface* t = ExtInterface_GetTable();
  // Each source is tried at the smallest size that is accepted and at one byte less. The need is
  // four characters for each started group of three bytes, plus 4: "abcd" has two groups, so 2 * 4
  // + 4 = 12.
  struct Case {
    const char* source;
    int size;
    const char* text;  // null: refused
  } cases[] = {
      {"", 4, ""},         {"", 3, nullptr},         {"abc", 8, "YWJj"},
      {"abc", 7, nullptr}, {"abcd", 12, "YWJjZA=="}, {"abcd", 11, nullptr},
  };
  for (const Case& c : cases) {
    char out[16];
    // Filling the buffer first makes a stray write visible when the call is refused.
    std::memset(out, 'x', sizeof out);
    const bool done = t->ExtInterface_Base64Encode(c.source, static_cast<int32_t>(std::strlen(c.source)), out, c.size);
    EXPECT_EQ(done, c.text != nullptr) << c.source << " into " << c.size;
    if (c.text) {
      EXPECT_STREQ(out, c.text);
    } else {
      EXPECT_EQ(out[0], 'x');  // nothing written
    }
  }
}

TEST_F(ExtensionTest, AllowListEntriesAddOnlyWhatNothingCoversYet) {
  RunnerInterface* t = ExtInterface_GetTable();
  // The global list may already hold entries, so the counts are compared with what was there
  // before.
  const int before = Nodes(g_ReadAllowList);
  t->ExtInterface_AllowReadPrefix("/qz/ext/");
  t->ExtInterface_AllowReadPrefix("/qz/ext/inner/");  // covered by the prefix
  t->ExtInterface_AllowReadFile("/qz/file.txt");
  t->ExtInterface_AllowReadFile("/qz/file.txt");
  // Four calls add two nodes: the inner prefix is covered by the outer one, and the second file is
  // a repeat.
  EXPECT_EQ(Nodes(g_ReadAllowList), before + 2);
  const int saves = Nodes(g_SaveAllowList);
  t->ExtInterface_AllowSaveFile("/qz/out.txt");
  // The new prefix covers the file added just before, yet both stay: a new entry is checked
  // against the old ones, and old ones are not removed.
  t->ExtInterface_AllowSavePrefix("/qz/");
  EXPECT_EQ(Nodes(g_SaveAllowList), saves + 2);
  StringList_Free(&g_ReadAllowList);
  StringList_Free(&g_SaveAllowList);
}

TEST_F(ExtensionTest, BufferContentsAreCopiedOutAndIn) {
  RunnerInterface* t = ExtInterface_GetTable();
  const int32_t buffer = t->Buffer_Create(16, 1, 1);
  ASSERT_GE(buffer, 0);
  // Neither start value is a possible answer here, so the null and the 0 below prove that the call
  // wrote both outputs.
  void* block = reinterpret_cast<void*>(1);
  int32_t size = -1;
  ASSERT_TRUE(t->ExtInterface_BufferGetContent(buffer, &block, &size));
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(size, 0);
  // The result is where the content now ends: offset 2 plus 3 bytes is 5, which is also the size
  // read back.
  EXPECT_EQ(t->ExtInterface_BufferWriteContent(buffer, 2, "abc", 3, false, false), 5);
  ASSERT_TRUE(t->ExtInterface_BufferGetContent(buffer, &block, &size));
  ASSERT_EQ(size, 5);
  EXPECT_EQ(std::memcmp(static_cast<char*>(block) + 2, "abc", 3), 0);
  // The block is a copy that belongs to the caller and goes back through the table's own free
  // entry.
  t->Code_Free(block);
  // An unknown buffer is answered with false when reading and with -1 when writing, not with a
  // run-time error.
  EXPECT_FALSE(t->ExtInterface_BufferGetContent(buffer + 100, &block, &size));
  EXPECT_EQ(t->ExtInterface_BufferWriteContent(buffer + 100, 0, "abc", 3, false, false), -1);
  Buffer_FreeAll();
}

TEST_F(ExtensionTest, ValuesMadeThroughTheTable) {
  RunnerInterface* t = ExtInterface_GetTable();
  ScopedRValue value;
  const double reals[] = {1.5, -2, 3};
  t->ExtInterface_ResultArrayOfReals(value.value(), 3, reals);
  ASSERT_EQ(RValue_Kind(value.value()), RVK_ARRAY);
  ASSERT_EQ(Array_GetLength(value->arr), 3);
  EXPECT_EQ(Array_GetItem(value->arr, 1)->real, -2);
  // The value still holds the array when the text is set over it.
  t->RValue_SetString(value.value(), "text");
  EXPECT_STREQ(t->RValue_KindName(value.value()), "string");
  t->ExtInterface_FreeValue(value.value());
  EXPECT_EQ(RValue_Kind(value.value()), RVK_UNDEFINED);
  char* copy = t->String_Duplicate("dup");
  EXPECT_STREQ(copy, "dup");
  t->Code_Free(copy);
  EXPECT_EQ(t->String_Duplicate(nullptr), nullptr);
}

TEST_F(ExtensionTest, ErrorsInsideALibrarysCallAreRaisedWhenItReturns) {
  RunnerInterface* t = ExtInterface_GetTable();
  ScopedRValue text;
  // A text that is no number makes Arg_GetReal report an error, which is all it is needed for
  // here.
  RValue_SetString(text.value(), "not a number");
  // Outside a native call (a library's own thread): the console has it.
  EXPECT_NO_THROW(t->Arg_GetReal(text.value(), 0));
  EXPECT_NE(TakeDebug(), "");
  // Inside one: nothing is thrown through the library; the first error is
  // raised when the call ends.
  CNativeCallScope call;
  EXPECT_NO_THROW(t->RuntimeError_Show("first %d", 1));
  // This second error must not replace "first 1", which is the one Finish raises.
  EXPECT_NO_THROW(t->Arg_GetReal(text.value(), 0));
  try {
    call.Finish();
    ADD_FAILURE() << "nothing raised";
  } catch (const QZVRSException& e) {
    EXPECT_NE(std::string(e.Message()).find("first 1"), std::string::npos) << e.Message();
  }
}

TEST_F(ExtensionTest, SpriteAndPathEntriesKeepTheirArgumentsInPlace) {
  RunnerInterface* t = ExtInterface_GetTable();
  int32_t sprite = -1;
  // x origin 1, y origin 2, 3 frames, flags 4: the record reads {index, frames, x, y, flags}.
  auto* record = static_cast<CSpriteExtensionRecord*>(t->ExtInterface_SpriteAdd(&sprite, 1, 2, 3, 4));
  ASSERT_NE(record, nullptr);
  EXPECT_GE(sprite, 0);
  EXPECT_EQ(record->index, sprite);
  EXPECT_EQ(record->values[0], 3);
  EXPECT_EQ(record->values[1], 1);
  EXPECT_EQ(record->values[2], 2);
  EXPECT_EQ(record->values[3], 4);
  // The record belongs to the caller, so freeing the sprites does not cover it.
  delete record;
  Sprite_FreeAll();
  // The library's buffer size is the one the path must fit.
  char path[8];
  // The file name alone has 22 characters, so it cannot fit 8 bytes with any folder before it.
  EXPECT_FALSE(t->ExtInterface_ResolveReadPath(path, sizeof path, "a_rather_long_name.txt"));
  char wide[1024];
  ASSERT_TRUE(t->ExtInterface_ResolveReadPath(wide, sizeof wide, "a_rather_long_name.txt"));
  EXPECT_EQ(std::string(wide), m_game + "/a_rather_long_name.txt");
}

TEST_F(ExtensionTest, ALibrarysThreadOpensPathsUpWhileTheResolversRead) {
  RunnerInterface* t = ExtInterface_GetTable();
  std::thread library([t] {
    for (int i = 0; i < 200; ++i) t->ExtInterface_AllowReadFile(("/qz/thread/" + std::to_string(i)).c_str());
  });
  char out[1024];
  // The results are ignored, because entry 7 may or may not have been added yet. The loop is there
  // to walk the list while the other thread extends it.
  for (int i = 0; i < 200; ++i) File_ResolveReadPath(out, sizeof out, "/qz/thread/7");
  // Must come before the check and before the list is freed, as the thread writes to it until
  // then.
  library.join();
  EXPECT_TRUE(File_ResolveReadPath(out, sizeof out, "/qz/thread/7"));
  StringList_Free(&g_ReadAllowList);
}
