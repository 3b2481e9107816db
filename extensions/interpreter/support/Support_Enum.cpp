/*
 * Builds the enum kind tables and the reference-counted values made from them. A CEnumType
 * constructor numbers its kinds into g_enumKinds; CEnumValue::Make then takes one cell for a value
 * and its fields, and destruction looks the made-as kind up again to give the cell back. SetTo
 * rewrites a value in place, moving its fields to a separate block when the names no longer fit.
 * Own indexes and grown fields live in side maps keyed by the value's address, and bits in m_epoch
 * say whether an entry exists, so bit and entry must change together.
 */
#include "extensions/interpreter/support/Support_Enum.h"

#include "extensions/interpreter/support/Support_EnumCells.h"

#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>
#include <unordered_map>

namespace {
// Every type, for forgetting their statics; kept to the process's end, as
// the types themselves are.
std::vector<const CEnumType*>& Types() {
  // Made on first use, so a CEnumType constructed during static initialisation can register itself
  // whatever the order of the translation units.
  static auto* types = new std::vector<const CEnumType*>();
  return *types;
}

// The undefined form of whatever alternative the parameter holds.
CEnumParam UndefinedLike(const CEnumParam& param) {
  // A packed position (7) becomes a null record pointer (1), so the field still counts as a
  // position but no longer as a packed one.
  switch (param.index()) {
    case 1: return static_cast<vrs_pos*>(nullptr);
    case 2: return CEnumRef();
    case 3: return CEnumListRef();
    case 4: return CKeyListRef();
    case 5: return CCaseListRef();
    case 6: return static_cast<CTessRecord*>(nullptr);
    case 7: return static_cast<vrs_pos*>(nullptr);
    default: return CFieldValue();
  }
}

template <typename T>
void TakeRef(CRef<T>& ref, std::vector<CTessShared*>& out) {
  // The reference moves from the field to the list; a null one adds nothing, so the list never
  // holds null.
  if (T* p = ref.Detach()) out.push_back(p);
}

// Key lists are handed over too, although EnumMode_HoldsChildren leaves them out: this is about
// ownership, not about the tree walks. Positions, records and script values stay in the field.
void TakeParam(CEnumParam& param, std::vector<CTessShared*>& out) {
  if (auto* node = EnumParam_If<CEnumRef>(&param)) TakeRef(*node, out);
  else if (auto* list = EnumParam_If<CEnumListRef>(&param)) TakeRef(*list, out);
  else if (auto* keys = EnumParam_If<CKeyListRef>(&param)) TakeRef(*keys, out);
  else if (auto* cases = EnumParam_If<CCaseListRef>(&param)) TakeRef(*cases, out);
}
}  // namespace

void CEnumParam::Destroy() {
  switch (index()) {
    case 0: std::launder(reinterpret_cast<CFieldValue*>(m_bytes))->~CFieldValue(); break;
    case 2: If<CEnumRef>()->~CEnumRef(); break;
    case 3: If<CEnumListRef>()->~CEnumListRef(); break;
    case 4: If<CKeyListRef>()->~CKeyListRef(); break;
    case 5: If<CCaseListRef>()->~CCaseListRef(); break;
    default: break;  // pointers and packed positions own nothing
  }
}

// The switch goes by the other parameter's alternative, and the bytes here are written as raw
// storage. Whatever this one owned must have been destroyed before, or its reference would leak.
void CEnumParam::CopyFrom(const CEnumParam& other) {
  switch (other.index()) {
    case 0: new (m_bytes) CFieldValue(*other.If<CFieldValue>()); break;
    case 2: Put(CEnumRef(*other.If<CEnumRef>())); break;
    case 3: Put(CEnumListRef(*other.If<CEnumListRef>())); break;
    case 4: Put(CKeyListRef(*other.If<CKeyListRef>())); break;
    case 5: Put(CCaseListRef(*other.If<CCaseListRef>())); break;
    default: std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes); break;  // plain bits
  }
}

