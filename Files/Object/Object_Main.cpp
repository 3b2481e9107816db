// The object table: the 512-bucket hash of definitions by index, the
// object chunk's reader, run-time additions and deletions, and the linking
// of parents, children and inherited events after loading.
#include "Files/Object/Object_Main.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>
#include <vector>

#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Files/Support/Support_Strings.h"
#include "Files/Support/Timing.h"
#include "Platform/HashMap/Hash.h"

namespace {

// Made on first use by Table(); null again after ObjectTable_Free, which lookups and walks treat
// as empty.
Hash<CObjectDef>* s_table = nullptr;
// The next free index, not the number of definitions: gaps in the file count, and deletions never
// lower it.
int32_t s_count = 0;
int32_t s_internalIndex = -1;

Hash<CObjectDef>& Table() {
  if (!s_table) s_table = new Hash<CObjectDef>(OBJECT_HASH_BUCKETS);
  return *s_table;
}

void DestroyIfOwned(CObjectDef* def) {
  // A registered definition that the table did not make stays with its maker.
  if (def && def->tableOwned) delete def;
}

void DestroyTable() {
  if (!s_table) return;
  // Gathered first because the walk reads the table's nodes, and the table is emptied before the
  // deletes so that no lookup can meet a destroyed definition.
  std::vector<CObjectDef*> owned;
  ObjectHash_Iterator it;
  while (CObjectDef* def = ObjectHash_Next(&it)) owned.push_back(def);
  s_table->Clear(HASH_KEEP);
  for (CObjectDef* def : owned) DestroyIfOwned(def);
  delete s_table;
  s_table = nullptr;
}

CObjectDef* NewDefinition(int32_t index) {
  auto* def = new CObjectDef(index);
  def->tableOwned = true;
  return def;
}

CObjectDef* AddInternal(int32_t index) {
  char name[64];
  std::snprintf(name, sizeof name, "%s%d", OBJECT_INTERNAL_NAME, index);
  CObjectDef* def = NewDefinition(index);
  ObjectDef_SetName(def, name);
  Table().Add(index, def);
  return def;
}

// Whether making parent the parent of def would close a loop.
bool WouldLoop(const CObjectDef* def, const CObjectDef* parent) {
  // Ends because each link was tested this way before it was made. If A already has parent B,
  // giving B the parent A walks A, B and is refused; so is an object as its own parent.
  for (const CObjectDef* at = parent; at; at = at->parent)
    if (at == def) return true;
  return false;
}

void LinkParents() {
  ObjectHash_Iterator it;
  while (CObjectDef* def = ObjectHash_Next(&it)) {
    const int32_t p = def->parentIndex;
    if (p < 0 || p >= OBJECT_INDEX_LIMIT) continue;
    CObjectDef* parent = Object_Get(p);
    // The object then stays a root: its parentIndex keeps the number from the file, but the
    // `parent` link is null.
    if (!parent || WouldLoop(def, parent)) continue;
    def->parent = parent;
    parent->children.Insert(def->objectIndex, def);
  }
}

// A definition for each entry of the chunk's list; false (the file
// refused) at the first that does not lie inside the file.
bool ReadDefinitions(const CEntryList& list, uint8_t* image, size_t imageSize) {
  const int version = g_GeneralInfo.version;
  for (uint32_t i = 0; i < list.count; ++i) {
    const uint32_t at = list.At(i);
    // A zero offset leaves a gap and the later entries keep their positions: if entry 2 is zero,
    // entry 3 still becomes object 3.
    if (at == 0) continue;
    CObjectDef* def = NewDefinition(static_cast<int32_t>(i));
    // Entered before it is read, so the table owns it even when the record is refused, and the
    // Object_Init in Object_Load frees it.
    Table().Add(def->objectIndex, def);
    const char* name = nullptr;
    if (!Bytes_Fit(imageSize, at, 4) || !ObjectDef_LoadFromChunk(def, image, imageSize, at, version))
      return GameFile_Refused("the object record does not lie inside the file: entry %u", i);
    // The record's first word is the name's offset. The name is set only after the load, which
    // begins by clearing the definition, name included.
    const uint32_t nameAt = Bytes_ReadU32(image + at);
    if (nameAt != 0 && !(name = Bytes_TextAt(image, imageSize, nameAt)))
      return GameFile_Refused("the object name does not lie inside the file: entry %u", i);
    ObjectDef_SetName(def, name);
  }
  return true;
}

// Forgets every entry of other objects that shares an event of def.
void DropSharedEvents(const CObjectDef* def) {
  ObjectHash_Iterator it;
  while (CObjectDef* other = ObjectHash_Next(&it)) {
    if (other == def) continue;
    // Keys are collected first, so the map does not change under NextEntry.
    std::vector<int64_t> shared;
    int32_t at = 0;
    int64_t key = 0;
    while (CObjectEventMap::Entry* e = other->events.NextEntry(&at, &key))
      if (std::find(def->ownedEvents.begin(), def->ownedEvents.end(), e->value) != def->ownedEvents.end())
        shared.push_back(key);
    for (int64_t k : shared) other->events.Remove(k);
    // Children lose the pointer to the parent that is going; their parentIndex is left as it was.
    if (other->parent == def) other->parent = nullptr;
  }
}

}  // namespace

