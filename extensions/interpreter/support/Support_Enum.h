// Script-enum values: the interpreter's tokens, syntax-tree nodes,
// instructions and thread proc results. Each enum type is a table of kinds
// in index order; each kind names its parameters as spelt ("h_d" first for
// the first three types) with the mode that says what a parameter holds.
// A value keeps the kind it was made as (its class name
// "vrs_Script_mc_<type>_<kind>"), its own kind index and parameter list
// (__enumIndex__, __enumArgs__: changed only by an in-place rewrite), the
// type record in force when its type's first value was made (__enum__),
// and one field per parameter. Values are reference-counted; the records
// they name (positions, scripts, enums) are held without ownership.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "extensions/interpreter/support/Support_EnumParam.h"
#include "extensions/interpreter/support/Support_FieldValue.h"
#include "extensions/interpreter/support/Support_Shared.h"
#include "extensions/interpreter/support/Support_Value.h"

class CTessRecord;
class vrs_pos;
class vrs_source;
class vrs_std_lyre_enum;
class CEnumType;
class CEnumValue;
class CEnumList;
class CKeyList;
class CCaseList;

using CEnumRef = CRef<CEnumValue>;
using CEnumListRef = CRef<CEnumList>;
using CKeyListRef = CRef<CKeyList>;
using CCaseListRef = CRef<CCaseList>;

// The error of the enum tools given something that is no enum value.
inline constexpr const char* TESS_NOT_AN_ENUM_VALUE = "Not an EnumValue";

// What a parameter holds.
enum class EEnumMode : uint8_t {
  Position,  // a vrs_pos (h_d)
  Value,     // a script value (text, number, flag, operator code)
  Node,      // one child value
  OptNode,   // a child value or undefined
  NodeList,  // a shared list of child values
  KeyList,   // a shared list of names
  CaseList,  // a shared list of switch label groups
  Record,    // a record (script, enum, enum member), not owned
};

// One parameter field (Support_EnumParam.h). Undefined is the mode's empty
// form: an undefined value or a null pointer or reference. A position is a
// record or packed.

// What a packed position's record would give: the record itself, made in
// its source's pool, and its text. The records' module, which knows
// positions, sets them.
struct CPackedPosHooks {
  vrs_pos* (*record)(const CPackedPos& packed);
  void (*appendText)(std::string& out, const CPackedPos& packed);
};
void EnumPos_SetHooks(const CPackedPosHooks& hooks);
vrs_pos* EnumPos_Record(const CPackedPos& packed);
void EnumPos_AppendText(std::string& out, const CPackedPos& packed);
// Whether the field holds a position (a record, null or packed).
inline bool EnumParam_IsPosition(const CEnumParam& param) {
  return EnumParam_Holds<vrs_pos*>(param) || EnumParam_Holds<CPackedPos>(param);
}

// A node's position as the factories take it: a record (or null), or a
// packed position, which goes into the field as it is.
class CNodePos {
 public:
  CNodePos() = default;
  CNodePos(vrs_pos* record) : m_record(record) {}  // NOLINT(google-explicit-constructor)
  explicit CNodePos(const CPackedPos& packed) : m_packed(packed), m_isPacked(true) {}
  // The record: the one given, or a new one made from the packed position.
  vrs_pos* Record() const { return m_isPacked ? EnumPos_Record(m_packed) : m_record; }
  CEnumParam Param() const { return m_isPacked ? CEnumParam(m_packed) : CEnumParam(m_record); }

 private:
  vrs_pos* m_record = nullptr;
  CPackedPos m_packed{};
  bool m_isPacked = false;
};

CEnumParam EnumParam_Undefined(EEnumMode mode);
bool EnumParam_IsUndefined(const CEnumParam& param);

struct CEnumParamDef {
  const char* name;
  EEnumMode mode;
};

// The parameter list of the kinds that hold their position alone.
inline constexpr CEnumParamDef kEnumParamsPositionOnly[] = {{"h_d", EEnumMode::Position}};

struct CEnumKindDef {
  const char* name;
  std::span<const CEnumParamDef> params;
};

// Whether a parameter of the mode holds children (nodes, node lists, label
// groups), what the tree walks hand over.
inline bool EnumMode_HoldsChildren(EEnumMode mode) {
  return mode == EEnumMode::Node || mode == EEnumMode::OptNode || mode == EEnumMode::NodeList ||
         mode == EEnumMode::CaseList;
}

struct CEnumKind {
  // The most child-holding parameters a kind's walk table lists.
  static constexpr int kMostChildParams = 8;

