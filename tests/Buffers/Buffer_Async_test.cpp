// Asynchronous buffer saves and loads: the call answers a request id, the
// files are written or read in the next asynchronous-event pass, and event
// 72 follows in that same pass with "id", "status" and "error".
#include <sys/stat.h>

#include <map>

#include "Buffers/BufferTestUtil.h"
#include "Files/Buffer/Buffer_Async.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Event/Event_Dispatch.h"
#include "Files/Networking/Async_Event.h"

namespace {

using namespace buffer_test;

// Calls the asynchronous buffer builtins by name, runs one asynchronous-event pass, and compares
// the events raised with the files and buffers left behind. During a pass Observe is called back
// and copies the numbers of the event's map into s_events; Pass empties that list first and
// returns a copy of it. Requests and the observer are global state, so TearDown puts the old
// observer back and resets the requests before the next test.
struct CEvent {
  int32_t number;
  double id, status, error;
};
std::vector<CEvent> s_events;

// The key is released before the element is read, which is fine because the element belongs to the
// map. -999 stands for a missing map or key and cannot pass for an expected id, status or error.
double MapReal(int32_t map, const char* key) {
  RValue k = RValue_MakeUnset();
  RValue_CreateString(&k, key);
  const CDS_Map* m = DSMap_Get(map);
  const DSMapElement* e = m ? m->Find(&k) : nullptr;
  RValue_Release(&k);
  return e ? e->value.real : -999;
}

void Observe(int32_t number, int32_t map) {
  s_events.push_back({number, MapReal(map, "id"), MapReal(map, "status"), MapReal(map, "error")});
}

class BufferAsyncTest : public BufferTest {
 protected:
  void SetUp() override {
    BufferTest::SetUp();
    s_events.clear();
    m_previous = Event_SetAsyncObserver(Observe);
  }
  void TearDown() override {
    // Runs against the order of SetUp. Pending loads hold their buffers, so BufferAsync_Reset
    // comes before the base class frees all buffers.
    Event_SetAsyncObserver(m_previous);
    BufferAsync_Reset();
    Http_FreeAllRequests();
    DS_FreeAll();
    BufferTest::TearDown();
  }
  // One asynchronous-event pass; the events it raised.
  std::vector<CEvent> Pass() {
    s_events.clear();
    HandleAsyncEvents();
    return s_events;
  }
  double Buffer(int32_t size, int32_t kind, const char* text = nullptr) {
    const double id = Call("buffer_create", {size, kind, 1}).Real();
    if (text) Call("buffer_write", {id, BUFFER_TEXT, text});
    return id;
  }
  AsyncEventObserver m_previous = nullptr;
};

TEST_F(BufferAsyncTest, ASaveIsWrittenIntoDefaultInTheNextPass) {
  const double b = Buffer(8, BUFFER_KIND_FIXED, "abcdefgh");
  const double id = Call("buffer_save_async", {b, "s.bin", 2, 4}).Real();
  EXPECT_GE(id, 0);
  EXPECT_TRUE(ReadSaveFile("default/s.bin").empty()) << "nothing before the pass";
  const auto events = Pass();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].number, 72);
  EXPECT_EQ(events[0].id, id);
  EXPECT_EQ(events[0].status, 1);
  EXPECT_EQ(events[0].error, 0);
  // Offset 2 and length 4 take bytes 2 to 5.
  EXPECT_EQ(ReadSaveFile("default/s.bin"), (std::vector<uint8_t>{'c', 'd', 'e', 'f'}));
  // The range is held to the buffer.
  Call("buffer_save_async", {b, "end.bin", 6, 100});
  Pass();
  // Offset 6 in a buffer of 8 leaves two bytes of the 100 asked for.
  EXPECT_EQ(ReadSaveFile("default/end.bin"), (std::vector<uint8_t>{'g', 'h'}));
}

