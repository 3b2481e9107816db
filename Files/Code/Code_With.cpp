#include "Files/Code/Code_With.h"

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Object/Object_Def.h"
#include "Files/Object/Object_Instances.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
constexpr int kTargetSelf = -1;
constexpr int kTargetOther = -2;
constexpr int kTargetAll = -3;
constexpr int kTargetNoone = -4;
constexpr int kTargetGlobal = -5;
constexpr int kTargetSelfAlias = -6;
constexpr int kTargetLocal = -7;

// The list of every one-pass statement: the null entry alone, the cursor
// after it. Shared, never freed.
QZObjectBase* s_onePass[1] = {nullptr};

// The instances of a walk, gathered behind the leading null entry.
struct ListBuilder {
  QZObjectBase** block = nullptr;
  int count = 0;     // instances
  int capacity = 0;  // entries, the null one included
};

bool ListBuilder_Append(QZObjectBase* instance, void* user) {
  auto* b = static_cast<ListBuilder*>(user);
  if (b->count + 1 >= b->capacity) {
    b->capacity = b->capacity ? b->capacity * 2 : 16;
    b->block = static_cast<QZObjectBase**>(QZ_REALLOC(b->block, sizeof(QZObjectBase*) * b->capacity));
    b->block[0] = nullptr;
  }
  b->block[++b->count] = instance;
  return true;
}

void Iterator_Start(WithIterator* it, QZObjectBase** self, QZObjectBase** other) {
  it->savedSelf = *self;
  it->savedOther = *other;
  it->list = nullptr;
  it->cursor = nullptr;
}

int OnePass(WithIterator* it, QZObjectBase** self, QZObjectBase** other, QZObjectBase* passSelf) {
  it->list = s_onePass;
  it->cursor = s_onePass + 1;
  *self = passSelf;
  *other = it->savedSelf;
  return 1;
}

// Passes run from the last instance gathered back to the first.
int RunBackwards(WithIterator* it, QZObjectBase** self, QZObjectBase** other, ListBuilder& b) {
  if (b.count == 0) {
    if (b.block) QZ_FREE(b.block);
    return 0;
  }
  it->list = b.block;
  it->cursor = b.block + b.count;
  *self = b.block[b.count];
  *other = it->savedSelf;
  return b.count;
}

int BeginAll(WithIterator* it, QZObjectBase** self, QZObjectBase** other) {
  ListBuilder b;
  Instances_ForEachActive(ListBuilder_Append, &b);
  return RunBackwards(it, self, other, b);
}

int BeginInstance(WithIterator* it, QZObjectBase** self, QZObjectBase** other, int id) {
  QZObjectBase* instance = Instances_FindActive(id);
  return instance ? OnePass(it, self, other, instance) : 0;
}

int BeginObjectIndex(WithIterator* it, QZObjectBase** self, QZObjectBase** other, int objectIndex) {
  ListBuilder b;
  if (!Instances_ForEachOfObject(objectIndex, ListBuilder_Append, &b)) {
    if (b.block) QZ_FREE(b.block);
    return 0;
  }
  return RunBackwards(it, self, other, b);
}

int BeginNumber(WithIterator* it, QZObjectBase** self, QZObjectBase** other, int n) {
  switch (n) {
    case kTargetSelf:
    case kTargetSelfAlias:
      return OnePass(it, self, other, it->savedSelf);
    case kTargetOther:
      return OnePass(it, self, other, it->savedOther);
    case kTargetAll:
      return BeginAll(it, self, other);
    case kTargetNoone:
    case kTargetGlobal:
    case kTargetLocal:
      return -1;
    default:
      break;
  }
  if (n < 0) return 0;
  if (n < FIRST_INSTANCE_ID) return BeginObjectIndex(it, self, other, n);
  return BeginInstance(it, self, other, n);
}
}  // namespace

int With_Begin(WithIterator* it, QZObjectBase** self, QZObjectBase** other, const RValue* target) {
  Iterator_Start(it, self, other);
  switch (RValue_Kind(target)) {
    case RVK_REAL:
    case RVK_STRING:
    case RVK_INT32:
    case RVK_INT64:
    case RVK_BOOL:
      return BeginNumber(it, self, other, RValue_ToInt32(target));
    case RVK_OBJECT:
      return OnePass(it, self, other, target->obj);
    default:
      // Taking the payload of any other kind as an object would run the body
      // on a pointer that is no object: when the error returns, no pass.
      RuntimeError_Show("invalid with reference");
      return 0;
  }
}

int With_BeginObject(WithIterator* it, QZObjectBase** self, QZObjectBase** other, int objectIndex) {
  Iterator_Start(it, self, other);
  return BeginObjectIndex(it, self, other, objectIndex);
}

bool With_Next(WithIterator* it, QZObjectBase** self) {
  // The cursor stops at the null entry, so asking again stays false.
  if (!it->list || it->cursor == it->list) return false;
  --it->cursor;
  if (!*it->cursor) return false;
  *self = *it->cursor;
  return true;
}

void With_End(WithIterator* it, QZObjectBase** self, QZObjectBase** other) {
  if (it->list && it->list != s_onePass) QZ_FREE(it->list);
  it->list = nullptr;
  it->cursor = nullptr;
  *self = it->savedSelf;
  *other = it->savedOther;
}
