// The jam client: its string helpers, logger and random text; the token
// replies' handling and the leaderboard requests, driven by hand; and the
// login road through the fake jam service and browser (tests/jam), with
// the faults a service, a browser or another program on the machine can
// bring. Every fault is one console line at most, and the game steps on.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Common/Command.h"
#include "Common/ErrorText.h"
#include "Common/Requires.h"
#include "Common/RunnerState.h"
#include "Files/Event/Event_State.h"
#include "Files/Networking/Network_Table.h"
#include "Files/Run/Run_State.h"
#include "GameHarness/GameJam.h"
#include "GameHarness/GameHarness.h"
#include "extensions/leaderboards/Qj53_Library.h"

namespace {

// Calls the jam client's scripts by name and judges them by their globals, the recorded calls, the
// console output and the fake service's log. JamTest begins logged out and aimed at a dead port;
// JamRepliesTest hands made-up events straight to the reply handler; JamRoadTest aims at the
// running service and steps frames until something has happened. The state global goes from 1
// (waiting for the redirect) to 2 (code being exchanged) to 3 (logged in), to 4 and back while a
// token is refreshed, and falls to 0 when a flow ends without a login. The service object, the
// environment and the runner's flags are shared by the whole process, so TearDown puts them back.
constexpr int kKeyY = 89;
constexpr const char* kAlphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

class JamTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Taken before a test can switch debug mode, because both DebugMode and TearDown work from
    // this copy.
    m_flags = g_GeneralInfoFlags;
    game.Call("instance_destroy", {objQj53});
    StartRun(1);
    // Requests made by hand go to a port nothing serves: their ids are
    // their own, and they reach no service a later test reads.
    CJamService::Get().PointAt("https://127.0.0.1:1");
    // Logged out: an earlier test's tokens would be secrets of this one.
    SetGlobal("qj53_oauth2_access_token", Game_Undefined());
    SetGlobal("qj53_oauth2_refresh_token", Game_Undefined());
  }
  void TearDown() override {
    m_generalInfoFlags.Set(m_flags);
    m_asyncLoadMapId.Set(-1);
    game.StopRecording();
    game.Call("instance_destroy", {objQj53});
    // The redirect server is a global of the client and not part of the controller instance, so
    // destroying the instance is not relied on to free its port.
    game.Call("vrs_Script_qj53_oauth2_localhost_destroy");
    if (CJamService::Get().Running()) {
      CJamService::Get().SetMode("");
      CJamService::Get().PointAt(CJamService::Get().Base());
    }
    unsetenv("QUILLORY_JAM_PKCE");
    // Port 0 lets the system choose a free port, so a test that does not fix one cannot collide
    // with a port in use.
    setenv("QUILLORY_JAM_REDIRECT_PORT", "0", 1);
    GameTest::TearDown();
  }
  // Debug mode is on while bit 0 is clear. The other bits come from the copy made in SetUp: with 5
  // saved, on gives 4 and off gives 5.
  void DebugMode(bool on) { g_GeneralInfoFlags = on ? (m_flags & ~1) : (m_flags | 1); }
  CLocal Global(const char* name) { return game.Global(name); }
  // The global object is wrapped in a value first, so that a global is written by the same Set as
  // an instance's variable.
  void SetGlobal(const char* name, const CGameArg& value) {
    CLocal global;
    RValue_SetObject(global.get(), g_GlobalObject);
    game.Set(global, name, value);
  }
  double State() { return Game_ToReal(Global("qj53_oauth2_state")); }
  CJamService& Service() {
    CJamService& jam = CJamService::Get();
    return jam;
  }
  bool Initialized() {
    // Existence is asked first, so the variable is read only while there is a controller to read
    // it from.
    return Game_True(game.Call("instance_exists", {objQj53})) &&
           Game_True(game.Get(Game_Real(objQj53), "initialized"));
  }
  std::vector<std::string> Lines(const char* prefix) {
    // Looks through the calls recorded since the last ClearCalls. A function not named to
    // RecordCalls leaves no line here, and an empty result then proves nothing about it.
    std::vector<std::string> found;
    for (const std::string& call : game.Calls())
      if (call.rfind(prefix, 0) == 0) found.push_back(call);
    return found;
  }
  uint8_t m_flags = 0;
  ScopedSwitch<uint8_t> m_generalInfoFlags{g_GeneralInfoFlags};
  ScopedSwitch<int32_t> m_asyncLoadMapId{g_AsyncLoadMapId};
};

// --- the string helpers ---

TEST_F(JamTest, ParseSplitsAtTheSeparator) {
  struct CCase {
    const char *text, *separator;
    bool skipEmpty;
    std::vector<std::string> pieces;
  };
  // A separator at the start gives an empty first piece, but one at the end adds none: "&a" is two
  // pieces and "a&" is one. An empty text gives an empty list, and an empty separator leaves the
  // text in one piece.
  const CCase cases[] = {
      {"a&b&&c", "&", false, {"a", "b", "", "c"}},
      {"a&b&&c", "&", true, {"a", "b", "c"}},
      {"&a", "&", false, {"", "a"}},
      {"a&", "&", false, {"a"}},
      {"a::b", "::", false, {"a", "b"}},
      {"", "&", false, {}},
      {"a&b", "", false, {"a&b"}},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + c.separator);
    CLocal list = game.Call("vrs_Script_snippetlib_string_parse", {c.text, c.separator, c.skipEmpty});
    std::vector<std::string> pieces;
    for (int i = 0; i < Game_ToInt(game.Call("ds_list_size", {list})); ++i)
      pieces.push_back(Game_Text(game.Call("ds_list_find_value", {list, i})));
    // The script hands back a list that belongs to the caller; such lists are not collected and
    // stay until destroyed.
    game.Call("ds_list_destroy", {list});
    EXPECT_EQ(pieces, c.pieces);
  }
  // A text of many pieces: every piece, the last one whole.
  std::string many;
  // The text ends in a separator, which adds no piece, so 200000 repeats are 200000 pieces and the
  // last index is 199999.
  for (int i = 0; i < 200000; ++i) many += "ab&";
  CLocal list = game.Call("vrs_Script_snippetlib_string_parse", {many.c_str(), "&", false});
  EXPECT_EQ(Game_ToInt(game.Call("ds_list_size", {list})), 200000);
  EXPECT_EQ(Game_Text(game.Call("ds_list_find_value", {list, 199999})), "ab");
  game.Call("ds_list_destroy", {list});
}