CEnumParam EnumParam_Undefined(EEnumMode mode) {
  switch (mode) {
    case EEnumMode::Position: return static_cast<vrs_pos*>(nullptr);
    case EEnumMode::Node:
    case EEnumMode::OptNode: return CEnumRef();
    case EEnumMode::NodeList: return CEnumListRef();
    case EEnumMode::KeyList: return CKeyListRef();
    case EEnumMode::CaseList: return CCaseListRef();
    case EEnumMode::Record: return static_cast<CTessRecord*>(nullptr);
    case EEnumMode::Value: break;
  }
  return CFieldValue();
}

bool EnumParam_IsUndefined(const CEnumParam& param) {
  switch (param.index()) {
    case 0: return param.If<CFieldValue>()->IsUndefined();
    case 1: return !*param.If<vrs_pos*>();
    case 2: return !*param.If<CEnumRef>();
    case 3: return !*param.If<CEnumListRef>();
    case 4: return !*param.If<CKeyListRef>();
    case 5: return !*param.If<CCaseListRef>();
    case 6: return !*param.If<CTessRecord*>();
    default: return false;  // a packed position is one
  }
}

const CEnumKind* g_enumKinds[kEnumKindsMost] = {};

namespace {
uint32_t s_enumKindCount = 0;
}  // namespace

int CEnumKind::ParamIndex(std::string_view name) const {
  for (size_t i = 0; i < params.size(); ++i)
    if (name == params[i].name) return static_cast<int>(i);
  return -1;
}

CEnumType::CEnumType(const char* name, std::span<const CEnumKindDef> kinds, RecordGetter record)
    : m_name(name), m_record(record) {
  // The reserve is needed for correctness: g_enumKinds keeps the address of each element, and a
  // reallocation while the loop runs would leave those pointers dangling.
  m_kinds.reserve(kinds.size());
  for (size_t i = 0; i < kinds.size(); ++i) {
    std::string className = std::string("vrs_Script_mc_") + name + "_" + kinds[i].name;
    CEnumKind& kind =
        m_kinds.emplace_back(CEnumKind{this, static_cast<int>(i), kinds[i].name, kinds[i].params, std::move(className)});
    // Parameters of modes Position, Node, Value, NodeList give childParams {1, 3} and a count of
    // 2. A ninth child-holding parameter would not be listed.
    for (size_t p = 0; p < kind.params.size() && kind.childParamCount < CEnumKind::kMostChildParams; ++p)
      if (EnumMode_HoldsChildren(kind.params[p].mode)) kind.childParams[kind.childParamCount++] = static_cast<uint8_t>(p);
    // The last number given out is 4095; one more kind throws instead of writing past the array.
    if (s_enumKindCount >= kEnumKindsMost) throw std::length_error("too many enum kinds");
    kind.number = s_enumKindCount++;
    g_enumKinds[kind.number] = &kind;
  }
  Types().push_back(this);
}

const CEnumKind* CEnumType::Find(std::string_view name) const {
  for (const CEnumKind& kind : m_kinds)
    if (name == kind.name) return &kind;
  return nullptr;
}

// The getter runs once per capture, at the first use after a forget. The first capture is number
// 0; after EnumTypes_ForgetStatics the next value made captures number 1, while older values still
// find their record under 0.
uint32_t CEnumType::StaticsEpoch() const {
  if (!m_captured) {
    m_records.push_back(m_record ? m_record() : nullptr);
    m_captured = true;
  }
  return static_cast<uint32_t>(m_records.size() - 1);
}

void EnumTypes_ForgetStatics() {
  // Only the flag is cleared. m_records must keep its entries, since living values hold indexes
  // into it.
  for (const CEnumType* type : Types()) type->m_captured = false;
}

namespace {
// The indexes of their own that values have: rare (the enum tools' and the
// in-place rewrites' from such a value), so kept apart. Main thread only.
std::unordered_map<const CEnumValue*, double>& OwnIndexes() {
  // The address is the key, so a value must erase its entry when it dies: a later value may be
  // made in the same cell.
  static auto* indexes = new std::unordered_map<const CEnumValue*, double>();
  return *indexes;
}

// The grown fields of the values that have them (a rewrite to a kind of
// other names). Main thread only.
std::unordered_map<const CEnumValue*, void*>& GrownFields() {
  static auto* grown = new std::unordered_map<const CEnumValue*, void*>();
  return *grown;
}
}  // namespace

