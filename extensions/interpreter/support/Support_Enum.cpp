#include "extensions/interpreter/support/Support_Enum.h"

#include "extensions/interpreter/support/Support_EnumCells.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {
// Every type, for forgetting their statics; kept to the process's end, as
// the types themselves are.
std::vector<const CEnumType*>& Types() {
  static auto* types = new std::vector<const CEnumType*>();
  return *types;
}

// The undefined form of whatever alternative the parameter holds.
CEnumParam UndefinedLike(const CEnumParam& param) {
  switch (param.index()) {
    case 1: return static_cast<vrs_pos*>(nullptr);
    case 2: return CEnumRef();
    case 3: return CEnumListRef();
    case 4: return CKeyListRef();
    case 5: return CCaseListRef();
    case 6: return static_cast<CTessRecord*>(nullptr);
    default: return CTessValue();
  }
}

template <typename T>
void TakeRef(CRef<T>& ref, std::vector<CTessShared*>& out) {
  if (T* p = ref.Detach()) out.push_back(p);
}

void TakeParam(CEnumParam& param, std::vector<CTessShared*>& out) {
  if (auto* node = std::get_if<CEnumRef>(&param)) TakeRef(*node, out);
  else if (auto* list = std::get_if<CEnumListRef>(&param)) TakeRef(*list, out);
  else if (auto* keys = std::get_if<CKeyListRef>(&param)) TakeRef(*keys, out);
  else if (auto* cases = std::get_if<CCaseListRef>(&param)) TakeRef(*cases, out);
}
}  // namespace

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
  return CTessValue();
}

bool EnumParam_IsUndefined(const CEnumParam& param) {
  return std::visit(
      [](const auto& held) {
        using T = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<T, CTessValue>) return held.IsUndefined();
        else return !held;
      },
      param);
}

int CEnumKind::ParamIndex(std::string_view name) const {
  for (size_t i = 0; i < params.size(); ++i)
    if (name == params[i].name) return static_cast<int>(i);
  return -1;
}

CEnumType::CEnumType(const char* name, std::span<const CEnumKindDef> kinds, RecordGetter record)
    : m_name(name), m_record(record) {
  m_kinds.reserve(kinds.size());
  for (size_t i = 0; i < kinds.size(); ++i) {
    std::string className = std::string("vrs_Script_mc_") + name + "_" + kinds[i].name;
    CEnumKind& kind =
        m_kinds.emplace_back(CEnumKind{this, static_cast<int>(i), kinds[i].name, kinds[i].params, std::move(className)});
    for (size_t p = 0; p < kind.params.size() && kind.childParamCount < CEnumKind::kMostChildParams; ++p)
      if (EnumMode_HoldsChildren(kind.params[p].mode)) kind.childParams[kind.childParamCount++] = static_cast<uint8_t>(p);
  }
  Types().push_back(this);
}

const CEnumKind* CEnumType::Find(std::string_view name) const {
  for (const CEnumKind& kind : m_kinds)
    if (name == kind.name) return &kind;
  return nullptr;
}

vrs_std_lyre_enum* CEnumType::Statics() const {
  if (!m_captured) {
    m_statics = m_record ? m_record() : nullptr;
    m_captured = true;
  }
  return m_statics;
}

void EnumTypes_ForgetStatics() {
  for (const CEnumType* type : Types()) {
    type->m_statics = nullptr;
    type->m_captured = false;
  }
}

// A kind's own index is always a table index of its type.
CEnumValue::CEnumValue(const CEnumKind& kind)
    : m_tableIndex(kind.index), m_madeAs(&kind), m_args(&kind), m_index(kind.index), m_enum(kind.type->Statics()) {}

CEnumValue::~CEnumValue() {
  FreeGrown();
  CEnumField* inlineFields = Inline();
  for (int32_t i = 0; i < m_inlineCount; ++i) inlineFields[i].~CEnumField();
}

void CEnumValue::FreeGrown() {
  if (m_fields == nullptr || m_fields == Inline()) return;
  for (int32_t i = 0; i < m_count; ++i) m_fields[i].~CEnumField();
  ::operator delete(m_fields);
  m_fields = Inline();
}

void CEnumValue::operator delete(CEnumValue* value, std::destroying_delete_t) {
  const size_t count = value->m_madeAs->params.size();
  value->~CEnumValue();
  EnumCells_Give(value, sizeof(CEnumValue) + count * sizeof(CEnumField));
}

CEnumRef CEnumValue::Make(const CEnumKind& kind, std::span<CEnumParam> args) {
  size_t count = kind.params.size();
  void* block = EnumCells_Take(sizeof(CEnumValue) + count * sizeof(CEnumField));
  CEnumValue* value = new (block) CEnumValue(kind);
  CEnumRef ref(value);
  CEnumField* fields = value->Inline();
  for (size_t i = 0; i < count; ++i) {
    const CEnumParamDef& def = kind.params[i];
    new (&fields[i]) CEnumField{def.name, i < args.size() ? std::move(args[i]) : EnumParam_Undefined(def.mode)};
    value->m_inlineCount = static_cast<int32_t>(i + 1);
  }
  value->m_fields = fields;
  value->m_count = static_cast<int32_t>(count);
  return ref;
}