TEST_F(JamTest, TrimTakesOnlyTheSixBlanks) {
  // A no-break space (two bytes in UTF-8) and the control bytes 1f and 7f stay. The literals are
  // split before the letter because a hex escape takes in as many hex digits as follow, and "a" is
  // one.
  const std::pair<std::string, std::string> cases[] = {
      {"\t  a b\r\n", "a b"}, {" \t\n\v\f\r", ""}, {"", ""}, {"\xc2\xa0" "a", "\xc2\xa0" "a"}, {"x", "x"},
      {"\x1f" "a\x7f", "\x1f" "a\x7f"},
  };
  for (const auto& [text, trimmed] : cases)
    EXPECT_EQ(Game_Text(game.Call("vrs_Script_snippetlib_string_trim", {text.c_str()})), trimmed) << text;
}

// --- the logger ---

TEST_F(JamTest, DebugWritesOnlyInDebugMode) {
  struct CCase {
    bool debug;
    std::vector<const char*> args;
    const char* output;
  };
  // When off, the script writes nothing and returns -1; when on, it returns undefined. One
  // argument goes on the prefix's own line, several are numbered from 0 on lines of their own, and
  // a blank line closes that longer form.
  const CCase cases[] = {
      {false, {"a"}, ""},
      {true, {"a"}, "qj53: a\n"},
      {true, {"a", "5"}, "qj53:\n(0) a\n(1) 5\n\n"},
      {true, {}, "qj53:\n\n"},
  };
  for (const CCase& c : cases) {
    DebugMode(c.debug);
    game.ClearOutput();
    CLocal result;
    if (c.args.empty()) result = game.Call("vrs_Script_qj53_debug");
    if (c.args.size() == 1) result = game.Call("vrs_Script_qj53_debug", {c.args[0]});
    // The second argument goes in as the number 5, not as the table's text, which also shows that
    // a whole number is written without decimals.
    if (c.args.size() == 2) result = game.Call("vrs_Script_qj53_debug", {c.args[0], 5});
    EXPECT_EQ(game.Output(), c.output);
    EXPECT_EQ(Game_IsUndefined(result), c.debug);
    if (!c.debug) { EXPECT_EQ(Game_ToReal(result), -1); }
  }
}

// --- random text and the challenge ---

TEST_F(JamTest, RandomTextComesFromTheSystemNotTheSeed) {
  EXPECT_EQ(Game_Text(game.Call("vrs_Script_qj53_string_random", {0})), "");
  EXPECT_EQ(Game_Text(game.Call("vrs_Script_qj53_string_random", {-3})), "");
  // The first number after seed 7 is the yardstick. The last nonce below is drawn right after
  // seeding with 7 again, so if making it took anything from the seeded generator, the number
  // drawn next would differ from this one.
  game.Seed(7);
  const double before = Game_ToReal(game.Call("irandom", {1000000}));
  game.Seed(7);
  const std::string a = Game_Text(game.Call("vrs_Script_qj53_nonce"));
  game.Seed(7);
  const std::string b = Game_Text(game.Call("vrs_Script_qj53_nonce"));
  EXPECT_EQ(Game_ToReal(game.Call("irandom", {1000000})), before) << "the seeded generator is not drawn from";
  EXPECT_NE(a, b) << "the same seed, another nonce";
  ASSERT_EQ(a.size(), 64u);
  EXPECT_EQ(a.find_first_not_of(kAlphabet), std::string::npos);
  // Every character of the alphabet turns up in a long text.
  const std::string many = Game_Text(game.Call("vrs_Script_qj53_string_random", {4000}));
  // The alphabet has 62 characters, so in 4000 evenly drawn ones a given character is expected
  // about 64 times, and the chance that one is missing is far too small to disturb the test.
  for (const char* c = kAlphabet; *c; ++c) EXPECT_NE(many.find(*c), std::string::npos) << *c;
}

