// The sprite information builtins: the texture handle and texture
// coordinates of a frame, and a struct describing the whole sprite. They
// read the sprite and never change it.
#include <string>
#include <utility>
#include <vector>

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Function/Function_Graphics_Draw.h"
#include "Files/Function/Function_Graphics_Groups.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Graphics/Shared/Graphics_TexturePage.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Files/Sprite/Table/Sprite_NineSlice.h"
#include "Files/Sequence/Sequence_Keyframes.h"
#include "Files/Sequence/Sequence_Main.h"
#include "Files/Sequence/Sequence_SpriteFrames.h"

namespace {
// Handed to Graphics_ResolveSpriteArgs by both texture builtins, so the two share one text for a
// missing sprite.
constexpr const char* kMissing = "Trying to get texture from non-existing sprite.";
// Put on each field these builtins add to a struct, so a script can list, overwrite and delete the
// fields of what it gets back.
constexpr uint32_t kMemberFlags = RVF_ENUMERABLE | RVF_CONFIGURABLE | RVF_WRITABLE;

// Only bitmap sprites have an answer here. For the other kinds the result is set to -1 before the
// error is raised, so the value is already in place if the error call returns to this function.
QZ_BUILTIN(F_sprite_get_texture) {
  int32_t frame = 0;
  // A null sprite ends the call with the result left as it came in; otherwise frame has been
  // filled from the arguments.
  const CSprite* sprite = Graphics_ResolveSpriteArgs(self, args, &frame, kMissing);
  if (!sprite) return;
  if (sprite->type != SPRITE_TYPE_BITMAP) {
    RValue_SetReal(&result, -1);
    RuntimeError_Show(sprite->type == SPRITE_TYPE_VECTOR ? "sprite_get_texture: not supported for vector sprites"
                                                          : "sprite_get_texture: not supported for skeleton based sprites");
    return;
  }
  Graphics_SetHandleResult(result, sprite->GetTexture(frame));
}

// A sprite without frames answers the whole texture.
QZ_BUILTIN(F_sprite_get_uvs) {
  // Unlike the texture builtin, this one leaves the result untouched when the sprite is not a
  // bitmap.
  int32_t frame = 0;
  const CSprite* sprite = Graphics_ResolveSpriteArgs(self, args, &frame, kMissing);
  if (!sprite) return;
  if (sprite->type != SPRITE_TYPE_BITMAP) {
    RuntimeError_Show("sprite_get_uvs: not supported for vector sprites");
    return;
  }
  // The frame is wrapped into 0 to count - 1. In C++ the remainder keeps the sign of the left
  // operand, so with 4 frames a request for -1 gives -1 and the next step lifts it to 3, while 5
  // gives 1. The test for a positive count also keeps the remainder from dividing by zero.
  const int32_t count = sprite->frameCount;
  int32_t wrapped = count > 0 ? frame % count : 0;
  if (wrapped < 0) wrapped += count;
  // GetTPE is reached only with at least one frame and with texture-page entries present; in the
  // other cases a null entry is passed on.
  Graphics_SetEntryUVs(result, count > 0 && sprite->HasTPE() ? sprite->GetTPE(wrapped) : nullptr);
}

// A new plain struct as the value, held while it is filled.
QZObjectBase* NewStruct(RValue* value) {
  // The returned pointer is the one stored in value, so value has to outlive each use of it.
  // Callers also open a GCRootScope on the struct before they add the first field.
  Struct_CreatePlain(value);
  return value->obj;
}

// Wraps the bare array in a scoped value just long enough to add it to the holder. Callers have
// already closed their own root scope on the array by then, so keep this call directly after that
// scope and create nothing in between.
void AddArray(QZObjectBase* holder, const char* name, RefDynamicArrayOfRValue* array) {
  ScopedRValue value;
  RValue_SetArray(value.value(), array);
  holder->AddRValue(name, value.value(), kMemberFlags);
}

// One frame's texture-page entry; a frame drawn from its own texture
// covers it whole.
void AddFrame(RefDynamicArrayOfRValue* frames, const CSprite* sprite, int32_t i) {
  // Builds one struct and pushes it onto frames. The caller keeps frames rooted; this function
  // roots only the new struct.
  ScopedRValue value;
  QZObjectBase* f = NewStruct(value.value());
  GCRootScope held(f);
  // A null entry switches each field below to its fallback, so both kinds of frame give a struct
  // with the same fields.
  const TPageEntry* e = sprite->HasTPE() ? sprite->GetTPE(i) : nullptr;
  // For a 32 by 48 sprite drawn from its own texture this gives w 32 and h 48. The position and
  // offsets are then 0, and the crop and original sizes are 32 by 48 as well.
  const double w = e ? e->sourceWidth : sprite->width, h = e ? e->sourceHeight : sprite->height;
  f->AddReal("x", e ? e->sourceX : 0, kMemberFlags);
  f->AddReal("y", e ? e->sourceY : 0, kMemberFlags);
  f->AddReal("w", w, kMemberFlags);
  f->AddReal("h", h, kMemberFlags);
  f->AddReal("x_offset", e ? e->targetX : 0, kMemberFlags);
  f->AddReal("y_offset", e ? e->targetY : 0, kMemberFlags);
  // The crop falls back to w and h, which already hold the sprite's size when there is no entry.
  f->AddReal("crop_width", e ? e->targetWidth : w, kMemberFlags);
  f->AddReal("crop_height", e ? e->targetHeight : h, kMemberFlags);
  f->AddReal("original_width", e ? e->fullWidth : sprite->width, kMemberFlags);
  f->AddReal("original_height", e ? e->fullHeight : sprite->height, kMemberFlags);
  // The texture is the entry's page, or the frame's own texture when there is no entry.
  f->AddReal("texture", e ? e->texturePage : sprite->GetFrameTexture(i), kMemberFlags);
  Graphics_ArrayPushValue(frames, value.value());
}

// The array stays rooted through the loop because each AddFrame call creates another struct. A
// sprite with no frames still gets the field, holding an empty array.
void AddFrames(QZObjectBase* info, const CSprite* sprite) {
  RefDynamicArrayOfRValue* frames = Array_Create();
  {
    GCRootScope held(frames);
    for (int32_t i = 0; i < sprite->frameCount; ++i) AddFrame(frames, sprite, i);
  }
  AddArray(info, "frames", frames);
}

// The root scope ends as the function returns, so the caller must store the array at once, as
// AddSkeleton does by passing it straight to AddArray.
RefDynamicArrayOfRValue* NamesArray(const std::vector<std::string>& names) {
  RefDynamicArrayOfRValue* array = Array_Create();
  GCRootScope held(array);
  for (const std::string& name : names) {
    ScopedRValue value;
    RValue_SetString(value.value(), name.c_str());
    Graphics_ArrayPushValue(array, value.value());
  }
  return array;
}

// Pushes one struct per bone in the order of the data, so a bone's index field equals its place in
// the array. The outer scope roots the array and the inner one the struct being filled.
void AddBones(QZObjectBase* info, const CSkSkeletonData& data) {
  RefDynamicArrayOfRValue* bones = Array_Create();
  {
    GCRootScope held(bones);
    for (size_t i = 0; i < data.bones.size(); ++i) {
      const CSkBoneData& b = data.bones[i];
      ScopedRValue value;
      QZObjectBase* bone = NewStruct(value.value());
      GCRootScope hold(bone);
      // The parent is given by name, looked up through its index. A bone with a negative parent
      // gets undefined instead, so the field exists on each bone and a script can compare it
      // without testing for its presence.
      if (b.parent >= 0) bone->AddString("parent", data.bones[static_cast<size_t>(b.parent)].name.c_str(), kMemberFlags);
      else bone->AddRValue("parent", &g_UndefinedValue, kMemberFlags);
      bone->AddString("name", b.name.c_str(), kMemberFlags);
      bone->AddReal("index", static_cast<double>(i), kMemberFlags);
      // Pairs each script-side key with its value, so a further float field needs only another
      // pair here.
      const std::pair<const char*, float> fields[] = {{"length", b.length}, {"x", b.x}, {"y", b.y},
                                                      {"rotation", b.rotation}, {"scale_x", b.scaleX},
                                                      {"scale_y", b.scaleY}, {"shear_x", b.shearX},
                                                      {"shear_y", b.shearY}};
      for (const auto& [key, v] : fields) bone->AddReal(key, v, kMemberFlags);
      bone->AddReal("transform_mode", static_cast<double>(b.inherit), kMemberFlags);
      Graphics_ArrayPushValue(bones, value.value());
    }
  }
  AddArray(info, "bones", bones);
}

// Follows the pattern of AddBones: one rooted array and one rooted struct per slot, pushed once it
// is complete.
void AddSlots(QZObjectBase* info, const CSkSkeletonData& data) {
  RefDynamicArrayOfRValue* slots = Array_Create();
  {
    GCRootScope held(slots);
    for (size_t i = 0; i < data.slots.size(); ++i) {
      const CSkSlotData& s = data.slots[i];
      ScopedRValue value;
      QZObjectBase* slot = NewStruct(value.value());
      GCRootScope hold(slot);
      slot->AddString("name", s.name.c_str(), kMemberFlags);
      slot->AddReal("index", static_cast<double>(i), kMemberFlags);
      // The bone index is checked at both ends before it is used. With 3 bones, 2 gives that
      // bone's name, while -1 or 3 gives "(none)".
      const bool boned = s.bone >= 0 && static_cast<size_t>(s.bone) < data.bones.size();
      slot->AddString("bone", boned ? data.bones[static_cast<size_t>(s.bone)].name.c_str() : "(none)", kMemberFlags);
      slot->AddString("attachment", s.attachment.c_str(), kMemberFlags);
      const std::pair<const char*, float> colour[] = {
          {"red", s.colour.r}, {"green", s.colour.g}, {"blue", s.colour.b}, {"alpha", s.colour.a}};
      for (const auto& [key, v] : colour) slot->AddReal(key, v, kMemberFlags);
      slot->AddReal("blend_mode", static_cast<double>(s.blend), kMemberFlags);
      // The four dark fields are added only to slots that carry a dark colour, so a script has to
      // check that they exist before reading them.
      if (s.hasDark) {
        const std::pair<const char*, float> dark[] = {
            {"dark_red", s.dark.r}, {"dark_green", s.dark.g}, {"dark_blue", s.dark.b}, {"dark_alpha", s.dark.a}};
        for (const auto& [key, v] : dark) slot->AddReal(key, v, kMemberFlags);
      }
      Graphics_ArrayPushValue(slots, value.value());
    }
  }
  AddArray(info, "slots", slots);
}

// The atlas of a skeleton sprite, then, once its data is read, the names of
// its animations and skins and its bones and slots.
void AddSkeleton(QZObjectBase* info, const CSkeletonSprite* skeleton) {
  // The atlas fields come first because they need only the skeleton sprite itself, not its parsed
  // data.
  const int32_t pages = skeleton->GetAtlasPageCount();
  info->AddReal("num_atlas", pages, kMemberFlags);
  RefDynamicArrayOfRValue* textures = Array_Create();
  // The array is sized first and then filled in place, so element n is the texture of atlas page
  // n.
  Array_SetLength(textures, pages);
  for (int32_t n = 0; n < pages; ++n) *Array_GetItem(textures, n) = RValue_MakeReal(skeleton->GetAtlasPageTexture(n));
  AddArray(info, "atlas_textures", textures);
  info->AddBool("premultiplied", skeleton->GetPremultiplied(), kMemberFlags);
  const CSkSkeletonData* data = skeleton->Data();
  // Without data the struct ends here: animation_names, skin_names, bones and slots are absent
  // rather than empty.
  if (!data) return;
  std::vector<std::string> names;
  for (const CSkAnimation& a : data->animations) names.push_back(a.name);
  AddArray(info, "animation_names", NamesArray(names));
  // The vector is reused for the skins. Without the clear, skin_names would begin with the
  // animation names.
  names.clear();
  for (const auto& s : data->skins) names.push_back(s->name);
  AddArray(info, "skin_names", NamesArray(names));
  AddBones(info, *data);
  AddSlots(info, *data);
}

// A new struct {frame, <name>: value} pushed onto the array.
template <typename Fill>
void PushKeyStruct(RefDynamicArrayOfRValue* array, float frame, Fill fill) {
  // Shared by the message and frame lists; fill adds the one field in which they differ.
  ScopedRValue value;
  QZObjectBase* entry = NewStruct(value.value());
  GCRootScope held(entry);
  entry->AddReal("frame", frame, kMemberFlags);
  // fill runs here, before this function returns, so a lambda may capture a pointer to text that
  // stays valid only during the call. It runs before the push, which hands over a finished struct.
  fill(entry);
  Graphics_ArrayPushValue(array, value.value());
}

// The playback sequence's broadcast messages, a struct per message in key
// order; nothing when it has none.
void AddMessages(QZObjectBase* info, const CSequence* sequence) {
  const IKeyframeStore* store = sequence->messageEventKeyframes;
  // A missing or empty store leaves the messages field out altogether.
  if (!store || store->GetKeyframeCount() == 0) return;
  RefDynamicArrayOfRValue* messages = Array_Create();
  {
    GCRootScope held(messages);
    for (int32_t i = 0; i < store->GetKeyframeCount(); ++i) {
      const CKeyframeBase* k = store->At(i);
      // Only the first key of a keyframe is read. Its kind is checked before messageCount or
      // messages is touched, and a key of another kind is skipped.
      const auto* key = static_cast<const CMessageEventKey*>(k->FirstKey());
      if (!key || key->KeyKind() != KEY_MESSAGE) continue;
      // Each message gets its own struct, so a keyframe at frame 12 with two messages gives two
      // structs that both have frame 12.
      for (int32_t m = 0; m < key->messageCount; ++m) {
        // A null message is reported as empty text, so the number of structs still matches the
        // key's count.
        const char* text = key->messages[m] ? key->messages[m] : "";
        PushKeyStruct(messages, k->frame, [text](QZObjectBase* e) { e->AddString("message", text, kMemberFlags); });
      }
    }
  }
  // If the store has keyframes but none of them holds a message key, the field is still added,
  // with an empty array.
  AddArray(info, "messages", messages);
}

// The frames track's keys: where each starts and the sprite frame it shows.
void AddFrameInfo(QZObjectBase* info, const CSequence* sequence) {
  // No frames track means no frame_info field. A track without a store gives an empty array
  // instead, because the loop condition tests the store before asking for its count.
  CSequenceSpriteFramesTrack* track = Sequence_FramesTrack(sequence);
  if (!track) return;
  const IKeyframeStore* store = track->GetKeyframeStore();
  RefDynamicArrayOfRValue* keys = Array_Create();
  {
    GCRootScope held(keys);
    for (int32_t i = 0; store && i < store->GetKeyframeCount(); ++i) {
      const CKeyframeBase* k = store->At(i);
      const auto* key = static_cast<const CSpriteFramesTrackKey*>(k->FirstKey());
      if (!key || key->KeyKind() != KEY_SPRITE_FRAMES) continue;
      // The index is copied into a double, which the lambda captures by value, so the lambda does
      // not depend on the key.
      const double image = key->imageIndex;
      PushKeyStruct(keys, k->frame, [image](QZObjectBase* e) { e->AddReal("image_index", image, kMemberFlags); });
    }
  }
  AddArray(info, "frame_info", keys);
}

// Returns a struct whose later fields depend on the sprite: the common fields come first, then
// those of its type, then those of its sequence. An unknown sprite leaves the result as it was,
// without an error from this function.
QZ_BUILTIN(F_sprite_get_info) {
  const CSprite* sprite = Sprite_Get(Arg_GetInt32(args, 0));
  if (!sprite) return;
  RValue_SetUndefined(&result);
  // The struct is created directly in the result, so there is nothing to hand over at the end, and
  // the early part of it is already in place while the helpers add to it.
  QZObjectBase* info = NewStruct(&result);
  GCRootScope held(info);
  info->AddReal("width", sprite->width, kMemberFlags);
  info->AddReal("height", sprite->height, kMemberFlags);
  info->AddReal("xoffset", sprite->xOrigin, kMemberFlags);
  info->AddReal("yoffset", sprite->yOrigin, kMemberFlags);
  info->AddBool("transparent", sprite->transparent, kMemberFlags);
  info->AddBool("smooth", sprite->smooth, kMemberFlags);
  info->AddBool("preload", sprite->preload, kMemberFlags);
  info->AddReal("type", sprite->type, kMemberFlags);
  info->AddReal("bbox_left", sprite->bboxLeft, kMemberFlags);
  info->AddReal("bbox_top", sprite->bboxTop, kMemberFlags);
  info->AddReal("bbox_right", sprite->bboxRight, kMemberFlags);
  info->AddReal("bbox_bottom", sprite->bboxBottom, kMemberFlags);
  info->AddString("name", sprite->name ? sprite->name : "", kMemberFlags);
  info->AddReal("num_subimages", sprite->frameCount, kMemberFlags);
  const CSequence* sequence = sprite->GetSequence();
  // Without a playback sequence both frame_speed and frame_type read -1.
  info->AddReal("frame_speed", sequence ? sequence->playbackSpeed : -1.0f, kMemberFlags);
  info->AddReal("frame_type", sequence ? sequence->playbackSpeedType : -1, kMemberFlags);
  info->AddBool("use_mask", sprite->IsPrecise(), kMemberFlags);
  // The masks are unpacked before they are counted; keep this order, since the next line reads the
  // size of the list.
  sprite->UnpackMasks();
  info->AddReal("num_masks", static_cast<double>(sprite->masks.size()), kMemberFlags);
  // Frames are listed for bitmap sprites and atlas data for skeleton sprites. Any other type gets
  // neither set of fields.
  if (sprite->type == SPRITE_TYPE_BITMAP) AddFrames(info, sprite);
  if (sprite->type == SPRITE_TYPE_SKELETON && sprite->GetSkeleton()) AddSkeleton(info, sprite->GetSkeleton());
  // The nineslice field is present either way: the sprite's nine-slice object when there is one,
  // undefined when there is not.
  if (CNineSliceData* data = sprite->GetNineSlice()) {
    info->AddObject("nineslice", data, kMemberFlags);
  } else {
    info->AddRValue("nineslice", &g_UndefinedValue, kMemberFlags);
  }
  // A sprite without a sequence has neither messages nor frame_info.
  if (sequence) {
    AddMessages(info, sequence);
    AddFrameInfo(info, sequence);
  }
}

// Each row gives the script name, the function and the number of arguments. The functions index
// args directly, so the number must cover the highest index they read.
const CBuiltinDef kSpriteInfo[] = {
    {"sprite_get_texture", F_sprite_get_texture, 2},
    {"sprite_get_uvs", F_sprite_get_uvs, 2},
    {"sprite_get_info", F_sprite_get_info, 1},
};
}  // namespace

// The table and its functions are local to this file, so this is how they are handed to the code
// that registers builtins.
CBuiltinGroup GraphicsBuiltins_SpriteInfo() { return Function_MakeGroup(kSpriteInfo); }
