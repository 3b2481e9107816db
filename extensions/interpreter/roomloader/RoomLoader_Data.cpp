#include "extensions/interpreter/roomloader/RoomLoader_Data.h"

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RefCountedString.h"
#include "Files/DS/DS_GCProxy.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "extensions/interpreter/support/Support_Stringify.h"

namespace {
// An id as the builtins read one: a number, truncated.
int32_t IdOf(const RValue& value) {
  return RValue_IsNumberKind(RValue_Kind(&value)) || RValue_Kind(&value) == RVK_BOOL ? RValue_ToInt32(&value) : -1;
}

CDS_Map* MapOf(const RValue& value) {
  CDS_Map* map = g_DSMaps.Get(IdOf(value));
  if (!map) DS_ReportBadIndex();
  return map;
}

CDS_List* ListOf(const RValue& value) {
  CDS_List* list = g_DSLists.Get(IdOf(value));
  if (!list) DS_ReportBadIndex();
  return list;
}
}  // namespace

CLocal RoomData_FindValue(const RValue& map, const RValue& key) {
  CLocal out;
  RValue_SetUndefined(out.get());
  DSLockScope lock;
  if (CDS_Map* m = MapOf(map)) {
    if (DSMapElement* e = m->Find(&key)) DS_CopyOut(out.get(), &e->value);
  }
  return out;
}

CLocal RoomData_Find(const RValue& map, const char* key) {
  CLocal name;
  name = key;
  return RoomData_FindValue(map, name);
}

void RoomData_Set(const RValue& map, const RValue& key, const RValue& value) {
  DSLockScope lock;
  CLocal plain;
  DS_CopyOut(plain.get(), &value);
  if (CDS_Map* m = MapOf(map)) m->Set(&key, plain.get(), nullptr);
}

void RoomData_Clear(const RValue& map) {
  DSLockScope lock;
  if (CDS_Map* m = MapOf(map)) m->Clear();
}

bool RoomData_IsMap(const RValue& map) { return g_DSMaps.Get(IdOf(map)) != nullptr; }

namespace {
// A structure json_decode nested: (is a list, id).
using CNested = std::pair<bool, int32_t>;

void Collect(const RValue& value, std::vector<CNested>* found) {
  if (value.kind & RVK_MARK_MAP) found->push_back({false, IdOf(value)});
  if (value.kind & RVK_MARK_LIST) found->push_back({true, IdOf(value)});
}
}  // namespace

void RoomData_Release(const RValue& map) {
  if (!RoomData_IsMap(map)) return;
  DSLockScope lock;
  std::vector<CNested> pending = {{false, IdOf(map)}};
  std::set<CNested> seen;
  while (!pending.empty()) {
    const CNested next = pending.back();
    pending.pop_back();
    if (!seen.insert(next).second) continue;
    if (next.first) {
      CDS_List* list = g_DSLists.Get(next.second);
      if (!list) continue;
      for (int32_t i = 0; i < list->Size(); ++i) Collect(*list->GetItem(i), &pending);
      DSList_Destroy(next.second);
    } else {
      CDS_Map* m = g_DSMaps.Get(next.second);
      if (!m) continue;
      m->ForEach([&](DSMapElement* e) { Collect(e->value, &pending); });
      DSMap_Destroy(next.second);
    }
  }
}

int32_t RoomData_Size(const RValue& list) {
  CDS_List* l = ListOf(list);
  return l ? l->Size() : 0;
}

CLocal RoomData_Item(const RValue& list, int32_t position) {
  CLocal out;
  RValue_SetUndefined(out.get());
  if (CDS_List* l = ListOf(list)) {
    if (RValue* item = l->GetItem(position)) DS_CopyOut(out.get(), item);
  }
  return out;
}

bool RoomData_Present(const RValue& value) { return RValue_Kind(&value) != RVK_UNDEFINED; }

bool RoomData_IsNull(const RValue& value) { return RValue_Kind(&value) == RVK_PTR && value.ptr == nullptr; }

bool RoomData_IsText(const RValue& value, const char* text) {
  const char* own = RValue_IsString(&value) ? RValue_GetCString(&value) : nullptr;
  return own && std::strcmp(own, text) == 0;
}

double RoomData_Number(const RValue& value) { return RValue_ToReal(&value); }

bool RoomData_Equals(const RValue& value, double number) {
  const uint32_t kind = RValue_Kind(&value);
  if (RValue_IsNumberKind(kind) || kind == RVK_BOOL) return RValue_ToReal(&value) == number;
  if (kind != RVK_STRING || !RValue_GetCString(&value)) return false;
  char* end = nullptr;
  const char* text = RValue_GetCString(&value);
  const double held = Text_StrToD(text, &end);
  return end != text && *end == '\0' && held == number;
}

std::string RoomData_Text(const RValue& value) { return vrs_std_Core_stringify(value); }