// The PKCE challenge of the example verifier of RFC 7636 (Appendix B), and
// of fresh verifiers as python's hashlib computes it.
TEST_F(JamTest, TheChallengeIsTheUnpaddedBase64urlOfSha256) {
  EXPECT_EQ(Qj53_Challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"), "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
  // The skip comes after the fixed example, which is therefore checked on a machine without python
  // too.
  QZ_SKIP_UNLESS(access("/usr/bin/python3", X_OK) == 0, "python3");
  for (int i = 0; i < 3; ++i) {
    const std::string verifier = Qj53_RandomText(64);
    int status = 0;
    const std::string expected = Test_CommandOutput(
        "/usr/bin/python3 -c \"import base64,hashlib,sys; print(base64.urlsafe_b64encode(hashlib.sha256("
        "sys.argv[1].encode()).digest()).rstrip(b'=').decode())\" " + verifier, &status);
    // Python's print ends its line with a newline, and the captured output keeps it.
    EXPECT_EQ(Qj53_Challenge(verifier) + "\n", expected);
  }
}

// A missing setting, or a base that is no https origin, is named (never a
// value) and starts no flow.
TEST_F(JamTest, AMissingSettingStartsNoLogin) {
  // An address with a path is not an origin, plain http is refused even for the loopback address,
  // and 65536 is one more than the highest port.
  const std::pair<const char*, const char*> cases[] = {
      {"QUILLORY_JAM_BASE_URL", ""},           {"QUILLORY_JAM_BASE_URL", "http://127.0.0.1:1"},
      {"QUILLORY_JAM_BASE_URL", "https://h/x"}, {"QUILLORY_JAM_CLIENT_ID", ""},
      {"QUILLORY_JAM_CLIENT_SECRET", ""},      {"QUILLORY_JAM_GAME_TOKEN", ""},
      {"QUILLORY_JAM_REDIRECT_PORT", "65536"},
  };
  for (const auto& [name, value] : cases) {
    SCOPED_TRACE(std::string(name) + "=" + value);
    const char* kept = std::getenv(name);
    // Copied into a string because setenv may invalidate the pointer getenv returned.
    const std::string before = kept ? kept : "";
    setenv(name, value, 1);
    game.ClearOutput();
    // The controller and the server of the case before have to go first, so that the set-up script
    // starts from nothing and an open server can only be its own.
    game.Call("instance_destroy", {objQj53});
    game.Call("vrs_Script_qj53_oauth2_localhost_destroy");
    game.Call("vrs_Script_InitQj53");
    // Put back before the checks, so that the faulty value lasts for just the one call.
    setenv(name, before.c_str(), 1);
    EXPECT_NE(game.Output().find(std::string("objQj53: the setting ") + name + " is missing"), std::string::npos)
        << game.Output();
    // Without a flow the server global may be missing or negative. It is read only when it exists,
    // and either answer counts as no server.
    const bool opened = Game_True(game.Call("variable_global_exists", {"qj53_oauth2_localhost_server"})) &&
                        Game_ToReal(Global("qj53_oauth2_localhost_server")) >= 0;
    EXPECT_FALSE(opened) << "no server";
    for (const std::string& secret : CJamService::Get().Secrets())
      EXPECT_EQ(game.Output().find(secret), std::string::npos);
  }
}

// --- the token replies, by hand ---

class JamRepliesTest : public JamTest {
 protected:
  void SetUp() override {
    JamTest::SetUp();
    game.Call("vrs_Script_qj53_oauth2_init", {"client", "secret"});
    // The handler is given replies by request id. The id 7 is entered here by hand, with an empty
    // header map, so that the events made below belong to a known token request.
    game.Call("vrs_Script_qj53_add_oauth2_request", {7, game.Call("ds_map_create")});
  }
  // qj53_oauth2_http for one event of request 7; a raised error's message.
  std::string Event(double status, const RValue& httpStatus, const char* body) {
    CLocal map = game.Call("ds_map_create");
    game.Call("ds_map_set", {map, "id", 7});
    game.Call("ds_map_set", {map, "status", status});
    game.Call("ds_map_set", {map, "http_status", httpStatus});
    game.Call("ds_map_set", {map, "result", body});
    // The handler finds its event through this global map id, as it would in a real event. The id
    // is set to -1 again before the map is destroyed, so it does not name a dead map.
    m_asyncLoadMapId.Set(Game_ToInt(map));
    // A script error is caught and turned into text, so the clean-up after it runs and the caller
    // can compare the message.
    std::string error = Test_ErrorText([&] { Game_CallByName("vrs_Script_qj53_oauth2_http"); });
    m_asyncLoadMapId.Set(-1);
    game.Call("ds_map_destroy", {map});
    return error;
  }
  ScopedSwitch<int32_t> m_asyncLoadMapId{g_AsyncLoadMapId};
};

TEST_F(JamRepliesTest, TheStatusAndTheStateDecideTheReply) {
  const char* kTokens = R"({"access_token": "A1", "token_type": "bearer", "expires_in": 3600, "refresh_token": "R1"})";
  struct CCase {
    const char* name;
    double state;
    double status;
    double httpStatus;  // NaN: none
    const char* body;
    double after;
    bool stored;  // the access token became A1
    const char* error;
  };
  const double none = NAN;
  // From 200 to 299, or with no http status at all, a reply counts as a success; 199 and 300 end
  // an exchange in state 0. A refused refresh ends there too, while state 5 goes to 3 either way.
  // The page sent with a 500 raises its parse error and leaves state 2, where a 300 with readable
  // JSON gives 0. Unusable token fields also leave the state and the old token as they were.
  const CCase cases[] = {
      {"exchange, 200", 2, 0, 200, kTokens, 3, true, ""},
      {"exchange, 299", 2, 0, 299, kTokens, 3, true, ""},
      {"exchange, no http status", 2, 0, none, kTokens, 3, true, ""},
      {"exchange, 199", 2, 0, 199, kTokens, 0, false, ""},
      {"exchange, 300", 2, 0, 300, kTokens, 0, false, ""},
      {"refresh, 401", 4, 0, 401, "{}", 0, false, ""},
      {"pending, 500", 5, 0, 500, "{}", 3, false, ""},
      {"pending, 200", 5, 0, 200, "{}", 3, false, ""},
      {"authorized, 200: a warning", 3, 0, 200, kTokens, 3, false, ""},
      {"in progress", 2, 1, 200, kTokens, 2, false, ""},
      {"failed transfer", 2, -1, 0, "", 2, false, ""},
      {"500 with a page", 2, 0, 500, "<html>oops</html>", 2, false, "JSON parse error"},
      {"wrong types", 2, 0, 200, R"({"access_token": 5, "token_type": [], "expires_in": "soon"})", 2, false, ""},
      {"no lifetime", 2, 0, 200, R"({"access_token": "A1", "token_type": "bearer", "expires_in": 0})", 2, false, ""},
      {"empty token", 2, 0, 200, R"({"access_token": "", "token_type": "bearer", "expires_in": 9})", 2, false, ""},
      {"refresh token of a number", 2, 0, 200,
       R"({"access_token": "A1", "token_type": "bearer", "expires_in": 9, "refresh_token": 4})", 2, false, ""},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetGlobal("qj53_oauth2_state", c.state);
    // A known old token shows whether a reply stored its own: a rejected one has to leave "old" in
    // place, not just fail to write A1.
    SetGlobal("qj53_oauth2_access_token", "old");
    SetGlobal("qj53_oauth2_auth_code", "code");
    CLocal http = std::isnan(c.httpStatus) ? Game_Undefined() : Game_Real(c.httpStatus);
    const std::string error = Event(c.status, http, c.body);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // An empty text is found in any string, so the line above proves nothing for the rows without
    // an error; these need the message itself to be empty.
    if (!*c.error) { EXPECT_EQ(error, ""); }
    EXPECT_EQ(State(), c.after);
    EXPECT_EQ(Game_Text(Global("qj53_oauth2_access_token")), c.stored ? "A1" : "old");
    // The code has been used up by a successful exchange and is cleared.
    if (c.stored) { EXPECT_EQ(Game_Text(Global("qj53_oauth2_auth_code")), ""); }
  }
}

TEST_F(JamRepliesTest, TheDeadlineIsNineTenthsOfTheLifetime) {
  SetGlobal("qj53_oauth2_state", 2);
  // Read once and used for both exact differences below; no frame is run in between.
  const double now = Game_ToReal(game.Global("current_time"));
  EXPECT_EQ(Event(0, Game_Real(200), R"({"access_token": "A", "token_type": "b", "expires_in": 3600, "refresh_token": "R"})"), "");
  // The lifetime comes in seconds and the deadline is kept in milliseconds: 3600 * 1000 * 0.9 =
  // 3240000. Below, 2 seconds give 1800.
  EXPECT_EQ(Game_ToReal(Global("qj53_oauth2_expires")) - now, 3240000);
  EXPECT_EQ(Game_Text(Global("qj53_oauth2_refresh_token")), "R");
  // A refresh keeps the exchange's refresh token.
  SetGlobal("qj53_oauth2_state", 4);
  EXPECT_EQ(Event(0, Game_Real(200), R"({"access_token": "B", "token_type": "b", "expires_in": 2, "refresh_token": "S"})"), "");
  EXPECT_EQ(Game_Text(Global("qj53_oauth2_refresh_token")), "R");
  EXPECT_EQ(Game_Text(Global("qj53_oauth2_access_token")), "B");
  EXPECT_EQ(Game_ToReal(Global("qj53_oauth2_expires")) - now, 1800);
}

TEST_F(JamRepliesTest, KeepaliveActsOnlyPastTheDeadline) {
  game.RecordCalls({"http_request"});
  const double now = Game_ToReal(game.Global("current_time"));
  struct CCase {
    double state;
    double expires;
    bool refreshToken;
    double after;
  };
  // A deadline equal to the present time has not passed; one millisecond earlier has. Past it,
  // state 3 starts a refresh if there is a refresh token and drops to 0 if not. States 1 and 2
  // give up and go to 0, while 4 keeps waiting for its reply and 0 stays.
  const CCase cases[] = {
      {3, now, true, 3},       {3, now - 1, true, 4},   {3, now - 1, false, 0},
      {1, now, false, 1},      {1, now - 1, false, 0},  {2, now - 1, false, 0},
      {4, now - 1, true, 4},   {0, now - 1, true, 0},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.state) + " at " + std::to_string(c.expires - now));
    SetGlobal("qj53_oauth2_state", c.state);
    SetGlobal("qj53_oauth2_expires", c.expires);
    SetGlobal("qj53_oauth2_refresh_token", c.refreshToken ? CLocal(game.Call("string", {"R"})) : Game_Undefined());
    game.ClearCalls();
    game.Call("vrs_Script_qj53_oauth2_keepalive");
    EXPECT_EQ(State(), c.after);
    // A request goes out only on the change from 3 to 4. The row that begins in 4 has to send
    // nothing, or a waiting refresh would be doubled by the next call.
    EXPECT_EQ(Lines("http_request").size(), c.after == 4 && c.state == 3 ? 1u : 0u);
  }
}