  const CEnumType* type;
  int index;
  const char* name;
  std::span<const CEnumParamDef> params;
  std::string className;  // "vrs_Script_mc_" + type name + "_" + kind name
  // The positions of the parameters that hold children, in order (the
  // first kMostChildParams of them), made with the kind.
  uint8_t childParams[kMostChildParams] = {};
  uint8_t childParamCount = 0;
  // The kind's place among every type's kinds (g_enumKinds).
  uint32_t number = 0;

  int ParamCount() const { return static_cast<int>(params.size()); }
  // The parameter's position, or -1.
  int ParamIndex(std::string_view name) const;
};

// Every kind of every type by its number, which a value keeps in place of
// a pointer to the kind it was made as (four bytes for eight). Filled as
// the types are made; a plain array, so that it is there before any of them.
inline constexpr uint32_t kEnumKindsMost = 4096;
extern const CEnumKind* g_enumKinds[kEnumKindsMost];

class CEnumType {
 public:
  // The type record an enum's values take as __enum__ (the global mt_<type>).
  using RecordGetter = vrs_std_lyre_enum* (*)();

  CEnumType(const char* name, std::span<const CEnumKindDef> kinds, RecordGetter record);
  CEnumType(const CEnumType&) = delete;
  CEnumType& operator=(const CEnumType&) = delete;

  const char* Name() const { return m_name; }
  int Count() const { return static_cast<int>(m_kinds.size()); }
  const CEnumKind& Kind(int index) const { return m_kinds[static_cast<size_t>(index)]; }
  const CEnumKind* Find(std::string_view name) const;

  // The record this type's values take: the one in force at the first
  // construction since the statics were last forgotten.
  vrs_std_lyre_enum* Statics() const { return m_records[StaticsEpoch()]; }
  // The same as the number of that capture, which a value keeps in place
  // of the record (four bytes for eight), and the record of a number.
  uint32_t StaticsEpoch() const;
  vrs_std_lyre_enum* StaticsOf(uint32_t epoch) const { return m_records[epoch]; }

 private:
  const char* m_name;
  std::vector<CEnumKind> m_kinds;
  RecordGetter m_record;
  // Every record captured, in order; the last is in force while captured.
  mutable std::vector<vrs_std_lyre_enum*> m_records;
  mutable bool m_captured = false;

  friend void EnumTypes_ForgetStatics();
};

// Every type's statics are made afresh (a new interpreter state).
void EnumTypes_ForgetStatics();

// A field as FieldAt shows it: its name and what it holds.
struct CEnumField {
  const char* name;
  const CEnumParam& value;
};

class CEnumValue final : public CTessShared {
 public:
  // A new value of the kind; parameters beyond args are undefined and
  // arguments beyond the kind's parameters are ignored.
  static CEnumRef Make(const CEnumKind& kind, std::span<CEnumParam> args = {});

  const CEnumKind& MadeAs() const { return *g_enumKinds[m_madeAs]; }
  // The kind whose parameter names the value has (__enumArgs__).
  const CEnumKind& ArgsKind() const { return *m_args; }
  const CEnumType& Type() const { return *MadeAs().type; }
  // __enumIndex__, and as a table index (-1 when it is not a whole number in range).
  double IndexNumber() const { return (m_epoch & kOwnIndex) ? OwnIndex() : m_args->index; }
  int Index() const { return m_tableIndex; }
  // Gives the value an own __enumIndex__ field.
  void SetIndexField(double index);
  vrs_std_lyre_enum* EnumRecord() const { return MadeAs().type->StaticsOf(m_epoch & ~(kOwnIndex | kGrown)); }

  int ParamCount() const { return m_args->ParamCount(); }
  // No range check: callers test against ParamCount().
  CEnumParam& Param(int i) { return Fields()[i]; }
  const CEnumParam& Param(int i) const { return Fields()[i]; }
  // A field by name (parameters and the undefined fields a rewrite left), or null.
  CEnumParam* Field(std::string_view name);
  const CEnumParam* Field(std::string_view name) const;
  int FieldCount() const { return IsGrown() ? Grown()->count : m_args->ParamCount(); }
  CEnumField FieldAt(int i) const { return CEnumField{FieldName(i), Fields()[i]}; }

  // Typed reads of a parameter; null (or the undefined value) when it holds
  // something else or is out of range. A packed position becomes its record
  // in the field.
  vrs_pos* PosAt(int i) const;
  CEnumValue* NodeAt(int i) const;
  // Inline everywhere: the instruction loop reads one or two per instruction.
  [[gnu::always_inline]] const RValue& ValueAt(int i) const {
    if (i < 0 || i >= ParamCount()) return g_UndefinedValue;
    const auto* value = Param(i).If<CFieldValue>();
    return value ? value->Get() : g_UndefinedValue;
  }
  vrs_pos* Position() const { return PosAt(0); }
  // The position as it is kept (no record made for a packed one), for the
  // nodes and instructions made at it.
  CNodePos NodePos() const;

