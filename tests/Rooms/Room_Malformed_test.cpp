// Malformed ROOM chunks are refused without reading outside the file: every
// count and offset is checked against the chunk before it is used.
#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Rooms/RoomsFixture.h"

namespace {

class RoomMalformedTest : public RoomFileTest {
 protected:
  // Loads the file; true when the loader accepted it.
  bool LoadPatched() {
    const bool ok = LoadBytes();
    if (!ok) {
      EXPECT_EQ(Room_Count(), 0) << "a refused chunk leaves no rooms";
    }
    return ok;
  }
  std::string Refusal() const { return GameFile_GetRefusal(); }

  // A ROOM chunk of raw words; each "@n" word becomes the file offset of
  // the chunk's payload plus n.
  void RawRoomChunk(const std::vector<std::string>& words) {
    auto build = [&](uint32_t payload) {
      std::string list;
      for (const std::string& w : words) {
        const uint32_t v = w[0] == '@' ? payload + uint32_t(std::stoul(w.substr(1))) : uint32_t(std::stoul(w));
        list += (list.empty() ? "" : ",") + std::to_string(v);
      }
      return PackFile(std::string(R"({"chunks": [)") + kHeader + R"(, {"tag": "ROOM", "words": [)" + list + "]}]}");
    };
    m_file = build(0);
    m_file = build(static_cast<uint32_t>(PayloadOf("ROOM")));
  }

  // The file offset of room 0's record.
  size_t RecordOf0() { return FileWord(PayloadOf("ROOM") + 4); }
  void Patch(size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) m_file.at(at + size_t(i)) = uint8_t(value >> (8 * i));
  }
};

// A record of 22 words (the fields up to the physics scale) whose format
// level word is given; everything else 0.
std::vector<std::string> ShortRecord(uint32_t levelWord) {
  std::vector<std::string> words = {"1", "@8"};
  for (int i = 0; i < 22; ++i) words.push_back(i == 9 ? std::to_string(levelWord << 16) : "0");
  return words;
}

TEST_F(RoomMalformedTest, RawTablesAndRecords) {
  const struct {
    std::vector<std::string> words;
    const char* refusal;  // null: accepted
  } cases[] = {
      {{"3", "0"}, "the room table runs past its chunk"},
      {{"1", "4000000000"}, "room 0: the room record lies outside its chunk"},
      {{"1", "8"}, "room 0: the room record lies outside its chunk"},
      {{"1", "@4"}, "room 0: the room record lies outside its chunk"},
      {ShortRecord(1), nullptr},
      {ShortRecord(2), "room 0: the room record lies outside its chunk"},
      {ShortRecord(3), "room 0: the room record lies outside its chunk"},
      {{"2", "0", "0"}, nullptr},
  };
  for (const auto& c : cases) {
    RawRoomChunk(c.words);
    GameFile_ClearRefusal();
    const bool ok = LoadPatched();
    EXPECT_EQ(ok, c.refusal == nullptr) << c.words[0] << " " << c.words[1];
    if (c.refusal) {
      EXPECT_EQ(Refusal(), c.refusal);
    }
  }
  EXPECT_EQ(Room_Count(), 2);
  EXPECT_FALSE(Room_Exists(0));
}

TEST_F(RoomMalformedTest, ListsThatRunOutsideTheChunk) {
  const struct {
    const char* member;
    const char* refusal;
  } cases[] = {
      {R"("instances": [{"object": 1}], "instances_count": 1000000)", "room 0: the instance list runs outside the chunk"},
      {R"("views": [{}], "views_count": 4294967295)", "room 0: the view list runs outside the chunk"},
      {R"("backgrounds_offset": 4000000000)", "room 0: the background list runs outside the chunk"},
      {R"("tiles_offset": 12)", "room 0: the tile list runs outside the chunk"},
      {R"("tiles_offset": 0)", nullptr},
  };
  for (const auto& c : cases) {
    m_file = PackFile(std::string(R"({"chunks": [)") + kHeader + R"(, {"tag": "ROOM", "rooms": [{"name": "a", )" +
                      c.member + "}]}]}");
    GameFile_ClearRefusal();
    EXPECT_EQ(LoadPatched(), c.refusal == nullptr) << c.member;
    if (c.refusal) {
      EXPECT_EQ(Refusal(), c.refusal) << c.member;
    }
  }
}

