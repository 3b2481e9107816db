// The effect registry: the definitions by name, the FEDS chunk that fills
// it while the game loads, and the definitions made on demand for names no
// chunk described.
#include "Files/Shader/EffectsManager.h"

#include <cstring>
#include <vector>

#include "Files/Code/Code_Args.h"
#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/RValue.h"
#include "Files/Code/Text.h"
#include "Files/GC/GC.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Main.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Shader/EffectsManager_Objects.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

constexpr int32_t kStartBuckets = 128;

// Made by the first EffectsManager_Get and dropped by EffectsManager_Free, after which another Get
// starts an empty registry.
EffectsManager* s_manager = nullptr;

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// The global's value when the game set a variable of that name.
const RValue* GlobalValue(const char* name) {
  if (!g_GlobalObject) return nullptr;
  const int id = Code_Variable_FindId(name);
  if (id == VARIABLE_ID_NONE) return nullptr;
  QZObjectBase* global = g_GlobalObject;
  // An id inside the slot array is read directly and others go through FindSlot. The unsigned cast
  // sends a negative id to FindSlot too, instead of indexing before the array.
  const RValue* cell = global->m_slots && static_cast<uint32_t>(id) < global->m_slotCapacity ? &global->m_slots[id]
                                                                                             : global->FindSlot(id);
  return cell && RValue_Kind(cell) != RVK_UNSET ? cell : nullptr;
}

// A definition from the game's "<name>_info" string, or null.
EffectInfo* FromInfoVariable(const char* name) {
  // For "blur" this looks up the global "blur_info". The built name is needed only for the lookup
  // and is freed at once.
  char* variable = String_Concat(name, "_info");
  const RValue* value = GlobalValue(variable);
  QZ_FREE(variable);
  if (!value) return nullptr;
  char* text = String_Duplicate(Arg_GetString(value, 0));
  Console_Printf("Info string found for filter/effect \"%s\":\n%s\n", name, text);
  EffectInfo* info = EffectInfo_New();
  EffectsManager::ParseEffectInfo(info, text);
  QZ_FREE(text);
  return info;
}

// The name alone decides the kind: "effect_glow" becomes an effect implemented under its own name,
// while "blur" becomes a filter implemented by "blur_shader".
EffectInfo* DefaultFor(const char* name) {
  EffectInfo* info = EffectInfo_New();
  info->name = String_Duplicate(name);
  info->displayName = String_Duplicate(name);
  if (Effect_NameIsEffect(name)) {
    info->kind = EFFECT_KIND_EFFECT;
    info->implementation = String_Duplicate(name);
  } else {
    info->kind = EFFECT_KIND_FILTER;
    info->implementation = String_Concat(name, "_shader");
  }
  return info;
}

}  // namespace

bool Effect_NameIsEffect(const char* name) {
  return name && (StartsWith(name, "effect_") || StartsWith(name, "_effect_"));
}

EffectsManager::EffectsManager() : m_types(kStartBuckets, &EffectsManager::OnReplace) {}

EffectsManager::~EffectsManager() {
  // The layer effects are cleared first, while the definitions are still in the map.
  ClearAllLayerEffects();
  m_types.Clear();
}

// Frees both halves of an entry, matching Register, which stores its own copy of the name and
// hands over the definition.
void EffectsManager::OnReplace(const char** key, CHashMap<HashMapStringKey, EffectInfo*>::Entry* entry) {
  QZ_FREE(const_cast<char*>(*key));
  EffectInfo_Free(entry->value);
}

// Takes ownership of info in either case: with a null name it is freed at once, so the caller must
// not use it afterwards.
void EffectsManager::Register(const char* name, EffectInfo* info) {
  if (!name) {
    EffectInfo_Free(info);
    return;
  }
  m_types.Insert(String_Duplicate(name), info);
}

EffectInfo* EffectsManager::Find(const char* name) {
  if (!name) return nullptr;
  auto* entry = m_types.Find(name);
  return entry ? entry->value : nullptr;
}

// Tries the registry, then the game's info variable, then a default. The result is registered, so
// a non-null name always gets a definition, and a later change to the variable has no effect while
// that entry stands.
EffectInfo* EffectsManager::GetEffectInfo(const char* name) {
  if (!name) return nullptr;
  if (EffectInfo* found = Find(name)) return found;
  EffectInfo* info = FromInfoVariable(name);
  if (!info) info = DefaultFor(name);
  Register(name, info);
  return info;
}

CInstance* EffectsManager::HiddenInstance() {
  if (!m_hiddenInstance) {
    m_hiddenInstance = new CInstance(0, 0, 0, Object_GetInternalIndex(), false);
    // Made a root so that the collector keeps the instance while the manager holds it.
    GC_AddRoot(m_hiddenInstance);
  }
  return m_hiddenInstance;
}

// Gives up the root without deleting the instance, which is left to the collector. The next
// HiddenInstance call makes a new one.
void EffectsManager::DropHiddenInstance() {
  CInstance* instance = m_hiddenInstance;
  if (!instance) return;
  m_hiddenInstance = nullptr;
  GC_RemoveRoot(instance);
}

EffectsManager* EffectsManager_Get() {
  if (!s_manager) s_manager = new EffectsManager();
  return s_manager;
}

void EffectsManager_Free() {
  EffectsManager* manager = s_manager;
  // Cleared before the delete, so code reached from the destructor cannot get hold of the manager
  // being destroyed.
  s_manager = nullptr;
  delete manager;
  FilterHost_ForgetPrototype();
}

namespace {

// Borrowed text, neither copied nor freed here; Register makes its own copy of the name.
struct CDefinitionEntry {
  const char* name;
  const char* description;
};

// Reads the entry list whole before anything is registered: a list that
// does not lie inside the file registers nothing.
bool ReadEntries(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize,
                 std::vector<CDefinitionEntry>* out) {
  CEntryList list;
  // The list starts four bytes into the payload. The length is tested first because length - 4 is
  // unsigned and would wrap for a shorter chunk.
  if (length < 4 || !list.Open(payload + 4, length - 4))
    return GameFile_Refused("the effect definitions run past their chunk");
  for (uint32_t i = 0; i < list.count; ++i) {
    const uint64_t at = list.At(i);
    // An entry is two 32-bit offsets, eight bytes in all: in an image of 100 bytes one at 92 fits
    // and one at 93 is refused.
    if (at + 8 > imageSize) return GameFile_Refused("an effect definition lies outside the file");
    const uint32_t nameOffset = Bytes_ReadU32(image + at), textOffset = Bytes_ReadU32(image + at + 4);
    // An entry without a name or a description has nothing to register.
    if (nameOffset == 0 || textOffset == 0) continue;
    CDefinitionEntry entry{Bytes_TextAt(image, imageSize, nameOffset), Bytes_TextAt(image, imageSize, textOffset)};
    if (!entry.name || !entry.description) return GameFile_Refused("an effect definition's text lies outside the file");
    out->push_back(entry);
  }
  return true;
}

}  // namespace

// Works in two passes, so a refusal at the last entry leaves the registry as it was. An empty list
// succeeds and registers nothing.
bool FilterEffect_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  std::vector<CDefinitionEntry> entries;
  if (!ReadEntries(payload, length, image, imageSize, &entries)) return false;
  EffectsManager* manager = EffectsManager_Get();
  for (const CDefinitionEntry& e : entries) {
    EffectInfo* info = EffectInfo_New();
    EffectsManager::ParseEffectInfo(info, e.description);
    manager->Register(e.name, info);
  }
  return true;
}
