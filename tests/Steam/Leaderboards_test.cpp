// Leaderboards: finds started by the first use of a name, requests queued
// until the board is known and sent newest first, detail words from a
// buffer, the upload and download events and the entries text (read back
// by python3's json and base64).
#include <gtest/gtest.h>

#include "Common/Command.h"
#include "Common/Requires.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Steam/Steam_Leaderboards.h"
#include "Steam/SteamTest.h"

namespace steam_test {
namespace {

// These are members of a JSON object without the outer braces, so tests can append more after a
// comma. The second entry of B has no details, which the download must show as absent data. Ann's
// name holds quotes, a backslash and a newline, escaped once for C++ and once for JSON, to
// exercise the escaping of the entries text.
constexpr const char* kBoards =
    "\"boards\": {\"B\": {\"entries\": [{\"user\": 11, \"rank\": 1, \"score\": 50, \"details\": [1, 2]},"
    " {\"user\": 12, \"rank\": 2, \"score\": 40}]}, \"Many\": {\"generate\": 250}},"
    " \"friends\": {\"11\": \"Ann \\\"the\\\" \\\\ Best\\nx\", \"12\": \"Bob\"}";

// A buffer whose position is n (bytes 1, 2, 3 ...).
int32_t BufferAt(int n) {
  // The size of 512 bounds n; the largest used here is 300. From the 256th byte on the values
  // wrap, so that byte is 0 and the next one is 1.
  const int32_t id = int32_t(Call("buffer_create", {512, 1, 1}).Real());
  IBuffer* buffer = Buffer_Get(id);
  for (int i = 0; i < n; ++i) buffer->Data()[i] = uint8_t(i + 1);
  // The bytes were written straight into the memory, so the position has to be set by hand. It is
  // what tells the upload how many bytes to take.
  buffer->m_position = n;
  return id;
}

// One upload needs two client results: first the find, which releases the queue, then the upload
// itself, which raises the event. The call returns its post id before either has happened, and the
// event carries the same id.
TEST_F(SteamTest, TheFirstUploadToANewBoardIsQueuedUntilTheBoardIsFound) {
  StartReady(kBoards);
  Console().Clear();
  EXPECT_EQ(Call("steam_upload_score", {"B", 10}).Real(), 1);
  EXPECT_EQ(Console().Text(), "");
  Step();  // the find result: the queued post goes out
  EXPECT_NE(Console().Text().find("found leaderboard: B\nSending queued LB post: B, 10 \n"), std::string::npos)
      << Console().Text();
  Step();  // the upload result
  const auto uploads = EventsOf("leaderboard_upload");
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].keys, Sorted({"event_type", "lb_name", "success", "updated", "post_id",
                                                       "score"}));
  EXPECT_EQ(uploads[0]["lb_name"], "B");
  EXPECT_EQ(uploads[0]["post_id"], "1");
  EXPECT_EQ(uploads[0]["success"], "1");
  EXPECT_EQ(uploads[0]["updated"], "1");
  EXPECT_EQ(uploads[0]["score"], "10");
  // Known now: the next upload goes out at once, with the next post id.
  ClearLog();
  EXPECT_EQ(Call("steam_upload_score", {"B", 11}).Real(), 2);
  // After the board name come the upload method, the score, the detail words and their count.
  // Method 1 is the unforced choice.
  EXPECT_NE(CallLog().find("UploadLeaderboardScore(B, 1, 11, [], 0)"), std::string::npos) << CallLog();
}

// The queue is filled as score 1, score 2, download, and must be emptied as download, score 2,
// score 1. The last argument of each upload has to stay with its own score through the queue: 1
// for score 1 becomes method 2, and 0 for score 2 becomes method 1.
TEST_F(SteamTest, QueuedRequestsForABoardAreSentNewestFirstWithTheirForceChoice) {
  StartReady(kBoards);
  Call("steam_upload_score_ext", {"B", 1, 1});
  Call("steam_upload_score_ext", {"B", 2, 0});
  const int id = int(Call("steam_download_scores", {"B", 1, 10}).Real());
  Console().Clear();
  ClearLog();
  Step();
  const std::string text = Console().Text();
  // The queued download is logged with the id returned to the game, then request kind 0 and the
  // range 1 to 10.
  const size_t get = text.find("Sending queued LB get: B, " + std::to_string(id) + ", 0, 1, 10 \n");
  const size_t post2 = text.find("Sending queued LB post: B, 2 \n");
  const size_t post1 = text.find("Sending queued LB post: B, 1 \n");
  ASSERT_NE(get, std::string::npos) << text;
  EXPECT_LT(get, post2);
  EXPECT_LT(post2, post1);
  EXPECT_NE(CallLog().find("UploadLeaderboardScore(B, 2, 1, [], 0)"), std::string::npos) << CallLog();
  EXPECT_NE(CallLog().find("UploadLeaderboardScore(B, 1, 2, [], 0)"), std::string::npos);
}

