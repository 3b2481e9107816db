// The program's check: the twelve semantic passes in their order.
//
// The passes run in a fixed order, each over every script's body in turn,
// and the first that reports an error ends the check, so that order
// decides which error a program with several reports (h_check_by_pass
// runs it as written). A pass works on the body it is handed and on that
// script's own records (its locals, its argument count), so the order in
// which the scripts meet their passes changes no result, only how often
// a tree comes back from memory: h_check runs a group of passes on one
// script after another while that script's tree is still in the cache.
// What crosses scripts keeps its order: the call check reads other
// scripts' argument counts, which are counted on demand when the check
// has not reached them yet (vrs_seek_arguments_counted); the enum values
// pass, which works on the program's enums, stands between the two
// groups; the folding keeps its stop at the first script that does not
// fold; the identifier pass's macro budget is spent script by script as
// before. When no member of the program's enums has a value expression,
// the enum values pass only numbers them: it reads and spends nothing the
// passes before it touch, so it runs first and the two groups become one,
// each tree read from memory once. When a pass fails on one script, the later scripts run only the
// passes before it (and, failing in turn, before theirs), so that the
// error left is the one the order by pass meets first.
//
// A program built whole compiles each script as soon as its checks are
// done, while its tree is still in the cache (h_check_and_compile): the
// compiler reads nothing but the script's own tree and records, which the
// later scripts' passes leave alone. The check's error comes before any
// of the compiler's, so when a later script fails its check the compiled
// lists go again and the compiler's records are as they were; after a
// script the compiler refused, no later one is compiled, as the compiler
// stops at its first error.
#include <exception>
#include <iterator>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "Files/Code/RuntimeError.h"
#include "extensions/interpreter/compiler/Compiler_Run.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/seek/Seek_Eval.h"
#include "extensions/interpreter/seek/Seek_Passes.h"
#include "extensions/interpreter/vm/Vm_Program.h"

// The compiler run along the check, one script after its passes.
class CCompileAlong {
 public:
  explicit CCompileAlong(vrs_program& program)
      : m_program(program),
        m_text(Tess().vrs_compile_error_text),
        m_pos(Tess().vrs_compile_error_pos),
        m_break(Tess().vrs_compile_curr_break),
        m_continue(Tess().vrs_compile_curr_continue) {}

  // Compiles the script, unless an earlier one was refused.
  void After(vrs_script* script) {
    if (m_failed) return;
    CTessState& state = Tess();
    m_before.emplace_back(script, std::move(script->h_actions));
    state.vrs_compile_curr_program = &m_program;
    try {
      m_failed = vrs_compile_script(script);
    } catch (...) {
      m_thrown = std::current_exception();
      m_failed = true;
    }
    state.vrs_compile_curr_program = nullptr;
    if (!m_failed) script->h_node = CEnumRef();
  }
  // The check failed: nothing is compiled, as in the order by pass.
  void Undo() {
    CTessState& state = Tess();
    for (auto& [script, actions] : m_before) script->h_actions = std::move(actions);
    state.vrs_compile_error_text = m_text;
    state.vrs_compile_error_pos = m_pos;
    state.vrs_compile_curr_break = m_break;
    state.vrs_compile_curr_continue = m_continue;
  }
  // After a check that passed: whether the compiler refused a script
  // (what it threw is thrown again).
  bool Failed() const {
    if (m_thrown) std::rethrow_exception(m_thrown);
    return m_failed;
  }

 private:
  vrs_program& m_program;
  std::optional<std::string> m_text;
  vrs_pos* m_pos;
  double m_break, m_continue;
  std::vector<std::pair<vrs_script*, std::unique_ptr<CActionList>>> m_before;
  bool m_failed = false;
  std::exception_ptr m_thrown;
};

