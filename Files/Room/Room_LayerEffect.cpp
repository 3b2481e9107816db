// An effect layer's settings: freeing and deep copies. Every text and
// value array is the record's own; a parameter of an unknown value kind
// is copied without its values.
#include <cstring>

#include "Files/Code/Text.h"
#include "Files/Room/Room_Layer.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// Frees and duplicates the tree behind an effect layer: the info record, its parameter array, and
// each parameter's name and values. Layer_CopyEffectInfo and Layer_FreeEffectInfo walk the
// parameters, and CopyParam and FreeParam handle one each. The size per value, 0 for an unknown
// kind, decides both how much is allocated and whether values are copied at all.
size_t ValueSize(int32_t valueKind) {
  switch (valueKind) {
    case LAYER_EFFECT_FLOATS:
    case LAYER_EFFECT_INTS: return 4;
    case LAYER_EFFECT_BYTES: return 1;
    case LAYER_EFFECT_TEXTS: return sizeof(char*);
    default: return 0;
  }
}

void FreeParam(LayerEffectParam* p) {
  QZ_FREE(p->name);
  if (p->valueKind == LAYER_EFFECT_TEXTS && p->values) {
    auto** texts = static_cast<char**>(p->values);
    // The strings go before the array that holds their pointers.
    for (int32_t i = 0; i < p->valueCount; ++i) QZ_FREE(texts[i]);
  }
  QZ_FREE(p->values);
}

void CopyParam(LayerEffectParam* to, const LayerEffectParam& from) {
  to->name = String_Duplicate(from.name);
  to->valueKind = from.valueKind;
  // Set before the early return, so a parameter without copied values is a valid empty one for
  // FreeParam.
  to->valueCount = 0;
  to->values = nullptr;
  const size_t size = ValueSize(from.valueKind);
  if (size == 0 || from.valueCount <= 0 || !from.values) return;
  to->valueCount = from.valueCount;
  to->values = QZ_ALLOC(size * size_t(from.valueCount));
  if (from.valueKind != LAYER_EFFECT_TEXTS) {
    std::memcpy(to->values, from.values, size * size_t(from.valueCount));
    return;
  }
  // Copying the pointers alone would leave two records freeing the same strings.
  auto* const* source = static_cast<char* const*>(from.values);
  auto** texts = static_cast<char**>(to->values);
  for (int32_t i = 0; i < from.valueCount; ++i) texts[i] = String_Duplicate(source[i]);
}

}  // namespace

void Layer_FreeEffectInfo(LayerEffectInfo* info) {
  if (!info) return;
  QZ_FREE(info->effectType);
  for (int32_t i = 0; i < info->paramCount; ++i) FreeParam(&info->params[i]);
  QZ_FREE(info->params);
  QZ_FREE(info);
}

LayerEffectInfo* Layer_CopyEffectInfo(const LayerEffectInfo* info) {
  if (!info) return nullptr;
  auto* copy = static_cast<LayerEffectInfo*>(QZ_ALLOC(sizeof(LayerEffectInfo)));
  copy->effectType = String_Duplicate(info->effectType);
  // A negative count is stored as 0, which keeps the loops over the copy empty.
  copy->paramCount = info->paramCount > 0 ? info->paramCount : 0;
  copy->params = nullptr;
  if (copy->paramCount > 0) {
    copy->params = static_cast<LayerEffectParam*>(QZ_ALLOC(sizeof(LayerEffectParam) * size_t(copy->paramCount)));
    for (int32_t i = 0; i < copy->paramCount; ++i) CopyParam(&copy->params[i], info->params[i]);
  }
  return copy;
}