struct DetailCase {
  int position;
  const char* words;  // as the client received them
  const char* line;   // the truncation line, or null
};

class SteamDetails : public SteamTest, public ::testing::WithParamInterface<DetailCase> {};

// At position 10 the words are 0x04030201 = 67305985, 0x08070605 = 134678021 and, from the two
// bytes left, 0x0a09 = 2569, so a started word counts and is filled up with zeros. At position 300
// the upload stops at 256 bytes and says so. The whole console text is compared, so the other
// cases must print nothing.
TEST_P(SteamDetails, DetailWordsComeFromTheBufferUpToItsPosition) {
  StartReady(kBoards);
  Call("steam_create_leaderboard", {"B", 1, 1});
  // The board has to be found before the upload. Otherwise the request would only be queued, and
  // the log read right after the call would not show it.
  Step();
  const int32_t buffer = BufferAt(GetParam().position);
  Console().Clear();
  ClearLog();
  Call("steam_upload_score_buffer", {"B", 5, buffer});
  // The expected words are matched from the opening bracket on. The first two cases include the
  // closing bracket and the count; the 300-byte case gives only the first word.
  EXPECT_NE(CallLog().find(std::string("UploadLeaderboardScore(B, 1, 5, [") + GetParam().words), std::string::npos)
      << CallLog();
  if (GetParam().line) EXPECT_EQ(Console().Text(), GetParam().line);
  else EXPECT_EQ(Console().Text(), "");
}

// Words are little-endian: bytes 1, 2, 3, 4 make 0x04030201.
INSTANTIATE_TEST_SUITE_P(
    Positions, SteamDetails,
    ::testing::Values(DetailCase{0, "], 0)", nullptr},
                      DetailCase{10, "67305985 134678021 2569], 3)", nullptr},
                      DetailCase{300, "67305985 ",
                                 "steam_upload_score_buffer: requested upload of 300 bytes was truncated to max of "
                                 "256 bytes\n"}));

TEST_F(SteamTest, ATruncatedUploadSendsSixtyFourWordsAndAMissingBufferSendsNone) {
  StartReady(kBoards);
  Call("steam_create_leaderboard", {"B", 1, 1});
  Step();
  ClearLog();
  Call("steam_upload_score_buffer", {"B", 5, BufferAt(300)});
  // 256 bytes at four bytes a word make 64 words, the count the client receives.
  EXPECT_NE(CallLog().find("], 64)"), std::string::npos);
  Console().Clear();
  ClearLog();
  // A buffer id that doesn't exist does not cancel the upload. The score still goes out, with no
  // words and a count of 0, and the forced choice still selects method 2.
  Call("steam_upload_score_buffer_ext", {"B", 6, 77, 1});
  EXPECT_EQ(Console().Text(), "buffer index 77 does not exist - no data will be uploaded\n");
  EXPECT_NE(CallLog().find("UploadLeaderboardScore(B, 2, 6, [], 0)"), std::string::npos);
}

// The event's entries text, read by python3: each entry's name, score, rank
// and the base64 data decoded to little-endian words.
std::string ReadWithPython(const std::string& path) {
  int status = 0;
  // Decoding the data with an independent reader checks both the JSON escaping and the base64. An
  // entry without data prints None, and repr shows a newline in a name as \n, so each entry stays
  // on one output line.
  const std::string script =
      "import json,base64,struct,sys\n"
      "d=json.load(open(sys.argv[1]))\n"
      "for e in d['entries']:\n"
      "  w=list(struct.unpack('<%di'%(len(base64.b64decode(e['data']))//4),base64.b64decode(e['data']))) if 'data' in e else None\n"
      "  print(repr(e['name']),e['score'],e['rank'],w)\n";
  // The quoted EOF keeps the shell from expanding anything in the script, so its quotes and
  // percent signs arrive unchanged. The path stands between single quotes and so must not contain
  // one.
  const std::string out = Test_CommandOutput("python3 -c \"$(cat <<'EOF'\n" + script + "EOF\n)\" '" + path + "'", &status);
  // The added prefix makes a failed run differ from any expected text and puts python's own
  // message into the test's output.
  return status == 0 ? out : "python3 failed: " + out;
}