// The header map is the token request's alone: once the request is sent
// and recorded it is gone, and the record keeps only its old id.
TEST_F(JamRepliesTest, ATokenRequestDestroysItsHeaderMapOnceRecorded) {
  game.Call("vrs_Script_qj53_oauth2_init", {"client", "secret"});  // no record 7 a request id could meet
  // The exchange spends the code and the refresh spends the refresh token; both are set once,
  // ahead of the two rows.
  SetGlobal("qj53_oauth2_auth_code", "C");
  SetGlobal("qj53_oauth2_refresh_token", "R");
  struct CCase {
    const char* request;
    double state, after;
  };
  const CCase cases[] = {{"vrs_Script_qj53_oauth2_exchange_auth_code", 1, 2},
                         {"vrs_Script_qj53_oauth2_refresh_access_token", 3, 4}};
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.request);
    SetGlobal("qj53_oauth2_state", c.state);
    // The script returns the id of the request it sent, and the record is kept under that id.
    CLocal id = game.Call(c.request);
    EXPECT_EQ(State(), c.after);
    CLocal record = game.Call("vrs_Script_qj53_get_oauth2_request", {id});
    ASSERT_FALSE(Game_IsUndefined(record));
    EXPECT_EQ(Game_Text(game.Call("ds_map_find_value", {record, "method"})), "POST");
    CLocal headers = game.Call("ds_map_find_value", {record, "headers"});
    EXPECT_FALSE(Game_IsUndefined(headers));
    // The 1 asks for a map. The type matters because ids are counted separately for each kind of
    // data structure, so a list could have the same number.
    EXPECT_FALSE(Game_True(game.Call("ds_exists", {headers, 1}))) << "the header map is destroyed";
  }
}

