#include "GameHarness/GameJam.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

// Test credentials of the right shapes; never real ones.
constexpr const char* kClientId = "0f3c2a1e-7b4d-4c8e-9a6f-5d2b1c0e9f8a";
constexpr const char* kClientSecret = "TestSecret0123456789abcdefghijKLMNOPQRST";
constexpr const char* kGameToken =
    "TestGameToken0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ012345";

// A file that can't be opened reads as an empty string, which the wait for the port and the log
// readers count on.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Whole at once: the service may read the file while a request of an
// earlier case is still under way.
void WriteFile(const std::string& path, const std::string& text) {
  {
    std::ofstream out(path + ".part", std::ios::binary | std::ios::trunc);
    out << text;
  }
  // A rename within one folder swaps the file in one step, so a reader gets the old text or the
  // new, not half of it.
  std::rename((path + ".part").c_str(), path.c_str());
}

}  // namespace

CJamService& CJamService::Get() {
  static CJamService service;
  return service;
}

CJamService::CJamService() {
  char pattern[] = "/tmp/quillory-jam-XXXXXX";
  if (!mkdtemp(pattern)) {
    m_failure = "no temporary folder";
    return;
  }
  m_dir = pattern;
  setenv("QUILLORY_JAM_CLIENT_ID", kClientId, 1);
  setenv("QUILLORY_JAM_CLIENT_SECRET", kClientSecret, 1);
  setenv("QUILLORY_JAM_GAME_TOKEN", kGameToken, 1);
  // Set before the spawn because the child gets a copy of the environment as it is at that moment;
  // the CA file and PATH set further down reach only this process and children started later.
  setenv("QUILLORY_JAM_REDIRECT_PORT", "0", 1);
  setenv("QUILLORY_FAKE_JAM_DIR", m_dir.c_str(), 1);
  const std::string script = std::string(QZ_JAM_DIR) + "/fake_jam_service.py";
  // Debian's own interpreter (the fake browser's too): a wrapper on PATH may
  // take seconds to start one.
  const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  char* argv[] = {const_cast<char*>(python), const_cast<char*>(script.c_str()), m_dir.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawnp(&pid, python, nullptr, nullptr, argv, environ) != 0) {
    m_failure = "python3 could not be started";
    return;
  }
  // The service writes its port once it serves (making its certificates
  // takes a moment).
  for (int i = 0; i < 1000 && ReadFile(m_dir + "/port").empty(); ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      m_failure = "the fake service ended at start (openssl missing?)";
      return;
    }
    usleep(20000);
  }
  const std::string port = ReadFile(m_dir + "/port");
  if (port.empty()) {
    kill(pid, SIGTERM);
    m_failure = "the fake service did not start";
    return;
  }
  // Set only once the port is known, so Running() stays false after every early return above.
  m_pid = pid;
  m_base = "https://127.0.0.1:" + port;
  PointAt(m_base);
  setenv("QUILLORY_HTTP_CA_FILE", (m_dir + "/ca.pem").c_str(), 1);
  const char* path = std::getenv("PATH");
  setenv("PATH", (std::string(QZ_JAM_DIR) + "/browser:" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
}

// At the process's end: the service stops, its folder (the test CA's key
// among it) goes.
CJamService::~CJamService() {
  if (m_pid > 0) kill(m_pid, SIGTERM);
  std::error_code ignored;
  if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ignored);
}

void CJamService::SetMode(const std::string& mode) { WriteFile(m_dir + "/mode", mode); }
void CJamService::SetRows(const std::string& json) { WriteFile(m_dir + "/rows.json", json); }

std::vector<CJamRequest> CJamService::Requests() const {
  std::vector<CJamRequest> requests;
  std::istringstream lines(ReadFile(m_dir + "/requests.log"));
  std::string line;
  while (std::getline(lines, line)) {
    CJamRequest r;
    std::istringstream fields(line);
    std::getline(fields, r.line, '\t');
    std::getline(fields, r.headers, '\t');
    std::getline(fields, r.problems, '\t');
    // No tab delimiter here: the body is the rest of the line, tabs included. A line "A, tab, B,
    // tab, tab, C" gives empty problems and body C.
    std::getline(fields, r.body);
    requests.push_back(r);
  }
  return requests;
}

std::string CJamService::BrowserLog() const { return ReadFile(m_dir + "/browser.log"); }

void CJamService::ClearLogs() {
  WriteFile(m_dir + "/requests.log", "");
  WriteFile(m_dir + "/browser.log", "");
}

std::vector<std::string> CJamService::Secrets() const { return {kClientId, kClientSecret, kGameToken}; }

// Leaves m_base alone, so Base() still gives the address to return to.
void CJamService::PointAt(const std::string& base) { setenv("QUILLORY_JAM_BASE_URL", base.c_str(), 1); }

// The condition is tested before each frame, so one that already holds runs none, and once more
// after the last. The default 1500 frames sleep at least 3 seconds in total.
bool Jam_RunUntil(CGameHarness& game, const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    game.RunFrames(1);
    usleep(2000);
  }
  return done();
}

bool Jam_LogIn(CGameHarness& game) {
  game.Call("vrs_Script_InitQj53");
  const bool ended = Jam_RunUntil(game, [&] {
    // The existence test comes first so that the variable is read only from an instance that is
    // there.
    return Game_True(game.Call("instance_exists", {objQj53})) && Game_True(game.Get(Game_Real(objQj53), "initialized"));
  });
  // Being initialized only ends the wait; the token tells whether the login succeeded.
  return ended && Game_True(game.Call("vrs_Script_qj53_isset_oauth2_access_token"));
}
