/*
 * Takes parsed arguments through to an exit status: the configuration and API lines go into the
 * interpreter first, then the files are read, built into one program and the first file's main
 * script is called. A step that fails writes its message to err and returns, so the script starts
 * only once the build is ready. Two scope objects replace the debug console and the default self
 * and other for the call alone.
 */
#include "tools/tesslet/Tesslet_Run.h"

#include <iostream>
#include <optional>

#include "Files/Code/Code_Runtime.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Javascript/JS_Property.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/support/Support_Exception.h"
#include "extensions/interpreter/vm/Vm_Program.h"
#include "tools/tesslet/Tesslet_Input.h"

namespace {
constexpr const char* kTool = "tesslet-run";

// The debug console's text to a stream while the script runs.
class CStreamConsole : public tagIConsole {
 public:
  // The console being replaced is kept and put back by the destructor, so nested instances must
  // end in reverse order.
  explicit CStreamConsole(std::ostream& out) : m_out(out), m_saved(Console_SetDebug(this)) {}
  ~CStreamConsole() override { Console_SetDebug(m_saved); }
  CStreamConsole(const CStreamConsole&) = delete;
  CStreamConsole& operator=(const CStreamConsole&) = delete;
  void Write(const char* text) override {
    if (text) m_out << text;
  }

 private:
  std::ostream& m_out;
  tagIConsole* m_saved;
};

// The threads' default self and other while the script runs.
class CRunSelf {
 public:
  CRunSelf() : m_self(Tess().tess_custom_self), m_other(Tess().tess_custom_other) {
    ScopedRValue made;
    Struct_Create(made.value());
    JS_InitPlainObject(made->obj);
    CTessValue self;
    self.Adopt(made.value());
    // One struct serves as both, so a field the script sets through self is seen through other.
    Tess().tess_custom_self = self;
    Tess().tess_custom_other = self;
  }
  ~CRunSelf() {
    Tess().tess_custom_self = m_self;
    Tess().tess_custom_other = m_other;
  }
  CRunSelf(const CRunSelf&) = delete;
  CRunSelf& operator=(const CRunSelf&) = delete;

 private:
  CTessValue m_self, m_other;
};

// The sources in order; none (the message on err) when one cannot be read.
std::optional<std::vector<vrs_source*>> ReadSources(const CTessletRunArgs& args, std::istream& in, std::ostream& err) {
  std::vector<vrs_source*> sources;
  for (const std::string& path : args.files) {
    std::optional<std::string> code = TessletInput_Read(path, in);
    if (!code) {
      err << kTool << ": cannot read " << path << "\n";
      return std::nullopt;
    }
    sources.push_back(vrs_source::Make(TessletInput_SourceName(path), *code));
  }
  return sources;
}

int RunMain(vrs_program& program, const CTessletRunArgs& args, std::ostream& out, std::ostream& err) {
  CTessState& state = Tess();
  vrs_thread_ref thread;
  {
    // The block ends before the outcome is looked at: the old console, self and other are back by
    // then, even if the call throws, and only thread outlives it.
    CStreamConsole console(out);
    CRunSelf self;
    // Index 0 needs at least one file. TessletRun_ParseArgs ensures that; a caller that fills
    // CTessletRunArgs itself must do the same.
    thread = program.h_call_v(program.h_sources[0]->h_main, CTessValue::NewArray());
  }
  if (!thread) {
    err << kTool << ": no script " << program.h_sources[0]->h_main << "\n";
    return TESSLET_RUN_FAILED;
  }
  if (vrs_thread_status_is(thread->h_status, state.vrs_thread_status_error)) {
    err << thread->h_get_error() << "\n";
    return TESSLET_RUN_FAILED;
  }
  if (args.result) out << Tess_ValueText(thread->h_result.Get()) << "\n";
  return 0;
}
}  // namespace

const char* TessletRun_Usage() { return "usage: tesslet-run [--api FILE] [--config NAME] [--result] FILE...|-\n"; }

bool TessletRun_ParseArgs(const std::vector<std::string>& words, CTessletRunArgs& out) {
  out = CTessletRunArgs();
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    const bool hasValue = i + 1 < words.size();
    // An option that is repeated or lacks its value misses its branch and falls to the "--" test:
    // in "--api a --api b x" the second --api finds out.api set, so the line is refused. A value
    // is taken as it stands: "--api --result x" makes "--result" the API file.
    if (w == "--api" && hasValue && out.api.empty()) {
      out.api = words[++i];
    } else if (w == "--config" && hasValue && out.config.empty()) {
      out.config = words[++i];
    } else if (w == "--result" && !out.result) {
      out.result = true;
    } else if (w.size() > 2 && w.rfind("--", 0) == 0) {
      // Refuses words such as "--foo"; "-", "--" and "-x" go on as file names.
      return false;
    } else {
      out.files.push_back(w);
    }
  }
  return !out.files.empty();
}

int TessletRun_Run(const CTessletRunArgs& args, std::istream& in, std::ostream& out, std::ostream& err) {
  if (!args.config.empty()) Tess().tess_config = CTessValue::String(args.config);
  if (!args.api.empty() && !TessletInput_LoadApi(kTool, args.api, err)) return TESSLET_RUN_BAD_USAGE;
  std::optional<std::vector<vrs_source*>> sources = ReadSources(args, in, err);
  if (!sources) return TESSLET_RUN_BAD_USAGE;
  // A run-time error met while constants fold leaves the build.
  std::optional<vrs_program> program;
  try {
    program.emplace(*sources, EProgramStage::Built);
  } catch (const QZVRSException& e) {
    err << Tess_ExceptionText(e) << "\n";
    return TESSLET_RUN_FAILED;
  }
  // A build can also fail without throwing: h_is_ready stays false and the text, if there is one,
  // is in h_error_text.
  if (!program->h_is_ready) {
    err << program->h_error_text.value_or("") << "\n";
    return TESSLET_RUN_FAILED;
  }
  return RunMain(*program, args, out, err);
}