TEST_F(JamRepliesTest, RecordsAreAddedOnceAndFoundById) {
  CLocal first = game.Call("vrs_Script_qj53_get_oauth2_request", {7});
  EXPECT_FALSE(Game_IsUndefined(first));
  // Adding a known id returns 0 and keeps the first record, which the next line finds unchanged; a
  // new id returns 1.
  EXPECT_EQ(Game_ToReal(game.Call("vrs_Script_qj53_add_oauth2_request", {7, 99})), 0);
  EXPECT_TRUE(Game_Equal(game.Call("vrs_Script_qj53_get_oauth2_request", {7}), first));
  EXPECT_TRUE(Game_IsUndefined(game.Call("vrs_Script_qj53_get_oauth2_request", {8})));
  EXPECT_EQ(Game_ToReal(game.Call("vrs_Script_qj53_add_oauth2_request", {8, 99})), 1);
}

// --- the leaderboard requests, by hand ---

TEST_F(JamTest, AScoreIsSentAsItsFormText) {
  game.Call("vrs_Script_qj53_leaderboards_init");
  game.Call("vrs_Script_qj53_set_oauth2_access_token", {"token"});
  game.Call("vrs_Script_qj53_set_game_api_token", {"game"});
  game.RecordCalls({"http_request"});
  CLocal meta;
  Struct_Create(meta.get());
  game.Set(meta, "level", 3);
  CLocal map = game.Call("ds_map_create");
  game.Call("ds_map_set", {map, "k", "v"});
  struct CCase {
    const char* name;
    CLocal value, meta;
    const char* form;  // null: refused
  };
  // A whole score has no decimals in the form, but the same kind of number inside a meta value is
  // written as JSON, where 3 becomes 3.0. The rows share one struct and one map, and the map can
  // serve a single row because the script destroys it.
  const CCase cases[] = {
      {"a whole score", Game_Real(1500), Game_Undefined(), "value=1500"},
      {"a fraction in full", Game_Real(12.5), Game_Undefined(), "value=12.5"},
      {"a text as it is", game.Call("string", {"7 a&b"}), Game_Undefined(), "value=7 a&b"},
      {"a struct", Game_Real(1), meta, "value=1&meta={ \"level\": 3.0 }"},
      {"a map, taken", Game_Real(2), map, "value=2&meta={ \"k\": \"v\" }"},
      {"a text meta", Game_Real(3), game.Call("string", {"x"}), nullptr},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.name);
    game.ClearCalls();
    if (!c.form) {
      EXPECT_NE(game.CallForError("vrs_Script_qj53_leaderboards_add_score", {30, c.value, c.meta})
                    .find("Meta data is wrong data type"),
                std::string::npos);
      // The refusal comes before anything is sent, so a wrong meta costs no request.
      EXPECT_TRUE(Lines("http_request").empty());
      continue;
    }
    CLocal id = game.Call("vrs_Script_qj53_leaderboards_add_score", {30, c.value, c.meta});
    const std::vector<std::string> sent = Lines("http_request");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("/api/v4/leaderboards/30/scores, POST, "), std::string::npos) << sent[0];
    // A recorded line ends in the body, then ") = " and the id. Cutting at the last ") = " and
    // taking what follows the last ", " leaves the body, as long as the body has no ", " in it: a
    // meta with two keys would be cut short here.
    const std::string call = sent[0].substr(0, sent[0].rfind(") = "));
    EXPECT_EQ(call.substr(call.rfind(", ") + 2), c.form);
    CLocal record = game.Call("vrs_Script_qj53_get_leaderboards_request", {id});
    EXPECT_EQ(Game_Text(game.Call("ds_map_find_value", {record, "body"})), c.form);
    // With no callback given the key is left out of the record, not stored as undefined.
    EXPECT_FALSE(Game_True(game.Call("ds_map_exists", {record, "callback"})));
  }
  EXPECT_FALSE(Game_True(game.Call("ds_exists", {map, 1}))) << "the map given as meta is gone";
  // The reads: no body, nothing under "body".
  game.ClearCalls();
  CLocal id = game.Call("vrs_Script_qj53_leaderboards_get_all_scores", {30});
  ASSERT_EQ(Lines("http_request").size(), 1u);
  EXPECT_NE(Lines("http_request")[0].find("/api/v4/leaderboards/30, GET, "), std::string::npos);
  CLocal record = game.Call("vrs_Script_qj53_get_leaderboards_request", {id});
  EXPECT_TRUE(Game_IsUndefined(game.Call("ds_map_find_value", {record, "body"})));
}

// --- the road, through the fake service and browser ---

