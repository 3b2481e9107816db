// The hot-reload client end to end: the hot-reload probe's game
// (GameHarness/probe/objTessletProbe.cpp, TessletAssets.cmake) in its
// window against tools/tesslet-server.py on a free loopback port, over a
// project folder the test edits while the game runs. Frames are paced to
// the real clock, so that the client's one request a second is one request
// every 60 frames and "within so many frames" means what it says. Edits
// of the hooked script, a broken edit, an edited fragment shader and an
// edited room each show in the probe's lines; a release file sends the
// server nothing; an outdated server is logged and the game goes on.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Common/Requires.h"

extern char** environ;

namespace {
using namespace std::chrono_literals;

// A program started with its output (both streams) in a file.
class CTessletProcess {
 public:
  CTessletProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                  const std::string& log)
      : m_log(log) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    for (const std::string& set : environment) {
      const std::string key = set.substr(0, set.find('=') + 1);
      std::erase_if(env, [&](const std::string& e) { return e.rfind(key, 0) == 0; });
      env.push_back(set);
    }
    m_pid = fork();
    if (m_pid != 0) return;
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    args.push_back(nullptr);
    envp.push_back(nullptr);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  ~CTessletProcess() {
    if (m_pid > 0 && !m_done) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  std::string Output() const {
    std::ifstream in(m_log, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The exit status once it ended by itself within the wait, else -1.
  int Wait(std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_done = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }
  void Signal(int signal) const { kill(m_pid, signal); }
  void Stop() {
    kill(m_pid, SIGTERM);
    if (Wait(20s) < 0) kill(m_pid, SIGKILL);
  }
  // The first match of the pattern in the output, waiting for it up to the
  // limit (a guard against a run that hangs, not a measure of speed).
  std::smatch WaitFor(const std::string& pattern, size_t from = 0, std::chrono::seconds limit = 60s) {
    const std::regex re(pattern);
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
      m_text = Output();
      std::smatch found;
      if (from <= m_text.size() &&
          std::regex_search(m_text.cbegin() + static_cast<std::ptrdiff_t>(from), m_text.cend(), found, re))
        return found;
      std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < end);
    ADD_FAILURE() << "no " << pattern << " in:\n" << m_text;
    return {};
  }
  // Where the last WaitFor's match ended in the output.
  size_t After(const std::smatch& found) const {
    return found.empty() ? m_text.size() : static_cast<size_t>(found[0].second - m_text.cbegin());
  }

 private:
  std::string m_log;
  std::string m_text;
  pid_t m_pid = -1;
  bool m_done = false;
};

constexpr const char* kScript = "function scrTessletProbe() { return \"%s\"; }\n";
constexpr const char* kRoom = R"({"name": "rmTessletLevel", "roomSettings": {"Width": 320, "Height": 200},
 "layers": [
   {"name": "Things", "depth": 0, "modelName": "CVRInstanceLayer",
    "instances": [{"name": "inst_a", "obj": "objTessletThing", "x": 16, "y": 24, "creationCode": "label = \"from code\";"},
                  {"name": "inst_b", "obj": "objTessletThing", "x": 48, "y": 8}]},
   {"name": "Ground", "depth": 100, "modelName": "CVRTileLayer", "tileset": "tsFloor", "x": 0, "y": 0,
    "tiles": {"SerialiseWidth": 2, "SerialiseHeight": 1, "TileSerialiseData": [3, 5]}}],
 "instanceCreationOrderIDs": ["inst_a", "inst_b"],
 "viewSettings": {"enableViews": false},
 "creationCode": "show_debug_message(\"tesslet probe: room code ran in a room \" + string(room_width) + \" wide\");"}
)";

class TessletEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    QZ_SKIP_UNLESS(display && *display, "a display for the game's window" << Test_DisplayNote());
    QZ_SKIP_UNLESS(std::system("python3 -c 'import http.server' 2>/dev/null") == 0,
                   "python3 is needed (tools/setup.sh installs it)");
    m_folder = testing::TempDir() + "quillory_tesslet_" + std::to_string(getpid());
    std::filesystem::remove_all(m_folder);
    for (const char* sub : {"scripts", "shaders", "rooms"}) std::filesystem::create_directories(m_folder + "/" + sub);
    Script("compiled");
    std::filesystem::copy_file(QZ_TESSLET_VERTEX, m_folder + "/shaders/shTessletProbe.vsh");
    Fragment("1.0, 0.0, 0.0");
    Write("rooms/rmTessletLevel.json", "{}");
  }
  void TearDown() override {
    m_game.reset();
    m_server.reset();
    std::filesystem::remove_all(m_folder);
  }
  void Write(const std::string& file, const std::string& text) {
    const std::string path = m_folder + "/" + file;
    std::ofstream(path + ".new", std::ios::binary) << text;
    std::filesystem::rename(path + ".new", path);  // the server never reads half a file
  }
  void Script(const std::string& answer) {
    char text[256];
    std::snprintf(text, sizeof text, kScript, answer.c_str());
    Write("scripts/scrTessletProbe.vrs", text);
  }
  void Fragment(const std::string& rgb) {
    Write("shaders/shTessletProbe.fsh", "#version 330 core\nin vec2 v_TexCoord;\nin vec4 v_Colour;\nout vec4 out_Colour;\n"
                                        "void main() { out_Colour = vec4(" + rgb + ", 1.0); }\n");
  }
  // The server on a free port of this machine: the port it reports.
  std::string StartServer(std::vector<std::string> flags = {}) {
    std::vector<std::string> argv = {"/usr/bin/env", "python3", QZ_TESSLET_SERVER, "--port", "0"};
    argv.insert(argv.end(), flags.begin(), flags.end());
    argv.push_back(m_folder);
    m_server = std::make_unique<CTessletProcess>(argv, std::vector<std::string>{}, m_folder + "/server.log");
    return m_server->WaitFor("on http://127\\.0\\.0\\.1:([0-9]+)")[1].str();
  }
  void StartGame(const char* file, const std::string& port, const std::string& frames) {
    m_game = std::make_unique<CTessletProcess>(
        std::vector<std::string>{QZ_PROBE_GAME, "-game", file},
        std::vector<std::string>{"QUILLORY_TESSLET_SERVER=http://127.0.0.1:" + port, "QUILLORY_TEST_FRAMES=" + frames,
                                 "QUILLORY_TEST_PACED=1", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"},
        m_folder + "/game.log");
  }
  // The frame of the probe's last line so far.
  int LastFrame() {
    const std::string text = m_game->Output();
    const size_t at = text.rfind("tesslet probe: frame ");
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 21);
  }

  std::string m_folder;
  std::unique_ptr<CTessletProcess> m_server, m_game;
};

