/*
 * Implements the source, position and script records and the re-basing of positions in copied
 * syntax trees. Each source takes a number in a process-wide table, which lets a packed position
 * name its source without a pointer; two hooks turn such positions into records or text. Position
 * chains run from the place of use to the place of writing, and re-basing lengthens them by
 * putting a copy of the new place in front.
 */
#include "extensions/interpreter/core/Core_Records.h"

#include <algorithm>

#include "Files/Support/UTF8.h"
#include "extensions/interpreter/actions/Actions_Kinds.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/node_tools/NodeTools_Seek.h"
#include "extensions/interpreter/support/Support_Builtin.h"

namespace {
std::string NumberText(double d) { return Tess_ValueText(RValue_MakeReal(d)); }
}  // namespace

// ---- vrs_source ----

std::string vrs_source_main_name(std::string_view name) {
  // "a/b.c.d" gives "b": the folder is cut first, then everything from the first dot. A name
  // without a dot is kept whole.
  size_t separator = name.find_last_of("/\\");
  std::string_view file = separator == std::string_view::npos ? name : name.substr(separator + 1);
  return std::string(file.substr(0, file.find('.')));
}

namespace {
// The living sources by number (0: none) and the numbers free again.
// Main thread only, like all interpreter code.
std::vector<vrs_source*>& SourceTable() {
  // Slot 0 is filled with null from the start, so the first source gets number 1. The table is
  // never freed, so a source destroyed while the program exits can still clear its slot.
  static auto* table = new std::vector<vrs_source*>(1, nullptr);
  return *table;
}
std::vector<uint32_t>& FreeSourceNumbers() {
  static auto* free = new std::vector<uint32_t>();
  return *free;
}
uint32_t TakeSourceNumber(vrs_source* source) {
  std::vector<uint32_t>& free = FreeSourceNumbers();
  if (free.empty()) {
    SourceTable().push_back(source);
    return static_cast<uint32_t>(SourceTable().size() - 1);
  }
  // The number freed last is reused first: with 1, 2 and 3 in use, freeing 2 gives 2 to the next
  // source. A packed position must therefore not be kept beyond its source.
  const uint32_t number = free.back();
  free.pop_back();
  SourceTable()[number] = source;
  return number;
}
}  // namespace

vrs_source* vrs_source::OfNumber(uint32_t number) {
  const std::vector<vrs_source*>& table = SourceTable();
  return number < table.size() ? table[number] : nullptr;
}

vrs_source::~vrs_source() {
  // A source built without Make still has number 0 and gives nothing back; without this test, 0
  // would enter the free list and be handed out as a real number.
  if (h_number == 0 || h_number >= SourceTable().size()) return;
  SourceTable()[h_number] = nullptr;
  FreeSourceNumbers().push_back(h_number);
}

vrs_source* vrs_source::Make(std::string_view name, std::string_view code, std::optional<std::string_view> main,
                             bool opt) {
  CTessPool& pool = Tess_CurrentPool();
  auto* source = pool.Make<vrs_source>();
  source->h_pool = &pool;
  source->h_number = TakeSourceNumber(source);
  source->h_name = name;
  source->h_code = code;
  source->h_opt = opt;
  // A main name that is given wins even when it is empty; only a missing one is derived.
  source->h_main = main ? std::string(*main) : vrs_source_main_name(name);
  source->h_length = UTF8_Length(source->h_code.c_str());
  return source;
}

vrs_pos* vrs_source::h_get_eof() {
  if (!h___eof) {
    // "a\nb" holds one line feed and so ends at row 3. The record is kept, so later calls return
    // the same one.
    double lines = static_cast<double>(std::count(h_code.begin(), h_code.end(), '\n'));
    h___eof = vrs_pos::Make(this, lines + 2, 1);
  }
  return h___eof;
}

std::string vrs_source::h_to_string() const { return "VrsSource(\"" + h_name + "\")"; }

// ---- vrs_pos ----