class JamRoadTest : public JamTest {
 protected:
  void SetUp() override {
    JamTest::SetUp();
    CJamService& jam = CJamService::Get();
    QZ_SKIP_UNLESS(jam.Running(), "the fake jam service (python3, openssl): " + jam.Failure());
    // The base class has just aimed the client at the dead port, so this has to come after its
    // SetUp. The logs are cleared last, so that they hold only this test's traffic.
    jam.PointAt(jam.Base());
    jam.SetMode("");
    jam.ClearLogs();
    game.ClearOutput();
  }
  std::vector<CJamRequest> Requests(const std::string& line) {
    std::vector<CJamRequest> found;
    // The line is compared whole, method and path together, so a GET of the same path is not
    // counted with a POST.
    for (const CJamRequest& r : CJamService::Get().Requests())
      if (r.line == line) found.push_back(r);
    return found;
  }
  // The service found nothing wrong with any request.
  void ExpectNoProblems() {
    for (const CJamRequest& r : CJamService::Get().Requests()) EXPECT_EQ(r.problems, "") << r.line;
  }
  // Listening sockets on 127.0.0.1 and every address, as ss lists them.
  static std::string Listening(int port) {
    int status = 0;
    const std::string listing = Test_CommandOutput("ss -ltnH 2>/dev/null", &status);
    std::string found;
    for (const std::string address : {"127.0.0.1:", "0.0.0.0:", "*:"}) {
      // The space after the port ends the number: without it, port 808 would also be found in
      // 8080. The space stays in the result, and callers compare with it.
      const std::string key = address + std::to_string(port) + " ";
      if (listing.find(key) != std::string::npos) found += key;
    }
    return found;
  }
  static bool HaveSs() {
    int status = 0;
    // Without ss the listing is empty and Listening finds no socket anywhere, so the checks that a
    // port is closed would pass without having looked. Tests that use it skip first.
    return !Test_CommandOutput("command -v ss", &status).empty();
  }
  void ExpectNoSecretsIn(const std::string& text) {
    for (const std::string& secret : CJamService::Get().Secrets()) EXPECT_EQ(text.find(secret), std::string::npos);
    for (const char* name : {"qj53_oauth2_access_token", "qj53_oauth2_refresh_token"}) {
      CLocal token = Global(name);
      // A token is undefined while logged out, and then there is no text to search for.
      if (RValue_IsString(token.get())) { EXPECT_EQ(text.find(Game_Text(token)), std::string::npos) << name; }
    }
  }
};

TEST_F(JamRoadTest, FromTheMenuToTheRowsWithARefreshBetween) {
  QZ_SKIP_UNLESS(HaveSs(), "ss (iproute2)");
  CJamService& jam = CJamService::Get();
  // In this mode the tokens live so briefly that the refresh falls due within the test.
  jam.SetMode("short_life");
  jam.SetRows(R"([{"player": "ann", "value": 300}, {"player": "bo", "value": 200}, {"player": "cy", "value": 120}])");
  CLocal global;
  RValue_SetObject(global.get(), g_GlobalObject);
  // The score is set in the global before the game over room is entered, because that room's
  // upload reads it.
  game.Set(global, "score", 120);
  game.EnterRoom(rmMainMenu);
  game.RunFrames(1);  // the menu asks
  game.TapKey(kKeyY);
  game.RunFrames(1);
  ASSERT_TRUE(Game_True(game.Call("instance_exists", {objQj53}))) ;
  DebugMode(true);  // every line of the client is written, and still none holds a secret
  const int server = Game_ToInt(Global("qj53_oauth2_localhost_server"));
  ASSERT_GE(server, 0);
  // The setting asks for port 0, so the real number has to be read from the open server.
  const int port = Network_ServerPort(server);
  EXPECT_EQ(Listening(port), "127.0.0.1:" + std::to_string(port) + " ") << "loopback only, while waiting";
  ASSERT_TRUE(Jam_RunUntil(game, [&] { return Initialized(); }));
  EXPECT_EQ(State(), 3);
  EXPECT_EQ(Requests("POST /oauth/token").size(), 1u);
  // The browser logs the reply as Python writes bytes, so the line ends and the closing zero byte
  // appear as escapes. The whole reply is compared, up to that zero byte.
  EXPECT_NE(jam.BrowserLog().find("redirect: b'HTTP/1.1 301 Moved Permanently\\nLocation: " + jam.Base() +
                                  "/oauth/authorized\\n\\n\\x00'"),
            std::string::npos)
      << jam.BrowserLog();
  EXPECT_LT(Game_ToReal(Global("qj53_oauth2_localhost_server")), 0) << "the server closes after the redirect";
  // Game over with 120: the score goes up with its five headers.
  game.EnterRoom(rmGameOver);
  ASSERT_TRUE(Jam_RunUntil(game, [&] { return !Requests("POST /api/v4/leaderboards/30/scores").empty(); }));
  const CJamRequest upload = Requests("POST /api/v4/leaderboards/30/scores")[0];
  EXPECT_EQ(upload.body, "value=120");
  // Commas are put around the list and the name so that a name matches whole: "Accept" is not
  // satisfied by "Accept-Encoding".
  for (const char* header : {"User-Agent", "Authorization", "Content-Type", "Accept", "Game-Token"})
    EXPECT_NE(("," + upload.headers + ",").find(std::string(",") + header + ","), std::string::npos) << header;
  // The 2 s token is refreshed after 1.8 s, and the next request bears the new one.
  ASSERT_TRUE(Jam_RunUntil(game, [&] { return Requests("POST /oauth/token").size() == 2; }, 400));
  // The service logs the second token request before the game has handled the reply. The room may
  // be entered only once the state is 3 again, or its request would go out in the middle of the
  // refresh.
  ASSERT_TRUE(Jam_RunUntil(game, [&] { return State() == 3; }));
  game.EnterRoom(rmLeaderboards);
  const CLocal screen = game.Call("instance_find", {objLeaderboards, 0});
  // The rows come with a later event, so the screen is stepped until its array holds the three.
  ASSERT_TRUE(Jam_RunUntil(game, [&] { return Game_Length(game.Get(screen, "topScores")) == 3; }));
  CLocal rows = game.Get(screen, "topScores");
  const char* names[] = {"ann", "bo", "cy"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Game_Text(game.Get(Game_Item(rows, i), "name")), names[i]);
  EXPECT_EQ(Game_ToReal(game.Get(Game_Item(rows, 2), "scr")), 120);
  ExpectNoProblems();
  ExpectNoSecretsIn(game.Output());
  std::ifstream data(QZ_DATA_FILE, std::ios::binary);
  ExpectNoSecretsIn(std::string(std::istreambuf_iterator<char>(data), std::istreambuf_iterator<char>()));
  EXPECT_EQ(Listening(port), "") << "none after";
}