// Call it only while kGrown is set: the result of the search is used without a check.
CEnumValue::CGrown* CEnumValue::Grown() const { return static_cast<CGrown*>(GrownFields().find(this)->second); }

// A kind's own index is always a table index of its type.
CEnumValue::CEnumValue(const CEnumKind& kind)
    : m_tableIndex(kind.index), m_args(&kind), m_epoch(kind.type->StaticsEpoch()), m_madeAs(kind.number) {}

CEnumValue::~CEnumValue() {
  FreeGrown();
  // The inline fields were built by placement new, so they are destroyed by hand. Their number
  // comes from the kind the value was made as, because SetTo may have pointed m_args at a kind
  // with another count.
  CEnumParam* inlineFields = Inline();
  for (int i = 0; i < InlineCount(); ++i) inlineFields[i].~CEnumParam();
  if (m_epoch & kOwnIndex) OwnIndexes().erase(this);
}

void CEnumValue::FreeGrown() {
  if (!IsGrown()) return;
  const auto it = GrownFields().find(this);
  auto* grown = static_cast<CGrown*>(it->second);
  // The entry and the bit go before the fields are destroyed: a field may hold the last reference
  // to another value, whose own destructor can change this map.
  GrownFields().erase(it);
  m_epoch &= ~kGrown;
  CEnumParam* values = grown->Values();
  for (int32_t i = 0; i < grown->count; ++i) values[i].~CEnumParam();
  ::operator delete(grown);
}

void CEnumValue::operator delete(CEnumValue* value, std::destroying_delete_t) {
  // Read before the destructor runs, since the kind is found through the value. The size must
  // equal the one Make asked for: with 32 bytes for the value and 24 for a field, three parameters
  // make 104.
  const size_t count = value->MadeAs().params.size();
  value->~CEnumValue();
  EnumCells_Give(value, sizeof(CEnumValue) + count * sizeof(CEnumParam));
}

CEnumRef CEnumValue::Make(const CEnumKind& kind, std::span<CEnumParam> args) {
  size_t count = kind.params.size();
  void* block = EnumCells_Take(sizeof(CEnumValue) + count * sizeof(CEnumParam));
  CEnumValue* value = new (block) CEnumValue(kind);
  CEnumParam* fields = value->Inline();
  // Arguments are moved from, so the caller's span is left with emptied parameters. With two
  // arguments for a kind of three parameters, the third gets the empty form of its mode.
  for (size_t i = 0; i < count; ++i)
    new (&fields[i]) CEnumParam(i < args.size() ? std::move(args[i]) : EnumParam_Undefined(kind.params[i].mode));
  return CEnumRef(value);
}

int CEnumValue::TableIndex(double index) const {
  double count = MadeAs().type->Count();
  // Written as a negated range test so that NaN fails it as well. In a type of 10 kinds, 3 gives
  // 3, while 2.5, -1 and 10 give -1.
  if (!(index >= 0 && index < count) || std::trunc(index) != index) return -1;
  return static_cast<int>(index);
}

double CEnumValue::OwnIndex() const { return OwnIndexes().at(this); }

// Without an own index IndexNumber() reads m_args->index, so m_args must already be the kind the
// index came from; SetTo keeps that order.
void CEnumValue::SetIndex(double index, bool own) {
  if (own) {
    OwnIndexes()[this] = index;
    m_epoch |= kOwnIndex;
  } else if (m_epoch & kOwnIndex) {
    OwnIndexes().erase(this);
    m_epoch &= ~kOwnIndex;
  }
  m_tableIndex = TableIndex(index);
}

// The index becomes the value's own even when it equals the kind's. After 2.5, IndexNumber() is
// 2.5 and Index() is -1.
void CEnumValue::SetIndexField(double index) { SetIndex(index, true); }