TEST_F(TessletEndToEndTest, EditsOfTheScriptTheShaderAndTheRoomReachTheRunningGame) {
  const std::string port = StartServer();
  StartGame(QZ_TESSLET_DATA, port, "0");
  m_game->WaitFor("\\] Ready!\n");
  m_server->WaitFor("GET /update 200");  // the marks of the room and the shader have reached the server
  m_game->WaitFor("tesslet probe: frame [0-9]+ hooked compiled pixel 255\n");

  // An edit of the hooked script: within three requests' worth of frames.
  const int edited = LastFrame();
  Script("edited");
  const std::smatch seen = m_game->WaitFor("tesslet probe: frame ([0-9]+) hooked edited ");
  EXPECT_LE(std::atoi(seen[1].str().c_str()) - edited, 180) << "frames from the edit to the new version";

  // A broken edit: named in the log, and the last good version runs on.
  Write("scripts/scrTessletProbe.vrs", "function scrTessletProbe() { return \"broken\" \n");
  const std::smatch error = m_game->WaitFor("\\] Error in scrTessletProbe:\n[^\n]*\\] scrTessletProbe\\[L[0-9]+");
  const std::smatch after = m_game->WaitFor("tesslet probe: frame [0-9]+ hooked ([a-z]+) ", m_game->After(error));
  EXPECT_EQ(after[1].str(), "edited");

  // A changed fragment shader: the pixel it draws turns green (BGR 0x00FF00).
  Fragment("0.0, 1.0, 0.0");
  m_game->WaitFor("tesslet probe: frame [0-9]+ hooked edited pixel 65280\n");

  // A changed room: rebuilt in the blank room with its size, layers, tiles,
  // instances (their creation code after their Create) and its own code.
  Write("rooms/rmTessletLevel.json", kRoom);
  m_game->WaitFor("\\] Loading rmTessletLevel\\.\\.\\.\n");
  m_game->WaitFor("tesslet probe: room code ran in a room 320 wide\n");
  m_game->WaitFor("tesslet probe: room rmTessletBlank 320x200 layers Things tiles 3,5 things "
                  "16,24,from code;48,8,none\n");

  Script("done");
  EXPECT_EQ(m_game->Wait(60s), 0) << m_game->Output();
}

// A hooked script edited into a loop that never returns leaves the frame
// stuck, so the quit event SIGTERM makes is never read: the second SIGTERM
// ends the game, killed by the signal. (Should the two arrive as one, the
// first's grace ends it all the same: the bound below is far past both.)
// The edit waits for the client's start ("Ready!" follows the server's
// reply to it): the server sends the scripts that change after it, so an
// edit made before it, as on a machine slow to make the first request,
// would never be sent.
TEST_F(TessletEndToEndTest, ASecondSigtermEndsAGameStuckInAScript) {
  const std::string port = StartServer();
  StartGame(QZ_TESSLET_DATA, port, "0");
  m_game->WaitFor("\\] Ready!\n");
  m_game->WaitFor("tesslet probe: frame [0-9]+ hooked compiled ");
  Write("scripts/scrTessletProbe.vrs",
        "function scrTessletProbe() { show_debug_message(\"tesslet probe: stuck\"); while (true) {} }\n");
  m_game->WaitFor("tesslet probe: stuck\n");
  m_game->Signal(SIGTERM);
  std::this_thread::sleep_for(100ms);  // the first one handled before the second comes
  m_game->Signal(SIGTERM);
  EXPECT_EQ(m_game->Wait(30s), 128 + SIGTERM) << m_game->Output();
}

TEST_F(TessletEndToEndTest, AReleaseFileSendsTheServerNothing) {
  const std::string port = StartServer();
  StartGame(QZ_TESSLET_RELEASE, port, "60");
  ASSERT_EQ(m_game->Wait(60s), 0) << m_game->Output();
  EXPECT_NE(m_game->Output().find("test end frame 60"), std::string::npos);
  EXPECT_EQ(m_server->Output().find("GET"), std::string::npos) << m_server->Output();
}

TEST_F(TessletEndToEndTest, AnOutdatedServerIsLoggedAndTheGameRunsOn) {
  const std::string port = StartServer({"--reply-version", "104"});
  StartGame(QZ_TESSLET_DATA, port, "60");
  ASSERT_EQ(m_game->Wait(60s), 0) << m_game->Output();
  const std::string output = m_game->Output();
  EXPECT_NE(output.find("] Outdated Tesslet server detected! Please update the included files from the extension."),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("test end frame 60"), std::string::npos) << "the game ran on to its end";
}
}  // namespace
