// The skeleton builtins: self's skeleton (animations, tracks, skins,
// attachments, slots, bones, bounds), the name lists of a skeleton
// sprite, drawing skeletons, and the per-slot blend-mode switch. Without a
// target an instance builtin answers its default and does nothing else.
#include <cmath>
#include <string>
#include <vector>

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Function/Function_Game_Common.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Function/Function_Graphics_Groups.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_IdTable.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Table/Sprite_Main.h"

namespace {

// Gives the skeleton state of the calling object, or null when self is no instance, has no
// skeleton state, or has state with no skeleton in it. The instance builtins below rely on that
// single null test, so after it they can use the pointer without checking HasSkeleton again.
CSkeletonInstance* Target(QZObjectBase* self) {
  CInstance* instance = GameBuiltin_Instance(self);
  CSkeletonInstance* s = instance ? instance->GetSkeletonInstance() : nullptr;
  return s && s->HasSkeleton() ? s : nullptr;
}

// RValue_SetString takes a C string, so text holding an embedded zero would be cut at it. The
// getters first store "" through here and overwrite it once a target is found, which makes the
// empty string their answer for "no skeleton".
void SetText(RValue& result, const std::string& text) { RValue_SetString(&result, text.c_str()); }

// The frame restarts at 0 when an animation change does not mix.
void RestartFrame(QZObjectBase* self, CSkeletonInstance* s) {
  // Two positions have to move together: the image_index that scripts see on the instance, and the
  // skeleton's own frame on track 0. Resetting only one would leave them disagreeing after the
  // change.
  if (CInstance* instance = GameBuiltin_Instance(self)) instance->image_index = 0;
  s->SetImageIndex(0, 0);
}

// Reports a bad index itself, so a caller only has to return when this is false.
bool ListExists(int32_t id) {
  if (g_DSLists.Get(id)) return true;
  DS_ReportBadIndex();
  return false;
}

// Answers 0 without a target and 1 otherwise. The bool from SetAnimation never reaches the script;
// it only decides whether the frame restarts.
QZ_BUILTIN(F_skeleton_animation_set) {
  RValue_SetReal(&result, 0);
  CSkeletonInstance* s = Target(self);
  if (!s) return;
  if (!s->SetAnimation(Arg_GetString(args, 0))) RestartFrame(self, s);
  RValue_SetReal(&result, 1);
}

// Same flow as skeleton_animation_set but for a chosen track, and with -1 rather than 0 as the
// answer without a target.
QZ_BUILTIN(F_skeleton_animation_set_ext) {
  RValue_SetReal(&result, -1);
  CSkeletonInstance* s = Target(self);
  if (!s) return;
  const char* name = Arg_GetString(args, 0);
  const int32_t track = Arg_GetInt32(args, 1);
  // SetAnimationExt is the left operand, so it runs for whatever track is given; only the restart
  // is limited to track 0. image_index and RestartFrame both belong to track 0, so changing track
  // 2 must not send the base animation back to its first frame.
  if (!s->SetAnimationExt(name, track) && track == 0) RestartFrame(self, s);
  RValue_SetReal(&result, 1);
}

// skeleton_animation_get and skeleton_animation_get_ext: one argument names the track.
QZ_BUILTIN(F_skeleton_animation_get) {
  SetText(result, "");
  CSkeletonInstance* s = Target(self);
  if (!s) return;
  // The function is registered under two names, and argc tells them apart: with no argument args
  // must not be read, so track 0 is used.
  SetText(result, s->GetAnimation(argc == 1 ? Arg_GetInt32(args, 0) : 0));
}

// Takes two animation names and a number, hands them to Mix and answers 1 whenever there is a
// target, whatever Mix made of the names.
QZ_BUILTIN(F_skeleton_animation_mix) {
  RValue_SetReal(&result, -1);
  CSkeletonInstance* s = Target(self);
  if (!s) return;
  s->Mix(Arg_GetString(args, 0), Arg_GetString(args, 1), Arg_GetFloat32(args, 2));
  RValue_SetReal(&result, 1);
}

// The answer is 0 whether or not a track was cleared, so a script cannot use it to detect a
// missing skeleton.
QZ_BUILTIN(F_skeleton_animation_clear) {
  RValue_SetReal(&result, 0);
  if (CSkeletonInstance* s = Target(self)) s->ClearTrack(Arg_GetInt32(args, 0));
}

// Argument 0 is the track. Without a target the answer is -1, which keeps it apart from frame 0.
QZ_BUILTIN(F_skeleton_animation_get_frame) {
  RValue_SetReal(&result, -1);
  if (CSkeletonInstance* s = Target(self)) RValue_SetReal(&result, s->GetFrame(Arg_GetInt32(args, 0)));
}

// Argument 0 is the track and argument 1 the frame, which may have a fraction. Unlike RestartFrame
// this leaves the instance's image_index alone, even for track 0.
QZ_BUILTIN(F_skeleton_animation_set_frame) {
  RValue_SetReal(&result, 0);
  if (CSkeletonInstance* s = Target(self)) s->SetImageIndex(Arg_GetInt32(args, 0), Arg_GetFloat32(args, 1));
}

QZ_BUILTIN(F_skeleton_animation_get_duration) {
  RValue_SetReal(&result, 0);
  if (CSkeletonInstance* s = Target(self)) RValue_SetReal(&result, s->GetDuration(Arg_GetString(args, 0)));
}

QZ_BUILTIN(F_skeleton_animation_get_frames) {
  RValue_SetReal(&result, 0);
  if (CSkeletonInstance* s = Target(self)) RValue_SetReal(&result, s->GetFrames(Arg_GetString(args, 0)));
}

// The answer is an array in every case, so scripts can index it without checking its type first.
// Frames 3 and 10 give [3, 10]; no target, a failed lookup or an empty list all give [-1].
QZ_BUILTIN(F_skeleton_animation_get_event_frames) {
  CSkeletonInstance* s = Target(self);
  std::vector<float> frames;
  if (s && s->GetEventFrames(Arg_GetString(args, 0), Arg_GetString(args, 1), &frames) && !frames.empty()) {
    // The frames arrive as floats while the result helper takes doubles, so they are widened into
    // a second vector; no precision is lost that way.
    std::vector<double> values(frames.begin(), frames.end());
    Graphics_SetResultArray(result, values);
    return;
  }
  Graphics_SetResultArray(result, {-1.0});
}

// Answers 1 once a target exists. SetSkin's outcome is not looked at, so 1 does not prove that the
// skin name was found.
QZ_BUILTIN(F_skeleton_skin_set) {
  RValue_SetReal(&result, -1);
  CSkeletonInstance* s = Target(self);
  if (!s) return;
  s->SetSkin(Arg_GetString(args, 0));
  RValue_SetReal(&result, 1);
}

QZ_BUILTIN(F_skeleton_skin_get) {
  SetText(result, "");
  if (CSkeletonInstance* s = Target(self)) SetText(result, s->GetSkin());
}

QZ_BUILTIN(F_skeleton_attachment_get) {
  SetText(result, "");
  if (CSkeletonInstance* s = Target(self)) SetText(result, s->GetAttachment(Arg_GetString(args, 0)));
}

// A sprite index makes (once) a region attachment named after the sprite.
QZ_BUILTIN(F_skeleton_attachment_set) {
  RValue_SetReal(&result, -1);
  const char* slot = Arg_GetString(args, 0);
  CSkeletonInstance* s = Target(self);
  if (!s) return;
  std::string name;
  bool named = false;
  if (RValue_Kind(&args[1]) == RVK_STRING) {
    name = Arg_GetString(args, 1), named = true;
  } else if (const CSprite* sprite = Sprite_Get(Arg_GetInt32(args, 1))) {
    // A sprite without a name counts as named "", which is not the same as the null passed for an
    // unknown sprite.
    name = sprite->name ? sprite->name : "", named = true;
    // Only when SetAttachment fails is an attachment built from the sprite, so later calls that
    // find the name reuse it. The new one takes frame 0, the sprite's own origin, and neutral
    // values (1, 1, 0, opaque white, 1) where skeleton_attachment_create_colour would pass
    // arguments 5 to 9.
    if (!s->SetAttachment(slot, name.c_str()))
      s->CreateAttachment(name.c_str(), sprite, 0, static_cast<float>(sprite->xOrigin),
                          static_cast<float>(sprite->yOrigin), 1, 1, 0, 0xFFFFFFFFu, 1);
  }
  // Runs after both branches, so a freshly created attachment is put on the slot too. The name
  // stays valid for the call because the local string owns it.
  s->ApplyAttachment(slot, named ? name.c_str() : nullptr, false);
  RValue_SetReal(&result, 1);
}

// Shared body of the two create builtins. The answer stays -1 without a target, for an unknown
// sprite, for a negative frame and for a sprite that is not a bitmap; only the last of these
// writes to the console.
void CreateAttachment(RValue& result, QZObjectBase* self, RValue* args, bool coloured) {
  RValue_SetReal(&result, -1);
  CSkeletonInstance* s = Target(self);
  if (!s) return;
  const char* name = Arg_GetString(args, 0);
  const CSprite* sprite = Sprite_Get(Arg_GetInt32(args, 1));
  const int32_t frame = Arg_GetInt32(args, 2);
  if (!sprite || frame < 0) return;
  if (sprite->type != SPRITE_TYPE_BITMAP) {
    g_DebugConsole->Output("ERROR: Sprite '%s' is not valid for use as an attachment (must be a bitmap)\n",
                           sprite->name ? sprite->name : "");
    return;
  }
  // Arguments 8 and 9 exist only in the ten-argument form. The plain builtin is registered with
  // eight, so reading them there would run past its arguments; it gets white and full alpha
  // instead.
  const uint32_t colour = coloured ? static_cast<uint32_t>(Arg_GetInt32(args, 8)) : 0xFFFFFFFFu;
  const float alpha = coloured ? Arg_GetFloat32(args, 9) : 1.0f;
  s->CreateAttachment(name, sprite, frame, Arg_GetFloat32(args, 3), Arg_GetFloat32(args, 4), Arg_GetFloat32(args, 5),
                      Arg_GetFloat32(args, 6), Arg_GetFloat32(args, 7), colour, alpha);
  RValue_SetReal(&result, 1);
}

QZ_BUILTIN(F_skeleton_attachment_create) { CreateAttachment(result, self, args, false); }
QZ_BUILTIN(F_skeleton_attachment_create_colour) { CreateAttachment(result, self, args, true); }

// Only stores the flag on the skeleton state and draws nothing itself.
QZ_BUILTIN(F_skeleton_collision_draw_set) {
  RValue_SetReal(&result, -1);
  CSkeletonInstance* s = Target(self);
  if (!s) return;
  s->drawCollision = Arg_GetBool(args, 0);
  RValue_SetReal(&result, 1);
}

// The member function is a template argument, so each builtin is a one-line instantiation. Three
// answers are possible: -1 without a target, 0 when the operation returns false, 1 when it returns
// true.
template <bool (CSkeletonInstance::*Operation)(const char*, int32_t)>
void BoneCall(RValue& result, QZObjectBase* self, RValue* args) {
  RValue_SetReal(&result, -1);
  CSkeletonInstance* s = Target(self);
  if (!s) return;
  RValue_SetReal(&result, (s->*Operation)(Arg_GetString(args, 0), Arg_GetInt32(args, 1)) ? 1 : 0);
}

// Twin of BoneCall for const members. A pointer to a const member function has a different type
// and does not convert to the non-const one, so the getters need their own template. Keep the two
// bodies in step.
template <bool (CSkeletonInstance::*Operation)(const char*, int32_t) const>
void BoneQuery(RValue& result, QZObjectBase* self, RValue* args) {
  RValue_SetReal(&result, -1);
  CSkeletonInstance* s = Target(self);
  if (!s) return;
  RValue_SetReal(&result, (s->*Operation)(Arg_GetString(args, 0), Arg_GetInt32(args, 1)) ? 1 : 0);
}

// Argument 0 is the bone name and argument 1 is passed on as a plain integer. The script receives
// only the success code; the data itself travels through that integer argument.
QZ_BUILTIN(F_skeleton_bone_data_get) { BoneQuery<&CSkeletonInstance::GetBoneData>(result, self, args); }
QZ_BUILTIN(F_skeleton_bone_data_set) { BoneCall<&CSkeletonInstance::SetBoneData>(result, self, args); }
QZ_BUILTIN(F_skeleton_bone_state_get) { BoneQuery<&CSkeletonInstance::GetBoneState>(result, self, args); }
QZ_BUILTIN(F_skeleton_bone_state_set) { BoneCall<&CSkeletonInstance::SetBoneState>(result, self, args); }

QZ_BUILTIN(F_skeleton_slot_colour_get) {
  RValue_SetReal(&result, -1);
  const char* slot = Arg_GetString(args, 0);
  if (CSkeletonInstance* s = Target(self)) RValue_SetReal(&result, static_cast<double>(s->GetSlotColour(slot)));
}

// Colour and alpha are stored by separate calls, so argument 1 does not have to carry an alpha.
// The cast to unsigned keeps all 32 bits, even when the argument arrived as a negative number.
QZ_BUILTIN(F_skeleton_slot_colour_set) {
  RValue_SetReal(&result, -1);
  const char* slot = Arg_GetString(args, 0);
  CSkeletonInstance* s = Target(self);
  if (!s) return;
  s->SetSlotColour(slot, static_cast<uint32_t>(Arg_GetInt32(args, 1)));
  s->SetSlotAlpha(slot, Arg_GetFloat32(args, 2));
  RValue_SetReal(&result, 1);
}

QZ_BUILTIN(F_skeleton_slot_alpha_get) {
  RValue_SetReal(&result, -1);
  const char* slot = Arg_GetString(args, 0);
  if (CSkeletonInstance* s = Target(self)) RValue_SetReal(&result, s->GetSlotAlpha(slot));
}

// The target is tested before the list, so with no skeleton a bad list id goes unreported and the
// answer is simply -1.
QZ_BUILTIN(F_skeleton_slot_data_instance) {
  RValue_SetReal(&result, -1);
  CSkeletonInstance* s = Target(self);
  if (!s) return;
  const int32_t list = Arg_GetInt32(args, 0);
  if (!ListExists(list)) return;
  s->GetSlotData(list);
  RValue_SetReal(&result, 1);
}

// Works from the instance's sprite rather than from Target, and hands the list id on to FindSlot.
// The list is checked first, so a bad id is reported even when self is no instance. Nothing is
// written to result on any path.
QZ_BUILTIN(F_skeleton_find_slot) {
  const float px = Arg_GetFloat32(args, 0), py = Arg_GetFloat32(args, 1);
  const int32_t list = Arg_GetInt32(args, 2);
  if (!ListExists(list)) return;
  CInstance* instance = GameBuiltin_Instance(self);
  const CSprite* sprite = instance ? Sprite_Get(instance->sprite_index) : nullptr;
  if (!sprite) return;
  // The type test comes first because GetSkeleton is only wanted from skeleton sprites, and even
  // one of those may have no skeleton loaded. The instance's frame, position, scale and angle go
  // along so that the point px, py is tested against the pose as placed in the room.
  if (sprite->type == SPRITE_TYPE_SKELETON && sprite->GetSkeleton())
    sprite->GetSkeleton()->FindSlot(instance, nullptr, nullptr, instance->image_index, instance->x, instance->y,
                                    instance->image_xscale, instance->image_yscale, instance->image_angle, px, py,
                                    list);
}

QZ_BUILTIN(F_skeleton_get_minmax) {
  float box[4] = {};
  CSkeletonInstance* s = Target(self);
  // A failed GetMinMax may have written part of the box, so all four values are cleared again.
  // Scripts therefore get four numbers every time, all zero when there is no answer.
  if (!s || !s->GetMinMax(box)) box[0] = box[1] = box[2] = box[3] = 0;
  Graphics_SetResultArray(result, {box[0], box[1], box[2], box[3]});
}

QZ_BUILTIN(F_skeleton_get_num_bounds) {
  RValue_SetReal(&result, 0);
  if (CSkeletonInstance* s = Target(self)) RValue_SetReal(&result, s->GetNumBounds());
}

// Builds one flat array: the number of points, the name, then the coordinates. A triangle has 6
// floats, so the array is 3, the name and those 6 values, 8 items in all. Without a target or for
// a failed lookup it is [0, ""], so reading items 0 and 1 works either way.
QZ_BUILTIN(F_skeleton_get_bounds) {
  CSkeletonInstance* s = Target(self);
  std::string name;
  std::vector<float> points;
  if (!s || !s->GetBounds(Arg_GetInt32(args, 0), &name, &points)) {
    const GraphicsMixedItem none[2] = {{0, nullptr}, {0, ""}};
    Graphics_SetResultMixedArray(result, none);
    return;
  }
  // Each item holds a number and a text pointer; null text marks a number. The name item only
  // borrows name's buffer, so name must stay alive and unchanged until the result array has been
  // made.
  std::vector<GraphicsMixedItem> items = {{static_cast<double>(points.size() / 2), nullptr}, {0, name.c_str()}};
  for (float p : points) items.push_back({p, nullptr});
  Graphics_SetResultMixedArray(result, items);
}

// The skeleton of the sprite given as argument 0, else null after the
// builtin's report (when it has one).
CSkeletonSprite* SpriteSkeleton(const RValue* args, const char* report) {
  const CSprite* sprite = Sprite_Get(Arg_GetInt32(args, 0));
  CSkeletonSprite* skeleton = sprite && sprite->type == SPRITE_TYPE_SKELETON ? sprite->GetSkeleton() : nullptr;
  // A skeleton object that exists but is not valid is treated like a missing one. With a null
  // report the caller fails silently, which is what the draw builtins ask for.
  if (skeleton && skeleton->IsValid()) return skeleton;
  if (report) RuntimeError_Show("%s", report);
  return nullptr;
}

// Shared body of the builtins that fill a script's list from a sprite. The sprite is checked
// before the list, so when both are wrong only the sprite is reported.
template <void (CSkeletonSprite::*List)(int32_t) const>
void SpriteList(RValue& result, RValue* args, const char* report, bool setDone) {
  RValue_SetReal(&result, -1);
  CSkeletonSprite* skeleton = SpriteSkeleton(args, report);
  if (!skeleton) return;
  const int32_t list = Arg_GetInt32(args, 1);
  if (!ListExists(list)) return;
  (skeleton->*List)(list);
  // The four name lists leave -1 in result even after filling the list, so only
  // skeleton_slot_data, which passes setDone, lets a script tell success from failure by the
  // answer.
  if (setDone) RValue_SetReal(&result, 1);
}

QZ_BUILTIN(F_skeleton_animation_list) {
  SpriteList<&CSkeletonSprite::ListAnimations>(result, args, "skeleton_animation_list: Sprite is not a Skeleton", false);
}
QZ_BUILTIN(F_skeleton_skin_list) {
  SpriteList<&CSkeletonSprite::ListSkins>(result, args, "skeleton_skin_list: Sprite is not a Skeleton", false);
}
QZ_BUILTIN(F_skeleton_bone_list) {
  SpriteList<&CSkeletonSprite::ListBones>(result, args, "skeleton_bone_list: Sprite is not a Skeleton", false);
}
QZ_BUILTIN(F_skeleton_slot_list) {
  SpriteList<&CSkeletonSprite::ListSlots>(result, args, "skeleton_slot_list: Sprite is not a Skeleton", false);
}
QZ_BUILTIN(F_skeleton_slot_data) {
  SpriteList<&CSkeletonSprite::GetSlotData>(result, args, "skeleton_slot_map: Sprite is not a Skeleton", true);
}

// Arguments 1 and 2 are names, read as text (a number names by its text);
// an empty one counts as none.
const char* Name(const RValue* args, int i) {
  const char* text = Arg_GetString(args, i);
  return *text ? text : nullptr;
}

// The answer is -1 whether or not anything was drawn. An invalid sprite is skipped without a
// message.
QZ_BUILTIN(F_draw_skeleton) {
  RValue_SetReal(&result, -1);
  const int32_t index = Arg_GetInt32(args, 0);
  CSkeletonSprite* skeleton = SpriteSkeleton(args, nullptr);
  if (!skeleton) return;
  CInstance* instance = GameBuiltin_Instance(self);
  // The instance is passed on only when it shows the very sprite being drawn. If an instance with
  // sprite 5 draws sprite 7, Draw gets null, since that instance's state belongs to another
  // skeleton.
  if (instance && instance->sprite_index != index) instance = nullptr;
  const char* animation = Name(args, 1);
  const char* skin = Name(args, 2);
  // The frame is a whole number here, unlike draw_skeleton_time's seconds.
  const float frame = static_cast<float>(Arg_GetInt32(args, 3));
  skeleton->Draw(animation, skin, frame, Arg_GetFloat32(args, 4),
                 Arg_GetFloat32(args, 5), Arg_GetFloat32(args, 6), Arg_GetFloat32(args, 7), Arg_GetFloat32(args, 8),
                 static_cast<uint32_t>(Arg_GetInt32(args, 9)), Arg_GetFloat32(args, 10), instance);
}

// Argument 3 keeps its fraction here, and no instance is passed, so the pose depends on the
// arguments alone.
QZ_BUILTIN(F_draw_skeleton_time) {
  RValue_SetReal(&result, -1);
  CSkeletonSprite* skeleton = SpriteSkeleton(args, nullptr);
  if (!skeleton) return;
  skeleton->DrawTime(Name(args, 1), Name(args, 2), Arg_GetFloat32(args, 3), Arg_GetFloat32(args, 4),
                     Arg_GetFloat32(args, 5), Arg_GetFloat32(args, 6), Arg_GetFloat32(args, 7),
                     Arg_GetFloat32(args, 8), static_cast<uint32_t>(Arg_GetInt32(args, 9)), Arg_GetFloat32(args, 10));
}

// Takes one name instead of two, so the numbers start at argument 2 and the colour is argument 8,
// with no alpha after it. The second Sprite_Get repeats the lookup SpriteSkeleton already passed,
// because DrawCollision wants the sprite as well.
QZ_BUILTIN(F_draw_skeleton_collision) {
  RValue_SetReal(&result, -1);
  CSkeletonSprite* skeleton = SpriteSkeleton(args, nullptr);
  if (!skeleton) return;
  skeleton->DrawCollision(Name(args, 1), Arg_GetFloat32(args, 2), Arg_GetFloat32(args, 3), Arg_GetFloat32(args, 4),
                          Arg_GetFloat32(args, 5), Arg_GetFloat32(args, 6), Arg_GetFloat32(args, 7),
                          static_cast<uint32_t>(Arg_GetInt32(args, 8)), Sprite_Get(Arg_GetInt32(args, 0)));
}

// Argument 0 is an instance id here, not a sprite. The instance supplies both the skeleton state
// and, through its current sprite, the skeleton that draws it. A missing instance or missing state
// is noted on the console and does not raise a runtime error.
QZ_BUILTIN(F_draw_skeleton_instance) {
  RValue_SetReal(&result, -1);
  const int32_t id = Arg_GetInt32(args, 0);
  // Negative ids are never looked up; they end in the "could not find" message below.
  CInstance* instance = id >= 0 ? Instance_Find(id) : nullptr;
  if (!instance) {
    g_DebugConsole->Output("skeleton_draw_instance: could not find specified instance %d\n", id);
    return;
  }
  CSkeletonInstance* s = instance->GetSkeletonInstance();
  if (!s) {
    g_DebugConsole->Output("skeleton_draw_instance: specified instance %d does not have skeleton data\n", id);
    return;
  }
  const CSprite* sprite = Sprite_Get(instance->sprite_index);
  CSkeletonSprite* skeleton = sprite && sprite->type == SPRITE_TYPE_SKELETON ? sprite->GetSkeleton() : nullptr;
  // An instance can hold skeleton state while its current sprite is of another kind; then nothing
  // is drawn and nothing is logged.
  if (!skeleton) return;
  skeleton->DrawInstance(s, Name(args, 1), Name(args, 2), Arg_GetFloat32(args, 3), Arg_GetFloat32(args, 4),
                         Arg_GetFloat32(args, 5), Arg_GetFloat32(args, 6), Arg_GetFloat32(args, 7),
                         Arg_GetFloat32(args, 8), static_cast<uint32_t>(Arg_GetInt32(args, 9)),
                         Arg_GetFloat32(args, 10));
}

// The switch is one global, not a per-instance setting, so it stays in force for everything drawn
// later until it is set again.
QZ_BUILTIN(F_draw_enable_skeleton_blendmodes) {
  RValue_SetReal(&result, -1);
  g_SkeletonBlendModes = Arg_GetBool(args, 0);
}

QZ_BUILTIN(F_draw_get_enable_skeleton_blendmodes) { RValue_SetReal(&result, g_SkeletonBlendModes ? 1 : 0); }

// Each row gives the script name, the function and its argument count. The functions index args by
// fixed position, so a count must change together with its function. Several functions appear
// twice, for the colour and color spellings and for the two animation getters.
const CBuiltinDef kSkeleton[] = {
    {"skeleton_animation_set", F_skeleton_animation_set, 1},
    {"skeleton_animation_set_ext", F_skeleton_animation_set_ext, 2},
    {"skeleton_animation_get", F_skeleton_animation_get, 0},
    {"skeleton_animation_get_ext", F_skeleton_animation_get, 1},
    {"skeleton_animation_mix", F_skeleton_animation_mix, 3},
    {"skeleton_animation_clear", F_skeleton_animation_clear, 1},
    {"skeleton_animation_get_frame", F_skeleton_animation_get_frame, 1},
    {"skeleton_animation_set_frame", F_skeleton_animation_set_frame, 2},
    {"skeleton_animation_get_duration", F_skeleton_animation_get_duration, 1},
    {"skeleton_animation_get_frames", F_skeleton_animation_get_frames, 1},
    {"skeleton_animation_get_event_frames", F_skeleton_animation_get_event_frames, 2},
    {"skeleton_skin_set", F_skeleton_skin_set, 2},
    {"skeleton_skin_get", F_skeleton_skin_get, 2},
    {"skeleton_attachment_get", F_skeleton_attachment_get, 2},
    {"skeleton_attachment_set", F_skeleton_attachment_set, 2},
    {"skeleton_attachment_create", F_skeleton_attachment_create, 8},
    {"skeleton_attachment_create_colour", F_skeleton_attachment_create_colour, 10},
    {"skeleton_attachment_create_color", F_skeleton_attachment_create_colour, 10},
    {"skeleton_collision_draw_set", F_skeleton_collision_draw_set, 1},
    {"skeleton_bone_data_get", F_skeleton_bone_data_get, 2},
    {"skeleton_bone_data_set", F_skeleton_bone_data_set, 2},
    {"skeleton_bone_state_get", F_skeleton_bone_state_get, 2},
    {"skeleton_bone_state_set", F_skeleton_bone_state_set, 2},
    {"skeleton_slot_colour_get", F_skeleton_slot_colour_get, 1},
    {"skeleton_slot_color_get", F_skeleton_slot_colour_get, 1},
    {"skeleton_slot_colour_set", F_skeleton_slot_colour_set, 3},
    {"skeleton_slot_color_set", F_skeleton_slot_colour_set, 3},
    {"skeleton_slot_alpha_get", F_skeleton_slot_alpha_get, 1},
    {"skeleton_slot_data_instance", F_skeleton_slot_data_instance, 1},
    {"skeleton_find_slot", F_skeleton_find_slot, 3},
    {"skeleton_get_minmax", F_skeleton_get_minmax, 0},
    {"skeleton_get_num_bounds", F_skeleton_get_num_bounds, 0},
    {"skeleton_get_bounds", F_skeleton_get_bounds, 1},
    {"skeleton_animation_list", F_skeleton_animation_list, 2},
    {"skeleton_skin_list", F_skeleton_skin_list, 2},
    {"skeleton_bone_list", F_skeleton_bone_list, 2},
    {"skeleton_slot_list", F_skeleton_slot_list, 2},
    {"skeleton_slot_data", F_skeleton_slot_data, 2},
    {"draw_skeleton", F_draw_skeleton, 11},
    {"draw_skeleton_time", F_draw_skeleton_time, 11},
    {"draw_skeleton_collision", F_draw_skeleton_collision, 9},
    {"draw_skeleton_instance", F_draw_skeleton_instance, 11},
    {"draw_enable_skeleton_blendmodes", F_draw_enable_skeleton_blendmodes, 1},
    {"draw_get_enable_skeleton_blendmodes", F_draw_get_enable_skeleton_blendmodes, 0},
};
}  // namespace

// The table lives in an unnamed namespace, so this function is the way other files reach these
// builtins. A new builtin needs only a row in kSkeleton.
CBuiltinGroup GraphicsBuiltins_Skeleton() { return Function_MakeGroup(kSkeleton); }