TEST_F(JamRoadTest, TheServerListensOnLoopbackOnlyWhileWaiting) {
  QZ_SKIP_UNLESS(HaveSs(), "ss (iproute2)");
  setenv("QUILLORY_JAM_BASE_URL", "https://127.0.0.1:1", 1);  // the browser gets nowhere: the flow waits
  game.Call("vrs_Script_InitQj53");
  const int server = Game_ToInt(Global("qj53_oauth2_localhost_server"));
  ASSERT_GE(server, 0);
  const int port = Network_ServerPort(server);
  ASSERT_GT(port, 0);
  EXPECT_NE(port, 8888) << "port 0 asks for an ephemeral port";
  // A login may take 600000 ms, ten minutes, counted from the start of the flow.
  EXPECT_EQ(Game_ToReal(Global("qj53_oauth2_expires")) - Game_ToReal(game.Global("current_time")), 600000);
  EXPECT_EQ(Listening(port), "127.0.0.1:" + std::to_string(port) + " ");
  // The flow runs out: past its deadline the server goes.
  SetGlobal("qj53_oauth2_expires", Game_ToReal(game.Global("current_time")) - 1);
  game.RunFrames(1);
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Listening(port), "");
  EXPECT_TRUE(Initialized()) << "a flow that ran out still makes the controller ready";
  // No access token: the score scripts send nothing, the scores are [] at once.
  game.RecordCalls({"http_request"});
  game.Call("vrs_Script_QjSubmitScore", {5});
  game.EnterRoom(rmLeaderboards);
  EXPECT_TRUE(Lines("http_request").empty());
}

TEST_F(JamRoadTest, TwoLoginsInARowOnTheSamePort) {
  // A fixed port: the second flow opens it again at once (no TIME_WAIT wait).
  int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port field is still 0 here, so the system picks a free port, getsockname tells which, and
  // closing the probe frees it for the client. The probe never had a connection, so it leaves no
  // waiting state behind.
  ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t size = sizeof a;
  getsockname(probe, reinterpret_cast<sockaddr*>(&a), &size);
  const int port = ntohs(a.sin_port);
  close(probe);
  setenv("QUILLORY_JAM_REDIRECT_PORT", std::to_string(port).c_str(), 1);
  for (int login = 0; login < 2; ++login) {
    SCOPED_TRACE(login);
    // The first login's controller has to go, so that the second login is a flow of its own and
    // not the one already finished.
    game.Call("instance_destroy", {objQj53});
    ASSERT_TRUE(Jam_LogIn(game));
  }
  ExpectNoProblems();
}

TEST_F(JamRoadTest, WithoutPkceTheTextsAreThePlainOnes) {
  // Set before the login, which builds its texts from the settings; the service then judges the
  // plain requests, and a complaint would show in ExpectNoProblems.
  setenv("QUILLORY_JAM_PKCE", "0", 1);
  ASSERT_TRUE(Jam_LogIn(game));
  ExpectNoProblems();
}

// Each fault: the game steps on, at most a console line, the states as the
// client's rules say.
TEST_F(JamRoadTest, FaultsOfTheServiceAndTheBrowser) {
  struct CCase {
    const char* mode;
    bool loggedIn;      // an access token at the end
    bool ready;         // the controller initialized
    const char* line;   // on the console, "" none
    size_t tokenPosts;  // token requests sent
  };
  // A flow that ends makes the controller ready even without a token: the 401 and the declined
  // login do. A reply that cannot be used leaves the client waiting, so it is not ready. The rows
  // that send no token request never had an accepted code. The favicon row has both an error line
  // and a login: the stray request is refused and the real redirect after it still works.
  const CCase cases[] = {
      {"bad_json", false, false, "JSON parse error", 1},
      {"wrong_types", false, false, "The token reply is not usable", 1},
      {"huge", false, false, "", 1},
      {"status_401", false, true, "", 1},
      {"html_500", false, false, "JSON parse error", 1},
      {"zero_life", false, false, "The token reply is not usable", 1},
      {"wrong_state", false, false, "Security failsafe triggered", 0},
      {"no_state", false, false, "Security failsafe triggered", 0},
      {"decline", false, true, "", 0},
      {"favicon", true, true, "Security failsafe triggered", 1},
      {"preconnect", true, true, "", 1},
      // The idle connection accepted after the redirect's: the reply goes on
      // the connection the redirect came by, not the last accepted.
      {"preconnect_after", true, true, "", 1},
      // A request line past the listener's bound is refused whole; one at
      // the bound, and one of a thousand pairs, are the redirect.
      {"long_line", false, false, "Security failsafe triggered", 0},
      {"long_valid", true, true, "", 1},
      {"many_pieces", true, true, "", 1},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.mode);
    // With JAM_ONLY set in the environment, just the named mode runs, with the client's debug
    // lines switched on.
    if (getenv("JAM_ONLY") && std::string(getenv("JAM_ONLY")) != c.mode) continue;
    if (getenv("JAM_ONLY")) DebugMode(true);
    CJamService& jam = CJamService::Get();
    game.Call("instance_destroy", {objQj53});
    // A mode that logged in leaves its token behind, and the next mode would seem logged in
    // because of it.
    SetGlobal("qj53_oauth2_access_token", Game_Undefined());
    jam.SetMode(c.mode);
    jam.ClearLogs();
    game.ClearOutput();
    game.Call("vrs_Script_InitQj53");
    // Until the browser is done, then a little longer for the last event.
    ASSERT_TRUE(Jam_RunUntil(game, [&] {
      const std::string log = jam.BrowserLog();
      return log.find("redirect: ") != std::string::npos || log.find("failed") != std::string::npos;
    }));
    // Then until the token reply (if any) has been handled.
    Jam_RunUntil(game, [&] {
      // Some rows stay in state 2 for good, so leaving that state cannot be their sign of being
      // done; their console line is. A row that stays in 2 and has no line uses up the bound of
      // 300. The result of this wait is not checked, as the expectations below say more exactly
      // what is wrong.
      const bool lined = *c.line && game.Output().find(c.line) != std::string::npos;
      return Requests("POST /oauth/token").size() == c.tokenPosts && Initialized() == c.ready &&
             (State() != 2 || (lined && !c.ready));
    }, 300);
    // A few more frames let a late event arrive, so that a second token request or a wrong change
    // of readiness would still be seen.
    game.RunFrames(5);
    EXPECT_EQ(Initialized(), c.ready);
    EXPECT_EQ(Game_True(game.Call("vrs_Script_qj53_isset_oauth2_access_token")), c.loggedIn);
    EXPECT_EQ(Requests("POST /oauth/token").size(), c.tokenPosts);
    if (*c.line) { EXPECT_NE(game.Output().find(c.line), std::string::npos) << game.Output(); }
    const std::string mode = c.mode;
    // Picks the refusal the browser must have received: 400 for the two modes with "state" in
    // their name, 414 for the line past the bound. "status_401" does not contain "state" and falls
    // through to null, which means an answered redirect.
    const char* refusal = mode.find("state") != std::string::npos ? "HTTP/1.1 400 Bad Request"
                          : mode == "long_line"                   ? "HTTP/1.1 414 URI Too Long"
                                                                  : nullptr;
    if (refusal) {
      EXPECT_NE(jam.BrowserLog().find(refusal), std::string::npos) << jam.BrowserLog();
      // A refused request is not taken for the redirect, so the server stays open for the real
      // one.
      EXPECT_GE(Game_ToReal(Global("qj53_oauth2_localhost_server")), 0) << "the server waits on";
    } else {
      EXPECT_NE(jam.BrowserLog().find("redirect: b'HTTP/1.1 301 Moved Permanently"), std::string::npos)
          << "the browser's redirect is answered on its own connection: " << jam.BrowserLog();
    }
    ExpectNoSecretsIn(game.Output());
  }
}

