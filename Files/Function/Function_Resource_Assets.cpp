// The builtins over every asset table: an asset's index and type by name,
// and the asset tags. An asset is given by name (its type is then the
// table it is found in) or by index with its type as the last argument.
#include <span>
#include <vector>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Constant.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Function/Function_Resource_Groups.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/Tags/TagManager.h"

// Answers the lookups of assets by name and the tag builtins: script arguments become an (index,
// type) pair and a list of tag texts, the tag registry is asked, and its answer goes into the
// result. The four builtins that take an asset and tags share AskWithTags, which reads the asset,
// then the tags, and asks only when both were read. The searches by tag go through SearchTags. A
// default, 0 or an empty array, is set before the arguments are read, so a refused argument leaves
// it as the answer. Tag texts are borrowed pointers, used only during the call.
bool TagList_FromValue(const RValue* args, int position, const char* builtin, std::vector<const char*>* tags) {
  // Clearing comes before any check, so a false return also leaves an empty list and nothing
  // carries over from an earlier use of the vector.
  tags->clear();
  const RValue* value = &args[position];
  if (RValue_IsString(value)) {
    tags->push_back(RValue_GetCString(value));
    return true;
  }
  // The kind is settled before value->arr is read below. Positions count from 0 in the code and
  // from 1 in the message, so args[1] is reported as parameter 2.
  if (RValue_Kind(value) != RVK_ARRAY) {
    g_DebugConsole->Output("%s: parameter %d should be string or array of strings\n", builtin, position + 1);
    return false;
  }
  const RefDynamicArrayOfRValue* array = value->arr;
  if (!array || !array->m_items) {
    g_DebugConsole->Output("%s: array parameter %d invalid\n", builtin, position + 1);
    return false;
  }
  for (int32_t i = 0; i < array->m_length; ++i)
    if (RValue_IsString(&array->m_items[i])) tags->push_back(RValue_GetCString(&array->m_items[i]));
  // True even if no element was a string: [1, 2] gives an empty list, and the caller still asks
  // the registry, with a count of 0.
  return true;
}