bool HavePython() {
  int status = 0;
  // The printed path is thrown away; only the exit status tells whether python3 is there.
  Test_CommandOutput("command -v python3 >/dev/null", &status);
  return status == 0;
}

TEST_F(SteamTest, ADownloadGivesEntriesTextThatJsonAndBase64Read) {
  QZ_SKIP_UNLESS(HavePython(), "python3");
  StartReady(kBoards);
  const int id = int(Call("steam_download_scores_around_user", {"B", -5, 5}).Real());
  // The first use of the board starts a find, and the download goes out only after its result, so
  // a single step would not be enough.
  Steps(3);
  const auto downloads = EventsOf("leaderboard_download");
  ASSERT_EQ(downloads.size(), 1u);
  const CMapCopy& e = downloads[0];
  EXPECT_EQ(e.keys, Sorted({"event_type", "id", "status", "lb_name", "num_entries", "entries"}));
  EXPECT_EQ(e["id"], std::to_string(id));
  EXPECT_EQ(e["status"], "0");
  EXPECT_EQ(e["lb_name"], "B");
  EXPECT_EQ(e["num_entries"], "2");
  EXPECT_NE(e["entries"].find("Ann \\\"the\\\" \\\\ Best\\u000ax"), std::string::npos) << e["entries"];
  // Bob has no details, so his entry must end at the rank, with no data key, rather than carry an
  // empty one.
  EXPECT_EQ(e["entries"].find("\"name\":\"Bob\" , \"score\":40 , \"rank\":2, \"data\""), std::string::npos);
  Write(Root("entries.json"), e["entries"]);
  EXPECT_EQ(ReadWithPython(Root("entries.json")),
            "'Ann \"the\" \\\\ Best\\nx' 50 1 [1, 2]\n'Bob' 40 2 None\n");
}

// Many offers 250 entries and Full one entry of 70 words, so both limits are passed: 100 entries
// for a download and 64 words for an entry.
TEST_F(SteamTest, ADownloadKeepsAHundredEntriesAndSixtyFourWordsGiveThreeHundredFortyFourCharacters) {
  // kBoards already has a boards member, so this script names it twice, and the test relies on the
  // second one being read, as only that one has Full.
  StartReady(std::string(kBoards) + ", \"boards\": {\"Many\": {\"generate\": 250}, \"Full\": {\"entries\": [{\"user\": 1,"
                                    " \"details\": [" + [] {
                                      std::string words;
                                      for (int i = 0; i < 70; ++i) words += (i ? "," : "") + std::to_string(i);
                                      return words;
                                    }() + "]}]}}");
  Call("steam_download_scores", {"Many", 1, 250});
  Call("steam_download_friends_scores", {"Full"});
  Steps(3);
  const auto downloads = EventsOf("leaderboard_download");
  ASSERT_EQ(downloads.size(), 2u);
  // The order of the two events is not assumed; each is picked by its board name.
  const CMapCopy& many = downloads[0]["lb_name"] == "Many" ? downloads[0] : downloads[1];
  const CMapCopy& full = downloads[0]["lb_name"] == "Full" ? downloads[0] : downloads[1];
  EXPECT_EQ(many["num_entries"], "100");
  // The names in the text are counted too, so num_entries must agree with what was really written.
  EXPECT_EQ(CountOf(many["entries"], "\"name\""), 100u);
  const std::string entries = full["entries"];
  // Adding 8 steps over the key, the colon and the opening quote, so the length is measured from
  // the first base64 character.
  const size_t data = entries.find("\"data\":\"") + 8;
  // 64 words are 256 bytes. Base64 writes four characters for each started group of three bytes:
  // 86 groups, so 344 characters, padding included.
  EXPECT_EQ(entries.find('"', data) - data, 344u);
  EXPECT_NE(CallLog().find("DownloadLeaderboardEntries(Full, 2, 0, 0)"), std::string::npos);
}