int CEnumValue::TableIndex() const {
  double count = m_madeAs->type->Count();
  if (!(m_index >= 0 && m_index < count) || std::trunc(m_index) != m_index) return -1;
  return static_cast<int>(m_index);
}

namespace {
// name == field without measuring the field's name first (the passes look
// fields up by name millions of times). The names are string literals,
// which the linker keeps once: most often the very same characters.
bool SameName(std::string_view name, const char* field) {
  if (field == name.data()) return field[name.size()] == '\0';
  for (size_t i = 0; i < name.size(); ++i)
    if (field[i] == '\0' || field[i] != name[i]) return false;
  return field[name.size()] == '\0';
}
}  // namespace

CEnumParam* CEnumValue::Field(std::string_view name) {
  for (int32_t i = 0; i < m_count; ++i)
    if (SameName(name, m_fields[i].name)) return &m_fields[i].value;
  return nullptr;
}

const CEnumParam* CEnumValue::Field(std::string_view name) const {
  return const_cast<CEnumValue*>(this)->Field(name);
}

vrs_pos* CEnumValue::PosAt(int i) const {
  if (i < 0 || i >= ParamCount()) return nullptr;
  auto* pos = std::get_if<vrs_pos*>(&Param(i));
  return pos ? *pos : nullptr;
}

CEnumValue* CEnumValue::NodeAt(int i) const {
  if (i < 0 || i >= ParamCount()) return nullptr;
  auto* node = std::get_if<CEnumRef>(&Param(i));
  return node ? node->get() : nullptr;
}


bool CEnumValue::HasNamesOf(const CEnumValue& source) const {
  if (m_count != source.ParamCount()) return false;
  for (int32_t i = 0; i < m_count; ++i)
    if (m_fields[i].name != source.m_fields[i].name && std::strcmp(m_fields[i].name, source.m_fields[i].name) != 0)
      return false;
  return true;
}

void CEnumValue::SetTo(const CEnumValue& source) {
  if (m_fields == Inline() && HasNamesOf(source)) {
    // The usual rewrite (a name made a local, a global, a script) has the
    // names it had: every field takes the source's, in place. The source
    // may be one this value alone holds, so it is held meanwhile.
    CEnumRef held(const_cast<CEnumValue*>(&source));
    for (int32_t i = 0; i < m_count; ++i) {
      m_fields[i].name = source.m_fields[i].name;
      m_fields[i].value = source.m_fields[i].value;
    }
    m_args = source.m_args;
    m_index = source.m_index;
    m_tableIndex = TableIndex();
    return;
  }
  std::vector<CEnumField> fields;
  fields.reserve(static_cast<size_t>(source.ParamCount() + m_count));
  for (int i = 0; i < source.ParamCount(); ++i) fields.push_back(source.m_fields[i]);
  for (int32_t j = 0; j < m_count; ++j) {
    const CEnumField& old = m_fields[j];
    bool replaced = false;
    for (int i = 0; i < source.ParamCount() && !replaced; ++i)
      replaced = std::strcmp(fields[static_cast<size_t>(i)].name, old.name) == 0;
    if (!replaced) fields.push_back(CEnumField{old.name, UndefinedLike(old.value)});
  }
  m_args = source.m_args;
  m_index = source.m_index;
  m_tableIndex = TableIndex();
  CEnumField* inlineFields = Inline();
  if (m_fields == inlineFields && fields.size() <= static_cast<size_t>(m_inlineCount)) {
    // The usual rewrite (a name made a local, a global, a script) keeps the
    // field names it had, so the fields stay where they are.
    for (size_t i = 0; i < fields.size(); ++i) inlineFields[i] = std::move(fields[i]);
    for (int32_t i = static_cast<int32_t>(fields.size()); i < m_inlineCount; ++i)
      inlineFields[i].value = UndefinedLike(inlineFields[i].value);
    m_count = static_cast<int32_t>(fields.size());
    return;
  }
  // The inline fields let go of what they held; the new ones live apart.
  for (int32_t i = 0; i < m_inlineCount; ++i) inlineFields[i].value = UndefinedLike(inlineFields[i].value);
  auto* grown = static_cast<CEnumField*>(::operator new(fields.size() * sizeof(CEnumField)));
  for (size_t i = 0; i < fields.size(); ++i) new (&grown[i]) CEnumField(std::move(fields[i]));
  FreeGrown();
  m_fields = grown;
  m_count = static_cast<int32_t>(fields.size());
}

void CEnumValue::TakeChildren(std::vector<CTessShared*>& out) {
  for (int32_t i = 0; i < m_count; ++i) TakeParam(m_fields[i].value, out);
}

CEnumListRef CEnumList::Make(std::vector<CEnumRef> items) {
  CEnumListRef list(new CEnumList());
  list->items = std::move(items);
  return list;
}

void CEnumList::TakeChildren(std::vector<CTessShared*>& out) {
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