namespace {

// The constant resolver writes the result itself. It reaches assets through the AssetIndex lookup
// that InitResourceFunctions installs.
QZ_BUILTIN(F_asset_get_index) { Code_Constant_Resolve(Arg_GetString(args, 0), &result); }

QZ_BUILTIN(F_asset_get_type) {
  // A name that is not found leaves this untouched, which is how the answer becomes -1.
  int32_t type = ASSET_UNKNOWN;
  Asset_FindByName(Arg_GetString(args, 0), &type);
  RValue_SetReal(&result, type);
}

// How a tag builtin names itself in its messages, and what it takes.
struct CTagBuiltin {
  const char* name;     // in the tag-list lines
  const char* message;  // in the errors
  bool takesTags;       // (asset, tags, [type]) rather than (asset, [type])
};

struct CTaggedAsset {
  int32_t index;
  int32_t type;
};

// This number is also the position of the optional type argument: args[2] when tags are taken,
// args[1] when they are not. ReadAsset relies on that.
int LeastArguments(const CTagBuiltin& builtin) { return builtin.takesTags ? 2 : 1; }

// False after the error; the result is set only once the count is right.
bool CountIsRight(const CTagBuiltin& builtin, int argc) {
  // A builtin with tags accepts 2 or 3 arguments, one without accepts 1 or 2.
  const int least = LeastArguments(builtin);
  if (argc == least || argc == least + 1) return true;
  RuntimeError_Show("%s() - wrong number of arguments", builtin.message);
  return false;
}

// The asset, by name or by index and type; false after the error.
bool ReadAsset(const CTagBuiltin& builtin, int argc, const RValue* args, CTaggedAsset* asset) {
  const int least = LeastArguments(builtin);
  asset->index = -1;
  asset->type = ASSET_UNKNOWN;
  if (RValue_IsString(&args[0])) {
    // An unknown name is not an error: the asset stays (-1, -1), true is returned and the registry
    // is asked about that pair. A type argument given along with a name is ignored.
    asset->index = Asset_FindByName(RValue_GetCString(&args[0]), &asset->type);
    return true;
  }
  // An index alone does not say which asset is meant, since object 2 and sprite 2 can both exist.
  if (argc == least) {
    RuntimeError_Show("%s() - asset type argument is required", builtin.message);
    return false;
  }
  asset->index = Arg_GetInt32(args, 0);
  // For asset_add_tags(5, "enemy", 1) least is 2, so the type is args[2] = 1 and the asset is
  // sprite 5. For asset_clear_tags(5, 1) least is 1 and the type is args[1].
  asset->type = Arg_GetInt32(args, least);
  return true;
}

// These are named constants because AskWithTags takes its descriptor as a reference template
// argument, which needs an object with static storage.
constexpr CTagBuiltin kAdd = {"asset_add_tags", "asset_add_tags", true};
constexpr CTagBuiltin kRemove = {"asset_remove_tags", "asset_remove_tags", true};
constexpr CTagBuiltin kHasAll = {"asset_has_tags", "asset_has_tag", true};
constexpr CTagBuiltin kHasAny = {"asset_has_any_tag", "asset_has_any_tag", true};
constexpr CTagBuiltin kClear = {"asset_clear_tags", "asset_clear_tags", false};
constexpr CTagBuiltin kGet = {"asset_get_tags", "asset_get_tags", false};

// The tag-taking builtins: 1 or 0 from the registry's answer.
template <const CTagBuiltin& Builtin, typename Ask>
void AskWithTags(RValue& result, int argc, const RValue* args, Ask ask) {
  if (!CountIsRight(Builtin, argc)) return;
  // Set only after the count check, so a wrong count leaves the result as the caller passed it in.
  RValue_SetReal(&result, 0);
  CTaggedAsset asset;
  std::vector<const char*> tags;
  // The || stops at the first failure: when the asset cannot be read, the tags are not looked at
  // and only one message appears.
  if (!ReadAsset(Builtin, argc, args, &asset) || !TagList_FromValue(args, 1, Builtin.name, &tags)) return;
  RValue_SetReal(&result, ask(asset, tags) ? 1 : 0);
}

QZ_BUILTIN(F_asset_add_tags) {
  AskWithTags<kAdd>(result, argc, args, [](const CTaggedAsset& a, const std::vector<const char*>& t) {
    // For an empty list t.data() may be null, so the count is what says how much there is to read.
    return TagManager_AddTags(a.index, a.type, t.data(), static_cast<int32_t>(t.size()));
  });
}

QZ_BUILTIN(F_asset_remove_tags) {
  AskWithTags<kRemove>(result, argc, args, [](const CTaggedAsset& a, const std::vector<const char*>& t) {
    return TagManager_RemoveTags(a.index, a.type, t.data(), static_cast<int32_t>(t.size()));
  });
}

QZ_BUILTIN(F_asset_has_tags) {
  AskWithTags<kHasAll>(result, argc, args, [](const CTaggedAsset& a, const std::vector<const char*>& t) {
    // The last argument chooses the test: true asks for all of the tags, false, as in
    // F_asset_has_any_tag, for at least one.
    return TagManager_HasTags(a.index, a.type, t.data(), static_cast<int32_t>(t.size()), true);
  });
}

QZ_BUILTIN(F_asset_has_any_tag) {
  AskWithTags<kHasAny>(result, argc, args, [](const CTaggedAsset& a, const std::vector<const char*>& t) {
    return TagManager_HasTags(a.index, a.type, t.data(), static_cast<int32_t>(t.size()), false);
  });
}

QZ_BUILTIN(F_asset_clear_tags) {
  if (!CountIsRight(kClear, argc)) return;
  RValue_SetReal(&result, 0);
  CTaggedAsset asset;
  if (ReadAsset(kClear, argc, args, &asset))
    RValue_SetReal(&result, TagManager_ClearTags(asset.index, asset.type) ? 1 : 0);
}

void SetEmptyArray(RValue& result) { Graphics_SetResultArray(result, std::span<const double>()); }

void SetTextArray(RValue& result, const std::vector<const char*>& texts) {
  std::vector<GraphicsMixedItem> items;
  for (const char* text : texts) items.push_back({0, text});
  Graphics_SetResultMixedArray(result, items);
}

QZ_BUILTIN(F_asset_get_tags) {
  if (!CountIsRight(kGet, argc)) return;
  // Scripts get an array whether the asset has no tags, is unknown or came without its type, so
  // they can loop over the answer without testing it first.
  SetEmptyArray(result);
  CTaggedAsset asset;
  if (!ReadAsset(kGet, argc, args, &asset)) return;
  const CTagList* list = TagManager_GetTags(asset.index, asset.type);
  // The vector copies the list's pointers, not the texts they point to.
  if (list && list->count > 0) SetTextArray(result, std::vector<const char*>(list->items, list->items + list->count));
}

// The tag list of the searches, or false after the message.
bool SearchTags(int argc, int expected, const RValue* args, const char* builtin, std::vector<const char*>* tags) {
  // The searches have no optional argument, so the count must match exactly.
  if (argc != expected) {
    RuntimeError_Show("%s() - wrong number of arguments", builtin);
    return false;
  }
  return TagList_FromValue(args, 0, builtin, tags);
}

QZ_BUILTIN(F_tag_get_asset_ids) {
  // Here the default comes before the count check, so even a wrong count answers with an empty
  // array, unlike in the asset builtins above.
  SetEmptyArray(result);
  std::vector<const char*> tags;
  if (!SearchTags(argc, 2, args, "tag_get_asset_ids", &tags)) return;
  const std::vector<int32_t> ids =
      TagManager_GetAssetIds(tags.data(), Arg_GetInt32(args, 1), static_cast<int32_t>(tags.size()));
  // Script numbers are doubles, and a double holds every 32-bit integer exactly, so no id changes
  // in the conversion.
  Graphics_SetResultArray(result, std::vector<double>(ids.begin(), ids.end()));
}

// Assets without a name here (every sound) are not listed.
QZ_BUILTIN(F_tag_get_assets) {
  SetEmptyArray(result);
  std::vector<const char*> tags;
  if (!SearchTags(argc, 1, args, "tag_get_assets", &tags)) return;
  SetTextArray(result, TagManager_GetAssets(tags.data(), static_cast<int32_t>(tags.size())));
}

const CBuiltinDef kAssetLookup[] = {
    {"asset_get_index", F_asset_get_index, 1},
    {"asset_get_type", F_asset_get_type, 1},
};

// Kept apart from kAssetLookup because InitResourceFunctions registers the lookups before the
// effects and the tags after them.
const CBuiltinDef kTags[] = {
    {"tag_get_asset_ids", F_tag_get_asset_ids, 2},   {"tag_get_assets", F_tag_get_assets, 1},
    {"asset_get_tags", F_asset_get_tags, 1},         {"asset_add_tags", F_asset_add_tags, 2},
    {"asset_remove_tags", F_asset_remove_tags, 2},   {"asset_has_tags", F_asset_has_tags, 2},
    {"asset_has_any_tag", F_asset_has_any_tag, 2},   {"asset_clear_tags", F_asset_clear_tags, 1},
};

}  // namespace

CBuiltinGroup ResourceBuiltins_AssetLookup() { return Function_MakeGroup(kAssetLookup); }
CBuiltinGroup ResourceBuiltins_Tags() { return Function_MakeGroup(kTags); }