namespace {
enum class ECheckPass { Plain, Arguments, Folding };

struct CCheckPass {
  CSeekFunc func;
  bool stack = false;  // the walk keeps the ancestors
  ECheckPass kind = ECheckPass::Plain;
};

// The passes before the enum values pass, and after it, in order.
const CCheckPass kNamePasses[] = {
    {vrs_seek_arguments_proc}, {vrs_seek_locals_proc}, {vrs_seek_idents_proc, true},
    {vrs_seek_fields_proc},    {vrs_seek_calls_proc},
};
// The same run script by script, the first two in one walk (and a
// script's arguments counted then, unless the call check asked first).
const CCheckPass kNamePassesByScript[] = {
    {vrs_seek_arguments_locals_proc, false, ECheckPass::Arguments},
    {vrs_seek_idents_proc, true},
    {vrs_seek_fields_proc},
    {vrs_seek_calls_proc},
};
const CCheckPass kFormPasses[] = {
    {vrs_seek_enum_fields_proc},
    {vrs_seek_eval_opt_proc, false, ECheckPass::Folding},
    {vrs_seek_self_fields_proc},
    {vrs_seek_alarms_proc},
    {vrs_seek_adjfix_proc, true},
    {vrs_seek_set_op_proc, true},
};

// The same script by script, the self-fields and alarm passes in one walk.
const CCheckPass kFormPassesByScript[] = {
    kFormPasses[0], kFormPasses[1], {vrs_seek_self_fields_alarms_proc}, kFormPasses[4], kFormPasses[5],
};
// Both groups as one, for a program whose enum values pass runs first.
const CCheckPass kAllPassesByScript[] = {
    kNamePassesByScript[0], kNamePassesByScript[1], kNamePassesByScript[2], kNamePassesByScript[3],
    kFormPassesByScript[0], kFormPassesByScript[1], kFormPassesByScript[2], kFormPassesByScript[3],
    kFormPassesByScript[4],
};
constexpr size_t kNamePassCount = std::size(kNamePassesByScript);
constexpr size_t kAllPassCount = std::size(kAllPassesByScript);

// Whether the enum values pass only numbers the program's enums (no member
// has a value expression to resolve and fold).
bool EnumsOnlyNumbered(const vrs_program& program) {
  for (const vrs_enum* e : program.h_enum_array)
    for (const vrs_enum_ctr* member : e->h_ctr_list)
      if (member->h_node) return false;
  return true;
}

// The program's enums as they were before they were numbered ahead of
// their turn, for a check that ends before that turn.
class CEnumsBefore {
 public:
  explicit CEnumsBefore(const vrs_program& program) {
    for (vrs_enum* e : program.h_enum_array) {
      m_enums.emplace_back(e, e->h_has_values);
      for (vrs_enum_ctr* member : e->h_ctr_list) m_members.emplace_back(member, member->h_value);
    }
  }
  void Restore() {
    for (auto& [e, had] : m_enums) e->h_has_values = had;
    for (auto& [member, value] : m_members) member->h_value = value;
  }

 private:
  std::vector<std::pair<vrs_enum*, bool>> m_enums;
  std::vector<std::pair<vrs_enum_ctr*, CTessValue>> m_members;
};

// The first failure of a group by pass, then script: the error the
// program held after it, or what it threw.
struct CCheckFailure {
  size_t pass = 0;
  std::optional<std::string> text;
  vrs_pos* pos = nullptr;
  std::exception_ptr thrown;
};

class CCheckGroup {
 public:
  CCheckGroup(vrs_program& program, std::span<const CCheckPass> passes, CCompileAlong* compile = nullptr)
      : m_program(program), m_passes(passes), m_compile(compile) {}

  // The group's passes script by script; true when one failed, with the
  // error (or the exception, thrown again) of the first failure by pass
  // (its index in *failedPass).
  bool Run(size_t* failedPass = nullptr) {
    CTessState& state = Tess();
    const std::optional<std::string> textBefore = m_program.h_error_text;
    vrs_pos* const posBefore = m_program.h_error_pos;
    const std::string foldTextBefore = state.vrs_seek_eval_error_text;
    vrs_pos* const foldPosBefore = state.vrs_seek_eval_error_pos;
    const bool foldModeBefore = state.vrs_seek_eval_eval_rec;
    const bool pendingBefore = g_RuntimeErrorPending;  // a fold's error, while errors are only recorded
    std::optional<CCheckFailure> first;
    size_t bound = m_passes.size();  // the passes a script still runs
    for (vrs_script* script : m_program.h_script_array) {
      for (size_t p = 0; p < bound; ++p) {
        std::exception_ptr thrown;
        if (!Step(m_passes[p], script, thrown)) continue;
        first = CCheckFailure{p, m_program.h_error_text, m_program.h_error_pos, thrown};
        bound = p;
        break;
      }
      if (m_compile && !first) m_compile->After(script);
    }
    if (!first) return false;
    if (failedPass) *failedPass = first->pass;
    // What the order by pass leaves: no folding before a failure that
    // comes before it, and the error of the failure or none of its own.
    if (FoldsBefore(first->pass)) {
      state.vrs_seek_eval_error_text = foldTextBefore;
      state.vrs_seek_eval_error_pos = foldPosBefore;
      state.vrs_seek_eval_eval_rec = foldModeBefore;
      g_RuntimeErrorPending = pendingBefore;
    }
    m_program.h_error_text = first->thrown ? textBefore : first->text;
    m_program.h_error_pos = first->thrown ? posBefore : first->pos;
    if (first->thrown) std::rethrow_exception(first->thrown);
    return true;
  }