  // Makes this value a copy of source in place: every old field becomes
  // undefined (and stays), the source's parameters are copied, and the
  // source's parameter names and index become this value's own. The kind
  // it was made as, its type record and class name stay.
  void SetTo(const CEnumValue& source);

  // Values are made only by Make, with their fields in the same cell
  // (Support_EnumCells.h), which goes back by the field count it was made for.
  static void operator delete(CEnumValue* value, std::destroying_delete_t);
  ~CEnumValue() override;

 protected:
  void TakeChildren(std::vector<CTessShared*>& out) override;

 private:
  // The fields a rewrite gave the value when its names were no longer its
  // parameters': names and fields, apart from the value.
  struct alignas(alignof(CEnumParam)) CGrown {
    int32_t count;
    int32_t room;  // the names and fields there is room for
    const char** Names() { return reinterpret_cast<const char**>(this + 1); }
    CEnumParam* Values() { return reinterpret_cast<CEnumParam*>(Names() + room); }
  };
  // m_epoch's bits that say the value has an index of its own, and grown
  // fields (each kept apart: both are rare).
  static constexpr uint32_t kOwnIndex = 1u << 31;
  static constexpr uint32_t kGrown = 1u << 30;

  explicit CEnumValue(const CEnumKind& kind);
  // The fields made with the value, right after it: one per parameter of
  // the kind it was made as, named as m_args' while the value has no
  // grown fields.
  CEnumParam* Inline() const {
    return reinterpret_cast<CEnumParam*>(reinterpret_cast<unsigned char*>(const_cast<CEnumValue*>(this)) +
                                         sizeof(CEnumValue));
  }
  bool IsGrown() const { return (m_epoch & kGrown) != 0; }
  CGrown* Grown() const;
  CEnumParam* Fields() const { return IsGrown() ? Grown()->Values() : Inline(); }
  const char* FieldName(int i) const { return IsGrown() ? Grown()->Names()[i] : m_args->params[static_cast<size_t>(i)].name; }
  int InlineCount() const { return MadeAs().ParamCount(); }

  // m_index as a table index, or -1; kept with it (the dispatch reads it
  // once an instruction).
  int TableIndex(double index) const;
  double OwnIndex() const;
  void SetIndex(double index, bool own);

  // Grown fields are freed (the inline ones are the fields again).
  void FreeGrown();
  // Whether the fields are named as source's parameters, in order.
  bool HasNamesOf(const CEnumValue& source) const;

  // Every token, node and instruction is one of these with its fields in
  // the same cell (1.4 million for a source of 100,000 lines): the value
  // takes 32 bytes (the first int fills the tail of the counted base; the
  // kind it was made as is its number, the type record the number of its
  // capture; an index of its own and grown fields are kept apart) and a
  // field 24 (its name is its kind's).
  int m_tableIndex;
  const CEnumKind* m_args;
  uint32_t m_epoch;    // the type record's capture, kOwnIndex and kGrown
  uint32_t m_madeAs;   // the kind's number in g_enumKinds
};
static_assert(sizeof(CEnumValue) % alignof(CEnumParam) == 0, "the fields follow the value directly");
static_assert(sizeof(CEnumValue) <= 32, "a value of a kind with no fields takes 32 bytes");

// Makes a value from the arguments in order (each convertible to CEnumParam).
template <typename... A>
CEnumRef Enum_Make(const CEnumKind& kind, A&&... args) {
  if constexpr (sizeof...(A) == 0) {
    return CEnumValue::Make(kind);
  } else {
    CEnumParam list[] = {CEnumParam(std::forward<A>(args))...};
    return CEnumValue::Make(kind, std::span<CEnumParam>(list));
  }
}

// A shared list of values (node lists, token lists).
class CEnumList final : public CTessShared {
 public:
  static CEnumListRef Make(std::vector<CEnumRef> items = {});
  std::vector<CEnumRef> items;

 protected:
  void TakeChildren(std::vector<CTessShared*>& out) override;
};

// A shared list of names (the keys of a struct literal).
class CKeyList final : public CTessShared {
 public:
  static CKeyListRef Make(std::vector<std::string> keys = {});
  std::vector<std::string> keys;

 protected:
  void TakeChildren(std::vector<CTessShared*>&) override {}
};

// One group of case labels of a switch: the label values, the block that
// follows them, and the list the parser makes empty.
struct vrs_switch_case {
  CEnumListRef values;
  CEnumRef expr;
  CEnumListRef pre;
};

class CCaseList final : public CTessShared {
 public:
  static CCaseListRef Make(std::vector<vrs_switch_case> cases = {});
  std::vector<vrs_switch_case> cases;

 protected:
  void TakeChildren(std::vector<CTessShared*>& out) override;
};