// The two kinds of request end differently when the find gives no board. The download still gets
// its event, under its own id with status -1 and zeros for the name and entries, while the upload
// vanishes without one.
TEST_F(SteamTest, ABoardThatDoesNotExistFailsItsDownloadsAndDropsItsUploads) {
  StartReady(kBoards);
  Call("steam_upload_score", {"Nope", 3});
  const int id = int(Call("steam_download_scores", {"Nope", 1, 2}).Real());
  Steps(2);
  EXPECT_NE(Console().Text().find("Failed to find leaderboard \"Nope\"\n"), std::string::npos);
  const auto downloads = EventsOf("leaderboard_download");
  ASSERT_EQ(downloads.size(), 1u);
  EXPECT_EQ(downloads[0]["id"], std::to_string(id));
  EXPECT_EQ(downloads[0]["status"], "-1");
  EXPECT_EQ(downloads[0]["lb_name"], "0");
  EXPECT_EQ(downloads[0]["entries"], "0");
  EXPECT_TRUE(EventsOf("leaderboard_upload").empty());
  EXPECT_EQ(Leaderboard_TableCount(), 0);  // a later use starts a new find
}

// Two scripted failures and then a success make three finds and two retry lines. Each retry must
// repeat the create call with its 2 and 3, since a plain find would not create the board. The
// upload queued meanwhile survives the retries and is sent once.
TEST_F(SteamTest, AFindThatFailsOnIOIsRetriedWithTheSameKind) {
  StartReady(std::string(kBoards) + ", \"io_failures\": {\"FindOrCreateLeaderboard\": 2}");
  EXPECT_EQ(Call("steam_create_leaderboard", {"New", 2, 3}).Real(), 1);
  EXPECT_EQ(Call("steam_create_leaderboard", {"New", 2, 3}).Real(), 1);  // asked already
  Call("steam_upload_score", {"New", 9});
  // Three find results and one upload result take four steps.
  Steps(4);
  EXPECT_EQ(CountOf(Console().Text(), "IO Error finding leaderboard \"New\" - retrying\n"), 2u);
  EXPECT_EQ(CountOf(CallLog(), "FindOrCreateLeaderboard(New, 2, 3)"), 3u);
  EXPECT_EQ(EventsOf("leaderboard_upload").size(), 1u);
}

// The refusal comes before a table entry is made, so nothing stays queued for a later log-on.
TEST_F(SteamTest, NotLoggedOnRefusesBoardsWithTheirLines) {
  StartReady("\"logged_on\": false");
  Console().Clear();
  EXPECT_EQ(Call("steam_create_leaderboard", {"B", 1, 1}).Real(), 0);
  EXPECT_EQ(Call("steam_upload_score", {"B", 1}).Real(), -1);
  EXPECT_EQ(Call("steam_download_scores", {"B", 1, 2}).Real(), -1);
  EXPECT_EQ(Console().Text(),
            "Create leaderboard failed: must be logged on\nUpload score failed: must be logged on\n"
            "Download scores failed: must be logged on\n");
  EXPECT_EQ(Leaderboard_TableCount(), 0);
}

// Both long names share their first 128 bytes, so they count as one board and the table holds 1.
// The 70 short names bring it to 71, past the first 64 places, so the capacity becomes 128.
TEST_F(SteamTest, LongNamesKeepTheirFirst128BytesAndTheTableGrowsBySixtyFour) {
  StartReady("");
  const std::string longName(200, 'n');
  Call("steam_upload_score", {longName.c_str(), 1});
  EXPECT_NE(CallLog().find("FindLeaderboard(" + std::string(128, 'n') + ")\n"), std::string::npos);
  Call("steam_upload_score", {(std::string(128, 'n') + "other").c_str(), 1});  // the same board
  EXPECT_EQ(Leaderboard_TableCount(), 1);
  for (int i = 0; i < 70; ++i) Call("steam_download_friends_scores", {("b" + std::to_string(i)).c_str()});
  EXPECT_EQ(Leaderboard_TableCount(), 71);
  EXPECT_EQ(Leaderboard_TableCapacity(), 128);
}

TEST(SteamEntriesText, PersonaNamesStayValidJsonText) {
  struct Case {
    const char* name;
    const char* escaped;
  };
  for (const Case& c : {Case{"plain", "plain"}, Case{"a\"b", "a\\\"b"}, Case{"a\\b", "a\\\\b"},
                        Case{"tab\there", "tab\\u0009here"}, Case{"\x1f", "\\u001f"}, Case{"é", "é"}}) {
    // The function appends to the text it is given, so each case starts with an empty one.
    std::string text;
    Leaderboard_AppendPersonaName(&text, c.name);
    EXPECT_EQ(text, c.escaped) << c.name;
  }
}

}  // namespace
}  // namespace steam_test
