// The queue of achievement and score posts and its cache file: files
// written by python's struct module, the queue's limit, the file left
// alone by an empty queue, and the service's states when an achievement
// service is there to take posts.
#include "Services/ServicesTest.h"

namespace {

constexpr const char* kCacheWriter = R"(import struct
def entry(kind, name, value):
    return struct.pack('<i', kind) + name + b'\0' + struct.pack('<i', value)
)";

struct CPost {
  int32_t kind;
  std::string name;
  int32_t value;
  bool operator==(const CPost& o) const { return kind == o.kind && name == o.name && value == o.value; }
};

std::vector<CPost> Queue() {
  std::vector<CPost> posts;
  int32_t kind = 0, value = 0;
  const char* name = nullptr;
  for (int32_t i = 0; AchievementCache_Get(i, &kind, &name, &value); ++i) posts.push_back({kind, name, value});
  return posts;
}

class AchievementCacheTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    AchievementCache_Free();  // the registration read the (empty) area
  }
  void WriteCache(const std::string& expression) {
    Python(std::string(kCacheWriter) + "open('playerachievementcache.dat', 'wb').write(" + expression + ")\n");
  }
};

TEST_F(AchievementCacheTest, TheCacheFileIsThePlayersName) {
  EXPECT_STREQ(AchievementCache_FileName(), "playerachievementcache.dat");
}

TEST_F(AchievementCacheTest, AMissingFileGivesAnEmptyQueue) {
  AchievementCache_Load();
  EXPECT_EQ(AchievementCache_Count(), 0);
}

TEST_F(AchievementCacheTest, EntriesLoadInFileOrderAndTheFileIsNotRewritten) {
  QZ_SKIP_UNLESS(tool_test::HaveTool("python3"), "python3 writes the files");
  WriteCache("entry(1, b'board', 1200) + entry(2, b'first_win', 0)");
  const std::string before = ReadFile("playerachievementcache.dat");
  AchievementCache_Load();
  EXPECT_EQ(Queue(), (std::vector<CPost>{{1, "board", 1200}, {2, "first_win", 0}}));
  EXPECT_EQ(ReadFile("playerachievementcache.dat"), before);
}

TEST_F(AchievementCacheTest, ALastEntryCutShortIsDropped) {
  QZ_SKIP_UNLESS(tool_test::HaveTool("python3"), "python3 writes the files");
  const char* const kCuts[] = {
      "entry(1, b'board', 5) + entry(3, b'second', 7)[:-1]",  // the value cut
      "entry(1, b'board', 5) + entry(3, b'second', 7)[:8]",   // the name's NUL missing
      "entry(1, b'board', 5) + b'\\x03\\x00'",                 // the kind cut
  };
  for (const char* cut : kCuts) {
    SCOPED_TRACE(cut);
    AchievementCache_Free();
    WriteCache(cut);
    const std::string before = ReadFile("playerachievementcache.dat");
    AchievementCache_Load();
    EXPECT_EQ(Queue(), (std::vector<CPost>{{1, "board", 5}}));
    EXPECT_EQ(ReadFile("playerachievementcache.dat"), before) << "loading writes nothing";
  }
}

TEST_F(AchievementCacheTest, AppendingSavesAndTheFileLoadsBack) {
  QZ_SKIP_UNLESS(tool_test::HaveTool("python3"), "python3 reads the file");
  EXPECT_TRUE(AchievementCache_Append(1, "board", 99));
  EXPECT_TRUE(AchievementCache_Append(3, "b\xc3\xa9", -4));
  EXPECT_EQ(Python(std::string(kCacheWriter) +
                   "print(open('playerachievementcache.dat', 'rb').read() == entry(1, b'board', 99) + "
                   "entry(3, 'b\\u00e9'.encode(), -4))\n"),
            "True\n");
  AchievementCache_Free();
  AchievementCache_Load();
  EXPECT_EQ(Queue(), (std::vector<CPost>{{1, "board", 99}, {3, "b\xc3\xa9", -4}}));
}

TEST_F(AchievementCacheTest, TheQueueHoldsTwoThousandAndFortyNinePostsAtMost) {
  for (int i = 0; i < ACHIEVEMENT_CACHE_LIMIT + 1; ++i) ASSERT_TRUE(AchievementCache_Append(2, "a", i)) << i;
  EXPECT_FALSE(AchievementCache_Append(2, "a", 0));
  EXPECT_EQ(AchievementCache_Count(), 2049);
}

TEST_F(AchievementCacheTest, AnEmptyQueueAtShutdownLeavesTheOldFile) {
  WriteFile("playerachievementcache.dat", "old bytes");
  AchievementCache_Flush();
  EXPECT_EQ(ReadFile("playerachievementcache.dat"), "old bytes");
}

TEST_F(AchievementCacheTest, WithoutAnAchievementServiceTheQueueStays) {
  AchievementCache_Append(4, "odd", 0);
  for (int i = 0; i < 10; ++i) PlatformServices_Step();
  EXPECT_EQ(AchievementCache_Count(), 1);
  EXPECT_EQ(AchievementCache_GetState(), ACHIEVEMENT_IDLE);
  EXPECT_EQ(Text("achievement_available()"), "0");
}

TEST_F(AchievementCacheTest, AnUnknownKindAtTheHeadIsDroppedThenTheServiceWaits600Steps) {
  AchievementCache_Append(4, "odd", 0);
  AchievementCache_Append(2, "next", 0);
  Achievements_SetAvailable(true);
  PlatformServices_Step();
  EXPECT_EQ(Queue(), (std::vector<CPost>{{2, "next", 0}}));
  EXPECT_EQ(AchievementCache_GetState(), ACHIEVEMENT_WAITING);
  EXPECT_EQ(AchievementCache_GetWait(), ACHIEVEMENT_RETRY_STEPS);
  for (int i = 0; i < ACHIEVEMENT_RETRY_STEPS; ++i) PlatformServices_Step();
  EXPECT_EQ(AchievementCache_GetState(), ACHIEVEMENT_WAITING) << "the counter reached 0";
  PlatformServices_Step();
  EXPECT_EQ(AchievementCache_GetState(), ACHIEVEMENT_IDLE);
  PlatformServices_Step();
  EXPECT_EQ(AchievementCache_GetState(), ACHIEVEMENT_SENDING) << "the next post is handed over";
}

TEST_F(AchievementCacheTest, ADeliveredPostGoesAndARefusedOneMovesToTheTail) {
  AchievementCache_Append(1, "board", 10);
  AchievementCache_Append(2, "win", 0);
  AchievementCache_Append(3, "more", 0);
  Achievements_SetAvailable(true);
  PlatformServices_Step();
  ASSERT_EQ(AchievementCache_GetState(), ACHIEVEMENT_SENDING);
  AchievementCache_PostFinished(true);
  PlatformServices_Step();
  EXPECT_EQ(Queue(), (std::vector<CPost>{{2, "win", 0}, {3, "more", 0}}));
  EXPECT_EQ(AchievementCache_GetState(), ACHIEVEMENT_IDLE);
  PlatformServices_Step();
  AchievementCache_PostFinished(false);
  PlatformServices_Step();
  EXPECT_EQ(Queue(), (std::vector<CPost>{{3, "more", 0}, {2, "win", 0}}));
  EXPECT_EQ(AchievementCache_GetState(), ACHIEVEMENT_WAITING);
  AchievementCache_Free();
  AchievementCache_Load();
  EXPECT_EQ(Queue(), (std::vector<CPost>{{3, "more", 0}, {2, "win", 0}})) << "the file keeps the new order";
}

}  // namespace