TEST_F(BufferAsyncTest, AGroupWritesItsFilesIntoItsFolderAsOneRequest) {
  const double a = Buffer(2, BUFFER_KIND_FIXED, "aa"), b = Buffer(2, BUFFER_KIND_FIXED, "bb");
  Call("buffer_async_group_begin", {"slot_1"});
  // Inside a group a save answers -1, not an id; the one id comes from buffer_async_group_end, and
  // a single event reports both files.
  EXPECT_EQ(Call("buffer_save_async", {a, "a.bin", 0, 2}).Real(), -1);
  EXPECT_EQ(Call("buffer_save_async", {b, "b.bin", 0, 2}).Real(), -1);
  EXPECT_EQ(Call("buffer_async_group_option", {"subtitle", "Saving"}).Real(), 1);
  EXPECT_EQ(Call("buffer_async_group_option", {"showdialog", 1}).Real(), 1);
  EXPECT_EQ(Call("buffer_async_group_option", {"accountindex", 2}).Real(), 0);
  const double id = Call("buffer_async_group_end", {}).Real();
  EXPECT_GE(id, 0);
  const auto events = Pass();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].id, id);
  EXPECT_EQ(ReadSaveFile("slot_1/a.bin"), (std::vector<uint8_t>{'a', 'a'}));
  EXPECT_EQ(ReadSaveFile("slot_1/b.bin"), (std::vector<uint8_t>{'b', 'b'}));
  // The group closed: a single call starts its own request again.
  EXPECT_GE(Call("buffer_save_async", {a, "c.bin", 0, 2}).Real(), 0);
}

TEST_F(BufferAsyncTest, LoadsLookInFourPlacesAndHoldTheirBuffers) {
  // SetUp creates the read folder but not the save folder, and mkdir makes one level at a time, so
  // the parent comes first.
  mkdir((m_folder + "/save").c_str(), 0755);
  mkdir((m_folder + "/save/default").c_str(), 0755);
  mkdir((m_folder + "/read/default").c_str(), 0755);
  WriteReadFile("default/r.bin", {1, 2, 3});
  WriteReadFile("plain.bin", {7, 8, 9, 10});
  struct Case {
    const char* file;
    int32_t kind, size, offset, length;  // buffer kind and size; where and how much
    double status;
    std::vector<uint8_t> bytes;  // the buffer afterwards
  };
  // A length of -1 asks for the whole file. The three bytes of r.bin at offset 1 give {0, 1, 2,
  // 3}, the first byte keeping its zero; the fixed buffer of 2 takes two of the four bytes of
  // plain.bin. A missing file reports status 0 and leaves the buffer as it was.
  const Case cases[] = {
      {"r.bin", BUFFER_KIND_FIXED, 4, 1, -1, 1, {0, 1, 2, 3}},
      {"plain.bin", BUFFER_KIND_FIXED, 2, 0, -1, 1, {7, 8}},  // the file name alone, what fits
      {"plain.bin", BUFFER_KIND_FIXED, 4, 0, 2, 1, {7, 8, 0, 0}},
      {"plain.bin", BUFFER_KIND_GROW, 0, 0, -1, 1, {7, 8, 9, 10}},  // a grow buffer becomes the file's size
      {"missing.bin", BUFFER_KIND_FIXED, 2, 0, -1, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    const double b = Buffer(c.size, c.kind);
    const double id = Call("buffer_load_async", {b, c.file, c.offset, c.length}).Real();
    // The pending load counts as one user of the buffer, so deleting is refused until the pass has
    // run, even when the file turns out to be missing.
    EXPECT_EQ(ErrorOf("buffer_delete", {b}), "Cannot delete buffer, it's in use by 1 others") << c.file;
    const auto events = Pass();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, id);
    EXPECT_EQ(events[0].status, c.status) << c.file;
    EXPECT_EQ(Bytes(BufferOf(b)), c.bytes) << c.file;
    EXPECT_EQ(ErrorOf("buffer_delete", {b}), "") << "the request let go of " << c.file;
  }
}