void Object_Init() {
  DestroyTable();
  Table();
  s_count = 0;
  s_internalIndex = -1;
}

bool Object_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  Object_Init();
  CEntryList list;
  const bool read = list.Open(payload, length)
                        ? ReadDefinitions(list, image, imageSize)
                        : GameFile_Refused("the object table runs past its chunk: entries %u", list.stated);
  // A refused file leaves an empty table, not the entries read so far.
  if (!read) {
    Object_Init();
    return false;
  }
  s_count = static_cast<int32_t>(list.count);
  // Links wait until every entry is read, as a parent may have a higher index than its child.
  ObjectTable_Link();
  // Added after linking, so it takes no part in inheritance. With 5 entries, objects use 0 to 4,
  // this one gets 5 and the count becomes 6.
  AddInternal(s_count);
  s_internalIndex = s_count;
  ++s_count;
  return true;
}

namespace {

// Every object inherits from its nearest ancestors first; merging each one
// after its parent gives that from the parent alone, so a deep hierarchy in
// the data costs one pass.
void InheritAll() {
  std::unordered_set<CObjectDef*> merged;
  std::vector<CObjectDef*> chain;
  ObjectHash_Iterator it;
  while (CObjectDef* def = ObjectHash_Next(&it)) {
    chain.clear();
    // Climbs only to the nearest ancestor already merged. For C with parent B and grandparent A,
    // the chain is C, B, A; when the walk later reaches B, its chain is empty.
    for (CObjectDef* at = def; at && !merged.count(at); at = at->parent) chain.push_back(at);
    // Backwards, from the topmost ancestor down, because InheritFromParent copies just what the
    // parent holds at that moment.
    for (auto c = chain.rbegin(); c != chain.rend(); ++c) {
      ObjectDef_InheritFromParent(*c);
      merged.insert(*c);
    }
  }
}

}  // namespace

void ObjectTable_Link() {
  // The order matters: inheriting needs the parent links, and Prepare runs last so that it sees
  // inherited collision events too.
  LinkParents();
  const int64_t start = Timing_GetMicroseconds();
  InheritAll();
  ObjectHash_Iterator it;
  while (CObjectDef* def = ObjectHash_Next(&it)) ObjectDef_Prepare(def);
  g_OutputConsole->Output("Collision Event time(microsecs)=%ld\n", static_cast<long>(Timing_GetMicroseconds() - start));
}

int32_t Object_Add() {
  const int32_t index = s_count;
  AddInternal(index);
  ++s_count;
  return index;
}