 private:
  // Whether the group folds only after the pass at index pass.
  bool FoldsBefore(size_t pass) const {
    for (size_t p = pass + 1; p < m_passes.size(); ++p)
      if (m_passes[p].kind == ECheckPass::Folding) return true;
    return false;
  }

  // One pass on one script; true when it failed (or threw).
  bool Step(const CCheckPass& pass, vrs_script* script, std::exception_ptr& thrown) {
    if (pass.kind == ECheckPass::Arguments) Tess().vrs_seek_arguments_pending.erase(script);
    if (pass.kind == ECheckPass::Folding && m_foldingStopped) return false;
    CSeekPassScope scope(pass.func);
    Tess().vrs_program_seek_script = script;
    if (!script->h_node) return false;
    bool answer = false;
    try {
      CSeekStack stack;
      answer = pass.func(script->h_node.get(), pass.stack ? &stack : nullptr);
    } catch (...) {
      thrown = std::current_exception();
      return true;
    }
    if (pass.kind != ECheckPass::Folding) return answer;
    // A fold that failed ends the folding, not the check.
    m_foldingStopped = answer;
    return false;
  }

  vrs_program& m_program;
  std::span<const CCheckPass> m_passes;
  CCompileAlong* m_compile;
  bool m_foldingStopped = false;
};

// A pass over every script in turn, as the order by pass runs it.
bool ByPass(vrs_program& program, const CCheckPass& pass) {
  if (pass.kind == ECheckPass::Folding) return vrs_seek_eval_opt();
  return program.h_seek(pass.func, pass.stack);
}

void StartCheck(vrs_program& program) {
  CTessState& state = Tess();
  state.vrs_program_seek_inst = &program;
  state.vrs_seek_idents_expanding.clear();
  state.vrs_seek_idents_copies = 0;
  state.vrs_seek_enum_depth = 0;
  state.vrs_seek_enum_too_deep = false;
  state.vrs_seek_arguments_pending.clear();
}

// A failed check leaves the program in place for its error's readers.
bool EndCheck(bool failed) {
  CTessState& state = Tess();
  state.vrs_seek_arguments_pending.clear();
  if (!failed) state.vrs_program_seek_inst = nullptr;
  return failed;
}
}  // namespace

bool vrs_program::h_check() { return CheckScriptByScript(nullptr); }

bool vrs_program::CheckScriptByScript(CCompileAlong* compile) {
  StartCheck(*this);
  CTessState& state = Tess();
  state.vrs_seek_arguments_pending.insert(h_script_array.begin(), h_script_array.end());
  struct Pending {
    CTessState& state;
    ~Pending() { state.vrs_seek_arguments_pending.clear(); }
  } pending{state};
  // The compiled lists go when the last group fails (or throws).
  struct Undo {
    CCompileAlong* compile;
    bool done = false;
    ~Undo() {
      if (compile && !done) compile->Undo();
    }
  } undo{compile};
  bool failed = false;
  if (EnumsOnlyNumbered(*this)) {
    CEnumsBefore enums(*this);
    vrs_seek_enum_values_proc();  // numbering alone cannot fail
    // A failure (or a throw) in the first group's passes comes before their
    // turn: they were never numbered.
    size_t pass = kAllPassCount;
    struct Restore {
      CEnumsBefore& enums;
      const size_t& pass;
      ~Restore() {
        if (pass < kNamePassCount) enums.Restore();
      }
    } restore{enums, pass};
    failed = CCheckGroup(*this, kAllPassesByScript, compile).Run(&pass);
  } else {
    failed = CCheckGroup(*this, kNamePassesByScript).Run() || vrs_seek_enum_values_proc() ||
             CCheckGroup(*this, kFormPassesByScript, compile).Run();
  }
  undo.done = !failed;
  return EndCheck(failed);
}

EBuildEnd vrs_program::h_check_and_compile() {
  CCompileAlong compile(*this);
  if (CheckScriptByScript(&compile)) return EBuildEnd::CheckFailed;
  return compile.Failed() ? EBuildEnd::CompileFailed : EBuildEnd::Ready;
}

bool vrs_program::h_check_by_pass() {
  StartCheck(*this);
  bool failed = false;
  for (const CCheckPass& pass : kNamePasses)
    if (!failed) failed = ByPass(*this, pass);
  if (!failed) failed = vrs_seek_enum_values_proc();
  for (const CCheckPass& pass : kFormPasses)
    if (!failed) failed = ByPass(*this, pass);
  return EndCheck(failed);
}
