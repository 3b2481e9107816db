#include "extensions/interpreter/hotreload/HotReload_ReplyRead.h"

#include <cmath>
#include <utility>
#include <vector>

#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"

namespace {
CReplyValue Of(const RValue& held) {
  CReplyValue v;
  v.present = true;
  v.mark = held.kind & (RVK_MARK_MAP | RVK_MARK_LIST);
  RValue plain = held;
  plain.kind &= RVK_KIND_MASK;
  v.value = CTessValue(plain);
  return v;
}

std::optional<int32_t> NestedId(const CReplyValue& v, uint32_t mark) {
  if (!v.present || v.mark != mark || v.value.Kind() != RVK_REAL) return std::nullopt;
  const double id = v.value.Get().real;
  if (id < 0 || id != std::floor(id) || id > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(id);
}
}  // namespace

CReplyValue Reply_Get(int32_t map, const char* key) {
  DSLockScope lock;
  CDS_Map* m = g_DSMaps.Get(map);
  if (!m) return {};
  CTessValue k = CTessValue::String(key);
  DSMapElement* e = m->Find(k.Ptr());
  return e ? Of(e->value) : CReplyValue{};
}

CReplyValue Reply_At(int32_t list, int32_t i) {
  DSLockScope lock;
  CDS_List* l = g_DSLists.Get(list);
  RValue* item = l ? l->GetItem(i) : nullptr;
  return item ? Of(*item) : CReplyValue{};
}

int32_t Reply_Size(int32_t list) {
  DSLockScope lock;
  CDS_List* l = g_DSLists.Get(list);
  return l ? l->Size() : 0;
}

bool Reply_Has(int32_t map, const char* key) { return Reply_Get(map, key).present; }

bool Reply_IsAbsent(const CReplyValue& v) {
  if (!v.present || v.mark) return !v.present;
  const uint32_t kind = v.value.Kind();
  return kind == RVK_UNDEFINED || (kind == RVK_PTR && !v.value.Get().ptr);
}

std::optional<int32_t> Reply_AsMap(const CReplyValue& v) {
  std::optional<int32_t> id = NestedId(v, RVK_MARK_MAP);
  return id && g_DSMaps.Get(*id) ? id : std::nullopt;
}

std::optional<int32_t> Reply_AsList(const CReplyValue& v) {
  std::optional<int32_t> id = NestedId(v, RVK_MARK_LIST);
  return id && g_DSLists.Get(*id) ? id : std::nullopt;
}

std::optional<std::string> Reply_AsText(const CReplyValue& v) {
  if (!v.present || v.mark || !v.value.IsString()) return std::nullopt;
  return std::string(v.value.Text());
}

std::optional<double> Reply_AsNumber(const CReplyValue& v) {
  if (!v.present || v.mark) return std::nullopt;
  const uint32_t kind = v.value.Kind();
  if (kind == RVK_REAL || kind == RVK_BOOL) return v.value.Get().real;
  if (kind == RVK_INT32) return v.value.Get().i32;
  if (kind == RVK_INT64) return static_cast<double>(v.value.Get().i64);
  return std::nullopt;
}

void Reply_DestroyTree(int32_t map) {
  // (is a list, id): a work list, as replies nest without bound.
  std::vector<std::pair<bool, int32_t>> work{{false, map}};
  DSLockScope lock;
  while (!work.empty()) {
    const auto [list, id] = work.back();
    work.pop_back();
    auto visit = [&work](const RValue& v) {
      if (std::optional<int32_t> m = NestedId(Of(v), RVK_MARK_MAP)) work.push_back({false, *m});
      if (std::optional<int32_t> l = NestedId(Of(v), RVK_MARK_LIST)) work.push_back({true, *l});
    };
    if (list) {
      CDS_List* l = g_DSLists.Get(id);
      if (!l) continue;
      for (int32_t i = 0; i < l->Size(); ++i) visit(*l->GetItem(i));
      DSList_Destroy(id);
    } else {
      CDS_Map* m = g_DSMaps.Get(id);
      if (!m) continue;
      m->ForEach([&](DSMapElement* e) { visit(e->value); });
      DSMap_Destroy(id);
    }
  }
}

CReplyTree::~CReplyTree() {
  if (m_map >= 0) Reply_DestroyTree(m_map);
}