bool Object_Delete(int32_t objectIndex) {
  if (!s_table) return true;
  HashNode* node = s_table->FindNode(objectIndex);
  if (!node) return true;
  auto* def = static_cast<CObjectDef*>(s_table->RemoveNode(node));
  if (!def) return true;
  // Must come before the definition is destroyed: its event records are deleted with it, and the
  // entries of other objects that share them would dangle.
  DropSharedEvents(def);
  if (def->parent) def->parent->children.Remove(def->objectIndex);
  DestroyIfOwned(def);
  return true;
}

CObjectDef* Object_Get(int32_t objectIndex) { return s_table ? s_table->Find(objectIndex) : nullptr; }

void Object_Register(int32_t objectIndex, CObjectDef* def) {
  // Table() creates the table if needed, so s_table can be used directly below. A null def means
  // removal of whatever has the index.
  HashNode* node = Table().FindNode(objectIndex);
  if (!def) {
    if (node) DestroyIfOwned(static_cast<CObjectDef*>(s_table->RemoveNode(node)));
    return;
  }
  if (node) {
    // Registering the same definition again must not delete it.
    if (node->value != def) DestroyIfOwned(static_cast<CObjectDef*>(node->value));
    node->value = def;
  } else {
    Table().Add(objectIndex, def);
  }
  // Keeps the next free index above a registered one: registering 10 when the count is 6 makes it
  // 11.
  if (objectIndex >= s_count) s_count = objectIndex + 1;
}

bool Object_Exists(int32_t objectIndex) { return Object_Get(objectIndex) != nullptr; }

int32_t Object_Find(const char* name) {
  if (!name) return -1;
  ObjectHash_Iterator it;
  // The walk goes bucket by bucket, so among equal names the first met wins, which need not be the
  // lowest index.
  while (CObjectDef* def = ObjectHash_Next(&it))
    if (def->name && StringEqual(def->name, name)) return def->objectIndex;
  return -1;
}

const char* Object_GetName(int32_t objectIndex) {
  CObjectDef* def = Object_Get(objectIndex);
  return def && def->name ? def->name : "<undefined>";
}

int32_t Object_GetCount() { return s_count; }
int32_t Object_GetInternalIndex() { return s_internalIndex; }

bool Object_IsDescendant(int32_t objectIndex, int32_t ancestorIndex) {
  CObjectDef* def = Object_Get(objectIndex);
  int steps = 0;
  // Starts at the parent, so an object is not its own descendant. The step limit ends the walk if
  // parents set by hand form a loop.
  for (CObjectDef* at = def ? def->parent : nullptr; at && steps < OBJECT_INDEX_LIMIT; at = at->parent, ++steps)
    if (at->objectIndex == ancestorIndex) return true;
  return false;
}

bool Object_Prepare() {
  // Only reports the count; the linking and expansion are done by ObjectTable_Link.
  g_TraceConsole->Output("Preparing %d objects:\n", s_count);
  return true;
}

void ObjectTable_ClearInstanceLists() {
  ObjectHash_Iterator it;
  while (CObjectDef* def = ObjectHash_Next(&it)) ObjectDef_ClearInstanceLists(def);
}

void ObjectTable_Free() {
  DestroyTable();
  s_count = 0;
  s_internalIndex = -1;
}

// The iterator remembers the last node handed out and reads its `next` on the following call, so
// that node must still be in the table then. Callers that delete gather first.
CObjectDef* ObjectHash_Next(ObjectHash_Iterator* iterator) {
  if (!s_table) return nullptr;
  auto* node = static_cast<const HashNode*>(iterator->node);
  if (node) {
    node = node->next;
    // The chain is used up, so the search below goes on from the next bucket. At the end the
    // bucket equals the bucket count and further calls keep giving null.
    if (!node) ++iterator->bucket;
  }
  while (!node && iterator->bucket < s_table->BucketCount()) {
    node = s_table->Bucket(iterator->bucket).head;
    if (!node) ++iterator->bucket;
  }
  iterator->node = node;
  return node ? static_cast<CObjectDef*>(node->value) : nullptr;
}