namespace {
vrs_pos* RecordOfPacked(const CPackedPos& packed) {
  vrs_source* source = vrs_source::OfNumber(packed.source);
  if (!source || !source->h_pool) return nullptr;
  // The caller may have a shorter-lived pool current; making the record in the source's pool keeps
  // it valid as long as the source.
  CTessPoolScope scope(*source->h_pool);
  return vrs_pos::Make(source, packed.row, packed.col);
}
// The record's text without the record: one on the stack says it.
void AppendPackedText(std::string& out, const CPackedPos& packed) {
  vrs_pos at;
  at.h_src = vrs_source::OfNumber(packed.source);
  at.h_row = packed.row;
  at.h_col = packed.col;
  out += at.h_to_string();
}
// Initialising this constant installs the hooks during static initialisation; its value is not
// what counts.
const bool kPackedPosHooks = (EnumPos_SetHooks({&RecordOfPacked, &AppendPackedText}), true);
}  // namespace

vrs_pos* vrs_pos::Make(vrs_source* src, double row, double col) {
  // Its destructor does nothing: the pool need not list it.
  auto* pos = Tess_CurrentPool().MakePlain<vrs_pos>();
  pos->h_src = src;
  pos->h_row = row;
  pos->h_col = col;
  return pos;
}

vrs_pos* vrs_pos::h_copy() const {
  vrs_pos* head = Make(h_src, h_row, h_col);
  vrs_pos* tail = head;
  for (const vrs_pos* link = h_next; link; link = link->h_next) {
    tail->h_next = Make(link->h_src, link->h_row, link->h_col);
    tail = tail->h_next;
  }
  return head;
}

// With this at lib[L2,c1] and other at main[L9,c4], the result reads main[L9,c4]>lib[L2,c1]. A
// null other returns this position unchanged.
vrs_pos* vrs_pos::h_concat(const vrs_pos* other) {
  if (!other) return this;
  vrs_pos* copy = other->h_copy();
  vrs_pos* tail = copy;
  while (tail->h_next) tail = tail->h_next;
  // Only the copy's tail is linked. Linking other's own tail would make its chain grow with every
  // position re-based onto it, and this position becomes the shared end of the new chain.
  tail->h_next = this;
  return copy;
}

std::string vrs_pos::h_to_string() const {
  std::string text;
  for (const vrs_pos* link = this; link; link = link->h_next) {
    if (link != this) text += ">";
    if (link->h_src) text += link->h_src->h_name;
    text += "[L" + NumberText(link->h_row) + ",c" + NumberText(link->h_col) + "]";
  }
  return text;
}

// ---- vrs_script ----

vrs_script* vrs_script::Make(vrs_source* source, std::string_view name, vrs_pos* pos) {
  auto* script = Tess_CurrentPool().Make<vrs_script>();
  script->h_source = source;
  script->h_name = name;
  script->h_pos = pos;
  return script;
}

void vrs_script::AppendText(std::string& out) const { out += "vrs_script(" + h_name + ")"; }

void vrs_script::h_destroy() {
  // The runnable form is made from the instructions, so it is dropped before them. Both pointers
  // are null afterwards, and a second call does nothing.
  h_code.reset();
  h_actions.reset();
}

void vrs_script::h_seek(CSeekFunc func, CSeekStack* stack) {
  CTessState& state = Tess();
  // The destructor puts the previous script back even when func throws, so a walk started inside
  // another walk returns to the outer script.
  struct Restore {
    CTessState& state;
    vrs_script* saved;
    ~Restore() { state.vrs_program_seek_script = saved; }
  } restore{state, state.vrs_program_seek_script};
  state.vrs_program_seek_script = this;
  if (h_node) func(h_node.get(), stack);
}

// ---- re-basing ----

void ast_vrs_node_tools_ni_concat_pos_rec(CEnumValue* node, vrs_pos* pos) {
  // The pass function's signature has no room for the position, so it travels through the state.
  // It must be set before the walk begins.
  Tess().ast_vrs_node_tools_ni_concat_pos_pos = pos;
  if (node) ast_vrs_node_tools_ni_concat_pos_iter(node, nullptr);
}

bool ast_vrs_node_tools_ni_concat_pos_iter(CEnumValue* node, CSeekStack*) {
  if (!node) return false;  // an absent child has no position
  // The node is changed in place, so the subtree must be a copy of its own, and a second run would
  // put pos in front again. A node without a position is skipped, but its children are still
  // visited.
  if (vrs_pos* d = node->PosAt(0)) node->Param(0) = d->h_concat(Tess().ast_vrs_node_tools_ni_concat_pos_pos);
  return vrs_node_tools_seek(node, nullptr, ast_vrs_node_tools_ni_concat_pos_iter);
}