TEST_F(JamRoadTest, AReplyThatFailsReachesNoCallback) {
  // A token is needed first, because without one the screen would send no request and the faults
  // below would not be met.
  ASSERT_TRUE(Jam_LogIn(game));
  CJamService& jam = CJamService::Get();
  struct CCase {
    const char* name;
    const char* mode;
    const char* base;     // null: the service
    const char* ca;       // null: the test CA
  };
  const std::string down = "https://127.0.0.1:1";
  // Four rows fault the reply of a service that answers, one has nothing listening, and one
  // empties the list of trusted authorities, so that the connection fails when the certificate is
  // checked.
  const CCase cases[] = {
      {"401", "status_401", nullptr, nullptr},
      {"a page of 500", "html_500", nullptr, nullptr},
      {"3 MiB", "huge", nullptr, nullptr},
      {"wrong types", "wrong_types", nullptr, nullptr},
      {"service down", "", down.c_str(), nullptr},
      {"an unknown CA", "", nullptr, "/dev/null"},
  };
  // Kept as a copy, since the loop replaces the variable and has to put it back after each row.
  const std::string ca = std::getenv("QUILLORY_HTTP_CA_FILE");
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.name);
    jam.SetMode(c.mode);
    jam.ClearLogs();
    if (c.base) jam.PointAt(c.base);
    if (c.ca) setenv("QUILLORY_HTTP_CA_FILE", c.ca, 1);
    // array_push is recorded because a received score is added to the screen's list with it; no
    // such call means that the reply did not reach the callback.
    game.RecordCalls({"array_push", "http_request"});
    game.ClearCalls();
    game.EnterRoom(rmLeaderboards);
    // The request goes out whatever the fault, so the missing scores below are owed to the reply
    // and not to a request that was never made.
    EXPECT_EQ(Lines("http_request").size(), 1u);
    // The service has answered (when it is reached), then its reply is in.
    if (!c.base && !c.ca) { EXPECT_TRUE(Jam_RunUntil(game, [&] { return !jam.Requests().empty(); })); }
    // No event tells the test that a failed reply has been dropped, so it steps a fixed 60 frames
    // to give a wrong callback time to show.
    game.RunFrames(60);
    EXPECT_TRUE(Lines("array_push").empty()) << "no Score was made";
    game.StopRecording();
    jam.PointAt(jam.Base());
    setenv("QUILLORY_HTTP_CA_FILE", ca.c_str(), 1);
  }
}

TEST_F(JamRoadTest, APortInUseEndsTheCreateWithOneLine) {
  int holder = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // The port is really listened on, not just bound, so the client meets it as it would another
  // program's server.
  ASSERT_EQ(listen(holder, 1), 0);
  socklen_t size = sizeof a;
  getsockname(holder, reinterpret_cast<sockaddr*>(&a), &size);
  setenv("QUILLORY_JAM_REDIRECT_PORT", std::to_string(ntohs(a.sin_port)).c_str(), 1);
  game.Call("vrs_Script_InitQj53");
  // The attempt is over when the script returns, so the port can be given back before the checks.
  close(holder);
  EXPECT_NE(game.Output().find("Localhost server could not be created"), std::string::npos) << game.Output();
  EXPECT_EQ(State(), 0);
  game.RunFrames(3);
  // The controller outlives the failed start and goes on stepping in state 0 without a server.
  EXPECT_TRUE(Game_True(game.Call("instance_exists", {objQj53})));
}

}  // namespace