TEST_F(BufferAsyncTest, MisuseIsRefusedWithItsMessage) {
  const double b = Buffer(2, BUFFER_KIND_FIXED);
  EXPECT_EQ(ErrorOf("buffer_save_async", {77, "x", 0, 1}), "Illegal Buffer Index 77");
  EXPECT_EQ(ErrorOf("buffer_load_async", {77, "x", 0, 1}), "Illegal Buffer Index 77");
  EXPECT_EQ(ErrorOf("buffer_async_group_end", {}), "no matching buffer_group_begin");
  // The refused names must not open a group, or the begin after this loop would fail with "only
  // one buffer group at a time".
  for (const char* name : {"a b", "a\tb", "a/b", "a\\b", "a\nb"})
    EXPECT_EQ(ErrorOf("buffer_async_group_begin", {name}), "Group name should not contain whitespace or slash characters.")
        << name;
  // Opens the group that the rest of the test works in, so the order of the calls below matters.
  EXPECT_EQ(ErrorOf("buffer_async_group_begin", {"Slot_2b"}), "");
  EXPECT_EQ(ErrorOf("buffer_async_group_begin", {"other"}), "only one buffer group at a time");
  EXPECT_EQ(ErrorOf("buffer_async_group_end", {}), "no content in group to save");
  EXPECT_EQ(ErrorOf("buffer_async_group_begin", {"other"}), "only one buffer group at a time") << "still open";
  Call("buffer_save_async", {b, "s.bin", 0, 2});
  EXPECT_EQ(ErrorOf("buffer_load_async", {b, "l.bin", 0, 2}), "mixing async save and loads in the same group");
  ds_test::Capture debug(ds_test::Capture::DEBUG);
  EXPECT_EQ(Call("buffer_async_group_option", {"nosuch", 1}).Real(), 0);
  EXPECT_EQ(debug.Text(), "unknown option nosuch passed to F_BUFFER_Async_Group_Option\n");
}

TEST_F(BufferAsyncTest, TempLocationOpensAPrefixForSaves) {
  const std::string outside = m_folder + "/elsewhere/";
  // The answer is 0 although the prefix is added, so the return value does not tell whether the
  // option took effect.
  EXPECT_EQ(Call("buffer_async_group_option", {"temprloc", outside.c_str()}).Real(), 0);
  EXPECT_TRUE(StringList_MatchPrefix(g_SaveAllowList, (outside + "file.bin").c_str()));
  EXPECT_FALSE(StringList_MatchPrefix(g_SaveAllowList, (m_folder + "/other/file.bin").c_str()));
}

TEST_F(BufferAsyncTest, AMixedLoadGroupIsDroppedAndClosedBeforeTheError) {
  // One file at the read location, one in the save area: refused. The
  // buffers are released and the group closed, so nothing stays stuck.
  WriteReadFile("bundle.bin", {1});
  const double a = Buffer(1, BUFFER_KIND_FIXED), b = Buffer(1, BUFFER_KIND_FIXED);
  Call("buffer_async_group_begin", {"g"});
  Call("buffer_load_async", {a, "bundle.bin", 0, -1});
  // saved.bin is never created; a file not found at the read location counts as savedata. One
  // bundle file of two is neither none nor all, hence the refusal.
  Call("buffer_load_async", {b, "saved.bin", 0, -1});
  ds_test::Capture debug(ds_test::Capture::DEBUG);
  EXPECT_EQ(ErrorOf("buffer_async_group_end", {}), "Do not mix buffer loads from bundle and savedata in one group.");
  EXPECT_EQ(debug.Text(),
            "LOAD: checking file saved.bin\nLOAD: checking file bundle.bin\nLOAD: numFiles 2, numBundleFiles 1\n")
      << "newest first";
  EXPECT_TRUE(Pass().empty());
  EXPECT_EQ(ErrorOf("buffer_delete", {a}), "");
  EXPECT_EQ(ErrorOf("buffer_delete", {b}), "");
  EXPECT_GE(Call("buffer_save_async", {Buffer(1, BUFFER_KIND_FIXED), "after.bin", 0, 1}).Real(), 0)
      << "no group left open";
}

TEST_F(BufferAsyncTest, ReleasingABufferThatWentSaysSo) {
  const double b = Buffer(1, BUFFER_KIND_FIXED);
  Call("buffer_load_async", {b, "missing.bin", 0, -1});
  // Taken away behind the request's back (as native code may).
  BufferOf(b)->m_refCount = 0;
  ds_test::Capture debug(ds_test::Capture::DEBUG);
  Pass();
  // The load had raised the count and the test set it to 0, so the release in the pass has nothing
  // to give back. The text is searched for, so other debug lines do not matter.
  EXPECT_NE(debug.Text().find("Decrementing buffer ref count to less than zero\n"), std::string::npos) << debug.Text();
}

}  // namespace