TEST_F(RoomMalformedTest, EntriesAndTextsOutsideTheFile) {
  const std::string file = std::string(R"({"chunks": [)") + kHeader +
                           R"(, {"tag": "ROOM", "rooms": [{"name": "a", "instances": [{"object": 1}], "tiles": [{}]}]}]})";
  const struct {
    uint32_t field;  // in the room record
    bool throughList;  // patch the list's first entry instead
    uint32_t value;
    const char* refusal;
  } cases[] = {
      {0x00, false, 0xFFFFFFF0u, "room 0: a text lies outside the file"},
      {0x04, false, 0x7FFFFFFFu, "room 0: a text lies outside the file"},
      {0x30, true, 0xFFFFFF00u, "room 0: the instance list runs outside the chunk"},
      {0x34, true, 4, "room 0: the tile list runs outside the chunk"},
  };
  for (const auto& c : cases) {
    m_file = PackFile(file);
    const size_t record = RecordOf0();
    if (c.throughList)
      Patch(FileWord(record + c.field) + 4, c.value);
    else
      Patch(record + c.field, c.value);
    GameFile_ClearRefusal();
    EXPECT_FALSE(LoadPatched()) << c.field;
    EXPECT_EQ(Refusal(), c.refusal) << c.field;
  }
}

// An instance entry cut by the chunk's end is refused before any code id in
// it is replaced.
TEST_F(RoomMalformedTest, AnInstanceEntryCutByTheChunksEnd) {
  std::vector<std::string> words = ShortRecord(1);
  words[2 + 12] = "@96";  // the instance list, after the record
  for (const char* w : {"1", "@104", "1", "2", "3", "4"}) words.push_back(w);
  RawRoomChunk(words);
  const size_t entry = PayloadOf("ROOM") + 104;
  EXPECT_FALSE(LoadPatched());
  EXPECT_EQ(Refusal(), "room 0: the instance list runs outside the chunk");
  EXPECT_EQ(FileWord(entry), 1u);
  words[words.size() - 5] = "@100";  // the entry now starts at the list's own count
  RawRoomChunk(words);
  EXPECT_FALSE(LoadPatched());
}

// Any word of a valid chunk replaced by any value: the file is read or
// refused, never read or written outside itself (the sanitizer build
// watches).
TEST_F(RoomMalformedTest, DamagedWordsAnywhereInTheChunk) {
  const std::string file = std::string(R"({"chunks": [)") + kHeader + R"(, {"tag": "ROOM", "rooms": [{"name": "a",
      "caption": "c", "level": 3, "backgrounds": [{}, {}], "views": [{}], "instances": [{"object": 1}, {"object": 2}],
      "tiles": [{}]}, null, {"name": "b", "instances": [{"object": 1}]}]}]})";
  const std::vector<uint8_t> pristine = PackFile(file);
  m_file = pristine;
  const size_t payload = PayloadOf("ROOM");
  const size_t words = FileWord(payload - 4) / 4;
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  const uint32_t values[] = {0, 1, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u};
  int refused = 0;
  for (size_t word = 0; word < words; ++word) {
    // A value of each kind in turn: a special one, any, or an offset inside the chunk.
    const uint32_t kind = static_cast<uint32_t>(word % 3);
    const uint32_t value = kind == 0   ? values[next() % 5]
                           : kind == 1 ? next()
                                       : static_cast<uint32_t>(payload + next() % (4 * words));
    m_file = pristine;
    Patch(payload + 4 * word, value);
    GameFile_ClearRefusal();
    refused += !LoadPatched();
  }
  EXPECT_GT(refused, 0);
}

}  // namespace
