// The zenity back end of the input dialogs. Every text reaches the program
// as plain text inside one argument: as an option's value, never as an
// option of its own, with markup off where the program has the switch and
// its escapes and mnemonics undone where it has not. Passwords never go on
// its command line (which other users can read); they come back on its
// output only.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "Linux/Linux_InputDialogs.h"

extern char** environ;

namespace {

constexpr const char* kProgram = "zenity";
constexpr char kSeparator = '\x1f';  // between the login's user name and password

// A label the program reads with its escapes and mnemonics: "\" and "_"
// doubled so that they show as themselves.
std::string LiteralLabel(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '_') out += c;
    out += c;
  }
  return out;
}

std::string WithoutNewline(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// Starts the program with its output on a pipe; false when it cannot.
bool Start(const std::vector<std::string>& arguments, int* pid, int* output) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  const int error = posix_spawnp(&child, kProgram, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  if (error != 0) {
    close(pipeEnds[0]);
    return false;
  }
  *pid = child;
  *output = pipeEnds[0];
  return true;
}

// Reads what is there; false at the end of the output.
bool ReadAvailable(int fd, std::string* into) {
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0) {
      into->append(chunk, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0;  // EAGAIN: more may come
  }
}

int ExitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// "*.png;*.jpg" as the program's space-separated pattern list.
std::string Patterns(std::string patterns) {
  for (char& c : patterns)
    if (c == ';') c = ' ';
  return patterns;
}

void AddFileArguments(const CInputDialogRequest& request, std::vector<std::string>* a) {
  a->insert(a->end(), {"--file-selection", "--title=" + request.caption});
  if (request.kind == INPUT_DIALOG_SAVE_FILE) a->insert(a->end(), {"--save", "--confirm-overwrite"});
  const std::string start = request.folder.empty() ? request.defaultText : request.folder + "/" + request.defaultText;
  if (!start.empty()) a->push_back("--filename=" + start);
  for (const CFileFilter& f : request.filters)
    a->push_back("--file-filter=" + f.description + " | " + Patterns(f.patterns));
}

}  // namespace

std::vector<std::string> CZenityDialogs::Arguments(const CInputDialogRequest& request) {
  std::vector<std::string> a{kProgram};
  switch (request.kind) {
    case INPUT_DIALOG_TEXT:
      a.insert(a.end(), {"--entry", "--title=" + request.caption, "--text=" + LiteralLabel(request.text),
                         "--entry-text=" + request.defaultText});
      break;
    case INPUT_DIALOG_QUESTION:
      a.insert(a.end(), {"--question", "--no-markup", "--title=" + request.caption, "--text=" + request.text,
                         "--ok-label=Yes", "--cancel-label=No"});
      break;
    case INPUT_DIALOG_MESSAGE:
      a.insert(a.end(), {"--info", "--no-markup", "--title=" + request.caption, "--text=" + request.text});
      break;
    case INPUT_DIALOG_LOGIN:
      a.insert(a.end(), {"--forms", "--title=Login", "--text=", "--add-entry=Username", "--add-password=Password",
                         std::string("--separator=") + kSeparator});
      break;
    case INPUT_DIALOG_OPEN_FILE:
    case INPUT_DIALOG_SAVE_FILE:
      AddFileArguments(request, &a);
      break;
  }
  return a;
}

CInputDialogAnswer CZenityDialogs::Answer(EInputDialogKind kind, int exitStatus, const std::string& output) {
  CInputDialogAnswer answer = InputDialog_Dismissed(kind);
  if (exitStatus != 0) return answer;
  answer.confirmed = true;
  const std::string text = WithoutNewline(output);
  if (kind == INPUT_DIALOG_TEXT || kind == INPUT_DIALOG_OPEN_FILE || kind == INPUT_DIALOG_SAVE_FILE)
    answer.text = text;
  if (kind == INPUT_DIALOG_LOGIN) {
    const size_t split = text.find(kSeparator);
    answer.text = text.substr(0, split);
    if (split != std::string::npos) answer.password = text.substr(split + 1);
  }
  return answer;
}

CZenityDialogs::~CZenityDialogs() {
  if (m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  waitpid(m_pid, nullptr, 0);
  close(m_output);
}

CInputDialogAnswer CZenityDialogs::Ask(const CInputDialogRequest& request) {
  int pid = -1, output = -1;
  if (!Start(Arguments(request), &pid, &output)) return InputDialog_Dismissed(request.kind);
  std::string read;
  ReadAvailable(output, &read);
  close(output);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return Answer(request.kind, ExitStatus(status), read);
}

void CZenityDialogs::Open(const CInputDialogRequest& request) {
  m_kind = request.kind;
  m_read.clear();
  m_failed = !Start(Arguments(request), &m_pid, &m_output);
  if (!m_failed) fcntl(m_output, F_SETFL, fcntl(m_output, F_GETFL) | O_NONBLOCK);
}

bool CZenityDialogs::Poll(CInputDialogAnswer* answer) {
  if (m_failed) {
    m_failed = false;
    *answer = InputDialog_Dismissed(m_kind);
    return true;
  }
  if (m_pid <= 0) return false;
  ReadAvailable(m_output, &m_read);
  int status = 0;
  if (waitpid(m_pid, &status, WNOHANG) != m_pid) return false;
  ReadAvailable(m_output, &m_read);
  close(m_output);
  m_pid = m_output = -1;
  *answer = Answer(m_kind, ExitStatus(status), m_read);
  return true;
}