namespace {
// name == field without measuring the field's name first (the passes look
// fields up by name millions of times). The names are string literals,
// which the linker keeps once: most often the very same characters.
bool SameName(std::string_view name, const char* field) {
  // A view may cover only the start of a literal, so equal pointers are not enough: the first two
  // characters of "abc" must not match "abc".
  if (field == name.data()) return field[name.size()] == '\0';
  for (size_t i = 0; i < name.size(); ++i)
    if (field[i] == '\0' || field[i] != name[i]) return false;
  return field[name.size()] == '\0';
}

bool SameName(const char* a, const char* b) { return a == b || std::strcmp(a, b) == 0; }
}  // namespace

// The first field of the name wins. The pointer leads into the fields in force, and a later SetTo
// can free them.
CEnumParam* CEnumValue::Field(std::string_view name) {
  for (int i = 0, n = FieldCount(); i < n; ++i)
    if (SameName(name, FieldName(i))) return &Fields()[i];
  return nullptr;
}

const CEnumParam* CEnumValue::Field(std::string_view name) const {
  return const_cast<CEnumValue*>(this)->Field(name);
}

namespace {
CPackedPosHooks s_posHooks{};
}  // namespace

void EnumPos_SetHooks(const CPackedPosHooks& hooks) { s_posHooks = hooks; }
// Null until the hooks are set. PosAt stores this result over the packed position, so the hooks
// must be set before positions are read as records.
vrs_pos* EnumPos_Record(const CPackedPos& packed) { return s_posHooks.record ? s_posHooks.record(packed) : nullptr; }
void EnumPos_AppendText(std::string& out, const CPackedPos& packed) {
  if (s_posHooks.appendText) s_posHooks.appendText(out, packed);
}

vrs_pos* CEnumValue::PosAt(int i) const {
  if (i < 0 || i >= ParamCount()) return nullptr;
  CEnumParam& param = const_cast<CEnumValue*>(this)->Param(i);
  // The record replaces the packed form even in a const value, so that later reads return this
  // same record instead of making another.
  if (const auto* packed = EnumParam_If<CPackedPos>(&param)) param = EnumPos_Record(*packed);
  auto* pos = EnumParam_If<vrs_pos*>(&param);
  return pos ? *pos : nullptr;
}

CNodePos CEnumValue::NodePos() const {
  if (ParamCount() < 1) return CNodePos();
  const CEnumParam& param = Param(0);
  if (const auto* packed = EnumParam_If<CPackedPos>(&param)) return CNodePos(*packed);
  const auto* pos = EnumParam_If<vrs_pos*>(&param);
  return pos ? CNodePos(*pos) : CNodePos();
}

// The pointer is borrowed: it is good only as long as the field keeps its reference.
CEnumValue* CEnumValue::NodeAt(int i) const {
  if (i < 0 || i >= ParamCount()) return nullptr;
  auto* node = EnumParam_If<CEnumRef>(&Param(i));
  return node ? node->get() : nullptr;
}

bool CEnumValue::HasNamesOf(const CEnumValue& source) const {
  const int n = FieldCount();
  // The second test turns away a source that carries leftover fields from a rewrite of its own, as
  // its fields are then more than its parameters.
  if (n != source.FieldCount() || n != source.ParamCount()) return false;
  for (int i = 0; i < n; ++i)
    if (!SameName(FieldName(i), source.FieldName(i))) return false;
  return true;
}

void CEnumValue::SetTo(const CEnumValue& source) {
  // The source may be one this value alone holds: it is held meanwhile.
  CEnumRef held(const_cast<CEnumValue*>(&source));
  // Both are read before anything is written, as the source may be this very value.
  const bool own = (source.m_epoch & kOwnIndex) != 0;
  const double index = source.IndexNumber();
  if (HasNamesOf(source)) {
    // The usual rewrite (a name made a local, a global, a script) has the
    // names it had: every field takes the source's, where it is.
    CEnumParam* fields = Fields();
    for (int i = 0, n = source.ParamCount(); i < n; ++i) fields[i] = source.Param(i);
    m_args = source.m_args;
    SetIndex(index, own);
    return;
  }
  // The source's parameters, then every old field it has no name for, undefined.
  const int sourceCount = source.ParamCount(), oldCount = FieldCount();
  const size_t most = static_cast<size_t>(sourceCount + oldCount);
  auto* grown = static_cast<CGrown*>(::operator new(sizeof(CGrown) + most * (sizeof(const char*) + sizeof(CEnumParam))));
  grown->count = 0;
  // Must be set before Values() is called, which finds the fields behind room name pointers, not
  // behind count.
  grown->room = static_cast<int32_t>(most);
  const char** names = grown->Names();
  CEnumParam* values = grown->Values();
  for (int i = 0; i < sourceCount; ++i) {
    names[i] = source.FieldName(i);
    new (&values[i]) CEnumParam(source.Param(i));
  }
  int count = sourceCount;
  // Old fields h_d, a, b and source parameters h_d, x give h_d, x, a, b, the last two undefined:
  // count is 4 in a room of 5.
  for (int j = 0; j < oldCount; ++j) {
    const char* old = FieldName(j);
    bool replaced = false;
    for (int i = 0; i < sourceCount && !replaced; ++i) replaced = SameName(names[i], old);
    if (replaced) continue;
    names[count] = old;
    new (&values[count]) CEnumParam(UndefinedLike(Fields()[j]));
    ++count;
  }
  grown->count = count;
  // Not earlier: while the value has no grown fields, FieldName above reads the old names through
  // m_args.
  m_args = source.m_args;
  SetIndex(index, own);
  // Reached, for instance, when fields h_d, a, b take a source with h_d, b, a: the same names in
  // another order. No old name is left over, so m_args alone can name the fields.
  if (count == InlineCount() && count == sourceCount && !IsGrown()) {
    // Exactly the source's parameters, as many as were made inline: the
    // inline fields take them, named as the source's kind names them.
    CEnumParam* inlineFields = Inline();
    for (int i = 0; i < count; ++i) inlineFields[i] = std::move(grown->Values()[i]);
    for (int i = 0; i < count; ++i) grown->Values()[i].~CEnumParam();
    ::operator delete(grown);
    return;
  }
  // The inline fields let go of what they held; the new ones live apart.
  CEnumParam* inlineFields = Inline();
  // They are reset, not destroyed: the destructor still runs over every inline field, and
  // references kept here would hold their targets alive unseen.
  for (int i = 0; i < InlineCount(); ++i) inlineFields[i] = UndefinedLike(inlineFields[i]);
  // Any earlier grown block goes first. Once the new one is registered, this call would free that
  // instead.
  FreeGrown();
  GrownFields()[this] = grown;
  m_epoch |= kGrown;
}

void CEnumValue::TakeChildren(std::vector<CTessShared*>& out) {
  CEnumParam* fields = Fields();
  // Taking the fields in force is enough: when a value has grown fields, SetTo has already emptied
  // its inline ones.
  for (int i = 0, n = FieldCount(); i < n; ++i) TakeParam(fields[i], out);
}

CEnumListRef CEnumList::Make(std::vector<CEnumRef> items) {
  CEnumListRef list(new CEnumList());
  list->items = std::move(items);
  return list;
}

void CEnumList::TakeChildren(std::vector<CTessShared*>& out) {
  // The items are emptied in place, so the vector keeps its length and holds null references
  // afterwards.
  for (CEnumRef& item : items) TakeRef(item, out);
}

CKeyListRef CKeyList::Make(std::vector<std::string> keys) {
  CKeyListRef list(new CKeyList());
  list->keys = std::move(keys);
  return list;
}

CCaseListRef CCaseList::Make(std::vector<vrs_switch_case> cases) {
  CCaseListRef list(new CCaseList());
  list->cases = std::move(cases);
  return list;
}

void CCaseList::TakeChildren(std::vector<CTessShared*>& out) {
  for (vrs_switch_case& c : cases) {
    TakeRef(c.values, out);
    TakeRef(c.expr, out);
    TakeRef(c.pre, out);
  }
}
